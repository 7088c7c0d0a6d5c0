#include "game/battle/BtlAreaMgr.h"

#include <cmath>

#include "engine/math/MathUtil.h"
#include "game/data/GameDiag.h"

namespace {

constexpr const char* kAreaSource = "Src\\BtlAreaMgr";

bool validArea(std::int32_t area) { return area >= 0 && area < BtlAreaMgr::kAreaCount; }

// Mid angle of the area's sector in radians.
float sectorMid(std::int32_t area) {
    constexpr float kQuarter = 0.43633232f;  // 25 degrees
    switch (area % 3) {
        case 0:
            return -kQuarter;
        case 2:
            return kQuarter;
        default:
            return 0.0f;
    }
}

Vector4 atAngle(float angle, float r) {
    return Vector4{MathUtil::fastSin(angle) * r, 0.0f, MathUtil::fastCos(angle) * r, 0.0f};
}

float horizontalDistance(const Vector4& pos) { return std::sqrt(pos.x * pos.x + pos.z * pos.z); }

}  // namespace

Vector4 BtlAreaMgr::getPosAreaCenter(std::int32_t area) const {
    if (!validArea(area)) {
        gamediag::assertion(kAreaSource, 0, "BtlAreaMgr::getPosAreaCenter");
        return Vector4{0, 0, 0, 0};
    }
    const float r = area < 3 ? (kInner + kMiddle) * 0.5f : (kMiddle + kOuter) * 0.5f;
    return atAngle(sectorMid(area), r);
}

Vector4 BtlAreaMgr::getPosAreaFrontCenter(std::int32_t area) const {
    if (!validArea(area)) {
        gamediag::assertion(kAreaSource, 0, "BtlAreaMgr::getPosAreaFrontCenter");
        return Vector4{0, 0, 0, 0};
    }
    return atAngle(sectorMid(area), (area < 3 ? kInner : kMiddle) + 1.0f);
}

Vector4 BtlAreaMgr::getPartyPos(std::int32_t area) const {
    if (!validArea(area)) {
        gamediag::assertion(kAreaSource, 0, "BtlAreaMgr::getPartyPos");
        return Vector4{0, 0, 0, 0};
    }
    Vector4 p = getPosAreaCenter(area);
    switch (area) {
        case 3:
            p.x += 80.0f;
            p.z -= 30.0f;
            break;
        case 4:
            p.z -= 40.0f;
            break;
        case 5:
            p.x -= 80.0f;
            p.z -= 30.0f;
            break;
        default:
            p.z -= 75.0f;
            break;
    }
    return p;
}

bool BtlAreaMgr::isFrontArea(std::int32_t area) const {
    if (!validArea(area)) {
        gamediag::assertion(kAreaSource, 0, "BtlAreaMgr::isFrontArea");
        return false;
    }
    return area < 3;
}

std::int32_t BtlAreaMgr::getOppositeArea(std::int32_t area) {
    if (!validArea(area)) return -1;
    return area < 3 ? area + 3 : area - 3;
}

void BtlAreaMgr::getNeighbourAreas(std::int32_t area, std::vector<std::int32_t>& out) {
    static const std::vector<std::int32_t> kNeighbours[kAreaCount] = {{1, 3}, {4, 0, 2}, {1, 5},
                                                                      {4, 0}, {1, 3, 5}, {4, 2}};
    out.clear();
    if (validArea(area)) out = kNeighbours[area];
}

void BtlAreaMgr::getRowAreas(std::int32_t area, std::vector<std::int32_t>& out) {
    if (!validArea(area)) return;
    const std::int32_t first = area < 3 ? 0 : 3;
    for (std::int32_t i = 0; i < 3; ++i) out.push_back(first + i);
}

Vector4 BtlAreaMgr::getSlotOffset(std::int32_t slot) {
    static const float s = (kMiddle - kInner) / 6.0f;
    switch (slot) {
        case 0:
            return Vector4{0, 0, s, 0};
        case 1:
            return Vector4{-s, 0, 0, 0};
        case 2:
            return Vector4{s, 0, 0, 0};
        default:
            return Vector4{0, 0, 0, 0};
    }
}

bool BtlAreaMgr::isInCircle(float x, float z, float r) { return x * x + z * z <= r * r; }
bool BtlAreaMgr::isInInnerCircle(const Vector4& pos) { return horizontalDistance(pos) <= kInner; }
bool BtlAreaMgr::isInOuterCircle(const Vector4& pos) { return horizontalDistance(pos) <= kOuter; }

bool BtlAreaMgr::isBetweenAngles(float dx, float dz, float a, float b) {
    return MathUtil::fastCos(a) * dx - MathUtil::fastSin(a) * dz > 0.0f &&
           MathUtil::fastCos(b) * dx - MathUtil::fastSin(b) * dz <= 0.0f;
}

bool BtlAreaMgr::isInAreaRing(const Vector4& pos) {
    const float d = horizontalDistance(pos);
    return d > kInner && d <= kOuter && isBetweenAngles(pos.x, pos.z, kBorders[0], kBorders[3]);
}

std::int32_t BtlAreaMgr::getAreaFromPos(const Vector4& pos) {
    if (!isInAreaRing(pos)) return -1;
    std::int32_t sector = 1;
    if (isBetweenAngles(pos.x, pos.z, kBorders[0], kBorders[1]))
        sector = 0;
    else if (isBetweenAngles(pos.x, pos.z, kBorders[2], kBorders[3]))
        sector = 2;
    return horizontalDistance(pos) <= kMiddle ? sector : sector + 3;
}
