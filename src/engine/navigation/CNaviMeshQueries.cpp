// Position, height, straight-walk and portal queries of a bound mesh.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/navigation/CLocalBitArray.h"
#include "engine/navigation/CNaviMeshData.h"
#include "engine/navigation/NaviGeometry.h"

namespace vexa {

namespace {

constexpr std::int32_t kWalkSteps = 5000;
constexpr std::int32_t kSettleSteps = 1000;

S_NAVI_VERTEX planeAt(const float p[3]) { return {p[0], p[2]}; }

}  // namespace

const S_NAVI_GRID_BLOCK* CNaviMeshData::GetGrid(std::int32_t layer) const {
    if (!header || layer < 0 || layer >= header->layerCount) return nullptr;
    return reinterpret_cast<const S_NAVI_GRID_BLOCK*>(GetGridBlock(layer));
}

const std::uint32_t* CNaviMeshData::GetCellBits(std::int32_t layer, bool row, std::int32_t index) const {
    const std::uint32_t* block = GetGridBlock(layer);
    const auto* g = reinterpret_cast<const S_NAVI_GRID_BLOCK*>(block);
    const std::uint64_t w = (static_cast<std::uint64_t>(layers[layer].polygonCount) + 31) / 32;
    const std::uint32_t* words =
        block +
        (header->version == kNaviExpandedGridVersion ? kNaviExpandedGridHeader : kNaviCompactGridHeader) / 4;
    const std::uint64_t cell = row ? static_cast<std::uint64_t>(g->columns) + index : index;
    return words + cell * w;
}

void CNaviMeshData::CollectCells(CLocalBitArray& out, std::int32_t layer, std::int32_t c0, std::int32_t c1,
                                 std::int32_t r0, std::int32_t r1) const {
    const std::int32_t count = layers[layer].polygonCount;
    out.Resize(count);
    CLocalBitArray columns(count);
    for (std::int32_t c = c0; c <= c1; ++c) {
        const std::uint32_t* bits = GetCellBits(layer, false, c);
        for (std::int32_t w = 0; w < columns.WordCount(); ++w) columns.Words()[w] |= bits[w];
    }
    for (std::int32_t r = r0; r <= r1; ++r) {
        const std::uint32_t* bits = GetCellBits(layer, true, r);
        for (std::int32_t w = 0; w < out.WordCount(); ++w) out.Words()[w] |= bits[w];
    }
    for (std::int32_t w = 0; w < out.WordCount(); ++w) out.Words()[w] &= columns.Words()[w];
}

void CNaviMeshData::CandidatesAt(CLocalBitArray& out, float x, float z, std::int32_t layer) const {
    out.Resize(0);
    const S_NAVI_GRID_BLOCK* g = GetGrid(layer);
    if (!g) return;
    const float cx = x / g->cellX, cz = z / g->cellZ;
    if (!(cx > -1.0f && cx < static_cast<float>(g->columns))) return;
    if (!(cz > -1.0f && cz < static_cast<float>(g->rows))) return;
    const auto column = static_cast<std::int32_t>(cx);
    const auto row = static_cast<std::int32_t>(cz);
    if (column >= g->columns || row >= g->rows) return;
    CollectCells(out, layer, column, column, row, row);
}

std::uint16_t CNaviMeshData::FindPolygonAcrossLayersWithHeight(const float position[3], float above, float below,
                                                               float* height) const {
    std::uint16_t best = kNaviNone;
    float bestDistance = FLT_MAX, bestHeight = FLT_MAX;
    CLocalBitArray set;
    for (std::int32_t layer = 0; layer < GetLayerCount(); ++layer) {
        CandidatesAt(set, position[0], position[2], layer);
        const std::int32_t base = GetPolygonBase(layer);
        for (std::int32_t k = set.NextSet(0); k >= 0; k = set.NextSet(k + 1)) {
            const std::int32_t p = base + k;
            if (p >= kNaviNone) break;
            if (!IsInsidePolygon(p, position[0], position[2])) continue;
            const float h = GetHeight(p, position[0], position[2]);
            if (!(position[1] - below <= h && h <= position[1] + above)) continue;
            const float d = std::fabs(position[1] - h);
            if (d <= bestDistance) {
                bestDistance = d;
                bestHeight = h;
                best = static_cast<std::uint16_t>(p);
            }
        }
    }
    if (height) *height = bestHeight;
    return best;
}

std::uint16_t CNaviMeshData::FindPolygonAcrossLayers(const float position[3], float above, float below) const {
    return FindPolygonAcrossLayersWithHeight(position, above, below, nullptr);
}

std::uint16_t CNaviMeshData::GetNeighbourOnSide(std::int32_t p, const S_NAVI_VERTEX& point) const {
    const std::int32_t n = polygons[p].vertexCount;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint16_t next = GetNeighbour(p, i);
        if (next == kNaviNone) continue;
        if (SideOf(GetPolygonVertex(p, i), point, GetPolygonVertex(p, (i + 1) % n)) == 0) return next;
    }
    return kNaviNone;
}

