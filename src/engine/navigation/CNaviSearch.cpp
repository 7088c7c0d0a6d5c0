#include "engine/navigation/CNaviSearch.h"

#include <cmath>
#include <cstring>

#include "engine/core/CSystem.h"
#include "engine/core/CThread.h"
#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/NaviClothoid.h"
#include "engine/navigation/NaviPath.h"

namespace vexa {

namespace {

constexpr float kFar = CNaviMesh::kUnreachable;
constexpr std::uint16_t kNone = 0xFFFF;

float planar(const float a[2], const float b[2]) { return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1])); }

}  // namespace

// ---------------------------------------------------------------- follower

void CNaviPathFollower::Clear() {
    // Each piece goes back to the mesh that made it; the path goes last, as
    // dropping it may destroy the mesh.
    if (curve) FreePathSpline(curvePath ? curvePath->owner : nullptr, curve);
    if (walker) FreePathClothoid(smoothed ? smoothed->owner : nullptr, walker);
    if (smoothed && smoothed->owner) smoothed->owner->FreePath(smoothed);
    if (path && path->owner) path->owner->FreePath(path);
    curve = nullptr;
    walker = nullptr;
    smoothed = nullptr;
    smoothedPoint = nullptr;
    curvePath = nullptr;
    curvePoint = nullptr;
    path = nullptr;
    point = nullptr;
}

void CNaviPathFollower::SetPath(S_NAVI_PATH* p) {
    path = p;
    point = p ? p->first : nullptr;
}

// ---------------------------------------------------------------- queue

void CNaviRequestQueue::Reset() {
    for (S_NAVI_REQUEST& h : heads) {
        std::memset(&h, 0, sizeof h);
        h.priority = 1;
        h.previous = h.next = &h;
    }
    count = 0;
    current = nullptr;
    serial = 0;
}

S_NAVI_REQUEST_ID CNaviRequestQueue::MakeId() {
    return {serial++, static_cast<std::uint64_t>(GetPerformanceCounter())};
}

void CNaviRequestQueue::Push(S_NAVI_REQUEST* r, std::uint8_t priority) {
    if (priority > 3) priority = 0;
    r->priority = priority;
    r->id = MakeId();
    S_NAVI_REQUEST* head = &heads[priority];
    S_NAVI_REQUEST* after = priority == 3 ? head : head->previous;  // 3: last in, first out
    r->previous = after;
    r->next = after->next;
    after->next->previous = r;
    after->next = r;
    ++count;
}

void CNaviRequestQueue::Remove(S_NAVI_REQUEST* r) {
    if (!r || !r->next) return;
    r->previous->next = r->next;
    r->next->previous = r->previous;
    r->previous = r->next = nullptr;
    if (current == r) current = nullptr;
    --count;
}

S_NAVI_REQUEST* CNaviRequestQueue::Front() {
    for (int p = 3; p >= 0; --p)
        if (heads[p].next != &heads[p]) return heads[p].next;
    return nullptr;
}

S_NAVI_REQUEST* CNaviRequestQueue::Find(const S_NAVI_REQUEST_ID& id) {
    for (S_NAVI_REQUEST& h : heads)
        for (S_NAVI_REQUEST* r = h.next; r != &h; r = r->next)
            if (r->id.serial == id.serial && r->id.stamp == id.stamp) return r;
    return nullptr;
}

// ---------------------------------------------------------------- mesh side

S_NAVI_EDGE_STATE* CNaviMesh::GetEdgeState(std::int32_t edge) {
    return edge >= 0 && edge < data.GetEdgeCount() ? &edgeStates[edge] : nullptr;
}

bool CNaviMesh::IsEdgeUsable(std::int32_t edge, std::int32_t side) const {
    if (edge < 0 || edge >= data.GetEdgeCount()) return false;
    const S_NAVI_EDGE_STATE& s = edgeStates[edge];
    if (s.closed) return false;
    return !s.oneWay || side == s.allowedSide;
}

bool CNaviMesh::IsEdgeUsableInto(std::int32_t edge, std::int32_t polygon) const {
    if (edge < 0 || edge >= data.GetEdgeCount()) return false;
    const S_NAVI_EDGE& e = data.GetEdge(edge);
    if (polygon == e.polygon[1]) return IsEdgeUsable(edge, 0);
    if (polygon == e.polygon[0]) return IsEdgeUsable(edge, 1);
    return false;
}

std::uint16_t CNaviMesh::GetPolygonRegion(std::int32_t polygon) const {
    if (polygon < 0 || polygon >= (data.GetHeader() ? data.GetHeader()->polygonCount : 0)) return kNone;
    return data.GetPolygon(polygon).region;
}

