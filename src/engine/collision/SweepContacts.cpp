#include "engine/collision/SweepContacts.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/collision/CCollisionObject.h"
#include "engine/collision/CCollisionWorld.h"
#include "engine/collision/SphereCast.h"
#include "engine/geometry/CHeightMap.h"
#include "engine/geometry/CapsulePairs.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

constexpr float kSweepContactEpsilon = 0.0011920929f;

void WriteContact(const S_SWEEP_CONTACTS& out, std::uint32_t i, const Vector4& onSphere, const Vector4& onObstacle,
                  const Vector4& normal) {
    if (out.spherePoints) out.spherePoints[i] = withW(onSphere, 1.0f);
    if (out.obstaclePoints) out.obstaclePoints[i] = withW(onObstacle, 1.0f);
    if (out.normals) out.normals[i] = normal;
}

S_XZ_FOOTPRINT Footprint(float cx, float cz, const Vector4& direction, float halfLength, float radius) {
    Vector4 axis{direction.x, 0.0f, direction.z, 0.0f};
    const float l = len3(axis);
    axis = l > 1.1920929e-5f ? mul(axis, 1.0f / l) : Vector4{};
    return S_XZ_FOOTPRINT{{cx, 0.0f, cz, 0.0f}, axis, halfLength, radius};
}

// The two triangles of a cell, found under points inset from opposite
// corners that lie on either side of the cell's diagonal.
void CellTriangles(const CHeightMapResource& r, std::uint32_t ix, std::uint32_t iz, float x0, float z0, float s,
                   CTriangle out[2]) {
    const float in = 0.1f * s;
    if (r.GetAttribute(ix, iz) == 0) {
        r.GetTriangle(out[0], x0 + in, z0 + in);
        r.GetTriangle(out[1], x0 + s - in, z0 + s - in);
    } else {
        r.GetTriangle(out[0], x0 + in, z0 + s - in);
        r.GetTriangle(out[1], x0 + s - in, z0 + in);
    }
}

template <class PerTriangle>
void WalkCells(const CHeightMapResource& r, float minX, float minZ, float maxX, float maxZ,
               const S_XZ_FOOTPRINT& footprint, PerTriangle&& perTriangle) {
    std::uint32_t x0c, z0c, x1c, z1c;
    r.GetCell(x0c, z0c, minX + r.offsetX, minZ + r.offsetZ);
    r.GetCell(x1c, z1c, maxX + r.offsetX, maxZ + r.offsetZ);
    const float s = r.GetCellSize();
    for (std::uint32_t iz = z0c; iz <= z1c; ++iz) {
        for (std::uint32_t ix = x0c; ix <= x1c; ++ix) {
            const float x0 = static_cast<float>(ix) * s - r.offsetX;
            const float z0 = static_cast<float>(iz) * s - r.offsetZ;
            if (!CapsuleTouchesRectXZ(x0, z0, x0 + s, z0 + s, footprint)) continue;
            CTriangle triangles[2];
            CellTriangles(r, ix, iz, x0, z0, s, triangles);
            perTriangle(triangles[0]);
            perTriangle(triangles[1]);
        }
    }
}

}  // namespace

bool CapsuleTouchesRectXZ(float x0, float z0, float x1, float z1, const S_XZ_FOOTPRINT& footprint) {
    const CCapsule capsule{footprint.centre, footprint.axis, footprint.halfLength, footprint.radius};
    const Vector4 corners[4] = {{x0, 0, z0, 0}, {x0, 0, z1, 0}, {x1, 0, z1, 0}, {x1, 0, z0, 0}};
    for (int i = 0; i < 4; ++i) {
        const CSegment edge{corners[i], corners[(i + 1) % 4]};
        if (OverlapSegmentCapsule(edge, capsule)) return true;
    }
    const Vector4& c = footprint.centre;
    return c.x >= std::min(x0, x1) && c.x <= std::max(x0, x1) && c.z >= std::min(z0, z1) && c.z <= std::max(z0, z1);
}

bool CollectSweepContact(CSphere& sphere, const S_SWEEP_CONTACTS& out, const CTriangle& triangle,
                         const Vector4& direction, float& best, std::uint32_t& count) {
    Vector4 onSphere, onObstacle, normal{};
    float t = 0.0f;
    if (!CastSphereTriangle(onSphere, onObstacle, t, sphere, &triangle, direction, &normal)) return false;
    if (out.room == 0) return false;
    if (out.room == 1) {
        if (!(t < best)) return false;
        best = t;
        WriteContact(out, 0, onSphere, onObstacle, normal);
        count = 1;
        return true;
    }
    if (t >= best - kSweepContactEpsilon && t <= best + kSweepContactEpsilon) {
        if (count >= out.room) return false;
        WriteContact(out, count++, onSphere, onObstacle, normal);
        return true;
    }
    if (t < best - kSweepContactEpsilon) {
        best = t;
        WriteContact(out, 0, onSphere, onObstacle, normal);
        count = 1;
        return true;
    }
    return false;
}

