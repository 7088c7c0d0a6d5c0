#include "engine/navigation/NaviGeometry.h"

#include <algorithm>
#include <cmath>

namespace vexa {

int SideOf(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& c) {
    const float s = (a.z - b.z) * (c.x - b.x) - (a.x - b.x) * (c.z - b.z);
    if (s == 0.0f) return 0;
    return s > 0.0f ? 1 : -1;
}

namespace {

// Both segments on one line: they meet when their extents along the line's
// longer axis overlap or touch.
int classifyCollinear(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& c,
                      const S_NAVI_VERTEX& d) {
    const float spanX = std::max({a.x, b.x, c.x, d.x}) - std::min({a.x, b.x, c.x, d.x});
    const float spanZ = std::max({a.z, b.z, c.z, d.z}) - std::min({a.z, b.z, c.z, d.z});
    const bool useX = spanX >= spanZ;
    const float a0 = useX ? a.x : a.z, a1 = useX ? b.x : b.z;
    const float c0 = useX ? c.x : c.z, c1 = useX ? d.x : d.z;
    const float lo = std::max(std::min(a0, a1), std::min(c0, c1));
    const float hi = std::min(std::max(a0, a1), std::max(c0, c1));
    return lo <= hi ? 0 : -1;
}

}  // namespace

int ClassifySegments(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& c,
                     const S_NAVI_VERTEX& d) {
    const int d1 = SideOf(a, b, c), d2 = SideOf(a, b, d);
    const int d3 = SideOf(c, d, a), d4 = SideOf(c, d, b);
    if (d1 * d2 < 0 && d3 * d4 < 0) return 1;
    if ((d1 != 0 || d2 != 0) && (d3 != 0 || d4 != 0)) {
        if (d1 == 0 || d2 == 0) return d3 * d4 < 1 ? 0 : -1;
        return (d3 != 0 && d4 != 0) || d1 * d2 > 0 ? -1 : 0;
    }
    return classifyCollinear(a, b, c, d);
}

bool IntersectLines(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& c,
                    const S_NAVI_VERTEX& d, S_NAVI_VERTEX* out) {
    const float den = (b.x - a.x) * (d.z - c.z) - (b.z - a.z) * (d.x - c.x);
    if (den == 0.0f) return false;
    const float t = ((c.x - a.x) * (d.z - c.z) - (c.z - a.z) * (d.x - c.x)) / den;
    if (out) *out = {a.x + t * (b.x - a.x), a.z + t * (b.z - a.z)};
    return true;
}

bool IntersectSegments(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& c,
                       const S_NAVI_VERTEX& d, S_NAVI_VERTEX* out) {
    if (ClassifySegments(a, b, c, d) < 0) return false;
    const float l1 = std::hypot(b.x - a.x, b.z - a.z), l2 = std::hypot(d.x - c.x, d.z - c.z);
    if (l1 == 0.0f || l2 == 0.0f) return false;
    const float det = ((b.x - a.x) * (d.z - c.z) - (b.z - a.z) * (d.x - c.x)) / (l1 * l2);
    if (det == 0.0f) return false;
    return IntersectLines(a, b, c, d, out);
}

bool IsInBox(const S_NAVI_VERTEX& lo, const S_NAVI_VERTEX& hi, const S_NAVI_VERTEX& p) {
    const float loX = std::min(lo.x, hi.x), hiX = std::max(lo.x, hi.x);
    const float loZ = std::min(lo.z, hi.z), hiZ = std::max(lo.z, hi.z);
    auto tol = [](float bound, float v) { return std::fabs(std::max(bound * kNaviEpsilon, v * kNaviEpsilon)); };
    if (p.x < loX - tol(loX, p.x) || p.x > hiX + tol(hiX, p.x)) return false;
    if (p.z < loZ - tol(loZ, p.z) || p.z > hiZ + tol(hiZ, p.z)) return false;
    return true;
}

bool ProjectOnSegment(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& p,
                      S_NAVI_VERTEX* foot) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    S_NAVI_VERTEX f = a;
    if (len2 > 0.0f) {
        const float t = ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2;
        f = {a.x + t * dx, a.z + t * dz};
    }
    if (foot) *foot = f;
    return IsInBox(a, b, f);
}

float DistanceToSegment(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& p) {
    S_NAVI_VERTEX f;
    if (ProjectOnSegment(a, b, p, &f)) return std::hypot(p.x - f.x, p.z - f.z);
    return std::min(std::hypot(p.x - a.x, p.z - a.z), std::hypot(p.x - b.x, p.z - b.z));
}

bool StepToward(S_NAVI_VERTEX* position, const S_NAVI_VERTEX& target, float step) {
    const float dx = target.x - position->x, dz = target.z - position->z;
    const float d2 = dx * dx + dz * dz;
    if (d2 <= step * step) {
        *position = target;
        return true;
    }
    const float k = step / std::sqrt(d2);
    position->x += dx * k;
    position->z += dz * k;
    return false;
}

S_NAVI_VERTEX ClampLength(const S_NAVI_VERTEX& v, float limit) {
    const float len = std::hypot(v.x, v.z);
    if (len <= limit || len == 0.0f) return v;
    const float k = limit / len;
    return {v.x * k, v.z * k};
}

}  // namespace vexa
