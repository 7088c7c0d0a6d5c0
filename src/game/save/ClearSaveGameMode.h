// The clear-data save (mode 9): after the story has been cleared the player
// may save the running game, marked as cleared and placed in the workshop,
// into a slot of their choice; the system data then records the clear. The
// ending's event drives it with three commands; from the save point's menu
// it starts at once and removes itself at the end.
#pragma once

#include <cstdint>
#include <memory>

#include "game/app/mode/UtilMode.h"
#include "game/event/EventExecGameModeBase.h"

class BalloonSelect;
class IpuManager;
class MessageWindow;
class SaveLoadDialog;
class UserDataBinder;

class ClearSaveGameMode : public EventExecGameModeBase {
public:
    static constexpr std::uint32_t kModeType = 9;
    static constexpr std::uint32_t kStartCommand = 0x75000072;
    static constexpr std::uint32_t kWaitCommand = 0x75000073;
    static constexpr std::uint32_t kIdleCommand = 0x75000074;
    enum Mode : std::uint32_t {
        kQuestion1 = 0,
        kAnswer1,
        kQuestion2,
        kAnswer2,
        kQuestion3,
        kAnswer3,
        kClose,
        kSave,
        kSystemNotice,
        kSystemSave,
        kFirstClearNotice,
        kNoticeClose,
        kDone,
        kEnd,
    };

    ClearSaveGameMode(GameModeManager* manager, bool startAtOnce);
    ~ClearSaveGameMode() override;
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);
    static void registerMode();

    bool handleInputs(float dt) override;
    bool update(float dt) override;
    bool render() override;
    std::int32_t getRenderPriority() override { return 1000; }

    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroIntercept(const EventCommand& command) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    bool eventMacroExecWait(float dt, const EventCommand& command) override;

    void prepareClearSave(std::int32_t kind);
    void setSavePlaceVantrel();

    std::uint32_t getMode() const { return std::uint32_t(modes_->getCurrentMode()); }
    bool isBusy() const { return busy_; }
    bool isFirstClear() const { return firstClear_; }
    BalloonSelect* getChoice() const { return choice_.get(); }
    SaveLoadDialog* getDialog() const { return dialog_.get(); }
    MessageWindow* getMessage() const { return message_.get(); }

private:
    void enterQuestion1();
    void enterQuestion2();
    void enterQuestion3();
    void ask(std::uint32_t textId);
    std::int32_t updateQuestion(float dt);
    void enterAnswer();
    std::int32_t updateAnswer1(float dt);
    std::int32_t updateAnswerGiveUp(float dt);
    void enterClose();
    std::int32_t updateClose(float dt);
    void setupSave();
    std::int32_t updateSave(float dt);
    void enterSystemNotice();
    std::int32_t updateSystemNotice(float dt);
    void setupSystemSave();
    std::int32_t updateSystemSave(float dt);
    void enterFirstClearNotice();
    std::int32_t updateFirstClearNotice(float dt);
    void enterNoticeClose();
    std::int32_t updateNoticeClose(float dt);
    void enterDone();
    void enterEnd();
    // The choice's decision: 0 the first line, 1 the second or cancelled,
    // -1 none yet.
    std::int32_t answer() const;

    std::unique_ptr<UtilMode<ClearSaveGameMode>> modes_;
    std::unique_ptr<BalloonSelect> choice_;
    std::unique_ptr<MessageWindow> message_;
    std::unique_ptr<IpuManager> pictures_;
    std::unique_ptr<UserDataBinder> binder_;
    std::unique_ptr<SaveLoadDialog> dialog_;
    std::uint32_t nextMode_ = kEnd;
    bool firstClear_ = false;
    bool busy_ = false;
    std::int32_t previousFlag1_ = 0;
    std::uint8_t previousClearFlag_ = 0;
    bool startAtOnce_ = false;
};
