#include "engine/geometry/Shapes.h"

#include <cmath>
#include <initializer_list>

#include "engine/geometry/VectorOps.h"
#include "engine/math/MathLibrary.h"
#include "engine/math/Matrix4.h"
#include "engine/math/ModelMatrix.h"
#include "engine/math/Quaternion.h"

namespace vexa {

using namespace geom;

namespace {

Vector3 xyz(const Vector4& v) { return {v.x, v.y, v.z}; }

Vector4 planeOf(const Vector4& a, const Vector4& b, const Vector4& c) {
    const Vector3 p0 = xyz(a), p1 = xyz(b), p2 = xyz(c);
    Vector4 out;
    PlaneFromPoints(&out, &p0, &p1, &p2);
    return out;
}

// x, y, z of v times the 3x3 part of m; w kept.
Vector4 mul3x3(const Vector4& v, const Matrix4& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2], v.w};
}

// (x, y, z, 1) * m on all four lanes.
Vector4 shapeTransformPoint(const Vector4& p, const Matrix4& m) {
    Vector4 r{p.x, p.y, p.z, 1.0f};
    return r.transform(r, m);
}

float uniformScale(const Matrix4& m) {
    return std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0] + m.m[2][0] * m.m[2][0]);
}

Quaternion normalized4(const Quaternion& q) {
    const float s = 1.0f / std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}

Vector4 turnedY(const Quaternion& q) {
    Matrix4 m;
    m.setRotateQuaternionTranslate(q, V(0, 0, 0));
    return V(m.m[1][0], m.m[1][1], m.m[1][2], 0.0f);
}

// The six support queries of a shape along +x, -x, +y, -y, +z, -z.
template <class Shape>
void boundsBySupport(const Shape& s, CAABB& out) {
    Vector4 p;
    s.Support(p, V(1, 0, 0));
    out.max.x = p.x;
    s.Support(p, V(-1, 0, 0));
    out.min.x = p.x;
    s.Support(p, V(0, 1, 0));
    out.max.y = p.y;
    s.Support(p, V(0, -1, 0));
    out.min.y = p.y;
    s.Support(p, V(0, 0, 1));
    out.max.z = p.z;
    s.Support(p, V(0, 0, -1));
    out.min.z = p.z;
}

void segmentEnds(const Vector4& c, const Vector4& axis, float h, Vector4& e0, Vector4& e1) {
    e0 = withW(madd(c, axis, -h), 0.0f);
    e1 = withW(madd(c, axis, h), 0.0f);
}

}  // namespace

void GetPerpendicularUnit(Vector4& out, const Vector4& v) {
    const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    if (ax >= ay && ay < az) {
        const float s = 1.0f / std::sqrt(v.x * v.x + v.z * v.z);
        out = V(-v.z * s, 0.0f, v.x * s);
    } else if (ax < ay && ax <= az) {
        const float s = 1.0f / std::sqrt(v.y * v.y + v.z * v.z);
        out = V(0.0f, v.z * s, -v.y * s);
    } else {
        const float s = 1.0f / std::sqrt(v.x * v.x + v.y * v.y);
        out = V(v.y * s, -v.x * s, 0.0f);
    }
}

// ---- CAABB ------------------------------------------------------------------

void CAABB::Support(Vector4& out, const Vector4& d) const {
    out = V(d.x > 0.0f ? max.x : min.x, d.y > 0.0f ? max.y : min.y, d.z > 0.0f ? max.z : min.z, 0.0f);
}

void CAABB::ToOBB(COBB& out) const {
    out.center = withW(mul(add(max, min), 0.5f), 0.0f);
    out.axis[0] = V(1, 0, 0);
    out.axis[1] = V(0, 1, 0);
    out.axis[2] = V(0, 0, 1);
    out.extents = withW(sub(max, out.center), 0.0f);
}

void CAABB::SeparateEqualBounds() {
    for (int i = 0; i < 3; ++i)
        if (comp(min, i) == comp(max, i)) setComp(min, i, comp(min, i) - kEps);
}