bool CNaviMesh::SetEdgeOneWay(std::int32_t edge, bool oneWay, std::uint8_t allowedSide) {
    if (edge < 0 || edge >= data.GetEdgeCount()) return false;
    const S_NAVI_EDGE& e = data.GetEdge(edge);
    if (e.linkedEdge != kNone) return false;
    std::uint16_t attribute[2];
    for (int end = 0; end < 2; ++end) {
        const std::uint16_t region = GetPolygonRegion(e.polygon[end]);
        const S_NAVI_REGION* r = region == kNone ? nullptr : data.GetRegion(region);
        attribute[end] = r ? r->attribute : kNone;
    }
    if (attribute[0] == attribute[1]) return false;
    edgeStates[edge].oneWay = oneWay ? 1 : 0;
    edgeStates[edge].allowedSide = allowedSide;
    return true;
}

std::int8_t CNaviMesh::GetEdgeLayer(std::int32_t edge) const {
    std::int32_t sum = 0;
    for (std::int32_t l = 0; l < data.GetLayerCount(); ++l) {
        sum += data.GetLayer(l)->edgeCount;
        if (edge < sum) return static_cast<std::int8_t>(l);
    }
    return -1;
}

std::int8_t CNaviMesh::GetRegionLayer(std::int32_t region) const {
    std::int32_t sum = 0;
    for (std::int32_t l = 0; l < data.GetLayerCount(); ++l) {
        sum += data.GetLayer(l)->regionCount;
        if (region < sum) return static_cast<std::int8_t>(l);
    }
    return -1;
}

std::int32_t CNaviMesh::FindEdgeCost(std::int32_t e1, std::int32_t e2) const {
    const std::int32_t edges = data.GetEdgeCount();
    if (e1 < 0 || e2 < 0 || e1 >= edges || e2 >= edges) return -1;
    const std::int32_t a = e1 < e2 ? e1 : e2, b = e1 < e2 ? e2 : e1;
    const std::int32_t end = a + 1 < edges ? data.GetEdge(a + 1).firstCost : data.GetCostCount();
    for (std::int32_t i = data.GetEdge(a).firstCost; i < end; ++i)
        if (data.GetCost(i).otherEdge == b) return i;
    return -1;
}

float CNaviMesh::GetEdgeCost(std::int32_t a, std::int32_t b, float radius) const {
    const std::int32_t i = FindEdgeCost(a, b);
    if (i < 0 || data.GetCost(i).clearance < radius) return kFar;
    return data.GetCost(i).cost;
}

float CNaviMesh::RegionDistanceByWaypoints(std::uint16_t regionIndex, const float from[2], const float to[2],
                                           std::uint16_t s, std::uint16_t e, float radius) const {
    const S_NAVI_REGION* region = data.GetRegion(regionIndex);
    if (!region) return kFar;
    float running[2] = {from[0], from[1]};
    float distance = 0;
    auto stepTo = [&](std::int32_t k) {
        const S_NAVI_VERTEX& w = data.GetWaypoint(region->firstWaypoint + (k - region->firstPolygon));
        const float next[2] = {w.x, w.z};
        distance += planar(running, next);
        running[0] = next[0];
        running[1] = next[1];
    };
    for (std::int32_t k = s; k < e; ++k) {
        if (radius > data.GetPolygon(k).clearance) return kFar;
        stepTo(k);
    }
    for (std::int32_t k = s; k > e; --k) {
        if (radius > data.GetPolygon(k).clearance) return kFar;
        stepTo(k - 1);
    }
    if (radius > data.GetPolygon(e).clearance) return kFar;
    return distance + planar(running, to);
}

