#include "engine/geometry/SegmentBox.h"

#include <cmath>

#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

bool Sat(S_SEGMENT_AABB_SAT& sat, bool all) {
    const CAABB& b = *sat.box;
    const CSegment& s = *sat.segment;
    const Vector4 c = mul(add(b.max, b.min), 0.5f);
    const Vector4 e = sub(b.max, c);
    const Vector4 m = mul(add(s.p0, s.p1), 0.5f);
    const Vector4 h = sub(s.p1, m);
    const Vector4 T = sub(m, c);
    sat.offset = T;
    sat.half = h;
    const float ax = std::fabs(h.x), ay = std::fabs(h.y), az = std::fabs(h.z);
    const float sep[6] = {
        std::fabs(T.x) - (e.x + ax),
        std::fabs(T.y) - (e.y + ay),
        std::fabs(T.z) - (e.z + az),
        std::fabs(h.z * T.y - T.z * h.y) - (e.y * az + e.z * ay),
        std::fabs(T.z * h.x - h.z * T.x) - (e.z * ax + e.x * az),
        std::fabs(h.y * T.x - T.y * h.x) - (e.y * ax + e.x * ay),
    };
    bool overlap = true;
    for (int i = 0; i < 6; ++i) {
        sat.separation[i] = sep[i];
        if (sep[i] > 0.0f) {
            overlap = false;
            if (!all) return false;
        }
    }
    return overlap;
}

}  // namespace

bool SatSegmentAABB(S_SEGMENT_AABB_SAT& sat) { return Sat(sat, false); }
bool SatSegmentAABBAll(S_SEGMENT_AABB_SAT& sat) { return Sat(sat, true); }

bool OverlapAABBSegment(const CAABB& box, const CSegment& s) {
    S_SEGMENT_AABB_SAT sat{};
    sat.box = &box;
    sat.segment = &s;
    sat.depth = kBig;
    return SatSegmentAABB(sat);
}

bool OverlapSegmentAABB(const CSegment& s, const CAABB& box) { return OverlapAABBSegment(box, s); }

bool OverlapBoxSegment(const COBB& box, const CSegment& s) {
    CAABB local{withW(box.extents, 0.0f), withW(neg3(box.extents), 0.0f)};
    local.min.w = 0.0f;
    local.SeparateEqualBounds();
    CSegment ls;
    box.WorldToLocal(ls.p0, s.p0);
    box.WorldToLocal(ls.p1, s.p1);
    return OverlapAABBSegment(local, ls);
}

bool OverlapSegmentBox(const CSegment& s, const COBB& box) { return OverlapBoxSegment(box, s); }

int FindSatPenetrationAxis(S_SEGMENT_AABB_SAT& sat) {
    const Vector4 h = sat.half;
    const float L = len3(h);
    float sep[6];
    for (int i = 0; i < 6; ++i) sep[i] = sat.separation[i];
    if (L > 0.0f) {
        for (int i = 3; i < 6; ++i) sep[i] /= L;
        const float ux = std::fabs(h.x / L), uy = std::fabs(h.y / L), uz = std::fabs(h.z / L);
        if (ux >= 0.9f && ux <= 1.1f)
            sep[3] = -kBig;
        else if (uy >= 0.9f && uy <= 1.1f)
            sep[4] = -kBig;
        else if (uz >= 0.9f && uz <= 1.1f)
            sep[5] = -kBig;
    } else {
        // A point has no cross axes.
        sep[3] = sep[4] = sep[5] = -kBig;
    }
    for (int i = 0; i < 6; ++i) sat.separation[i] = sep[i];
    float best = -kBig;
    int axis = 6;
    for (int i = 0; i < 6; ++i)
        if (sep[i] > best) {
            best = sep[i];
            axis = i;
        }
    if (axis == 6) axis = 0;
    sat.depth = -sat.separation[axis];
    return axis;
}

void GetSatAxisDirection(const S_SEGMENT_AABB_SAT& sat, int axis, Vector4& out) {
    out = V(0, 0, 0, 0);
    const Vector4& T = sat.offset;
    if (axis < 3) {
        setComp(out, axis, comp(T, axis) > 0.0f ? 1.0f : -1.0f);
        return;
    }
    const Vector4 u = normalize3(sat.half);
    if (axis == 3)
        out = V(0.0f, u.z, -u.y);
    else if (axis == 4)
        out = V(-u.z, 0.0f, u.x);
    else
        out = V(u.y, -u.x, 0.0f);
    if (!(dot3(out, T) > 0.0f)) out = neg3(out);
    out = withW(normalize3(out), 0.0f);
}

