#include "engine/geometry/CFrustum.h"

#include <cmath>

#include "engine/core/Assert.h"
#include "engine/geometry/VectorOps.h"
#include "engine/math/MathLibrary.h"
#include "engine/math/Matrix4.h"

namespace vexa {

using namespace geom;

namespace {

// The plane triples of the eight corners, in their argument order.
constexpr int kCornerPlanes[8][3] = {
    {CFrustum::kNear, CFrustum::kLeft, CFrustum::kTop},
    {CFrustum::kNear, CFrustum::kRight, CFrustum::kTop},
    {CFrustum::kFar, CFrustum::kRight, CFrustum::kTop},
    {CFrustum::kFar, CFrustum::kLeft, CFrustum::kTop},
    {CFrustum::kNear, CFrustum::kLeft, CFrustum::kBottom},
    {CFrustum::kNear, CFrustum::kRight, CFrustum::kBottom},
    {CFrustum::kFar, CFrustum::kRight, CFrustum::kBottom},
    {CFrustum::kFar, CFrustum::kLeft, CFrustum::kBottom},
};

Vector4 column(const Matrix4& m, int j) { return {m.m[0][j], m.m[1][j], m.m[2][j], m.m[3][j]}; }

}  // namespace

void CFrustum::SetFromMatrix(const Matrix4& viewProj, bool reversedDepth, std::uint32_t flags) {
    BuildPlanes(viewProj, reversedDepth, flags);
    UpdateSignFlags();
}

void CFrustum::SetFromMatrixAuto(const Matrix4& m, std::uint32_t flags) {
    const Vector4 u = normalize3(V(m.m[0][0], m.m[1][0], m.m[2][0]));
    const Vector4 v = normalize3(V(m.m[0][1], m.m[1][1], m.m[2][1]));
    const float x = u.y * v.z - u.z * v.y;
    bool reversed;
    if (std::fabs(x) > 0.001f) {
        reversed = x * m.m[0][2] >= 0.0f;
    } else {
        const float y = u.z * v.x - u.x * v.z;
        reversed = y * m.m[1][2] >= 0.0f;
    }
    SetFromMatrix(m, reversed, flags);
}

void CFrustum::BuildPlanes(const Matrix4& m, bool reversedDepth, std::uint32_t flags) {
    const Vector4 c0 = column(m, 0), c1 = column(m, 1), c2 = column(m, 2), c3 = column(m, 3);
    planes[kLeft] = mul(add(c3, c0), -1.0f);
    planes[kRight] = sub(c0, c3);
    planes[kBottom] = mul(add(c3, c1), -1.0f);
    planes[kTop] = sub(c1, c3);
    const Vector4 zMax = sub(c2, c3);
    const Vector4 zMin = (flags & kDepthZeroToOne) ? mul(c2, -1.0f) : mul(add(c3, c2), -1.0f);
    planes[kNear] = reversedDepth ? zMax : zMin;
    planes[kFar] = reversedDepth ? zMin : zMax;
    for (Vector4& p : planes) {
        const float l2 = dot3(p, p);
        // A plane without a normal (a degenerate camera) culls nothing
        // rather than spreading NaN through every test.
        if (!(l2 > 0.0f) || !std::isfinite(l2)) {
            p = V(0, 0, 0, 0);
            continue;
        }
        p = mul(p, 1.0f / std::sqrt(l2));
    }
}

void CFrustum::UpdateSignFlags() {
    for (int i = 0; i < 6; ++i) {
        signs[i][0] = 0.0f > planes[i].x;
        signs[i][1] = 0.0f > planes[i].y;
        signs[i][2] = 0.0f > planes[i].z;
    }
}

void CFrustum::IntersectPlanes(Vector4& out, int i, int j, int k) const {
    const Vector4 &a = planes[i], &b = planes[j], &c = planes[k];
    Matrix4 m{{{a.x, b.x, c.x, 0}, {a.y, b.y, c.y, 0}, {a.z, b.z, c.z, 0}, {0, 0, 0, 1}}};
    Matrix4 inv;
    if (!MatrixInverse(&inv, nullptr, &m)) {
        out = V(0, 0, 0, 1);
        return;
    }
    Vector4 p{-a.w, -b.w, -c.w, 1.0f};
    out = p.transform(p, inv);
}

void CFrustum::GetCorners(Vector4 out[8]) const {
    for (int i = 0; i < 8; ++i)
        IntersectPlanes(out[i], kCornerPlanes[i][0], kCornerPlanes[i][1], kCornerPlanes[i][2]);
}

void CFrustum::GetEdge(Vector4 out[2], int planeA, int planeB) const {
    const int p = planeA / 2, q = planeB / 2;
    if (!VEXA_ASSERT(p != q && p >= 0 && p < 3 && q >= 0 && q < 3)) return;
    const int r = 3 - p - q;
    IntersectPlanes(out[0], planeA, planeB, 2 * r);
    IntersectPlanes(out[1], planeA, planeB, 2 * r + 1);
    out[0].w = 0.0f;
    out[1].w = 0.0f;
}

Vector4& CFrustum::GetSupportPoint(Vector4& out, const Vector4& dir) const {
    const int side = dot3(dir, planes[kRight]) > dot3(dir, planes[kLeft]) ? kRight : kLeft;
    const int cap = dot3(dir, planes[kBottom]) > dot3(dir, planes[kTop]) ? kBottom : kTop;
    Vector4 p4, p5;
    IntersectPlanes(p4, kNear, side, cap);
    IntersectPlanes(p5, kFar, side, cap);
    out = dot3(dir, p4) > dot3(dir, p5) ? p4 : p5;
    return out;
}

void CFrustum::GetBounds(CAABB& out, Vector4* cornersOut) const {
    Vector4 c[8];
    GetCorners(c);
    Vector4 lo = c[0], hi = c[0];
    for (int i = 1; i < 8; ++i)
        for (int k = 0; k < 3; ++k) {
            const float v = comp(c[i], k);
            if (comp(lo, k) > v)
                setComp(lo, k, v);
            else if (!(comp(hi, k) >= v))
                setComp(hi, k, v);
        }
    out.max = withW(hi, 0.0f);
    out.min = withW(lo, 0.0f);
    out.SeparateEqualBounds();
    if (cornersOut)
        for (int i = 0; i < 8; ++i) cornersOut[i] = c[i];
}

bool CFrustum::ContainsPoint(const Vector4& p) const {
    static const int kOrder[6] = {kRight, kLeft, kNear, kBottom, kTop, kFar};
    for (int i : kOrder)
        if (planeDist(planes[i], p) > 0.0f) return false;
    return true;
}

bool CFrustum::IntersectsAABB(const CAABB& box) const {
    static const int kOrder[6] = {kLeft, kRight, kNear, kBottom, kTop, kFar};
    for (int i : kOrder) {
        const Vector4& pl = planes[i];
        if (pl.x == 0.0f && pl.y == 0.0f && pl.z == 0.0f) continue;  // a degenerate plane holds everything
        const Vector4 deep{signs[i][0] ? box.max.x : box.min.x, signs[i][1] ? box.max.y : box.min.y,
                           signs[i][2] ? box.max.z : box.min.z, 0.0f};
        if (planeDist(planes[i], deep) >= 0.0f) return false;
    }
    return true;
}

}  // namespace vexa
