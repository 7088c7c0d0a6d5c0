// A speech balloon: shows a list of messages one at a time in a balloon
// frame, follows the speaking character, plays each message's voice with a
// voice indicator, and advances on the player's input or by itself (auto
// mode, timed messages, event skipping). Every shown message goes to the
// event message log. Event sequences load message sets into it and show
// ranges of them; other screens build their own lists and drive it through
// animate, handleInputs and render each frame.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/event/BalloonData.h"
#include "game/event/EventExec.h"
#include "game/event/EventFile.h"

class BalloonFrame;
class UIDataBase;

// The speech-balloon game mode's side of the balloon commands that belong to
// the mode (co-speakers, the face override of the next message).
class BalloonTalkTarget {
public:
    virtual ~BalloonTalkTarget() = default;
    virtual void addCoSpeaker(std::int32_t charaId) = 0;
    virtual void setFaceOverride(std::int32_t face) = 0;
    virtual void setClearCoSpeakersAfterUse(bool on) = 0;
};

class Balloon : public EventExec {
public:
    enum State : std::uint32_t {
        kStateIdle = 0,
        kStateEntering = 1,
        kStateStarting = 3,
        kStateShown = 4,
        kStateWaitMore = 5,
        kStateWaitLast = 6,
        kStateClosing = 7,
    };
    static constexpr const char* kAutoModeLayout = "Saves/ui_CMN/q47_event/uil_q47_event_automode.xml";
    static constexpr std::int32_t kAdvanceSound = 1613;
    static constexpr std::int32_t kLastMessageSet = 2078;
    static constexpr float kGuideDelay = 3.0f;
    // Seconds an unvoiced message stands per byte of text in auto mode.
    static constexpr float kAutoSecondsPerByte = 0.03f;

    // What the balloon asks of the rest of the game. Each entry may be
    // absent: no input, no field state, no button guide, no log.
    struct Services {
        // Whether a menu key (4 decide, 5 cancel) was pressed this frame.
        bool (*isMenuKeyPressed)(std::int32_t key) = nullptr;
        // The field's present state type; -1 without a field.
        std::int32_t (*fieldStateType)() = nullptr;
        void (*setButtonGuideVisible)(bool on) = nullptr;
        bool (*isButtonGuideVisible)() = nullptr;
        // The event message log: recording, and the entry of a shown message.
        bool (*isLogRecording)() = nullptr;
        void (*addLogEntry)(std::int32_t voice, std::int32_t nameId, std::int32_t charaId, const char* text) =
            nullptr;
        // The balloon mode's side of the log: recording on and off, the
        // number of entries.
        void (*setLogRecording)(bool on) = nullptr;
        std::int32_t (*getLogEntryCount)() = nullptr;
        // Whether a logical button (0 auto mode, 14 message log) was pressed
        // this frame.
        bool (*isButtonPressed)(std::int32_t button) = nullptr;
        // Flags of other parts that hold the balloon's input and the log key.
        bool (*isBalloonInputBlocked)() = nullptr;
        bool (*isLogKeyBlocked)() = nullptr;
        bool (*isEventInputBlocked)() = nullptr;
    };
    static void setServices(const Services* services);
    static const Services& services();

    Balloon();
    ~Balloon() override;

    void initialize(bool keepFrame);
    void setBalloonData(const BalloonData& record, bool clear);
    void setBalloonData(const std::vector<BalloonData>& records);
    // Stores at an index inside the list, or appends.
    void setBalloonData(std::int32_t index, const BalloonData& record);
    void changeBalloonDataRange(std::int32_t first, std::int32_t last);
    void setBalloonDataIndex(std::int32_t index, bool forceNewFrame);
    void show(std::int32_t first, std::int32_t last, bool startFlag);
    // Nothing for an index outside the list.
    void showTimed(std::int32_t index, float seconds);
    void close();

    bool animate(float dt);
    bool handleInputs(float dt);
    bool render();

    void setAutoMode(bool on);
    void setSkipIcon(bool on) { skipIconOn_ = on ? 1 : 0; }
    void setVoicePlaying(bool on);
    void setKeepOpen(bool on) { keepOpen_ = on ? 1 : 0; }
    void setAdvanceEnabled(bool on) { advanceEnabled_ = on ? 1 : 0; }
    void setArrowEnabled(bool on) { arrowEnabled_ = on ? 1 : 0; }
    void setHidden(bool on) { hidden_ = on ? 1 : 0; }
    void setCancelAdvances(bool on) { cancelAdvances_ = on ? 1 : 0; }
    void setLeaveAnimationEnabled(bool on) { leaveAnimation_ = on ? 1 : 0; }
    void setWaitState();
    void getShownBalloonData(std::vector<BalloonData>& out) const;
    void refreshMessage(const BalloonData& record);

