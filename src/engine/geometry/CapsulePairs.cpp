#include "engine/geometry/CapsulePairs.h"

#include <cmath>

#include "engine/geometry/Contact.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

bool WithinOpen(const Vector4& v, float e) { return nearZero3(v, e); }

}  // namespace

bool SegmentSegmentClosest(const CSegment& a, const CSegment& b, Vector4& onA, Vector4& onB, Vector4* normal) {
    const Vector4 e = sub(b.p1, b.p0);
    const float L = len3(e);
    Vector4 u = V(0.0f, 0.0f, 0.0f, 0.0f);
    if (L > 0.0f) {
        u = withW(mul(e, 1.0f / L), 0.0f);
        const CRay ray{withW(b.p0, 1.0f), u};
        float t = 0.0f;
        a.ClosestToRay(onA, t, ray);
        if (t != 0.0f && t > L) {
            onB = b.p1;
            a.ClosestPoint(onA, b.p1);
        } else if (t != 0.0f) {
            onB = madd(b.p0, u, t);
        } else {
            onB = b.p0;
        }
    } else {
        // B is a point.
        onB = b.p0;
        a.ClosestPoint(onA, b.p0);
    }
    onA.w = 1.0f;
    onB.w = 1.0f;
    const float tol = L * kFineEps;
    const Vector4 d = sub(onA, onB);
    if (std::fabs(d.x) > tol || std::fabs(d.y) > tol || std::fabs(d.z) > tol) return true;
    if (normal) {
        const Vector4 n = cross3(sub(a.p1, a.p0), u);
        if (WithinOpen(n, tol) || !(L > 0.0f)) {
            const Vector4 ref = L > 0.0f ? u : sub(a.p1, a.p0);
            if (lenSq3(ref) > 0.0f)
                GetPerpendicularUnit(*normal, ref);
            else
                *normal = V(0.0f, 1.0f, 0.0f, 0.0f);
        } else {
            *normal = withW(normalize3(n), 0.0f);
        }
    }
    return false;
}

bool ClosestPointsSegmentSegment(Vector4& onA, Vector4& onB, const CSegment& a, const CSegment& b) {
    return SegmentSegmentClosest(a, b, onA, onB, nullptr);
}
bool PenetrationSegmentSegment(Vector4& onA, Vector4& onB, const CSegment& a, const CSegment& b, Vector4* normal) {
    return !SegmentSegmentClosest(a, b, onA, onB, normal);
}
bool OverlapSegmentSegment(const CSegment& a, const CSegment& b) {
    Vector4 pa, pb;
    return !SegmentSegmentClosest(a, b, pa, pb, nullptr);
}

bool CapsuleCapsuleClosest(const CCapsule& a, const CCapsule& b, Vector4& onA, Vector4& onB, Vector4* normal) {
    CSegment sa, sb;
    a.GetCoreSegment(sa);
    b.GetCoreSegment(sb);
    Vector4 ca, cb;
    SegmentSegmentClosest(sa, sb, ca, cb, nullptr);
    const Vector4 d = withW(sub(ca, cb), 0.0f);
    Vector4 n = d;
    if (WithinOpen(d, kFineEps)) {
        n = cross3(a.axis, b.axis);
        if (WithinOpen(n, kFineEps)) GetPerpendicularUnit(n, a.axis);
    }
    const Vector4 nh = withW(normalize3(n), 0.0f);
    onA = withW(madd(ca, nh, -a.radius), 1.0f);
    onB = withW(madd(cb, nh, b.radius), 1.0f);
    if (len3(d) > a.radius + b.radius) return true;
    if (normal) *normal = neg3(nh);
    return false;
}

bool ClosestPointsCapsuleCapsule(Vector4& onA, Vector4& onB, const CCapsule& a, const CCapsule& b) {
    return CapsuleCapsuleClosest(a, b, onA, onB, nullptr);
}
bool PenetrationCapsuleCapsule(Vector4& onA, Vector4& onB, const CCapsule& a, const CCapsule& b, Vector4* normal) {
    return !CapsuleCapsuleClosest(a, b, onA, onB, normal);
}
bool OverlapCapsuleCapsule(const CCapsule& a, const CCapsule& b) {
    Vector4 pa, pb;
    return !CapsuleCapsuleClosest(a, b, pa, pb, nullptr);
}

bool CapsuleSegmentClosest(const CCapsule& c, const CSegment& s, Vector4& onC, Vector4& onS, Vector4* normal) {
    CSegment core;
    c.GetCoreSegment(core);
    Vector4 pc, ps;
    const bool apart = SegmentSegmentClosest(core, s, pc, ps, nullptr);
    const Vector4 d = withW(sub(pc, ps), 0.0f);
    Vector4 n = d;
    if (!apart) {
        const Vector4 ea = sub(core.p1, core.p0), eb = sub(s.p1, s.p0);
        n = (lenSq3(ea) > 0.0f && lenSq3(eb) > 0.0f) ? cross3(normalize3(ea), normalize3(eb)) : V(0, 0, 0, 0);
        // Touching while parallel: any direction across the axis serves.
        if (WithinOpen(n, kFineEps)) GetPerpendicularUnit(n, c.axis);
    }
    const Vector4 nh = withW(normalize3(n), 0.0f);
    onC = withW(madd(pc, nh, -c.radius), 1.0f);
    onS = withW(ps, 1.0f);
    if (len3(d) > c.radius) return true;
    if (normal) *normal = neg3(nh);
    return false;
}

bool ClosestPointsCapsuleSegment(Vector4& onC, Vector4& onS, const CCapsule& c, const CSegment& s) {
    return CapsuleSegmentClosest(c, s, onC, onS, nullptr);
}
bool ClosestPointsSegmentCapsule(Vector4& onS, Vector4& onC, const CSegment& s, const CCapsule& c) {
    return CapsuleSegmentClosest(c, s, onC, onS, nullptr);
}
bool PenetrationCapsuleSegment(Vector4& onC, Vector4& onS, const CCapsule& c, const CSegment& s, Vector4* normal) {
    return !CapsuleSegmentClosest(c, s, onC, onS, normal);
}
bool PenetrationSegmentCapsule(Vector4& onS, Vector4& onC, const CSegment& s, const CCapsule& c, Vector4* normal) {
    const bool ok = !CapsuleSegmentClosest(c, s, onC, onS, normal);
    if (normal) *normal = neg3(*normal);
    return ok;
}
bool OverlapCapsuleSegment(const CCapsule& c, const CSegment& s) {
    Vector4 a, b;
    return !CapsuleSegmentClosest(c, s, a, b, nullptr);
}
bool OverlapSegmentCapsule(const CSegment& s, const CCapsule& c) { return OverlapCapsuleSegment(c, s); }

std::uint64_t ContactsCapsuleCapsule(S_CONTACT& c, const CCapsule& a, const CCapsule& b) {
    Vector4 pa, pb;
    if (CapsuleCapsuleClosest(a, b, pa, pb, &c.normal)) return 0;
    c.pointA = withW(pa, 1.0f);
    c.pointB = withW(pb, 1.0f);
    c.featureA = 0;
    c.featureB = 0;
    GetCapsuleFeatureId(c.featureA, a, withW(pa, 0.0f), withW(c.normal, 0.0f));
    GetCapsuleFeatureId(c.featureB, b, withW(pb, 0.0f), withW(neg3(c.normal), 0.0f));
    c.featureA = feature::Stored(c.featureA);
    c.featureB = feature::Stored(c.featureB);
    return 1;
}

}  // namespace vexa
