#pragma once
// Ray casts against shapes: the core tests behind each shape's RayCast and
// RayTest, the ray-plane tests and the closest approach of rays and segments.
// On a hit the point is origin + t * direction with w 1 and the normal is the
// outward unit normal at the hit; a miss writes nothing.
#include <cstdint>

#include "engine/geometry/Shapes.h"

namespace vexa {

struct S_RAY_HIT {
    float t;
    Vector4 normal;
};

struct S_RAY_OPTIONS {
    std::uint8_t cullBackFaces;
    float maxLength;  // 0 = unlimited
};

struct S_RAY_TUBE_STATE {
    Vector4 point;
    Vector4 normal;
    std::uint8_t parallel;
    std::uint8_t below;
    std::uint8_t above;
};

bool IntersectRayOBB(S_RAY_HIT& hit, const COBB& box, const CRay& ray);
bool IntersectRayAABB(S_RAY_HIT& hit, const CAABB& box, const CRay& ray);
bool IntersectRaySphere(Vector4& point, Vector4& normal, const CSphere& sphere, const CRay& ray);
bool TestRaySphere(const CSphere& sphere, const CRay& ray);
// Two-sided.
bool IntersectRayTriangle(Vector4& point, const CTriangle& triangle, const CRay& ray);
bool IntersectRayPlane(Vector4& point, Vector4& normal, const Vector4& plane, const CRay& ray);
bool TestRayPlane(const Vector4& plane, const CRay& ray);
bool TestRayPlanes(const Vector4 planes[6], const CRay& ray);

bool IntersectRayCylinder(S_RAY_TUBE_STATE& state, const CCylinder& cylinder, const CRay& ray);
bool IntersectRayCapsule(S_RAY_TUBE_STATE& state, const CCapsule& capsule, const CRay& ray);

// Distances a along A and b along B of the mutually nearest points (>= 0).
void ClosestRayParameters(float& a, float& b, const CRay& rayA, const CRay& rayB);
// s in [0, 1] on the segment, t >= 0 along the ray.
void ClosestSegmentRayParameters(float& s, float& t, const CSegment& segment, const CRay& ray);
// True when the ray hits the plane; else the origin's foot on it, t 0.
bool ClosestPlaneToRay(Vector4& point, float& t, const Vector4& plane, const CRay& ray);

}  // namespace vexa
