// The mesh's dynamic obstacles: the list, registration on the polygons
// under each obstacle, and the point and segment tests against them.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "engine/navigation/CLocalBitArray.h"
#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/CNaviObstacle.h"
#include "engine/navigation/NaviGeometry.h"

namespace vexa {

void CNaviMesh::LinkObstacle(CNaviObstacle* o) {
    // The first obstacle stays first; later ones go right after it.
    if (!obstacles) {
        obstacles = o;
        return;
    }
    o->previous = obstacles;
    o->next = obstacles->next;
    if (obstacles->next) obstacles->next->previous = o;
    obstacles->next = o;
}

CNaviCircleObstacle* CNaviMesh::AddCircleObstacle(float radius) {
    void* block = pool.Allocate(64);
    if (!block) return nullptr;
    auto* o = new (block) CNaviCircleObstacle(radius);
    LinkObstacle(o);
    RegisterObstacle(o);
    return o;
}

CNaviPolygonObstacle* CNaviMesh::AddPolygonObstacle(const float (*corners)[2], std::int32_t count) {
    // The record holds eight corners: more would be cut off silently.
    if (!corners || count < 1 || count > CNaviPolygonObstacle::kMaxCorners) return nullptr;
    void* block = pool.Allocate(128);
    if (!block) return nullptr;
    auto* o = new (block) CNaviPolygonObstacle(corners, count);
    LinkObstacle(o);
    RegisterObstacle(o);
    return o;
}

void CNaviMesh::RemoveObstacle(CNaviObstacle* o) {
    if (!o) return;
    UnregisterObstacle(o);
    if (o->previous) o->previous->next = o->next;
    if (o->next) o->next->previous = o->previous;
    if (obstacles == o) obstacles = o->next;
    o->~CNaviObstacle();
    pool.Free(o);
}

void CNaviMesh::RegisterObstacle(CNaviObstacle* o) {
    if (o->layer == CNaviObstacle::kNoLayer || o->layer >= data.GetLayerCount()) return;
    CLocalBitArray set;
    if (o->GetKind() == 1) {
        const auto* c = static_cast<const CNaviCircleObstacle*>(o);
        data.CollectInSquare(set, {o->position[0], o->position[1]}, c->radius, o->layer);
    } else if (o->GetKind() == 2) {
        const auto* p = static_cast<const CNaviPolygonObstacle*>(o);
        S_NAVI_VERTEX corners[CNaviPolygonObstacle::kMaxCorners];
        for (std::int32_t i = 0; i < p->cornerCount; ++i) corners[i] = {p->corners[i][0], p->corners[i][1]};
        const S_NAVI_SHAPE shape{o->position[0], o->position[1], o->rotation[0], o->rotation[1], p->cornerCount,
                                 corners};
        data.CollectInShape(set, shape, o->layer);
    }
    const std::int32_t base = data.GetPolygonBase(o->layer);
    float box[4] = {FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX};  // min x, max x, min z, max z
    if (polygonBounds) {
        if (o->GetKind() == 1) {
            const float r = static_cast<const CNaviCircleObstacle*>(o)->radius;
            box[0] = o->position[0] - r, box[1] = o->position[0] + r;
            box[2] = o->position[1] - r, box[3] = o->position[1] + r;
        } else if (o->GetKind() == 2) {
            S_NAVI_VERTEX w[CNaviPolygonObstacle::kMaxCorners];
            const auto* p = static_cast<const CNaviPolygonObstacle*>(o);
            p->World(w);
            for (std::int32_t i = 0; i < p->cornerCount; ++i) {
                box[0] = std::min(box[0], w[i].x), box[1] = std::max(box[1], w[i].x);
                box[2] = std::min(box[2], w[i].z), box[3] = std::max(box[3], w[i].z);
            }
        }
    }
    for (std::int32_t k = set.NextSet(0); k >= 0; k = set.NextSet(k + 1)) {
        if (polygonBounds) {
            const float* b = polygonBounds[base + k];
            if (b[1] < box[0] || b[0] > box[1] || b[3] < box[2] || b[2] > box[3]) continue;
        }
        auto* entry = static_cast<S_NAVI_POLYGON_OBSTACLE_LINK*>(pool.Allocate(16));
        if (!entry) return;
        auto* back = static_cast<S_NAVI_OBSTACLE_LINK*>(pool.Allocate(16));
        if (!back) {
            pool.Free(entry);
            return;
        }
        S_NAVI_POLYGON_OBSTACLES& list = polygonObstacles[base + k];
        entry->obstacle = o;
        entry->next = nullptr;
        S_NAVI_POLYGON_OBSTACLE_LINK** tail = &list.first;
        while (*tail) tail = &(*tail)->next;
        *tail = entry;
        ++list.count;
        back->polygon = static_cast<std::uint16_t>(base + k);
        back->next = nullptr;
        S_NAVI_OBSTACLE_LINK** own = &o->links;
        while (*own) own = &(*own)->next;
        *own = back;
    }
}

void CNaviMesh::UnregisterObstacle(CNaviObstacle* o) {
    for (S_NAVI_OBSTACLE_LINK* link = o->links; link;) {
        S_NAVI_POLYGON_OBSTACLES& list = polygonObstacles[link->polygon];
        for (S_NAVI_POLYGON_OBSTACLE_LINK** at = &list.first; *at; at = &(*at)->next) {
            if ((*at)->obstacle != o) continue;
            S_NAVI_POLYGON_OBSTACLE_LINK* gone = *at;
            *at = gone->next;
            pool.Free(gone);
            if (--list.count == 0) list.first = nullptr;
            break;
        }
        S_NAVI_OBSTACLE_LINK* next = link->next;
        pool.Free(link);
        link = next;
    }
    o->links = nullptr;
}

void CNaviMesh::PlaceObstacle(CNaviObstacle* o, const float position[2], std::uint8_t layer, float angle) {
    if (!o) return;
    UnregisterObstacle(o);
    o->SetPlacement(position, layer, angle);
    RegisterObstacle(o);
}

void CNaviMesh::PlaceObstacleByDirection(CNaviObstacle* o, const float position[2], std::uint8_t layer,
                                         const float direction[2]) {
    if (!o) return;
    UnregisterObstacle(o);
    o->SetPlacementByDirection(position, layer, direction);
    RegisterObstacle(o);
}

void CNaviMesh::SetObstacleEnabled(CNaviObstacle* o, bool enabled) {
    if (o) o->enabled = enabled ? 1 : 0;
}

bool CNaviMesh::IsPointBlocked(const float point[2], std::uint8_t layer, float width, const CNaviObstacle* o) const {
    if (o) return o->enabled && o->layer == layer && o->ContainsPoint(point, width);
    for (const CNaviObstacle* it = obstacles; it; it = it->next)
        if (it->enabled && it->layer == layer && it->ContainsPoint(point, width)) return true;
    return false;
}

bool CNaviMesh::IsSegmentBlocked(const float from[2], const float to[2], std::uint8_t layer, float width,
                                 const CNaviObstacle* o) const {
    if (o) return o->enabled && o->layer == layer && o->HitsSegment(from, to, width);
    for (const CNaviObstacle* it = obstacles; it; it = it->next)
        if (it->enabled && it->layer == layer && it->HitsSegment(from, to, width)) return true;
    return false;
}

std::int32_t CNaviMesh::CollectObstaclesAtPoint(const float point[2], float width, std::int32_t polygon,
                                                CNaviObstacle** out, std::uint16_t mask) const {
    if (!data.GetHeader() || polygon < 0 || polygon >= data.GetHeader()->polygonCount) return 0;
    std::int32_t count = 0;
    for (const S_NAVI_POLYGON_OBSTACLE_LINK* l = polygonObstacles[polygon].first; l; l = l->next) {
        CNaviObstacle* o = l->obstacle;
        if (mask && !(o->group & mask)) continue;
        if (!o->ContainsPoint(point, width)) continue;
        if (out) out[count] = o;
        ++count;
    }
    return count;
}

const float* CNaviMesh::GetPolygonBoundsEntry(std::int32_t polygon) const {
    if (!polygonBounds || polygon < 0 || polygon >= data.GetHeader()->polygonCount) return nullptr;
    return polygonBounds[polygon];
}

bool CNaviMesh::IsObstacleOnPolygon(const CNaviObstacle* o, std::int32_t polygon) const {
    if (!o || !data.GetHeader() || polygon < 0 || polygon >= data.GetHeader()->polygonCount) return false;
    for (const S_NAVI_POLYGON_OBSTACLE_LINK* l = polygonObstacles[polygon].first; l; l = l->next)
        if (l->obstacle == o) return true;
    return false;
}

}  // namespace vexa