std::int32_t CNaviMeshData::CheckPolygonToward(std::int32_t polygon, const S_NAVI_VERTEX& p,
                                               const S_NAVI_VERTEX& q) const {
    if (!IsInsidePolygon(polygon, p)) return -1;
    if (GetNeighbourOnSide(polygon, p) == kNaviNone) return polygon;
    S_NAVI_VERTEX points[2];
    const std::int32_t met = IntersectPolygonSides(points, p, q, polygon);
    if (met == 2 || (met == 1 && IsInsidePolygon(polygon, q))) return polygon;
    return -1;
}

std::uint16_t CNaviMeshData::FindPolygonToward(const S_NAVI_VERTEX& p, const S_NAVI_VERTEX& q,
                                               std::int32_t layer) const {
    CLocalBitArray set;
    CandidatesAt(set, p.x, p.z, layer);
    const std::int32_t base = GetPolygonBase(layer);
    for (std::int32_t k = set.NextSet(0); k >= 0; k = set.NextSet(k + 1)) {
        const std::int32_t polygon = base + k;
        if (polygon >= kNaviNone) break;
        if (CheckPolygonToward(polygon, p, q) >= 0) return static_cast<std::uint16_t>(polygon);
    }
    return kNaviNone;
}

std::uint16_t CNaviMeshData::GetRegionAt(float x, float z, std::int32_t layer) const {
    const std::uint16_t p = FindPolygon(x, z, layer);
    if (p == kNaviNone) return kNaviNone;
    return p == 0 ? 0 : polygons[p].region;
}

std::uint16_t CNaviMeshData::GetAttributeIndexAt(float x, float z, std::int32_t layer) const {
    const std::uint16_t region = GetRegionAt(x, z, layer);
    const S_NAVI_REGION* r = GetRegion(region);
    return r ? r->attribute : kNaviNone;
}

void CNaviMeshData::GetPolygonBounds(std::int32_t p, S_NAVI_VERTEX* lo, S_NAVI_VERTEX* hi) const {
    S_NAVI_VERTEX l{FLT_MAX, FLT_MAX}, h{-FLT_MAX, -FLT_MAX};
    for (std::int32_t i = 0; i < polygons[p].vertexCount; ++i) {
        const S_NAVI_VERTEX& v = GetPolygonVertex(p, i);
        l = {std::min(l.x, v.x), std::min(l.z, v.z)};
        h = {std::max(h.x, v.x), std::max(h.z, v.z)};
    }
    if (lo) *lo = l;
    if (hi) *hi = h;
}

void CNaviMeshData::CollectAlongSegment(CLocalBitArray& out, const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b,
                                        std::int32_t layer) const {
    const S_NAVI_GRID_BLOCK* g = GetGrid(layer);
    if (!g) return;
    auto cell = [](float v, float size, std::int32_t count) {
        const float c = v / size;
        if (!(c > 0.0f)) return 0;  // also NaN
        return c >= static_cast<float>(count) ? count - 1 : static_cast<std::int32_t>(c);
    };
    const std::int32_t ca = cell(a.x, g->cellX, g->columns), cb = cell(b.x, g->cellX, g->columns);
    const std::int32_t ra = cell(a.z, g->cellZ, g->rows), rb = cell(b.z, g->cellZ, g->rows);
    CollectCells(out, layer, std::min(ca, cb), std::max(ca, cb), std::min(ra, rb), std::max(ra, rb));
    const std::int32_t base = GetPolygonBase(layer);
    for (std::int32_t k = out.NextSet(0); k >= 0; k = out.NextSet(k + 1)) {
        const std::int32_t p = base + k;
        if (ClassifySegmentWithPolygon(a, b, p) > 0 || IsInsideBoth(p, a, b)) continue;
        out.Reset(k);
    }
}

