#include "engine/geometry/RayCast.h"

#include <cmath>

#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

Vector4 hitPoint(const CRay& ray, float t) { return withW(madd(ray.origin, ray.direction, t), 1.0f); }

// ---- tube (cylinder and capsule) parts ----

struct Tube {
    Vector4 c, u;
    float h, r;
    Vector4 bottom() const { return withW(madd(c, u, -h), 0.0f); }
    Vector4 top() const { return withW(madd(c, u, h), 0.0f); }
};

// Common start; false when the ray's line passes too far from the axis.
bool tubeStart(S_RAY_TUBE_STATE& st, const Tube& tube, const CRay& ray, float& k) {
    const Vector4& o = ray.origin;
    const Vector4& d = ray.direction;
    const Vector4 B = tube.bottom(), T = tube.top();
    st.parallel = 0;
    k = dot3(d, tube.u);
    const float k2 = k * k;
    if (k2 < 0.9988079f || k2 > 1.0011921f) {
        const Vector4 m = normalize3(cross3(d, tube.u));
        if (dot3(m, o) - dot3(m, B) > tube.r) return false;
    } else {
        st.parallel = 1;
        const Vector4 w = sub(o, B);
        const float wd = dot3(w, d);
        if (std::sqrt(std::fmax(0.0f, lenSq3(w) - wd * wd)) > tube.r) return false;
    }
    st.below = dot3(sub(o, B), tube.u) < 0.0f;
    st.above = dot3(sub(o, T), tube.u) > 0.0f;
    return true;
}

bool intersectTube(S_RAY_TUBE_STATE& st, const Tube& tube, const CRay& ray, float k) {
    if (st.parallel) return false;
    const Vector4& o = ray.origin;
    const Vector4& d = ray.direction;
    const Vector4 B = tube.bottom();
    const Vector4 w = sub(o, B);
    const float wu = dot3(w, tube.u);
    const float a = 1.0f - k * k, b = dot3(w, d) - k * wu, e = lenSq3(w) - wu * wu - tube.r * tube.r;
    const float disc = b * b - a * e;
    if (disc < 0.0f) return false;
    const float root = std::sqrt(disc);
    auto inRange = [&](float s) { return s >= -kFineEps && s <= 2.0f * tube.h + kFineEps; };
    float t = (-b - root) / a;
    float s = k * t + wu;
    if (t > 0.0f) {
        if (!inRange(s)) return false;
    } else {
        t = (root - b) / a;
        s = k * t + wu;
        if (!(t > 0.0f && inRange(s))) return false;
    }
    st.point = madd(o, d, t);
    st.normal = mul(sub(st.point, madd(B, tube.u, s)), 1.0f / tube.r);
    return true;
}

bool intersectCylinderCap(S_RAY_TUBE_STATE& st, const Tube& tube, const CRay& ray, float k) {
    if (std::fabs(k) <= kEps) return false;
    const Vector4& o = ray.origin;
    bool upper;
    if (st.below)
        upper = false;
    else if (st.above)
        upper = true;
    else
        upper = k >= 0.0f;
    const Vector4 P = upper ? tube.top() : tube.bottom();
    const Vector4 n = upper ? tube.u : withW(neg3(tube.u), 0.0f);
    const float t = (dot3(P, tube.u) - dot3(o, tube.u)) / k;
    if (!(t >= 0.0f)) return false;
    const Vector4 q = madd(o, ray.direction, t);
    if (lenSq3(sub(q, P)) <= tube.r * tube.r) {
        st.point = q;
        st.normal = n;
        return true;
    }
    if (!st.below && !st.above) return false;
    return intersectTube(st, tube, ray, k);
}

