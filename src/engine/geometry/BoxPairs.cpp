#include "engine/geometry/BoxPairs.h"

#include <cmath>

#include "engine/geometry/CapsulePairs.h"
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

}  // namespace vexa
