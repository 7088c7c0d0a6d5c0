// Closest approach of a ray to shapes that it does not hit.
#include <cmath>

#include "engine/geometry/RayCast.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

float distanceToNearest(const CRay& ray, const Vector4& p) {
    Vector4 q;
    ray.ClosestPoint(q, p);
    return len3(sub(q, ray.origin));
}

}  // namespace

void ClosestRayParameters(float& a, float& b, const CRay& A, const CRay& B) {
    const Vector4& dA = A.direction;
    const Vector4& dB = B.direction;
    const Vector4 w = sub(B.origin, A.origin);
    const Vector4 n = cross3(dA, dB);
    if (std::fabs(n.x) <= kEps && std::fabs(n.y) <= kEps && std::fabs(n.z) <= kEps) {
        a = dot3(w, dA);
        b = 0.0f;
        if (dot3(dA, dB) <= 0.0f) {
            if (a < 0.0f) a = 0.0f;
        } else if (a < 0.0f) {
            b = -a;
            a = 0.0f;
        }
    } else {
        const float n2 = lenSq3(n);
        a = dot3(cross3(w, dB), n) / n2;
        b = dot3(cross3(w, dA), n) / n2;
    }
    if (a < 0.0f && a < b) {
        a = 0.0f;
        b = distanceToNearest(B, A.origin);
    } else if (b < 0.0f) {
        b = 0.0f;
        a = distanceToNearest(A, B.origin);
    }
}

void ClosestSegmentRayParameters(float& s, float& t, const CSegment& seg, const CRay& ray) {
    const Vector4 e = sub(seg.p1, seg.p0);
    const float l = len3(e);
    if (l == 0.0f) {
        // A zero-length segment is its first point.
        s = 0.0f;
        t = distanceToNearest(ray, seg.p0);
        return;
    }
    const CRay segRay{withW(seg.p0, 0.0f), withW(mul(e, 1.0f / l), 0.0f)};
    float sp;
    ClosestRayParameters(sp, t, segRay, ray);
    s = sp / l;
    if (s > 0.0f && s <= 1.0f) return;
    if (s > 1.0f) {
        s = 1.0f;
        t = distanceToNearest(ray, seg.p1);
    } else {
        t = distanceToNearest(ray, seg.p0);
    }
}

void CSegment::ClosestToRay(Vector4& point, float& t, const CRay& ray) const {
    float s;
    ClosestSegmentRayParameters(s, t, *this, ray);
    point = withW(add(mul(p0, 1.0f - s), mul(p1, s)), 1.0f);
}

bool ClosestPlaneToRay(Vector4& point, float& t, const Vector4& plane, const CRay& ray) {
    Vector4 hit, n;
    if (IntersectRayPlane(hit, n, plane, ray)) {
        point = hit;
        t = len3(sub(hit, ray.origin));
        return true;
    }
    point = withW(sub(ray.origin, mul(withW(plane, 0.0f), planeDist(plane, ray.origin))), 1.0f);
    t = 0.0f;
    return false;
}

void CTriangle::ClosestToRay(Vector4& point, float& t, const CRay& ray) const {
    Vector4 p;
    float tp;
    ClosestPlaneToRay(p, tp, plane, ray);
    if (ContainsPoint(p)) {
        point = p;
        t = tp;
        return;
    }
    int best = 0;
    Vector4 q[3];
    float tk[3], dk[3];
    for (int k = 0; k < 3; ++k) {
        const CSegment edge{this->p[k], this->p[(k + 1) % 3]};
        float s;
        ClosestSegmentRayParameters(s, tk[k], edge, ray);
        q[k] = withW(add(mul(edge.p0, 1.0f - s), mul(edge.p1, s)), 1.0f);
        dk[k] = lenSq3(sub(q[k], madd(ray.origin, ray.direction, tk[k])));
    }
    if (dk[0] > dk[1]) best = 1;
    if (!(dk[2] > dk[best])) best = 2;
    point = q[best];
    t = tk[best];
}

void CSphere::ClosestToRay(Vector4& point, float& t, const CRay& ray) const {
    Vector4 q;
    ray.ClosestPoint(q, center);
    ClosestPoint(point, q);
    point.w = 1.0f;
    t = len3(sub(q, ray.origin));
}

void CCapsule::ClosestToRay(Vector4& point, float& t, const CRay& ray) const {
    CSegment core;
    GetCoreSegment(core);
    float s;
    ClosestSegmentRayParameters(s, t, core, ray);
    ClosestPoint(point, madd(ray.origin, ray.direction, t));
    point.w = 1.0f;
}

void CCylinder::ClosestToRay(Vector4& point, float& t, const CRay& ray) const {
    CSegment core;
    GetAxisSegment(core);
    float s;
    ClosestSegmentRayParameters(s, t, core, ray);
    ClosestPoint(point, madd(ray.origin, ray.direction, t));
    point.w = 1.0f;
}

void COBB::ClosestToRay(Vector4& point, float& t, const CRay& ray) const {
    const float e = len3(extents);
    const bool inside = ContainsPoint(ray.origin);
    CRay work = ray;
    Vector4 r, b;
    bool moved;
    S_RAY_HIT hit;
    if (!inside && !IntersectRayOBB(hit, *this, ray)) {
        ray.ClosestPoint(r, center);
        ClosestPoint(b, r);
        moved = false;
    } else {
        moved = true;
        if (inside) work.origin = madd(ray.origin, ray.direction, -2.0f * e);
        ClosestPoint(b, work.origin);
        work.ClosestPoint(r, b);
    }
    Vector4 n = sub(r, b);
    if (nearZero3(n, kEps)) {
        const Vector4 u = normalize3(sub(center, r));
        const float a = std::fabs(dot3(u, ray.direction));
        // Aligned with the way to the centre, or no direction at all: the
        // axis of the smallest extent.
        if ((a >= 0.9988079f && a <= 1.0011921f) || (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) ||
            !(a == a)) {
            int k = extents.x > extents.y ? 1 : 0;
            if (!(comp(extents, 2) > comp(extents, k))) k = 2;
            n = axis[k];
        }
    }
    n = withW(normalize3(n), 0.0f);
    if (moved) work.origin = madd(work.origin, n, 2.0f * e);
    S_FEATURE_POINTS face;
    GetFaceInDirection(face, n);
    CTriangle t1{{withW(face.points[0], 0.0f), withW(face.points[1], 0.0f), withW(face.points[2], 0.0f)}, {}};
    CTriangle t2{{withW(face.points[2], 0.0f), withW(face.points[3], 0.0f), withW(face.points[0], 0.0f)}, {}};
    t1.CalcPlane();
    t2.CalcPlane();
    Vector4 q1, q2;
    float s1, s2;
    t1.ClosestToRay(q1, s1, work);
    t2.ClosestToRay(q2, s2, work);
    const float g1 = lenSq3(sub(madd(work.origin, work.direction, s1), q1));
    const float g2 = lenSq3(sub(madd(work.origin, work.direction, s2), q2));
    point = g1 < g2 ? q1 : q2;
    t = g1 < g2 ? s1 : s2;
    if (moved) t = dot3(sub(point, ray.origin), ray.direction);
    if (t < 0.0f) t = 0.0f;
}

void CAABB::ClosestToRay(Vector4& point, float& t, const CRay& ray) const {
    COBB box;
    ToOBB(box);
    box.ClosestToRay(point, t, ray);
}

}  // namespace vexa
