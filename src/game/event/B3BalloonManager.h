// The executor of the talk-scene balloon mode: runs the balloon through a
// three-mode cycle (update, input, next message) and hands event commands
// to the balloon and to the bust-up portrait frame.
#pragma once

#include <cstdint>
#include <memory>

#include "game/app/mode/UtilMode.h"
#include "game/event/EventExec.h"

class B3Balloon;
class B3ScenarioMotion;
class EventManager;
struct BalloonTalkState;

// The bust-up portrait frame as the balloon mode drives it: an executor of
// its own commands with a frame step and a draw. The portrait subsystem
// installs a factory; without one there is no frame.
class B3BucFrame : public EventExec {
public:
    virtual void update(float dt) {}
    virtual void render() {}
};

class B3BalloonManager : public EventExec {
public:
    using BucFrameFactory = std::unique_ptr<B3BucFrame> (*)();
    static void setBucFrameFactory(BucFrameFactory factory);

    B3BalloonManager(EventManager* owner, BalloonTalkState* talk);
    ~B3BalloonManager() override;

    void update(float dt);
    void render();
    // The cycle starts over at mode 0.
    void restart();
    void setBalloonInputEnabled(bool on) { balloonInput_ = on ? 1 : 0; }
    bool isBalloonInputEnabled() const { return balloonInput_ != 0; }

    B3Balloon& getBalloon() { return *balloon_; }
    B3ScenarioMotion& getScenarioMotion() { return *controller_; }
    B3BucFrame* getBucFrame() const { return buc_.get(); }
    std::int32_t getCurrentMode() const { return modes_->getCurrentMode(); }

    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecNow(const EventCommand& command, bool& done) override;
    bool eventMacroIntercept(const EventCommand& command) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    bool eventMacroExecWait(float dt, const EventCommand& command) override;

private:
    std::int32_t modeAnimate(float dt);
    std::int32_t modeInput(float dt);
    std::int32_t modeNext(float dt);

    // The controller outlives the balloon that sends through it.
    std::unique_ptr<B3ScenarioMotion> controller_;
    std::unique_ptr<UtilMode<B3BalloonManager>> modes_;
    std::unique_ptr<B3Balloon> balloon_;
    std::unique_ptr<B3BucFrame> buc_;
    std::uint8_t balloonInput_ = 1;
    float dt_ = 0.0f;
};
