#include "engine/geometry/BoxRoundPairs.h"

#include <cmath>

#include "engine/geometry/Contact.h"
#include "engine/geometry/SegmentBox.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

// ---- box against cylinder ----------------------------------------------------

float SeparationBoxCylinder(const COBB& box, const CCylinder& cylinder, Vector4& axis) {
    const Vector4 T = sub(box.center, cylinder.center);
    if (dot3(T, axis) < 0.0f) axis = neg3(axis);
    Vector4 sB, sC;
    box.Support(sB, withW(neg3(axis), 0.0f));
    cylinder.Support(sC, withW(axis, 0.0f));
    return std::fabs(dot3(T, axis)) -
           (std::fabs(dot3(sub(sB, box.center), axis)) + std::fabs(dot3(sub(sC, cylinder.center), axis)));
}

void PenetrationPointsBoxCylinder(const COBB& box, const CCylinder& cylinder, Vector4& boxPoint,
                                  Vector4& cylinderPoint, const Vector4& axis, float separation) {
    CCylinder moved = cylinder;
    moved.center = madd(cylinder.center, withW(axis, 0.0f), 3.0f * separation);
    Vector4 b, c;
    box.ClosestPoint(b, moved.center);
    moved.ClosestPoint(c, b);
    box.ClosestPoint(b, c);
    boxPoint = withW(b, 1.0f);
    cylinderPoint = withW(madd(b, withW(axis, 0.0f), -separation), 1.0f);
}

bool BoxCylinderClosest(const COBB& box, const CCylinder& cylinder, Vector4& boxPoint, Vector4& cylinderPoint,
                        Vector4* normal) {
    CSegment core;
    cylinder.GetAxisSegment(core);
    S_SEGMENT_IN_BOX in;
    SetSegmentInBoxFrame(in, box, core);
    Vector4 b, s;
    const bool coreApart = ClosestPointsInBoxFrame(in, b, s);

    Vector4 candidates[5];
    const Vector4 d = withW(sub(b, s), 0.0f);
    if (nearZero3(d, kEps)) {
        const Vector4 centres = withW(sub(box.center, cylinder.center), 0.0f);
        // Coinciding centres give no direction; fall back on up.
        candidates[0] = nearZero3(centres, kFineEps) ? V(0, 1, 0) : normalize3(centres);
    } else {
        candidates[0] = mul(normalize3(d), coreApart ? 1.0f : -1.0f);
    }
    candidates[1] = withW(cylinder.axis, 0.0f);
    for (int i = 0; i < 3; ++i) candidates[2 + i] = withW(box.axis[i], 0.0f);

    float bestApart = kBig, bestOverlap = -kBig;
    int apartIndex = -1, overlapIndex = 0;
    for (int i = 0; i < 5; ++i) {
        const float g = SeparationBoxCylinder(box, cylinder, candidates[i]);
        if (g > 0.0f) {
            if (g < bestApart) {
                bestApart = g;
                apartIndex = i;
            }
        } else if (g > bestOverlap) {
            bestOverlap = g;
            overlapIndex = i;
        }
    }

    if (apartIndex >= 0) {
        Vector4 a = candidates[apartIndex];
        if (dot3(a, sub(box.center, cylinder.center)) < 0.0f) a = neg3(a);
        Vector4 c, p;
        cylinder.Support(c, a);
        box.ClosestPoint(p, c);
        float previous = 0.0f;
        for (int pass = 0; pass < 8; ++pass) {
            cylinder.ClosestPoint(c, p);
            box.ClosestPoint(p, c);
            const float q = lenSq3(sub(p, c));
            if (q == previous || q != q || previous != previous) break;
            previous = q;
        }
        boxPoint = withW(p, 1.0f);
        cylinderPoint = withW(c, 1.0f);
        return true;
    }

    const Vector4 a = candidates[overlapIndex];
    PenetrationPointsBoxCylinder(box, cylinder, boxPoint, cylinderPoint, a, bestOverlap);
    if (normal) {
        Vector4 orient = sub(boxPoint, cylinderPoint);
        if (close3(boxPoint, cylinderPoint, kEps)) orient = sub(cylinder.center, box.center);
        Vector4 n = withW(a, 0.0f);
        if (dot3(n, orient) < 0.0f) n = neg3(n);
        *normal = n;
    }
    return false;
}