bool CAABB::ContainsPointStrict(const Vector4& p) const {
    for (int i = 0; i < 3; ++i) {
        const float v = comp(p, i);
        if (!(v > comp(min, i) - kEps && v < comp(max, i) + kEps)) return false;
    }
    return true;
}

void CAABB::ClosestPoint(Vector4& out, const Vector4& p) const {
    Vector4 r = V(0, 0, 0);
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        float v = comp(p, i);
        const float lo = comp(min, i), hi = comp(max, i);
        if (v < lo) {
            v = lo;
            inside = false;
        } else if (v > hi) {
            v = hi;
            inside = false;
        }
        setComp(r, i, v);
    }
    if (inside) {
        float dist[3], face[3];
        for (int i = 0; i < 3; ++i) {
            const float dmin = comp(p, i) - comp(min, i), dmax = comp(max, i) - comp(p, i);
            if (dmin >= dmax) {
                dist[i] = dmax;
                face[i] = comp(max, i);
            } else {
                dist[i] = dmin;
                face[i] = comp(min, i);
            }
        }
        int best = dist[0] > dist[1] ? 1 : 0;
        if (dist[2] <= dist[best]) best = 2;
        setComp(r, best, face[best]);
    }
    out = r;
}

void CAABB::GetFaceCorners(Vector4 out[4], int k, float sign) const {
    static const int kOther[3][2] = {{1, 2}, {0, 2}, {1, 0}};
    const int a = kOther[k][0], b = kOther[k][1];
    for (int i = 0; i < 4; ++i) out[i] = min;
    setComp(out[1], a, comp(max, a));
    setComp(out[2], a, comp(max, a));
    setComp(out[2], b, comp(max, b));
    setComp(out[3], b, comp(max, b));
    if (sign > 0.0f)
        for (int i = 0; i < 4; ++i) setComp(out[i], k, comp(max, k));
}

void CAABB::GetFaceInDirection(S_FEATURE_POINTS& out, const Vector4& d) const {
    int best = 0;
    float bestValue = -kBig, bestSign = 1.0f;
    for (int k = 0; k < 3; ++k) {
        const float c = comp(d, k);
        const float value = c > 0.0f ? c : -c;
        const float sign = c > 0.0f ? 1.0f : -1.0f;
        if (k == 0 || value > bestValue) {
            best = k;
            bestValue = value;
            bestSign = sign;
        }
    }
    GetFaceCorners(out.points, best, bestSign);
    out.count = 4;
}

// ---- COBB -------------------------------------------------------------------

void COBB::Support(Vector4& out, const Vector4& d) const {
    Vector4 r = center;
    for (int i = 0; i < 3; ++i) {
        const float s = dot3(d, axis[i]) > 0.0f ? 1.0f : -1.0f;
        r = madd(r, axis[i], s * comp(extents, i));
    }
    out = r;
}

void COBB::GetBounds(CAABB& out) const { boundsBySupport(*this, out); }

void COBB::GetBoundingOBB(COBB& out) const {
    out = *this;
    out.center.w = 0.0f;
    for (Vector4& a : out.axis) a.w = 0.0f;
    out.extents.w = 0.0f;
}

bool COBB::ContainsPoint(const Vector4& p) const {
    const Vector4 rel = sub(p, center);
    for (int i = 0; i < 3; ++i) {
        const float q = dot3(rel, axis[i]);
        const float hi = comp(extents, i);
        float lo = -hi;
        if (lo == hi) lo -= kEps;
        if (!(q > lo - kEps && q < hi + kEps)) return false;
    }
    return true;
}

bool COBB::IsValid() const {
    if (!(extents.x > 0.0f && extents.y > 0.0f && extents.z > 0.0f)) return false;
    const float d01 = dot3(axis[0], axis[1]), d12 = dot3(axis[1], axis[2]), d20 = dot3(axis[2], axis[0]);
    for (float d : {d01, d12, d20})
        if (!(d >= -kEps && d <= kEps)) return false;
    for (const Vector4& a : axis) {
        const float l = len3(a);
        if (!(l >= 0.9988079f && l <= 1.0011921f)) return false;
    }
    return true;
}

