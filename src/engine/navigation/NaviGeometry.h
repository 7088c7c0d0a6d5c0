// Plane geometry on (x, z) points shared by the navigation queries. Signs
// are exact (no tolerance) so that points on a side are decided the same
// way by every query that meets them.
#pragma once

#include "engine/navigation/NaviMeshFormat.h"

namespace vexa {

inline constexpr float kNaviEpsilon = 1.1920929e-5f;

// Sign of (A - B) x (C - B) in the plane with B as pivot: 0 only for an
// exact zero, -1 also for NaN.
int SideOf(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& c);
// 1 when a-b and c-d cross properly, 0 when they touch (collinear ones that
// overlap or share an end included), -1 when they do not meet.
int ClassifySegments(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& c,
                     const S_NAVI_VERTEX& d);
// Where line CD meets line AB; false for parallel lines.
bool IntersectLines(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& c,
                    const S_NAVI_VERTEX& d, S_NAVI_VERTEX* out);
// Meeting point of two segments that meet and are not parallel.
bool IntersectSegments(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& c,
                       const S_NAVI_VERTEX& d, S_NAVI_VERTEX* out);
// p within the box of two corners, widened by a relative tolerance.
bool IsInBox(const S_NAVI_VERTEX& lo, const S_NAVI_VERTEX& hi, const S_NAVI_VERTEX& p);
// Foot of p on line a-b; true when the foot lies in the segment's box.
bool ProjectOnSegment(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& p,
                      S_NAVI_VERTEX* foot);
float DistanceToSegment(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, const S_NAVI_VERTEX& p);
// Moves `position` at most `step` toward `target`; true when it arrived.
bool StepToward(S_NAVI_VERTEX* position, const S_NAVI_VERTEX& target, float step);
S_NAVI_VERTEX ClampLength(const S_NAVI_VERTEX& v, float limit);

}  // namespace vexa
