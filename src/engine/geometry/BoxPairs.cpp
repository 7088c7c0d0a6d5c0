#include "engine/geometry/BoxPairs.h"

#include <cmath>
#include <utility>

#include "engine/geometry/CapsulePairs.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

bool Separates(float s) { return !(s >= 0.0f); }

}  // namespace

bool SatBoxBox(S_BOX_BOX_SAT& w, const Vector4& d) {
    const COBB& A = *w.boxA;
    const COBB& B = *w.boxB;
    float R[3][3], AR[3][3], T[3];
    const float ea[3] = {A.extents.x, A.extents.y, A.extents.z};
    const float eb[3] = {B.extents.x, B.extents.y, B.extents.z};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = dot3(A.axis[i], B.axis[j]);
            AR[i][j] = std::fabs(R[i][j]);
            setComp(w.rot[j], i, R[i][j]);
            setComp(w.absRot[j], i, AR[i][j]);
        }
        T[i] = dot3(d, A.axis[i]);
        setComp(w.offset, i, T[i]);
        w.separation[i] = ea[i] + (AR[i][0] * eb[0] + AR[i][1] * eb[1] + AR[i][2] * eb[2]) - std::fabs(T[i]);
        if (Separates(w.separation[i])) return false;
    }
    for (int j = 0; j < 3; ++j) {
        w.separation[3 + j] =
            (ea[0] * AR[0][j] + ea[1] * AR[1][j] + ea[2] * AR[2][j]) + eb[j] - std::fabs(dot3(d, B.axis[j]));
        if (Separates(w.separation[3 + j])) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float& s = w.separation[6 + 3 * i + j];
            // With either term near zero the cross axis lies along a face
            // axis of A, which has been tested already.
            if (std::fabs(R[i1][j]) <= kEps || std::fabs(R[i2][j]) <= kEps) {
                s = kBig;
                continue;
            }
            s = ea[i1] * AR[i2][j] + ea[i2] * AR[i1][j] + eb[j1] * AR[i][j2] + eb[j2] * AR[i][j1] -
                std::fabs(T[i2] * R[i1][j] - T[i1] * R[i2][j]);
            if (Separates(s)) return false;
        }
    }
    return true;
}

bool OverlapBoxBox(const COBB& a, const COBB& b) {
    S_BOX_BOX_SAT w{};
    w.boxA = &a;
    w.boxB = &b;
    return SatBoxBox(w, sub(b.center, a.center));
}

bool OverlapBoxAABB(const COBB& a, const CAABB& b) {
    COBB ob;
    b.ToOBB(ob);
    return OverlapBoxBox(a, ob);
}

bool OverlapAABBAABB(const CAABB& a, const CAABB& b) {
    if (a.min.x > b.max.x || b.min.x > a.max.x) return false;
    if (a.min.y > b.max.y || b.min.y > a.max.y) return false;
    if (a.min.z > b.max.z || b.min.z > a.max.z) return false;
    return true;
}

bool ClosestPointsBoxBox(Vector4& outA, Vector4& outB, const COBB& a, const COBB& b) {
    const Vector4 d = sub(b.center, a.center);
    S_BOX_BOX_SAT w{};
    w.boxA = &a;
    w.boxB = &b;
    if (SatBoxBox(w, d)) return false;
    Vector4 p, q;
    a.Support(p, d);
    b.ClosestPoint(q, p);
    a.ClosestPoint(p, q);
    b.ClosestPoint(q, p);
    a.ClosestPoint(p, q);
    outA = withW(p, 1.0f);
    outB = withW(q, 1.0f);
    return true;
}

bool ClosestPointsBoxAABB(Vector4& outA, Vector4& outB, const COBB& a, const CAABB& b) {
    COBB ob;
    b.ToOBB(ob);
    return ClosestPointsBoxBox(outA, outB, a, ob);
}

bool ClosestPointsAABBAABB(Vector4& outA, Vector4& outB, const CAABB& a, const CAABB& b) {
    if (OverlapAABBAABB(a, b)) return false;
    ClosestPointsAABBAABBApart(a, b, outA, outB);
    return true;
}

void ClosestPointsAABBAABBApart(const CAABB& a, const CAABB& b, Vector4& outA, Vector4& outB) {
    const Vector4 ca = mul(add(a.max, a.min), 0.5f), cb = mul(add(b.max, b.min), 0.5f);
    Vector4 p, q;
    a.Support(p, sub(cb, ca));
    b.ClosestPoint(q, p);
    a.ClosestPoint(p, q);
    outA = withW(p, 1.0f);
    outB = withW(q, 1.0f);
}

