#pragma once
// Two display modes that event commands drive while a scene plays: the item
// window mode (two item pictures an event places, fills and shows) and the
// money window mode (the party's money). Both start hidden.
#include <cstdint>
#include <memory>

#include "game/event/EventExec.h"
#include "game/event/EventExecGameModeBase.h"

class UIDataBase;
class UINode;

// One item window: a layout with the node "top" (moved, shown, hidden) and
// the image node "item_image".
class MessageItemGp : public EventExec {
public:
    static constexpr const char* kLayoutPath = "Saves/ui_CMN/q47_event/uil_q47_event_item_window.xml";
    static constexpr std::uint32_t kMoveCommand = 0x7500004D;
    static constexpr std::uint32_t kItemCommand = 0x7500004E;
    static constexpr std::uint32_t kShowCommand = 0x7500004F;
    static constexpr std::int32_t kItemCount = 908;
    static constexpr std::int32_t kItemBlock = 384;

    explicit MessageItemGp(std::uint32_t windowId);
    ~MessageItemGp() override;

    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecSet(const EventCommand& command) override;

    void animate(float dt);
    void render();
    std::uint32_t getWindowId() const { return windowId_; }
    UIDataBase* getLayout() const { return layout_.get(); }
    UINode* getTop() const;

private:
    std::uint32_t windowId_;
    std::unique_ptr<UIDataBase> layout_;
};

class MessageItemGpGameMode : public GameModeBase {
public:
    static constexpr std::uint32_t kModeType = 12;
    // The application's registry list of item window modes.
    static constexpr std::size_t kRegistryList = 5;

    explicit MessageItemGpGameMode(GameModeManager* manager);
    ~MessageItemGpGameMode() override;
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);

    bool update(float dt) override;
    bool render() override;
    bool pushEventMacro(const EventCommand& command) override;
    bool eventMacroExecSet(float dt, const EventCommand& command) override;
    bool isEventMacroTarget(const EventCommand& command) override;
    void updateEventMacro(float dt) override;
    bool eventMacroExecWait(const EventCommand& command, bool* finished) override;
    bool eventMacroQuery(const EventCommand& command, EventMacroResult* result) override;
    std::int32_t getRenderPriority() override { return 1000; }

    MessageItemGp* getWindow(std::uint32_t id) const { return id < 2 ? windows_[id].get() : nullptr; }

private:
    std::unique_ptr<MessageItemGp> windows_[2];
};

class MoneyGpGameMode : public EventExecGameModeBase {
public:
    static constexpr std::uint32_t kModeType = 4;
    static constexpr const char* kLayoutPath = "Saves/ui_CMN/q47_event/uil_q47_event_money_window.xml";
    static constexpr std::uint32_t kShowCommand = 0x7500003F;
    static constexpr std::int32_t kShownMax = 999999;

    explicit MoneyGpGameMode(GameModeManager* manager);
    ~MoneyGpGameMode() override;
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);

    bool update(float dt) override;
    bool render() override;
    std::int32_t getRenderPriority() override { return 200; }
    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    using EventExecGameModeBase::eventMacroExecSet;

    UIDataBase* getLayout() const { return layout_.get(); }
    std::int32_t getShownMoney() const { return shownMoney_; }
    // How often the text was written (an unchanged amount writes nothing).
    std::uint32_t getTextWrites() const { return textWrites_; }

private:
    std::unique_ptr<UIDataBase> layout_;
    std::int32_t shownMoney_ = -1;
    std::uint32_t textWrites_ = 0;
};
