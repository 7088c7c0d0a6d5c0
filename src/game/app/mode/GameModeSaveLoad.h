// The save point's menu (mode 19): save, load and the other destinations of
// a save point. Saves and loads run through a save/load dialog; a load turns
// into the loaded scene, or into a notice when the data cannot be used, and
// the running game is kept in that case.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/app/mode/IGameMode.h"
#include "game/app/mode/UtilMode.h"

class BalloonSelect;
class IpuManager;
class NoticeWindow;
class SaveLoadDialog;
class SystemMessageData;
class UserDataBinder;

class GameModeSaveLoad : public GameModeBase {
public:
    static constexpr std::uint32_t kModeType = 19;
    enum Mode : std::uint32_t {
        kModeMenu = 0,
        kModeConfirm,
        kModeTransition,
        kModeSave,
        kModeLoad,
        kModeSystemSave,
        kModeClearSave,
        kModeMusic,
        kModeReturnToTitle,
        kModeCostume,
        kModeHousingFirst,
        kModeHousingSecond,
        kModeQuit,
        kModeDataModified,
        kModeVersionMismatch,
    };
    // Menu line values.
    enum Line : std::uint32_t {
        kLineSave = 0,
        kLineLoad = 1,
        kLineClearSave = 5,
        kLineMusic = 7,
        kLineTitle = 9,
        kLineCostume = 10,
        kLineHousingFirst = 12,
        kLineHousingSecond = 13,
        kLineQuit = 14,
    };

    GameModeSaveLoad(GameModeManager* manager, IGameMode* owner);
    ~GameModeSaveLoad() override;
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);
    static void registerMode();

    bool handleInputs(float dt) override;
    bool update(float dt) override;
    bool render() override;
    void initialize() override;

    // The field map the player stands on (-1 unknown); the field installs it.
    static void setPresentMapQuery(std::int32_t (*query)());
    // The event command's request for a system save after the next save.
    static void setSystemSaveRequest(bool on);
    static bool isSystemSaveRequested();

    std::uint32_t getMode() const { return std::uint32_t(modes_->getCurrentMode()); }
    bool isEnding() const { return end_; }
    const std::vector<std::uint32_t>& getLineValues() const { return lineValues_; }
    BalloonSelect* getMenu() const { return menu_.get(); }
    BalloonSelect* getYesNo() const { return yesNo_.get(); }
    SaveLoadDialog* getDialog() const { return dialog_.get(); }
    SystemMessageData* getSystemMessage() const { return message_.get(); }
    NoticeWindow* getNotice() const { return notice_.get(); }

private:
    void enterMenu();
    std::int32_t updateMenu(float dt);
    void leaveMenu();
    void enterConfirm();
    std::int32_t updateConfirm(float dt);
    void leaveConfirm();
    void enterTransition();
    std::int32_t updateTransition(float dt);
    void enterSave();
    void enterLoad();
    void enterSystemSave();
    void leaveSystemSave();
    std::int32_t updateSaveLoad(float dt);
    void enterClearSave();
    void enterMusic();
    void enterReturnToTitle();
    void enterCostume();
    void enterHousingFirst();
    void enterHousingSecond();
    void enterQuit();
    void enterDataModified();
    std::int32_t updateDataModified(float dt);
    void enterVersionMismatch();
    std::int32_t updateVersionMismatch(float dt);

    void buildMenu();
    void ask(std::int32_t question, std::uint32_t target, bool endOnNo, std::int32_t defaultAnswer);
    void transitionTo(std::uint32_t target, float delay, bool fade, bool waitPictures, bool stopMusic);
    void replaceWith(const GAMEMODE_CREATE_DATA& data);
    UserDataBinder& binder();
    SaveLoadDialog& dialog();

    IGameMode* owner_;
    std::unique_ptr<IpuManager> pictures_;
    std::unique_ptr<BalloonSelect> menu_;
    std::unique_ptr<BalloonSelect> yesNo_;
    std::unique_ptr<SystemMessageData> message_;
    std::unique_ptr<NoticeWindow> notice_;
    std::unique_ptr<SaveLoadDialog> dialog_;
    std::unique_ptr<UserDataBinder> binder_;
    std::unique_ptr<UtilMode<GameModeSaveLoad>> modes_;
    std::int32_t menuResult_ = -1;
    bool end_ = false;
    bool worldFlagMemo_ = false;  // the field world's menu flag before the menu opened
    bool busyWithData_ = false;
    bool menuBuilt_ = false;
    bool systemSaveRunning_ = false;
    std::int32_t question_ = 0;
    std::uint32_t confirmTarget_ = kModeMenu;
    std::uint32_t confirmReturn_ = kModeMenu;
    bool endOnNo_ = false;
    std::int32_t defaultAnswer_ = 1;
    std::uint32_t transitionTarget_ = kModeMenu;
    float delay_ = 0.0f;
    bool fade_ = false;
    bool waitPictures_ = false;
    bool stopMusic_ = false;
    std::uint32_t afterNotice_ = kModeMenu;
    std::vector<std::uint32_t> lineValues_;
};