void COBB::ClosestPoint(Vector4& out, const Vector4& p) const {
    Vector4 q;
    WorldToLocal(q, p);
    CAABB local{extents, neg3(extents)};
    local.SeparateEqualBounds();
    Vector4 c;
    local.ClosestPoint(c, q);
    LocalToWorld(out, c);
}

void COBB::GetFaceCorners(Vector4 out[4], int k, float s) const {
    const int j = (k + 1) % 3, l = (j + 1) % 3;
    const Vector4 f = mul(axis[k], s * comp(extents, k));
    const Vector4 u = mul(axis[j], comp(extents, j));
    const Vector4 v = mul(axis[l], comp(extents, l));
    const Vector4 cf = add(center, f);
    out[0] = add(add(cf, u), v);
    out[1] = sub(add(cf, u), v);
    out[2] = sub(sub(cf, u), v);
    out[3] = add(sub(cf, u), v);
}

void COBB::GetFaceInDirection(S_FEATURE_POINTS& out, const Vector4& d) const {
    int best = 0;
    float bestValue = 0.0f, bestSign = 1.0f;
    for (int k = 0; k < 3; ++k) {
        const float c = dot3(d, axis[k]);
        const float value = c > 0.0f ? c : -c;
        if (k == 0 || value > bestValue) {
            best = k;
            bestValue = value;
            bestSign = c > 0.0f ? 1.0f : -1.0f;
        }
    }
    GetFaceCorners(out.points, best, bestSign);
    out.count = 4;
}

void COBB::GetFacePlane(Vector4& out, int face) const {
    const int k = face % 3;
    const float sign = face < 3 ? 1.0f : -1.0f;
    const Vector4 n = withW(mul(axis[k], sign), 0.0f);
    const Vector4 p = madd(center, n, comp(extents, k));
    out = V(n.x, n.y, n.z, -dot3(n, p));
}

void COBB::GetFacePlanes(Vector4 out[6]) const {
    Vector4 pPlus = center, pMinus = center;
    for (int i = 0; i < 3; ++i) {
        pPlus = madd(pPlus, axis[i], comp(extents, i));
        pMinus = madd(pMinus, axis[i], -comp(extents, i));
    }
    for (int i = 0; i < 3; ++i) {
        const Vector4 n = axis[i];
        out[2 * i] = V(n.x, n.y, n.z, -dot3(n, pPlus));
        out[2 * i + 1] = V(-n.x, -n.y, -n.z, dot3(n, pMinus));
    }
}

void COBB::Transform(const Matrix4& m) {
    const float s = uniformScale(m);
    center = shapeTransformPoint(center, m);
    for (Vector4& a : axis) a = normalize3(mul3x3(a, m));
    extents.x *= s;
    extents.y *= s;
    extents.z *= s;
}

void COBB::Set(const Vector4& c, const Quaternion& q, const Vector4& ext) {
    center = withW(c, 0.0f);
    extents = withW(ext, 0.0f);
    SetRotation(q);
}

void COBB::SetFromAxes(const Vector4& c, const Vector4 axes[3], const Vector4& ext) {
    center = withW(c, 0.0f);
    extents = withW(ext, 0.0f);
    for (int i = 0; i < 3; ++i) axis[i] = axes[i];
}

void COBB::SetRotation(const Quaternion& q) {
    Matrix4 m;
    m.setRotateQuaternion(q);
    for (int i = 0; i < 3; ++i) axis[i] = V(m.m[i][0], m.m[i][1], m.m[i][2], 0.0f);
}

void COBB::GetRotation(Quaternion& out) const {
    Matrix4 m = Matrix4::identity();
    for (int i = 0; i < 3; ++i) {
        m.m[i][0] = axis[i].x;
        m.m[i][1] = axis[i].y;
        m.m[i][2] = axis[i].z;
    }
    Quaternion q;
    QuaternionRotationMatrix(&q, &m);
    out = normalized4(q);
}

void COBB::LocalToWorld(Vector4& out, const Vector4& q) const {
    Vector4 r = madd(madd(madd(center, axis[0], q.x), axis[1], q.y), axis[2], q.z);
    r.w = center.w;
    out = r;
}

