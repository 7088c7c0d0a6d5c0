#include "engine/geometry/MprPairTests.h"

#include <cmath>

#include "engine/geometry/CMprSolver.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

bool closest(Vector4& a, Vector4& b, const CSupportShape& sa, const CSupportShape& sb) {
    CMprSolver solver;
    solver.Begin(&sa, &sb);
    if (!solver.Separate()) return false;
    a = withW(solver.pointA, 1.0f);
    b = withW(solver.pointB, 1.0f);
    return true;
}

bool penetration(Vector4& a, Vector4& b, const CSupportShape& sa, const CSupportShape& sb, Vector4* n) {
    CMprSolver solver;
    solver.Begin(&sa, &sb);
    if (!solver.Penetrate(n)) return false;
    a = withW(solver.pointA, 1.0f);
    b = withW(solver.pointB, 1.0f);
    return true;
}

bool overlap(const CSupportShape& sa, const CSupportShape& sb) {
    CMprSolver solver;
    solver.Begin(&sa, &sb);
    return solver.Intersect() != 0;
}

void negate(Vector4* n) {
    if (n) *n = V(-n->x, -n->y, -n->z, n->w);
}

// ---- hull frame -------------------------------------------------------------

Matrix4 inverseOf(const CConvexHull& h) {
    Matrix4 inv = Matrix4::identity();
    inv.setInverseAffine(h.matrix);
    return inv;
}

Vector4 toWorld(const Vector4& p, const CConvexHull& h) {
    Vector4 r = withW(p, 1.0f);
    return r.transform(r, h.matrix);
}

void normalToWorld(Vector4& n, const CConvexHull& h) {
    const Matrix4& m = h.matrix;
    const Vector4 r = V(n.x * m.m[0][0] + n.y * m.m[1][0] + n.z * m.m[2][0],
                        n.x * m.m[0][1] + n.y * m.m[1][1] + n.z * m.m[2][1],
                        n.x * m.m[0][2] + n.y * m.m[1][2] + n.z * m.m[2][2], n.w);
    n = normalize3(r);
}

// Runs one query with the shape (already in the hull's frame, seen through
// `adaptor`) first and the hull second.
enum class Query { kOverlap, kPenetrate, kClosest };

std::uint8_t runInHullFrame(Query q, Vector4* a, Vector4* b, const CSupportShape& adaptor,
                            const CConvexHull& h, Vector4* n, std::int32_t* portal = nullptr) {
    const CSupportLocalHull hull = CSupportLocalHull::ForData(h.data);
    CMprSolver solver;
    solver.Begin(&adaptor, &hull);
    switch (q) {
        case Query::kOverlap:
            return solver.Intersect();
        case Query::kPenetrate: {
            Vector4 local;
            if (!solver.Penetrate(n ? &local : nullptr)) return 0;
            if (portal)
                for (int i = 0; i < 3; ++i) {
                    portal[i] = solver.idA[1 + i];
                    portal[3 + i] = solver.idB[1 + i];
                }
            *a = toWorld(solver.pointA, h);
            *b = toWorld(solver.pointB, h);
            if (n) {
                normalToWorld(local, h);
                *n = local;
            }
            return 1;
        }
        case Query::kClosest:
            if (!solver.Separate()) return 0;
            *a = toWorld(solver.pointA, h);
            *b = toWorld(solver.pointB, h);
            return 1;
    }
    return 0;
}

template <class Shape, class Adaptor>
std::uint8_t hullQuery(Query q, Vector4* a, Vector4* b, const Shape& shape, const CConvexHull& h,
                       Vector4* n, std::int32_t* portal = nullptr) {
    Shape local = shape;
    local.Transform(inverseOf(h));
    const Adaptor adaptor(&local);
    return runInHullFrame(q, a, b, adaptor, h, n, portal);
}

std::uint8_t cylinderQuery(Query q, Vector4* a, Vector4* b, const CCylinder& c, const CConvexHull& h,
                           Vector4* n, std::int32_t* portal = nullptr) {
    CCylinder local = c;
    CCapsule::Transform(local.center, local.axis, local.halfHeight, local.radius, inverseOf(h));
    const CSupportCylinder adaptor(&local);
    return runInHullFrame(q, a, b, adaptor, h, n, portal);
}

