#pragma once
// The on-screen calendar shared by the calendar screens (a layout of its
// own, a fade and a springy move between fixed screen places), the calendar
// event mode (16: the clock runs forward while the calendar shows it) and
// the calendar menu (15: the player chooses how long to wait).
#include <cstdint>
#include <deque>
#include <memory>

#include "game/app/Calendar.h"
#include "game/app/mode/IGameMode.h"
#include "game/app/mode/UtilMode.h"

class Balloon;
class Contrast;
class IpuManager;
class PadConStrID;
class UIAnimCtrl;
class UIDataBase;
class UINode;
class UIText;

class CalendarGp : public Calendar {
public:
    static constexpr const char* kLayoutPath = "Saves/ui_CMN/calendar/uil_calendar.xml";
    static constexpr int kPresetCount = 4;

    static CalendarGp* getInstance();
    // The application's end: the shared calendar goes.
    static void releaseInstance();

    ~CalendarGp() override;
    bool update(float dt) override;
    bool render();
    void fadeIn();
    void fadeOut();
    void finishFade();
    bool isFading() const;
    void moveToPreset(int n);
    void setPositionPreset(int n);
    void setVisible(bool on);
    bool isSpringMoving() const { return springMoving_ != 0; }
    UINode* getRoot() const { return root_; }
    UIDataBase* getLayout() const { return layout_.get(); }
    static void getPreset(int n, int* x, int* y);

private:
    CalendarGp();
    void playFade(bool reverse);
    void springStep(float dt);

    std::unique_ptr<UIDataBase> layout_;
    UINode* root_ = nullptr;
    UIAnimCtrl* fade_ = nullptr;
    float stiffness_ = 7.0f;
    float damping_ = 0.75f;
    float velocity_[4] = {0, 0, 0, 0};
    float target_[4] = {0, 0, 0, 0};
    std::uint8_t springMoving_ = 0;
};

class CalendarEvent : public GameModeBase {
public:
    static constexpr std::uint32_t kModeType = 16;

    CalendarEvent(GameModeManager* manager, std::uint32_t days, std::uint32_t hours, std::uint32_t minutes);
    ~CalendarEvent() override;
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);

    bool handleInputs(float dt) override { return true; }
    bool update(float dt) override;
    bool render() override;

    std::int32_t getMode() const { return modes_->getCurrentMode(); }

private:
    void enterFadeOut();
    std::int32_t updateFadeOut(float dt);
    void enterRun();
    std::int32_t updateRun(float dt);
    void enterReturn();
    std::int32_t updateReturn(float dt);
    void onModeChanged();

    std::uint32_t days_, hours_, minutes_;
    float timer_ = 0.0f;
    std::unique_ptr<UtilMode<CalendarEvent>> modes_;
    CalendarGp* calendar_;
    std::unique_ptr<Contrast> fader_;
    std::unique_ptr<IpuManager> pictures_;
    bool popRequested_ = false;
};

// The wait menu (15): the player chooses 0..10 days and 0..23 hours, the
// calendar runs forward to that moment, the clock moves and the joined party
// recovers for the hours waited. With a preset duration the choice is
// skipped.
class CalendarMenu : public GameModeBase {
public:
    static constexpr std::uint32_t kModeType = 15;
    static constexpr const char* kLayoutPath = "Saves/ui_CMN/calendar/uil_calendar_menu.xml";
    static constexpr std::uint32_t kMaxDays = 10;
    static constexpr std::int32_t kClockReason = 6;
    static constexpr std::int32_t kGreetingMessage = 136, kCancelMessage = 137;
    static constexpr std::int32_t kCalendarTrigger = 15;
    enum Mode : std::uint32_t { kChoice = 1, kGreetMessage = 2, kAdvance = 3, kClose = 5, kCancelled = 6 };

    CalendarMenu(GameModeManager* manager, bool greeting, std::uint32_t days, std::uint32_t hours,
                 std::uint32_t minutes);
    ~CalendarMenu() override;
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);

    bool handleInputs(float dt) override;
    bool update(float dt) override;
    bool render() override;

    std::int32_t getMode() const { return modes_->getCurrentMode(); }
    PadConStrID* getCursor() const { return cursor_.get(); }
    std::uint32_t getWaitedHours() const { return waitedHours_; }
    float getHpPercent() const { return hpPercent_; }
    float getMpPercent() const { return mpPercent_; }
    bool isAdvanced() const { return advanced_ != 0; }
    // Runs the cursor's result as the choice's update would (0 decided,
    // 1 cancelled, 2 moved).
    void onCursorResult(int result);

private:
    void showMessage(std::int32_t number, bool input);
    void recompute();
    void enterChoice();
    std::int32_t updateChoice(float dt);
    void enterMessage();
    std::int32_t updateGreetMessage(float dt);
    std::int32_t updateCancelMessage(float dt);
    std::int32_t waitMessage();
    void enterAdvance();
    std::int32_t updateAdvance(float dt);
    void enterClose();
    std::int32_t updateClose(float dt);
    void onEmpty();
    void onChanged();
    void setPreview(std::uint32_t days, std::uint32_t hours);

    std::unique_ptr<UIDataBase> layout_;
    UINode* top_ = nullptr;
    UIText* dayCount_ = nullptr;
    UIText* timeCount_ = nullptr;
    UIAnimCtrl* fadeAnim_ = nullptr;
    std::unique_ptr<UtilMode<CalendarMenu>> modes_;
    std::unique_ptr<IpuManager> pictures_;
    std::unique_ptr<Contrast> fader_;
    CalendarGp* calendar_;
    std::unique_ptr<Balloon> balloon_;
    std::unique_ptr<PadConStrID> cursor_;
    std::uint8_t advanced_ = 0;
    float timer_ = 0.0f;
    std::uint32_t days_, hours_, minutes_;
    std::uint32_t waitedHours_ = 0;
    float hpPercent_ = 0.0f, mpPercent_ = 0.0f;
    std::deque<std::int32_t> messages_;
    std::uint8_t greeting_;
    std::uint8_t preset_;
    bool popRequested_ = false;
};