// ---- Penetration -----------------------------------------------------------

void FindBoxBoxPenetrationAxis(S_BOX_BOX_SAT& w) {
    float sep[15];
    for (int k = 0; k < 15; ++k) sep[k] = w.separation[k];
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            float& s = sep[6 + 3 * i + j];
            if (s == kBig) continue;
            const float r1 = comp(w.rot[j], i1), r2 = comp(w.rot[j], i2);
            s = s / std::sqrt(r1 * r1 + r2 * r2) * 1.000499963760376f;
        }
    }
    std::uint64_t best = 0;
    for (std::uint64_t k = 1; k < 15; ++k)
        if (sep[k] < sep[best]) best = k;
    w.axis = best;
}

void PenetrationPointsBoxBoxFace(S_BOX_BOX_SAT& w, Vector4& outA, Vector4& outB, int ref, int k, const Vector4& d) {
    const COBB& R = ref == 0 ? *w.boxA : *w.boxB;
    const COBB& I = ref == 0 ? *w.boxB : *w.boxA;
    Vector4 n = R.axis[k];
    const float s = dot3(n, d);
    if ((s > 0.0f && ref == 1) || (s <= 0.0f && ref == 0)) n = neg3(n);
    Vector4 S;
    I.Support(S, neg3(n));
    const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
    const Vector4 v = sub(S, R.center);
    const float e1 = comp(R.extents, k1), e2 = comp(R.extents, k2), ek = comp(R.extents, k);
    const float t0 = dot3(v, R.axis[k]);
    const float t1 = std::fmin(std::fmax(dot3(v, R.axis[k1]), -e1), e1);
    const float t2 = std::fmin(std::fmax(dot3(v, R.axis[k2]), -e2), e2);
    const Vector4 Q = madd(madd(madd(R.center, R.axis[k], t0), R.axis[k1], t1), R.axis[k2], t2);
    const float dist = dot3(n, Q) - dot3(n, madd(R.center, n, ek));
    const Vector4 F = dist >= -kFineEps ? Q : madd(Q, n, -dist);
    if (ref == 0) {
        outA = F;
        outB = Q;
    } else {
        outA = Q;
        outB = F;
    }
    w.normal = withW(n, 0.0f);
}

namespace {

// The vertex of the box farthest along `dir`, or the edge through it when
// `dir` is square to one axis (the last such axis).
int BoxFeatureAlong(const COBB& b, const Vector4& dir, Vector4& p0, Vector4& p1) {
    Vector4 v = b.center;
    int flat = -1;
    for (int k = 0; k < 3; ++k) {
        const float c = dot3(dir, b.axis[k]);
        if (c >= -kEps && c <= kEps)
            flat = k;
        else
            v = madd(v, b.axis[k], c > 0.0f ? comp(b.extents, k) : -comp(b.extents, k));
    }
    if (flat < 0) {
        p0 = v;
        return 1;
    }
    p0 = madd(v, b.axis[flat], comp(b.extents, flat));
    p1 = madd(v, b.axis[flat], -comp(b.extents, flat));
    return 2;
}

}  // namespace

void PenetrationPointsBoxBoxEdge(S_BOX_BOX_SAT& w, Vector4& outA, Vector4& outB, int i, int j, const Vector4& d) {
    Vector4 L = withW(normalize3(cross3(w.boxA->axis[i], w.boxB->axis[j])), 0.0f);
    if (!(dot3(L, d) >= 0.0f)) L = neg3(L);
    Vector4 a0, a1, b0, b1;
    const int na = BoxFeatureAlong(*w.boxA, L, a0, a1);
    const int nb = BoxFeatureAlong(*w.boxB, neg3(L), b0, b1);
    if (na == 2 && nb == 2) {
        ClosestPointsSegmentSegment(outA, outB, CSegment{a0, a1}, CSegment{b0, b1});
    } else if (na == 2) {
        outB = b0;
        CSegment{a0, a1}.ClosestPoint(outA, b0);
    } else if (nb == 2) {
        outA = a0;
        CSegment{b0, b1}.ClosestPoint(outB, a0);
    } else {
        outA = a0;
        outB = b0;
    }
    w.normal = L;
}