std::uint8_t hullHullQuery(Query q, Vector4* a, Vector4* b, const CConvexHull& s, const CConvexHull& h,
                           Vector4* n, std::int32_t* portal = nullptr) {
    CConvexHull local = s;
    const Matrix4 inv = inverseOf(h);
    Matrix4 m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = s.matrix.m[i][0] * inv.m[0][j] + s.matrix.m[i][1] * inv.m[1][j] +
                        s.matrix.m[i][2] * inv.m[2][j] + s.matrix.m[i][3] * inv.m[3][j];
    local.matrix = m;
    const CSupportHull adaptor(&local);
    return runInHullFrame(q, a, b, adaptor, h, n, portal);
}

std::uint8_t aabbQuery(Query q, Vector4* a, Vector4* b, const CAABB& s, const CConvexHull& h, Vector4* n) {
    COBB box;
    s.ToOBB(box);
    return hullQuery<COBB, CSupportBox>(q, a, b, box, h, n);
}

// Swaps the outputs of a hull-first form.
std::uint8_t swapped(std::uint8_t r, Vector4& a, Vector4& b, Vector4* n) {
    if (r) {
        const Vector4 t = a;
        a = b;
        b = t;
        negate(n);
    }
    return r;
}

Vector4 hullCentre(const CConvexHull& h) {
    return V(h.matrix.m[3][0], h.matrix.m[3][1], h.matrix.m[3][2], 0.0f);
}

}  // namespace

// ---- cylinder pairs --------------------------------------------------------------

bool ClosestPointsCylinderCylinder(Vector4& a, Vector4& b, const CCylinder& ca, const CCylinder& cb) {
    return closest(a, b, CSupportCylinder(&ca), CSupportCylinder(&cb));
}
bool ClosestPointsCylinderSegment(Vector4& a, Vector4& b, const CCylinder& c, const CSegment& s) {
    return closest(a, b, CSupportCylinder(&c), CSupportSegment(&s));
}
bool ClosestPointsTriangleCylinder(Vector4& a, Vector4& b, const CTriangle& t, const CCylinder& c) {
    return closest(a, b, CSupportTriangle(&t), CSupportCylinder(&c));
}
bool ClosestPointsCylinderTriangle(Vector4& a, Vector4& b, const CCylinder& c, const CTriangle& t) {
    return ClosestPointsTriangleCylinder(b, a, t, c);
}
bool PenetrationCylinderCylinder(Vector4& a, Vector4& b, const CCylinder& ca, const CCylinder& cb,
                                 Vector4* n) {
    return penetration(a, b, CSupportCylinder(&ca), CSupportCylinder(&cb), n);
}
bool PortalPenetrationCylinderCapsule(Vector4& a, Vector4& b, const CCylinder& c, const CCapsule& k,
                                      Vector4* n) {
    return penetration(a, b, CSupportCylinder(&c), CSupportCapsule(&k), n);
}
bool PenetrationCylinderSegment(Vector4& a, Vector4& b, const CCylinder& c, const CSegment& s, Vector4* n) {
    return penetration(a, b, CSupportCylinder(&c), CSupportSegment(&s), n);
}
bool PenetrationSegmentCylinder(Vector4& a, Vector4& b, const CSegment& s, const CCylinder& c, Vector4* n) {
    if (!PenetrationCylinderSegment(b, a, c, s, n)) return false;
    negate(n);
    return true;
}
bool PenetrationTriangleCylinder(Vector4& a, Vector4& b, const CTriangle& t, const CCylinder& c, Vector4* n) {
    return penetration(a, b, CSupportTriangle(&t), CSupportCylinder(&c), n);
}
bool PenetrationCylinderTriangle(Vector4& a, Vector4& b, const CCylinder& c, const CTriangle& t, Vector4* n) {
    if (!PenetrationTriangleCylinder(b, a, t, c, n)) return false;
    negate(n);
    return true;
}
bool OverlapCylinderCylinder(const CCylinder& ca, const CCylinder& cb) {
    return overlap(CSupportCylinder(&ca), CSupportCylinder(&cb));
}
bool OverlapCylinderSegment(const CCylinder& c, const CSegment& s) {
    return overlap(CSupportCylinder(&c), CSupportSegment(&s));
}
bool OverlapTriangleCylinder(const CTriangle& t, const CCylinder& c) {
    return overlap(CSupportTriangle(&t), CSupportCylinder(&c));
}
bool OverlapCylinderTriangle(const CCylinder& c, const CTriangle& t) { return OverlapTriangleCylinder(t, c); }

