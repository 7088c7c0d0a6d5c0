#include "engine/geometry/TrianglePairs.h"

#include <cmath>
#include <initializer_list>

#include "engine/geometry/BoxRoundPairs.h"
#include "engine/geometry/CapsulePairs.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/MprPairTests.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/SpherePairs.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

Vector4 TriangleCentroid(const CTriangle& t) { return mul(add(add(t.p[0], t.p[1]), t.p[2]), kThird); }

// The corner CTriangle::Support picks, with its tie rule.
int SupportIndex(const CTriangle& t, const Vector4& d) {
    const float d0 = dot3(t.p[0], d), d1 = dot3(t.p[1], d), d2 = dot3(t.p[2], d);
    const int best = d1 > d0 ? 1 : 0;
    return d2 >= (best ? d1 : d0) ? 2 : best;
}

Vector4 PlaneNormal(const CTriangle& t) { return withW(t.plane, 0.0f); }

}  // namespace

// ---- segment and capsule against triangle ------------------------------------------

bool SegmentCrossesTriangle(S_SEGMENT_TRIANGLE& pair) {
    const CTriangle& t = *pair.triangle;
    const CSegment& s = *pair.segment;
    const float d0 = planeDist(t.plane, s.p0), d1 = planeDist(t.plane, s.p1);
    if (d0 * d1 > 0.0f) return false;
    const Vector4 e = withW(sub(s.p1, s.p0), 0.0f);
    const float L = len3(e);
    if (!(L > 0.0f)) {
        // A point on the plane crosses when it lies inside the edges.
        if (!t.IsInsideEdges(s.p0)) return false;
        pair.scratch = withW(s.p0, 1.0f);
        return true;
    }
    const CRay ray{withW(s.p0, 0.0f), mul(e, 1.0f / L)};
    Vector4 n;
    return t.RayCast(pair.scratch, n, ray);
}

bool SegmentTriangleClosest(S_SEGMENT_TRIANGLE& pair, Vector4& trianglePoint, Vector4& segmentPoint,
                            Vector4* normal) {
    const CTriangle& t = *pair.triangle;
    const CSegment& s = *pair.segment;
    float best = kBig;
    Vector4 bestNormal = PlaneNormal(t);
    const int order[3][2] = {{1, 0}, {2, 1}, {0, 2}};
    for (const auto& o : order) {
        const CSegment edge{withW(t.p[o[0]], 0.0f), withW(t.p[o[1]], 0.0f)};
        Vector4 pe, ps;
        Vector4 touch = PlaneNormal(t);
        SegmentSegmentClosest(edge, s, pe, ps, &touch);
        const float q = lenSq3(sub(pe, ps));
        if (q < best) {
            best = q;
            trianglePoint = pe;
            segmentPoint = ps;
            bestNormal = touch;
        }
    }
    for (const Vector4* e : {&s.p0, &s.p1}) {
        const float d = planeDist(t.plane, *e);
        const Vector4 proj = madd(*e, PlaneNormal(t), -d);
        if (!t.IsInsideEdges(proj)) continue;
        const float q = lenSq3(sub(proj, *e));
        if (q < best) {
            best = q;
            trianglePoint = proj;
            segmentPoint = *e;
            bestNormal = PlaneNormal(t);
        }
    }
    trianglePoint.w = 1.0f;
    segmentPoint.w = 1.0f;
    if (!SegmentCrossesTriangle(pair)) return true;
    if (normal) {
        const Vector4 m = mul(add(s.p0, s.p1), 0.5f);
        Vector4 n = withW(bestNormal, 0.0f);
        if (dot3(n, sub(m, TriangleCentroid(t))) < 0.0f) n = neg3(n);
        *normal = n;
    }
    return false;
}