void COBB::WorldToLocal(Vector4& out, const Vector4& p) const {
    const Vector4 rel = sub(p, center);
    out = V(dot3(rel, axis[0]), dot3(rel, axis[1]), dot3(rel, axis[2]), 0.0f);
}

void COBB::DirectionToWorld(Vector4& out, const Vector4& v) const {
    out = withW(add(add(mul(axis[0], v.x), mul(axis[1], v.y)), mul(axis[2], v.z)), 0.0f);
}

void COBB::DirectionToLocal(Vector4& out, const Vector4& v) const {
    out = V(dot3(v, axis[0]), dot3(v, axis[1]), dot3(v, axis[2]), 0.0f);
}

// ---- CSphere ----------------------------------------------------------------

void CSphere::Support(Vector4& out, const Vector4& d) const { out = madd(center, d, radius); }

void CSphere::GetBounds(CAABB& out) const {
    out.max = V(center.x + radius, center.y + radius, center.z + radius, center.w);
    out.min = V(center.x - radius, center.y - radius, center.z - radius, center.w);
}

void CSphere::ClosestPoint(Vector4& out, const Vector4& p) const {
    Vector4 v = sub(p, center);
    if (nearZero3(v, kFineEps)) v = V(1, 0, 0, 0);
    out = madd(center, v, radius / len3(v));
}

void CSphere::GetFeatureInDirection(S_FEATURE_POINTS& out, const Vector4& d) const {
    out.points[0] = madd(center, d, radius);
    out.count = 1;
}

void CSphere::Transform(const Matrix4& m) {
    radius *= uniformScale(m);
    center = shapeTransformPoint(center, m);
}

// ---- CCylinder --------------------------------------------------------------

void CCylinder::Support(Vector4& out, const Vector4& d) const {
    const float c = dot3(d, axis);
    const float s = c > 0.0f ? 1.0f : -1.0f;
    const float ac = std::fabs(c);
    const Vector4 cap = madd(center, axis, s * halfHeight);
    if (!(ac - kFineEps > 1.0f) && ac + kFineEps >= 1.0f) {
        out = cap;
        return;
    }
    const Vector4 cd = add(center, d);
    const Vector4 q = madd(cd, axis, -(dot3(cd, axis) - dot3(center, axis)));
    if (q.x == center.x && q.y == center.y && q.z == center.z && q.w == center.w) {
        out = cap;
        return;
    }
    Vector4 r = normalize3(sub(q, center));
    r.w = q.w - center.w;
    out = madd(madd(center, r, radius), axis, s * halfHeight);
}

void CCylinder::GetBounds(CAABB& out) const { boundsBySupport(*this, out); }

bool CCylinder::ContainsPoint(const Vector4& p) const {
    const Vector4 rel = sub(p, center);
    const float t = dot3(rel, axis);
    if (std::fabs(t) > halfHeight) return false;
    return radius * radius >= lenSq3(madd(rel, axis, -t));
}

void CCylinder::ClosestPoint(Vector4& out, const Vector4& p) const {
    const Vector4 rel = sub(p, center);
    const float s = dot3(rel, axis);
    const float gap = halfHeight - std::fabs(s);
    const float sign = s > 0.0f ? 1.0f : -1.0f;
    const Vector4 rad = madd(rel, axis, -s);
    const Vector4 cap = madd(center, axis, sign * halfHeight);
    if (std::fabs(rad.x) <= kEps && std::fabs(rad.y) <= kEps && std::fabs(rad.z) <= kEps) {
        if (gap <= 0.0f) {
            out = cap;
            return;
        }
        Vector4 perp;
        GetPerpendicularUnit(perp, axis);
        const Vector4 side = madd(madd(center, axis, s), perp, radius);
        out = gap >= radius ? side : cap;
        return;
    }
    const float l2 = lenSq3(rad);
    const float l = std::sqrt(l2);
    if (gap > 0.0f) {
        const Vector4 side = madd(madd(center, axis, s), rad, radius / l);
        if (l2 >= radius * radius) {
            out = side;
            return;
        }
        out = gap * gap >= lenSq3(sub(side, p)) ? side : add(cap, rad);
        return;
    }
    const Vector4 r = l2 > radius * radius ? mul(rad, radius / l) : rad;
    out = add(cap, r);
}

