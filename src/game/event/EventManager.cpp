#include "game/event/EventManager.h"

#include <algorithm>
#include <mutex>

#include "engine/core/DebugPrint.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/GameModeUtil.h"
#include "game/app/mode/IGameMode.h"
#include "game/event/B3VariableIndex.h"
#include "game/event/EventCheck.h"
#include "game/event/EventMessageLogManager.h"
#include "game/event/EventNames.h"
#include "game/event/EventProcessData.h"
#include "game/event/ReservedMacroManager.h"
#include "game/save/UserDataEvent.h"
#include "game/sound/EventSoundService.h"

namespace {

std::vector<EventManager*> gManagers;
EventManager::TagConverter gTagConverter = nullptr;
EventManager::EndHook gEndHook = nullptr;

constexpr uint32_t kEntryCallWord = 0x77000001u;
constexpr uint32_t kCharaControlWord = 0x75F0000Eu;
constexpr uint32_t kLastModeType = 70;

bool isAnyCommandWord(uint32_t w) { return w >= 0x70000000u && w <= 0x7FFFFFFFu; }

}  // namespace

bool EventManager::allocTagVariable(uint32_t value) { return tagVariables_->allocate(value); }

void EventManager::addUniquePair(PairList& list, uint32_t key, uint32_t value) {
    for (const auto& p : list)
        if (p.first == key) return;
    list.emplace_back(key, value);
}

bool EventManager::isPairConsistent(const PairList& list, uint32_t key, uint32_t value) {
    for (const auto& p : list)
        if (p.first == key && p.second != value) return false;
    return true;
}

void EventManager::setTagConverter(TagConverter converter) { gTagConverter = converter; }
void EventManager::setEndHook(EndHook hook) { gEndHook = hook; }

EventManager* EventManager::getActive() { return gManagers.empty() ? nullptr : gManagers.back(); }

EventManager::EventManager(GameModeManager* owner)
    : owner_(owner),
      reserved_(std::make_unique<ReservedMacroManager>(this)),
      tagVariables_(std::make_unique<B3VariableIndex>()) {
    gManagers.push_back(this);
    EventMessageLogManager::Initialize();
}

EventManager::~EventManager() {
    EventMessageLogManager::Terminate();
    for (Event* e : events_) delete e;
    events_.clear();
    gManagers.erase(std::remove(gManagers.begin(), gManagers.end(), this), gManagers.end());
}

