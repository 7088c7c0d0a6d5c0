#include "engine/collision/SphereCast.h"

#include <cmath>
#include <cstdint>

#include "engine/collision/CCollisionObject.h"
#include "engine/geometry/ShapeQueryTables.h"
#include "engine/geometry/Shapes.h"

namespace vexa {

namespace {

constexpr float kCastTolerance = 0.0011920929f;
constexpr int kMaxSteps = 5;

float Length3(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

bool NearZero(float v) { return v > -kCastTolerance && v < kCastTolerance; }

// The shared advancement; the obstacle's queries come from the pair tables
// with the obstacle first, so P0 lies on the obstacle and P1 on the sphere.
bool CastSphereKind(std::uint32_t kind, Vector4& onSphere, Vector4& onObstacle, float& time, CSphere& sphere,
                    const void* obstacle, const Vector4& motion, Vector4* normal) {
    const Vector4 start = sphere.center;
    const float motionLength = Length3(motion);
    float t = 0.0f;
    int steps = 0;
    bool penetrated = false;
    Vector4 p0{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 p1{0.0f, 0.0f, 0.0f, 0.0f};
    for (;;) {
        if (!TestClosestPoints(p0, p1, kind, obstacle, COLLISION_SHAPE_SPHERE, &sphere)) {
            penetrated = TestPenetration(p0, p1, kind, obstacle, COLLISION_SHAPE_SPHERE, &sphere, nullptr);
            break;
        }
        const Vector4 v{p0.x - p1.x, p0.y - p1.y, p0.z - p1.z, 0.0f};
        const float d = Length3(v);
        if (d < kCastTolerance) break;
        const float closing = (v.x * motion.x + v.y * motion.y + v.z * motion.z) / d;
        // Also rejects a NaN closing speed, so a broken motion never hits.
        if (!(closing >= 0.02f * motionLength + kCastTolerance)) {
            sphere.center = start;
            return false;
        }
        t += d / closing;
        sphere.center = {start.x + t * motion.x, start.y + t * motion.y, start.z + t * motion.z,
                         start.w + t * motion.w};
        if (++steps >= kMaxSteps) {
            sphere.center = start;
            return false;
        }
    }
    time = t;
    const float rest = 1.0f - t;
    onSphere = {p1.x + rest * motion.x, p1.y + rest * motion.y, p1.z + rest * motion.z, p1.w + rest * motion.w};
    onObstacle = p0;
    if (normal) {
        Vector4 n = penetrated ? Vector4{p0.x - p1.x, p0.y - p1.y, p0.z - p1.z, p0.w - p1.w}
                               : Vector4{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z, p1.w - p0.w};
        if (NearZero(n.x) && NearZero(n.y) && NearZero(n.z)) {
            const Vector4& c = sphere.center;
            n = {c.x - p0.x, c.y - p0.y, c.z - p0.z, 1.0f - p0.w};
        }
        const float length = Length3(n);
        if (length > 0.0f) {
            const float inv = 1.0f / length;
            n.x *= inv;
            n.y *= inv;
            n.z *= inv;
        }
        *normal = n;
    }
    sphere.center = start;
    return true;
}

}  // namespace

bool CastSphereObb(Vector4& onSphere, Vector4& onObstacle, float& time, CSphere& sphere, const void* obstacle,
                   const Vector4& motion, Vector4* normal) {
    return CastSphereKind(COLLISION_SHAPE_OBB, onSphere, onObstacle, time, sphere, obstacle, motion, normal);
}
bool CastSphereSphere(Vector4& onSphere, Vector4& onObstacle, float& time, CSphere& sphere, const void* obstacle,
                      const Vector4& motion, Vector4* normal) {
    return CastSphereKind(COLLISION_SHAPE_SPHERE, onSphere, onObstacle, time, sphere, obstacle, motion, normal);
}
bool CastSphereCylinder(Vector4& onSphere, Vector4& onObstacle, float& time, CSphere& sphere,
                        const void* obstacle, const Vector4& motion, Vector4* normal) {
    return CastSphereKind(COLLISION_SHAPE_CYLINDER, onSphere, onObstacle, time, sphere, obstacle, motion, normal);
}
bool CastSphereCapsule(Vector4& onSphere, Vector4& onObstacle, float& time, CSphere& sphere, const void* obstacle,
                       const Vector4& motion, Vector4* normal) {
    return CastSphereKind(COLLISION_SHAPE_CAPSULE, onSphere, onObstacle, time, sphere, obstacle, motion, normal);
}
bool CastSphereTriangle(Vector4& onSphere, Vector4& onObstacle, float& time, CSphere& sphere,
                        const void* obstacle, const Vector4& motion, Vector4* normal) {
    return CastSphereKind(COLLISION_SHAPE_TRIANGLE, onSphere, onObstacle, time, sphere, obstacle, motion, normal);
}
bool CastSphereConvex(Vector4& onSphere, Vector4& onObstacle, float& time, CSphere& sphere, const void* obstacle,
                      const Vector4& motion, Vector4* normal) {
    return CastSphereKind(COLLISION_SHAPE_CONVEX, onSphere, onObstacle, time, sphere, obstacle, motion, normal);
}

SphereCastFn GetSphereCast(std::uint32_t shapeType) {
    static constexpr SphereCastFn kCasts[6] = {CastSphereObb,      CastSphereSphere,   CastSphereCylinder,
                                               CastSphereCapsule,  CastSphereTriangle, CastSphereConvex};
    return shapeType < 6 ? kCasts[shapeType] : nullptr;
}

bool CastSphereObject(const Vector4& centre, float radius, float maxTime, Vector4& onSphere, Vector4& onObstacle,
                      float& time, const CCollisionObject& object, const Vector4& motion, Vector4* normal) {
    const SphereCastFn cast = GetSphereCast(object.GetShapeType());
    if (!cast) return false;
    CSphere sphere{{centre.x, centre.y, centre.z, 0.0f}, radius};
    if (!cast(onSphere, onObstacle, time, sphere, object.ShapeData(), motion, normal)) return false;
    return !(maxTime < time);
}

}  // namespace vexa