bool ClosestPointsTriangleSegment(Vector4& t, Vector4& s, const CTriangle& triangle, const CSegment& segment) {
    S_SEGMENT_TRIANGLE pair{{}, &triangle, &segment};
    return SegmentTriangleClosest(pair, t, s, nullptr);
}
bool ClosestPointsSegmentTriangle(Vector4& s, Vector4& t, const CSegment& segment, const CTriangle& triangle) {
    return ClosestPointsTriangleSegment(t, s, triangle, segment);
}
bool PenetrationTriangleSegment(Vector4& t, Vector4& s, const CTriangle& triangle, const CSegment& segment,
                                Vector4* normal) {
    S_SEGMENT_TRIANGLE pair{{}, &triangle, &segment};
    return !SegmentTriangleClosest(pair, t, s, normal);
}
bool PenetrationSegmentTriangle(Vector4& s, Vector4& t, const CSegment& segment, const CTriangle& triangle,
                                Vector4* normal) {
    const bool r = PenetrationTriangleSegment(t, s, triangle, segment, normal);
    if (r && normal) *normal = neg3(*normal);
    return r;
}
bool OverlapTriangleSegment(const CTriangle& triangle, const CSegment& segment) {
    S_SEGMENT_TRIANGLE pair{{}, &triangle, &segment};
    return SegmentCrossesTriangle(pair);
}
bool OverlapSegmentTriangle(const CSegment& segment, const CTriangle& triangle) {
    return OverlapTriangleSegment(triangle, segment);
}

namespace {

// 0 core crossing, 1 triangle point inside the capsule, 2 apart.
int TriangleCapsuleCore(const CTriangle& triangle, const CCapsule& capsule, Vector4& t, Vector4& c) {
    CSegment core;
    capsule.GetCoreSegment(core);
    S_SEGMENT_TRIANGLE pair{{}, &triangle, &core};
    Vector4 s;
    if (!SegmentTriangleClosest(pair, t, s, nullptr)) return 0;
    if (capsule.ContainsPoint(t)) return 1;
    const Vector4 d = sub(t, s);
    c = withW(madd(s, d, capsule.radius / len3(d)), 1.0f);
    return 2;
}

}  // namespace

bool ClosestPointsTriangleCapsule(Vector4& t, Vector4& c, const CTriangle& triangle, const CCapsule& capsule) {
    Vector4 pt, pc;
    if (TriangleCapsuleCore(triangle, capsule, pt, pc) != 2) return false;
    t = pt;
    c = pc;
    return true;
}
bool ClosestPointsCapsuleTriangle(Vector4& c, Vector4& t, const CCapsule& capsule, const CTriangle& triangle) {
    return ClosestPointsTriangleCapsule(t, c, triangle, capsule);
}
bool OverlapTriangleCapsule(const CTriangle& triangle, const CCapsule& capsule) {
    Vector4 pt, pc;
    return TriangleCapsuleCore(triangle, capsule, pt, pc) != 2;
}
bool OverlapCapsuleTriangle(const CCapsule& capsule, const CTriangle& triangle) {
    return OverlapTriangleCapsule(triangle, capsule);
}

bool TriangleCapsulePenetration(const CTriangle& triangle, const CCapsule& capsule, Vector4& trianglePoint,
                                Vector4& capsulePoint, Vector4* normal) {
    CSegment core;
    capsule.GetCoreSegment(core);
    S_SEGMENT_TRIANGLE pair{{}, &triangle, &core};
    Vector4 t, s;
    const bool apart = SegmentTriangleClosest(pair, t, s, nullptr);
    return CapsuleWitnessPenetration(capsule, t, s, apart, TriangleCentroid(triangle), PlaneNormal(triangle),
                                     trianglePoint, capsulePoint, normal);
}
bool PenetrationTriangleCapsule(Vector4& t, Vector4& c, const CTriangle& triangle, const CCapsule& capsule,
                                Vector4* normal) {
    return TriangleCapsulePenetration(triangle, capsule, t, c, normal);
}
bool PenetrationCapsuleTriangle(Vector4& c, Vector4& t, const CCapsule& capsule, const CTriangle& triangle,
                                Vector4* normal) {
    const bool r = TriangleCapsulePenetration(triangle, capsule, t, c, normal);
    if (r && normal) *normal = neg3(*normal);
    return r;
}

// ---- cylinder against capsule ----------------------------------------------------------