float CNaviMesh::RegionDistanceByPortals(std::uint16_t regionIndex, const float from[2], const float to[2],
                                         std::uint16_t s, std::uint16_t e, float radius, bool checkGoalSide) const {
    const S_NAVI_REGION* region = data.GetRegion(regionIndex);
    if (!region) return kFar;
    // The polygons come from callers, not the file: keep the waypoint reads inside the region.
    auto inside = [&](std::int32_t p) {
        return p >= region->firstPolygon && p < region->firstPolygon + region->polygonCount;
    };
    if (!inside(s) || !inside(e)) return kFar;
    auto fits = [&](std::int32_t k, std::int32_t next) {
        S_NAVI_VERTEX u, v;
        if (data.GetSharedSide(k, next, &u, &v)) return std::hypot(v.x - u.x, v.z - u.z) >= 2.0f * radius;
        return data.GetPolygon(k).clearance >= radius;
    };
    float running[2] = {from[0], from[1]};
    float distance = 0;
    auto stepTo = [&](std::int32_t k) {
        const S_NAVI_VERTEX& w = data.GetWaypoint(region->firstWaypoint + (k - region->firstPolygon));
        const float next[2] = {w.x, w.z};
        distance += planar(running, next);
        running[0] = next[0];
        running[1] = next[1];
    };
    for (std::int32_t k = s; k < e; ++k) {
        if (!fits(k, k + 1)) return kFar;
        stepTo(k);
    }
    for (std::int32_t k = s; k > e; --k) {
        if (!fits(k, k - 1)) return kFar;
        stepTo(k - 1);
    }
    if (checkGoalSide) {
        S_NAVI_VERTEX u, v;
        if (data.FindClosestSide(&u, &v, e, {to[0], to[1]}, false)) {
            if (!(std::hypot(v.x - u.x, v.z - u.z) >= 2.0f * radius)) return kFar;
        } else if (!(data.GetPolygon(e).clearance >= radius)) {
            return kFar;
        }
    }
    return distance + planar(running, to);
}

float CNaviMesh::GetRegionCost(std::uint16_t regionIndex, const float from[2], const float to[2], std::uint16_t s,
                               std::uint16_t e, float radius, bool fromStart) const {
    const S_NAVI_REGION* region = data.GetRegion(regionIndex);
    if (!region) return kFar;
    // Both polygons must lie in the region for its waypoints to lead between them.
    auto inside = [&](std::uint16_t p) {
        return p >= region->firstPolygon && p < region->firstPolygon + region->polygonCount;
    };
    if (!inside(s) || !inside(e)) return kFar;
    if (limit[2] > 0) {
        const float r2 = limit[2] * limit[2];
        auto in = [&](float x, float z) { return (x - limit[0]) * (x - limit[0]) + (z - limit[1]) * (z - limit[1]) < r2; };
        if (!in(from[0], from[1]) || !in(to[0], to[1])) return kFar;
        for (std::int32_t k = s; k < e; ++k) {
            const S_NAVI_VERTEX& w = data.GetWaypoint(region->firstWaypoint + (k - region->firstPolygon));
            if (!in(w.x, w.z)) return kFar;
        }
        for (std::int32_t k = s; k > e; --k) {
            const S_NAVI_VERTEX& w = data.GetWaypoint(region->firstWaypoint + (k - 1 - region->firstPolygon));
            if (!in(w.x, w.z)) return kFar;
        }
    }
    if (clearanceMode != 0) return RegionDistanceByPortals(regionIndex, from, to, s, e, radius, fromStart);
    return RegionDistanceByWaypoints(regionIndex, from, to, s, e, radius);
}

namespace {

void spatialPoint(const CNaviMeshData& data, const float xz[2], std::uint16_t polygon, float out[4]) {
    out[0] = xz[0];
    out[1] = data.GetHeight(polygon, xz[0], xz[1]);
    out[2] = xz[1];
    out[3] = 1.0f;
}

std::int8_t polygonLayer(const CNaviMeshData& data, std::uint16_t polygon) {
    std::int32_t running = 0;
    for (std::int32_t l = 0; l < data.GetLayerCount(); ++l) {
        running += data.GetLayer(l)->polygonCount;
        if (running > polygon) return static_cast<std::int8_t>(l);
    }
    return static_cast<std::int8_t>(-1);
}

}  // namespace

bool CNaviMesh::setUpRequest3D(S_NAVI_REQUEST* r, CNaviPathFollower* follower, const float start[3],
                               const float goal[3], float above, float below) {
    const std::int32_t edges = data.GetEdgeCount();
    r->follower = follower;
    r->start[0] = start[0];
    r->start[1] = start[2];
    r->goal[0] = goal[0];
    r->goal[1] = goal[2];
    r->startEntry = static_cast<std::uint16_t>(edges);
    r->goalEntry = static_cast<std::uint16_t>(edges + 1);
    r->startPolygon = data.FindPolygonAcrossLayers(start, above, below);
    r->goalPolygon = data.FindPolygonAcrossLayers(goal, above, below);
    if (r->startPolygon == kNone || r->goalPolygon == kNone) return false;
    r->startLayer = polygonLayer(data, r->startPolygon);
    r->goalLayer = polygonLayer(data, r->goalPolygon);
    spatialPoint(data, r->start, r->startPolygon, r->start3);
    spatialPoint(data, r->goal, r->goalPolygon, r->goal3);
    r->state = 3;
    return true;
}