    std::uint32_t getState() const { return state_; }
    std::int32_t getBalloonDataIndex() const { return present_; }
    std::int32_t getBalloonDataRangeFirst() const { return rangeFirst_; }
    std::int32_t getBalloonDataRangeLast() const { return rangeLast_; }
    bool isKeepOpen() const { return keepOpen_ != 0; }
    bool isNextRequested() const { return nextRequested_ != 0; }
    bool isWaitingInput() const { return state_ == kStateWaitMore || state_ == kStateWaitLast; }
    std::int32_t getBalloonDataCount() const { return std::int32_t(list_.size()); }
    const BalloonData* getBalloonData(std::int32_t index) const;
    const BalloonData* getPresentBalloonData() const { return getBalloonData(present_); }
    const BalloonData* getNextBalloonData() const { return getBalloonData(present_ + 1); }
    bool takeRangeStarted();
    bool isAutoMode() const { return autoMode_ != 0; }
    bool isSkipping() const { return skipping_ != 0; }
    bool isInputEnabled() const { return inputEnabled_ != 0; }
    bool isAdvanceEnabled() const { return advanceEnabled_ != 0; }
    bool isHidden() const { return hidden_ != 0; }
    bool isVoicePlaying() const { return voicePlaying_ != 0; }
    std::int32_t getPlayingVoice() const { return playingVoice_; }
    float getAutoDelay() const { return autoDelay_; }
    float getTextTimer() const { return textTimer_; }
    BalloonFrame* getFrame() const { return frame_.get(); }
    // The balloon's own layout: a drawing root drawn with the frame, for
    // nodes a screen hangs on the balloon.
    UIDataBase* getRootLayout() const { return rootLayout_.get(); }
    UIDataBase* getAutoModeLayout() const { return autoLayout_.get(); }
    const std::vector<std::int32_t>& getHistory() const { return history_; }
    const std::vector<EventMessageMotion>& getScenarioMotions() const { return motions_; }
    std::int32_t getLoadedSet() const { return loadedSet_; }
    bool isGuideShown() const { return guideShown_ != 0; }

    // Executor operations.
    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecNow(const EventCommand& command, bool& done) override;
    bool eventMacroIntercept(const EventCommand& command) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    bool eventMacroExecWait(float dt, const EventCommand& command) override;

protected:
    virtual void showNext();
    virtual void onShowMessage(std::int32_t index);
    virtual void resetMotions() {}
    virtual void onVoiceFinished() {}
    virtual bool startVoice();
    virtual void stopVoice();
    virtual void updateVoice();
    virtual bool isExtraEventMacro(const EventCommand& command) { return false; }
    virtual void execExtraEventMacro(const EventCommand& command) {}

    // Shared with the 3D balloon.
    std::vector<BalloonData>& list() { return list_; }
    std::vector<EventMessageMotion>& motions() { return motions_; }
    std::uint8_t guideTimerEnabled_ = 0;

private:
    void fillText(BalloonData& record) const;
    void setBalloonFrame(std::int32_t oldIndex, std::int32_t newIndex, bool force);
    void framePosition(const BalloonData& record, std::int32_t index, float out[4]) const;
    void logRecord(const BalloonData& record) const;
    void logRange(std::int32_t first, std::int32_t last) const;
    void eventShow(std::int32_t first, std::int32_t last);
    void resetForCommand(bool stopVoiceToo);
    void playAdvanceSound();
    void showAutoIcon(bool on);
    bool frameAnimating() const;
    bool isRangeWaitDone() const;

    std::unique_ptr<UIDataBase> rootLayout_;
    std::unique_ptr<UIDataBase> autoLayout_;
    std::unique_ptr<BalloonFrame> frame_;
    std::map<std::int32_t, std::vector<float>> overrides_;
    std::vector<BalloonData> list_;
    std::vector<EventMessageMotion> motions_;
    std::vector<std::int32_t> history_;

    std::uint32_t state_ = kStateIdle;
    std::int32_t present_ = -1;
    std::int32_t rangeFirst_ = -1;
    std::int32_t rangeLast_ = -1;
    std::int32_t playingVoice_ = -1;
    std::uint8_t advanceEnabled_ = 1;
    std::uint8_t nextRequested_ = 0;
    std::uint8_t rangeStarted_ = 0;
    std::uint8_t keepOpen_ = 0;
    std::uint8_t skipIconOn_ = 0;
    std::uint8_t arrowEnabled_ = 1;
    std::uint8_t keepFrame_ = 0;
    std::uint8_t skipping_ = 0;
    std::uint8_t inputEnabled_ = 1;
    std::uint8_t ignoreInputOnce_ = 0;
    std::uint8_t silentAdvance_ = 0;
    std::uint8_t hidden_ = 0;
    std::uint8_t voicePlaying_ = 0;
    std::uint8_t cancelAdvances_ = 1;
    std::uint8_t leaveAnimation_ = 1;
    std::uint8_t suppressSoundOnce_ = 0;
    std::int32_t loadedSet_ = -1;
    std::uint8_t autoMode_ = 0;
    std::uint8_t voiceWaitArmed_ = 0;
    std::uint8_t voiceTimerRunning_ = 0;
    float voiceTimer_ = 0.0f;
    float textTimer_ = 0.0f;
    float autoDelay_ = 0.0f;
    float timedRemaining_ = 0.0f;
    float guideTimer_ = kGuideDelay;
    std::uint8_t guideShown_ = 0;
};
