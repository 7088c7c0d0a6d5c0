#include "game/app/mode/EventCheckDebugMode.h"

#include <cstdio>

#include "engine/core/IMemoryAllocator.h"
#include "engine/core/TextConversion.h"
#include "framework/core/QVOperatorNew.h"
#include "framework/input/QVInputManager.h"
#include "game/app/DataDate.h"
#include "game/data/PadConStrID.h"
#include "game/event/BalloonSelect.h"
#include "game/event/Event.h"
#include "game/event/EventManager.h"
#include "game/event/EventNames.h"
#include "game/event/EventProcessData.h"
#include "game/field/state/StringUtf8.h"
#include "game/save/UserDataEvent.h"
#include "game/ui/Ipu.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"
#include "game/ui/UIScreenPointer.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

namespace {
std::int32_t g_eventCheckRangeDisplay = 0;
EventCheckDebugMode::ButtonSource g_eventCheckButtons = nullptr;
constexpr const char* kEventCheckTitle = "test";
constexpr const char* kEventCheckSeparator = "\xE3\x80\x80";  // full-width space
constexpr const char* kEventCheckRangeTexts[4] = {
    "条件範囲表示デバッグ : 無効", "条件範囲表示デバッグ : 全表示",
    "条件範囲表示デバッグ : 発生するものを強調表示", "条件範囲表示デバッグ : 発生するイベントのみ表示"};
constexpr std::size_t kEventCheckWorkWords = EventCheckDebugMode::kWorkBufferBytes / 4;

template <class T, class... Args>
std::unique_ptr<T> eventCheckMake(Args&&... args) {
    return std::unique_ptr<T>(brisal::newTagged<T>(EventCheckDebugMode::kObjectTag, std::forward<Args>(args)...));
}

std::string eventCheckText(const char* sjis) { return sjis ? sjisToUtf8(sjis) : std::string(); }
std::string eventCheckTag(std::int32_t eventNo) { return eventCheckText(EventNames::getEventTag(eventNo)); }
// Logical pad buttons newly pressed this frame (3 raise all, 10 clear all,
// 11 start), from the input manager unless a source was set.
std::uint32_t eventCheckButtons() {
    if (g_eventCheckButtons) return g_eventCheckButtons();
    std::uint32_t mask = 0;
    for (int button : {3, 10, 11})
        if (brisal::QVInputManager::isButton(button, 1, nullptr, false, true, false, -1)) mask |= 1u << button;
    return mask;
}
}  // namespace

EventConditionTextWindow::EventConditionTextWindow() : layout_(eventCheckMake<UIDataBase>()) {
    layout_->initialize(true);
    node_ = UI_createText(layout_->getRoot(), "debug_text", true);
    if (node_) {
        node_->setPosition(UIVec4{kTextX, kTextY, 0.0f, 0.0f});
        node_->setMaxWidth(kTextWidth);
        node_->setFontSize(kFontSize);
        node_->setText(kNoData);
        node_->setVisible(false);
    }
}

EventConditionTextWindow::~EventConditionTextWindow() = default;

void EventConditionTextWindow::show(std::int32_t) {
    visible_ = true;
    text_ = kNoData;
    if (node_) {
        node_->setText(text_.c_str());
        node_->setVisible(true);
    }
}

void EventConditionTextWindow::hide() {
    visible_ = false;
    if (node_) node_->setVisible(false);
}

void EventConditionTextWindow::animate(float dt) { layout_->animate(dt); }

void EventConditionTextWindow::render() { layout_->render(false, false); }

void EventCheckDebugMode::setButtonSource(ButtonSource source) { g_eventCheckButtons = source; }
std::int32_t EventCheckDebugMode::getConditionRangeDisplay() { return g_eventCheckRangeDisplay; }
void EventCheckDebugMode::resetConditionRangeDisplay() { g_eventCheckRangeDisplay = 0; }

