#include "game/battle/BtlFieldPointChoice.h"

#include <cmath>

#include "game/battle/BtlFieldPointMgr.h"

namespace {

float distance3(const Vector4& a, const Vector4& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

std::int32_t BtlFieldPointChoice::findNearestFreePoint(std::int32_t fromPoint, std::uint32_t distance,
                                                       const Vector4& self) const {
    std::vector<std::int32_t> free;
    points.getFreePointsAtDistance(fromPoint, distance, free);
    std::int32_t best = -1;
    float bestDistance = 0.0f;
    for (std::int32_t p : free) {
        const float d = distance3(points.getFieldPointPos(p), self);
        if (best < 0 || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

std::int32_t BtlFieldPointChoice::calcPartyPoint(std::int32_t rangeKind, std::int32_t targetPoint,
                                                 const Vector4& self) const {
    if (rangeKind == kRangeClose) return findNearestFreePoint(targetPoint, 1, self);
    if (rangeKind == kRangeLong) {
        const std::int32_t ranged = findNearestFreePoint(targetPoint, 2, self);
        return ranged >= 0 ? ranged : findNearestFreePoint(targetPoint, 1, self);
    }
    return -1;
}

bool BtlFieldPointChoice::isGoodPartyStand(std::int32_t rangeKind, std::uint32_t d, bool sameTarget) {
    if (rangeKind == kRangeClose) return d < 2;
    if (rangeKind == kRangeLong) return sameTarget ? d < 3 : d == 2;
    return false;
}

std::int32_t BtlFieldPointChoice::findRetarget(const std::vector<BtlChara*>& candidates,
                                               const BtlChara* oldTarget, std::int32_t rangeKind,
                                               const Vector4& self, BtlChara** newTarget) const {
    std::int32_t bestPoint = -1;
    float bestDistance = 0.0f;
    BtlChara* best = nullptr;
    for (BtlChara* c : candidates) {
        if (!c || c == oldTarget) continue;
        const std::int32_t at = points.findSquadPoint(c);
        if (at < 0) continue;
        const std::int32_t p = calcPartyPoint(rangeKind, at, self);
        if (p < 0) continue;
        const float d = distance3(points.getFieldPointPos(p), self);
        if (!best || d < bestDistance) {
            best = c;
            bestPoint = p;
            bestDistance = d;
        }
    }
    if (newTarget) *newTarget = best;
    return bestPoint;
}
