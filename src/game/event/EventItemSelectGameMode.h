// Game mode 20: shows an item information window on an event's command and
// answers the event's item query with the choice made in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "game/event/EventExecGameModeBase.h"

class EventItemSelectGameMode;

// The item information window the mode shows. The window reports the
// player's choice back through the mode's confirmItem / cancelItem.
class EventItemWindow {
public:
    virtual ~EventItemWindow() = default;
    virtual void update(float dt) = 0;
    virtual void render() = 0;
};

class EventItemSelectGameMode : public EventExecGameModeBase {
public:
    static constexpr uint32_t kModeType = 20;
    static constexpr uint32_t kNoSelection = 0xFFFFFFFFu;
    // The application's registry list the mode appears in while it lives.
    static constexpr size_t kRegistryList = 4;
    // Makes the item window of a new mode; null (or no factory) leaves the
    // mode without one.
    using WindowFactory = std::unique_ptr<EventItemWindow> (*)(EventItemSelectGameMode& mode);
    static void setWindowFactory(WindowFactory factory);
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);

    explicit EventItemSelectGameMode(GameModeManager* manager);
    ~EventItemSelectGameMode() override;

    bool update(float dt) override;
    bool render() override;
    int32_t getRenderPriority() override { return 200; }

    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecNow(const EventCommand& command, bool& done) override;
    bool isEventQuery(const EventCommand& command, EventMacroResult& result) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    bool eventMacroExecWait(float dt, const EventCommand& command) override;
    bool eventQuery(const EventCommand& command, EventMacroResult& result) override;
    using EventExecGameModeBase::eventMacroExecSet;
    using EventExecGameModeBase::eventMacroExecWait;

    void setActive(bool on) { active_ = on; }
    bool isActive() const { return active_; }
    bool isDone() const { return done_; }
    uint32_t getSelection() const { return selection_; }
    EventItemWindow* getItemWindow() const { return itemInfo_.get(); }

    // The window's confirm and cancel: the choice (none for a cancel) is
    // stored, the wait of the event ends and the window closes.
    void confirmItem(uint32_t selection);
    void cancelItem();

private:
    std::unique_ptr<EventItemWindow> itemInfo_;
    uint32_t selection_ = 0;
    bool done_ = false;
    bool active_ = false;
};