bool intersectCapsuleEnd(S_RAY_TUBE_STATE& st, const Tube& tube, const CRay& ray, int end, bool inside) {
    const Vector4 E = end ? tube.top() : tube.bottom();
    const Vector4 w = sub(ray.origin, E);
    const float b = dot3(w, ray.direction);
    const float disc = b * b - (lenSq3(w) - tube.r * tube.r);
    if (disc < 0.0f) return false;
    const float root = std::sqrt(disc);
    const float t = inside ? root - b : -b - root;
    if (t < 0.0f) return false;
    const Vector4 q = madd(ray.origin, ray.direction, t);
    const Vector4 n = end ? withW(tube.u, 0.0f) : withW(neg3(tube.u), 0.0f);
    if (dot3(sub(q, E), n) < -kFineEps) return false;
    st.point = q;
    st.normal = mul(sub(q, E), 1.0f / tube.r);
    return true;
}

bool intersectCapsuleEnds(S_RAY_TUBE_STATE& st, const Tube& tube, const CCapsule& capsule, const CRay& ray,
                          float k) {
    const bool inside = capsule.ContainsPoint(ray.origin);
    if (inside && (st.below || st.above) && intersectTube(st, tube, ray, k)) return true;
    if (!st.below && !st.above) return intersectCapsuleEnd(st, tube, ray, k > 0.0f ? 1 : 0, inside);
    if (st.above) {
        if (intersectCapsuleEnd(st, tube, ray, 1, inside)) return true;
        if (k >= 0.0f) return intersectTube(st, tube, ray, k);
        if (intersectCapsuleEnd(st, tube, ray, 0, inside)) return true;
        return intersectTube(st, tube, ray, k);
    }
    if (intersectCapsuleEnd(st, tube, ray, 0, inside)) return true;
    if (k <= 0.0f) return intersectTube(st, tube, ray, k);
    if (intersectCapsuleEnd(st, tube, ray, 1, inside)) return true;
    return intersectTube(st, tube, ray, k);
}

}  // namespace

// ---- cores -------------------------------------------------------------------

bool IntersectRayOBB(S_RAY_HIT& hit, const COBB& box, const CRay& ray) {
    S_RAY_HIT entry{-kBig, V(0, 0, 0)}, exit{kBig, V(0, 0, 0)};
    const Vector4 rel = sub(ray.origin, box.center);
    for (int i = 0; i < 3; ++i) {
        const float e = comp(box.extents, i);
        const float d = dot3(box.axis[i], rel), dd = dot3(box.axis[i], ray.direction);
        if (-e > d && !(dd >= kEps)) return false;
        if (d > e && dd > -kEps) return false;
        if (std::fabs(dd) > kEps) {
            S_RAY_HIT t1{(e - d) / dd, box.axis[i]}, t2{(-e - d) / dd, withW(neg3(box.axis[i]), 0.0f)};
            if (t1.t > t2.t) {
                const S_RAY_HIT tmp = t1;
                t1 = t2;
                t2 = tmp;
            }
            if (t1.t > entry.t) entry = t1;
            if (t2.t < exit.t) exit = t2;
            if (entry.t > exit.t || exit.t < 0.0f) return false;
        }
    }
    hit = entry.t > 0.0f ? entry : exit;
    return true;
}

bool IntersectRayAABB(S_RAY_HIT& hit, const CAABB& box, const CRay& ray) {
    float entry[3] = {-1.0f, -1.0f, -1.0f}, exit[3] = {kBig, kBig, kBig};
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const float o = comp(ray.origin, i), dd = comp(ray.direction, i);
        const float lo = comp(box.min, i), hi = comp(box.max, i);
        if (o < lo) {
            if (!(dd > kFineEps)) return false;
            entry[i] = (lo - o) / dd;
            inside = false;
        } else if (o > hi) {
            if (!(dd < -kFineEps)) return false;
            entry[i] = (hi - o) / dd;
            inside = false;
        } else if (std::fabs(dd) > kFineEps) {
            exit[i] = dd > 0.0f ? (hi - o) / dd : (lo - o) / dd;
        }
    }
    int k = 0;
    float t;
    Vector4 n = V(0, 0, 0);
    if (!inside) {
        if (entry[1] > entry[0]) k = 1;
        if (entry[2] > entry[k]) k = 2;
        t = entry[k];
        for (int i = 0; i < 3; ++i) {
            if (i == k) continue;
            const float v = t * comp(ray.direction, i) + comp(ray.origin, i);
            if (v < comp(box.min, i) || v > comp(box.max, i)) return false;
        }
        setComp(n, k, comp(ray.direction, k) > 0.0f ? -1.0f : 1.0f);
    } else {
        if (exit[0] > exit[1]) k = 1;
        if (exit[2] < exit[k]) k = 2;
        t = exit[k];
        setComp(n, k, comp(ray.direction, k) > 0.0f ? 1.0f : -1.0f);
    }
    hit.t = t;
    hit.normal = n;
    return true;
}