void PenetrationPointsBoxBox(S_BOX_BOX_SAT& w, Vector4& outA, Vector4& outB, const Vector4& d, Vector4* normal) {
    FindBoxBoxPenetrationAxis(w);
    const int axis = static_cast<int>(w.axis);
    if (axis < 3)
        PenetrationPointsBoxBoxFace(w, outA, outB, 0, axis, d);
    else if (axis < 6)
        PenetrationPointsBoxBoxFace(w, outA, outB, 1, axis - 3, d);
    else
        PenetrationPointsBoxBoxEdge(w, outA, outB, (axis - 6) / 3, (axis - 6) % 3, d);
    outA.w = 1.0f;
    outB.w = 1.0f;
    if (normal) {
        if (!(dot3(w.normal, d) >= 0.0f)) w.normal = neg3(w.normal);
        *normal = w.normal;
    }
}

bool PenetrationBoxBox(Vector4& outA, Vector4& outB, const COBB& a, const COBB& b, Vector4* normal) {
    const Vector4 d = sub(b.center, a.center);
    S_BOX_BOX_SAT w{};
    w.boxA = &a;
    w.boxB = &b;
    if (!SatBoxBox(w, d)) return false;
    PenetrationPointsBoxBox(w, outA, outB, d, normal);
    return true;
}

bool PenetrationBoxAABB(Vector4& outA, Vector4& outB, const COBB& a, const CAABB& b, Vector4* normal) {
    COBB ob;
    b.ToOBB(ob);
    return PenetrationBoxBox(outA, outB, a, ob, normal);
}

bool PenetrationAABBBox(Vector4& outA, Vector4& outB, const CAABB& a, const COBB& b, Vector4* normal) {
    const bool ok = PenetrationBoxAABB(outB, outA, b, a, normal);
    if (normal) *normal = neg3(*normal);
    return ok;
}

// ---- Contact record ----------------------------------------------------------

