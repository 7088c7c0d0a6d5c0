// The party's shared action points: one pool per battle, filled by fighting
// events through the gain table (plus the acting character's bonuses),
// spent by skills and commands, and capped by the tactics level.
#pragma once

#include <cstdint>

class BtlChara;
class GameModeBattle;

// The HUD's action-point gauge and gain display, and the tactics points a
// spent point feeds. The battle HUD implements it; tests record it.
class BtlActionPointHud {
public:
    virtual ~BtlActionPointHud() = default;
    virtual void initActionPointHud(std::int32_t point, std::int32_t max) {
        (void)point;
        (void)max;
    }
    virtual void setActionPoint(std::int32_t point, std::int32_t max) {
        (void)point;
        (void)max;
    }
    virtual void showGain(std::int32_t kind, std::int32_t amount) {
        (void)kind;
        (void)amount;
    }
    virtual void addTacticsPoint(std::int32_t amount) { (void)amount; }
};

class BtlActionPointMgr {
public:
    static constexpr std::int32_t kKindCount = 8;
    static constexpr std::int32_t kFullSound = 981;

    explicit BtlActionPointMgr(GameModeBattle* battle = nullptr) : battle(battle) {}
    virtual ~BtlActionPointMgr() = default;

    // Enables the pool at 0 points; a kind other than -1 is then gained.
    void init(std::int32_t kind, BtlActionPointHud* hud = nullptr);
    void addActionPoint(std::int32_t kind, const BtlChara* chara);
    void addPoint(std::int32_t amount);
    void subPoint(std::int32_t amount);
    // As subPoint; the amount also counts towards the tactics points.
    void spendPoint(std::int32_t amount);
    void resetPoint();
    void setMaxByLevel(std::int32_t level);
    bool isPointTen() const { return point >= 10; }

    std::int32_t getPoint() const { return point; }
    std::int32_t getPointMax() const { return pointMax; }
    bool isEnabled() const { return enabled != 0; }

    static std::int32_t getBaseGain(std::int32_t kind);
    static std::int32_t getMaxOfLevel(std::int32_t level);
    // The character's bonus on a gain of the kind (random parts drawn now).
    static std::int32_t getBonus(std::int32_t kind, const BtlChara* chara);

private:
    void refresh();
    std::int32_t clamp(std::int32_t value) const;

    GameModeBattle* battle;
    std::int32_t point = -1;
    std::int32_t pointMax = 10;
    std::uint8_t enabled = 0;
    BtlActionPointHud* hud = nullptr;
};