bool IntersectRaySphere(Vector4& point, Vector4& normal, const CSphere& sphere, const CRay& ray) {
    const Vector4 co = sub(sphere.center, ray.origin);
    const float s = dot3(co, ray.direction);
    const float r2 = sphere.radius * sphere.radius;
    const bool outside = lenSq3(co) > r2;
    if (s < -kFineEps && outside) return false;
    const Vector4 m = sub(mul(ray.direction, s), co);
    const float m2 = lenSq3(m);
    if (m2 - r2 > 0.0f) return false;
    float h = std::sqrt(r2 - m2);
    if (outside) h = -h;
    point = hitPoint(ray, s + h);
    normal = withW(normalize3(sub(point, sphere.center)), 0.0f);
    return true;
}

bool TestRaySphere(const CSphere& sphere, const CRay& ray) {
    const Vector4 co = sub(sphere.center, ray.origin);
    const float r2 = sphere.radius * sphere.radius;
    if (lenSq3(co) <= r2) return true;
    const float s = dot3(co, ray.direction);
    if (s < -kFineEps) return false;
    return lenSq3(sub(mul(ray.direction, s), co)) - r2 <= 0.0f;
}

bool IntersectRayTriangle(Vector4& point, const CTriangle& tri, const CRay& ray) {
    const Vector4 e1 = sub(tri.p[1], tri.p[0]), e2 = sub(tri.p[2], tri.p[0]);
    const Vector4 n = cross3(e1, e2);
    const float det = -dot3(n, ray.direction);
    if (det >= -kFineEps && det <= kFineEps) return false;
    const Vector4 w = sub(ray.origin, tri.p[0]);
    const float t = dot3(w, n) / det;
    if (!(t >= 0.0f)) return false;
    const Vector4 q = cross3(w, ray.direction);
    const float u = dot3(q, e2) / det, v = -dot3(q, e1) / det;
    if (!(u >= -kFineEps && v >= -kFineEps && u + v <= 1.0000119f)) return false;
    point = madd(ray.origin, ray.direction, t);
    return true;
}

bool IntersectRayPlane(Vector4& point, Vector4& normal, const Vector4& plane, const CRay& ray) {
    const float dist = planeDist(plane, ray.origin);
    if (std::fabs(dist) <= kEps) {
        point = withW(ray.origin, 1.0f);
    } else {
        const Vector4& d = ray.direction;
        const float rate = plane.x * d.x + plane.y * d.y + plane.z * d.z + plane.w * d.w;
        if (std::fabs(rate) <= kEps || rate * dist >= 0.0f) return false;
        point = hitPoint(ray, std::fabs(dist / rate));
    }
    normal = withW(plane, 0.0f);
    return true;
}

bool TestRayPlane(const Vector4& plane, const CRay& ray) {
    const float dist = planeDist(plane, ray.origin);
    if (std::fabs(dist) <= kEps) return true;
    const Vector4& d = ray.direction;
    const float rate = plane.x * d.x + plane.y * d.y + plane.z * d.z + plane.w * d.w;
    if (std::fabs(rate) <= kEps) return false;
    return rate * dist < 0.0f;
}

