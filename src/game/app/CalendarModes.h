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
