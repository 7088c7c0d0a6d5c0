#pragma once
// Oriented box against oriented box: the 15-axis separating-axis test with
// its working record (the penetration and contact tests read it after), the
// overlap entries, and closest points of separated boxes; the axis-aligned
// overlap test the mesh tree walks prune with.
#include <cstdint>

#include "engine/math/Vector.h"

namespace vexa {

struct COBB;
struct CAABB;
struct S_CONTACT;

struct S_BOX_BOX_SAT {
    const COBB* boxA;
    const COBB* boxB;
    Vector4 rot[3];     // rot[j] = (a0 . bj, a1 . bj, a2 . bj)
    Vector4 offset;     // (d . a0, d . a1, d . a2)
    Vector4 absRot[3];  // |rot|
    // 0..2 faces of A, 3..5 faces of B, 6 + 3i + j the edge axis ai x bj
    // (unnormalised; an axis too close to parallel holds the largest float).
    float separation[15];
    std::uint64_t axis;
    Vector4 normal;
};

// True when no axis separates (touching boxes overlap); `d` = B's centre -
// A's centre. Every visited axis stores its separation.
bool SatBoxBox(S_BOX_BOX_SAT& work, const Vector4& d);
bool OverlapBoxBox(const COBB& a, const COBB& b);
bool OverlapBoxAABB(const COBB& a, const CAABB& b);
bool OverlapAABBAABB(const CAABB& a, const CAABB& b);
// True when apart, with a point on each (w 1); outputs untouched otherwise.
bool ClosestPointsBoxBox(Vector4& outA, Vector4& outB, const COBB& a, const COBB& b);
bool ClosestPointsBoxAABB(Vector4& outA, Vector4& outB, const COBB& a, const CAABB& b);
bool ClosestPointsAABBAABB(Vector4& outA, Vector4& outB, const CAABB& a, const CAABB& b);
void ClosestPointsAABBAABBApart(const CAABB& a, const CAABB& b, Vector4& outA, Vector4& outB);

// Penetration along the axis of least overlap (an edge axis only when more
// than 0.05 percent shallower than every face axis): the deepest points of
// A and B (w 1) and the normal from A toward B.
bool PenetrationBoxBox(Vector4& outA, Vector4& outB, const COBB& a, const COBB& b, Vector4* normal);
bool PenetrationBoxAABB(Vector4& outA, Vector4& outB, const COBB& a, const CAABB& b, Vector4* normal);
bool PenetrationAABBBox(Vector4& outA, Vector4& outB, const CAABB& a, const COBB& b, Vector4* normal);
// Axis-aligned pair: pushed apart along the axis of least overlap.
bool PenetrationAABBAABB(Vector4& outA, Vector4& outB, const CAABB& a, const CAABB& b, Vector4* normal);
void PenetrationPointsAABBAABB(const CAABB& a, const CAABB& b, Vector4& outA, Vector4& outB, Vector4* normal);
void FindBoxBoxPenetrationAxis(S_BOX_BOX_SAT& work);
void PenetrationPointsBoxBox(S_BOX_BOX_SAT& work, Vector4& outA, Vector4& outB, const Vector4& d, Vector4* normal);
void PenetrationPointsBoxBoxFace(S_BOX_BOX_SAT& work, Vector4& outA, Vector4& outB, int ref, int k,
                                 const Vector4& d);
// One contact when the boxes overlap: the points and normal of the least
// overlap axis and the face, edge or vertex of each box that touches.
std::uint64_t ContactsBoxBox(S_CONTACT& c, const COBB& a, const COBB& b);

void PenetrationPointsBoxBoxEdge(S_BOX_BOX_SAT& work, Vector4& outA, Vector4& outB, int i, int j, const Vector4& d);

}  // namespace vexa