bool TestRayPlanes(const Vector4 planes[6], const CRay& ray) {
    for (int i = 0; i < 6; ++i) {
        const float dist = planeDist(planes[i], ray.origin);
        if (!(dist > kEps)) continue;
        const Vector4& d = ray.direction;
        const float rate = planes[i].x * d.x + planes[i].y * d.y + planes[i].z * d.z + planes[i].w * d.w;
        if ((rate >= -kEps && rate <= kEps) || !(rate * dist < 0.0f)) return false;
    }
    return true;
}

bool IntersectRayCylinder(S_RAY_TUBE_STATE& st, const CCylinder& cyl, const CRay& ray) {
    const Tube tube{cyl.center, cyl.axis, cyl.halfHeight, cyl.radius};
    float k;
    if (!tubeStart(st, tube, ray, k)) return false;
    if (!st.below && !st.above) {
        if (intersectTube(st, tube, ray, k)) return true;
    }
    return intersectCylinderCap(st, tube, ray, k);
}

bool IntersectRayCapsule(S_RAY_TUBE_STATE& st, const CCapsule& cap, const CRay& ray) {
    const Tube tube{cap.center, cap.axis, cap.halfHeight, cap.radius};
    float k;
    if (!tubeStart(st, tube, ray, k)) return false;
    if (!st.below && !st.above && intersectTube(st, tube, ray, k)) return true;
    return intersectCapsuleEnds(st, tube, cap, ray, k);
}

// ---- per-shape entries ---------------------------------------------------------

bool COBB::RayCast(Vector4& point, Vector4& normal, const CRay& ray) const {
    S_RAY_HIT hit;
    if (!IntersectRayOBB(hit, *this, ray)) return false;
    point = hitPoint(ray, hit.t);
    normal = hit.normal;
    return true;
}
bool COBB::RayTest(const CRay& ray) const {
    S_RAY_HIT hit;
    return IntersectRayOBB(hit, *this, ray);
}

bool CAABB::RayCast(Vector4& point, Vector4& normal, const CRay& ray) const {
    S_RAY_HIT hit;
    if (!IntersectRayAABB(hit, *this, ray)) return false;
    point = hitPoint(ray, hit.t);
    normal = hit.normal;
    return true;
}
bool CAABB::RayTest(const CRay& ray) const {
    S_RAY_HIT hit;
    return IntersectRayAABB(hit, *this, ray);
}

bool CSphere::RayCast(Vector4& point, Vector4& normal, const CRay& ray) const {
    return IntersectRaySphere(point, normal, *this, ray);
}
bool CSphere::RayTest(const CRay& ray) const { return TestRaySphere(*this, ray); }

bool CTriangle::RayCast(Vector4& point, Vector4& normal, const CRay& ray) const {
    Vector4 p;
    if (!IntersectRayTriangle(p, *this, ray)) return false;
    point = withW(p, 1.0f);
    normal = withW(plane, 0.0f);
    return true;
}
bool CTriangle::RayTest(const CRay& ray) const {
    Vector4 p;
    return IntersectRayTriangle(p, *this, ray);
}

bool CCylinder::RayCast(Vector4& point, Vector4& normal, const CRay& ray) const {
    S_RAY_TUBE_STATE st{};
    if (!IntersectRayCylinder(st, *this, ray)) return false;
    point = withW(st.point, 1.0f);
    normal = st.normal;
    return true;
}
bool CCylinder::RayTest(const CRay& ray) const {
    S_RAY_TUBE_STATE st{};
    return IntersectRayCylinder(st, *this, ray);
}

bool CCapsule::RayCast(Vector4& point, Vector4& normal, const CRay& ray) const {
    S_RAY_TUBE_STATE st{};
    if (!IntersectRayCapsule(st, *this, ray)) return false;
    point = withW(st.point, 1.0f);
    normal = st.normal;
    return true;
}
bool CCapsule::RayTest(const CRay& ray) const {
    S_RAY_TUBE_STATE st{};
    return IntersectRayCapsule(st, *this, ray);
}

}  // namespace vexa