bool ClosestPointsBoxCylinder(Vector4& boxPoint, Vector4& cylinderPoint, const COBB& box, const CCylinder& c) {
    return BoxCylinderClosest(box, c, boxPoint, cylinderPoint, nullptr);
}
bool PenetrationBoxCylinder(Vector4& boxPoint, Vector4& cylinderPoint, const COBB& box, const CCylinder& c,
                            Vector4* normal) {
    return !BoxCylinderClosest(box, c, boxPoint, cylinderPoint, normal);
}
bool OverlapBoxCylinder(const COBB& box, const CCylinder& c) {
    Vector4 a, b;
    return !BoxCylinderClosest(box, c, a, b, nullptr);
}
bool ClosestPointsCylinderBox(Vector4& cylinderPoint, Vector4& boxPoint, const CCylinder& c, const COBB& box) {
    return ClosestPointsBoxCylinder(boxPoint, cylinderPoint, box, c);
}
bool PenetrationCylinderBox(Vector4& cylinderPoint, Vector4& boxPoint, const CCylinder& c, const COBB& box,
                            Vector4* normal) {
    const bool r = PenetrationBoxCylinder(boxPoint, cylinderPoint, box, c, normal);
    if (r && normal) *normal = neg3(*normal);
    return r;
}
bool OverlapCylinderBox(const CCylinder& c, const COBB& box) { return OverlapBoxCylinder(box, c); }

namespace {
COBB ToBox(const CAABB& a) {
    COBB box;
    a.ToOBB(box);
    return box;
}
}  // namespace

bool ClosestPointsAABBCylinder(Vector4& boxPoint, Vector4& cylinderPoint, const CAABB& box, const CCylinder& c) {
    return ClosestPointsBoxCylinder(boxPoint, cylinderPoint, ToBox(box), c);
}
bool PenetrationAABBCylinder(Vector4& boxPoint, Vector4& cylinderPoint, const CAABB& box, const CCylinder& c,
                             Vector4* normal) {
    return PenetrationBoxCylinder(boxPoint, cylinderPoint, ToBox(box), c, normal);
}
bool OverlapAABBCylinder(const CAABB& box, const CCylinder& c) { return OverlapBoxCylinder(ToBox(box), c); }
bool ClosestPointsCylinderAABB(Vector4& cylinderPoint, Vector4& boxPoint, const CCylinder& c, const CAABB& box) {
    return ClosestPointsBoxCylinder(boxPoint, cylinderPoint, ToBox(box), c);
}
bool PenetrationCylinderAABB(Vector4& cylinderPoint, Vector4& boxPoint, const CCylinder& c, const CAABB& box,
                             Vector4* normal) {
    return PenetrationCylinderBox(cylinderPoint, boxPoint, c, ToBox(box), normal);
}
bool OverlapCylinderAABB(const CCylinder& c, const CAABB& box) { return OverlapBoxCylinder(ToBox(box), c); }

// ---- capsule penetration -------------------------------------------------------

bool PointsEqualWithin(const Vector4& a, const Vector4& b, float tolerance) { return close3(a, b, tolerance); }

bool CapsuleWitnessPenetration(const CCapsule& capsule, const Vector4& other, const Vector4& core, bool apart,
                               const Vector4& centre, const Vector4& fallback, Vector4& otherPoint,
                               Vector4& capsulePoint, Vector4* normal) {
    CSegment seg;
    capsule.GetCoreSegment(seg);
    Vector4 d;
    if (!PointsEqualWithin(other, core, kEps)) {
        d = withW(sub(other, core), 0.0f);
    } else {
        Vector4 q;
        seg.GetPoint(q, seg.GetParameter(centre));
        d = withW(sub(q, centre), 0.0f);
        apart = false;
        // The centre on the core gives no direction.
        if (nearZero3(d, kFineEps)) d = withW(fallback, 0.0f);
    }
    const float sign = apart ? 1.0f : -1.0f;
    const Vector4 n = normalize3(d);
    otherPoint = withW(other, 1.0f);
    capsulePoint = withW(madd(core, n, sign * capsule.radius), 1.0f);
    if (apart && !capsule.ContainsPoint(other)) return false;
    if (!normal) return true;
    if (!PointsEqualWithin(otherPoint, capsulePoint, kEps)) {
        Vector4 r = mul(n, -sign);
        if (dot3(r, sub(otherPoint, capsulePoint)) < 0.0f) r = neg3(r);
        *normal = withW(r, 0.0f);
        return true;
    }
    const Vector4 p = withW(capsulePoint, 0.0f);
    const float t = seg.GetParameter(p);
    Vector4 target;
    if (t > 1.0f)
        target = seg.p1;
    else if (t < 0.0f)
        target = seg.p0;
    else
        seg.ClosestPoint(target, p);
    Vector4 r = withW(sub(target, p), 0.0f);
    // A contact on the core itself (a capsule of radius 0) has no direction.
    *normal = nearZero3(r, kFineEps) ? withW(fallback, 0.0f) : normalize3(r);
    return true;
}

