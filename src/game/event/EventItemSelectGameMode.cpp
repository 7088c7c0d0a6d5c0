#include "game/event/EventItemSelectGameMode.h"

#include "game/app/ObjectRegistry.h"
#include "game/app/mode/GameModeFactory.h"

namespace {

constexpr uint32_t kItemSelectFirst = 0x75400001u;
constexpr uint32_t kItemSelectShow = 0x75400002u;
constexpr uint32_t kItemSelectWait = 0x75400003u;
constexpr uint32_t kItemSelectLast = 0x75400004u;
constexpr uint32_t kItemSelectNow = 0x7500007Eu;
constexpr uint32_t kItemSelectQuery = 0x76000019u;

EventItemSelectGameMode::WindowFactory g_itemWindowFactory = nullptr;

}  // namespace

void EventItemSelectGameMode::setWindowFactory(WindowFactory factory) { g_itemWindowFactory = factory; }

IGameMode* EventItemSelectGameMode::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA&) {
    return new EventItemSelectGameMode(manager);
}

EventItemSelectGameMode::EventItemSelectGameMode(GameModeManager* manager)
    : EventExecGameModeBase(manager, kModeType) {
    if (ObjectRegistry* registry = ObjectRegistry::getInstance()) registry->append(kRegistryList, this);
    if (g_itemWindowFactory) itemInfo_ = g_itemWindowFactory(*this);
}

EventItemSelectGameMode::~EventItemSelectGameMode() {
    itemInfo_.reset();
    if (ObjectRegistry* registry = ObjectRegistry::getInstance()) registry->remove(kRegistryList, this);
}

bool EventItemSelectGameMode::update(float dt) {
    if (itemInfo_) itemInfo_->update(dt);
    return true;
}

bool EventItemSelectGameMode::render() {
    if (active_ && itemInfo_) itemInfo_->render();
    return true;
}

bool EventItemSelectGameMode::isEventMacro(const EventCommand& c) {
    return !c.empty() && c[0] >= kItemSelectFirst && c[0] <= kItemSelectLast;
}

bool EventItemSelectGameMode::eventMacroExecNow(const EventCommand& c, bool&) {
    return !c.empty() && c[0] == kItemSelectNow;
}

bool EventItemSelectGameMode::isEventQuery(const EventCommand& c, EventMacroResult&) {
    return !c.empty() && c[0] == kItemSelectQuery;
}

bool EventItemSelectGameMode::eventMacroExecSet(const EventCommand& c) {
    if (c[0] == kItemSelectShow) {
        active_ = c.size() > 1 && c[1] != 0;
        // A newly shown window waits for a new choice.
        if (active_) done_ = false;
    }
    return true;
}

bool EventItemSelectGameMode::eventMacroExecWait(float, const EventCommand& c) {
    if (c[0] == kItemSelectWait && active_) return done_;
    return true;
}

bool EventItemSelectGameMode::eventQuery(const EventCommand& c, EventMacroResult& result) {
    if (c.empty() || c[0] != kItemSelectQuery) return false;
    result.extra[1] = selection_;
    return true;
}

void EventItemSelectGameMode::confirmItem(uint32_t selection) {
    selection_ = selection;
    done_ = true;
    active_ = false;
}

void EventItemSelectGameMode::cancelItem() { confirmItem(kNoSelection); }