void CCylinder::GetAxisSegment(CSegment& out) const { segmentEnds(center, axis, halfHeight, out.p0, out.p1); }

void CCylinder::GetCapCenter(Vector4& out, bool upper) const {
    out = madd(center, axis, (upper ? 1.0f : -1.0f) * halfHeight);
}

void CCylinder::GetCapPlane(Vector4& out, bool upper) const {
    Vector4 c;
    GetCapCenter(c, upper);
    const Vector4 n = mul(axis, upper ? 1.0f : -1.0f);
    out = V(n.x, n.y, n.z, -dot3(c, n));
}

int CCylinder::GetCapDisc(CSphere& out, bool upper) const {
    Vector4 c;
    GetCapCenter(c, upper);
    out.center = withW(c, 0.0f);
    out.radius = radius;
    return upper ? 1 : -1;
}

bool CCylinder::GetSideLine(float& cosine, S_FEATURE_POINTS& out, const Vector4& d) const {
    cosine = dot3(d, axis);
    const Vector4 r = cross3(cross3(axis, d), axis);
    const float l = len3(r);
    if (l <= kFineEps) return false;
    if (std::fabs(cosine) >= (radius / (2.0f * halfHeight)) * 0.034899f) return false;
    const Vector4 p = madd(center, r, radius / l);
    out.points[0] = madd(p, axis, -halfHeight);
    out.points[1] = madd(p, axis, halfHeight);
    out.count = 2;
    return true;
}

int CCylinder::GetFeatureInDirection(S_FEATURE_POINTS& out, const Vector4& d) const {
    float c;
    if (GetSideLine(c, out, d)) return 1;
    const bool upper = c > 0.0f;
    Vector4 cap;
    GetCapCenter(cap, upper);
    out.points[0] = madd(cap, d, radius);
    out.count = 1;
    return upper ? 1 : -1;
}

void CCylinder::GetSupportFeature(S_FEATURE_POINTS& out, const Vector4& d) const {
    float c;
    if (GetSideLine(c, out, d)) return;
    Support(out.points[0], d);
    out.count = 1;
}

// ---- CCapsule ---------------------------------------------------------------

void CCapsule::Support(Vector4& out, const Vector4& d) const {
    Vector4 e0, e1;
    segmentEnds(center, axis, halfHeight, e0, e1);
    out = madd(dot3(sub(e1, e0), d) > 0.0f ? e1 : e0, d, radius);
}

void CCapsule::GetBounds(CAABB& out) const {
    Vector4 e0, e1;
    segmentEnds(center, axis, halfHeight, e0, e1);
    out.max =
        V(std::fmax(e0.x, e1.x) + radius, std::fmax(e0.y, e1.y) + radius, std::fmax(e0.z, e1.z) + radius);
    out.min =
        V(std::fmin(e0.x, e1.x) - radius, std::fmin(e0.y, e1.y) - radius, std::fmin(e0.z, e1.z) - radius);
}

bool CCapsule::ContainsPoint(const Vector4& p) const {
    const CCylinder body{center, axis, halfHeight, radius};
    if (body.ContainsPoint(p)) return true;
    Vector4 e0, e1;
    segmentEnds(center, axis, halfHeight, e0, e1);
    const float r2 = radius * radius;
    return lenSq3(sub(p, e0)) <= r2 || lenSq3(sub(p, e1)) <= r2;
}

void CCapsule::ClosestPoint(Vector4& out, const Vector4& p) const {
    CSegment core;
    GetCoreSegment(core);
    Vector4 q;
    core.ClosestPoint(q, p);
    Vector4 v = sub(p, q);
    if (nearZero3(v, kFineEps)) GetPerpendicularUnit(v, axis);
    out = madd(q, v, radius / len3(v));
}

void CCapsule::GetCoreSegment(CSegment& out) const { segmentEnds(center, axis, halfHeight, out.p0, out.p1); }

void CCapsule::SetFromSegment(const CSegment& s, float r) {
    center = withW(mul(add(s.p0, s.p1), 0.5f), 0.0f);
    const Vector4 e = sub(s.p1, center);
    halfHeight = len3(e);
    // A segment of no length is a point: the capsule stands upright.
    axis = halfHeight > 0.0f ? withW(mul(e, 1.0f / halfHeight), 0.0f) : V(0, 1, 0);
    radius = r;
}