bool CNaviMesh::setUpRequest(S_NAVI_REQUEST* r, CNaviPathFollower* follower, const float start[2],
                             std::int8_t startLayer, const float goal[2], std::int8_t goalLayer) {
    const auto edges = static_cast<std::uint16_t>(data.GetEdgeCount());
    r->follower = follower;
    r->start[0] = start[0];
    r->start[1] = start[1];
    r->goal[0] = goal[0];
    r->goal[1] = goal[1];
    r->startLayer = startLayer;
    r->goalLayer = goalLayer;
    r->startEntry = edges;
    r->goalEntry = static_cast<std::uint16_t>(edges + 1);
    r->startPolygon = r->goalPolygon = kNone;
    if (startLayer >= 0 && startLayer < data.GetLayerCount()) r->startPolygon = data.FindPolygon(start[0], start[1], startLayer);
    if (goalLayer >= 0 && goalLayer < data.GetLayerCount()) r->goalPolygon = data.FindPolygon(goal[0], goal[1], goalLayer);
    if (r->startPolygon == kNone || r->goalPolygon == kNone) return false;
    if (stepHook3D) {
        spatialPoint(data, r->start, r->startPolygon, r->start3);
        spatialPoint(data, r->goal, r->goalPolygon, r->goal3);
    }
    r->state = 3;
    return true;
}

bool CNaviMesh::answerSamePolygon(S_NAVI_REQUEST* r) {
    CNaviPathFollower* follower = r->follower;
    S_NAVI_PATH* path = NewPath();
    // The goal point carries no polygon, as on a searched path.
    const bool ok = path &&
                    AppendPoint(path, r->start[0], r->start[1], static_cast<std::uint8_t>(r->startLayer),
                                r->startPolygon, kNone) &&
                    AppendPoint(path, r->goal[0], r->goal[1], static_cast<std::uint8_t>(r->goalLayer), kNone, kNone);
    follower->Clear();
    if (!ok) {
        FreePath(path);
        follower->success = 0;
        return false;
    }
    path->distance = planar(r->start, r->goal);
    path->cost = 0;
    follower->SetPath(path);
    follower->success = 1;
    return true;
}

namespace {

S_NAVI_REQUEST* newRequest(CNaviBlockPool& pool) {
    auto* r = static_cast<S_NAVI_REQUEST*>(pool.Allocate(kNaviRequestBytes));
    if (!r) return nullptr;
    std::memset(r, 0, sizeof *r);
    r->kind = 1;
    r->startPolygon = r->goalPolygon = kNone;
    return r;
}

}  // namespace

bool CNaviMesh::queueRequest(S_NAVI_REQUEST* r, std::uint8_t priority, S_NAVI_REQUEST_ID* outId) {
    if (r->startPolygon != r->goalPolygon) {
        queue.Push(r, priority);
        r->follower->finished = 0;
        if (outId) *outId = r->id;
        return true;
    }
    const bool ok = answerSamePolygon(r);
    pool.Free(r);
    return ok;
}

bool CNaviMesh::RequestPath(CNaviPathFollower* follower, const float start[2], std::int8_t startLayer,
                            const float goal[2], std::int8_t goalLayer, std::uint8_t priority, S_NAVI_REQUEST_ID* outId) {
    if (!follower || !follower->finished) return false;
    if (outId) *outId = S_NAVI_REQUEST_ID{};
    S_NAVI_REQUEST* r = newRequest(pool);
    if (!r) return false;
    if (!setUpRequest(r, follower, start, startLayer, goal, goalLayer)) {
        follower->success = 0;
        pool.Free(r);
        return false;
    }
    return queueRequest(r, priority, outId);
}

bool CNaviMesh::RequestPath3D(CNaviPathFollower* follower, const float start[3], const float goal[3], float above,
                              float below, S_NAVI_REQUEST_ID* outId, std::uint8_t priority) {
    if (!follower || !follower->finished) return false;
    if (outId) *outId = S_NAVI_REQUEST_ID{};
    S_NAVI_REQUEST* r = newRequest(pool);
    if (!r) return false;
    if (!setUpRequest3D(r, follower, start, goal, above, below)) {
        follower->success = 0;
        pool.Free(r);
        return false;
    }
    return queueRequest(r, priority, outId);
}