void ClosestPointsSegmentAABBApart(Vector4& boxPoint, Vector4& segmentPoint, const CAABB& box, const CSegment& s) {
    const Vector4 e = sub(s.p1, s.p0);
    const float L = len3(e);
    if (!(L > 0.0f)) {
        segmentPoint = s.p0;
        box.ClosestPoint(boxPoint, s.p0);
        return;
    }
    const Vector4 u = withW(mul(e, 1.0f / L), 0.0f);
    COBB obb;
    box.ToOBB(obb);
    const CRay ray{withW(s.p0, 0.0f), u};
    float t = 0.0f;
    obb.ClosestToRay(boxPoint, t, ray);
    if (t != 0.0f && t <= L) {
        segmentPoint = madd(s.p0, u, t);
    } else if (t > L) {
        segmentPoint = s.p1;
        box.ClosestPoint(boxPoint, s.p1);
    } else {
        segmentPoint = s.p0;
        box.ClosestPoint(boxPoint, s.p0);
    }
}

void PenetrationPointsSegmentAABB(S_SEGMENT_AABB_SAT& sat, Vector4& boxPoint, Vector4& segmentPoint,
                                  Vector4* normal) {
    const int axis = FindSatPenetrationAxis(sat);
    Vector4 n;
    GetSatAxisDirection(sat, axis, n);
    const CAABB& box = *sat.box;
    const CSegment& s = *sat.segment;
    if (axis >= 3) {
        const float g = len3(sub(box.max, box.min));
        const CSegment moved{madd(s.p0, n, g), madd(s.p1, n, g)};
        Vector4 ignored;
        ClosestPointsSegmentAABBApart(boxPoint, ignored, box, moved);
        s.ClosestPoint(segmentPoint, boxPoint);
    } else {
        const Vector4 end = dot3(s.p1, n) < dot3(s.p0, n) ? s.p1 : s.p0;
        if (box.ContainsPointStrict(end))
            segmentPoint = end;
        else
            box.ClosestPoint(segmentPoint, end);
        boxPoint = madd(segmentPoint, n, sat.depth);
    }
    boxPoint.w = 1.0f;
    segmentPoint.w = 1.0f;
    if (normal) *normal = withW(n, 0.0f);
}

namespace {

S_SEGMENT_AABB_SAT MakeSat(const CAABB& box, const CSegment& s) {
    S_SEGMENT_AABB_SAT sat{};
    sat.box = &box;
    sat.segment = &s;
    sat.depth = kBig;
    return sat;
}

}  // namespace

bool ClosestPointsAABBSegment(Vector4& boxPoint, Vector4& segmentPoint, const CAABB& box, const CSegment& s) {
    S_SEGMENT_AABB_SAT sat = MakeSat(box, s);
    if (SatSegmentAABBAll(sat)) {
        PenetrationPointsSegmentAABB(sat, boxPoint, segmentPoint, nullptr);
        return false;
    }
    ClosestPointsSegmentAABBApart(boxPoint, segmentPoint, box, s);
    boxPoint.w = 1.0f;
    segmentPoint.w = 1.0f;
    return true;
}

bool ClosestPointsSegmentAABB(Vector4& segmentPoint, Vector4& boxPoint, const CSegment& s, const CAABB& box) {
    return ClosestPointsAABBSegment(boxPoint, segmentPoint, box, s);
}

bool PenetrationAABBSegment(Vector4& boxPoint, Vector4& segmentPoint, const CAABB& box, const CSegment& s,
                            Vector4* normal) {
    S_SEGMENT_AABB_SAT sat = MakeSat(box, s);
    if (!SatSegmentAABBAll(sat)) return false;
    PenetrationPointsSegmentAABB(sat, boxPoint, segmentPoint, normal);
    return true;
}

bool PenetrationSegmentAABB(Vector4& segmentPoint, Vector4& boxPoint, const CSegment& s, const CAABB& box,
                            Vector4* normal) {
    const bool r = PenetrationAABBSegment(boxPoint, segmentPoint, box, s, normal);
    if (r && normal) *normal = neg3(*normal);
    return r;
}

void SetSegmentInBoxFrame(S_SEGMENT_IN_BOX& in, const COBB& box, const CSegment& s) {
    in.bounds.max = withW(box.extents, 0.0f);
    in.bounds.min = withW(neg3(box.extents), 0.0f);
    in.bounds.SeparateEqualBounds();
    box.WorldToLocal(in.local.p0, s.p0);
    box.WorldToLocal(in.local.p1, s.p1);
    in.local.p0.w = 0.0f;
    in.local.p1.w = 0.0f;
    in.box = &box;
    in.segment = &s;
}

bool ClosestPointsInBoxFrame(const S_SEGMENT_IN_BOX& in, Vector4& boxPoint, Vector4& segmentPoint) {
    Vector4 b, p;
    const bool apart = ClosestPointsAABBSegment(b, p, in.bounds, in.local);
    in.box->LocalToWorld(boxPoint, withW(b, 0.0f));
    in.box->LocalToWorld(segmentPoint, withW(p, 0.0f));
    boxPoint.w = 1.0f;
    segmentPoint.w = 1.0f;
    return apart;
}

