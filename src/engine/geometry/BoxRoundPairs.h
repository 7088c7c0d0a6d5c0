#pragma once
// Boxes against the round shapes that the pair tables answer in closed
// form: box against cylinder (five sampled axes, then alternating nearest
// points), and box or triangle against capsule penetration, all built on
// the closest points of the other shape and the capsule's core segment;
// the contact-set entries of the box-capsule and box-cylinder pairs.
#include <cstdint>

#include "engine/geometry/ShapesFwd.h"
#include "engine/math/Vector.h"

namespace vexa {

struct S_CONTACT;

// Gap along the axis (above 0 apart); the axis is turned in place to point
// from the cylinder toward the box.
float SeparationBoxCylinder(const COBB& box, const CCylinder& cylinder, Vector4& axis);
void PenetrationPointsBoxCylinder(const COBB& box, const CCylinder& cylinder, Vector4& boxPoint,
                                  Vector4& cylinderPoint, const Vector4& axis, float separation);
// True when apart (closest points); false when overlapping (witness points
// and, when asked, the normal from the box toward the cylinder).
bool BoxCylinderClosest(const COBB& box, const CCylinder& cylinder, Vector4& boxPoint, Vector4& cylinderPoint,
                        Vector4* normal);

bool ClosestPointsBoxCylinder(Vector4& boxPoint, Vector4& cylinderPoint, const COBB& box, const CCylinder& c);
bool PenetrationBoxCylinder(Vector4& boxPoint, Vector4& cylinderPoint, const COBB& box, const CCylinder& c,
                            Vector4* normal);
bool OverlapBoxCylinder(const COBB& box, const CCylinder& c);
bool ClosestPointsCylinderBox(Vector4& cylinderPoint, Vector4& boxPoint, const CCylinder& c, const COBB& box);
bool PenetrationCylinderBox(Vector4& cylinderPoint, Vector4& boxPoint, const CCylinder& c, const COBB& box,
                            Vector4* normal);
bool OverlapCylinderBox(const CCylinder& c, const COBB& box);
bool ClosestPointsAABBCylinder(Vector4& boxPoint, Vector4& cylinderPoint, const CAABB& box, const CCylinder& c);
bool PenetrationAABBCylinder(Vector4& boxPoint, Vector4& cylinderPoint, const CAABB& box, const CCylinder& c,
                             Vector4* normal);
bool OverlapAABBCylinder(const CAABB& box, const CCylinder& c);
bool ClosestPointsCylinderAABB(Vector4& cylinderPoint, Vector4& boxPoint, const CCylinder& c, const CAABB& box);
bool PenetrationCylinderAABB(Vector4& cylinderPoint, Vector4& boxPoint, const CCylinder& c, const CAABB& box,
                             Vector4* normal);
bool OverlapCylinderAABB(const CCylinder& c, const CAABB& box);

// |a - b| <= tolerance in each of x, y, z.
bool PointsEqualWithin(const Vector4& a, const Vector4& b, float tolerance);

// The shared capsule recipe: `other` and `core` are the closest points of
// the other shape and the core segment, `apart` whether those two touch,
// `centre` the other shape's centre and `fallback` the direction used when
// the centre lies on the core. Both points are written on every path; true
// when the shapes overlap, the normal pointing from the other shape toward
// the capsule.
bool CapsuleWitnessPenetration(const CCapsule& capsule, const Vector4& other, const Vector4& core, bool apart,
                               const Vector4& centre, const Vector4& fallback, Vector4& otherPoint,
                               Vector4& capsulePoint, Vector4* normal);

bool BoxCapsulePenetration(const COBB& box, const CCapsule& capsule, Vector4& boxPoint, Vector4& capsulePoint,
                           Vector4* normal);
bool AABBCapsulePenetration(const CAABB& box, const CCapsule& capsule, Vector4& boxPoint, Vector4& capsulePoint,
                            Vector4* normal);
bool PenetrationBoxCapsule(Vector4& boxPoint, Vector4& capsulePoint, const COBB& box, const CCapsule& c,
                           Vector4* normal);
bool PenetrationCapsuleBox(Vector4& capsulePoint, Vector4& boxPoint, const CCapsule& c, const COBB& box,
                           Vector4* normal);
bool PenetrationAABBCapsule(Vector4& boxPoint, Vector4& capsulePoint, const CAABB& box, const CCapsule& c,
                            Vector4* normal);
bool PenetrationCapsuleAABB(Vector4& capsulePoint, Vector4& boxPoint, const CCapsule& c, const CAABB& box,
                            Vector4* normal);

// One contact or none, feature ids set; the normal points from A toward B.
std::uint64_t ContactsBoxCapsule(S_CONTACT& c, const COBB& a, const CCapsule& b);
std::uint64_t ContactsBoxCylinder(S_CONTACT& c, const COBB& a, const CCylinder& b);

}  // namespace vexa