// ---- cylinder against capsule ------------------------------------------------------

bool PenetrationCylinderCapsule(Vector4& outC, Vector4& outK, const CCylinder& cyl, const CCapsule& cap,
                                Vector4* normal) {
    CSegment core;
    cap.GetCoreSegment(core);
    const float r = cap.radius, h = cyl.halfHeight;
    Vector4 pc, ps;
    bool hit = PenetrationCylinderSegment(pc, ps, cyl, core, nullptr);
    if (!hit || close3(pc, ps, kFineEps)) {
        const bool apart = ClosestPointsCylinderSegment(pc, ps, cyl, core);
        if (apart && !close3(pc, ps, kFineEps)) {
            const Vector4 d = sub(pc, ps);
            const float len2 = lenSq3(d);
            if (len2 - r * r >= kFineEps) return false;
            const float len = std::sqrt(len2);
            Vector4 dir = V(d.x / len, d.y / len, d.z / len, d.w);
            outC = pc;
            outK = madd(ps, dir, r);
            if (normal) *normal = V(-dir.x, -dir.y, -dir.z, 0.0f);
            return true;
        }
        return PortalPenetrationCylinderCapsule(outC, outK, cyl, cap, normal);
    }
    const float D = lenSq3(sub(ps, pc));
    const bool in0 = cyl.ContainsPoint(core.p0), in1 = cyl.ContainsPoint(core.p1);
    Vector4 upper, lower;
    cyl.GetCapPlane(upper, true);
    cyl.GetCapPlane(lower, false);
    auto dist = [](const Vector4& plane, const Vector4& p) { return std::fabs(planeDist(plane, p)); };
    bool useCap = false, upperCap = true;
    Vector4 end{};
    float depth = 0.0f;
    if (in0 && in1) {
        const float t0 = dist(upper, core.p0), t1 = dist(upper, core.p1);
        const float b0 = dist(lower, core.p0), b1 = dist(lower, core.p1);
        const bool nearUpper = t0 <= h && t1 < h, nearLower = b0 <= h && b1 < h;
        if (nearUpper || nearLower) {
            upperCap = nearUpper;
            const float d0 = upperCap ? t0 : b0, d1 = upperCap ? t1 : b1;
            // The end farther from the cap decides how far to push.
            if (d0 > d1) {
                end = core.p0;
                depth = d0;
            } else {
                end = core.p1;
                depth = d1;
            }
        } else if (t0 > h) {
            if (b1 <= t0) {
                upperCap = false, end = core.p1, depth = b1;
            } else {
                upperCap = true, end = core.p0, depth = t0;
            }
        } else {
            if (b0 <= t1) {
                upperCap = false, end = core.p0, depth = b0;
            } else {
                upperCap = true, end = core.p1, depth = t1;
            }
        }
        useCap = depth * depth < D;
    } else if (in0 != in1) {
        const Vector4& ei = in0 ? core.p0 : core.p1;
        const Vector4& eo = in0 ? core.p1 : core.p0;
        end = ei;
        if (std::fabs(dot3(sub(core.p1, core.p0), cyl.axis)) > kEps) {
            upperCap = !(dot3(sub(eo, ei), cyl.axis) <= 0.0f);
            depth = dist(upperCap ? upper : lower, ei);
        } else {
            depth = dist(upper, ei);
            upperCap = true;
            const float low = dist(lower, ei);
            if (!(low > depth)) {
                depth = low;
                upperCap = false;
            }
        }
        useCap = depth * depth < D;
    }
    if (useCap) {
        const Vector4 n = upperCap ? cyl.axis : withW(neg3(cyl.axis), 0.0f);
        outC = madd(end, n, depth);
        outK = madd(end, n, -r);
        if (normal) *normal = n;
        return true;
    }
    const Vector4 d = sub(ps, pc);
    const float len = len3(d);
    const Vector4 dir = V(d.x / len, d.y / len, d.z / len, d.w);
    outC = pc;
    outK = madd(ps, dir, r);
    if (normal) *normal = V(-dir.x, -dir.y, -dir.z, 0.0f);
    return true;
}

bool PenetrationCapsuleCylinder(Vector4& a, Vector4& b, const CCapsule& k, const CCylinder& c, Vector4* n) {
    if (!PenetrationCylinderCapsule(b, a, c, k, n)) return false;
    negate(n);
    return true;
}

