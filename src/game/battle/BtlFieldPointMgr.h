// The nineteen field points of a battle: a hexagonal lattice with 500 units
// between neighbours around the battle origin, in five rows (3, 4, 5, 4, 3
// points). The manager records which character stands on each point,
// answers lattice distances and neighbours, gives the formation's start
// points, the nearest opponent, the connected group of a fight and the
// stands of a time-stop action.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"

class BtlChara;
class GameModeBattle;
struct BtlInitPointData;
class BtlXml;

class BtlFieldPointMgr {
public:
    static constexpr std::int32_t kPointCount = 19;

    explicit BtlFieldPointMgr(GameModeBattle* battle = nullptr);
    virtual ~BtlFieldPointMgr() = default;

    void calcFieldPointPos();
    void clearPoints();
    Vector4 getFieldPointPos(std::int32_t point) const;
    static std::int32_t getPointRow(std::int32_t point);
    static float getPointColumn(std::int32_t point);
    // Lattice steps between two points; 0 when either is invalid.
    static std::uint32_t getPointDistance(std::int32_t a, std::int32_t b);
    static bool isNeighbourPoint(std::int32_t a, std::int32_t b) { return getPointDistance(a, b) == 1; }
    static void getPointsAtDistance(std::int32_t point, std::uint32_t distance,
                                    std::vector<std::int32_t>& out);
    void getFreePointsAtDistance(std::int32_t point, std::uint32_t distance,
                                 std::vector<std::int32_t>& out) const;

    // ---- occupants ("squads")
    void setSquad(std::int32_t point, BtlChara* chara);
    BtlChara* getSquad(std::int32_t point) const;
    bool hasSquad(std::int32_t point) const;
    std::int32_t findSquadPoint(const BtlChara* chara) const;
    void getNeighbourSquads(std::int32_t point, std::vector<BtlChara*>& out) const;
    void getNeighbourSquadsOfType(std::int32_t point, std::int32_t type, std::vector<BtlChara*>& out) const;
    void getNeighbourSquads(const BtlChara* chara, std::vector<BtlChara*>& out) const;
    void getNeighbourSquadsOfType(const BtlChara* chara, std::int32_t type,
                                  std::vector<BtlChara*>& out) const;
    // The group of a fight: spreads from the character through adjacent
    // living monsters only.
    void getAreaSquad(BtlChara* chara, std::vector<BtlChara*>& out) const;
    // The nearest occupant of a kind; ties are settled with the program's
    // random generator.
    BtlChara* getNearestSquad(const BtlChara* chara, std::int32_t type, bool aliveOnly) const;
    // A random free point; -1 when every point is taken.
    std::int32_t getRandomFreePoint() const;

    // ---- formation
    // Sets the start-point row; a null row raises the assertion.
    void setInitPoint(const BtlInitPointData* row);
    // Takes the start-point row of an index (the boss's or the battle's);
    // an index of 8 or more or -1 becomes 7.
    void initSettingPoint(const BtlXml& xml, std::int32_t index);
    std::int32_t getInitSettingPoint(std::int32_t slot, bool monsterSide) const;

    // ---- time-stop actions
    // Stand of participant `slot` of `count` around a character of `kind`
    // standing at `base`.
    static Vector4 getTimeStopActionPos(std::int32_t slot, std::int32_t kind, const Vector4& base,
                                        std::int32_t count);
    Vector4 getTimeStopActionPos(std::int32_t slot, const BtlChara* chara, std::int32_t count) const;
    Vector4 getTimeStopActionRot(const BtlChara* chara) const;

private:
    GameModeBattle* battle;
    Vector4 points[kPointCount];
    BtlChara* occupants[kPointCount] = {};
    const BtlInitPointData* initPoint = nullptr;
};