void CCapsule::Transform(Vector4& c, Vector4& a, float& h, float& r, const Matrix4& m) {
    const float s = uniformScale(m);
    c = withW(shapeTransformPoint(c, m), 0.0f);
    a = normalize3(mul3x3(a, m));
    h *= s;
    r *= s;
}

void CCapsule::SetRotation(Vector4& a, const Quaternion& q) { a = turnedY(q); }

void CCapsule::GetRotation(const Vector4& a, Quaternion& out) { GetRotationFromUpAxis(out, a); }

// ---- CTriangle --------------------------------------------------------------

void CTriangle::CalcPlane() { plane = planeOf(p[0], p[1], p[2]); }

bool IsValidTriangle(const Vector4& c0, const Vector4& c1, const Vector4& c2) {
    const Vector4 pl = planeOf(c0, c1, c2);
    if (Vector4::isNaN(pl)) return false;
    return !(nearZero3(pl, kEps));
}

void CTriangle::Support(Vector4& out, const Vector4& d) const {
    const float d0 = dot3(p[0], d), d1 = dot3(p[1], d), d2 = dot3(p[2], d);
    const int best = d1 > d0 ? 1 : 0;
    out = d2 >= (best ? d1 : d0) ? p[2] : p[best];
}

void CTriangle::GetBounds(CAABB& out) const {
    Vector4 hi = p[0], lo = p[0];
    for (int i = 1; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            const float v = comp(p[i], k);
            if (v > comp(hi, k))
                setComp(hi, k, v);
            else if (v < comp(lo, k))
                setComp(lo, k, v);
        }
    out.max = hi;
    out.min = lo;
}

bool CTriangle::IsInsideEdges(const Vector4& q) const {
    for (int i = 0; i < 3; ++i) {
        const Vector4 e = sub(p[(i + 1) % 3], p[i]);
        if (dot3(sub(q, p[i]), cross3(e, plane)) > 0.0f) return false;
    }
    return true;
}

bool CTriangle::ContainsPoint(const Vector4& q) const {
    const float dist = planeDist(plane, q);
    if (!(dist >= -kEps && dist <= kEps)) return false;
    return IsInsideEdges(q);
}

void CTriangle::ClosestPoint(Vector4& out, const Vector4& q) const {
    const Vector4 &a = p[0], &b = p[1], &c = p[2];
    const Vector4 ab = sub(b, a), ac = sub(c, a), ap = sub(q, a);
    const float d1 = dot3(ab, ap), d2 = dot3(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) {
        out = a;
        return;
    }
    const Vector4 bp = sub(q, b);
    const float d3 = dot3(ab, bp), d4 = dot3(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) {
        out = b;
        return;
    }
    const Vector4 cp = sub(q, c);
    const float d5 = dot3(ab, cp), d6 = dot3(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) {
        out = c;
        return;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        out = madd(b, sub(c, b), w);
        return;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        out = madd(a, ac, d2 / (d2 - d6));
        return;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        out = madd(a, ab, d1 / (d1 - d3));
        return;
    }
    const float s = planeDist(plane, q);
    Vector4 r = q;
    r.x -= s * plane.x;
    r.y -= s * plane.y;
    r.z -= s * plane.z;
    out = r;
}

void CTriangle::ClosestPointByProjection(Vector4& out, const Vector4& q) const {
    const float s = planeDist(plane, q);
    Vector4 proj = q;
    proj.x -= s * plane.x;
    proj.y -= s * plane.y;
    proj.z -= s * plane.z;
    if (IsInsideEdges(proj)) {
        out = proj;
        return;
    }
    Vector4 pts[3];
    float d[3];
    for (int i = 0; i < 3; ++i) {
        const CSegment edge{p[i], p[(i + 1) % 3]};
        edge.ClosestPoint(pts[i], q);
        d[i] = lenSq3(sub(pts[i], q));
    }
    const int best01 = d[0] > d[1] ? 1 : 0;
    out = d[2] <= d[best01] ? pts[2] : pts[best01];
}