// ---- hull pairs ---------------------------------------------------------------------

std::uint8_t OverlapBoxHull(const COBB& a, const CConvexHull& h) {
    return hullQuery<COBB, CSupportBox>(Query::kOverlap, nullptr, nullptr, a, h, nullptr);
}
std::uint8_t PenetrationBoxHull(Vector4& a, Vector4& b, const COBB& s, const CConvexHull& h, Vector4* n) {
    return hullQuery<COBB, CSupportBox>(Query::kPenetrate, &a, &b, s, h, n);
}
std::uint8_t ClosestPointsBoxHull(Vector4& a, Vector4& b, const COBB& s, const CConvexHull& h) {
    return hullQuery<COBB, CSupportBox>(Query::kClosest, &a, &b, s, h, nullptr);
}
std::uint8_t OverlapCylinderHull(const CCylinder& a, const CConvexHull& h) {
    return cylinderQuery(Query::kOverlap, nullptr, nullptr, a, h, nullptr);
}
std::uint8_t PenetrationCylinderHull(Vector4& a, Vector4& b, const CCylinder& s, const CConvexHull& h,
                                     Vector4* n) {
    return cylinderQuery(Query::kPenetrate, &a, &b, s, h, n);
}
std::uint8_t ClosestPointsCylinderHull(Vector4& a, Vector4& b, const CCylinder& s, const CConvexHull& h) {
    return cylinderQuery(Query::kClosest, &a, &b, s, h, nullptr);
}
std::uint8_t OverlapTriangleHull(const CTriangle& a, const CConvexHull& h) {
    return hullQuery<CTriangle, CSupportTriangle>(Query::kOverlap, nullptr, nullptr, a, h, nullptr);
}
std::uint8_t PenetrationTriangleHull(Vector4& a, Vector4& b, const CTriangle& s, const CConvexHull& h,
                                     Vector4* n) {
    return hullQuery<CTriangle, CSupportTriangle>(Query::kPenetrate, &a, &b, s, h, n);
}
std::uint8_t ClosestPointsTriangleHull(Vector4& a, Vector4& b, const CTriangle& s, const CConvexHull& h) {
    return hullQuery<CTriangle, CSupportTriangle>(Query::kClosest, &a, &b, s, h, nullptr);
}
std::uint8_t OverlapHullHull(const CConvexHull& a, const CConvexHull& h) {
    return hullHullQuery(Query::kOverlap, nullptr, nullptr, a, h, nullptr);
}
std::uint8_t PenetrationHullHull(Vector4& a, Vector4& b, const CConvexHull& s, const CConvexHull& h,
                                 Vector4* n) {
    return hullHullQuery(Query::kPenetrate, &a, &b, s, h, n);
}
std::uint8_t ClosestPointsHullHull(Vector4& a, Vector4& b, const CConvexHull& s, const CConvexHull& h) {
    return hullHullQuery(Query::kClosest, &a, &b, s, h, nullptr);
}
std::uint8_t OverlapSegmentHull(const CSegment& a, const CConvexHull& h) {
    return hullQuery<CSegment, CSupportSegment>(Query::kOverlap, nullptr, nullptr, a, h, nullptr);
}
std::uint8_t PenetrationSegmentHull(Vector4& a, Vector4& b, const CSegment& s, const CConvexHull& h,
                                    Vector4* n) {
    return hullQuery<CSegment, CSupportSegment>(Query::kPenetrate, &a, &b, s, h, n);
}
std::uint8_t ClosestPointsSegmentHull(Vector4& a, Vector4& b, const CSegment& s, const CConvexHull& h) {
    return hullQuery<CSegment, CSupportSegment>(Query::kClosest, &a, &b, s, h, nullptr);
}
std::uint8_t NearestPointsSegmentHull(Vector4& a, Vector4& b, const CSegment& s, const CConvexHull& h) {
    CSegment local = s;
    local.Transform(inverseOf(h));
    const CSupportSegment seg(&local);
    const CSupportLocalHull hull = CSupportLocalHull::ForData(h.data);
    CMprSolver solver;
    solver.Begin(&seg, &hull);
    const std::uint8_t hit = solver.Penetrate(nullptr);
    if (!hit) solver.FindClosestPoints();
    a = toWorld(solver.pointA, h);
    b = toWorld(solver.pointB, h);
    return hit;
}
std::uint8_t OverlapAABBHull(const CAABB& a, const CConvexHull& h) {
    return aabbQuery(Query::kOverlap, nullptr, nullptr, a, h, nullptr);
}
std::uint8_t PenetrationAABBHull(Vector4& a, Vector4& b, const CAABB& s, const CConvexHull& h, Vector4* n) {
    return aabbQuery(Query::kPenetrate, &a, &b, s, h, n);
}
std::uint8_t ClosestPointsAABBHull(Vector4& a, Vector4& b, const CAABB& s, const CConvexHull& h) {
    return aabbQuery(Query::kClosest, &a, &b, s, h, nullptr);
}