void CNaviMeshData::CollectInSquare(CLocalBitArray& out, const S_NAVI_VERTEX& centre, float half,
                                    std::int32_t layer) const {
    const S_NAVI_GRID_BLOCK* g = GetGrid(layer);
    if (!g) return;
    const float c0 = std::floor((centre.x - half) / g->cellX), c1 = std::floor((centre.x + half) / g->cellX);
    const float r0 = std::floor((centre.z - half) / g->cellZ), r1 = std::floor((centre.z + half) / g->cellZ);
    auto inside = [](float v, std::int32_t count) { return v >= 0.0f && v < static_cast<float>(count); };
    if (!inside(c0, g->columns) || !inside(c1, g->columns) || !inside(r0, g->rows) || !inside(r1, g->rows)) return;
    CollectCells(out, layer, static_cast<std::int32_t>(c0), static_cast<std::int32_t>(c1),
                 static_cast<std::int32_t>(r0), static_cast<std::int32_t>(r1));
}

void CNaviMeshData::CollectInShape(CLocalBitArray& out, const S_NAVI_SHAPE& shape, std::int32_t layer) const {
    const S_NAVI_GRID_BLOCK* g = GetGrid(layer);
    if (!g || shape.count <= 0 || !shape.points) return;
    float lx = FLT_MAX, lz = FLT_MAX, hx = -FLT_MAX, hz = -FLT_MAX;
    for (std::int32_t i = 0; i < shape.count; ++i) {
        const S_NAVI_VERTEX& v = shape.points[i];
        const float x = v.x * shape.cosine + v.z * shape.sine + shape.tx;
        const float z = shape.tz - v.x * shape.sine + v.z * shape.cosine;
        lx = std::min(lx, x), hx = std::max(hx, x), lz = std::min(lz, z), hz = std::max(hz, z);
    }
    const float c0 = std::floor(lx / g->cellX), c1 = std::floor(hx / g->cellX);
    const float r0 = std::floor(lz / g->cellZ), r1 = std::floor(hz / g->cellZ);
    auto inside = [](float v, std::int32_t count) { return v >= 0.0f && v < static_cast<float>(count); };
    if (!inside(c0, g->columns) || !inside(c1, g->columns) || !inside(r0, g->rows) || !inside(r1, g->rows)) return;
    CollectCells(out, layer, static_cast<std::int32_t>(c0), static_cast<std::int32_t>(c1),
                 static_cast<std::int32_t>(r0), static_cast<std::int32_t>(r1));
}

std::uint16_t CNaviMeshData::FindNearestCrossing(S_NAVI_VERTEX* out, const S_NAVI_VERTEX& from,
                                                 std::int32_t layer, const S_NAVI_VERTEX& toward,
                                                 bool settle) const {
    CLocalBitArray set;
    CollectAlongSegment(set, from, toward, layer);
    S_NAVI_VERTEX best = from;
    float bestDistance = FLT_MAX;
    std::uint16_t result = kNaviNone;
    const std::int32_t base = GetPolygonBase(layer);
    for (std::int32_t k = set.NextSet(0); k >= 0; k = set.NextSet(k + 1)) {
        S_NAVI_VERTEX points[2];
        const std::int32_t met = IntersectPolygonSides(points, from, toward, base + k);
        for (std::int32_t i = 0; i < met; ++i) {
            const float d = std::fabs(points[i].x - from.x) + std::fabs(points[i].z - from.z);
            if (d < bestDistance) {
                bestDistance = d;
                best = points[i];
                result = static_cast<std::uint16_t>(base + k);
            }
        }
    }
    if (settle && FindPolygon(best.x, best.z, layer) == kNaviNone) {
        const float dx = toward.x - from.x, dz = toward.z - from.z;
        const float len = std::hypot(dx, dz);
        result = kNaviNone;
        if (len > 0.0f) {
            float step = 0.001f;
            for (std::int32_t i = 0; i < kSettleSteps; ++i, step *= 1.1f) {
                best.x += dx / len * step;
                best.z += dz / len * step;
                result = FindPolygon(best.x, best.z, layer);
                if (result != kNaviNone) break;
            }
        }
    }
    if (out) *out = best;
    return result;
}