void CTriangle::ProjectToPlane(Vector4& out, const Vector4& q) const {
    const Vector4 pw = withW(q, 0.0f);
    out = sub(pw, mul(withW(plane, 0.0f), planeDist(plane, q)));
}

bool CTriangle::IsAbovePlane(const Vector4& q) const { return planeDist(plane, q) > 0.0f; }

void CTriangle::GetEdgeNormals(Vector4 out[3]) const {
    out[0] = cross3(plane, sub(p[1], p[0]));
    out[1] = cross3(plane, sub(p[2], p[1]));
    out[2] = cross3(plane, sub(p[0], p[2]));
}

void CTriangle::Transform(const Matrix4& m) {
    for (Vector4& c : p) c = withW(shapeTransformPoint(c, m), 0.0f);
    CalcPlane();
}

void CTriangle::Set(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& normal) {
    p[0] = withW(c0, 0.0f);
    p[1] = withW(c1, 0.0f);
    p[2] = withW(c2, 0.0f);
    plane = V(normal.x, normal.y, normal.z, -dot3(normal, p[0]));
}

void CTriangle::Scale(const Vector4& v) {
    const Vector4 g = mul(add(add(p[0], p[1]), p[2]), kThird);
    for (Vector4& c : p) {
        c.x = g.x + (c.x - g.x) * v.x;
        c.y = g.y + (c.y - g.y) * v.y;
        c.z = g.z + (c.z - g.z) * v.z;
    }
    // A uniform factor keeps the centroid's plane exact; any other moves the
    // corners off it.
    if (!(v.x == v.y && v.y == v.z)) CalcPlane();
}

void CTriangle::Translate(const Vector4& t) {
    for (Vector4& c : p) c = add(c, t);
    plane.w -= dot3(plane, t);
}

void CTriangle::GetFrame(Matrix4& out) const {
    const Vector4 g = mul(add(add(p[0], p[1]), p[2]), kThird);
    const Vector4 u = normalize3(sub(p[0], g));
    const Vector4 n = plane;
    const Vector4 x = cross3(n, u);
    out = Matrix4{{{x.x, x.y, x.z, 0}, {n.x, n.y, n.z, 0}, {u.x, u.y, u.z, p[0].w - g.w}, {0, 0, 0, 1}}};
}

void CTriangle::GetOrientation(Quaternion& out) const {
    Matrix4 frame;
    GetFrame(frame);
    Quaternion q;
    QuaternionRotationMatrix(&q, &frame);
    out = normalized4(q);
}

void CTriangle::SetRotation(const Quaternion& q) {
    Quaternion q0;
    GetOrientation(q0);
    const Quaternion conj{-q0.x, -q0.y, -q0.z, q0.w};
    Quaternion rel;
    Flamme::ModelMatrix::multiplyQuaternion(&rel, conj, q);
    const Vector4 g = mul(add(add(p[0], p[1]), p[2]), kThird);
    Matrix4 m;
    m.setRotateQuaternionTranslate(rel, g);
    for (Vector4& c : p) {
        Vector4 r = sub(c, g);
        r.transform(r, m);
        c = add(r, g);
    }
    CalcPlane();
}

// ---- CSegment and CRay ------------------------------------------------------

void CSegment::Support(Vector4& out, const Vector4& d) const { out = dot3(sub(p1, p0), d) > 0.0f ? p1 : p0; }

void CSegment::GetBounds(CAABB& out) const {
    out.max = V(std::fmax(p0.x, p1.x), std::fmax(p0.y, p1.y), std::fmax(p0.z, p1.z));
    out.min = V(std::fmin(p0.x, p1.x), std::fmin(p0.y, p1.y), std::fmin(p0.z, p1.z));
    out.SeparateEqualBounds();
}

float CSegment::GetParameter(const Vector4& p) const {
    const Vector4 e = sub(p1, p0);
    const float l = len3(e);
    if (l == 0.0f) return 0.0f;
    return dot3(sub(p, p0), mul(e, 1.0f / l)) / l;
}