namespace {

struct BoxFeatureSlots {
    Vector4 points[4];
    std::uint64_t codes[4];
    int count;
};

std::uint64_t AndCodes(const BoxFeatureSlots& f) { return f.codes[0] & f.codes[1] & f.codes[2] & f.codes[3]; }

std::uint64_t EdgeId(std::uint64_t c0, std::uint64_t c1) {
    if (c0 > c1) std::swap(c0, c1);
    return feature::Make(kFeatureEdge, static_cast<std::uint32_t>(c0), static_cast<std::uint32_t>(c1));
}

// Writes the reference box's point and id and the other box's into A or B.
void Put(S_CONTACT& c, int ref, const Vector4& onRef, std::uint64_t refId, const Vector4& onOther,
         std::uint64_t otherId) {
    if (ref == 0) {
        c.pointA = withW(onRef, 1.0f);
        c.featureA = refId;
        c.pointB = withW(onOther, 1.0f);
        c.featureB = otherId;
    } else {
        c.pointB = withW(onRef, 1.0f);
        c.featureB = refId;
        c.pointA = withW(onOther, 1.0f);
        c.featureA = otherId;
    }
}

void FaceFace(S_CONTACT& c, const COBB& R, const COBB& I, const BoxFeatureSlots& rf, const BoxFeatureSlots& of,
              int ref, int k, const Vector4& n) {
    Vector4 S;
    I.Support(S, neg3(n));
    const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
    const Vector4 v = sub(S, R.center);
    const float e1 = comp(R.extents, k1), e2 = comp(R.extents, k2);
    const float t0 = dot3(v, R.axis[k]);
    const float t1 = std::fmin(std::fmax(dot3(v, R.axis[k1]), -e1), e1);
    const float t2 = std::fmin(std::fmax(dot3(v, R.axis[k2]), -e2), e2);
    const Vector4 Q = madd(madd(madd(R.center, R.axis[k], t0), R.axis[k1], t1), R.axis[k2], t2);
    const float dist = dot3(n, Q) - dot3(n, madd(R.center, n, comp(R.extents, k)));
    const Vector4 F = dist >= -kFineEps ? Q : madd(Q, n, -dist);
    Put(c, ref, F, feature::MakeFace(static_cast<std::uint32_t>(AndCodes(rf))), Q,
        feature::MakeFace(static_cast<std::uint32_t>(AndCodes(of))));
}

void VertexFace(S_CONTACT& c, const BoxFeatureSlots& rf, const BoxFeatureSlots& of, int ref, const Vector4& n) {
    const Vector4 V0 = of.points[0];
    const float h = dot3(n, V0) - dot3(n, rf.points[0]);
    Put(c, ref, madd(V0, n, -h), feature::MakeFace(static_cast<std::uint32_t>(AndCodes(rf))), V0,
        feature::Make(kFeatureVertex, static_cast<std::uint32_t>(of.codes[0])));
}

void EdgeFace(S_CONTACT& c, const COBB& R, const BoxFeatureSlots& rf, const BoxFeatureSlots& of, int ref,
              const Vector4& n) {
    const CSegment E{of.points[0], of.points[1]};
    // The deepest end of the edge inside the reference box.
    int inside = -1;
    float bestH = kBig;
    Vector4 bestN = n;
    for (int e = 0; e < 2; ++e) {
        const Vector4& p = of.points[e];
        if (!R.ContainsPoint(p)) continue;
        float h = dot3(n, p) - dot3(n, rf.points[0]);
        Vector4 pn = n;
        if (h > 0.0f) {
            h = -h;
            pn = neg3(n);
        }
        if (h < bestH) {
            bestH = h;
            bestN = pn;
            inside = e;
        }
    }
    float cs[4];
    int cand = -1;
    float candD = -1.0f;
    Vector4 candX, candY;
    for (int e = 0; e < 4; ++e) {
        const CSegment fe{rf.points[e], rf.points[(e + 1) % 4]};
        Vector4 X, Y;
        const bool apart = ClosestPointsSegmentSegment(X, Y, fe, E);
        const Vector4 xy = sub(X, Y);
        cs[e] = apart ? std::fabs(dot3(normalize3(xy), n)) : 1.0f;
        if (!apart || (cs[e] >= 0.9999499917030334f && cs[e] <= 1.0000499486923218f)) {
            const float d2 = lenSq3(xy);
            if (d2 > candD) {
                candD = d2;
                cand = e;
                candX = X;
                candY = Y;
            }
        }
    }
    const std::uint64_t faceId = feature::MakeFace(static_cast<std::uint32_t>(AndCodes(rf)));
    if (inside >= 0 && (cand < 0 || bestH * bestH > candD)) {
        const Vector4& p = of.points[inside];
        Put(c, ref, madd(p, bestN, -bestH), faceId, p,
            feature::Make(kFeatureVertex, static_cast<std::uint32_t>(of.codes[inside])));
        return;
    }
    int e = cand;
    if (e < 0) {
        e = cs[1] > cs[0] ? 1 : 0;
        if (cs[2] >= cs[e]) e = 2;
        if (cs[3] >= cs[e]) e = 3;
        ClosestPointsSegmentSegment(candX, candY, CSegment{rf.points[e], rf.points[(e + 1) % 4]}, E);
    }
    Put(c, ref, candX, EdgeId(rf.codes[e], rf.codes[(e + 1) % 4]), candY, EdgeId(of.codes[0], of.codes[1]));
}

void FaceContact(S_BOX_BOX_SAT& w, S_CONTACT& c, int ref, int k, const Vector4& dir) {
    const COBB& R = ref == 0 ? *w.boxA : *w.boxB;
    const COBB& I = ref == 0 ? *w.boxB : *w.boxA;
    Vector4 a = withW(normalize3(R.axis[k]), 0.0f);
    w.normal = a;
    std::uint64_t side = 8ull << k;
    if (!(dot3(a, dir) >= 0.0f)) {
        a = neg3(a);
        side = 1ull << k;
    }
    c.normal = neg3(a);
    BoxFeatureSlots rf{}, of{};
    GetBoxFaceCornerCodes(rf.codes, side);
    GetBoxFaceCorners(rf.points, R, side);
    rf.count = 4;
    of.count = GetBoxSupportFeature(of.points, of.codes, I, neg3(a));
    if (of.count == 4)
        FaceFace(c, R, I, rf, of, ref, k, a);
    else if (of.count == 2)
        EdgeFace(c, R, rf, of, ref, a);
    else if (of.count == 1)
        VertexFace(c, rf, of, ref, a);
}

void EdgeContact(S_BOX_BOX_SAT& w, S_CONTACT& c, int i, int j, const Vector4& d) {
    Vector4 L = withW(normalize3(cross3(w.boxA->axis[i], w.boxB->axis[j])), 0.0f);
    w.normal = L;
    if (!(dot3(L, d) >= 0.0f)) L = neg3(L);
    c.normal = neg3(L);
    BoxFeatureSlots fa{}, fb{};
    fa.count = GetBoxSupportFeature(fa.points, fa.codes, *w.boxA, L);
    fb.count = GetBoxSupportFeature(fb.points, fb.codes, *w.boxB, neg3(L));
    if (fa.count == 2 && fb.count == 2) {
        Vector4 X, Y;
        ClosestPointsSegmentSegment(X, Y, CSegment{fa.points[0], fa.points[1]}, CSegment{fb.points[0], fb.points[1]});
        c.pointA = withW(X, 1.0f);
        c.pointB = withW(Y, 1.0f);
        c.featureA = EdgeId(fa.codes[0], fa.codes[1]);
        c.featureB = EdgeId(fb.codes[0], fb.codes[1]);
    } else if (fa.count == 2 && fb.count == 4) {
        EdgeFace(c, *w.boxB, fb, fa, 1, neg3(L));
    } else if (fa.count == 4 && fb.count == 2) {
        EdgeFace(c, *w.boxA, fa, fb, 0, L);
    } else if (fa.count == 4 && fb.count == 1) {
        VertexFace(c, fa, fb, 0, L);
    } else if (fa.count == 4 && fb.count == 4) {
        FaceFace(c, *w.boxA, *w.boxB, fa, fb, 0, i, L);
    }
}

}  // namespace

