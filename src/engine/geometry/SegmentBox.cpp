#include "engine/geometry/SegmentBox.h"

#include <cmath>

#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

bool Sat(S_SEGMENT_AABB_SAT& sat, bool all) {
    const CAABB& b = *sat.box;
    const CSegment& s = *sat.segment;
    const Vector4 c = mul(add(b.max, b.min), 0.5f);
    const Vector4 e = sub(b.max, c);
    const Vector4 m = mul(add(s.p0, s.p1), 0.5f);
    const Vector4 h = sub(s.p1, m);
    const Vector4 T = sub(m, c);
    sat.offset = T;
    sat.half = h;
    const float ax = std::fabs(h.x), ay = std::fabs(h.y), az = std::fabs(h.z);
    const float sep[6] = {
        std::fabs(T.x) - (e.x + ax),
        std::fabs(T.y) - (e.y + ay),
        std::fabs(T.z) - (e.z + az),
        std::fabs(h.z * T.y - T.z * h.y) - (e.y * az + e.z * ay),
        std::fabs(T.z * h.x - h.z * T.x) - (e.z * ax + e.x * az),
        std::fabs(h.y * T.x - T.y * h.x) - (e.y * ax + e.x * ay),
    };
    bool overlap = true;
    for (int i = 0; i < 6; ++i) {
        sat.separation[i] = sep[i];
        if (sep[i] > 0.0f) {
            overlap = false;
            if (!all) return false;
        }
    }
    return overlap;
}

}  // namespace

bool SatSegmentAABB(S_SEGMENT_AABB_SAT& sat) { return Sat(sat, false); }
bool SatSegmentAABBAll(S_SEGMENT_AABB_SAT& sat) { return Sat(sat, true); }

bool OverlapAABBSegment(const CAABB& box, const CSegment& s) {
    S_SEGMENT_AABB_SAT sat{};
    sat.box = &box;
    sat.segment = &s;
    sat.depth = kBig;
    return SatSegmentAABB(sat);
}

bool OverlapSegmentAABB(const CSegment& s, const CAABB& box) { return OverlapAABBSegment(box, s); }

bool OverlapBoxSegment(const COBB& box, const CSegment& s) {
    CAABB local{withW(box.extents, 0.0f), withW(neg3(box.extents), 0.0f)};
    local.min.w = 0.0f;
    local.SeparateEqualBounds();
    CSegment ls;
    box.WorldToLocal(ls.p0, s.p0);
    box.WorldToLocal(ls.p1, s.p1);
    return OverlapAABBSegment(local, ls);
}

bool OverlapSegmentBox(const CSegment& s, const COBB& box) { return OverlapBoxSegment(box, s); }

}  // namespace vexa