void CSegment::GetPoint(Vector4& out, float t) const {
    if (t < 0.0f)
        out = p0;
    else if (t > 1.0f)
        out = p1;
    else
        out = add(mul(p0, 1.0f - t), mul(p1, t));
}

void CSegment::ClosestPoint(Vector4& out, const Vector4& p) const { GetPoint(out, GetParameter(p)); }

void CSegment::GetFeatureInDirection(S_FEATURE_POINTS& out, const Vector4& d) const {
    const Vector4 e = sub(p1, p0);
    const float l = len3(e);
    const float c = l > 0.0f ? dot3(e, d) / l : 0.0f;
    if (c >= -kFineEps && c <= kFineEps) {
        out.points[0] = p0;
        out.points[1] = p1;
        out.count = 2;
        return;
    }
    out.points[0] = dot3(e, d) > 0.0f ? p1 : p0;
    out.count = 1;
}

void CSegment::Transform(const Matrix4& m) {
    p0 = withW(shapeTransformPoint(p0, m), 0.0f);
    p1 = withW(shapeTransformPoint(p1, m), 0.0f);
}

void CSegment::TransformHomogeneous(const Matrix4& m) {
    p0.transform(p0, m);
    p1.transform(p1, m);
}

void CSegment::SetRotation(const Quaternion& q) {
    const Vector4 a = turnedY(q);
    const Vector4 mid = mul(add(p0, p1), 0.5f);
    p0 = madd(mid, a, -0.5f);
    p1 = madd(mid, a, 0.5f);
}

void CSegment::GetRotation(Quaternion& out) const {
    const Vector4 e = sub(p1, p0);
    if (lenSq3(e) == 0.0f) {
        out = Quaternion{0, 0, 0, 1};  // a point has no direction: upright
        return;
    }
    GetRotationFromUpAxis(out, normalize3(e));
}

void CRay::ClosestPoint(Vector4& out, const Vector4& p) const {
    const float s = dot3(sub(p, origin), direction);
    out = s > 0.0f ? madd(origin, direction, s) : origin;
}

void CRay::Transform(const Matrix4& m) {
    origin = withW(shapeTransformPoint(origin, m), 0.0f);
    direction = normalize3(mul3x3(direction, m));
}

void GetRotationFromUpAxis(Quaternion& out, const Vector4& v) {
    Quaternion q;
    q.setShortestArc(Vector3{0, 1, 0}, xyz(v));
    out = normalized4(q);
}

void CCapsule::GetFeatureInDirection(S_FEATURE_POINTS& out, const Vector4& d) const {
    const float a = dot3(d, axis);
    const float L = halfHeight, r = radius;
    const Vector4 w = cross3(cross3(axis, d), axis);
    const float lw = len3(w);
    bool side = false;
    if (lw > kFineEps && std::fabs(a) < 0.034899f * r / (2.0f * L)) {
        const Vector4 c = madd(center, w, r / lw);
        out.points[0] = madd(c, axis, -L);
        out.points[1] = madd(c, axis, L);
        out.count = 2;
        side = true;
    }
    if (side && a >= -kEps && a <= kEps) return;
    const Vector4 nearEnd = madd(center, axis, a > 0.0f ? L : -L);
    const Vector4 farEnd = madd(center, axis, a > 0.0f ? -L : L);
    if (out.count < 4) out.points[out.count++] = madd(nearEnd, d, r);
    const float aa = std::fabs(a);
    if (aa >= 0.9999881f && aa <= 1.0000119f) return;
    const float q = r * r / (1.0f - a * a);
    if (out.count >= 4 || !(q > 0.0f)) return;
    if (q < 4.0f * L * L + r * r) {
        out.points[out.count++] = madd(farEnd, d, std::sqrt(q));
        return;
    }
    const Vector4 delta = sub(farEnd, nearEnd);
    const float b = 2.0f * dot3(d, delta);
    const float dd = dot3(d, d);
    const float disc = b * b - 4.0f * dd * (4.0f * L * L - r * r);
    if (disc < 0.0f) return;
    const float t = (std::sqrt(disc) - b) / (2.0f * dd);
    if (t >= 0.0f) out.points[out.count++] = madd(farEnd, d, t);
}

}  // namespace vexa
