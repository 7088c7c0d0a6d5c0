// The party's shared tactics level (1..5) and the points toward the next
// level. The level raises limits elsewhere (action points, normal-attack
// chains, core charge, fatal drives); points come mainly from action points
// spent; a fallen party member costs a level.
#pragma once

#include <cstdint>

class GameModeBattle;

// The battle HUD's tactics part and the managers that follow the level.
class BtlHudTactics {
public:
    virtual ~BtlHudTactics() = default;
    virtual void initHud() {}
    virtual void setLevel(std::int32_t level, bool withEffect) {
        (void)level;
        (void)withEffect;
    }
    virtual void updateGauge(float rate) { (void)rate; }
    // Sound effect 983 when the level rises with effect.
    virtual void playSE(std::int32_t id) { (void)id; }
    // The action point manager's maximum follows the level; every battle
    // character rebuilds its parameters.
    virtual void onLevelChanged(std::int32_t level) { (void)level; }
};

class BtlTacticsMgr {
public:
    static constexpr std::int32_t kMaxLevel = 5;
    static constexpr std::int32_t kLevelUpSe = 983;

    explicit BtlTacticsMgr(GameModeBattle* battle) : battle_(battle) {}
    virtual ~BtlTacticsMgr() = default;

    // Takes the HUD part (null: assertion, the level works without one).
    void init(BtlHudTactics* hud);
    void addTacticsPoint(std::int32_t n);
    void addTacticsLevel(std::int32_t delta, bool withEffect);
    std::int32_t getTacticsPoint() const;
    std::int32_t getNextTacticsPoint() const;
    float getExpRate() const;
    void resetTacticsPoint() { points_ = 0; }

    std::int32_t getLevel() const { return level_; }
    std::int32_t getHighestLevel() const { return highest_; }
    std::int32_t getPoints() const { return points_; }
    // The party's tension (1 until something raises it).
    std::int32_t getTension() const { return tension_; }
    // Points needed to leave a level 1..4 (0 for any other level).
    static std::int32_t threshold(std::int32_t level);

private:
    BtlHudTactics& hud() const;

    GameModeBattle* battle_;
    BtlHudTactics* hud_ = nullptr;
    std::int32_t level_ = 1;
    std::int32_t points_ = 0;
    std::int32_t highest_ = 1;
    std::int32_t tension_ = 1;
};
