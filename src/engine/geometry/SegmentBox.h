#pragma once
// Segment against a box by six separating axes (the box axes and their
// cross products with the segment), in the box's own frame for an oriented
// box. Touching counts as overlapping.
#include "engine/math/Vector.h"

namespace vexa {

struct CAABB;
struct COBB;
struct CSegment;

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

}  // namespace vexa
