#include "engine/navigation/NaviPath.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/IMemoryAllocator.h"
#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/NaviMeshFormat.h"
#include "engine/navigation/CNaviMeshData.h"
#include "engine/navigation/NaviGeometry.h"

namespace vexa {

namespace {

const AllocInfo kNaviInfo{kAllocTagNavi, 0, nullptr};

}  // namespace

bool CNaviPathSpline::BuildKnots() {
    if (!path || !allocator) return false;
    const std::uint32_t points = path->pointCount;
    while (degree > 1 && points < degree + 1) --degree;
    knotCount = points + degree + 1;
    knots = static_cast<float*>(allocator->Alloc(sizeof(float) * knotCount, &kNaviInfo));
    if (!knots) return false;
    const std::int64_t interior = static_cast<std::int64_t>(knotCount) - 2 * degree - 1;
    std::uint32_t j = 0;
    for (std::uint32_t i = 0; i < knotCount; ++i) {
        if (i <= degree) knots[i] = 0.0f;
        else if (static_cast<std::int64_t>(i) >= static_cast<std::int64_t>(knotCount) - degree - 1) knots[i] = 1.0f;
        else knots[i] = static_cast<float>(++j) / static_cast<float>(interior);
    }
    return true;
}

float CNaviPathSpline::Basis(std::uint32_t i, std::uint32_t p, float t) const {
    if (p == 0) return knots[i] <= t && t < knots[i + 1] ? 1.0f : 0.0f;
    if (p == 1 && t == knots[i + 1]) return 1.0f;
    float value = 0.0f;
    const float left = knots[i + p] - knots[i];
    if (left != 0.0f) value += (t - knots[i]) / left * Basis(i, p - 1, t);
    const float right = knots[i + p + 1] - knots[i + 1];
    if (right != 0.0f) value += (knots[i + p + 1] - t) / right * Basis(i + 1, p - 1, t);
    return value;
}

void CNaviPathSpline::Evaluate(float out[2], float t) const {
    out[0] = out[1] = 0.0f;
    if (!path || !knots || !path->first) return;
    if (!(t >= 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    std::uint32_t i = 0;
    for (const S_NAVI_PATH_POINT* p = path->first; p && i < path->pointCount; p = p->next, ++i) {
        const float w = Basis(i, degree, t);
        out[0] += w * p->x;
        out[1] += w * p->z;
    }
}

void CNaviPathSpline::GetCurrentPoint(float out[2]) const {
    const float t = sampleCount > 0 ? static_cast<float>(currentSample) / static_cast<float>(sampleCount) : 1.0f;
    Evaluate(out, t < 1.0f ? t : 1.0f);
}

CNaviPathSpline* CreatePathSpline(CNaviMesh* mesh, const S_NAVI_PATH* path, std::int32_t samples,
                                  std::uint32_t degree) {
    IMemoryAllocator* allocator = mesh ? mesh->GetAllocator() : nullptr;
    if (!allocator || !path) return nullptr;
    void* memory = allocator->Alloc(sizeof(CNaviPathSpline), &kNaviInfo);
    if (!memory) return nullptr;
    auto* spline = new (memory) CNaviPathSpline();
    spline->allocator = allocator;
    spline->path = path;
    spline->degree = degree < 2 ? 1 : degree;
    spline->sampleCount = samples;
    if (!spline->BuildKnots()) {
        FreePathSpline(mesh, spline);
        return nullptr;
    }
    return spline;
}

void FreePathSpline(CNaviMesh*, CNaviPathSpline* spline) {
    if (!spline) return;
    IMemoryAllocator* allocator = spline->allocator;
    if (spline->knots) allocator->Free(spline->knots);
    spline->~CNaviPathSpline();
    allocator->Free(spline);
}

}  // namespace vexa

namespace vexa {

namespace {

struct S_NAVI_PORTAL {
    float left[2];
    float right[2];
    std::uint8_t layer;
    std::uint16_t polygon;
    std::uint16_t edge;
};

float segmentDistance2(float px, float pz, float ax, float az, float bx, float bz) {
    const float dx = bx - ax, dz = bz - az;
    const float len2 = dx * dx + dz * dz;
    float t = len2 > 0 ? ((px - ax) * dx + (pz - az) * dz) / len2 : 0.0f;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const float cx = ax + t * dx - px, cz = az + t * dz - pz;
    return cx * cx + cz * cz;
}

// The side of polygon p nearest to (x, z): its two ends.
bool naviPathClosestSide(const CNaviMeshData& data, std::uint16_t p, float x, float z, float left[2], float right[2]) {
    if (!data.GetHeader() || p >= data.GetHeader()->polygonCount) return false;
    const std::int32_t n = data.GetPolygon(p).vertexCount;
    float best = 3.4028235e38f;
    for (std::int32_t i = 0; i < n; ++i) {
        const S_NAVI_VERTEX& a = data.GetPolygonVertex(p, i);
        const S_NAVI_VERTEX& b = data.GetPolygonVertex(p, (i + 1) % n);
        const float d = segmentDistance2(x, z, a.x, a.z, b.x, b.z);
        if (d < best) {
            best = d;
            left[0] = a.x;
            left[1] = a.z;
            right[0] = b.x;
            right[1] = b.z;
        }
    }
    return n > 0;
}

bool copyPoints(CNaviMesh* mesh, const S_NAVI_PATH* from, S_NAVI_PATH* to) {
    for (const S_NAVI_PATH_POINT* p = from->first; p; p = p->next)
        if (!mesh->AppendPoint(to, p->x, p->z, p->layer, p->polygon, p->edge)) return false;
    return true;
}

}  // namespace

S_NAVI_PATH* CNaviMesh::StraightenRun(const S_NAVI_PATH* run, float radius) {
    S_NAVI_PATH* result = NewPath();
    if (!result || !run) {
        FreePath(result);
        return nullptr;
    }
    result->searched = run->searched;
    const std::uint32_t n = run->pointCount;
    auto* portals = n > 2 ? static_cast<S_NAVI_PORTAL*>(allocator->Alloc(sizeof(S_NAVI_PORTAL) * n, &kNaviInfo)) : nullptr;
    // A run of two points, or one whose portals cannot be had, is kept as it is.
    if (!portals) {
        if (!copyPoints(this, run, result)) {
            FreePath(result);
            return nullptr;
        }
        return result;
    }
    std::uint32_t i = 0;
    for (const S_NAVI_PATH_POINT* p = run->first; p && i < n; p = p->next, ++i) {
        S_NAVI_PORTAL& portal = portals[i];
        portal.left[0] = portal.right[0] = p->x;
        portal.left[1] = portal.right[1] = p->z;
        portal.layer = p->layer;
        portal.polygon = p->polygon;
        portal.edge = p->edge;
        if (i > 0 && i + 1 < n && p->polygon != 0xFFFF) naviPathClosestSide(data, p->polygon, p->x, p->z, portal.left, portal.right);
    }
    const std::uint32_t count = i;
    bool ok = AppendPoint(result, portals[0].left[0], portals[0].left[1], portals[0].layer, portals[0].polygon,
                          portals[0].edge);
    float apex[2] = {portals[0].left[0], portals[0].left[1]};
    auto cross = [&](const float a[2], const float b[2]) {
        return (a[0] - apex[0]) * (b[1] - apex[1]) - (a[1] - apex[1]) * (b[0] - apex[0]);
    };
    std::uint32_t L = 1, R = 1, il = 2, ir = 2;
    std::uint16_t lastPolygon = portals[0].polygon;
    auto emit = [&](const float at[2], const S_NAVI_PORTAL& portal, std::uint16_t polygon) {
        ok = AppendPoint(result, at[0], at[1], portal.layer, polygon, portal.edge);
        lastPolygon = polygon;
        apex[0] = at[0];
        apex[1] = at[1];
    };
    // With a radius the corner moves off the wall along the bisector of the
    // normals of the walls before and after it; corners repeated by
    // consecutive portals count once, so the bisector sees the real turn.
    auto pushed = [&](const float c[2], std::uint32_t k, bool right) {
        auto side = [&](std::uint32_t j) { return right ? portals[j].right : portals[j].left; };
        auto same = [](float a, float b) { return std::fabs(a - b) <= std::fabs(std::max(a * kNaviEpsilon, b * kNaviEpsilon)); };
        auto differs = [&](std::uint32_t j) { return !same(side(j)[0], c[0]) || !same(side(j)[1], c[1]); };
        std::uint32_t next = k, prev = k;
        for (std::uint32_t j = k + 1; j < count; ++j)
            if (differs(j)) {
                next = j;
                break;
            }
        for (std::uint32_t j = k; j-- > 0;)
            if (differs(j)) {
                prev = j;
                break;
            }
        const float a1 = std::atan2(c[1] - side(prev)[1], c[0] - side(prev)[0]);
        const float a2 = std::atan2(side(next)[1] - c[1], side(next)[0] - c[0]);
        float d = a2 - a1;
        if (std::fabs(d) > 3.1415927f) d += d > 0 ? -6.2831855f : 6.2831855f;
        const float theta = a1 + d / 2 + 1.5707964f;
        const float sign = right ? radius : -radius;
        const S_NAVI_VERTEX o{c[0] + sign * std::cos(theta), c[1] + sign * std::sin(theta)};
        const S_NAVI_PORTAL& portal = portals[k];
        const S_NAVI_VERTEX from{apex[0], apex[1]};
        if (!data.WalkBetweenPoints(from, o, portal.layer)) {
            emit(c, portal, portal.polygon);
            return;
        }
        std::uint16_t polygon = data.FindPolygon(o.x, o.z, portal.layer);
        if (polygon == 0xFFFF || lastPolygon == 0xFFFF || !data.WalkBetween(from, o, lastPolygon, polygon))
            polygon = portal.polygon;
        const float at[2] = {o.x, o.z};
        emit(at, portal, polygon);
    };
    auto corner = [&](const float c[2], std::uint32_t k, bool right) {
        if (k + 1 < count && ok) {
            if (radius > 0)
                pushed(c, k, right);
            else
                emit(c, portals[k], portals[k].polygon);
        } else {
            apex[0] = c[0];
            apex[1] = c[1];
        }
        L = R = k + 1;
        il = ir = k + 2;
    };
    while (ok && (il < count || ir < count)) {
        if (il < count) {
            const float* a = portals[il].left;
            if (cross(portals[L].left, a) <= 0) {
                if (cross(a, portals[R].right) > 0) {
                    const float c[2] = {portals[R].right[0], portals[R].right[1]};
                    corner(c, R, true);
                } else {
                    L = il++;
                }
            } else {
                ++il;
            }
        }
        if (ir < count) {
            const float* a = portals[ir].right;
            if (cross(portals[R].right, a) >= 0) {
                if (cross(a, portals[L].left) >= 0) {
                    R = ir++;
                } else {
                    const float c[2] = {portals[L].left[0], portals[L].left[1]};
                    corner(c, L, false);
                }
            } else {
                ++ir;
            }
        }
    }
    const S_NAVI_PORTAL& last = portals[count - 1];
    if (ok) ok = AppendPoint(result, last.left[0], last.left[1], last.layer, last.polygon, last.edge);
    allocator->Free(portals);
    if (!ok) {
        FreePath(result);
        return nullptr;
    }
    return result;
}

S_NAVI_PATH* CNaviMesh::SmoothPath(const S_NAVI_PATH* path, float radius) {
    if (!path) return nullptr;
    S_NAVI_PATH* result = NewPath();
    S_NAVI_PATH* run = NewPath();
    bool ok = result && run;
    if (ok) result->searched = run->searched = path->searched;
    auto flush = [&]() {
        S_NAVI_PATH* straight = StraightenRun(run, radius);
        ok = straight && copyPoints(this, straight, result);
        FreePath(straight);
        FreePath(run);
        run = ok ? NewPath() : nullptr;
        if (run) run->searched = path->searched;
    };
    for (const S_NAVI_PATH_POINT* p = path->first; ok && p; p = p->next) {
        ok = run && AppendPoint(run, p->x, p->z, p->layer, p->polygon, p->edge);
        // A point off the layer joins two runs: each is straightened alone.
        if (ok && p->next && p->polygon == 0xFFFF) flush();
    }
    if (ok && run && run->pointCount) flush();
    FreePath(run);
    if (!ok) {
        FreePath(result);
        return nullptr;
    }
    float total = 0;
    for (const S_NAVI_PATH_POINT* p = result->first; p && p->next; p = p->next) {
        const float dx = p->next->x - p->x, dz = p->next->z - p->z;
        total += std::sqrt(dx * dx + dz * dz);
    }
    result->distance = result->cost = total;
    return result;
}

}  // namespace vexa
