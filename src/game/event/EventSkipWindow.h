#pragma once
// The event skip window of a game-mode manager. A running event declares a
// skippable stretch (0x75000002 .. 0x75000003); inside it the skip button
// opens a confirmation window over a dimmed screen. A confirmed skip fades
// the screen out, and once it is covered every command of the stretch but a
// few is dropped, so the event runs to the end of the stretch without
// performing it.
#include <cstdint>
#include <memory>

#include "game/event/EventMacro.h"

class EventManager;
class GameModeManager;
class IGameMode;
class UIAnimCtrl;
class UIDataBase;
class UIMenu;
class UINode;

class EventSkipWindow {
public:
    static constexpr const char* kLayoutPath = "Saves/ui_CMN/q47_event/uil_q47_event_skip.xml";
    static constexpr int kSkipButton = 10;
    static constexpr std::uint32_t kSkipLabel = 0x400043;
    static constexpr int kSkipKeyAssign = 21;

    explicit EventSkipWindow(EventManager* events);
    ~EventSkipWindow();
    EventSkipWindow(const EventSkipWindow&) = delete;
    EventSkipWindow& operator=(const EventSkipWindow&) = delete;

    // Runs on every command the event manager sends out: may rewrite it in
    // place; false drops it.
    bool filterCommand(EventCommand& command);
    void handleInputs(float dt);
    // What the menu's input result does while the window is open: decided
    // (0) on row 0 arms the skip, decided on another row or cancelled (1)
    // closes the window.
    void onMenuResult(std::int32_t result, std::int32_t row);
    void update(float dt);
    void render();

    bool isSkipAllowed() const { return allowed_; }
    bool isSkipArmed() const { return armed_; }
    bool isWindowOpen() const { return open_; }
    bool isSkipping() const { return skipping_; }
    UIDataBase* getLayout() const { return layout_.get(); }
    UIMenu* getMenu() const { return menu_; }
    UINode* getDimmer() const { return dimmer_; }
    UIAnimCtrl* getEnterAnim() const { return enter_; }

    // The skip-button test; the pad by default. Tests script it.
    using ButtonTest = bool (*)();
    static void setButtonTest(ButtonTest test);
    // How a confirmed skip clears the first state flag of the item-message
    // mode (type 12); that mode installs it.
    static constexpr std::uint32_t kMessageItemModeType = 12;
    using ModeHook = void (*)(IGameMode& mode);
    static void setMessageItemFlagClear(ModeHook hook);
    // The camera controller kind after which a finished skip puts the
    // camera back on the player with a small event of its own.
    static constexpr std::int32_t kFollowCameraKind = 5;

private:
    GameModeManager* modes() const;
    // The screen fader's state: its fade type and whether it is busy; false
    // when nobody answered.
    bool fadeState(std::int32_t& type, bool& busy) const;
    void sendToBalloonMode(const EventCommand& command);
    void openWindow();
    void closeWindow();
    void confirmSkip();
    void beginSkip();
    void finishSkip();
    void stopVoices();
    void pauseGame(bool on);
    void placePointerOnMenu();
    void resetPlayerTurn();
    void restartFollowCamera();

    EventManager* events_;
    GameModeManager* manager_;
    bool allowed_ = false;
    bool armed_ = false;
    bool open_ = false;
    bool skipping_ = false;
    bool placePointer_ = false;
    std::unique_ptr<UIDataBase> layout_;
    UIAnimCtrl* enter_ = nullptr;
    UIAnimCtrl* leave_ = nullptr;
    UIMenu* menu_ = nullptr;
    UINode* dimmer_ = nullptr;
};