std::int32_t CNaviMesh::WalkStraightToLimit(float out[2], const float from[2], const float to[2],
                                            std::int32_t layer, float radius) const {
    const S_NAVI_VERTEX a{from[0], from[1]}, b{to[0], to[1]};
    std::uint16_t stop = kNone;
    const std::int32_t result = data.WalkStraightWithHints(a, b, layer, radius, nullptr, nullptr, &stop);
    if (result != 0) return result;
    out[0] = from[0];
    out[1] = from[1];
    if (stop == kNone || stop >= data.GetHeader()->polygonCount) return 0;
    S_NAVI_VERTEX first{}, second{};
    const std::int32_t n = data.CountCrossings(a, b, stop, &first, &second);
    if (n == 1) {
        out[0] = first.x, out[1] = first.z;
    } else if (n >= 2) {
        const float d1 = (first.x - a.x) * (first.x - a.x) + (first.z - a.z) * (first.z - a.z);
        const float d2 = (second.x - a.x) * (second.x - a.x) + (second.z - a.z) * (second.z - a.z);
        const S_NAVI_VERTEX& pick = d1 < d2 ? first : second;
        out[0] = pick.x, out[1] = pick.z;
    }
    return 0;
}

float CNaviMesh::UpdateRequests(float seconds, std::int32_t expansions) {
    CSystem* system = CSystem::Get();
    const std::int64_t frequency = system ? system->GetCounterFrequency() : 1000;
    const double wanted = static_cast<double>(seconds) * static_cast<double>(frequency);
    const std::uint64_t budget = wanted > 0 ? static_cast<std::uint64_t>(wanted) : 0;
    const std::int64_t t0 = GetPerformanceCounter();
    std::int64_t now = t0;
    while (static_cast<std::uint64_t>(now - t0) < budget) {
        S_NAVI_REQUEST* r = queue.current;
        const bool fresh = r == nullptr;
        queue.current = nullptr;
        if (!r) r = queue.Front();
        if (!r) break;
        if (r->state == 2) {
            queue.Remove(r);
            if (r->follower) r->follower->finished = 1;
            pool.Free(r);
            break;
        }
        if (fresh) slicedSearch.Begin(r);
        slicedSearch.Step(expansions);
        if (r->state == 0) {
            queue.Remove(r);
            if (r->follower) r->follower->finished = 1;
            pool.Free(r);
        } else {
            queue.current = r;
        }
        now = GetPerformanceCounter();
    }
    now = GetPerformanceCounter();
    return static_cast<float>(static_cast<double>(now - t0) / static_cast<double>(frequency));
}

S_NAVI_REQUEST* CNaviMesh::CancelRequest(const S_NAVI_REQUEST_ID& id, bool forgetFollower) {
    S_NAVI_REQUEST* r = queue.Find(id);
    if (!r) return nullptr;
    r->state = 2;
    if (forgetFollower) r->follower = nullptr;
    return r;
}

bool CNaviMesh::FindPath(CNaviPathFollower* follower, const float start[2], std::int8_t startLayer,
                         const float goal[2], std::int8_t goalLayer) {
    if (!follower) return false;
    S_NAVI_REQUEST r;
    std::memset(&r, 0, sizeof r);
    r.kind = 1;
    if (!setUpRequest(&r, follower, start, startLayer, goal, goalLayer)) {
        follower->success = 0;
        return false;
    }
    if (r.startPolygon == r.goalPolygon) return answerSamePolygon(&r);
    syncSearch.Begin(&r);
    return syncSearch.RunToEnd();
}

// ---------------------------------------------------------------- search

bool CNaviSearch::Init(CNaviMesh* owner, S_NAVI_SEARCH_ENTRY* array) {
    if (!owner || !array) return false;
    mesh = owner;
    entries = array;
    entryCount = static_cast<std::uint32_t>(owner->GetData().GetEdgeCount()) + 2;
    return true;
}

void CNaviSearch::Begin(S_NAVI_REQUEST* r) {
    request = r;
    for (std::uint32_t i = 0; i < entryCount; ++i) entries[i] = {0.0f, kFar, kNone, 255, 0};
    entries[r->startEntry].cost = 0.0f;
}

void CNaviSearch::Step(std::int32_t n) {
    if (!request) return;
    if (request->state == 3) {
        for (std::int32_t i = 0; i < n; ++i) {
            if (!Expand()) continue;
            if (entries[request->goalEntry].closed) {
                request->state = 4;
            } else {
                if (request->follower) request->follower->success = 0;
                request->state = 0;
            }
            break;
        }
    } else if (request->state == 4) {
        const bool built = BuildPath();
        if (request->follower) request->follower->success = built ? 1 : 0;
        request->state = 0;
    }
}