void EventManager::convertTags(Event* event) {
    // Calls are followed into the sequences they name, each with its own
    // way back, down to the depth an event may nest.
    struct Frame {
        int32_t sequence;
        size_t position;
    };
    EventData& data = event->getData();
    std::vector<Frame> stack{{0, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        EventSequenceData* seq = data.findSequence(frame.sequence);
        std::vector<uint32_t>* list = seq ? &seq->commandListForEdit() : nullptr;
        if (!list || frame.position >= list->size() || (*list)[frame.position] == kEventMacroEnd) {
            stack.pop_back();
            continue;
        }
        const size_t start = frame.position;
        size_t end = start + 1;
        while (end < list->size() && !isAnyCommandWord((*list)[end])) ++end;
        frame.position = end;
        EventCommand command(list->begin() + std::ptrdiff_t(start), list->begin() + std::ptrdiff_t(end));
        const bool converted =
            gTagConverter ? gTagConverter(*this, command) : tagVariables_->convertCharaTag(command);
        if (converted && command.size() == end - start)
            std::copy(command.begin(), command.end(), list->begin() + std::ptrdiff_t(start));
        if (command[0] == kEntryCallWord && command.size() > 1 && stack.size() < Event::kMaxEntryDepth) {
            const int32_t callee = int32_t(command[1]);
            const bool active = std::any_of(stack.begin(), stack.end(),
                                            [callee](const Frame& f) { return f.sequence == callee; });
            if (!active) stack.push_back(Frame{callee, 0});
        }
    }
    if (EventSequenceData* main = data.findSequence(0)) main->buildLabels();
}

void EventManager::observe(Event* event) {
    if (!observer_) return;
    EventCommand command;
    for (auto& entry : event->getData().getSequences()) {
        EventSequenceData& seq = *entry.second;
        const int32_t cursor = seq.getCursor();
        seq.setCursor(0);
        while (seq.takeCommand(command, true)) observer_->observe(command);
        seq.setCursor(cursor);
    }
}

void EventManager::prepare(Event* event) {
    convertTags(event);
    observe(event);
}

bool EventManager::pushEvent(const EventStartOption& option, int32_t startMode) {
    auto* event = new Event(option, this);
    reserved_->clear();
    const std::string name = EventNames::getSequenceFileName(option.eventNo);
    const bool read = !name.empty() && event->fileReadEventSequence(name.c_str());
    prepare(event);
    uint32_t words[EventProcessData::kMaxWords];
    EventProcessData::getProcessSequence(option.eventNo, 0, words, EventProcessData::kMaxWords);
    event->getData().setOpeningProcess(words, EventProcessData::kMaxWords);
    event->pushEntry(0);
    event->pushEntry(EventData::kOpeningSequence);
    insert(event, startMode);
    return read;
}

bool EventManager::pushEventNo(int32_t eventNo, int32_t startMode) {
    EventStartOption option;
    option.eventNo = eventNo;
    option.listNo = 0;
    return pushEvent(option, startMode);
}

bool EventManager::pushEventNoList(int32_t eventNo, int32_t listNo, int32_t startMode) {
    EventStartOption option;
    option.eventNo = eventNo;
    option.listNo = listNo;
    return pushEvent(option, startMode);
}

bool EventManager::pushEvent(Event* event, int32_t startMode) {
    if (!event) return false;
    prepare(event);
    return insert(event, startMode);
}

bool EventManager::pushEventFile(int32_t eventNo, const char* fileName, int32_t startMode) {
    EventStartOption option;
    option.eventNo = eventNo;
    option.listNo = 1;
    auto* event = new Event(option, this);
    if (!event->fileReadEventSequence(fileName)) {
        delete event;
        return false;
    }
    prepare(event);
    event->pushEntry(0);
    insert(event, startMode);
    return true;
}

bool EventManager::pushEventPart(int32_t part) {
    const char* name = EventNames::getPartName(part);
    if (!*name) return false;
    return pushEventFile(-1, (std::string("parts/") + name + ".ebd").c_str(), kStartFront);
}

bool EventManager::insert(Event* event, int32_t startMode) {
    if (startMode < kStartBack || startMode > kStartBeforeLast) {
        vexa::DebugPrint("EventManager: start mode %d refused\n", startMode);
        delete event;
        return false;
    }
    bool wasEmpty;
    uint32_t count;
    {
        std::lock_guard<brisal::QVSpinLock> guard(lock_);
        wasEmpty = events_.empty();
        if (startMode == kStartBack || events_.empty())
            events_.push_back(event);
        else if (startMode == kStartFront)
            events_.push_front(event);
        else
            events_.insert(events_.end() - 1, event);
        count = uint32_t(events_.size());
    }
    if (wasEmpty) {
        if (event->getEventNo() >= 0) UserDataEvent::riseEvent(event->getEventNo(), 1, event->getListNo());
        event->onEventStart();
        if (owner_) owner_->eventStart();
    } else if (event->getEventNo() >= 0) {
        vexa::DebugPrint("push\n");
    }
    if (owner_) owner_->eventPush(count);
    return true;
}

void EventManager::stopPlayedSounds() {
    if (IEventSoundService* sound = EventSound::getService())
        for (int32_t id : playedSounds_) sound->stopSE(id);
    playedSounds_.clear();
}

void EventManager::eventPop() {
    Event* popped = nullptr;
    uint32_t left;
    {
        std::lock_guard<brisal::QVSpinLock> guard(lock_);
        if (!events_.empty()) {
            popped = events_.front();
            events_.pop_front();
        }
        left = uint32_t(events_.size());
    }
    int32_t poppedNo = -1;
    if (popped) {
        poppedNo = popped->getEventNo();
        if (poppedNo >= 0) stopPlayedSounds();
        popped->onEventEnd();
        delete popped;
    }
    if (owner_) owner_->eventPop(left);
    if (left > 0) return;
    pairs_.clear();
    firstState_ = false;
    secondState_ = true;
    constexpr int32_t kEventEndGroup = 9;
    const EventStartOption next = EventCheck::checkGroup(kEventEndGroup, {uint32_t(poppedNo)}, false, false);
    bool started = false;
    if (next.eventNo != -1)
        started = pushEvent(next, kStartFront) || isEventExec();
    else
        started = gEndHook && gEndHook(*this, poppedNo);
    if (!started) {
        if (owner_) owner_->eventEnd();
        removeEventGameModes();
    }
    GameModeUtil::pushEventCommand(EventCommand{kCharaControlWord, 0});
}

bool EventManager::update(float dt) {
    bool settled = true;
    if (Event* front = getFrontEvent()) {
        front->update(dt);
        if (front->isFinished()) {
            eventPop();
            settled = !isEventExec();
        } else {
            EventCommand next;
            if (front->takeCommand(next, false) && !next.empty() && next[0] == kEventMacroEnd) settled = false;
        }
    }
    reserved_->update(dt);
    return settled;
}

bool EventManager::takeCommand(EventCommand& out) {
    Event* front = getFrontEvent();
    return front && front->takeCommand(out, true);
}

bool EventManager::execFront(float dt, const EventCommand& command) {
    Event* front = getFrontEvent();
    return front && front->execEventMacro(dt, command);
}

void EventManager::updateFront(float dt) {
    if (Event* front = getFrontEvent()) front->updateEventMacro(dt);
}

bool EventManager::queryFront(const EventCommand& command, EventMacroResult& result) {
    Event* front = getFrontEvent();
    return front && front->eventQuery(command, result);
}

bool EventManager::isEventExec() const { return getEventCount() > 0; }

bool EventManager::isLastEventNumbered() const { return getLastEventNo() != -1; }

bool EventManager::isFrontEventNumbered() const {
    Event* front = getFrontEvent();
    return front && front->getEventNo() != -1;
}

int32_t EventManager::getLastEventNo() const {
    std::lock_guard<brisal::QVSpinLock> guard(lock_);
    return events_.empty() ? -1 : events_.back()->getEventNo();
}

Event* EventManager::getFrontEvent() const {
    std::lock_guard<brisal::QVSpinLock> guard(lock_);
    return events_.empty() ? nullptr : events_.front();
}

uint32_t EventManager::getEventCount() const {
    std::lock_guard<brisal::QVSpinLock> guard(lock_);
    return uint32_t(events_.size());
}

void EventManager::setObserver(EventCommandObserver* observer) { observer_.reset(observer); }

bool EventManager::reserveMacro(uint32_t kind, const EventCommand& command) {
    return reserved_->reserve(kind, command);
}

void EventManager::prepareGameMode(uint32_t type) {
    if (!owner_ || owner_->findGameMode(type, 2)) return;
    if (IGameMode* mode = owner_->createGameMode(GAMEMODE_CREATE_DATA(type))) owner_->stackCondAdd(2, mode);
}

void EventManager::removeEventGameModes() {
    if (!owner_) return;
    for (uint32_t type = 0; type <= kLastModeType; ++type)
        if (owner_->findGameMode(type, 2)) owner_->requestErase(2, GAMEMODE_CREATE_DATA(type));
}
