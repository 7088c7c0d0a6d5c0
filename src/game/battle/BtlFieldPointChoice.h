// Where a fighter walks on the field-point lattice to reach the opponent it
// targets: the nearest free point next to (or, for long range, two steps
// from) the target, the judgement whether the present stand is good, and
// the retarget fallback when every point near the target is taken.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"

class BtlChara;
class BtlFieldPointMgr;

class BtlFieldPointChoice {
public:
    static constexpr std::int32_t kRangeClose = 0;
    static constexpr std::int32_t kRangeLong = 1;

    explicit BtlFieldPointChoice(const BtlFieldPointMgr& points) : points(points) {}

    // Among the free points at `distance` from `fromPoint`, the one nearest
    // (3D) to `self`; the first wins ties. -1 when none is free.
    std::int32_t findNearestFreePoint(std::int32_t fromPoint, std::uint32_t distance,
                                      const Vector4& self) const;
    // The point a party character of the range kind walks to for a target
    // standing on `targetPoint`; -1 for none (or an unknown range kind).
    std::int32_t calcPartyPoint(std::int32_t rangeKind, std::int32_t targetPoint, const Vector4& self) const;
    // Whether a party character at lattice distance `d` from its target
    // stands well: close range within 1, long range within 2 for the target
    // it already judged, exactly 2 for a new one.
    static bool isGoodPartyStand(std::int32_t rangeKind, std::uint32_t d, bool sameTarget);
    // Every point next to the target is taken: among the other candidates
    // (standing on points), the one whose best point is nearest to `self`.
    // Gives the point and the new target; -1 and null when none.
    std::int32_t findRetarget(const std::vector<BtlChara*>& candidates, const BtlChara* oldTarget,
                              std::int32_t rangeKind, const Vector4& self, BtlChara** newTarget) const;

private:
    const BtlFieldPointMgr& points;
};
