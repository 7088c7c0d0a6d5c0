#pragma once
// Shape pairs answered by the portal solver: cylinders against cylinders,
// segments, triangles and capsules, and every shape against a convex hull
// (run in the hull's own frame). Overlap forms return 1 for overlapping or
// touching shapes; penetration forms write the point on each shape (w 1) and,
// when asked, the unit normal from the first shape toward the second;
// closest-points forms return 1 for shapes apart with their closest points.
// A 0 leaves every output untouched.
#include <cstdint>

#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/Shapes.h"

namespace vexa {

bool ClosestPointsCylinderCylinder(Vector4& a, Vector4& b, const CCylinder& ca, const CCylinder& cb);
bool ClosestPointsCylinderSegment(Vector4& a, Vector4& b, const CCylinder& c, const CSegment& s);
bool ClosestPointsTriangleCylinder(Vector4& a, Vector4& b, const CTriangle& t, const CCylinder& c);
bool ClosestPointsCylinderTriangle(Vector4& a, Vector4& b, const CCylinder& c, const CTriangle& t);
bool PenetrationCylinderCylinder(Vector4& a, Vector4& b, const CCylinder& ca, const CCylinder& cb,
                                 Vector4* n);
bool PortalPenetrationCylinderCapsule(Vector4& a, Vector4& b, const CCylinder& c, const CCapsule& k,
                                      Vector4* n);
bool PenetrationCylinderSegment(Vector4& a, Vector4& b, const CCylinder& c, const CSegment& s, Vector4* n);
bool PenetrationSegmentCylinder(Vector4& a, Vector4& b, const CSegment& s, const CCylinder& c, Vector4* n);
bool PenetrationTriangleCylinder(Vector4& a, Vector4& b, const CTriangle& t, const CCylinder& c, Vector4* n);
bool PenetrationCylinderTriangle(Vector4& a, Vector4& b, const CCylinder& c, const CTriangle& t, Vector4* n);
bool OverlapCylinderCylinder(const CCylinder& ca, const CCylinder& cb);
bool OverlapCylinderSegment(const CCylinder& c, const CSegment& s);
bool OverlapTriangleCylinder(const CTriangle& t, const CCylinder& c);
bool OverlapCylinderTriangle(const CCylinder& c, const CTriangle& t);

// Cylinder against capsule: the solver's answer on the core segment, or a
// push out through a cap when a core end sits inside near one.
bool PenetrationCylinderCapsule(Vector4& a, Vector4& b, const CCylinder& c, const CCapsule& k, Vector4* n);
bool PenetrationCapsuleCylinder(Vector4& a, Vector4& b, const CCapsule& k, const CCylinder& c, Vector4* n);

// Shapes against a hull.
std::uint8_t OverlapBoxHull(const COBB& a, const CConvexHull& h);
std::uint8_t PenetrationBoxHull(Vector4& a, Vector4& b, const COBB& s, const CConvexHull& h, Vector4* n);
std::uint8_t ClosestPointsBoxHull(Vector4& a, Vector4& b, const COBB& s, const CConvexHull& h);
std::uint8_t OverlapCylinderHull(const CCylinder& a, const CConvexHull& h);
std::uint8_t PenetrationCylinderHull(Vector4& a, Vector4& b, const CCylinder& s, const CConvexHull& h,
                                     Vector4* n);
std::uint8_t ClosestPointsCylinderHull(Vector4& a, Vector4& b, const CCylinder& s, const CConvexHull& h);
std::uint8_t OverlapCapsuleHull(const CCapsule& a, const CConvexHull& h);
std::uint8_t PenetrationCapsuleHull(Vector4& a, Vector4& b, const CCapsule& s, const CConvexHull& h,
                                    Vector4* n);
std::uint8_t ClosestPointsCapsuleHull(Vector4& a, Vector4& b, const CCapsule& s, const CConvexHull& h);
std::uint8_t OverlapTriangleHull(const CTriangle& a, const CConvexHull& h);
std::uint8_t PenetrationTriangleHull(Vector4& a, Vector4& b, const CTriangle& s, const CConvexHull& h,
                                     Vector4* n);
std::uint8_t ClosestPointsTriangleHull(Vector4& a, Vector4& b, const CTriangle& s, const CConvexHull& h);
std::uint8_t OverlapHullHull(const CConvexHull& a, const CConvexHull& h);
std::uint8_t PenetrationHullHull(Vector4& a, Vector4& b, const CConvexHull& s, const CConvexHull& h,
                                 Vector4* n);
std::uint8_t ClosestPointsHullHull(Vector4& a, Vector4& b, const CConvexHull& s, const CConvexHull& h);
std::uint8_t OverlapSegmentHull(const CSegment& a, const CConvexHull& h);
std::uint8_t PenetrationSegmentHull(Vector4& a, Vector4& b, const CSegment& s, const CConvexHull& h,
                                    Vector4* n);
// Penetration, and when it finds none the closest points; the hit flag.
std::uint8_t NearestPointsSegmentHull(Vector4& a, Vector4& b, const CSegment& s, const CConvexHull& h);
std::uint8_t ClosestPointsSegmentHull(Vector4& a, Vector4& b, const CSegment& s, const CConvexHull& h);
std::uint8_t OverlapAABBHull(const CAABB& a, const CConvexHull& h);
std::uint8_t PenetrationAABBHull(Vector4& a, Vector4& b, const CAABB& s, const CConvexHull& h, Vector4* n);
std::uint8_t ClosestPointsAABBHull(Vector4& a, Vector4& b, const CAABB& s, const CConvexHull& h);

// Hull first: the points exchanged, the normal negated.
std::uint8_t OverlapHullAABB(const CConvexHull& h, const CAABB& a);
std::uint8_t OverlapHullTriangle(const CConvexHull& h, const CTriangle& a);
std::uint8_t PenetrationHullAABB(Vector4& a, Vector4& b, const CConvexHull& h, const CAABB& s, Vector4* n);
std::uint8_t PenetrationHullBox(Vector4& a, Vector4& b, const CConvexHull& h, const COBB& s, Vector4* n);
std::uint8_t PenetrationHullCapsule(Vector4& a, Vector4& b, const CConvexHull& h, const CCapsule& s,
                                    Vector4* n);
std::uint8_t PenetrationHullCylinder(Vector4& a, Vector4& b, const CConvexHull& h, const CCylinder& s,
                                     Vector4* n);
std::uint8_t PenetrationHullSegment(Vector4& a, Vector4& b, const CConvexHull& h, const CSegment& s,
                                    Vector4* n);
std::uint8_t PenetrationHullTriangle(Vector4& a, Vector4& b, const CConvexHull& h, const CTriangle& s,
                                     Vector4* n);
std::uint8_t ClosestPointsHullAABB(Vector4& a, Vector4& b, const CConvexHull& h, const CAABB& s);
std::uint8_t ClosestPointsHullTriangle(Vector4& a, Vector4& b, const CConvexHull& h, const CTriangle& s);


// The feature of a hull behind the solver's final portal, from the numbers
// of the three portal vertices: a vertex, an edge, or a face of three
// numbers with the smallest first (its longest edge when the three vertices
// are collinear). A number below 0 counts as a repeat.
std::uint64_t GetHullPortalFeatureId(const CConvexHull& hull, std::int32_t b1, std::int32_t b2, std::int32_t b3);

// Contact sets against a hull: one contact from the portal solver's
// penetration, with feature ids; 0 leaves the contact untouched. The
// hull-first forms give the same contact swapped.
struct S_CONTACT;
std::uint64_t ContactsBoxHull(S_CONTACT& c, const COBB& a, const CConvexHull& h);
std::uint64_t ContactsSphereHull(S_CONTACT& c, const CSphere& a, const CConvexHull& h);
std::uint64_t ContactsCylinderHull(S_CONTACT& c, const CCylinder& a, const CConvexHull& h);
std::uint64_t ContactsCapsuleHull(S_CONTACT& c, const CCapsule& a, const CConvexHull& h);
std::uint64_t ContactsTriangleHull(S_CONTACT& c, const CTriangle& a, const CConvexHull& h);
std::uint64_t ContactsHullHull(S_CONTACT& c, const CConvexHull& a, const CConvexHull& h);
std::uint64_t ContactsHullBox(S_CONTACT& c, const CConvexHull& h, const COBB& a);
std::uint64_t ContactsHullSphere(S_CONTACT& c, const CConvexHull& h, const CSphere& a);
std::uint64_t ContactsHullCylinder(S_CONTACT& c, const CConvexHull& h, const CCylinder& a);
std::uint64_t ContactsHullCapsule(S_CONTACT& c, const CConvexHull& h, const CCapsule& a);
std::uint64_t ContactsHullTriangle(S_CONTACT& c, const CConvexHull& h, const CTriangle& a);

}  // namespace vexa
