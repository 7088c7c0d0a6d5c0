// The fatal drive: a party member's strongest skill, offered to the character
// whose command is chosen once the game has unlocked it (story flag 275), the
// member has one, has not used it in this battle, can use the skill and the
// tactics level has reached the member's required level. The player holds
// the fatal drive button for 1.5 seconds while a gauge fills; on the frame
// it is full the command manager starts the skill. One per battle.
#pragma once

#include <cstdint>

class BtlChara;
class BtlCommandInput;
class BtlHudFatalDrive;
class GameModeBattle;

// What the fatal drive asks of the battle beyond its HUD part: the charge
// effect on a character, sounds and the party on the field. The neutral
// answers let it run alone; tests derive and record.
class BtlFatalDriveLinks {
public:
    virtual ~BtlFatalDriveLinks() = default;
    // Resident effect `effect` of the character starts or stops.
    virtual void setResidentEffect(BtlChara* chara, std::int32_t effect, bool on) {
        (void)chara;
        (void)effect;
        (void)on;
    }
    virtual void playSE(std::int32_t id);
    virtual void stopSE(std::int32_t id) { (void)id; }
};

class BtlFatalDriveMgr {
public:
    static constexpr std::int32_t kEventFlag = 275;
    static constexpr float kChargeTime = 1.5f;
    static constexpr std::int32_t kChargeEffect = 16;
    static constexpr std::int32_t kChargeSound = 997;
    static constexpr std::int32_t kCompleteSound = 998;
    // Pad button 2 with key-assign slot 68, and the keyboard/mouse key of
    // key-assign tag 88.
    static constexpr int kButton = 2;
    static constexpr int kButtonSlot = 68;
    static constexpr int kKeyAssignTag = 88;

    explicit BtlFatalDriveMgr(GameModeBattle* battle);
    virtual ~BtlFatalDriveMgr() = default;
    BtlFatalDriveMgr(const BtlFatalDriveMgr&) = delete;
    BtlFatalDriveMgr& operator=(const BtlFatalDriveMgr&) = delete;

    // Where input, effects and sounds go (null: the defaults).
    void setInput(BtlCommandInput* input) { input_ = input; }
    void setLinks(BtlFatalDriveLinks* links) { links_ = links; }

    // Turns on with story flag 275; the HUD is the battle HUD's fatal drive
    // part (may be null).
    void initFatalDriveMgr(BtlHudFatalDrive* hud);
    void checkFatalDriveChara(BtlChara* chara);
    void checkChangeChara(BtlChara* chara);
    void checkReadyFatalDrive();
    bool isEnableFatalDrive() const;
    // The per-frame charge step: true on the frame the charge completes.
    bool chargeFatalDrive(float seconds);
    void resetCharge();
    void setDispFatalDriveChargeEff(bool show);
    // Stops the charge effect on every party character on the field.
    void clearAllChargeEff();
    bool isFatalDriveCharging(const BtlChara* chara) const;
    float getGaugeRate() const { return (kChargeTime - timeLeft_) / kChargeTime; }
    void setActionPoint(std::int32_t n);
    std::int32_t getDamageUpPercent() const { return actionPoints_ >= 0 ? actionPoints_ * 3 : 0; }
    void dispHud();

    bool isEnabled() const { return enabled_; }
    bool hasFatalDrive() const { return hasFatalDrive_; }
    bool isReady() const { return ready_; }
    bool isCharging() const { return charging_; }
    bool isChargeEffectShown() const { return effectShown_; }
    BtlChara* getFatalDriveChara() const { return chara_; }
    std::int32_t getRequiredTacticsLevel() const { return requiredLevel_; }
    std::int32_t getActionPoint() const { return actionPoints_; }
    float getTimeLeft() const { return timeLeft_; }
    GameModeBattle* getBattle() const { return battle_; }

private:
    bool isHeld();
    void setPrompt(bool visible);
    void setGauge(float rate);
    BtlFatalDriveLinks& links();

    GameModeBattle* battle_;
    bool enabled_ = false;
    BtlChara* chara_ = nullptr;
    BtlHudFatalDrive* hud_ = nullptr;
    bool hasFatalDrive_ = false;
    bool ready_ = false;
    bool charging_ = false;
    bool effectShown_ = false;
    bool soundPlayed_ = false;
    float timeLeft_ = kChargeTime;
    std::int32_t requiredLevel_ = -1;
    std::int32_t actionPoints_ = -1;
    BtlCommandInput* input_ = nullptr;
    BtlFatalDriveLinks* links_ = nullptr;
};