namespace {

// 0 the core touches the cylinder, 1 within the radius, 2 apart.
int CylinderCapsuleCore(const CCylinder& cylinder, const CCapsule& capsule, Vector4& a, Vector4& b) {
    CSegment core;
    capsule.GetCoreSegment(core);
    Vector4 c, s;
    if (!ClosestPointsCylinderSegment(c, s, cylinder, core)) return 0;
    const Vector4 d = withW(sub(c, s), 0.0f);
    const float q = lenSq3(d) - capsule.radius * capsule.radius;
    if (q < kFineEps) return 1;
    a = withW(c, 1.0f);
    b = withW(madd(s, d, capsule.radius / len3(d)), 1.0f);
    return 2;
}

}  // namespace

bool ClosestPointsCylinderCapsule(Vector4& a, Vector4& b, const CCylinder& cylinder, const CCapsule& capsule) {
    Vector4 pa, pb;
    if (CylinderCapsuleCore(cylinder, capsule, pa, pb) != 2) return false;
    a = pa;
    b = pb;
    return true;
}
bool ClosestPointsCapsuleCylinder(Vector4& a, Vector4& b, const CCapsule& capsule, const CCylinder& cylinder) {
    return ClosestPointsCylinderCapsule(b, a, cylinder, capsule);
}
bool OverlapCylinderCapsule(const CCylinder& cylinder, const CCapsule& capsule) {
    Vector4 pa, pb;
    return CylinderCapsuleCore(cylinder, capsule, pa, pb) != 2;
}
bool OverlapCapsuleCylinder(const CCapsule& capsule, const CCylinder& cylinder) {
    return OverlapCylinderCapsule(cylinder, capsule);
}

// ---- box against triangle -----------------------------------------------------------------

