#pragma once
// What a sphere sweep does with one candidate object: the filters, the
// sphere cast for the convex kinds, and height maps cast triangle by
// triangle over the cells under the sweep, keeping the contacts within the
// collision tolerance of the nearest one.
#include <cstdint>

#include "engine/math/Vector.h"

namespace vexa {

class CCollisionObject;
class CHeightMap;
struct CSphere;
struct CTriangle;
struct S_CE_SWEEP_QUERY;

// A capsule lying in the x-z plane over part of a sweep.
struct S_XZ_FOOTPRINT {
    Vector4 centre;  // (x, 0, z, 0)
    Vector4 axis;    // unit (dx, 0, dz, 0)
    float halfLength;
    float radius;
};

// Where the contacts of one object go and how many fit.
struct S_SWEEP_CONTACTS {
    Vector4* spherePoints;    // or null
    Vector4* obstaclePoints;  // or null
    Vector4* normals;         // or null
    std::uint32_t room;
};

bool CapsuleTouchesRectXZ(float x0, float z0, float x1, float z1, const S_XZ_FOOTPRINT& footprint);

// Casts the sphere at one triangle along `direction` and applies the
// contact rule: with room 1 only a strictly nearer hit replaces the one
// kept; otherwise hits within the tolerance of the nearest are appended
// while there is room and a nearer one by more than that restarts the list.
bool CollectSweepContact(CSphere& sphere, const S_SWEEP_CONTACTS& out, const CTriangle& triangle,
                         const Vector4& direction, float& best, std::uint32_t& count);

// A height map under one step of the grid's march (cells of the step's x-z
// box, footprint between the step's two centres); the number of contacts
// kept, the nearest time in `nearest`. Cells are looked up in the map's own
// frame, so a map placed away from the origin sweeps where it lies.
std::uint32_t CastSweepHeightMapStep(const CHeightMap& map, CSphere& sphere, const Vector4& stepStart,
                                     const Vector4& stepEnd, const float boxMin[3], const float boxMax[3],
                                     const Vector4& direction, const S_SWEEP_CONTACTS& out, float& nearest);
// The whole sweep at once (the tree's form): cells under the swept segment
// widened by the radius; hits beyond the maximum distance are not kept.
std::uint32_t CastSweepHeightMapWhole(const CHeightMap& map, const Vector4& centre, float radius, float maxDistance,
                                      const Vector4& direction, const S_SWEEP_CONTACTS& out, float& nearest);

// The filters of a query record: the mask rule, then the filter.
bool SweepQueryPasses(const S_CE_SWEEP_QUERY& query, CCollisionObject& object);

// The grid's per-object step of a sphere sweep: nothing once the record is
// full or the object is already recorded; height maps through the step
// form; kinds 0..5 through the sphere cast; anything else is not swept.
void CastSweepObject(S_CE_SWEEP_QUERY& query, CCollisionObject& object, const Vector4& stepStart,
                     const Vector4& stepEnd, const float boxMin[3], const float boxMax[3]);

}  // namespace vexa
