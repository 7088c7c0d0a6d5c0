#pragma once
// Triangle against a view volume, by separating axes: the six frustum
// planes, the triangle's plane and the cross products of the triangle's
// edges with the frustum's edge directions.
namespace vexa {

class CFrustum;
struct CTriangle;

// True when the triangle is not wholly outside the frustum. Touching from
// outside counts as outside. Planes without a normal (a degenerate camera)
// hold everything.
bool FrustumIntersectsTriangle(const CFrustum& frustum, const CTriangle& triangle);

}  // namespace vexa
