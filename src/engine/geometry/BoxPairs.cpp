#include "engine/geometry/BoxPairs.h"

#include <cmath>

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

}  // namespace vexa