std::int32_t CNaviMeshData::ProbeDirection(S_NAVI_VERTEX* out, const S_NAVI_VERTEX& centre, std::int32_t layer,
                                           float angle, bool settle) const {
    const S_NAVI_GRID_BLOCK* g = GetGrid(layer);
    if (!g) return -1;
    const float s = std::min(g->cellX, g->cellZ);
    const float c = std::cos(angle), n = std::sin(angle);
    float reach = s;
    for (std::int32_t k = 0; k < kSettleSteps; ++k, reach *= 2.0f) {
        const S_NAVI_VERTEX target{centre.x + reach * c, centre.z + reach * n};
        if (!(target.x >= 0.0f && target.x <= header->extentX && target.z >= 0.0f && target.z <= header->extentZ))
            break;
        const std::uint16_t p = FindNearestCrossing(out, centre, layer, target, settle);
        if (p != kNaviNone) return p;
    }
    return kNaviNone;
}

std::uint16_t CNaviMeshData::FindNearestCrossing3D(float out[3], const float from[3], const float toward[3],
                                                   float above, float below, bool settle) const {
    const S_NAVI_VERTEX f = planeAt(from), t = planeAt(toward);
    std::uint16_t result = kNaviNone;
    float best[3] = {from[0], from[1], from[2]};
    float bestScore = FLT_MAX;
    CLocalBitArray set;
    for (std::int32_t layer = 0; layer < GetLayerCount(); ++layer) {
        CollectAlongSegment(set, f, t, layer);
        const std::int32_t base = GetPolygonBase(layer);
        for (std::int32_t k = set.NextSet(0); k >= 0; k = set.NextSet(k + 1)) {
            S_NAVI_VERTEX points[2];
            const std::int32_t met = IntersectPolygonSides(points, f, t, base + k);
            for (std::int32_t i = 0; i < met; ++i) {
                const float h = GetHeight(base + k, points[i].x, points[i].z);
                if (!(from[1] - below <= h && h <= from[1] + above)) continue;
                const float score =
                    std::fabs(points[i].x - from[0]) + std::fabs(points[i].z - from[2]) + std::fabs(from[1] - h);
                if (score < bestScore) {
                    bestScore = score;
                    best[0] = points[i].x, best[1] = h, best[2] = points[i].z;
                    result = static_cast<std::uint16_t>(base + k);
                }
            }
        }
    }
    if (settle && result != kNaviNone && FindPolygonAcrossLayers(best, above, below) == kNaviNone) {
        const float d[3] = {toward[0] - from[0], toward[1] - from[1], toward[2] - from[2]};
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (std::fabs(len) > kNaviEpsilon) {
            result = kNaviNone;
            float step = 0.001f;
            for (std::int32_t i = 0; i < kSettleSteps; ++i, step *= 1.1f) {
                for (int a = 0; a < 3; ++a) best[a] += d[a] / len * step;
                result = FindPolygonAcrossLayers(best, above, below);
                if (result != kNaviNone) break;
            }
        }
    }
    if (out) std::copy(best, best + 3, out);
    return result;
}

// ---- straight walks and portals ----

std::int32_t CNaviMeshData::ClassifySegmentWithPolygon(const S_NAVI_VERTEX& p, const S_NAVI_VERTEX& q,
                                                       std::int32_t polygon) const {
    const std::int32_t n = polygons[polygon].vertexCount;
    std::int32_t running = -1;
    for (std::int32_t i = 0; i < n; ++i) {
        // Starts with the side from the last corner to the first.
        const S_NAVI_VERTEX& u = GetPolygonVertex(polygon, (i + n - 1) % n);
        const S_NAVI_VERTEX& v = GetPolygonVertex(polygon, i);
        const std::int32_t c = ClassifySegments(u, v, p, q);
        if (running == 0 && c == 0) return 1;
        running = std::max(running, c);
        if (running == 1) return 1;
    }
    return running;
}

std::int32_t CNaviMeshData::IntersectPolygonSides(S_NAVI_VERTEX out[2], const S_NAVI_VERTEX& p,
                                                  const S_NAVI_VERTEX& q, std::int32_t polygon) const {
    const std::int32_t n = polygons[polygon].vertexCount;
    std::int32_t met = 0;
    for (std::int32_t i = 0; i < n && met < 2; ++i) {
        const S_NAVI_VERTEX& u = GetPolygonVertex(polygon, (i + n - 1) % n);
        const S_NAVI_VERTEX& v = GetPolygonVertex(polygon, i);
        if (IntersectSegments(u, v, p, q, &out[met])) ++met;
    }
    return met;
}