EventCheckDebugMode::EventCheckDebugMode(GameModeManager* manager)
    : GameModeBase(manager, kModeType),
      eventList_(eventCheckMake<BalloonSelect>(0)),
      detail_(eventCheckMake<BalloonSelect>(0)),
      pictures_(eventCheckMake<IpuManager>()),
      textWindow_(eventCheckMake<EventConditionTextWindow>()),
      modes_(eventCheckMake<UtilMode<EventCheckDebugMode>>(this)) {
    modes_->addMode(&EventCheckDebugMode::enterMissions, &EventCheckDebugMode::updateMissions, nullptr);
    modes_->addMode(&EventCheckDebugMode::enterEvents, &EventCheckDebugMode::updateEvents, nullptr);
    modes_->addMode(&EventCheckDebugMode::enterDetail, &EventCheckDebugMode::updateDetail, nullptr);
    modes_->addMode(&EventCheckDebugMode::enterToggle, &EventCheckDebugMode::updateToggle, nullptr);
}

EventCheckDebugMode::~EventCheckDebugMode() {
    modes_.reset();
    pictures_.reset();
    missionList_.reset();
    eventList_.reset();
    detail_.reset();
    savedCursor_.reset();
    textWindow_.reset();
}

void EventCheckDebugMode::initialize() { modes_->changeMode(0); }

bool EventCheckDebugMode::update(float dt) {
    modes_->update(dt);
    textWindow_->animate(dt);
    if (pictures_) pictures_->update(dt);
    return true;
}

bool EventCheckDebugMode::render() {
    if (pictures_) pictures_->render();
    switch (modes_->lastResultMode) {
        case 0:
            if (missionList_) missionList_->render();
            break;
        case 1: eventList_->render(); break;
        case 2: detail_->render(); break;
        default: break;
    }
    textWindow_->render();
    if (UIScreenPointer* pointer = UIScreenPointer::getInstance()) pointer->render();
    return true;
}

void EventCheckDebugMode::buildMissionList() {
    std::vector<std::string> lines;
    lines.reserve(EventNames::kMissionCount + 1);
    lines.emplace_back(kEventCheckRangeTexts[g_eventCheckRangeDisplay & 3]);
    for (std::int32_t m = 0; m < EventNames::kMissionCount; ++m)
        lines.push_back(EventNames::getMissionTag(m) + kEventCheckSeparator + eventCheckText(EventNames::getMissionArea(m)));
    missionList_ = eventCheckMake<BalloonSelect>(0);
    missionList_->setMaxVisibleLines(kVisibleLines);
    missionList_->setBalloonSelect(lines, kEventCheckTitle, true);
}

void EventCheckDebugMode::enterMissions() {
    if (!missionList_) buildMissionList();
}

std::int32_t EventCheckDebugMode::updateMissions(float dt) {
    if (modes_->lastResultMode != 0) missionList_->setEnable(true);
    const std::int32_t line = missionList_->getCursor();
    missionList_->handleInputs(dt);
    missionList_->animate(dt);
    onMissionResult(missionList_->getResult(), line, eventCheckButtons());
    return 0;
}

void EventCheckDebugMode::onMissionResult(std::int32_t result, std::int32_t line, std::uint32_t buttons) {
    const std::int32_t m = line - 1;
    if (result == 0) {
        if (m >= 0) {
            mission_ = m;
            modes_->changeMode(1);
        } else {
            g_eventCheckRangeDisplay = (g_eventCheckRangeDisplay + 1) & 3;
            buildMissionList();
            missionList_->setEnable(true);
        }
    } else if (result == 1) {
        requestPop(0);
    } else if (m >= 0 && (buttons & kButtonRaiseAll)) {
        setMissionFlags(m, true);
    } else if (m >= 0 && (buttons & kButtonClearAll)) {
        setMissionFlags(m, false);
    }
}

void EventCheckDebugMode::setMissionFlags(std::int32_t mission, bool raise) {
    for (std::int32_t e = 0; e < EventNames::kEventCount; ++e)
        if (EventNames::getMissionIndex(e) == mission) UserDataEvent::riseEvent(e, raise ? 1 : 0, -1);
}

std::int32_t EventCheckDebugMode::eventAt(std::int32_t line) const {
    if (line < 0 || std::size_t(line) >= events_.size()) return -1;
    return events_[std::size_t(line)];
}