bool CNaviSearch::RunToEnd() {
    if (!request || request->state == 0) return false;
    bool found = false;
    while (request->state != 0) {
        found = found || request->state == 4;
        Step(10);
        found = found || request->state == 4;
    }
    return found;
}

std::uint16_t CNaviSearch::FindCheapestOpen() const {
    std::uint16_t best = kNone;
    float cost = kFar;
    for (std::uint32_t i = 0; i < entryCount; ++i)
        if (!entries[i].closed && entries[i].cost < cost) {
            cost = entries[i].cost;
            best = static_cast<std::uint16_t>(i);
        }
    return best;
}

void CNaviSearch::EntryPoint(std::uint16_t entry, float out[2], std::uint16_t* polygon, std::int8_t* layer) const {
    const CNaviMeshData& data = mesh->GetData();
    if (entry == request->startEntry) {
        out[0] = request->start[0];
        out[1] = request->start[1];
        *polygon = request->startPolygon;
        *layer = request->startLayer;
        return;
    }
    const S_NAVI_EDGE& e = data.GetEdge(entry);
    out[0] = e.waypoint[0];
    out[1] = e.waypoint[1];
    const std::int32_t beyond = e.polygon[1 - (entries[entry].side & 1)];
    *polygon = beyond < 0 ? kNone : static_cast<std::uint16_t>(beyond);
    *layer = mesh->GetEdgeLayer(entry);
}

bool CNaviSearch::Expand() {
    const CNaviMeshData& data = mesh->GetData();
    const std::uint16_t current = FindCheapestOpen();
    if (current == kNone) return true;
    entries[current].closed = 1;
    if (current == request->goalEntry) return true;
    float from[2];
    std::uint16_t fromPolygon;
    std::int8_t layer;
    EntryPoint(current, from, &fromPolygon, &layer);
    const std::uint16_t region = mesh->GetPolygonRegion(fromPolygon);
    if (region == kNone) {
        // The edge leads onto a joined edge: carry on from its partner.
        if (current != request->startEntry) {
            const std::uint16_t partner = data.GetEdge(current).linkedEdge;
            if (partner != kNone && !entries[partner].closed) Relax(kNone, current, partner, 1);
        }
        return false;
    }
    if (region == mesh->GetPolygonRegion(request->goalPolygon)) {
        const float cost = mesh->GetRegionCost(region, from, request->goal, fromPolygon, request->goalPolygon,
                                               request->follower ? request->follower->radius : 0.0f);
        S_NAVI_SEARCH_ENTRY& goal = entries[request->goalEntry];
        if (cost < kFar && cost + entries[current].cost < goal.cost) {
            goal.cost = cost + entries[current].cost;
            goal.distance = entries[current].distance + cost;
            goal.parent = current;
            goal.side = 255;
        }
    }
    const S_NAVI_REGION* r = data.GetRegion(region);
    for (std::int32_t i = 0; i < r->linkCount; ++i) {
        const S_NAVI_REGION_LINK& link = data.GetLink(r->firstLink + i);
        const auto edge = static_cast<std::uint16_t>(link.edge);
        if (edge == current || entries[edge].closed || !mesh->IsEdgeUsable(edge, link.end)) continue;
        Relax(region, current, edge, static_cast<std::uint8_t>(link.end));
    }
    return false;
}

namespace {

const std::uint32_t* regionRow(const CNaviMesh* mesh, std::uint16_t region) {
    const CNaviMeshData& data = mesh->GetData();
    const S_NAVI_REGION* r = region == kNone ? nullptr : data.GetRegion(region);
    if (!r || r->attribute == kNone) return nullptr;
    return data.GetAttributeRecord(r->attribute, nullptr);
}

std::uint16_t regionOf(const CNaviMesh* mesh, std::int32_t polygon) {
    return polygon < 0 ? kNone : mesh->GetPolygonRegion(polygon);
}

}  // namespace