namespace vexa {

std::int32_t CNaviMesh::CollectObstaclesOnSegment(const float from[2], const float to[2], float width,
                                                  std::int32_t polygon, CNaviObstacle** out,
                                                  std::uint16_t mask) const {
    if (!data.GetHeader() || polygon < 0 || polygon >= data.GetHeader()->polygonCount) return 0;
    std::int32_t count = 0;
    for (const S_NAVI_POLYGON_OBSTACLE_LINK* l = polygonObstacles[polygon].first; l; l = l->next) {
        CNaviObstacle* o = l->obstacle;
        if (mask && !(o->group & mask)) continue;
        if (!o->HitsSegment(from, to, width)) continue;
        if (out) out[count] = o;
        ++count;
    }
    return count;
}

void CNaviMesh::UnlinkObstacle(CNaviObstacle* o) {
    if (!o) return;
    UnregisterObstacle(o);
    if (o->previous) o->previous->next = o->next;
    if (o->next) o->next->previous = o->previous;
    if (obstacles == o) obstacles = o->next;
    o->previous = o->next = nullptr;
}

void CNaviMesh::RemoveAllObstacles() {
    while (obstacles) UnlinkObstacle(obstacles);
}

std::int32_t CNaviMesh::GetObstacleShape(const CNaviObstacle* o, float* radius, std::int32_t* count,
                                         float (*corners)[2]) const {
    if (!o) return 0;
    if (o->GetKind() == 1) {
        if (radius) *radius = static_cast<const CNaviCircleObstacle*>(o)->radius;
    } else if (o->GetKind() == 2) {
        const auto* p = static_cast<const CNaviPolygonObstacle*>(o);
        if (count) *count = p->cornerCount;
        for (std::int32_t i = 0; corners && i < p->cornerCount; ++i)
            corners[i][0] = p->corners[i][0], corners[i][1] = p->corners[i][1];
    }
    return o->GetKind();
}

bool CNaviMesh::GetObstaclePlacement(const CNaviObstacle* o, float position[2], std::uint8_t* layer,
                                     float rotation[2]) const {
    if (!o) return false;
    if (position) position[0] = o->position[0], position[1] = o->position[1];
    if (layer) *layer = o->layer;
    if (rotation) rotation[0] = o->rotation[0], rotation[1] = o->rotation[1];
    return true;
}

CNaviCircleObstacle* CNaviMesh::FindObstacleAhead(const float from[2], const float to[2], float radius,
                                                  float lookAhead) const {
    const float dx = to[0] - from[0], dz = to[1] - from[1];
    const float len = std::hypot(dx, dz);
    const float reach = std::max(lookAhead, 1.0f);
    const S_NAVI_VERTEX a{from[0], from[1]};
    const S_NAVI_VERTEX b = len > 0 ? S_NAVI_VERTEX{from[0] + dx / len * reach, from[1] + dz / len * reach} : a;
    CNaviCircleObstacle* best = nullptr;
    float bestDistance = FLT_MAX;
    for (CNaviObstacle* o = obstacles; o; o = o->next) {
        if (o->GetKind() != 1) continue;
        auto* c = static_cast<CNaviCircleObstacle*>(o);
        const S_NAVI_VERTEX centre{o->position[0], o->position[1]};
        const float d = DistanceToSegment(a, b, centre);
        const float r = c->radius + radius;
        if (!(d - r < -std::fabs(std::max(d * kNaviEpsilon, r * kNaviEpsilon)))) continue;
        const float toFrom = std::hypot(centre.x - a.x, centre.z - a.z);
        if (toFrom < bestDistance) {
            bestDistance = toFrom;
            best = c;
        }
    }
    return best;
}

void CNaviMesh::ForEachObstacleEdge(const CNaviObstacle* o, ObstacleEdgeVisitor visit, void* context) const {
    if (!o || !visit) return;
    S_NAVI_VERTEX world[8];
    std::int32_t n = 0;
    if (o->GetKind() == 1) {
        const float r = static_cast<const CNaviCircleObstacle*>(o)->radius;
        const float len = std::hypot(o->rotation[0], o->rotation[1]);
        const float s = len > 0 ? o->rotation[0] / len : 0, c = len > 0 ? o->rotation[1] / len : 1;
        for (n = 0; n < 8; ++n) {
            const float px = -std::sin(n * 0.78539819f) * r, pz = std::cos(n * 0.78539819f) * r;
            world[n] = {c * px + s * pz + o->position[0], o->position[1] - s * px + c * pz};
        }
    } else if (o->GetKind() == 2) {
        static_cast<const CNaviPolygonObstacle*>(o)->World(world);
        n = static_cast<const CNaviPolygonObstacle*>(o)->cornerCount;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        const S_NAVI_VERTEX& prev = world[(i + n - 1) % n];
        const float a[2] = {prev.x, prev.z}, b[2] = {world[i].x, world[i].z};
        visit(a, b, context);
    }
}

}  // namespace vexa