std::uint8_t OverlapCapsuleHull(const CCapsule& k, const CConvexHull& h) {
    CSegment core;
    k.GetCoreSegment(core);
    if (h.ContainsPoint(core.p0) || h.ContainsPoint(core.p1)) return 1;
    Vector4 pS, pH;
    if (!ClosestPointsSegmentHull(pS, pH, core, h)) return 1;
    return lenSq3(sub(pH, pS)) - k.radius * k.radius < kFineEps ? 1 : 0;
}

std::uint8_t ClosestPointsCapsuleHull(Vector4& a, Vector4& b, const CCapsule& k, const CConvexHull& h) {
    CSegment core;
    k.GetCoreSegment(core);
    if (h.ContainsPoint(core.p0) || h.ContainsPoint(core.p1)) return 0;
    Vector4 pS, pH;
    if (!ClosestPointsSegmentHull(pS, pH, core, h)) return 0;
    const Vector4 d = sub(pH, pS);
    const float l2 = lenSq3(d);
    if (l2 - k.radius * k.radius < kFineEps) return 0;
    const float l = std::sqrt(l2);
    const Vector4 dir = V(d.x / l, d.y / l, d.z / l, d.w);
    a = madd(pS, dir, k.radius);
    b = pH;
    return 1;
}

std::uint8_t PenetrationCapsuleHull(Vector4& a, Vector4& b, const CCapsule& k, const CConvexHull& h,
                                    Vector4* n) {
    CSegment core;
    k.GetCoreSegment(core);
    Vector4 pS, pH;
    const std::uint8_t hit = NearestPointsSegmentHull(pS, pH, core, h);
    const float r = k.radius;
    if (close3(pS, pH, kEps)) {
        Vector4 onB, onA;
        h.ClosestSurfacePoint(onB, withW(pS, 0.0f), nullptr);
        k.ClosestPoint(onA, withW(pH, 0.0f));
        if (n) {
            Vector4 N = sub(onA, onB);
            if (nearZero3(N, kEps)) N = sub(hullCentre(h), k.center);
            *n = normalize3(N);
        }
        a = onA;
        b = onB;
        return 1;
    }
    if (!hit) {
        const Vector4 d = sub(pH, pS);
        const float l2 = lenSq3(d);
        if (l2 - r * r >= kFineEps) return 0;
        const float l = std::sqrt(l2);
        const Vector4 N = V(d.x / l, d.y / l, d.z / l, d.w);
        a = madd(pS, N, r);
        b = pH;
        if (n) *n = N;
        return 1;
    }
    const Vector4 d = sub(pS, pH);
    const float l = len3(d);
    const Vector4 N = V(d.x / l, d.y / l, d.z / l, d.w);
    a = madd(pS, N, r);
    b = pH;
    if (n) *n = N;
    return 1;
}

