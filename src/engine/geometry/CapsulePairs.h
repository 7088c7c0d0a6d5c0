#pragma once
// Closest points of two segments and, on them, capsule against capsule and
// capsule against segment: a capsule is its core segment grown by its
// radius. The closest-points forms answer "apart"; the overlap and
// penetration forms the negation, with the same points (written in every
// case). Normals point from the first shape toward the second.
#include <cstdint>

#include "engine/math/Vector.h"

namespace vexa {

struct CSegment;
struct CCapsule;
struct S_CONTACT;

bool SegmentSegmentClosest(const CSegment& a, const CSegment& b, Vector4& onA, Vector4& onB, Vector4* normal);
bool ClosestPointsSegmentSegment(Vector4& onA, Vector4& onB, const CSegment& a, const CSegment& b);
bool PenetrationSegmentSegment(Vector4& onA, Vector4& onB, const CSegment& a, const CSegment& b, Vector4* normal);
bool OverlapSegmentSegment(const CSegment& a, const CSegment& b);

bool CapsuleCapsuleClosest(const CCapsule& a, const CCapsule& b, Vector4& onA, Vector4& onB, Vector4* normal);
bool ClosestPointsCapsuleCapsule(Vector4& onA, Vector4& onB, const CCapsule& a, const CCapsule& b);
bool PenetrationCapsuleCapsule(Vector4& onA, Vector4& onB, const CCapsule& a, const CCapsule& b, Vector4* normal);
bool OverlapCapsuleCapsule(const CCapsule& a, const CCapsule& b);

bool CapsuleSegmentClosest(const CCapsule& c, const CSegment& s, Vector4& onC, Vector4& onS, Vector4* normal);
bool ClosestPointsCapsuleSegment(Vector4& onC, Vector4& onS, const CCapsule& c, const CSegment& s);
bool ClosestPointsSegmentCapsule(Vector4& onS, Vector4& onC, const CSegment& s, const CCapsule& c);
bool PenetrationCapsuleSegment(Vector4& onC, Vector4& onS, const CCapsule& c, const CSegment& s, Vector4* normal);
bool PenetrationSegmentCapsule(Vector4& onS, Vector4& onC, const CSegment& s, const CCapsule& c, Vector4* normal);
bool OverlapCapsuleSegment(const CCapsule& c, const CSegment& s);
bool OverlapSegmentCapsule(const CSegment& s, const CCapsule& c);

// One contact when the capsules overlap, with feature ids.
std::uint64_t ContactsCapsuleCapsule(S_CONTACT& c, const CCapsule& a, const CCapsule& b);

}  // namespace vexa