void EventCheckDebugMode::enterEvents() {
    event_ = -1;
    events_.clear();
    std::vector<std::string> lines;
    for (std::int32_t e = 0; e < EventNames::kEventCount; ++e) {
        if (EventNames::getMissionIndex(e) != mission_) continue;
        std::string status = "未";
        if (UserDataEvent::getExecFlag(e)) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "済(条件%d)", int(UserDataEvent::getExtraValue(e)));
            status = buf;
        }
        lines.push_back(eventCheckTag(e) + kEventCheckSeparator + eventCheckText(EventNames::getTitle(e)) +
                        kEventCheckSeparator + status);
        events_.push_back(e);
    }
    eventList_->initialize();
    eventList_->setMaxVisibleLines(kVisibleLines);
    eventList_->setBalloonSelect(lines, kEventCheckTitle, true);
    if (savedCursor_) {
        // The list opens where it was left: cursor, scroll and the rest of
        // the controller's settings.
        if (PadConStrID* pad = eventList_->getMenu()) *pad = *savedCursor_;
        savedCursor_.reset();
    }
    // An empty list has no event under the cursor: the window keeps its
    // placeholder.
    textWindow_->show(eventAt(eventList_->getCursor()));
}

std::int32_t EventCheckDebugMode::updateEvents(float dt) {
    if (modes_->lastResultMode != 1) eventList_->setEnable(true);
    eventList_->handleInputs(dt);
    eventList_->animate(dt);
    onEventResult(eventList_->getResult(), eventList_->getCursor(), eventCheckButtons());
    return 0;
}

void EventCheckDebugMode::onEventResult(std::int32_t result, std::int32_t line, std::uint32_t buttons) {
    const std::int32_t e = eventAt(line);
    if (result == 0) {
        // Nothing to open on an empty list.
        if (e < 0) return;
        if (!savedCursor_)
            if (const PadConStrID* pad = eventList_->getMenu()) savedCursor_ = eventCheckMake<PadConStrID>(*pad);
        event_ = e;
        modes_->changeMode(2);
        textWindow_->hide();
    } else if (result == 1) {
        savedCursor_.reset();
        modes_->changeMode(0);
        textWindow_->hide();
    } else if (result == 2) {
        textWindow_->show(e);
    } else if ((buttons & kButtonStart) && e >= 0) {
        event_ = e;
        startEvent(e);
        enterEvents();
        eventList_->setCursor(line);
    }
}

void EventCheckDebugMode::startEvent(std::int32_t eventNo) {
    UserDataEvent::riseEvent(eventNo, 1, -1);
    auto* event = brisal::newTagged<Event>(kObjectTag, EventStartOption{});
    // Global new serves the buffer from the default heap under its own tag.
    static_assert(kWorkBufferTag == vexa::kAllocTagNew);
    std::vector<std::uint32_t> work(kEventCheckWorkWords);
    for (std::int32_t part = 0; part < 2; ++part) {
        EventProcessData::getProcessSequence(eventNo, part, work.data(), work.size());
        event->setCommandList(0, work);
        event->pushEntry(0);
    }
    if (EventManager* manager = getEventManager())
        manager->pushEvent(event, 1);
    else
        delete event;
}

void EventCheckDebugMode::enterDetail() {
    const DataDate date(std::int32_t(UserDataEvent::getRaiseDate(event_)));
    const std::string line = eventCheckTag(event_) + kEventCheckSeparator +
                             (UserDataEvent::getExecFlag(event_) ? "1" : "0") + kEventCheckSeparator +
                             std::string(date.toString());
    detail_->initialize();
    detail_->setMaxVisibleLines(kVisibleLines);
    detail_->setBalloonSelect(std::vector<std::string>{line}, kEventCheckTitle, true);
}

std::int32_t EventCheckDebugMode::updateDetail(float dt) {
    detail_->handleInputs(dt);
    detail_->animate(dt);
    onDetailResult(detail_->getResult());
    return 0;
}

void EventCheckDebugMode::onDetailResult(std::int32_t result) {
    if (result == 0)
        modes_->changeMode(3);
    else if (result == 1)
        modes_->changeMode(1);
}

void EventCheckDebugMode::enterToggle() {
    UserDataEvent::riseEvent(event_, UserDataEvent::getExecFlag(event_) ? 0 : 1, -1);
}

std::int32_t EventCheckDebugMode::updateToggle(float) {
    modes_->changeMode(2);
    return 0;
}