std::uint8_t OverlapHullAABB(const CConvexHull& h, const CAABB& a) { return OverlapAABBHull(a, h); }
std::uint8_t OverlapHullTriangle(const CConvexHull& h, const CTriangle& a) {
    return OverlapTriangleHull(a, h);
}
std::uint8_t PenetrationHullAABB(Vector4& a, Vector4& b, const CConvexHull& h, const CAABB& s, Vector4* n) {
    return swapped(PenetrationAABBHull(a, b, s, h, n), a, b, n);
}
std::uint8_t PenetrationHullBox(Vector4& a, Vector4& b, const CConvexHull& h, const COBB& s, Vector4* n) {
    return swapped(PenetrationBoxHull(a, b, s, h, n), a, b, n);
}
std::uint8_t PenetrationHullCapsule(Vector4& a, Vector4& b, const CConvexHull& h, const CCapsule& s,
                                    Vector4* n) {
    return swapped(PenetrationCapsuleHull(a, b, s, h, n), a, b, n);
}
std::uint8_t PenetrationHullCylinder(Vector4& a, Vector4& b, const CConvexHull& h, const CCylinder& s,
                                     Vector4* n) {
    return swapped(PenetrationCylinderHull(a, b, s, h, n), a, b, n);
}
std::uint8_t PenetrationHullSegment(Vector4& a, Vector4& b, const CConvexHull& h, const CSegment& s,
                                    Vector4* n) {
    return swapped(PenetrationSegmentHull(a, b, s, h, n), a, b, n);
}
std::uint8_t PenetrationHullTriangle(Vector4& a, Vector4& b, const CConvexHull& h, const CTriangle& s,
                                     Vector4* n) {
    return swapped(PenetrationTriangleHull(a, b, s, h, n), a, b, n);
}
std::uint8_t ClosestPointsHullAABB(Vector4& a, Vector4& b, const CConvexHull& h, const CAABB& s) {
    return swapped(ClosestPointsAABBHull(a, b, s, h), a, b, nullptr);
}
std::uint8_t ClosestPointsHullTriangle(Vector4& a, Vector4& b, const CConvexHull& h, const CTriangle& s) {
    return swapped(ClosestPointsTriangleHull(a, b, s, h), a, b, nullptr);
}

// ---- contact sets against a hull ---------------------------------------------------

std::uint64_t GetHullPortalFeatureId(const CConvexHull& hull, std::int32_t b1, std::int32_t b2, std::int32_t b3) {
    if (b1 == b2 || b2 < 0) {
        if (b2 == b3 || b3 < 0) return feature::Make(kFeatureVertex, static_cast<std::uint32_t>(b1));
        return feature::Make(kFeatureEdge, static_cast<std::uint32_t>(b1), static_cast<std::uint32_t>(b3));
    }
    if (b1 == b3 || b2 == b3 || b3 < 0)
        return feature::Make(kFeatureEdge, static_cast<std::uint32_t>(b1), static_cast<std::uint32_t>(b2));
    std::int32_t f[3] = {b1, b2, b3};
    if (b2 < b1 && b2 < b3) {
        f[0] = b2, f[1] = b3, f[2] = b1;
    } else if (b3 < b1 && b3 < b2) {
        f[0] = b3, f[1] = b1, f[2] = b2;
    }
    const CConvexHullResource* data = hull.data;
    const std::uint32_t vc = data ? data->VertexCount() : 0;
    if (data && static_cast<std::uint32_t>(f[0]) < vc && static_cast<std::uint32_t>(f[1]) < vc &&
        static_cast<std::uint32_t>(f[2]) < vc) {
        Vector4 v[3];
        for (int i = 0; i < 3; ++i) v[i] = withW(data->Vertex(static_cast<std::uint32_t>(f[i])), 0.0f);
        if (!IsValidTriangle(v[0], v[1], v[2])) {
            // Collinear portal: its longest edge.
            const int edges[3][2] = {{0, 1}, {0, 2}, {1, 2}};
            int best = 0;
            float bestLen = len3(sub(v[1], v[0]));
            for (int e = 1; e < 3; ++e) {
                const float l = len3(sub(v[edges[e][1]], v[edges[e][0]]));
                if (l > bestLen) {
                    bestLen = l;
                    best = e;
                }
            }
            return feature::Make(kFeatureEdge, static_cast<std::uint32_t>(f[edges[best][0]]),
                                 static_cast<std::uint32_t>(f[edges[best][1]]));
        }
    }
    std::uint64_t id = kFeatureHullFace;
    for (int i = 0; i < 3; ++i) id |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(f[i])) << (8 + 16 * i);
    return id;
}

namespace {

// Fills the contact from a penetration run in the hull's frame; `featureA`
// is A's id (the caller's builder ran on the world point and normal).
template <class IdFn>
std::uint64_t HullContact(S_CONTACT& c, std::uint8_t hit, const Vector4& a, const Vector4& b,
                          const std::int32_t* portal, const CConvexHull& h, IdFn idA) {
    if (!hit) return 0;
    c.pointA = withW(a, 1.0f);
    c.pointB = withW(b, 1.0f);
    c.featureA = 0;
    idA(c.featureA);
    c.featureB = GetHullPortalFeatureId(h, portal[3], portal[4], portal[5]);
    c.featureA = feature::Stored(c.featureA);
    c.featureB = feature::Stored(c.featureB);
    return 1;
}

std::uint64_t Swapped(S_CONTACT& c, std::uint64_t n) {
    if (n) SwapContact(c);
    return n;
}

}  // namespace