bool PenetrationInBoxFrame(const S_SEGMENT_IN_BOX& in, Vector4& boxPoint, Vector4& segmentPoint, Vector4* normal) {
    S_SEGMENT_AABB_SAT sat = MakeSat(in.bounds, in.local);
    if (!SatSegmentAABBAll(sat)) return false;
    Vector4 b, p, n;
    PenetrationPointsSegmentAABB(sat, b, p, &n);
    in.box->LocalToWorld(boxPoint, withW(b, 0.0f));
    in.box->LocalToWorld(segmentPoint, withW(p, 0.0f));
    boxPoint.w = 1.0f;
    segmentPoint.w = 1.0f;
    if (normal) {
        in.box->DirectionToWorld(*normal, n);
        normal->w = 0.0f;
    }
    return true;
}

bool ClosestPointsBoxSegment(Vector4& boxPoint, Vector4& segmentPoint, const COBB& box, const CSegment& s) {
    S_SEGMENT_IN_BOX in;
    SetSegmentInBoxFrame(in, box, s);
    return ClosestPointsInBoxFrame(in, boxPoint, segmentPoint);
}

bool ClosestPointsSegmentBox(Vector4& segmentPoint, Vector4& boxPoint, const CSegment& s, const COBB& box) {
    return ClosestPointsBoxSegment(boxPoint, segmentPoint, box, s);
}

bool PenetrationBoxSegment(Vector4& boxPoint, Vector4& segmentPoint, const COBB& box, const CSegment& s,
                           Vector4* normal) {
    S_SEGMENT_IN_BOX in;
    SetSegmentInBoxFrame(in, box, s);
    return PenetrationInBoxFrame(in, boxPoint, segmentPoint, normal);
}

bool PenetrationSegmentBox(Vector4& segmentPoint, Vector4& boxPoint, const CSegment& s, const COBB& box,
                           Vector4* normal) {
    const bool r = PenetrationBoxSegment(boxPoint, segmentPoint, box, s, normal);
    if (r && normal) *normal = neg3(*normal);
    return r;
}

namespace {

// Closest points of the box and the capsule's core; 0 overlapping core,
// 1 box point inside the capsule, 2 apart (capsule point written).
int BoxCapsuleCore(bool apartCore, const Vector4& b, const Vector4& s, const CCapsule& c, Vector4& capsulePoint) {
    if (!apartCore) return 0;
    if (c.ContainsPoint(b)) return 1;
    const Vector4 d = sub(b, s);
    capsulePoint = withW(madd(s, d, c.radius / len3(d)), 1.0f);
    return 2;
}

}  // namespace

bool ClosestPointsAABBCapsule(Vector4& boxPoint, Vector4& capsulePoint, const CAABB& box, const CCapsule& c) {
    CSegment core;
    c.GetCoreSegment(core);
    Vector4 b, s;
    const bool apart = ClosestPointsAABBSegment(b, s, box, core);
    Vector4 cp;
    if (BoxCapsuleCore(apart, b, s, c, cp) != 2) return false;
    boxPoint = b;
    capsulePoint = cp;
    return true;
}

bool ClosestPointsCapsuleAABB(Vector4& capsulePoint, Vector4& boxPoint, const CCapsule& c, const CAABB& box) {
    return ClosestPointsAABBCapsule(boxPoint, capsulePoint, box, c);
}

bool ClosestPointsBoxCapsule(Vector4& boxPoint, Vector4& capsulePoint, const COBB& box, const CCapsule& c) {
    CSegment core;
    c.GetCoreSegment(core);
    Vector4 b, s;
    const bool apart = ClosestPointsBoxSegment(b, s, box, core);
    Vector4 cp;
    if (BoxCapsuleCore(apart, b, s, c, cp) != 2) return false;
    boxPoint = b;
    capsulePoint = cp;
    return true;
}

bool OverlapAABBCapsule(const CAABB& box, const CCapsule& c) {
    CSegment core;
    c.GetCoreSegment(core);
    Vector4 b, s, cp;
    const bool apart = ClosestPointsAABBSegment(b, s, box, core);
    return BoxCapsuleCore(apart, b, s, c, cp) != 2;
}

bool OverlapCapsuleAABB(const CCapsule& c, const CAABB& box) { return OverlapAABBCapsule(box, c); }

bool OverlapBoxCapsule(const COBB& box, const CCapsule& c) {
    CSegment core;
    c.GetCoreSegment(core);
    Vector4 b, s, cp;
    const bool apart = ClosestPointsBoxSegment(b, s, box, core);
    return BoxCapsuleCore(apart, b, s, c, cp) != 2;
}

}  // namespace vexa