std::int32_t CNaviMeshData::CountCrossings(const S_NAVI_VERTEX& p, const S_NAVI_VERTEX& q, std::int32_t polygon,
                                           S_NAVI_VERTEX* first, S_NAVI_VERTEX* second) const {
    const std::int32_t n = polygons[polygon].vertexCount;
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const S_NAVI_VERTEX& u = GetPolygonVertex(polygon, (i + n - 1) % n);
        const S_NAVI_VERTEX& v = GetPolygonVertex(polygon, i);
        if (ClassifySegments(u, v, p, q) < 0) continue;
        S_NAVI_VERTEX* target = count == 0 ? first : second;
        if (target) IntersectLines(u, v, p, q, target);
        ++count;
    }
    return count;
}

bool CNaviMeshData::ClipToPortalSides(S_NAVI_VERTEX* a, S_NAVI_VERTEX* b, std::int32_t polygon) const {
    const std::int32_t n = polygons[polygon].vertexCount;
    bool met = false;
    for (std::int32_t i = 0; i < n; ++i) {
        if (GetNeighbour(polygon, i) == kNaviNone) continue;
        const S_NAVI_VERTEX& u = GetPolygonVertex(polygon, i);
        const S_NAVI_VERTEX& v = GetPolygonVertex(polygon, (i + 1) % n);
        S_NAVI_VERTEX m;
        if (!IntersectSegments(u, v, *a, *b, &m)) continue;
        met = true;
        if (SideOf(v, *a, u) == -1)
            *a = m;
        else if (SideOf(v, *b, u) == -1)
            *b = m;
    }
    return met;
}

bool CNaviMeshData::GetSharedSide(std::int32_t polygon, std::int32_t neighbour, S_NAVI_VERTEX* u,
                                  S_NAVI_VERTEX* v) const {
    const std::int32_t n = polygons[polygon].vertexCount;
    for (std::int32_t i = 0; i < n; ++i) {
        if (GetNeighbour(polygon, i) != static_cast<std::uint16_t>(neighbour)) continue;
        if (u) *u = GetPolygonVertex(polygon, i);
        if (v) *v = GetPolygonVertex(polygon, (i + 1) % n);
        return true;
    }
    return false;
}

bool CNaviMeshData::CrossesShrunkenPortal(const S_NAVI_VERTEX& p, const S_NAVI_VERTEX& q, std::int32_t polygon,
                                          std::int32_t neighbour, float radius) const {
    S_NAVI_VERTEX u, v;
    if (!GetSharedSide(polygon, neighbour, &u, &v)) return false;
    const float len = std::hypot(v.x - u.x, v.z - u.z);
    if (!(len >= 2.0f * radius) || len == 0.0f) return false;
    const S_NAVI_VERTEX u2{u.x + radius * (v.x - u.x) / len, u.z + radius * (v.z - u.z) / len};
    const float len2 = std::hypot(u2.x - v.x, u2.z - v.z);
    S_NAVI_VERTEX v2 = v;
    if (len2 > 0.0f) v2 = {v.x + radius * (u2.x - v.x) / len2, v.z + radius * (u2.z - v.z) / len2};
    return ClassifySegments(u2, v2, p, q) >= 0;
}

namespace {

template <typename Measure>
bool closestSide(const CNaviMeshData& data, S_NAVI_VERTEX* u, S_NAVI_VERTEX* v, std::int32_t polygon,
                 const S_NAVI_VERTEX& point, bool portalsOnly, Measure measure) {
    const std::int32_t n = data.GetPolygon(polygon).vertexCount;
    double best = DBL_MAX;
    std::int32_t chosen = -1;
    for (std::int32_t i = 0; i < n; ++i) {
        if (portalsOnly && data.GetNeighbour(polygon, i) == kNaviNone) continue;
        const S_NAVI_VERTEX& a = data.GetPolygonVertex(polygon, i);
        const S_NAVI_VERTEX& b = data.GetPolygonVertex(polygon, (i + 1) % n);
        const double m = measure(a, b, point);
        if (!(m < best)) continue;
        if (m <= kNaviEpsilon && !IsInBox(a, b, point)) continue;
        best = m;
        chosen = i;
    }
    if (chosen < 0) return false;
    if (u) *u = data.GetPolygonVertex(polygon, chosen);
    if (v) *v = data.GetPolygonVertex(polygon, (chosen + 1) % n);
    return true;
}

}  // namespace

bool CNaviMeshData::FindClosestSide(S_NAVI_VERTEX* u, S_NAVI_VERTEX* v, std::int32_t polygon,
                                    const S_NAVI_VERTEX& point, bool portalsOnly) const {
    return closestSide(*this, u, v, polygon, point, portalsOnly,
                       [](const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& p) {
                           return static_cast<double>(
                               std::fabs((p.x - a.x) * (b.z - a.z) - (p.z - a.z) * (b.x - a.x)));
                       });
}

