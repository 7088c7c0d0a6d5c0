#pragma once
// Forward declarations of the convex shapes the pair tests take.

namespace vexa {

struct CAABB;
struct COBB;
struct CSphere;
struct CCylinder;
struct CCapsule;
struct CTriangle;
struct CSegment;
struct CConvexHull;
struct CBvhMesh;
class CHeightMap;

}  // namespace vexa
