#pragma once
// The simple collision shape records (kinds 0-4) and the auxiliary bounds,
// segment and ray records with their per-shape operations: support points,
// bounds, containment, closest points, features in a direction, transforms
// and orientation.
//
// Conventions: vectors are four floats with y up; dot and cross products use
// x, y, z; matrices are row-major with row vectors (p' = p * M). None of the
// operations reports an error: degenerate input takes the fixed fallbacks
// noted at each operation.
#include <cstdint>

#include "engine/math/Vector.h"

struct Matrix4;
struct Quaternion;

namespace vexa {

enum EShapeKind : std::uint8_t {
    kShapeOBB = 0,
    kShapeSphere = 1,
    kShapeCylinder = 2,
    kShapeCapsule = 3,
    kShapeTriangle = 4,
    kShapeConvexHull = 5,
    kShapeBvhMesh = 6,
    kShapeHeightMap = 7,
};

struct COBB;
struct CRay;

// Up to four points of a face, an edge or a single point.
struct S_FEATURE_POINTS {
    Vector4 points[4];
    std::uint64_t count;
};

// A unit vector perpendicular to v, w 0.
void GetPerpendicularUnit(Vector4& out, const Vector4& v);

// Axis-aligned bounds, maximum corner first.
struct CAABB {
    Vector4 max;
    Vector4 min;

    void Support(Vector4& out, const Vector4& d) const;
    void ToOBB(COBB& out) const;
    // A component whose min equals its max exactly gets its min lowered by
    // the coincidence tolerance, so the box never has zero thickness.
    void SeparateEqualBounds();
    // Strictly inside the box grown by the coincidence tolerance (w ignored).
    bool ContainsPointStrict(const Vector4& p) const;
    // Nearest point of the surface; a point inside goes to the nearest face.
    void ClosestPoint(Vector4& out, const Vector4& p) const;
    void GetFaceCorners(Vector4 out[4], int axis, float sign) const;
    void GetFaceInDirection(S_FEATURE_POINTS& out, const Vector4& d) const;
    bool RayCast(Vector4& point, Vector4& normal, const CRay& ray) const;
    bool RayTest(const CRay& ray) const;
    // Point of the shape nearest to the ray (w 1) and the ray distance t >= 0.
    void ClosestToRay(Vector4& point, float& t, const CRay& ray) const;
};

struct COBB {
    Vector4 center;
    Vector4 axis[3];
    Vector4 extents;

    void Support(Vector4& out, const Vector4& d) const;
    void GetBounds(CAABB& out) const;
    void GetBoundingOBB(COBB& out) const;
    bool ContainsPoint(const Vector4& p) const;
    bool IsValid() const;
    void ClosestPoint(Vector4& out, const Vector4& p) const;
    void GetFaceCorners(Vector4 out[4], int axis, float sign) const;
    void GetFaceInDirection(S_FEATURE_POINTS& out, const Vector4& d) const;
    // Faces +axis0, +axis1, +axis2, -axis0, -axis1, -axis2.
    void GetFacePlane(Vector4& out, int face) const;
    // Faces +axis0, -axis0, +axis1, -axis1, +axis2, -axis2.
    void GetFacePlanes(Vector4 out[6]) const;

    void Transform(const Matrix4& m);
    void Set(const Vector4& c, const Quaternion& q, const Vector4& ext);
    void SetFromAxes(const Vector4& c, const Vector4 axes[3], const Vector4& ext);
    void SetRotation(const Quaternion& q);
    void GetRotation(Quaternion& out) const;
    void LocalToWorld(Vector4& out, const Vector4& q) const;
    void WorldToLocal(Vector4& out, const Vector4& p) const;
    void DirectionToWorld(Vector4& out, const Vector4& v) const;
    void DirectionToLocal(Vector4& out, const Vector4& v) const;
    bool RayCast(Vector4& point, Vector4& normal, const CRay& ray) const;
    bool RayTest(const CRay& ray) const;
    // Point of the shape nearest to the ray (w 1) and the ray distance t >= 0.
    void ClosestToRay(Vector4& point, float& t, const CRay& ray) const;
};

struct CSphere {
    Vector4 center;
    float radius;

    void Support(Vector4& out, const Vector4& d) const;
    void GetBounds(CAABB& out) const;
    // A point at the centre goes out along +x.
    void ClosestPoint(Vector4& out, const Vector4& p) const;
    void GetFeatureInDirection(S_FEATURE_POINTS& out, const Vector4& d) const;
    void Transform(const Matrix4& m);
    bool RayCast(Vector4& point, Vector4& normal, const CRay& ray) const;
    bool RayTest(const CRay& ray) const;
    // Point of the shape nearest to the ray (w 1) and the ray distance t >= 0.
    void ClosestToRay(Vector4& point, float& t, const CRay& ray) const;
};

struct CSegment;

// Flat-capped cylinder standing along `axis` through `center`.
struct CCylinder {
    Vector4 center;
    Vector4 axis;
    float halfHeight;
    float radius;

