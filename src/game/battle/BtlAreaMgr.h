// Battle areas: six sectors in front of the battle origin (+z), three in an
// inner ring (distance 500..700) and three behind them in an outer ring
// (700..1000), split at -37.5, -12.5, 12.5 and 37.5 degrees from +z towards
// +x. Every answer comes from those constants; angles go through the shared
// fast sine and cosine so positions match the rest of the battle exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"

class GameModeBattle;

class BtlAreaMgr {
public:
    static constexpr std::int32_t kAreaCount = 6;
    static constexpr float kInner = 500.0f;
    static constexpr float kMiddle = 700.0f;
    static constexpr float kOuter = 1000.0f;
    // Sector borders in radians, from the left (-x) to the right (+x).
    static constexpr float kBorders[4] = {-0.6544985f, -0.21816616f, 0.21816616f, 0.6544985f};

    explicit BtlAreaMgr(GameModeBattle* battle = nullptr) : battle(battle) {}
    virtual ~BtlAreaMgr() = default;

    // The zero vector (with an assertion) outside 0..5.
    Vector4 getPosAreaCenter(std::int32_t area) const;
    Vector4 getPosAreaFrontCenter(std::int32_t area) const;
    // Where a party character stands in the area.
    Vector4 getPartyPos(std::int32_t area) const;
    bool isFrontArea(std::int32_t area) const;
    static std::int32_t getOppositeArea(std::int32_t area);
    static void getNeighbourAreas(std::int32_t area, std::vector<std::int32_t>& out);
    static void getRowAreas(std::int32_t area, std::vector<std::int32_t>& out);
    // Offset of stand slot 0..2 inside an area; zero for other slots.
    static Vector4 getSlotOffset(std::int32_t slot);

    static bool isInCircle(float x, float z, float r);
    static bool isInInnerCircle(const Vector4& pos);
    static bool isInOuterCircle(const Vector4& pos);
    // The direction (dx, dz) lies after angle a and not after angle b.
    static bool isBetweenAngles(float dx, float dz, float a, float b);
    static bool isInAreaRing(const Vector4& pos);
    // -1 outside the ring.
    static std::int32_t getAreaFromPos(const Vector4& pos);

private:
    GameModeBattle* battle;
};
