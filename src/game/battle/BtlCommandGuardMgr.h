// The guard stance of the controlled character: held with a button, its
// first 0.75 s a separate window the damage code tells apart, and 1.0 s of
// cool-down after the release.
#pragma once

#include <cstdint>

class BtlChara;
class BtlCommandInput;

class BtlCommandGuardMgr {
public:
    static constexpr float kWindowTime = 0.75f;
    static constexpr float kCoolDownTime = 1.0f;

    explicit BtlCommandGuardMgr(BtlCommandInput* input) : input_(input) {}

    // The controlled character changed to `controlled` (from `previous`).
    void setupChangeControlCharaTiming(BtlChara* previous, BtlChara* controlled);
    void refreshCanGuard();
    void startGuard();
    void resetGuard();
    bool updateWindow(float dt);
    void updateCoolDown(float dt);
    // False when the character cannot guard; a release ends the stance and
    // starts the cool-down.
    bool checkHold();

    bool isCoolDown() const { return coolDown_ != 0; }
    bool isGuarding() const { return guarding_ != 0; }
    bool canGuard() const { return canGuard_ != 0; }
    float getWindowTime() const { return windowTime_; }
    float getCoolDownTime() const { return coolDownTime_; }
    BtlChara* getChara() const { return chara_; }

private:
    BtlCommandInput* input_;
    BtlChara* chara_ = nullptr;
    std::uint8_t canGuard_ = 0;
    std::uint8_t guarding_ = 0;
    std::uint8_t coolDown_ = 0;
    float windowTime_ = kWindowTime;
    float coolDownTime_ = 0.0f;
};