bool BoxCapsulePenetration(const COBB& box, const CCapsule& capsule, Vector4& boxPoint, Vector4& capsulePoint,
                           Vector4* normal) {
    CSegment core;
    capsule.GetCoreSegment(core);
    S_SEGMENT_IN_BOX in;
    SetSegmentInBoxFrame(in, box, core);
    Vector4 b, s;
    const bool apart = ClosestPointsInBoxFrame(in, b, s);
    return CapsuleWitnessPenetration(capsule, b, s, apart, box.center, V(0, 1, 0), boxPoint, capsulePoint, normal);
}

bool AABBCapsulePenetration(const CAABB& box, const CCapsule& capsule, Vector4& boxPoint, Vector4& capsulePoint,
                            Vector4* normal) {
    CSegment core;
    capsule.GetCoreSegment(core);
    Vector4 b, s;
    const bool apart = ClosestPointsAABBSegment(b, s, box, core);
    return CapsuleWitnessPenetration(capsule, b, s, apart, mul(add(box.max, box.min), 0.5f), V(0, 1, 0), boxPoint,
                                     capsulePoint, normal);
}

bool PenetrationBoxCapsule(Vector4& boxPoint, Vector4& capsulePoint, const COBB& box, const CCapsule& c,
                           Vector4* normal) {
    return BoxCapsulePenetration(box, c, boxPoint, capsulePoint, normal);
}
bool PenetrationCapsuleBox(Vector4& capsulePoint, Vector4& boxPoint, const CCapsule& c, const COBB& box,
                           Vector4* normal) {
    const bool r = BoxCapsulePenetration(box, c, boxPoint, capsulePoint, normal);
    if (r && normal) *normal = neg3(*normal);
    return r;
}
bool PenetrationAABBCapsule(Vector4& boxPoint, Vector4& capsulePoint, const CAABB& box, const CCapsule& c,
                            Vector4* normal) {
    return AABBCapsulePenetration(box, c, boxPoint, capsulePoint, normal);
}
bool PenetrationCapsuleAABB(Vector4& capsulePoint, Vector4& boxPoint, const CCapsule& c, const CAABB& box,
                            Vector4* normal) {
    const bool r = AABBCapsulePenetration(box, c, boxPoint, capsulePoint, normal);
    if (r && normal) *normal = neg3(*normal);
    return r;
}

// ---- contact sets ---------------------------------------------------------------

std::uint64_t ContactsBoxCapsule(S_CONTACT& c, const COBB& a, const CCapsule& b) {
    Vector4 pa, pb;
    if (!BoxCapsulePenetration(a, b, pa, pb, &c.normal)) return 0;
    c.pointA = withW(pa, 1.0f);
    c.pointB = withW(pb, 1.0f);
    c.featureA = 0;
    c.featureB = 0;
    GetBoxFeatureId(c.featureA, a, withW(pa, 0.0f), withW(c.normal, 0.0f));
    GetCapsuleFeatureId(c.featureB, b, withW(pb, 0.0f), withW(neg3(c.normal), 0.0f));
    c.featureA = feature::Stored(c.featureA);
    c.featureB = feature::Stored(c.featureB);
    return 1;
}

std::uint64_t ContactsBoxCylinder(S_CONTACT& c, const COBB& a, const CCylinder& b) {
    Vector4 pa, pb;
    if (BoxCylinderClosest(a, b, pa, pb, &c.normal)) return 0;
    c.pointA = withW(pa, 1.0f);
    c.pointB = withW(pb, 1.0f);
    c.featureA = 0;
    c.featureB = 0;
    GetBoxFeatureId(c.featureA, a, withW(pa, 0.0f), withW(c.normal, 0.0f));
    GetCylinderFeatureId(c.featureB, b, withW(pb, 0.0f), withW(neg3(c.normal), 0.0f));
    c.featureA = feature::Stored(c.featureA);
    c.featureB = feature::Stored(c.featureB);
    return 1;
}

}  // namespace vexa
