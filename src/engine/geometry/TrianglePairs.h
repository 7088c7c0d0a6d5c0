#pragma once
// Triangles against segments, capsules, boxes and triangles: closest points,
// crossing and overlap tests, penetration witness points with normals, the
// cylinder-capsule closest points built the same way, and the contact-set
// entries of every shape against a triangle.
#include <cstdint>

#include "engine/geometry/ShapesFwd.h"
#include "engine/math/Vector.h"

namespace vexa {

struct S_CONTACT;

struct S_SEGMENT_TRIANGLE {
    Vector4 scratch;  // the crossing point of the last crossing test
    const CTriangle* triangle;
    const CSegment* segment;
};

// True when apart (the segment does not cross the triangle). When it
// crosses and a normal is asked for, the normal of the nearest feature pair
// (the triangle's plane normal where the pair gives none), turned toward the
// segment's midpoint.
bool SegmentTriangleClosest(S_SEGMENT_TRIANGLE& pair, Vector4& trianglePoint, Vector4& segmentPoint,
                            Vector4* normal);
bool SegmentCrossesTriangle(S_SEGMENT_TRIANGLE& pair);

bool ClosestPointsTriangleSegment(Vector4& t, Vector4& s, const CTriangle& triangle, const CSegment& segment);
bool ClosestPointsSegmentTriangle(Vector4& s, Vector4& t, const CSegment& segment, const CTriangle& triangle);
bool PenetrationTriangleSegment(Vector4& t, Vector4& s, const CTriangle& triangle, const CSegment& segment,
                                Vector4* normal);
bool PenetrationSegmentTriangle(Vector4& s, Vector4& t, const CSegment& segment, const CTriangle& triangle,
                                Vector4* normal);
bool OverlapTriangleSegment(const CTriangle& triangle, const CSegment& segment);
bool OverlapSegmentTriangle(const CSegment& segment, const CTriangle& triangle);

bool ClosestPointsTriangleCapsule(Vector4& t, Vector4& c, const CTriangle& triangle, const CCapsule& capsule);
bool ClosestPointsCapsuleTriangle(Vector4& c, Vector4& t, const CCapsule& capsule, const CTriangle& triangle);
bool OverlapTriangleCapsule(const CTriangle& triangle, const CCapsule& capsule);
bool OverlapCapsuleTriangle(const CCapsule& capsule, const CTriangle& triangle);
// Normal from the triangle toward the capsule (the capsule-first form: from
// the capsule toward the triangle).
bool TriangleCapsulePenetration(const CTriangle& triangle, const CCapsule& capsule, Vector4& trianglePoint,
                                Vector4& capsulePoint, Vector4* normal);
bool PenetrationTriangleCapsule(Vector4& t, Vector4& c, const CTriangle& triangle, const CCapsule& capsule,
                                Vector4* normal);
bool PenetrationCapsuleTriangle(Vector4& c, Vector4& t, const CCapsule& capsule, const CTriangle& triangle,
                                Vector4* normal);

bool ClosestPointsCylinderCapsule(Vector4& a, Vector4& b, const CCylinder& cylinder, const CCapsule& capsule);
bool ClosestPointsCapsuleCylinder(Vector4& a, Vector4& b, const CCapsule& capsule, const CCylinder& cylinder);
bool OverlapCylinderCapsule(const CCylinder& cylinder, const CCapsule& capsule);
bool OverlapCapsuleCylinder(const CCapsule& capsule, const CCylinder& cylinder);

// ---- box against triangle ------------------------------------------------------

// Axes k: 0-2 box x, y, z; 3 + 3A + j box axis A cross edge j; 12 the plane.
struct S_AABB_TRIANGLE_SAT {
    const CAABB* box;
    const CTriangle* triangle;
    float gaps[26];  // gap+ at 2k, gap- at 2k + 1
    Vector4 edges[3];
};

bool SatAABBTriangle(S_AABB_TRIANGLE_SAT& sat);
bool SatAABBTriangleAll(S_AABB_TRIANGLE_SAT& sat);
void FindAABBTrianglePenetrationAxis(S_AABB_TRIANGLE_SAT& sat, Vector4& direction, float& depth, int& axis);
bool CastTriangleEdgesIntoAABB(const S_AABB_TRIANGLE_SAT& sat, Vector4& point, int corner);
void PenetrationPointsAABBTriangle(S_AABB_TRIANGLE_SAT& sat, Vector4& boxPoint, Vector4& trianglePoint,
                                   Vector4* normal);

bool OverlapAABBTriangle(const CAABB& box, const CTriangle& triangle);
bool OverlapTriangleAABB(const CTriangle& triangle, const CAABB& box);
bool OverlapBoxTriangle(const COBB& box, const CTriangle& triangle);
void ClosestPointsAABBTriangleApart(Vector4& boxPoint, Vector4& trianglePoint, const CAABB& box,
                                    const CTriangle& triangle);
bool ClosestPointsAABBTriangle(Vector4& boxPoint, Vector4& trianglePoint, const CAABB& box, const CTriangle& triangle);
bool ClosestPointsTriangleAABB(Vector4& trianglePoint, Vector4& boxPoint, const CTriangle& triangle, const CAABB& box);
bool ClosestPointsBoxTriangle(Vector4& boxPoint, Vector4& trianglePoint, const COBB& box, const CTriangle& triangle);
bool PenetrationAABBTriangle(Vector4& boxPoint, Vector4& trianglePoint, const CAABB& box, const CTriangle& triangle,
                             Vector4* normal);
bool PenetrationBoxTriangle(Vector4& boxPoint, Vector4& trianglePoint, const COBB& box, const CTriangle& triangle,
                            Vector4* normal);
bool PenetrationTriangleAABB(Vector4& trianglePoint, Vector4& boxPoint, const CTriangle& triangle, const CAABB& box,
                             Vector4* normal);
bool PenetrationTriangleBox(Vector4& trianglePoint, Vector4& boxPoint, const CTriangle& triangle, const COBB& box,
                            Vector4* normal);

// ---- triangle against triangle ---------------------------------------------------

bool OverlapTriangleTriangle(const CTriangle& a, const CTriangle& b);
// Separation along the axis (positive apart); the axis is turned to point
// from B toward A (`d` = centroid A - centroid B).
float SeparationOnAxis(const CTriangle& a, const CTriangle& b, const Vector4& ca, const Vector4& cb,
                       const Vector4& d, Vector4& axis);
bool PenetrationTriangleTriangle(Vector4& onA, Vector4& onB, const CTriangle& a, const CTriangle& b,
                                 Vector4* normal);
bool ClosestPointsTriangleTriangleApart(const CTriangle& a, const CTriangle& b, Vector4& onA, Vector4& onB);
bool ClosestPointsTriangleTriangle(Vector4& onA, Vector4& onB, const CTriangle& a, const CTriangle& b);

// ---- contact sets against a triangle ----------------------------------------------

std::uint64_t ContactsBoxTriangle(S_CONTACT& c, const COBB& a, const CTriangle& b);
std::uint64_t ContactsSphereTriangle(S_CONTACT& c, const CSphere& a, const CTriangle& b);
std::uint64_t ContactsCylinderTriangle(S_CONTACT& c, const CCylinder& a, const CTriangle& b);
std::uint64_t ContactsCapsuleTriangle(S_CONTACT& c, const CCapsule& a, const CTriangle& b);
std::uint64_t ContactsTriangleTriangle(S_CONTACT& c, const CTriangle& a, const CTriangle& b);

}  // namespace vexa
