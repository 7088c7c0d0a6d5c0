// Walking a path: advancing over its points, stepping toward them, heights
// and peeks at the points around the one in hand.
#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/CNaviMeshData.h"
#include "engine/navigation/CNaviSearch.h"
#include "engine/navigation/NaviGeometry.h"
#include "engine/navigation/NaviPath.h"

namespace vexa {

namespace {

const float kZero[4] = {0, 0, 0, 0};

// Path points carry polygons the mesh gave them; still, a point is read
// against the mesh only when its polygon lies inside it.
bool naviPathFollowerValidPolygon(const CNaviMesh* mesh, std::uint16_t p) {
    return mesh && p != 0xFFFF && mesh->GetData().GetHeader() && p < mesh->GetData().GetHeader()->polygonCount;
}

float naviPathFollowerHeightOn(const CNaviMesh* mesh, std::uint16_t p, float x, float z) {
    return naviPathFollowerValidPolygon(mesh, p) ? mesh->GetData().GetHeight(p, x, z) : FLT_MAX;
}

// The height rule: first point on its own polygon, last point on the one
// before it, others the mean of both planes that exist.
float heightAt(const CNaviMesh* mesh, const S_NAVI_PATH_POINT* pt, std::uint16_t previousPolygon) {
    if (!pt->previous) return naviPathFollowerHeightOn(mesh, pt->polygon, pt->x, pt->z);
    if (!pt->next) return naviPathFollowerHeightOn(mesh, previousPolygon, pt->x, pt->z);
    float sum = 0;
    int n = 0;
    for (std::uint16_t p : {previousPolygon, pt->polygon})
        if (naviPathFollowerValidPolygon(mesh, p)) {
            sum += mesh->GetData().GetHeight(p, pt->x, pt->z);
            ++n;
        }
    return n ? sum / static_cast<float>(n) : 0.0f;
}

void to3D(float out[4], const S_NAVI_PATH_POINT* pt, float h) {
    out[0] = pt->x;
    out[1] = h;
    out[2] = pt->z;
    out[3] = 1.0f;
}

}  // namespace

bool CNaviPathFollower::Init(float agentRadius, bool refineFlag, void* userValue) {
    Clear();
    radius = agentRadius;
    refine = refineFlag ? 1 : 0;
    user = userValue;
    walkParameter = 0;
    smoothBeforeStraighten = 0;
    steering[0] = steering[1] = 0.0f;
    return true;
}

void CNaviPathFollower::Rewind() { point = path ? path->first : nullptr; }

float CNaviPathFollower::GetPathCost() const { return path ? path->cost : 0.0f; }
float CNaviPathFollower::GetPathDistance() const { return path ? path->distance : 0.0f; }
std::int32_t CNaviPathFollower::GetPointCount() const { return path ? path->pointCount : 0; }

float CNaviPathFollower::GetRemainingDistance(const float position[2], std::int32_t layer) const {
    if (!point || point->layer != layer) return FLT_MAX;
    const S_NAVI_PATH_POINT* next = point->next;
    if (!next) return 0.0f;
    float d = std::hypot(next->x - position[0], next->z - position[1]);
    for (const S_NAVI_PATH_POINT* a = next; a->next; a = a->next)
        if (a->polygon != 0xFFFF) d += std::hypot(a->next->x - a->x, a->next->z - a->z);
    return d;
}

void CNaviPathFollower::CopyPoints(float (*positions)[2], std::int8_t* layers) const {
    std::int32_t i = 0;
    for (const S_NAVI_PATH_POINT* p = path ? path->first : nullptr; p; p = p->next, ++i) {
        if (positions) positions[i][0] = p->x, positions[i][1] = p->z;
        if (layers) layers[i] = static_cast<std::int8_t>(p->layer);
    }
}

std::int32_t CNaviPathFollower::CopyPointsFrom(float (*positions)[2], std::int8_t* layers, std::uint16_t* polygons,
                                               std::int32_t start, std::int32_t count) const {
    std::int32_t i = 0, copied = 0;
    for (const S_NAVI_PATH_POINT* p = path ? path->first : nullptr; p && copied < count; p = p->next, ++i) {
        if (i < start) continue;
        if (positions) positions[copied][0] = p->x, positions[copied][1] = p->z;
        if (layers) layers[copied] = static_cast<std::int8_t>(p->layer);
        if (polygons) polygons[copied] = p->polygon;
        ++copied;
    }
    return copied;
}

void CNaviPathFollower::GetPoints3D(float (*out)[4], std::int8_t* layers) const {
    std::int32_t i = 0;
    for (const S_NAVI_PATH_POINT* p = path ? path->first : nullptr; p; p = p->next, ++i) {
        if (out) to3D(out[i], p, heightAt(path->owner, p, p->previous ? p->previous->polygon : 0xFFFF));
        if (layers) layers[i] = static_cast<std::int8_t>(p->layer);
    }
}

const float* CNaviPathFollower::GetFirstPoint() const { return path && path->first ? &path->first->x : kZero; }

const float* CNaviPathFollower::GetLastPoint() const {
    const S_NAVI_PATH_POINT* p = path ? path->first : nullptr;
    while (p && p->next) p = p->next;
    return p ? &p->x : kZero;
}

std::int32_t CNaviPathFollower::GetFirstLayer() const { return path && path->first ? path->first->layer : -1; }

std::int32_t CNaviPathFollower::GetLastLayer() const {
    const S_NAVI_PATH_POINT* p = path ? path->first : nullptr;
    while (p && p->next) p = p->next;
    return p ? p->layer : -1;
}

bool CNaviPathFollower::GetPointAt(float out[2], std::int8_t* layer, std::int32_t index) const {
    const S_NAVI_PATH_POINT* p = path && index >= 0 ? path->first : nullptr;
    for (std::int32_t i = 0; p && i < index; ++i) p = p->next;
    if (!p) return false;
    if (out) out[0] = p->x, out[1] = p->z;
    if (layer) *layer = static_cast<std::int8_t>(p->layer);
    return true;
}

std::int32_t CNaviPathFollower::Advance(float out[2], std::int8_t* layer, std::uint16_t* polygon) {
    if (!path || !point || !path->owner) return kNoPath;
    if (!point->next) return kLastPoint;
    const std::uint16_t left = point->polygon;
    if (refine && left != 0xFFFF) {
        const float here[2] = {out ? out[0] : point->x, out ? out[1] : point->z};
        RefineNext(here);
    }
    point = point->next;
    if (out) out[0] = point->x, out[1] = point->z;
    if (layer) *layer = static_cast<std::int8_t>(point->layer);
    if (polygon) *polygon = point->polygon;
    // Every crossing is tested, polygon 0 included: a closed edge into the
    // first polygon is as closed as any other.
    const bool refused = point->edge != 0xFFFF && !path->owner->IsEdgeUsableInto(point->edge, point->polygon);
    if (!point->next) return kLastPoint;
    if (refused) return kEdgeRefused;
    return left == 0xFFFF ? kOffMesh : kOnPath;
}

std::int32_t CNaviPathFollower::Advance3D(float out[4], std::int8_t* layer) {
    const std::uint16_t left = point ? point->polygon : 0xFFFF;
    const S_NAVI_PATH_POINT* before = point;
    const std::int32_t status = Advance(nullptr, layer, nullptr);
    if (status != kNoPath && out && point != before) to3D(out, point, heightAt(path->owner, point, left));
    return status;
}

std::int32_t CNaviPathFollower::AdvanceByPolygon(float out[2], std::uint16_t* polygon) {
    if (!path || !point || !path->owner) return kNoPath;
    if (!point->next) return kLastPoint;
    point = point->next;
    if (out) out[0] = point->x, out[1] = point->z;
    if (polygon) *polygon = point->polygon;
    const bool refused = point->edge != 0xFFFF && !path->owner->IsEdgeUsableInto(point->edge, point->polygon);
    if (!point->next) return kLastPoint;
    if (refused) return kEdgeRefused;
    return point->polygon == 0xFFFF ? kOffMesh : kOnPath;
}

std::int32_t CNaviPathFollower::GetPointInHand3D(float out[4], std::uint16_t* polygon) const {
    if (!path || !point || !path->owner) return kNoPath;
    if (out) to3D(out, point, naviPathFollowerHeightOn(path->owner, point->polygon, point->x, point->z));
    if (polygon) *polygon = point->polygon;
    if (!point->next) return kLastPoint;
    if (point->edge != 0xFFFF && !path->owner->IsEdgeUsableInto(point->edge, point->polygon)) return kEdgeRefused;
    if (point->previous && point->previous->polygon == 0xFFFF) return kOffMesh;
    return kOnPath;
}

std::int32_t CNaviPathFollower::MoveToward(float position[2], std::int8_t* layer, float step) {
    if (!path || !point || !path->owner || !layer || point->layer != static_cast<std::uint8_t>(*layer)) return kNoPath;
    if (!point->next) return kLastPoint;
    S_NAVI_PATH_POINT* next = point->next;
    if (path->searched && point->polygon == 0xFFFF) {
        // A joint to another layer: jump over it.
        point = next;
        position[0] = point->x, position[1] = point->z;
        *layer = static_cast<std::int8_t>(point->layer);
        return kOffMesh;
    }
    if (refine) {
        RefineNext(position);
        // A nudge inside the refinement may have passed the point in hand on.
        if (!point->next) return kLastPoint;
        next = point->next;
    }
    S_NAVI_VERTEX at{position[0], position[1]};
    const bool arrived = StepToward(&at, {next->x, next->z}, step);
    if (!arrived) {
        position[0] = at.x, position[1] = at.z;
        return kOnPath;
    }
    if (next->edge != 0xFFFF && !path->owner->IsEdgeUsableInto(next->edge, next->polygon)) return kEdgeRefused;
    point = next;
    position[0] = point->x, position[1] = point->z;
    *layer = static_cast<std::int8_t>(point->layer);
    return point->next ? kOnPath : kLastPoint;
}

std::int32_t CNaviPathFollower::MoveAlong(float position[2], std::int8_t* layer, float distance, bool detour) {
    if (!path || !point || !path->owner || !layer || point->layer != static_cast<std::uint8_t>(*layer)) return kNoPath;
    if (!point->next) return kLastPoint;
    if (path->searched && point->polygon == 0xFFFF) {
        point = point->next;
        position[0] = point->x, position[1] = point->z;
        *layer = static_cast<std::int8_t>(point->layer);
        return kOffMesh;
    }
    if (refine) {
        RefineNext(position);
        if (!point->next) return kLastPoint;
    }
    S_NAVI_MOVE_STEP step{};
    step.agent = position;
    step.current = point;
    step.step = distance;
    step.radius = radius;
    step.planDetours = detour ? 1 : 0;
    step.searched = path->searched;
    step.mask = walkParameter;
    path->owner->StepWithAvoidance(&step);
    if (step.result < 1) return step.result;
    if (step.reached != point) {
        const S_NAVI_PATH_POINT* next = point->next;
        if (next->edge != 0xFFFF && !path->owner->IsEdgeUsableInto(next->edge, next->polygon)) return kEdgeRefused;
    }
    point = step.reached;
    position[0] = step.position[0], position[1] = step.position[1];
    *layer = static_cast<std::int8_t>(point->layer);
    return point->next ? kOnPath : kLastPoint;
}

bool CNaviPathFollower::PeekObstacle(const CNaviObstacle* obstacle, std::int32_t k) const {
    const S_NAVI_PATH_POINT* p = GetPointOffset(k);
    if (!p || !path || !naviPathFollowerValidPolygon(path->owner, p->polygon)) return false;
    return path->owner->IsObstacleOnPolygon(obstacle, p->polygon);
}

S_NAVI_PATH_POINT* CNaviPathFollower::GetPointOffset(std::int32_t k) const {
    S_NAVI_PATH_POINT* p = point;
    for (; p && k > 0; --k) p = p->next;
    for (; p && k < 0; ++k) p = p->previous;
    return p;
}

std::int32_t CNaviPathFollower::PeekPoint(float out[2], std::int8_t* layer, std::int32_t k) const {
    const S_NAVI_PATH_POINT* p = GetPointOffset(k);
    if (!p) return -1;
    if (out) out[0] = p->x, out[1] = p->z;
    if (layer) *layer = static_cast<std::int8_t>(p->layer);
    if (!p->next) return kLastPoint;
    return p->polygon == 0xFFFF ? kOffMesh : kOnPath;
}

std::int32_t CNaviPathFollower::PeekPoint3D(float out[4], std::int8_t* layer, std::int32_t k) const {
    const S_NAVI_PATH_POINT* p = GetPointOffset(k);
    if (!p || !path) return kNoPath;
    if (out) to3D(out, p, heightAt(path->owner, p, p->previous ? p->previous->polygon : 0xFFFF));
    if (layer) *layer = static_cast<std::int8_t>(p->layer);
    if (!p->next) return kLastPoint;
    return p->polygon == 0xFFFF ? kOffMesh : kOnPath;
}

namespace {

template <typename Find>
std::int32_t peekSide(const CNaviPathFollower& f, float start[2], float end[2], std::int8_t* layer, std::int32_t k,
                      Find find) {
    const S_NAVI_PATH* path = f.path;
    const S_NAVI_PATH_POINT* p = f.GetPointOffset(k);
    if (!path || !path->owner || !p) return -1;
    if (layer) *layer = static_cast<std::int8_t>(p->layer);
    if (naviPathFollowerValidPolygon(path->owner, p->polygon)) {
        S_NAVI_VERTEX u{}, v{};
        if (find(path->owner->GetData(), &u, &v, p)) {
            if (start) start[0] = u.x, start[1] = u.z;
            if (end) end[0] = v.x, end[1] = v.z;
        }
    }
    if (!p->next) return CNaviPathFollower::kLastPoint;
    return p->polygon == 0xFFFF ? CNaviPathFollower::kOffMesh : CNaviPathFollower::kOnPath;
}

}  // namespace

std::int32_t CNaviPathFollower::PeekClosestSide(float start[2], float end[2], std::int8_t* layer,
                                                std::int32_t k) const {
    return peekSide(*this, start, end, layer, k,
                    [](const CNaviMeshData& d, S_NAVI_VERTEX* u, S_NAVI_VERTEX* v, const S_NAVI_PATH_POINT* p) {
                        return d.FindClosestSide(u, v, p->polygon, {p->x, p->z}, false);
                    });
}

std::int32_t CNaviPathFollower::PeekClosestSideStable(float start[2], float end[2], std::int8_t* layer,
                                                      std::int32_t k, bool portalsOnly) const {
    return peekSide(*this, start, end, layer, k,
                    [portalsOnly](const CNaviMeshData& d, S_NAVI_VERTEX* u, S_NAVI_VERTEX* v,
                                  const S_NAVI_PATH_POINT* p) {
                        return d.FindClosestSideStable(u, v, p->polygon, {p->x, p->z}, portalsOnly);
                    });
}

bool CNaviPathFollower::IsInPointPolygon(const float position[2], std::int32_t layer, std::int32_t k) const {
    const S_NAVI_PATH_POINT* p = GetPointOffset(k);
    if (!p || !path || !path->owner) return false;
    return path->owner->GetData().FindPolygon(position[0], position[1], layer) == p->polygon;
}

std::int32_t CNaviPathFollower::PeekPolygonVertexCount(std::int32_t k) const {
    const S_NAVI_PATH_POINT* p = GetPointOffset(k);
    if (!p || !path || !naviPathFollowerValidPolygon(path->owner, p->polygon)) return 0;
    return path->owner->GetData().GetPolygon(p->polygon).vertexCount;
}

void CNaviPathFollower::PeekPolygonVertices(float (*out)[2], std::int32_t k) const {
    const std::int32_t n = PeekPolygonVertexCount(k);
    if (!out || n == 0) return;
    const S_NAVI_PATH_POINT* p = GetPointOffset(k);
    for (std::int32_t i = 0; i < n; ++i) {
        const S_NAVI_VERTEX& v = path->owner->GetData().GetPolygonVertex(p->polygon, i);
        out[i][0] = v.x, out[i][1] = v.z;
    }
}

std::int32_t CNaviPathFollower::PeekAttributeIndex(std::int32_t k) const {
    const S_NAVI_PATH_POINT* p = GetPointOffset(k);
    if (!p || !path || !naviPathFollowerValidPolygon(path->owner, p->polygon)) return -1;
    const CNaviMeshData& d = path->owner->GetData();
    const S_NAVI_REGION* r = d.GetRegion(d.GetPolygon(p->polygon).region);
    return r && r->attribute != 0xFFFF ? r->attribute : -1;
}

const std::uint32_t* CNaviPathFollower::PeekAttributeRecord(std::int32_t k) const {
    const std::int32_t index = PeekAttributeIndex(k);
    if (index < 0) return nullptr;
    return path->owner->GetData().GetAttributeRecord(static_cast<std::uint16_t>(index), nullptr);
}

void CNaviPathFollower::ForEachSegment(SegmentVisitor visit, void* userData, std::int32_t layerFilter) const {
    if (!visit) return;
    for (const S_NAVI_PATH_POINT* a = path ? path->first : nullptr; a && a->next; a = a->next) {
        const S_NAVI_PATH_POINT* b = a->next;
        if (layerFilter >= 0 && (a->layer != layerFilter || b->layer != layerFilter)) continue;
        const float s[2] = {a->x, a->z}, e[2] = {b->x, b->z};
        visit(s, e, userData);
    }
}

}  // namespace vexa