std::uint64_t ContactsBoxBox(S_CONTACT& c, const COBB& a, const COBB& b) {
    const Vector4 d = sub(b.center, a.center);
    S_BOX_BOX_SAT w{};
    w.boxA = &a;
    w.boxB = &b;
    if (!SatBoxBox(w, d)) return 0;
    c.featureA = 0;
    c.featureB = 0;
    FindBoxBoxPenetrationAxis(w);
    const int axis = static_cast<int>(w.axis);
    if (axis < 3)
        FaceContact(w, c, 0, axis, d);
    else if (axis > 5)
        EdgeContact(w, c, (axis - 6) / 3, (axis - 6) % 3, d);
    else
        FaceContact(w, c, 1, axis - 3, withW(neg3(d), 0.0f));
    const float t = close3(c.pointA, c.pointB, kEps) ? dot3(d, c.normal) : dot3(sub(c.pointA, c.pointB), c.normal);
    if (!(t >= 0.0f)) c.normal = neg3(c.normal);
    c.normal.w = 0.0f;
    const std::uint32_t ta = feature::Type(c.featureA), tb = feature::Type(c.featureB);
    const bool kept = (ta == kFeatureFace && tb == kFeatureVertex) || (ta == kFeatureVertex && tb == kFeatureFace) ||
                      (ta == kFeatureEdge && tb == kFeatureEdge);
    if (!kept) {
        feature::SetType(c.featureA, kFeatureFace);
        feature::SetType(c.featureB, kFeatureFace);
    }
    return 1;
}

void PenetrationPointsAABBAABB(const CAABB& a, const CAABB& b, Vector4& outA, Vector4& outB, Vector4* normal) {
    const Vector4 ca = mul(add(a.max, a.min), 0.5f), cb = mul(add(b.max, b.min), 0.5f);
    const Vector4 d = sub(cb, ca);
    float o[3];
    for (int i = 0; i < 3; ++i)
        o[i] = ((comp(a.max, i) - comp(a.min, i)) + (comp(b.max, i) - comp(b.min, i))) * 0.5f - std::fabs(comp(d, i));
    int k = o[0] > o[1] ? 1 : 0;
    if (!(o[2] > o[k])) k = 2;
    Vector4 P = V(0, 0, 0, 0);
    setComp(P, k, o[k]);
    if (!(dot3(P, d) >= 0.0f)) P = neg3(P);
    CAABB moved{add(b.max, P), add(b.min, P)};
    moved.SeparateEqualBounds();
    Vector4 p, q;
    ClosestPointsAABBAABBApart(a, moved, p, q);
    outA = withW(p, 1.0f);
    outB = withW(sub(q, P), 1.0f);
    if (normal) {
        Vector4 n = V(0, 0, 0, 0);
        const float along = o[k] != 0.0f ? comp(P, k) : comp(d, k);
        setComp(n, k, along < 0.0f ? -1.0f : 1.0f);
        *normal = n;
    }
}

bool PenetrationAABBAABB(Vector4& outA, Vector4& outB, const CAABB& a, const CAABB& b, Vector4* normal) {
    if (!OverlapAABBAABB(a, b)) return false;
    PenetrationPointsAABBAABB(a, b, outA, outB, normal);
    return true;
}

}  // namespace vexa