std::uint32_t CastSweepHeightMapStep(const CHeightMap& map, CSphere& sphere, const Vector4& stepStart,
                                     const Vector4& stepEnd, const float boxMin[3], const float boxMax[3],
                                     const Vector4& direction, const S_SWEEP_CONTACTS& out, float& nearest) {
    if (!map.resource) return 0;
    const float dx = stepEnd.x - stepStart.x, dz = stepEnd.z - stepStart.z;
    const S_XZ_FOOTPRINT footprint =
        Footprint((stepStart.x + stepEnd.x) * 0.5f, (stepStart.z + stepEnd.z) * 0.5f, direction,
                  0.5f * std::sqrt(dx * dx + dz * dz), sphere.radius);
    float best = FLT_MAX;
    std::uint32_t count = 0;
    WalkCells(*map.resource, boxMin[0], boxMin[2], boxMax[0], boxMax[2], footprint,
              [&](const CTriangle& t) { CollectSweepContact(sphere, out, t, direction, best, count); });
    if (count) nearest = best;
    return count;
}

std::uint32_t CastSweepHeightMapWhole(const CHeightMap& map, const Vector4& centre, float radius, float maxDistance,
                                      const Vector4& direction, const S_SWEEP_CONTACTS& out, float& nearest) {
    if (!map.resource) return 0;
    const Vector4 end = madd(centre, direction, maxDistance);
    const float minX = std::min(centre.x, end.x) - radius, maxX = std::max(centre.x, end.x) + radius;
    const float minZ = std::min(centre.z, end.z) - radius, maxZ = std::max(centre.z, end.z) + radius;
    const float w = maxX - minX, d = maxZ - minZ;
    const S_XZ_FOOTPRINT footprint =
        Footprint((minX + maxX) * 0.5f, (minZ + maxZ) * 0.5f, direction, 0.5f * std::sqrt(w * w + d * d), radius);
    CSphere sphere{withW(centre, 0.0f), radius};
    float best = maxDistance;
    std::uint32_t count = 0;
    WalkCells(*map.resource, minX, minZ, maxX, maxZ, footprint,
              [&](const CTriangle& t) { CollectSweepContact(sphere, out, t, direction, best, count); });
    if (count) nearest = best;
    return count;
}

bool SweepQueryPasses(const S_CE_SWEEP_QUERY& query, CCollisionObject& object) {
    return CCollisionWorld::PassesQuery(object, query.mask, query.maskMode, query.filter);
}

void CastSweepObject(S_CE_SWEEP_QUERY& query, CCollisionObject& object, const Vector4& stepStart,
                     const Vector4& stepEnd, const float boxMin[3], const float boxMax[3]) {
    if (query.count >= query.capacity) return;
    if (query.objects && std::find(query.objects, query.objects + query.count, &object) != query.objects + query.count)
        return;
    if (!SweepQueryPasses(query, object)) return;
    const auto at = static_cast<std::uint32_t>(query.count);
    const std::uint8_t type = object.GetShapeType();
    if (type == COLLISION_SHAPE_HEIGHTMAP) {
        const S_SWEEP_CONTACTS out{nullptr, query.points ? query.points + at : nullptr,
                                   query.normals ? query.normals + at : nullptr,
                                   query.severalContacts ? static_cast<std::uint32_t>(query.capacity) - at : 1u};
        CSphere sphere{withW(query.centre, 0.0f), query.radius};
        float nearest = FLT_MAX;
        const std::uint32_t k = CastSweepHeightMapStep(object.Shape<CHeightMap>(), sphere, stepStart, stepEnd, boxMin,
                                                       boxMax, query.direction, out, nearest);
        if (k == 0 || nearest > query.maxDistance) return;
        for (std::uint32_t i = 0; i < k; ++i)
            if (query.objects) query.objects[at + i] = &object;
        query.count += static_cast<std::int32_t>(k);
        return;
    }
    if (type > COLLISION_SHAPE_CONVEX) return;
    Vector4 onSphere, onObstacle, normal{};
    float t = 0.0f;
    if (!CastSphereObject(query.centre, query.radius, query.maxDistance, onSphere, onObstacle, t, object,
                          query.direction, &normal))
        return;
    if (query.objects) query.objects[at] = &object;
    if (query.points) query.points[at] = withW(onObstacle, 1.0f);
    if (query.normals) query.normals[at] = normal;
    ++query.count;
}

}  // namespace vexa