bool CNaviMeshData::FindClosestSideStable(S_NAVI_VERTEX* u, S_NAVI_VERTEX* v, std::int32_t polygon,
                                          const S_NAVI_VERTEX& point, bool portalsOnly) const {
    return closestSide(*this, u, v, polygon, point, portalsOnly,
                       [](const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& p) {
                           // About the centroid, so large coordinates keep their precision.
                           const double cx = (double(a.x) + b.x + p.x) / 3.0, cz = (double(a.z) + b.z + p.z) / 3.0;
                           const double ax = a.x - cx, az = a.z - cz, bx = b.x - cx, bz = b.z - cz;
                           const double px = p.x - cx, pz = p.z - cz;
                           return std::fabs((px - ax) * (bz - az) - (pz - az) * (bx - ax));
                       });
}

bool CNaviMeshData::NextPolygonAlong(std::int32_t* previous, const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b,
                                     std::int32_t polygon) const {
    const std::int32_t n = polygons[polygon].vertexCount;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint16_t next = GetNeighbour(polygon, i);
        if (next == kNaviNone) continue;
        if (ClassifySegments(GetPolygonVertex(polygon, i), GetPolygonVertex(polygon, (i + 1) % n), a, b) < 0)
            continue;
        if (!previous) return true;
        if (next == *previous) continue;
        *previous = next;
        return true;
    }
    return false;
}

bool CNaviMeshData::WalkBetween(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, std::int32_t start,
                                std::int32_t end) const {
    std::int32_t stop = -1;
    return WalkFrom(a, b, start, end, -FLT_MAX, &stop);
}

bool CNaviMeshData::WalkFrom(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, std::int32_t start, std::int32_t end,
                             float radius, std::int32_t* stop) const {
    std::int32_t current = start, previous = start;
    *stop = start;
    if (start == end) return true;
    for (std::int32_t step = 0; step < kWalkSteps; ++step) {
        *stop = current;
        if (radius > polygons[current].clearance) return false;
        // NextPolygonAlong moves the previous polygon onto the next one.
        std::int32_t next = previous;
        if (!NextPolygonAlong(&next, a, b, current)) return false;
        previous = current;
        current = next;
        if (current == end) {
            *stop = end;
            return true;
        }
    }
    return false;
}

bool CNaviMeshData::WalkBetweenPoints(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, std::int32_t layer) const {
    const std::uint16_t s = FindPolygonToward(a, b, layer), e = FindPolygonToward(b, a, layer);
    if (s == kNaviNone || e == kNaviNone) return false;
    return WalkBetween(a, b, s, e);
}

bool CNaviMeshData::WalkStraight(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, std::int32_t layer, float radius,
                                 std::uint16_t* endPolygon) const {
    const std::uint16_t s = FindPolygonToward(a, b, layer), e = FindPolygonToward(b, a, layer);
    if (s == kNaviNone || e == kNaviNone) return false;
    if (s == e) return true;
    std::int32_t stop = -1;
    if (!WalkFrom(a, b, s, e, radius, &stop)) return false;
    if (endPolygon) *endPolygon = e;
    return true;
}

std::int32_t CNaviMeshData::WalkStraightWithHints(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b,
                                                  std::int32_t layer, float radius, std::uint16_t* start,
                                                  std::uint16_t* end, std::uint16_t* stop) const {
    auto pick = [&](std::uint16_t hint, const S_NAVI_VERTEX& p, const S_NAVI_VERTEX& q) -> std::uint16_t {
        if (hint != kNaviNone && hint < header->polygonCount && CheckPolygonToward(hint, p, q) >= 0) return hint;
        return FindPolygonToward(p, q, layer);
    };
    const std::uint16_t s = pick(start ? *start : kNaviNone, a, b);
    const std::uint16_t e = pick(end ? *end : kNaviNone, b, a);
    if (start) *start = s;
    if (end) *end = e;
    if (stop) *stop = kNaviNone;
    if (s == kNaviNone || e == kNaviNone) return 0;
    if (s == e) return 1;
    std::int32_t where = -1;
    const bool ok = WalkFrom(a, b, s, e, radius, &where);
    if (stop) *stop = static_cast<std::uint16_t>(where);
    return ok ? 1 : 0;
}

}  // namespace vexa