void CNaviSearch::Relax(std::uint16_t region, std::uint16_t current, std::uint16_t next, std::uint8_t side) {
    const CNaviMeshData& data = mesh->GetData();
    void* user = request->follower ? request->follower->user : nullptr;
    float width = request->follower ? request->follower->radius : 0.0f;
    const S_NAVI_EDGE& nextEdge = data.GetEdge(next);
    const bool fromStart = current == request->startEntry;
    if (NaviPassageHook pass = mesh->GetPassageHook()) {
        S_NAVI_PASS_INFO info{};
        const std::uint16_t behind =
            fromStart ? kNone : regionOf(mesh, data.GetEdge(current).polygon[entries[current].side & 1]);
        const std::uint16_t beyond = regionOf(mesh, nextEdge.polygon[1 - (side & 1)]);
        info.behind = regionRow(mesh, behind);
        info.current = regionRow(mesh, region);
        info.beyond = regionRow(mesh, beyond);
        const bool nextJoined = nextEdge.linkedEdge != kNone && nextEdge.linkedEdge < data.GetEdgeCount();
        const bool currentJoined = !fromStart && data.GetEdge(current).linkedEdge != kNone &&
                                   data.GetEdge(current).linkedEdge < data.GetEdgeCount();
        if (nextJoined && currentJoined && (behind != kNone || beyond != kNone)) {
            info.outgoing[0] = info.behind;
            info.outgoing[1] = info.beyond;
        } else {
            if (nextJoined) {
                info.outgoing[0] = info.current;
                info.outgoing[1] = regionRow(mesh, regionOf(mesh, data.GetEdge(nextEdge.linkedEdge).polygon[0]));
            }
            if (currentJoined) {
                const S_NAVI_EDGE& partner = data.GetEdge(data.GetEdge(current).linkedEdge);
                info.incoming[0] = regionRow(mesh, regionOf(mesh, partner.polygon[0]));
                info.incoming[1] = info.current;
            }
        }
        if ((pass(&info, user) & 0xFF) != 0) width = 0.0f;
    }
    float base;
    if (fromStart) {
        const std::int32_t near = nextEdge.polygon[side & 1];
        base = near < 0 ? kFar
                        : mesh->GetRegionCost(region, request->start, nextEdge.waypoint, request->startPolygon,
                                              static_cast<std::uint16_t>(near), width, true);
    } else if (mesh->GetClearanceMode() == 0) {
        base = mesh->GetEdgeCost(current, next, width);
    } else {
        // By portal width: the pair's record must leave room beyond the agent.
        const std::int32_t i = mesh->FindEdgeCost(current, next);
        base = i >= 0 && data.GetCost(i).clearance - width > 0 ? data.GetCost(i).cost : kFar;
    }
    if (!(base < kFar)) return;
    float total = base;
    NaviStepHook hook = mesh->GetStepHook();
    NaviStepHook3D hook3D = mesh->GetStepHook3D();
    if ((hook || hook3D) && (region != kNone || mesh->GetHookOnJoins())) {
        S_NAVI_STEP_INFO info{};
        float from[2];
        std::uint16_t polygon;
        std::int8_t layer;
        EntryPoint(current, from, &polygon, &layer);
        info.from[0] = from[0];
        info.from[1] = from[1];
        info.to[0] = nextEdge.waypoint[0];
        info.to[1] = nextEdge.waypoint[1];
        info.fromLayer = layer;
        info.previousAttribute = info.currentAttribute = info.nextAttribute = info.pairAttribute = -1;
        const S_NAVI_REGION* here = region == kNone ? nullptr : data.GetRegion(region);
        if (here && here->attribute != kNone) info.currentAttribute = here->attribute;
        const std::uint16_t beyond = regionOf(mesh, nextEdge.polygon[1 - (side & 1)]);
        const S_NAVI_REGION* there = beyond == kNone ? nullptr : data.GetRegion(beyond);
        if (there && there->attribute != kNone) info.nextAttribute = there->attribute;
        if (!fromStart) {
            const std::uint16_t behind = regionOf(mesh, data.GetEdge(current).polygon[entries[current].side & 1]);
            const S_NAVI_REGION* back = behind == kNone ? nullptr : data.GetRegion(behind);
            if (back && back->attribute != kNone) info.previousAttribute = back->attribute;
        }
        if (info.previousAttribute >= 0)
            info.previousRow = data.GetAttributeRecord(static_cast<std::uint16_t>(info.previousAttribute), nullptr);
        if (info.currentAttribute >= 0)
            info.currentRow = data.GetAttributeRecord(static_cast<std::uint16_t>(info.currentAttribute), nullptr);
        if (info.nextAttribute >= 0)
            info.nextRow = data.GetAttributeRecord(static_cast<std::uint16_t>(info.nextAttribute), nullptr);
        info.baseCost = base;
        info.currentCost = entries[current].cost;
        info.currentDistance = entries[current].distance;
        if (hook) {
            const float extra = hook(&info, user);
            // A hook may make a step free, never cheaper than that.
            total += extra > -base ? extra : -base;
        }
        if (hook3D) {
            S_NAVI_STEP_INFO3D spatial{};
            // On the plane of the edge's first polygon (its other one when the
            // first is missing); all zero without either.
            auto edgePoint = [&](const S_NAVI_EDGE& e, float out[4]) {
                const std::int32_t p = e.polygon[0] >= 0 ? e.polygon[0] : e.polygon[1];
                if (p < 0) return;
                out[0] = e.waypoint[0];
                out[1] = data.GetHeight(p, e.waypoint[0], e.waypoint[1]);
                out[2] = e.waypoint[1];
                out[3] = 1.0f;
            };
            if (fromStart) {
                for (int k = 0; k < 4; ++k) spatial.from[k] = request->start3[k];
            } else {
                edgePoint(data.GetEdge(current), spatial.from);
            }
            edgePoint(nextEdge, spatial.to);
            spatial.fromLayer = info.fromLayer;
            spatial.previousAttribute = info.previousAttribute;
            spatial.currentAttribute = info.currentAttribute;
            spatial.nextAttribute = info.nextAttribute;
            spatial.pairAttribute = info.pairAttribute;
            spatial.previousRow = info.previousRow;
            spatial.currentRow = info.currentRow;
            spatial.nextRow = info.nextRow;
            spatial.pairRow = info.pairRow;
            spatial.baseCost = total;
            spatial.currentCost = info.currentCost;
            spatial.currentDistance = info.currentDistance;
            const float extra = hook3D(&spatial, user);
            total += extra > -total ? extra : -total;
        }
    }
    const float candidate = total + entries[current].cost;
    S_NAVI_SEARCH_ENTRY& n = entries[next];
    if (n.cost > candidate) {
        n.cost = candidate;
        n.distance = entries[current].distance + base;
        n.parent = current;
        n.side = side;
    }
}

