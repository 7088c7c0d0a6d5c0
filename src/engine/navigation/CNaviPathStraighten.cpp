// Pulling a searched path straight while it is walked: points move along
// the portals they stand on, never to other polygons, so their polygons,
// edges and layers stay valid.
#include <cmath>

#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/CNaviMeshData.h"
#include "engine/navigation/CNaviSearch.h"
#include "engine/navigation/NaviGeometry.h"
#include "engine/navigation/NaviPath.h"

namespace vexa {

namespace {

S_NAVI_VERTEX pointAt(const S_NAVI_PATH_POINT* p) { return {p->x, p->z}; }

void place(S_NAVI_PATH_POINT* p, const S_NAVI_VERTEX& v) { p->x = v.x, p->z = v.z; }

float length(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b) { return std::hypot(b.x - a.x, b.z - a.z); }

bool valid(const CNaviMesh* mesh, std::uint16_t polygon) {
    return polygon != kNaviNone && polygon < mesh->GetData().GetHeader()->polygonCount;
}

// The point `d` from `from` toward `to` (`from` itself for equal points).
S_NAVI_VERTEX toward(const S_NAVI_VERTEX& from, const S_NAVI_VERTEX& to, float d) {
    const float len = length(from, to);
    if (!(len > 0.0f)) return from;
    return {from.x + (to.x - from.x) * d / len, from.z + (to.z - from.z) * d / len};
}

// The nearer of two points to `p`, the second on ties.
const S_NAVI_VERTEX& nearer(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& p) {
    return length(a, p) < length(b, p) ? a : b;
}

// One straightening step at c: n onto the portal where p-m crosses it.
bool clipNext(const CNaviMesh* mesh, const S_NAVI_PATH_POINT* c, S_NAVI_PATH_POINT* n, const S_NAVI_VERTEX& p,
              float radius) {
    const S_NAVI_PATH_POINT* m = n->next;
    const CNaviMeshData& d = mesh->GetData();
    if (!valid(mesh, c->polygon) || !valid(mesh, n->polygon)) return false;
    if (!d.CrossesShrunkenPortal(p, pointAt(m), c->polygon, n->polygon, radius)) return false;
    S_NAVI_VERTEX a = p, b = pointAt(m);
    if (!d.ClipToPortalSides(&a, &b, c->polygon)) return false;
    place(n, b);
    return true;
}

}  // namespace

std::int32_t CNaviPathFollower::RefineNext(const float position[2]) {
    if (!path || !path->searched || !path->owner || !point || !point->next || !point->next->next) return 0;
    S_NAVI_VERTEX p{position[0], position[1]};
    // Standing on the point in hand, the agent is first nudged toward the
    // next point so that the line to the point after it is not degenerate.
    if (length(p, pointAt(point)) <= kNaviEpsilon && length(p, pointAt(point->next)) >= 1.0f) {
        const std::uint8_t saved = refine;
        refine = 0;
        float moved[2] = {p.x, p.z};
        std::int8_t layer = static_cast<std::int8_t>(point->layer);
        MoveToward(moved, &layer, 0.1f);
        refine = saved;
        p = {moved[0], moved[1]};
        if (!point->next || !point->next->next) return 0;
    }
    return clipNext(path->owner, point, point->next, p, radius) ? 1 : 0;
}

namespace {

void pullCorner(const CNaviMesh* mesh, const S_NAVI_PATH_POINT* c, S_NAVI_VERTEX p, S_NAVI_PATH_POINT* q, float d,
                float radius) {
    const S_NAVI_PATH_POINT* n = c->next;
    const S_NAVI_PATH_POINT* m = n ? n->next : nullptr;
    if (!m || !q || !q->next) return;
    if (d < 0.0f) d = radius;
    if (length(p, pointAt(c)) <= kNaviEpsilon && length(p, pointAt(n)) >= 1.0f) StepToward(&p, pointAt(n), 0.1f);
    if (!valid(mesh, c->polygon) || !valid(mesh, n->polygon)) return;
    const CNaviMeshData& data = mesh->GetData();
    if (data.CrossesShrunkenPortal(p, pointAt(m), c->polygon, n->polygon, radius)) return;
    S_NAVI_VERTEX u1, v1, u2, v2;
    if (!data.FindClosestSide(&u1, &v1, c->polygon, pointAt(n), true)) return;
    if (!data.FindClosestSide(&u2, &v2, n->polygon, pointAt(n), true)) return;
    const bool first = DistanceToSegment(u1, v1, pointAt(n)) < DistanceToSegment(u2, v2, pointAt(n));
    const S_NAVI_VERTEX& u = first ? u1 : u2;
    const S_NAVI_VERTEX& v = first ? v1 : v2;
    const S_NAVI_VERTEX e = DistanceToSegment(pointAt(c), pointAt(m), u) < DistanceToSegment(pointAt(c), pointAt(m), v) ? u : v;
    if (length(pointAt(q->next), e) > d) place(q->next, toward(e, pointAt(q->next), d));
}

}  // namespace

void CNaviPathFollower::PullCorner(const float position[2], S_NAVI_PATH_POINT* copy, float distance) {
    if (!path || !path->searched || !path->owner || !point) return;
    pullCorner(path->owner, point, {position[0], position[1]}, copy, distance, radius);
}

bool CNaviPathFollower::Smooth(float distance) {
    if (!path || !path->searched || !path->owner || !point) return false;
    CNaviMesh* mesh = path->owner;
    S_NAVI_PATH* copy = mesh->NewPath();
    if (!copy) return false;
    for (const S_NAVI_PATH_POINT* p = point; p; p = p->next)
        if (!mesh->AppendPoint(copy, p->x, p->z, p->layer, p->polygon, p->edge)) {
            mesh->FreePath(copy);
            return false;
        }
    S_NAVI_PATH_POINT* q = copy->first;
    for (const S_NAVI_PATH_POINT* c = point; c && c->next && q; c = c->next, q = q->next)
        pullCorner(mesh, c, pointAt(c), q, distance, radius);
    copy->distance = path->distance;
    copy->cost = path->cost;
    copy->searched = path->searched;
    Clear();
    SetPath(copy);
    return true;
}

void CNaviPathFollower::Straighten(std::int32_t passes) {
    if (!path || !path->searched || !path->owner || !point) return;
    if (smoothBeforeStraighten) Smooth(radius);
    for (std::int32_t pass = 0; pass < passes; ++pass)
        for (S_NAVI_PATH_POINT* c = point; c && c->next && c->next->next; c = c->next) {
            S_NAVI_VERTEX p = pointAt(c);
            if (length(p, pointAt(c->next)) >= 1.0f) StepToward(&p, pointAt(c->next), 0.1f);
            clipNext(path->owner, c, c->next, p, radius);
        }
}

void CNaviPathFollower::StraightenRounded(std::int32_t passes) {
    if (!path || !path->searched || !path->owner || !point) return;
    const CNaviMeshData& data = path->owner->GetData();
    for (std::int32_t pass = 0; pass < passes; ++pass)
        for (S_NAVI_PATH_POINT* c = point; c && c->next && c->next->next; c = c->next) {
            S_NAVI_PATH_POINT* n = c->next;
            S_NAVI_VERTEX p = pointAt(c);
            if (length(p, pointAt(n)) >= 1.0f) StepToward(&p, pointAt(n), 0.1f);
            if (clipNext(path->owner, c, n, p, radius) || !smoothBeforeStraighten) continue;
            if (!valid(path->owner, c->polygon) || !valid(path->owner, n->polygon)) continue;
            // Round the corner: n goes to the nearer end of the portal
            // shrunk by the radius.
            S_NAVI_VERTEX u, v;
            if (!data.GetSharedSide(c->polygon, n->polygon, &u, &v) || length(u, v) < 2.0f * radius) continue;
            const S_NAVI_VERTEX u2 = toward(u, v, radius);
            const S_NAVI_VERTEX v2 = toward(v, u2, radius);
            S_NAVI_VERTEX x;
            if (!IntersectLines(p, pointAt(n->next), u2, v2, &x)) continue;
            place(n, nearer(u2, v2, x));
        }
}

void CNaviPathFollower::AlignJoinedEdges(NaviJoinCallback callback) {
    if (!path || !path->searched || !path->owner || !point) return;
    const CNaviMesh* mesh = path->owner;
    const CNaviMeshData& data = mesh->GetData();
    const std::int32_t edgeCount = data.GetEdgeCount();
    for (S_NAVI_PATH_POINT* pt = point; pt && pt->next; pt = pt->next) {
        S_NAVI_PATH_POINT *x, *y;
        if (pt->polygon != kNaviNone && pt->previous && pt->previous->polygon == kNaviNone) {
            y = pt, x = pt->previous;
        } else if (pt->polygon == kNaviNone) {
            x = pt, y = pt->next;
        } else {
            continue;
        }
        const S_NAVI_PATH_POINT* b = x->previous;
        const S_NAVI_PATH_POINT* a = y->next;
        if (!b || !a || pt->edge == kNaviNone || pt->edge >= edgeCount) continue;
        if (callback) {
            S_NAVI_JOIN_INFO info{};
            std::int32_t landingAttribute = -1;
            auto describe = [&](std::uint16_t e, float wp[4], const std::uint32_t** record, std::int32_t* index) {
                if (e == kNaviNone || e >= edgeCount) return;
                const S_NAVI_EDGE& edge = data.GetEdge(e);
                const std::int32_t poly = edge.polygon[0];
                if (poly < 0 || poly >= data.GetHeader()->polygonCount) return;
                wp[0] = edge.waypoint[0];
                wp[1] = data.GetHeight(poly, edge.waypoint[0], edge.waypoint[1]);
                wp[2] = edge.waypoint[1];
                wp[3] = 1.0f;
                const S_NAVI_REGION* r = data.GetRegion(data.GetPolygon(poly).region);
                if (r && r->attribute != kNaviNone) {
                    *record = data.GetAttributeRecord(r->attribute, nullptr);
                    if (index) *index = r->attribute;
                }
            };
            describe(x->edge, info.takeOffWaypoint, &info.takeOffRecord, nullptr);
            describe(y->edge, info.landingWaypoint, &info.landingRecord, &landingAttribute);
            if (callback(&info, user, landingAttribute)) continue;
        }
        const S_NAVI_EDGE& edge = data.GetEdge(pt->edge);
        const S_NAVI_VERTEX u = data.GetVertex(edge.vertex[0]);
        const S_NAVI_VERTEX v = data.GetVertex(edge.vertex[1]);
        S_NAVI_VERTEX bp = pointAt(b);
        const S_NAVI_VERTEX ap = pointAt(a);
        S_NAVI_VERTEX result;
        const int sb = SideOf(bp, u, v), sa = SideOf(ap, u, v);
        if (sb == 0 && sa == 0) {
            result = ap;
        } else {
            if (sb == sa) {
                // Mirror B across the edge's line so the line to A crosses it.
                S_NAVI_VERTEX foot;
                ProjectOnSegment(u, v, bp, &foot);
                bp = {2.0f * foot.x - bp.x, 2.0f * foot.z - bp.z};
            }
            if (!IntersectLines(bp, ap, u, v, &result)) continue;
        }
        if (!IsInBox(u, v, result)) result = nearer(u, v, result);
        if (length(result, u) < radius)
            result = toward(u, v, radius);
        else if (length(result, v) < radius)
            result = toward(v, u, radius);
        place(pt, result);
    }
}

bool CNaviPathFollower::Resynchronise(float position[2], std::int32_t layer) {
    if (!path || !path->owner) return false;
    if (!point) return true;
    const CNaviMeshData& data = path->owner->GetData();
    const S_NAVI_VERTEX from{position[0], position[1]};
    auto sees = [&](S_NAVI_PATH_POINT* t) {
        S_NAVI_VERTEX crossing;
        if (data.FindNearestCrossing(&crossing, from, layer, pointAt(t), true) == kNaviNone) return false;
        point = t;
        position[0] = crossing.x, position[1] = crossing.z;
        return true;
    };
    for (S_NAVI_PATH_POINT* t = point; t; t = t->next)
        if (sees(t)) return true;
    S_NAVI_PATH_POINT* inHand = point;
    for (S_NAVI_PATH_POINT* t = path->first; t && t != inHand; t = t->next)
        if (sees(t)) return true;
    return true;
}

}  // namespace vexa