namespace {

// Projection of corner t on box axis A cross edge e, and the box radius there.
void CrossAxis(int A, const Vector4& e, const Vector4& h, const Vector4& t, float& p, float& r) {
    if (A == 0) {
        p = e.z * t.y - e.y * t.z;
        r = h.z * std::fabs(e.y) + h.y * std::fabs(e.z);
    } else if (A == 1) {
        p = e.x * t.z - e.z * t.x;
        r = h.z * std::fabs(e.x) + h.x * std::fabs(e.z);
    } else {
        p = e.y * t.x - e.x * t.y;
        r = h.y * std::fabs(e.x) + h.x * std::fabs(e.y);
    }
}

bool TriangleSeparates(float lo, float hi, float r) { return lo > r || !(hi >= -r); }

bool TriangleSat(S_AABB_TRIANGLE_SAT& sat, bool record) {
    const CAABB& b = *sat.box;
    const CTriangle& tri = *sat.triangle;
    const Vector4 c = mul(add(b.max, b.min), 0.5f);
    const Vector4 h = sub(b.max, c);
    const Vector4 t[3] = {sub(tri.p[0], c), sub(tri.p[1], c), sub(tri.p[2], c)};
    const Vector4 e[3] = {sub(t[1], t[0]), sub(t[2], t[1]), sub(t[0], t[2])};
    if (record)
        for (int j = 0; j < 3; ++j) sat.edges[j] = withW(e[j], 0.0f);
    // (edge, axis, corner pair) in test order.
    static const int kTests[9][4] = {{0, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 1, 2}, {1, 0, 0, 2}, {1, 1, 0, 2},
                                     {1, 2, 0, 1}, {2, 0, 0, 1}, {2, 1, 0, 1}, {2, 2, 1, 2}};
    for (const auto& tc : kTests) {
        float pa, pb, r;
        CrossAxis(tc[1], e[tc[0]], h, t[tc[2]], pa, r);
        CrossAxis(tc[1], e[tc[0]], h, t[tc[3]], pb, r);
        const float lo = pa < pb ? pa : pb, hi = pa > pb ? pa : pb;
        if (TriangleSeparates(lo, hi, r)) return false;
        if (record) {
            const int k = 3 + 3 * tc[1] + tc[0];
            if (r >= -kEps && r <= kEps) {
                sat.gaps[2 * k] = sat.gaps[2 * k + 1] = -kBig;
            } else {
                sat.gaps[2 * k] = lo - r;
                sat.gaps[2 * k + 1] = -r - hi;
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        const float v0 = comp(t[0], i), v1 = comp(t[1], i), v2 = comp(t[2], i);
        const float lo = std::fmin(v0, std::fmin(v1, v2)), hi = std::fmax(v0, std::fmax(v1, v2));
        const float hh = comp(h, i);
        if (TriangleSeparates(lo, hi, hh)) return false;
        if (record) {
            sat.gaps[2 * i] = lo - hh;
            sat.gaps[2 * i + 1] = -hh - hi;
        }
    }
    const Vector4 n = withW(tri.plane, 0.0f);
    Vector4 sp, sm;
    b.Support(sp, n);
    b.Support(sm, neg3(n));
    const float dp = planeDist(tri.plane, sp), dm = planeDist(tri.plane, sm);
    if (dm * dp > 0.0f) return false;
    if (record) {
        sat.gaps[24] = -std::fabs(dp);
        sat.gaps[25] = -std::fabs(dm);
    }
    return true;
}

}  // namespace

bool SatAABBTriangle(S_AABB_TRIANGLE_SAT& sat) { return TriangleSat(sat, false); }
bool SatAABBTriangleAll(S_AABB_TRIANGLE_SAT& sat) { return TriangleSat(sat, true); }

void FindAABBTrianglePenetrationAxis(S_AABB_TRIANGLE_SAT& sat, Vector4& direction, float& depth, int& axis) {
    for (int k = 3; k < 12; ++k) {
        const Vector4& e = sat.edges[(k - 3) % 3];
        const int A = (k - 3) / 3;
        const float l = A == 0 ? std::sqrt(e.y * e.y + e.z * e.z)
                               : (A == 1 ? std::sqrt(e.x * e.x + e.z * e.z) : std::sqrt(e.x * e.x + e.y * e.y));
        sat.gaps[2 * k] /= l;
        sat.gaps[2 * k + 1] /= l;
    }
    float best = -kBig;
    int k = 0;
    float sign = 1.0f;
    for (int i = 0; i < 13; ++i) {
        if (sat.gaps[2 * i] > best) {
            best = sat.gaps[2 * i];
            k = i;
            sign = 1.0f;
        }
        if (sat.gaps[2 * i + 1] > best) {
            best = sat.gaps[2 * i + 1];
            k = i;
            sign = -1.0f;
        }
    }
    depth = best;
    Vector4 n = V(0, 0, 0);
    if (k <= 2) {
        setComp(n, k, sign);
    } else if (k == 12) {
        n = mul(withW(sat.triangle->plane, 0.0f), sign);
    } else {
        const Vector4& e = sat.edges[(k - 3) % 3];
        const int A = (k - 3) / 3;
        n = A == 0 ? V(0, -e.z, e.y) : (A == 1 ? V(e.z, 0, -e.x) : V(-e.y, e.x, 0));
    }
    if (k >= 3) {
        const Vector4 cb = mul(add(sat.box->max, sat.box->min), 0.5f);
        if (!(dot3(n, sub(TriangleCentroid(*sat.triangle), cb)) >= 0.0f)) n = neg3(n);
        const auto small = [](float v) { return std::fabs(v) <= kEps; };
        if (small(n.y) && small(n.z)) {
            k = 0;
            n.x = n.x > 0.0f ? 1.0f : -1.0f;
        } else if (small(n.x) && small(n.z)) {
            k = 1;
            n.y = n.y > 0.0f ? 1.0f : -1.0f;
        } else if (small(n.x) && small(n.y)) {
            k = 2;
            n.z = n.z > 0.0f ? 1.0f : -1.0f;
        }
    }
    direction = withW(n, 0.0f);
    axis = k;
}

bool CastTriangleEdgesIntoAABB(const S_AABB_TRIANGLE_SAT& sat, Vector4& point, int corner) {
    const CTriangle& t = *sat.triangle;
    const int i = corner, j = (i + 1) % 3, m = (j + 1) % 3;
    const int rays[3][2] = {{i, j}, {i, m}, {j, m}};
    for (const auto& r : rays) {
        const Vector4 d = withW(sub(t.p[r[1]], t.p[r[0]]), 0.0f);
        const float l = len3(d);
        if (!(l > 0.0f)) continue;
        const CRay ray{withW(t.p[r[0]], 0.0f), mul(d, 1.0f / l)};
        Vector4 p, n;
        if (sat.box->RayCast(p, n, ray)) {
            point = p;
            return true;
        }
    }
    return false;
}

void PenetrationPointsAABBTriangle(S_AABB_TRIANGLE_SAT& sat, Vector4& boxPoint, Vector4& trianglePoint,
                                   Vector4* normal) {
    Vector4 n;
    float depth;
    int k;
    FindAABBTrianglePenetrationAxis(sat, n, depth, k);
    const CAABB& box = *sat.box;
    const CTriangle& tri = *sat.triangle;
    Vector4 P, T;
    if (k <= 2) {
        const int i = SupportIndex(tri, neg3(n));
        const Vector4& ci = tri.p[i];
        if (box.ContainsPointStrict(ci))
            T = ci;
        else if (!CastTriangleEdgesIntoAABB(sat, T, i))
            box.ClosestPoint(T, ci);
        P = madd(T, n, -depth);
    } else if (k <= 11) {
        CSegment boxEdge;
        for (int a = 0; a < 3; ++a) {
            const float na = comp(n, a);
            if (std::fabs(na) <= kEps) {
                setComp(boxEdge.p0, a, comp(box.min, a));
                setComp(boxEdge.p1, a, comp(box.max, a));
            } else {
                const float v = na > 0.0f ? comp(box.max, a) : comp(box.min, a);
                setComp(boxEdge.p0, a, v);
                setComp(boxEdge.p1, a, v);
            }
        }
        boxEdge.p0.w = boxEdge.p1.w = 0.0f;
        const int j = (k - 3) % 3;
        const CSegment triEdge{withW(tri.p[j], 0.0f), withW(tri.p[(j + 1) % 3], 0.0f)};
        ClosestPointsSegmentSegment(P, T, boxEdge, triEdge);
    } else {
        box.Support(P, n);
        T = madd(P, withW(tri.plane, 0.0f), -planeDist(tri.plane, P));
    }
    boxPoint = P;
    trianglePoint = T;
    if (normal) {
        Vector4 u = withW(normalize3(n), 0.0f);
        const Vector4 cb = mul(add(box.max, box.min), 0.5f);
        if (close3(P, T, kEps)) {
            if (dot3(u, sub(cb, TriangleCentroid(tri))) > 0.0f) u = neg3(u);
        } else if (dot3(u, sub(P, T)) < 0.0f) {
            u = neg3(u);
        }
        *normal = u;
    }
}

bool OverlapAABBTriangle(const CAABB& box, const CTriangle& triangle) {
    S_AABB_TRIANGLE_SAT sat{};
    sat.box = &box;
    sat.triangle = &triangle;
    return SatAABBTriangle(sat);
}
bool OverlapTriangleAABB(const CTriangle& triangle, const CAABB& box) { return OverlapAABBTriangle(box, triangle); }

namespace {

// The triangle and the box in the box's own frame.
void ToBoxFrame(const COBB& box, const CTriangle& triangle, CAABB& localBox, CTriangle& localTri) {
    for (int i = 0; i < 3; ++i) box.WorldToLocal(localTri.p[i], triangle.p[i]);
    localTri.CalcPlane();
    localBox.max = box.extents;
    localBox.min = withW(neg3(box.extents), 0.0f);
}

}  // namespace

bool OverlapBoxTriangle(const COBB& box, const CTriangle& triangle) {
    CAABB lb;
    CTriangle lt;
    ToBoxFrame(box, triangle, lb, lt);
    return OverlapAABBTriangle(lb, lt);
}

void ClosestPointsAABBTriangleApart(Vector4& boxPoint, Vector4& trianglePoint, const CAABB& box,
                                    const CTriangle& triangle) {
    const Vector4 c = mul(add(box.max, box.min), 0.5f);
    Vector4 q, p;
    triangle.ClosestPoint(q, c);
    box.ClosestPoint(p, q);
    triangle.ClosestPoint(trianglePoint, p);
    box.ClosestPoint(boxPoint, withW(trianglePoint, 0.0f));
}

bool ClosestPointsAABBTriangle(Vector4& boxPoint, Vector4& trianglePoint, const CAABB& box, const CTriangle& triangle) {
    if (OverlapAABBTriangle(box, triangle)) return false;
    ClosestPointsAABBTriangleApart(boxPoint, trianglePoint, box, triangle);
    boxPoint.w = 1.0f;
    trianglePoint.w = 1.0f;
    return true;
}
bool ClosestPointsTriangleAABB(Vector4& trianglePoint, Vector4& boxPoint, const CTriangle& triangle, const CAABB& box) {
    return ClosestPointsAABBTriangle(boxPoint, trianglePoint, box, triangle);
}
bool ClosestPointsBoxTriangle(Vector4& boxPoint, Vector4& trianglePoint, const COBB& box, const CTriangle& triangle) {
    CAABB lb;
    CTriangle lt;
    ToBoxFrame(box, triangle, lb, lt);
    Vector4 b, t;
    if (!ClosestPointsAABBTriangle(b, t, lb, lt)) return false;
    box.LocalToWorld(boxPoint, withW(b, 0.0f));
    box.LocalToWorld(trianglePoint, withW(t, 0.0f));
    boxPoint.w = 1.0f;
    trianglePoint.w = 1.0f;
    return true;
}

bool PenetrationAABBTriangle(Vector4& boxPoint, Vector4& trianglePoint, const CAABB& box, const CTriangle& triangle,
                             Vector4* normal) {
    S_AABB_TRIANGLE_SAT sat{};
    sat.box = &box;
    sat.triangle = &triangle;
    if (!SatAABBTriangleAll(sat)) return false;
    PenetrationPointsAABBTriangle(sat, boxPoint, trianglePoint, normal);
    boxPoint.w = 1.0f;
    trianglePoint.w = 1.0f;
    return true;
}

bool PenetrationBoxTriangle(Vector4& boxPoint, Vector4& trianglePoint, const COBB& box, const CTriangle& triangle,
                            Vector4* normal) {
    CAABB lb;
    CTriangle lt;
    ToBoxFrame(box, triangle, lb, lt);
    Vector4 b, t, n;
    if (!PenetrationAABBTriangle(b, t, lb, lt, normal ? &n : nullptr)) return false;
    box.LocalToWorld(boxPoint, withW(b, 0.0f));
    box.LocalToWorld(trianglePoint, withW(t, 0.0f));
    boxPoint.w = 1.0f;
    trianglePoint.w = 1.0f;
    if (normal) {
        box.DirectionToWorld(*normal, n);
        normal->w = 0.0f;
    }
    return true;
}

bool PenetrationTriangleAABB(Vector4& trianglePoint, Vector4& boxPoint, const CTriangle& triangle, const CAABB& box,
                             Vector4* normal) {
    const bool r = PenetrationAABBTriangle(boxPoint, trianglePoint, box, triangle, normal);
    if (r && normal) *normal = neg3(*normal);
    return r;
}
bool PenetrationTriangleBox(Vector4& trianglePoint, Vector4& boxPoint, const CTriangle& triangle, const COBB& box,
                            Vector4* normal) {
    const bool r = PenetrationBoxTriangle(boxPoint, trianglePoint, box, triangle, normal);
    if (r && normal) *normal = neg3(*normal);
    return r;
}

// ---- triangle against triangle ---------------------------------------------------------------

bool OverlapTriangleTriangle(const CTriangle& a, const CTriangle& b) {
    float dA[3], dB[3];
    for (int i = 0; i < 3; ++i) {
        dA[i] = planeDist(b.plane, a.p[i]);
        dB[i] = planeDist(a.plane, b.p[i]);
    }
    if (dA[1] * dA[0] > 0.0f && dA[2] * dA[0] > 0.0f) return false;
    if (dB[1] * dB[0] > 0.0f && dB[2] * dB[0] > 0.0f) return false;
    // Crossing points of B with A's plane; a third one (B in A's plane or
    // a corner on it) is ignored.
    Vector4 points[3];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        if (dB[i] * dB[j] >= 0.0f) {
            if (dB[i] == 0.0f) points[count++] = b.p[i];
        } else {
            const float s = dB[i] / (dB[i] - dB[j]);
            points[count++] = madd(b.p[i], sub(b.p[j], b.p[i]), s);
        }
    }
    if (count == 0) return false;
    const Vector4 nA = withW(a.plane, 0.0f);
    Vector4 m[3];
    for (int k = 0; k < 3; ++k) m[k] = cross3(nA, sub(a.p[(k + 1) % 3], a.p[k]));
    int counter[2] = {0, 0};
    for (int q = 0; q < 2 && q < count; ++q) {
        int c = 0;
        if (dot3(m[0], sub(points[q], a.p[0])) >= 0.0f) {
            c = 1;
            if (dot3(m[1], sub(points[q], a.p[1])) >= 0.0f) {
                c = 2;
                if (dot3(m[2], sub(points[q], a.p[2])) >= 0.0f) c = 3;
            }
        }
        counter[q] = c;
    }
    if (counter[0] != counter[1]) return true;
    return counter[0] == 3;
}

float SeparationOnAxis(const CTriangle& a, const CTriangle& b, const Vector4& ca, const Vector4& cb,
                       const Vector4& d, Vector4& axis) {
    if (dot3(axis, d) < 0.0f) axis = neg3(axis);
    Vector4 pa, pb;
    a.Support(pa, withW(neg3(axis), 0.0f));
    b.Support(pb, withW(axis, 0.0f));
    return std::fabs(dot3(axis, d)) - (std::fabs(dot3(axis, sub(pa, ca))) + std::fabs(dot3(axis, sub(pb, cb))));
}

bool PenetrationTriangleTriangle(Vector4& onA, Vector4& onB, const CTriangle& a, const CTriangle& b,
                                 Vector4* normal) {
    const Vector4 ca = TriangleCentroid(a), cb = TriangleCentroid(b);
    const Vector4 d = sub(ca, cb);
    float best = -kBig;
    int bestIndex = -1;
    Vector4 bestAxis = V(0, 1, 0);
    for (int f = 0; f < 2; ++f) {
        Vector4 axis = withW((f == 0 ? a : b).plane, 0.0f);
        const float s = SeparationOnAxis(a, b, ca, cb, d, axis);
        if (s > 0.0f) return false;
        if (s > best) {
            best = s;
            bestAxis = axis;
            bestIndex = f;
        }
    }
    // Coplanar triangles: every edge cross product lies along the shared
    // normal, so the axes below cannot part two triangles side by side in
    // one plane; the in-plane edge normals can, and only separate here.
    if (nearZero3(cross3(a.plane, b.plane), kFineEps)) {
        const Vector4 na = withW(a.plane, 0.0f);
        for (const CTriangle* t : {&a, &b})
            for (int i = 0; i < 3; ++i) {
                Vector4 axis = cross3(na, sub(t->p[(i + 1) % 3], t->p[i]));
                if (nearZero3(axis, kEps)) continue;
                axis = withW(normalize3(axis), 0.0f);
                if (SeparationOnAxis(a, b, ca, cb, d, axis) > 0.0f) return false;
            }
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const Vector4 ea = sub(a.p[(i + 1) % 3], a.p[i]);
            const Vector4 eb = sub(b.p[(j + 1) % 3], b.p[j]);
            Vector4 axis = cross3(ea, eb);
            if (std::fabs(axis.x) <= kEps && std::fabs(axis.y) <= kEps && std::fabs(axis.z) <= kEps) continue;
            axis = withW(normalize3(axis), 0.0f);
            const float s = SeparationOnAxis(a, b, ca, cb, d, axis);
            if (s > 0.0f) return false;
            if (s > best) {
                best = s * 1.1f;
                bestAxis = axis;
                bestIndex = 2 + 3 * i + j;
            }
        }
    if (bestIndex <= 1) {
        // The best axis points from B toward A.
        if (bestIndex == 0) {
            b.Support(onB, withW(bestAxis, 0.0f));
            a.ProjectToPlane(onA, withW(onB, 0.0f));
        } else {
            a.Support(onA, withW(neg3(bestAxis), 0.0f));
            b.ProjectToPlane(onB, withW(onA, 0.0f));
        }
    } else {
        const int i = (bestIndex - 2) / 3, j = (bestIndex - 2) % 3;
        const CSegment sa{withW(a.p[i], 0.0f), withW(a.p[(i + 1) % 3], 0.0f)};
        const CSegment sb{withW(b.p[j], 0.0f), withW(b.p[(j + 1) % 3], 0.0f)};
        ClosestPointsSegmentSegment(onA, onB, sa, sb);
    }
    onA.w = 1.0f;
    onB.w = 1.0f;
    if (normal) {
        Vector4 n = bestAxis;
        if (dot3(n, d) > 0.0f) n = neg3(n);
        *normal = n;
    }
    return true;
}

bool ClosestPointsTriangleTriangleApart(const CTriangle& a, const CTriangle& b, Vector4& onA, Vector4& onB) {
    if (OverlapTriangleTriangle(a, b)) return false;
    const Vector4 d = withW(sub(TriangleCentroid(b), TriangleCentroid(a)), 0.0f);
    Vector4 s, q1, p, q;
    a.Support(s, d);
    b.ClosestPoint(q1, s);
    a.ClosestPoint(p, q1);
    b.ClosestPoint(q, p);
    onA = withW(p, 1.0f);
    onB = withW(q, 1.0f);
    return true;
}

bool ClosestPointsTriangleTriangle(Vector4& onA, Vector4& onB, const CTriangle& a, const CTriangle& b) {
    return ClosestPointsTriangleTriangleApart(a, b, onA, onB);
}

// ---- contact sets -------------------------------------------------------------------------------

namespace {

template <class A, class PenFn, class IdFn>
std::uint64_t TriangleContact(S_CONTACT& c, const A& a, const CTriangle& b, PenFn pen, IdFn idA) {
    Vector4 pa, pb;
    if (!pen(pa, pb, a, b, &c.normal)) return 0;
    c.pointA = withW(pa, 1.0f);
    c.pointB = withW(pb, 1.0f);
    c.featureA = 0;
    c.featureB = 0;
    idA(c.featureA, a, withW(pa, 0.0f), withW(c.normal, 0.0f));
    GetTriangleFeatureId(c.featureB);
    c.featureA = feature::Stored(c.featureA);
    c.featureB = feature::Stored(c.featureB);
    return 1;
}

}  // namespace

std::uint64_t ContactsBoxTriangle(S_CONTACT& c, const COBB& a, const CTriangle& b) {
    return TriangleContact(c, a, b, PenetrationBoxTriangle, GetBoxFeatureId);
}
std::uint64_t ContactsSphereTriangle(S_CONTACT& c, const CSphere& a, const CTriangle& b) {
    return TriangleContact(c, a, b, PenetrationSphereTriangle,
                           [](std::uint64_t& id, const CSphere&, const Vector4&, const Vector4&) {
                               GetSphereFeatureId(id);
                           });
}
std::uint64_t ContactsCylinderTriangle(S_CONTACT& c, const CCylinder& a, const CTriangle& b) {
    return TriangleContact(c, a, b, PenetrationCylinderTriangle, GetCylinderFeatureId);
}
std::uint64_t ContactsCapsuleTriangle(S_CONTACT& c, const CCapsule& a, const CTriangle& b) {
    return TriangleContact(c, a, b, PenetrationCapsuleTriangle, GetCapsuleFeatureId);
}
std::uint64_t ContactsTriangleTriangle(S_CONTACT& c, const CTriangle& a, const CTriangle& b) {
    return TriangleContact(c, a, b, PenetrationTriangleTriangle,
                           [](std::uint64_t& id, const CTriangle&, const Vector4&, const Vector4&) {
                               GetTriangleFeatureId(id);
                           });
}

}  // namespace vexa
