// How a fighter walks on the field-point lattice: each party character and
// monster owns a controller that decides whether it must move to reach the
// opponent it targets, picks the free point to walk to, starts the walk
// (the occupants swap at once) and ends it when the model arrives. In a boss
// battle every controller stays disabled.
#pragma once

#include <cstdint>

class BtlChara;
class BtlCharaMgr;
class GameModeBattle;

class BtlCharaFieldPointMove {
public:
    static constexpr float kWalkSpeed = 700.0f;
    static constexpr float kTurnTime = 0.1f;
    // Alive, not left, no status 0, break gauge left.
    static constexpr std::uint32_t kCanMoveMask = 649;

    BtlCharaFieldPointMove(GameModeBattle* battle, BtlChara* chara);
    virtual ~BtlCharaFieldPointMove() = default;
    BtlCharaFieldPointMove(const BtlCharaFieldPointMove&) = delete;
    BtlCharaFieldPointMove& operator=(const BtlCharaFieldPointMove&) = delete;

    // The arrival check (the subclasses run their rules first).
    virtual void update(float dt);
    virtual bool isMoving() const { return false; }
    virtual void requestMove() {}
    virtual void stopMove() {}

    // Starts a walk to a point: the model walks straight to the point's
    // marker and the occupants of the two points swap. False when the point,
    // the character's own point or the marker is missing.
    bool setNextMovePoint(std::int32_t point);
    // Among the free points at the lattice distance from `fromPoint`, the one
    // whose marker is nearest to this character's model; -1 for none.
    std::int32_t findNearestFreePoint(std::int32_t fromPoint, std::uint32_t distance) const;
    void turnToward(const BtlChara* other);
    void turnTowardPoint(std::int32_t point);
    // Enabled only in a battle without a boss; disabling stops a walk.
    void setEnabled(bool flag);
    bool isEnabled() const { return enabled != 0; }
    bool canMove() const;
    BtlChara* getChara() const { return chara; }

    GameModeBattle* battle;
    BtlChara* chara;
    std::uint8_t enabled = 0;
    std::uint8_t moving = 0;

protected:
    BtlCharaMgr* charaMgr() const;
    std::int32_t pointOf(const BtlChara* c) const;
    // Drops the model's walk.
    void clearModelMove();
    // Among the candidates other than `oldTarget` standing on points, the
    // one whose point (by `choose`) is nearest to this model; it becomes
    // the target. -1 when none.
    template <class Choose>
    std::int32_t retargetNearest(std::int32_t groupKind, const BtlChara* oldTarget, Choose choose,
                                 BtlChara** chosen) const;
};

class BtlCharaFieldPointMoveMonster : public BtlCharaFieldPointMove {
public:
    BtlCharaFieldPointMoveMonster(GameModeBattle* battle, BtlChara* chara);
    void update(float dt) override;
    bool isMoving() const override { return moving || moveRequested; }
    void requestMove() override {
        if (enabled) moveRequested = 1;
    }
    void stopMove() override;

    void execNextMove();
    std::int32_t getNextMovePoint();
    void retargetToControlled();
    void updateAdjacency();
    bool shouldRestart() const { return moving && !nextToTarget && canMove(); }

    std::int32_t targetPointMemo = -1;
    std::uint8_t moveRequested = 0;
    std::uint8_t nextToTarget = 0;
    std::uint8_t nextToControlled = 0;
    std::uint8_t retargetRequested = 0;
};

class BtlCharaFieldPointMoveParty : public BtlCharaFieldPointMove {
public:
    static constexpr std::int32_t kRangeClose = 0;
    static constexpr std::int32_t kRangeLong = 1;

    BtlCharaFieldPointMoveParty(GameModeBattle* battle, BtlChara* chara);
    void update(float dt) override;
    bool isMoving() const override { return moving != 0; }
    void stopMove() override;

    void execNextMove();
    std::int32_t calcNextMovePoint();
    std::int32_t getMovePointWithChangeTarget(BtlChara* target);
    bool isMoveChange();
    std::int32_t findRangedPoint(std::int32_t targetPoint) const;

    BtlChara* lastTarget = nullptr;
    std::int32_t lastTargetPoint = -1;

private:
    std::int32_t pointForRange(std::int32_t rangeKind, std::int32_t targetPoint) const;
};
