#include "engine/navigation/CNaviObstacle.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/navigation/NaviGeometry.h"

namespace vexa {

static_assert(sizeof(CNaviCircleObstacle) <= 64, "a circle fits the pool's 64-byte class");
static_assert(sizeof(CNaviPolygonObstacle) <= 128, "a polygon fits the pool's 128-byte class");

namespace {

S_NAVI_VERTEX v2(const float p[2]) { return {p[0], p[1]}; }
float planarDistance(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

void CNaviObstacle::SetPlacement(const float pos[2], std::uint8_t layerIndex, float angle) {
    layer = layerIndex;
    position[0] = pos[0], position[1] = pos[1];
    rotation[0] = std::sin(-angle);
    rotation[1] = std::cos(-angle);
}

void CNaviObstacle::SetPlacementByDirection(const float pos[2], std::uint8_t layerIndex, const float direction[2]) {
    layer = layerIndex;
    position[0] = pos[0], position[1] = pos[1];
    const float len = std::hypot(direction[0], direction[1]);
    if (len > 0) rotation[0] = direction[0] / len, rotation[1] = direction[1] / len;
}

float CNaviObstacle::SegmentClearance(const float*, const float*, float) const { return 0; }
float CNaviObstacle::PointClearance(const float*, float) const { return 0; }
bool CNaviObstacle::HitsSegment(const float*, const float*, float) const { return false; }
bool CNaviObstacle::ContainsPoint(const float*, float) const { return false; }
bool CNaviObstacle::PushOut(float*, const float*, const float*, float, float) const { return false; }

// ---- circle

float CNaviCircleObstacle::SegmentClearance(const float a[2], const float b[2], float width) const {
    return DistanceToSegment(v2(a), v2(b), v2(position)) - radius - width;
}

float CNaviCircleObstacle::PointClearance(const float p[2], float width) const {
    return planarDistance(v2(p), v2(position)) - radius - width;
}

bool CNaviCircleObstacle::HitsSegment(const float a[2], const float b[2], float width) const {
    if (!enabled) return false;
    const float d = DistanceToSegment(v2(a), v2(b), v2(position));
    const float r = radius + width;
    // A graze within the tolerance is no hit.
    return d - r < -std::fabs(std::max(d * kNaviEpsilon, r * kNaviEpsilon));
}

bool CNaviCircleObstacle::ContainsPoint(const float p[2], float width) const {
    if (!enabled) return false;
    const float dx = p[0] - position[0], dz = p[1] - position[1];
    return (radius + width) * (radius + width) >= dx * dx + dz * dz;
}

bool CNaviCircleObstacle::PushOut(float out[2], const float a[2], const float b[2], float width, float margin) const {
    if (!enabled) {
        out[0] = a[0], out[1] = a[1];
        return true;
    }
    const float r = radius + width;
    S_NAVI_VERTEX foot;
    ProjectOnSegment(v2(a), v2(b), v2(position), &foot);
    const float d = planarDistance(foot, v2(position));
    if (!(r > std::fabs(d))) return false;
    const float len = std::hypot(b[0] - a[0], b[1] - a[1]);
    if (len == 0) return false;
    const float k = std::sqrt(r * r - d * d) * (1 + margin) / len;
    const S_NAVI_VERTEX exit{foot.x + (b[0] - a[0]) * k, foot.z + (b[1] - a[1]) * k};
    if (!IsInBox(v2(a), v2(b), exit)) return false;
    out[0] = exit.x, out[1] = exit.z;
    return true;
}

// ---- polygon

CNaviPolygonObstacle::CNaviPolygonObstacle(const float (*c)[2], std::int32_t count)
    : cornerCount(std::clamp(count, 0, kMaxCorners)) {
    for (std::int32_t i = 0; i < kMaxCorners; ++i) {
        corners[i][0] = i < cornerCount ? c[i][0] : 0.0f;
        corners[i][1] = i < cornerCount ? c[i][1] : 0.0f;
    }
}

void CNaviPolygonObstacle::World(S_NAVI_VERTEX out[kMaxCorners]) const {
    for (std::int32_t i = 0; i < cornerCount; ++i) out[i] = ToWorld(corners[i][0], corners[i][1]);
}

void CNaviPolygonObstacle::Grown(S_NAVI_VERTEX out[kMaxCorners], float width, float* bound) const {
    S_NAVI_VERTEX w[kMaxCorners];
    World(w);
    const std::int32_t n = cornerCount;
    // Each side moved by the width along its left normal (outward for
    // clockwise corners); each corner where its two moved sides meet.
    auto moved = [&](std::int32_t i, S_NAVI_VERTEX* s, S_NAVI_VERTEX* e) {
        const S_NAVI_VERTEX& a = w[i];
        const S_NAVI_VERTEX& b = w[(i + 1) % n];
        const float len = planarDistance(a, b);
        const float nx = len > 0 ? -(b.z - a.z) / len * width : 0, nz = len > 0 ? (b.x - a.x) / len * width : 0;
        *s = {a.x + nx, a.z + nz};
        *e = {b.x + nx, b.z + nz};
    };
    float far = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        S_NAVI_VERTEX s0, e0, s1, e1;
        moved((i + n - 1) % n, &s0, &e0);
        moved(i, &s1, &e1);
        if (!IntersectLines(s0, e0, s1, e1, &out[i])) out[i] = w[i];
        far = std::max(far, planarDistance(out[i], v2(position)));
    }
    if (bound) *bound = far;
}

namespace {

float turnOf(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& p) {
    const float ax = a.x - p.x, az = a.z - p.z, bx = b.x - p.x, bz = b.z - p.z;
    return ax * bz - az * bx;
}

}  // namespace

bool CNaviPolygonObstacle::ContainsPoint(const float p[2], float width) const {
    if (!enabled || cornerCount < 3) return false;
    S_NAVI_VERTEX g[kMaxCorners];
    float bound = 0;
    Grown(g, width, &bound);
    if (planarDistance(v2(p), v2(position)) > bound) return false;
    for (std::int32_t i = 0; i < cornerCount; ++i)
        if (!(turnOf(g[(i + cornerCount - 1) % cornerCount], g[i], v2(p)) < 0)) return false;
    return true;
}

bool CNaviPolygonObstacle::HitsSegment(const float a[2], const float b[2], float width) const {
    if (!enabled || cornerCount < 3) return false;
    S_NAVI_VERTEX g[kMaxCorners];
    Grown(g, width, nullptr);
    auto insideOrOn = [&](const S_NAVI_VERTEX& p) {
        for (std::int32_t i = 0; i < cornerCount; ++i)
            if (turnOf(g[(i + cornerCount - 1) % cornerCount], g[i], p) > 0) return false;
        return true;
    };
    if (insideOrOn(v2(a)) || insideOrOn(v2(b))) return true;
    for (std::int32_t i = 0; i < cornerCount; ++i)
        if (ClassifySegments(g[(i + cornerCount - 1) % cornerCount], g[i], v2(a), v2(b)) == 1) return true;
    return false;
}

float CNaviPolygonObstacle::SegmentClearance(const float a[2], const float b[2], float width) const {
    S_NAVI_VERTEX w[kMaxCorners];
    World(w);
    float best = FLT_MAX;
    for (std::int32_t i = 0; i < cornerCount; ++i) {
        const S_NAVI_VERTEX& u = w[i];
        const S_NAVI_VERTEX& v = w[(i + 1) % cornerCount];
        if (ClassifySegments(u, v, v2(a), v2(b)) >= 0) return -width;
        best = std::min({best, DistanceToSegment(u, v, v2(a)), DistanceToSegment(u, v, v2(b)),
                         DistanceToSegment(v2(a), v2(b), u), DistanceToSegment(v2(a), v2(b), v)});
    }
    return best - width;
}

float CNaviPolygonObstacle::PointClearance(const float p[2], float width) const {
    S_NAVI_VERTEX w[kMaxCorners];
    World(w);
    float best = FLT_MAX;
    for (std::int32_t i = 0; i < cornerCount; ++i)
        best = std::min(best, DistanceToSegment(w[i], w[(i + 1) % cornerCount], v2(p)));
    return best - width;
}

bool CNaviPolygonObstacle::PushOut(float out[2], const float a[2], const float b[2], float width, float margin) const {
    if (!enabled) {
        out[0] = a[0], out[1] = a[1];
        return true;
    }
    S_NAVI_VERTEX g[kMaxCorners];
    Grown(g, width, nullptr);
    for (std::int32_t i = 0; i < cornerCount; ++i) {
        S_NAVI_VERTEX q;
        if (!IntersectSegments(g[i], g[(i + 1) % cornerCount], v2(a), v2(b), &q)) continue;
        StepToward(&q, v2(b), planarDistance(v2(position), q) * margin);
        out[0] = q.x, out[1] = q.z;
        return true;
    }
    return false;
}

}  // namespace vexa