std::uint64_t ContactsBoxHull(S_CONTACT& c, const COBB& s, const CConvexHull& h) {
    Vector4 a, b;
    std::int32_t portal[6];
    const std::uint8_t hit = hullQuery<COBB, CSupportBox>(Query::kPenetrate, &a, &b, s, h, &c.normal, portal);
    return HullContact(c, hit, a, b, portal, h, [&](std::uint64_t& id) {
        GetBoxFeatureId(id, s, withW(a, 0.0f), withW(c.normal, 0.0f));
    });
}
std::uint64_t ContactsSphereHull(S_CONTACT& c, const CSphere& s, const CConvexHull& h) {
    Vector4 a, b;
    std::int32_t portal[6];
    const std::uint8_t hit =
        hullQuery<CSphere, CSupportSphere>(Query::kPenetrate, &a, &b, s, h, &c.normal, portal);
    return HullContact(c, hit, a, b, portal, h, [](std::uint64_t& id) { GetSphereFeatureId(id); });
}
std::uint64_t ContactsCylinderHull(S_CONTACT& c, const CCylinder& s, const CConvexHull& h) {
    Vector4 a, b;
    std::int32_t portal[6];
    const std::uint8_t hit = cylinderQuery(Query::kPenetrate, &a, &b, s, h, &c.normal, portal);
    return HullContact(c, hit, a, b, portal, h, [&](std::uint64_t& id) {
        GetCylinderFeatureId(id, s, withW(a, 0.0f), withW(c.normal, 0.0f));
    });
}
std::uint64_t ContactsCapsuleHull(S_CONTACT& c, const CCapsule& s, const CConvexHull& h) {
    Vector4 a, b;
    std::int32_t portal[6];
    const std::uint8_t hit =
        hullQuery<CCapsule, CSupportCapsule>(Query::kPenetrate, &a, &b, s, h, &c.normal, portal);
    return HullContact(c, hit, a, b, portal, h, [&](std::uint64_t& id) {
        GetCapsuleFeatureId(id, s, withW(a, 0.0f), withW(c.normal, 0.0f));
    });
}
std::uint64_t ContactsTriangleHull(S_CONTACT& c, const CTriangle& s, const CConvexHull& h) {
    Vector4 a, b;
    std::int32_t portal[6];
    const std::uint8_t hit =
        hullQuery<CTriangle, CSupportTriangle>(Query::kPenetrate, &a, &b, s, h, &c.normal, portal);
    return HullContact(c, hit, a, b, portal, h, [](std::uint64_t& id) { GetTriangleFeatureId(id); });
}
std::uint64_t ContactsHullHull(S_CONTACT& c, const CConvexHull& s, const CConvexHull& h) {
    Vector4 a, b;
    std::int32_t portal[6];
    const std::uint8_t hit = hullHullQuery(Query::kPenetrate, &a, &b, s, h, &c.normal, portal);
    // A's portal numbers in the reverse cyclic order.
    return HullContact(c, hit, a, b, portal, h,
                       [&](std::uint64_t& id) { id = GetHullPortalFeatureId(s, portal[0], portal[2], portal[1]); });
}
std::uint64_t ContactsHullBox(S_CONTACT& c, const CConvexHull& h, const COBB& a) {
    return Swapped(c, ContactsBoxHull(c, a, h));
}
std::uint64_t ContactsHullSphere(S_CONTACT& c, const CConvexHull& h, const CSphere& a) {
    return Swapped(c, ContactsSphereHull(c, a, h));
}
std::uint64_t ContactsHullCylinder(S_CONTACT& c, const CConvexHull& h, const CCylinder& a) {
    return Swapped(c, ContactsCylinderHull(c, a, h));
}
std::uint64_t ContactsHullCapsule(S_CONTACT& c, const CConvexHull& h, const CCapsule& a) {
    return Swapped(c, ContactsCapsuleHull(c, a, h));
}
std::uint64_t ContactsHullTriangle(S_CONTACT& c, const CConvexHull& h, const CTriangle& a) {
    return Swapped(c, ContactsTriangleHull(c, a, h));
}

}  // namespace vexa
