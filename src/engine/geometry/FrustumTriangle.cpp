#include "engine/geometry/FrustumTriangle.h"

#include <cmath>

#include "engine/geometry/CFrustum.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

bool hasNormal(const Vector4& p) { return p.x != 0.0f || p.y != 0.0f || p.z != 0.0f; }

// True when the corner sets do not overlap along the axis.
bool separates(const Vector4& axis, const Vector4 tri[3], const Vector4 box[8]) {
    float tLo = dot3(axis, tri[0]), tHi = tLo;
    for (int i = 1; i < 3; ++i) {
        const float v = dot3(axis, tri[i]);
        tLo = std::fmin(tLo, v);
        tHi = std::fmax(tHi, v);
    }
    float fLo = dot3(axis, box[0]), fHi = fLo;
    for (int i = 1; i < 8; ++i) {
        const float v = dot3(axis, box[i]);
        fLo = std::fmin(fLo, v);
        fHi = std::fmax(fHi, v);
    }
    return tHi < fLo || fHi < tLo;
}

}  // namespace

bool FrustumIntersectsTriangle(const CFrustum& frustum, const CTriangle& triangle) {
    const Vector4* t = triangle.p;
    bool degenerate = false;
    for (const Vector4& plane : frustum.planes) {
        if (!hasNormal(plane)) {
            degenerate = true;
            continue;
        }
        if (planeDist(plane, t[0]) >= 0.0f && planeDist(plane, t[1]) >= 0.0f && planeDist(plane, t[2]) >= 0.0f)
            return false;
    }
    // The remaining axes need the eight corners, which a frustum with a
    // missing plane does not have: the plane tests are all it gets.
    if (degenerate) return true;

    Vector4 c[8];
    frustum.GetCorners(c);
    for (const Vector4& corner : c)
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(corner.z)) return true;

    const Vector4 triEdges[3] = {sub(t[1], t[0]), sub(t[2], t[1]), sub(t[0], t[2])};
    const Vector4 normal = cross3(triEdges[0], triEdges[1]);
    if (hasNormal(normal) && separates(normal, t, c)) return false;

    // Corner numbering of GetCorners: 0-3 the top face (near-left, near-right,
    // far-right, far-left), 4-7 the bottom face in the same order.
    const Vector4 frustumEdges[6] = {sub(c[1], c[0]), sub(c[4], c[0]), sub(c[3], c[0]),
                                     sub(c[2], c[1]), sub(c[7], c[4]), sub(c[6], c[5])};
    for (const Vector4& te : triEdges)
        for (const Vector4& fe : frustumEdges) {
            const Vector4 axis = cross3(te, fe);
            if (lenSq3(axis) <= kFineEps * kFineEps * lenSq3(te) * lenSq3(fe)) continue;  // parallel
            if (separates(axis, t, c)) return false;
        }
    return true;
}

}  // namespace vexa
