#pragma once
// Where a sphere moving along a vector first touches an obstacle, by
// conservative advancement: at most five distance queries, each step moving
// the sphere by the distance over the closing speed. All casts share the
// iteration and differ only in the obstacle's pair queries; the moving
// sphere record holds its starting centre again on every return.
#include <cstdint>

#include "engine/math/Vector.h"

namespace vexa {

struct CSphere;
class CCollisionObject;

// Common signature: (out point on sphere, out point on obstacle, out time of
// impact, in/out moving sphere, obstacle shape record, motion, out normal or
// none) -> hit. The time is in units of the motion (a distance when the
// motion is a unit direction) and is not clamped. The point on the sphere is
// moved on by the remaining motion, (1 - t) * motion.
using SphereCastFn = bool (*)(Vector4& onSphere, Vector4& onObstacle, float& time, CSphere& sphere,
                              const void* obstacle, const Vector4& motion, Vector4* normal);

bool CastSphereObb(Vector4& onSphere, Vector4& onObstacle, float& time, CSphere& sphere, const void* obstacle,
                   const Vector4& motion, Vector4* normal);
bool CastSphereSphere(Vector4& onSphere, Vector4& onObstacle, float& time, CSphere& sphere, const void* obstacle,
                      const Vector4& motion, Vector4* normal);
bool CastSphereCylinder(Vector4& onSphere, Vector4& onObstacle, float& time, CSphere& sphere,
                        const void* obstacle, const Vector4& motion, Vector4* normal);
bool CastSphereCapsule(Vector4& onSphere, Vector4& onObstacle, float& time, CSphere& sphere, const void* obstacle,
                       const Vector4& motion, Vector4* normal);
bool CastSphereTriangle(Vector4& onSphere, Vector4& onObstacle, float& time, CSphere& sphere,
                        const void* obstacle, const Vector4& motion, Vector4* normal);
bool CastSphereConvex(Vector4& onSphere, Vector4& onObstacle, float& time, CSphere& sphere, const void* obstacle,
                      const Vector4& motion, Vector4* normal);

// The cast for an obstacle shape kind; null for meshes, height maps and
// unknown kinds (height maps are cast cell by cell as triangles).
SphereCastFn GetSphereCast(std::uint32_t shapeType);

// Casts a sphere (centre with w forced to 0, radius) at a collision object.
// True only when the cast hits and maxTime is not below the time of impact;
// the outputs are written by the cast even when maxTime rejects the hit.
bool CastSphereObject(const Vector4& centre, float radius, float maxTime, Vector4& onSphere, Vector4& onObstacle,
                      float& time, const CCollisionObject& object, const Vector4& motion, Vector4* normal);

}  // namespace vexa
