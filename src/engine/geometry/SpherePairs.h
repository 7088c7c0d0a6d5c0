#pragma once
// Sphere against every shape: overlap, penetration (two witness points and a
// normal) and closest points, all from the point of the other shape nearest
// to the sphere's centre; the contact-set entries of the sphere pairs.
//
// Base forms take the other shape first and the sphere second; the
// sphere-first forms give the same verdict with the points exchanged and the
// normal turned round. Output points carry w 1, normals w 0. A false result
// leaves the outputs untouched.
#include <cstdint>

#include "engine/geometry/ShapesFwd.h"
#include "engine/math/Vector.h"

namespace vexa {

struct S_CONTACT;

#define VEXA_SPHERE_PAIR(X, T)                                                                             \
    bool Overlap##X##Sphere(const T& x, const CSphere& s);                                                 \
    bool Penetration##X##Sphere(Vector4& onX, Vector4& onSphere, const T& x, const CSphere& s,             \
                                Vector4* normal);                                                          \
    bool ClosestPoints##X##Sphere(Vector4& onX, Vector4& onSphere, const T& x, const CSphere& s);

VEXA_SPHERE_PAIR(AABB, CAABB)
VEXA_SPHERE_PAIR(Box, COBB)
VEXA_SPHERE_PAIR(Cylinder, CCylinder)
VEXA_SPHERE_PAIR(Capsule, CCapsule)
VEXA_SPHERE_PAIR(Hull, CConvexHull)
VEXA_SPHERE_PAIR(Segment, CSegment)
VEXA_SPHERE_PAIR(Triangle, CTriangle)
VEXA_SPHERE_PAIR(Sphere, CSphere)
#undef VEXA_SPHERE_PAIR

// The shapes with sphere-first forms, as M(name, type).
#define VEXA_SPHERE_FIRST_SHAPES(M)                                                                        \
    M(AABB, CAABB)                                                                                         \
    M(Box, COBB)                                                                                           \
    M(Cylinder, CCylinder)                                                                                 \
    M(Capsule, CCapsule)                                                                                   \
    M(Hull, CConvexHull)                                                                                   \
    M(Triangle, CTriangle)

#define VEXA_SPHERE_FIRST(X, T)                                                                            \
    bool OverlapSphere##X(const CSphere& s, const T& x);                                                   \
    bool PenetrationSphere##X(Vector4& onSphere, Vector4& onX, const CSphere& s, const T& x,               \
                              Vector4* normal);                                                            \
    bool ClosestPointsSphere##X(Vector4& onSphere, Vector4& onX, const CSphere& s, const T& x);

VEXA_SPHERE_FIRST_SHAPES(VEXA_SPHERE_FIRST)
#undef VEXA_SPHERE_FIRST

// One contact or none, feature ids set; the normal points from A toward B.
std::uint64_t ContactsBoxSphere(S_CONTACT& c, const COBB& a, const CSphere& b);
std::uint64_t ContactsSphereSphere(S_CONTACT& c, const CSphere& a, const CSphere& b);
std::uint64_t ContactsSphereCylinder(S_CONTACT& c, const CSphere& a, const CCylinder& b);
std::uint64_t ContactsSphereCapsule(S_CONTACT& c, const CSphere& a, const CCapsule& b);
// Cylinder pairs through the portal-solver penetration tests.
std::uint64_t ContactsCylinderCylinder(S_CONTACT& c, const CCylinder& a, const CCylinder& b);
std::uint64_t ContactsCylinderCapsule(S_CONTACT& c, const CCylinder& a, const CCapsule& b);

}  // namespace vexa