bool CNaviSearch::BuildPath() {
    const CNaviMeshData& data = mesh->GetData();
    CNaviPathFollower* follower = request->follower;
    S_NAVI_PATH* path = mesh->NewPath();
    bool ok = path && mesh->InsertPointAtHead(path, request->goal[0], request->goal[1],
                                              static_cast<std::uint8_t>(request->goalLayer), kNone, kNone);
    std::uint16_t e = request->goalEntry;
    std::uint32_t guard = 0;
    while (ok && entries[e].parent != kNone && guard++ < entryCount) {
        const std::uint16_t p = entries[e].parent;
        std::uint16_t a;
        if (e == request->goalEntry) {
            a = request->goalPolygon;
        } else {
            const std::int32_t poly = data.GetEdge(e).polygon[entries[e].side & 1];
            a = poly < 0 ? kNone : static_cast<std::uint16_t>(poly);
        }
        const std::uint16_t r = mesh->GetPolygonRegion(a);
        float point[2];
        std::uint16_t pPolygon;
        std::int8_t pLayer;
        EntryPoint(p, point, &pPolygon, &pLayer);
        if (r != kNone) {
            // The region's crossing points between the two polygons.
            const S_NAVI_REGION* region = data.GetRegion(r);
            const std::int8_t regionLayer = mesh->GetRegionLayer(r);
            const std::int32_t base = region->firstPolygon;
            for (std::int32_t i = a; ok && pPolygon != kNone && i > pPolygon; --i) {
                const S_NAVI_VERTEX& w = data.GetWaypoint(region->firstWaypoint + (i - base - 1));
                ok = mesh->InsertPointAtHead(path, w.x, w.z, static_cast<std::uint8_t>(regionLayer),
                                             static_cast<std::uint16_t>(i), kNone);
            }
            for (std::int32_t i = a; ok && pPolygon != kNone && i < pPolygon; ++i) {
                const S_NAVI_VERTEX& w = data.GetWaypoint(region->firstWaypoint + (i - base));
                ok = mesh->InsertPointAtHead(path, w.x, w.z, static_cast<std::uint8_t>(regionLayer),
                                             static_cast<std::uint16_t>(i), kNone);
            }
        }
        if (ok)
            ok = mesh->InsertPointAtHead(path, point[0], point[1], static_cast<std::uint8_t>(pLayer), pPolygon,
                                         p == request->startEntry ? kNone : p);
        e = p;
    }
    if (follower) follower->Clear();
    if (!ok) {
        mesh->FreePath(path);
        return false;
    }
    path->distance = entries[request->goalEntry].distance;
    path->cost = entries[request->goalEntry].cost;
    path->searched = 1;
    if (follower) follower->SetPath(path);
    else mesh->FreePath(path);
    return true;
}

}  // namespace vexa