    void Support(Vector4& out, const Vector4& d) const;
    void GetBounds(CAABB& out) const;
    bool ContainsPoint(const Vector4& p) const;
    void ClosestPoint(Vector4& out, const Vector4& p) const;
    // The axis segment, both ends w 0.
    void GetAxisSegment(CSegment& out) const;
    void GetCapCenter(Vector4& out, bool upper) const;
    void GetCapPlane(Vector4& out, bool upper) const;
    // +1 for the upper cap, -1 for the lower.
    int GetCapDisc(CSphere& out, bool upper) const;
    bool GetSideLine(float& cosine, S_FEATURE_POINTS& out, const Vector4& d) const;
    int GetFeatureInDirection(S_FEATURE_POINTS& out, const Vector4& d) const;
    void GetSupportFeature(S_FEATURE_POINTS& out, const Vector4& d) const;
    bool RayCast(Vector4& point, Vector4& normal, const CRay& ray) const;
    bool RayTest(const CRay& ray) const;
    // Point of the shape nearest to the ray (w 1) and the ray distance t >= 0.
    void ClosestToRay(Vector4& point, float& t, const CRay& ray) const;
};

// A sphere of `radius` swept along the core segment center -/+ halfHeight * axis.
struct CCapsule {
    Vector4 center;
    Vector4 axis;
    float halfHeight;
    float radius;

    void Support(Vector4& out, const Vector4& d) const;
    void GetBounds(CAABB& out) const;
    bool ContainsPoint(const Vector4& p) const;
    void ClosestPoint(Vector4& out, const Vector4& p) const;
    void GetCoreSegment(CSegment& out) const;
    void SetFromSegment(const CSegment& s, float r);
    // Up to four points standing for the capsule's extreme region in unit
    // direction d, added after those `out` holds: the side line when d is
    // nearly across the axis, the near end's farthest point and the point
    // where the ray from the far end along d leaves the capsule.
    void GetFeatureInDirection(S_FEATURE_POINTS& out, const Vector4& d) const;

    // Shared by the cylinder, whose record has the same layout.
    static void Transform(Vector4& center, Vector4& axis, float& halfHeight, float& radius, const Matrix4& m);
    void Transform(const Matrix4& m) { Transform(center, axis, halfHeight, radius, m); }
    static void SetRotation(Vector4& axis, const Quaternion& q);
    void SetRotation(const Quaternion& q) { SetRotation(axis, q); }
    static void GetRotation(const Vector4& axis, Quaternion& out);
    void GetRotation(Quaternion& out) const { GetRotation(axis, out); }
    bool RayCast(Vector4& point, Vector4& normal, const CRay& ray) const;
    bool RayTest(const CRay& ray) const;
    // Point of the shape nearest to the ray (w 1) and the ray distance t >= 0.
    void ClosestToRay(Vector4& point, float& t, const CRay& ray) const;
};

// Three corners and the plane (unit normal along (c1 - c0) x (c2 - c0)).
struct CTriangle {
    Vector4 p[3];
    Vector4 plane;

    void CalcPlane();
    void Support(Vector4& out, const Vector4& d) const;
    void GetBounds(CAABB& out) const;
    // On the plane within the coincidence tolerance and inside the edges.
    bool ContainsPoint(const Vector4& q) const;
    bool IsInsideEdges(const Vector4& q) const;
    void ClosestPoint(Vector4& out, const Vector4& q) const;
    void ClosestPointByProjection(Vector4& out, const Vector4& q) const;
    void ProjectToPlane(Vector4& out, const Vector4& q) const;
    bool IsAbovePlane(const Vector4& q) const;
    void GetEdgeNormals(Vector4 out[3]) const;

    void Transform(const Matrix4& m);
    void Set(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& normal);
    // Scales the corners about the centroid; the plane is recomputed only for
    // a non-uniform factor (a uniform one keeps it exact).
    void Scale(const Vector4& v);
    void Translate(const Vector4& t);
    void GetFrame(Matrix4& out) const;
    void GetOrientation(Quaternion& out) const;
    void GetRotation(Quaternion& out) const { GetOrientation(out); }
    void SetRotation(const Quaternion& q);
    bool RayCast(Vector4& point, Vector4& normal, const CRay& ray) const;
    bool RayTest(const CRay& ray) const;
    // Point of the shape nearest to the ray (w 1) and the ray distance t >= 0.
    void ClosestToRay(Vector4& point, float& t, const CRay& ray) const;
};

// False for three points on one line (or with a NaN).
bool IsValidTriangle(const Vector4& c0, const Vector4& c1, const Vector4& c2);

struct CSegment {
    Vector4 p0;
    Vector4 p1;

    void Support(Vector4& out, const Vector4& d) const;
    void GetBounds(CAABB& out) const;
    // Unclamped parameter of the point's projection; 0 for a segment of zero
    // length, which counts as the point p0.
    float GetParameter(const Vector4& p) const;
    void GetPoint(Vector4& out, float t) const;
    void ClosestPoint(Vector4& out, const Vector4& p) const;
    void GetFeatureInDirection(S_FEATURE_POINTS& out, const Vector4& d) const;
    void Transform(const Matrix4& m);
    void TransformHomogeneous(const Matrix4& m);
    void SetRotation(const Quaternion& q);
    void GetRotation(Quaternion& out) const;
    void ClosestToRay(Vector4& point, float& t, const CRay& ray) const;
};

struct CRay {
    Vector4 origin;
    Vector4 direction;  // unit

    void ClosestPoint(Vector4& out, const Vector4& p) const;
    void Transform(const Matrix4& m);
};

// The shortest-arc rotation from +y to v, normalised.
void GetRotationFromUpAxis(Quaternion& out, const Vector4& v);

}  // namespace vexa
