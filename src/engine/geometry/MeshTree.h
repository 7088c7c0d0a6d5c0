#pragma once
// Reading the mesh tree where it lies: node boxes, children (never more than
// the walks' eight list slots) and the carry from the mesh frame to world.
#include <cstdint>

#include "engine/collision/CBvhResource.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"
#include "engine/math/Matrix4.h"

namespace vexa::meshtree {

inline Vector4 Load(const float* f) { return geom::V(f[0], f[1], f[2], f[3]); }
inline CAABB NodeBox(const S_BVH_NODE& n) { return {Load(n.max), Load(n.min)}; }
inline const S_BVH_NODE* Child(const S_BVH_NODE* n, std::uint32_t c) { return n + n->childOffset + c; }
inline std::uint32_t ChildCount(const S_BVH_NODE& n) {
    return n.childCount > kBvhMaxChildren ? kBvhMaxChildren : n.childCount;
}
// A point carried by the matrix with w 1.
inline Vector4 ToWorld(const Vector4& p, const Matrix4& m) {
    Vector4 r = geom::withW(p, 1.0f);
    return r.transform(r, m);
}
// A direction carried by the 3 x 3 part (w 0).
inline Vector4 DirToWorld(const Vector4& d, const Matrix4& m) {
    Vector4 r = geom::withW(d, 0.0f);
    return r.transform(r, m);
}

}  // namespace vexa::meshtree
