#pragma once
// Segment against a box by six separating axes (the box axes and their
// cross products with the segment), in the box's own frame for an oriented
// box. Touching counts as overlapping.
#include "engine/geometry/Shapes.h"

namespace vexa {

struct CAABB;
struct COBB;
struct CSegment;
struct CCapsule;

struct S_SEGMENT_AABB_SAT {
    Vector4 offset;  // segment midpoint - box centre
    Vector4 half;    // P1 - segment midpoint
    const CAABB* box;
    const CSegment* segment;
    float separation[6];  // gap per axis; <= 0 overlaps on that axis
    float depth;
};

// Stops at the first separating axis.
bool SatSegmentAABB(S_SEGMENT_AABB_SAT& sat);
// Computes all six separations.
bool SatSegmentAABBAll(S_SEGMENT_AABB_SAT& sat);

bool OverlapAABBSegment(const CAABB& box, const CSegment& s);
bool OverlapSegmentAABB(const CSegment& s, const CAABB& box);
bool OverlapBoxSegment(const COBB& box, const CSegment& s);
bool OverlapSegmentBox(const CSegment& s, const COBB& box);

// The axis of least penetration of a record filled by SatSegmentAABBAll that
// found an overlap (a cross axis the segment nearly follows is dropped);
// stores the depth and returns the axis index.
int FindSatPenetrationAxis(S_SEGMENT_AABB_SAT& sat);
// The unit axis direction, pointing from the box toward the segment.
void GetSatAxisDirection(const S_SEGMENT_AABB_SAT& sat, int axis, Vector4& out);
void PenetrationPointsSegmentAABB(S_SEGMENT_AABB_SAT& sat, Vector4& boxPoint, Vector4& segmentPoint,
                                  Vector4* normal);
// Closest points of a pair known not to touch (w lanes as computed). A
// segment of zero length counts as its first end.
void ClosestPointsSegmentAABBApart(Vector4& boxPoint, Vector4& segmentPoint, const CAABB& box, const CSegment& s);

// The segment carried into an oriented box's frame, where the box is the
// axis-aligned `bounds` about the origin.
struct S_SEGMENT_IN_BOX {
    CAABB bounds;
    CSegment local;  // both ends w 0
    const COBB* box;
    const CSegment* segment;
};
void SetSegmentInBoxFrame(S_SEGMENT_IN_BOX& in, const COBB& box, const CSegment& s);
// True when apart; world points with w 1 either way (closest or witness).
bool ClosestPointsInBoxFrame(const S_SEGMENT_IN_BOX& in, Vector4& boxPoint, Vector4& segmentPoint);
// True when they overlap; witness points (w 1) and the normal from the box
// toward the segment in world space.
bool PenetrationInBoxFrame(const S_SEGMENT_IN_BOX& in, Vector4& boxPoint, Vector4& segmentPoint, Vector4* normal);

// True when apart (closest points), false when overlapping (witness points).
bool ClosestPointsAABBSegment(Vector4& boxPoint, Vector4& segmentPoint, const CAABB& box, const CSegment& s);
bool ClosestPointsSegmentAABB(Vector4& segmentPoint, Vector4& boxPoint, const CSegment& s, const CAABB& box);
bool ClosestPointsBoxSegment(Vector4& boxPoint, Vector4& segmentPoint, const COBB& box, const CSegment& s);
bool ClosestPointsSegmentBox(Vector4& segmentPoint, Vector4& boxPoint, const CSegment& s, const COBB& box);
// True when overlapping, with the normal from the first shape toward the second.
bool PenetrationAABBSegment(Vector4& boxPoint, Vector4& segmentPoint, const CAABB& box, const CSegment& s,
                            Vector4* normal);
bool PenetrationSegmentAABB(Vector4& segmentPoint, Vector4& boxPoint, const CSegment& s, const CAABB& box,
                            Vector4* normal);
bool PenetrationBoxSegment(Vector4& boxPoint, Vector4& segmentPoint, const COBB& box, const CSegment& s,
                           Vector4* normal);
bool PenetrationSegmentBox(Vector4& segmentPoint, Vector4& boxPoint, const CSegment& s, const COBB& box,
                           Vector4* normal);

// Boxes against capsules through the core segment.
bool OverlapAABBCapsule(const CAABB& box, const CCapsule& c);
bool OverlapCapsuleAABB(const CCapsule& c, const CAABB& box);
bool OverlapBoxCapsule(const COBB& box, const CCapsule& c);
bool ClosestPointsAABBCapsule(Vector4& boxPoint, Vector4& capsulePoint, const CAABB& box, const CCapsule& c);
bool ClosestPointsCapsuleAABB(Vector4& capsulePoint, Vector4& boxPoint, const CCapsule& c, const CAABB& box);
bool ClosestPointsBoxCapsule(Vector4& boxPoint, Vector4& capsulePoint, const COBB& box, const CCapsule& c);

}  // namespace vexa
