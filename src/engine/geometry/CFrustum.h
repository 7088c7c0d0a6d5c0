#pragma once
// The view volume of a camera: six planes taken from a view-projection
// matrix, with their normals pointing out of the volume (a point is inside a
// plane when its distance is <= 0), and the cheap culling tests.
#include <cstdint>

#include "engine/geometry/Shapes.h"

struct Matrix4;

namespace vexa {
struct CConvexHull;
struct CBvhMesh;
}  // namespace vexa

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

    // Fast tests: false only when the shape lies wholly beyond one plane
    // (planes visited left, right, near, bottom, top, far); a shape near an
    // edge or corner may pass although it lies outside.
    bool IntersectsBox(const COBB& s) const;
    bool IntersectsSphere(const CSphere& s) const;
    bool IntersectsCylinder(const CCylinder& s) const;
    bool IntersectsCapsule(const CCapsule& s) const;
    bool IntersectsTriangle(const CTriangle& s) const;
    bool IntersectsSegment(const CSegment& s) const;
    bool IntersectsHull(const CConvexHull& s) const;
    bool IntersectsMesh(const CBvhMesh& s) const;
    // Corners strictly on both sides of the plane.
    bool IntersectsPlane(const Vector4& plane) const;
    static bool IntersectsBox(const COBB& s, const CFrustum& f) { return f.IntersectsBox(s); }
    static bool IntersectsSphere(const CSphere& s, const CFrustum& f) { return f.IntersectsSphere(s); }
    static bool IntersectsCylinder(const CCylinder& s, const CFrustum& f) { return f.IntersectsCylinder(s); }
    static bool IntersectsCapsule(const CCapsule& s, const CFrustum& f) { return f.IntersectsCapsule(s); }
    static bool IntersectsTriangle(const CTriangle& s, const CFrustum& f) { return f.IntersectsTriangle(s); }
    static bool IntersectsSegment(const CSegment& s, const CFrustum& f) { return f.IntersectsSegment(s); }
    static bool IntersectsHull(const CConvexHull& s, const CFrustum& f) { return f.IntersectsHull(s); }
    static bool IntersectsMesh(const CBvhMesh& s, const CFrustum& f) { return f.IntersectsMesh(s); }
    static bool IntersectsPlane(const Vector4& plane, const CFrustum& f) { return f.IntersectsPlane(plane); }

    // Exact tests: the plane stage, the shape's own separating directions,
    // then, when `exact` is set, the frustum's twelve surface triangles
    // against the shape and a containment test; without `exact` a shape
    // that passes the cheap stages counts as touching.
    bool TestAABB(const CAABB& s, bool exact) const;
    bool TestBox(const COBB& s, bool exact) const;
    bool TestCapsule(const CCapsule& s, bool exact) const;
    bool TestHull(const CConvexHull& s, bool exact) const;
    bool TestMesh(const CBvhMesh& s, bool exact) const;
    // Two planes of one pair (a degenerate frustum only) accept the sphere.
    bool TestSphere(const CSphere& s) const;
    static bool TestAABB(const CAABB& s, const CFrustum& f, bool exact) { return f.TestAABB(s, exact); }
    static bool TestBox(const COBB& s, const CFrustum& f, bool exact) { return f.TestBox(s, exact); }
    static bool TestCapsule(const CCapsule& s, const CFrustum& f, bool exact) { return f.TestCapsule(s, exact); }
    static bool TestHull(const CConvexHull& s, const CFrustum& f, bool exact) { return f.TestHull(s, exact); }
    static bool TestMesh(const CBvhMesh& s, const CFrustum& f, bool exact) { return f.TestMesh(s, exact); }
    static bool TestSphere(const CSphere& s, const CFrustum& f) { return f.TestSphere(s); }

    // The twelve surface triangles of the frustum of these corners against
    // a shape: true at the first that touches it.
    static bool FaceTrianglesTouchAABB(const Vector4 corners[8], const CAABB& s);
    static bool FaceTrianglesTouchBox(const Vector4 corners[8], const COBB& s);
    static bool FaceTrianglesTouchCapsule(const Vector4 corners[8], const CCapsule& s);
    static bool FaceTrianglesTouchHull(const Vector4 corners[8], const CConvexHull& s);
    static bool FaceTrianglesTouchMesh(const Vector4 corners[8], const CBvhMesh& s);

    Vector4 planes[6];
    std::uint8_t signs[6][3];
};

}  // namespace vexa
