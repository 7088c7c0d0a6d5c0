#pragma once
// The view volume of a camera: six planes taken from a view-projection
// matrix, with their normals pointing out of the volume (a point is inside a
// plane when its distance is <= 0), and the cheap culling tests.
#include <cstdint>

#include "engine/geometry/Shapes.h"

struct Matrix4;

namespace vexa {

class CFrustum {
public:
    enum : int { kLeft = 0, kRight = 1, kBottom = 2, kTop = 3, kNear = 4, kFar = 5 };
    // Bit of the flags word: the projection's depth range is 0..w.
    static constexpr std::uint32_t kDepthZeroToOne = 2;

    void SetFromMatrix(const Matrix4& viewProj, bool reversedDepth, std::uint32_t flags);
    // Decides reversed depth from the matrix itself.
    void SetFromMatrixAuto(const Matrix4& viewProj, std::uint32_t flags);
    void BuildPlanes(const Matrix4& m, bool reversedDepth, std::uint32_t flags);
    void UpdateSignFlags();

    // Corners: 0 near-left-top, 1 near-right-top, 2 far-right-top,
    // 3 far-left-top, 4..7 the same at the bottom.
    void GetCorners(Vector4 out[8]) const;
    // The common point of three planes; (0, 0, 0, 1) when they do not meet
    // in one point.
    void IntersectPlanes(Vector4& out, int i, int j, int k) const;
    // The edge where two planes of different pairs meet, ends with w 0.
    // Two planes of one pair have no edge: reported, out untouched.
    void GetEdge(Vector4 out[2], int planeA, int planeB) const;
    Vector4& GetSupportPoint(Vector4& out, const Vector4& dir) const;
    void GetBounds(CAABB& out, Vector4* cornersOut) const;
    // A point on a plane is inside.
    bool ContainsPoint(const Vector4& p) const;
    // Conservative: false only when the box lies wholly outside one plane
    // (touching it from outside counts as outside).
    bool IntersectsAABB(const CAABB& box) const;
    static bool IntersectsAABB(const CAABB& box, const CFrustum& frustum) {
        return frustum.IntersectsAABB(box);
    }

    Vector4 planes[6];
    std::uint8_t signs[6][3];
};

}  // namespace vexa
