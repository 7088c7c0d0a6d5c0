#include "engine/navigation/NaviMeshQuery.h"

#include <cfloat>
#include <cmath>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/CNaviSearch.h"

namespace vexa {
namespace navi {

namespace {

const CNaviMeshData& data(const CNaviMeshHandle* h) { return h->GetMesh()->GetData(); }
const S_NAVI_HEADER& header(const CNaviMeshHandle* h) { return *data(h).GetHeader(); }

std::int32_t widen(std::uint16_t v) { return v == kNaviNone ? -1 : v; }

bool naviMeshQueryValidPolygon(const CNaviMeshHandle* h, std::int32_t p) { return p >= 0 && p < header(h).polygonCount; }
bool validEdge(const CNaviMeshHandle* h, std::int32_t e) { return e >= 0 && e < header(h).edgeCount; }
bool validLayer(const CNaviMeshHandle* h, std::int32_t l) { return l >= 0 && l < data(h).GetLayerCount(); }

// Height of the polygon that FindPolygonWithHeight finds on the layer.
bool layerHeight(const CNaviMeshHandle* h, float x, float z, std::int32_t layer, float* height,
                 std::int32_t* polygon) {
    const std::uint16_t p = data(h).FindPolygonWithHeight(x, z, layer, height);
    *polygon = widen(p);
    return p != kNaviNone;
}

void queryTo3D(float out[4], float x, float height, float z) {
    out[0] = x, out[1] = height, out[2] = z, out[3] = 1.0f;
}

}  // namespace

bool AcquireSystem(IMemoryAllocator* allocator, const S_SYSTEM_DESC* systemDesc) {
    const bool exists = CSystem::Get() != nullptr || (systemDesc && systemDesc->existingSystem);
    if (!exists && !allocator) return false;
    return CSystem::Create(allocator, systemDesc) != nullptr;
}

CNaviMeshHandle* Load(IInputStream* stream, const S_NAVI_MESH_PARAM* params, IMemoryAllocator* allocator,
                      const S_SYSTEM_DESC* systemDesc) {
    if (!AcquireSystem(allocator, systemDesc)) return nullptr;
    CNaviMeshHandle* handle = CNaviMesh::Load(stream, params, allocator);
    if (!handle) ReleaseSystem();
    return handle;
}

void Release(CNaviMeshHandle* h) {
    CNaviMeshHandle::Release(h);
    ReleaseSystem();
}

void ReleaseSystem() {
    if (CSystem* system = CSystem::Get()) CResource::LockedRelease(system);
}

void SetStepHook(CNaviMeshHandle* h, NaviStepHook hook) { h->SetStepHook(hook); }
void SetStepHook3D(CNaviMeshHandle* h, NaviStepHook3D hook) { h->GetMesh()->SetStepHook3D(hook); }
void SetPassageHook(CNaviMeshHandle* h, NaviPassageHook hook) { h->GetMesh()->SetPassageHook(hook); }
void SetHookOnJoins(CNaviMeshHandle* h, std::uint8_t flag) { h->GetMesh()->SetHookOnJoins(flag); }
std::uint8_t GetHookOnJoins(const CNaviMeshHandle* h) { return h->GetMesh()->GetHookOnJoins(); }
void SetClearanceMode(CNaviMeshHandle* h, std::uint32_t mode) { h->GetMesh()->SetClearanceMode(mode); }
std::uint32_t GetClearanceMode(const CNaviMeshHandle* h) { return h->GetMesh()->GetClearanceMode(); }

float GetExtentX(const CNaviMeshHandle* h) { return header(h).extentX; }
float GetExtentZ(const CNaviMeshHandle* h) { return header(h).extentZ; }
std::int32_t GetLayerCount(const CNaviMeshHandle* h) { return static_cast<std::int8_t>(header(h).layerCount & 0xFF); }
std::int32_t GetPolygonCount(const CNaviMeshHandle* h) { return static_cast<std::int16_t>(header(h).polygonCount); }
std::int32_t GetEdgeCount(const CNaviMeshHandle* h) { return static_cast<std::int16_t>(header(h).edgeCount); }
std::int32_t GetAttributeRecordCount(const CNaviMeshHandle* h) {
    return static_cast<std::int16_t>(header(h).attributeCount);
}

std::int32_t GetLayerPolygonCount(const CNaviMeshHandle* h, std::int32_t layer) {
    return validLayer(h, layer) ? data(h).GetLayer(layer)->polygonCount : 0;
}

std::int32_t GetLayerVertexCount(const CNaviMeshHandle* h, std::int32_t layer) {
    if (layer < 0) return header(h).vertexCount;
    return validLayer(h, layer) ? data(h).GetLayer(layer)->vertexCount : 0;
}

std::int32_t GetLayerIndexCount(const CNaviMeshHandle* h, std::int32_t layer) {
    if (layer < 0) return header(h).indexCount;
    return validLayer(h, layer) ? data(h).GetLayer(layer)->indexCount : 0;
}

std::uint32_t GetPoolSize(const CNaviMeshHandle* h) { return static_cast<std::uint32_t>(h->GetMesh()->GetPoolBytes()); }
std::uint32_t GetQueuedRequestCount(const CNaviMeshHandle* h) { return h->GetMesh()->GetQueue().GetCount(); }
float* GetSearchLimitCircle(CNaviMeshHandle* h) { return h->GetMesh()->GetLimitCircle(); }
float GetSearchLimitRadius(const CNaviMeshHandle* h) { return h->GetMesh()->GetLimitCircle()[2]; }

std::int32_t FindPolygon(const CNaviMeshHandle* h, const float position[2], std::int32_t layer) {
    return widen(data(h).FindPolygon(position[0], position[1], layer));
}

std::int32_t FindPolygonToward(const CNaviMeshHandle* h, const float position[2], const float target[2],
                               std::int32_t layer) {
    return widen(data(h).FindPolygonToward({position[0], position[1]}, {target[0], target[1]}, layer));
}

std::int32_t FindPolygonAcrossLayers(const CNaviMeshHandle* h, const float position[3], float above, float below) {
    return widen(data(h).FindPolygonAcrossLayers(position, above, below));
}

bool IsOnLayer(const CNaviMeshHandle* h, const float position[2], std::int32_t layer, float* height) {
    if (height) return data(h).FindPolygonWithHeight(position[0], position[1], layer, height) != kNaviNone;
    return data(h).FindPolygon(position[0], position[1], layer) != kNaviNone;
}

bool IsOnMeshAcrossLayers(const CNaviMeshHandle* h, const float position[3], float above, float below,
                          float* height) {
    if (height) return data(h).FindPolygonAcrossLayersWithHeight(position, above, below, height) != kNaviNone;
    return data(h).FindPolygonAcrossLayers(position, above, below) != kNaviNone;
}

bool FindPolygonWithHeight(const CNaviMeshHandle* h, const float position[2], std::int32_t layer, float* height) {
    if (!height) return false;
    return data(h).FindPolygonWithHeight(position[0], position[1], layer, height) != kNaviNone;
}

bool FindPolygonWithHint(const CNaviMeshHandle* h, const float position[2], std::int32_t layer, std::int32_t hint,
                         std::int32_t* polygon, float* height) {
    std::int32_t found = -1;
    if (hint != -1 && hint != kNaviNone && naviMeshQueryValidPolygon(h, hint) &&
        data(h).IsInsidePolygon(hint, position[0], position[1])) {
        found = hint;
        if (height) *height = data(h).GetHeight(hint, position[0], position[1]);
    } else if (height) {
        found = widen(data(h).FindPolygonWithHeight(position[0], position[1], layer, height));
    } else {
        found = FindPolygon(h, position, layer);
    }
    if (polygon) *polygon = found;
    return found >= 0;
}

std::int32_t GetPolygonVertexCount(const CNaviMeshHandle* h, std::int32_t polygon) {
    return naviMeshQueryValidPolygon(h, polygon) ? static_cast<std::int8_t>(data(h).GetPolygon(polygon).vertexCount & 0xFF) : 0;
}

const float* GetPolygonVertex(const CNaviMeshHandle* h, std::int32_t polygon, std::int32_t k) {
    if (!naviMeshQueryValidPolygon(h, polygon) || k < 0 || k >= data(h).GetPolygon(polygon).vertexCount) return nullptr;
    return &data(h).GetPolygonVertex(polygon, k).x;
}

void GetPolygonSide(const CNaviMeshHandle* h, std::int32_t polygon, std::int32_t side, float a[2], float b[2]) {
    if (!naviMeshQueryValidPolygon(h, polygon)) return;
    const std::int32_t n = data(h).GetPolygon(polygon).vertexCount;
    if (side < 0 || side >= n) return;
    const S_NAVI_VERTEX& u = data(h).GetPolygonVertex(polygon, side);
    const S_NAVI_VERTEX& v = data(h).GetPolygonVertex(polygon, (side + 1) % n);
    a[0] = u.x, a[1] = u.z, b[0] = v.x, b[1] = v.z;
}

std::int32_t GetPolygonNeighbour(const CNaviMeshHandle* h, std::int32_t polygon, std::int32_t side) {
    if (!naviMeshQueryValidPolygon(h, polygon) || side < 0 || side >= data(h).GetPolygon(polygon).vertexCount) return -1;
    return widen(data(h).GetNeighbour(polygon, side));
}

std::int32_t GetPolygonLayer(const CNaviMeshHandle* h, std::int32_t polygon) {
    std::int32_t running = 0;
    for (std::int32_t l = 0; l < data(h).GetLayerCount(); ++l) {
        running += data(h).GetLayer(l)->polygonCount;
        if (running > polygon) return polygon >= 0 ? l : -1;
    }
    return -1;
}

bool GetPolygonHeight(const CNaviMeshHandle* h, std::int32_t polygon, const float position[2], float* height) {
    const float value = naviMeshQueryValidPolygon(h, polygon) ? data(h).GetHeight(polygon, position[0], position[1]) : FLT_MAX;
    if (height) *height = value;
    return value != FLT_MAX;
}

bool GetPolygonNormalAt(const CNaviMeshHandle* h, const float position[2], std::int32_t layer, float out[4]) {
    const std::int32_t p = FindPolygon(h, position, layer);
    if (p < 0) return false;
    const float* n = data(h).GetPolygon(p).normal;
    out[0] = n[0], out[1] = n[1], out[2] = n[2], out[3] = 0.0f;
    return true;
}

std::int32_t GetPolygonAttributeIndex(const CNaviMeshHandle* h, std::int32_t polygon) {
    if (!naviMeshQueryValidPolygon(h, polygon)) return -1;
    const S_NAVI_REGION* r = data(h).GetRegion(data(h).GetPolygon(polygon).region);
    return r ? widen(r->attribute) : -1;
}

std::int32_t FindLayerNearest(const CNaviMeshHandle* h, float x, float y, float z, std::int32_t* polygon) {
    std::int32_t best = -1, bestPolygon = -1;
    float bestGap = 0;
    for (std::int32_t l = 0; l < data(h).GetLayerCount(); ++l) {
        float height;
        std::int32_t p;
        if (!layerHeight(h, x, z, l, &height, &p)) continue;
        const float gap = std::fabs(height - y);
        if (best < 0 || gap < bestGap) best = l, bestGap = gap, bestPolygon = p;
    }
    if (polygon) *polygon = bestPolygon;
    return best;
}

std::int32_t FindLayerBelow(const CNaviMeshHandle* h, float x, float y, float z, std::int32_t* polygon) {
    std::int32_t best = -1, bestPolygon = -1;
    float bestGap = 0;
    for (std::int32_t l = 0; l < data(h).GetLayerCount(); ++l) {
        float height;
        std::int32_t p;
        if (!layerHeight(h, x, z, l, &height, &p) || height > y) continue;
        const float gap = y - height;
        if (best < 0 || gap <= bestGap) best = l, bestGap = gap, bestPolygon = p;
    }
    if (polygon) *polygon = bestPolygon;
    return best;
}

std::int32_t FindLayerBelowOrAbove(const CNaviMeshHandle* h, float x, float y, float z, std::int32_t* polygon) {
    const std::int32_t below = FindLayerBelow(h, x, y, z, polygon);
    if (below >= 0) return below;
    std::int32_t best = -1, bestPolygon = -1;
    float bestGap = 0;
    for (std::int32_t l = 0; l < data(h).GetLayerCount(); ++l) {
        float height;
        std::int32_t p;
        if (!layerHeight(h, x, z, l, &height, &p) || height <= y) continue;
        const float gap = height - y;
        if (best < 0 || gap < bestGap) best = l, bestGap = gap, bestPolygon = p;
    }
    if (polygon) *polygon = bestPolygon;
    return best;
}

const std::uint32_t* GetAttributeRecord(const CNaviMeshHandle* h, std::int32_t index) {
    if (index < 0 || index >= header(h).attributeCount) return nullptr;
    return data(h).GetAttributeRecord(static_cast<std::uint16_t>(index), nullptr);
}

std::int32_t GetAttributeIndexAt(const CNaviMeshHandle* h, const float position[2], std::int32_t layer) {
    return widen(data(h).GetAttributeIndexAt(position[0], position[1], layer));
}

const std::uint32_t* GetAttributeRecordAt(const CNaviMeshHandle* h, const float position[2], std::int32_t layer) {
    return GetAttributeRecord(h, GetAttributeIndexAt(h, position, layer));
}

namespace {

std::int32_t edgeLayer(const CNaviMeshHandle* h, std::int32_t edge) {
    std::int32_t running = 0;
    for (std::int32_t l = 0; l < data(h).GetLayerCount(); ++l) {
        running += data(h).GetLayer(l)->edgeCount;
        if (running > edge) return l;
    }
    return -1;
}

}  // namespace

bool GetEdgeEndPoints(const CNaviMeshHandle* h, std::int32_t edge, float a[2], float b[2], std::int32_t* layer) {
    if (!validEdge(h, edge)) return false;
    const S_NAVI_EDGE& e = data(h).GetEdge(edge);
    const S_NAVI_VERTEX& u = data(h).GetVertex(e.vertex[0]);
    const S_NAVI_VERTEX& v = data(h).GetVertex(e.vertex[1]);
    if (a) a[0] = u.x, a[1] = u.z;
    if (b) b[0] = v.x, b[1] = v.z;
    if (layer) *layer = edgeLayer(h, edge);
    return true;
}

namespace {

bool edgeEnds3D(const CNaviMeshHandle* h, std::int32_t edge, float a[4], float b[4], std::int32_t* layer,
                bool needPolygon) {
    if (!validEdge(h, edge)) return false;
    const S_NAVI_EDGE& e = data(h).GetEdge(edge);
    const bool has = naviMeshQueryValidPolygon(h, e.polygon[0]);
    if (needPolygon && !has) return false;
    const S_NAVI_VERTEX& u = data(h).GetVertex(e.vertex[0]);
    const S_NAVI_VERTEX& v = data(h).GetVertex(e.vertex[1]);
    if (a) queryTo3D(a, u.x, has ? data(h).GetHeight(e.polygon[0], u.x, u.z) : FLT_MAX, u.z);
    if (b) queryTo3D(b, v.x, has ? data(h).GetHeight(e.polygon[0], v.x, v.z) : FLT_MAX, v.z);
    if (layer) *layer = edgeLayer(h, edge);
    return true;
}

}  // namespace

bool GetEdgeEndPoints3D(const CNaviMeshHandle* h, std::int32_t edge, float a[4], float b[4], std::int32_t* layer) {
    return edgeEnds3D(h, edge, a, b, layer, true);
}

bool GetJoinEndPoints3D(const CNaviMeshHandle* h, std::int32_t edge, float a[4], float b[4], std::int32_t* layer) {
    if (!IsEdgeLinked(h, edge)) return false;
    return edgeEnds3D(h, edge, a, b, layer, false);
}

bool GetEdgeAttributeIndices(const CNaviMeshHandle* h, std::int32_t edge, std::int32_t* first,
                             std::int32_t* second) {
    if (!validEdge(h, edge)) return false;
    const S_NAVI_EDGE& e = data(h).GetEdge(edge);
    if (first) *first = GetPolygonAttributeIndex(h, e.polygon[0]);
    if (second) *second = GetPolygonAttributeIndex(h, e.polygon[1]);
    return true;
}

bool IsEdgeLinked(const CNaviMeshHandle* h, std::int32_t edge) {
    return validEdge(h, edge) && data(h).GetEdge(edge).linkedEdge != kNaviNone;
}

std::int32_t GetLinkedEdge(const CNaviMeshHandle* h, std::int32_t edge) {
    return validEdge(h, edge) ? static_cast<std::int16_t>(data(h).GetEdge(edge).linkedEdge) : -1;
}

bool GetLinkedEdgePolygons(const CNaviMeshHandle* h, std::int32_t edge, std::int32_t* a, std::int32_t* b) {
    if (!IsEdgeLinked(h, edge)) return false;
    const std::int32_t linked = data(h).GetEdge(edge).linkedEdge;
    if (!validEdge(h, linked)) return false;
    if (a) *a = data(h).GetEdge(edge).polygon[0];
    if (b) *b = data(h).GetEdge(linked).polygon[0];
    return true;
}

namespace {

// The k-th link edge of the polygon's region touching the polygon, or with
// k < 0 their number.
std::int32_t polygonEdge(const CNaviMeshHandle* h, std::int32_t polygon, std::int32_t k) {
    if (!naviMeshQueryValidPolygon(h, polygon)) return -1;
    const S_NAVI_REGION* r = data(h).GetRegion(data(h).GetPolygon(polygon).region);
    if (!r) return -1;
    std::int32_t found = 0;
    for (std::int32_t i = 0; i < r->linkCount; ++i) {
        const std::int32_t edge = data(h).GetLink(r->firstLink + i).edge;
        const S_NAVI_EDGE& e = data(h).GetEdge(edge);
        if (e.polygon[0] != polygon && e.polygon[1] != polygon) continue;
        if (k >= 0 && found == k) return edge;
        ++found;
    }
    return k < 0 ? found : -1;
}

}  // namespace

std::int32_t GetPolygonEdge(const CNaviMeshHandle* h, std::int32_t polygon, std::int32_t k) {
    return k < 0 ? -1 : polygonEdge(h, polygon, k);
}

std::int32_t GetPolygonEdgeCount(const CNaviMeshHandle* h, std::int32_t polygon) {
    const std::int32_t n = polygonEdge(h, polygon, -1);
    return n < 0 ? 0 : n;
}

bool WalkStraight(const CNaviMeshHandle* h, const float a[2], const float b[2], std::int32_t layer, float radius) {
    return data(h).WalkStraight({a[0], a[1]}, {b[0], b[1]}, layer, radius, nullptr);
}

std::int32_t WalkStraightToLimit(const CNaviMeshHandle* h, float out[2], const float from[2], const float to[2],
                                 std::int32_t layer, float radius) {
    return h->GetMesh()->WalkStraightToLimit(out, from, to, layer, radius);
}

bool FindNearestCrossing(const CNaviMeshHandle* h, float out[2], const float from[2], std::int32_t layer,
                         const float toward[2]) {
    S_NAVI_VERTEX at{};
    if (data(h).FindNearestCrossing(&at, {from[0], from[1]}, layer, {toward[0], toward[1]}, true) == kNaviNone)
        return false;
    out[0] = at.x, out[1] = at.z;
    return true;
}

bool ProbeDirection(const CNaviMeshHandle* h, float out[2], const float centre[2], std::int32_t layer, float angle) {
    S_NAVI_VERTEX at{};
    if (data(h).ProbeDirection(&at, {centre[0], centre[1]}, layer, angle, true) < 0) return false;
    out[0] = at.x, out[1] = at.z;
    return true;
}

bool FindNearestCrossing3D(const CNaviMeshHandle* h, float out[3], const float from[3], const float toward[3],
                           float above, float below) {
    return data(h).FindNearestCrossing3D(out, from, toward, above, below, true) != kNaviNone;
}

bool IsSegmentBlocked(const CNaviMeshHandle* h, const float from[2], const float to[2], std::int32_t layer,
                      float width, const CNaviObstacle* obstacle) {
    return h->GetMesh()->IsSegmentBlocked(from, to, static_cast<std::uint8_t>(layer), width, obstacle);
}

bool FindPath(CNaviMeshHandle* h, CNaviPathFollower* follower, const float start[2], std::int32_t startLayer,
              const float goal[2], std::int32_t goalLayer) {
    return h->GetMesh()->FindPath(follower, start, static_cast<std::int8_t>(startLayer), goal,
                                  static_cast<std::int8_t>(goalLayer));
}

bool RequestPath(CNaviMeshHandle* h, CNaviPathFollower* follower, const float start[2], std::int32_t startLayer,
                 const float goal[2], std::int32_t goalLayer, std::uint8_t priority) {
    return RequestPathWithId(h, follower, start, startLayer, goal, goalLayer, nullptr, priority);
}

bool RequestPathWithId(CNaviMeshHandle* h, CNaviPathFollower* follower, const float start[2],
                       std::int32_t startLayer, const float goal[2], std::int32_t goalLayer, S_NAVI_REQUEST_ID* id,
                       std::uint8_t priority) {
    return h->GetMesh()->RequestPath(follower, start, static_cast<std::int8_t>(startLayer), goal,
                                     static_cast<std::int8_t>(goalLayer), priority, id);
}

bool RequestPath3D(CNaviMeshHandle* h, CNaviPathFollower* follower, const float start[3], const float goal[3],
                   float below, float above, std::uint8_t priority) {
    return h->GetMesh()->RequestPath3D(follower, start, goal, above, below, nullptr, priority);
}

float UpdateRequests(CNaviMeshHandle* h, float seconds, std::int32_t expansions) {
    return h->GetMesh()->UpdateRequests(seconds, expansions);
}

bool VisitPolygon(const CNaviMeshHandle* h, std::int32_t polygon, CNaviMeshData::PolygonVisitor visit, void* user) {
    if (naviMeshQueryValidPolygon(h, polygon)) data(h).VisitPolygon(polygon, visit, user);
    return true;
}

bool VisitPolygonAt(const CNaviMeshHandle* h, const float position[2], std::int32_t layer,
                    CNaviMeshData::PolygonVisitor visit, void* user) {
    const std::int32_t p = FindPolygon(h, position, layer);
    if (p < 0) return false;
    data(h).VisitPolygon(p, visit, user);
    return true;
}

bool VisitPolygonSidesAt(const CNaviMeshHandle* h, const float position[2], std::int32_t layer,
                         CNaviMeshData::FlaggedSideVisitor visit, void* user) {
    const std::int32_t p = FindPolygon(h, position, layer);
    if (p < 0) return false;
    data(h).VisitPolygonSides(p, visit, user);
    return true;
}

}  // namespace navi
}  // namespace vexa
