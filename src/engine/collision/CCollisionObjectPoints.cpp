// Single-object point operations: the farthest point in a direction and the
// point nearest to a given point, for every kind of shape.
#include <cfloat>
#include <cmath>

#include "engine/collision/CCollisionObject.h"
#include "engine/geometry/CBvhMesh.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/CHeightMap.h"
#include "engine/geometry/CMprSolver.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/ShapeQueryTables.h"
#include "engine/geometry/Shapes.h"

namespace vexa {

namespace {

Vector4 WithW(const Vector4& v, float w) { return Vector4{v.x, v.y, v.z, w}; }

Vector4 Unit(const Vector4& d) {
    const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return l > 0.0f ? Vector4{d.x / l, d.y / l, d.z / l, 0.0f} : Vector4{d.x, d.y, d.z, 0.0f};
}

}  // namespace

void CCollisionObject::GetSupportPoint(Vector4& out, const CCollisionObject& object, const Vector4& direction) {
    const Vector4 d = Unit(direction);
    switch (object.GetShapeType()) {
        case COLLISION_SHAPE_OBB: CSupportBox(&object.Shape<COBB>()).GetSupport(out, d, nullptr); break;
        case COLLISION_SHAPE_SPHERE: CSupportSphere(&object.Shape<CSphere>()).GetSupport(out, d, nullptr); break;
        case COLLISION_SHAPE_CYLINDER:
            CSupportCylinder(&object.Shape<CCylinder>()).GetSupport(out, d, nullptr);
            break;
        case COLLISION_SHAPE_CAPSULE: CSupportCapsule(&object.Shape<CCapsule>()).GetSupport(out, d, nullptr); break;
        case COLLISION_SHAPE_TRIANGLE:
            CSupportTriangle(&object.Shape<CTriangle>()).GetSupport(out, d, nullptr);
            break;
        case COLLISION_SHAPE_CONVEX: CSupportHull(&object.Shape<CConvexHull>()).GetSupport(out, d, nullptr); break;
        case COLLISION_SHAPE_MESH: object.Shape<CBvhMesh>().GetSupportPoint(out, d); break;
        default: object.Shape<CHeightMap>().Support(out, d); break;  // a corner of its bounds
    }
    out = WithW(out, 1.0f);
}

void CCollisionObject::ClosestPointTo(Vector4& out, const CCollisionObject& object, const Vector4& point) {
    const Vector4 p = WithW(point, 1.0f);
    switch (object.GetShapeType()) {
        case COLLISION_SHAPE_OBB: CSupportBox(&object.Shape<COBB>()).GetClosestPoint(out, p); break;
        case COLLISION_SHAPE_SPHERE: CSupportSphere(&object.Shape<CSphere>()).GetClosestPoint(out, p); break;
        case COLLISION_SHAPE_CYLINDER: CSupportCylinder(&object.Shape<CCylinder>()).GetClosestPoint(out, p); break;
        case COLLISION_SHAPE_CAPSULE: CSupportCapsule(&object.Shape<CCapsule>()).GetClosestPoint(out, p); break;
        case COLLISION_SHAPE_TRIANGLE: CSupportTriangle(&object.Shape<CTriangle>()).GetClosestPoint(out, p); break;
        case COLLISION_SHAPE_CONVEX: CSupportHull(&object.Shape<CConvexHull>()).GetClosestPoint(out, p); break;
        case COLLISION_SHAPE_MESH: object.Shape<CBvhMesh>().GetClosestPoint(out, p); break;
        default: {
            // The triangles of the cells around the point; the first of equally
            // near ones wins.
            CTriangle triangles[18];
            const int n = object.Shape<CHeightMap>().resource->GetTrianglesAround(triangles, p.x, p.z);
            float best = FLT_MAX;
            out = p;
            for (int i = 0; i < n; ++i) {
                Vector4 q;
                CSupportTriangle(&triangles[i]).GetClosestPoint(q, p);
                const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
                const float d2 = dx * dx + dy * dy + dz * dz;
                if (d2 < best) {
                    best = d2;
                    out = q;
                }
            }
            break;
        }
    }
    out = WithW(out, 1.0f);
}

namespace {

// The point farthest against the plane's normal and its signed distance.
float DeepestAgainst(Vector4& point, const CCollisionObject& object, const Vector4& plane) {
    CCollisionObject::GetSupportPoint(point, object, Vector4{-plane.x, -plane.y, -plane.z, 0.0f});
    return plane.x * point.x + plane.y * point.y + plane.z * point.z + plane.w;
}

Vector4 Project(const Vector4& p, const Vector4& plane, float distance) {
    return Vector4{p.x - plane.x * distance, p.y - plane.y * distance, p.z - plane.z * distance, 1.0f};
}

}  // namespace

bool CCollisionObject::IntersectsPlane(const CCollisionObject& object, const Vector4& plane) {
    if (object.GetShapeType() == COLLISION_SHAPE_TRIANGLE) return false;
    Vector4 p;
    return DeepestAgainst(p, object, plane) <= 0.0f;
}

bool CCollisionObject::PlaneContact(Vector4& deepest, Vector4& onPlane, Vector4& normal,
                                    const CCollisionObject& object, const Vector4& plane) {
    Vector4 p;
    const float distance = DeepestAgainst(p, object, plane);
    if (!(distance <= 0.0f)) return false;
    deepest = p;
    onPlane = Project(p, plane, distance);
    normal = Vector4{plane.x, plane.y, plane.z, 0.0f};
    return true;
}

bool CCollisionObject::PlaneSeparation(Vector4& support, Vector4& onPlane, const CCollisionObject& object,
                                       const Vector4& plane) {
    if (object.GetShapeType() == COLLISION_SHAPE_TRIANGLE) return false;
    const float distance = DeepestAgainst(support, object, plane);
    onPlane = Project(support, plane, distance);
    return distance > 0.0f;
}

int CCollisionObject::GetFeatureVertices(S_FEATURE_GEOMETRY& out, const CCollisionObject& object,
                                         std::uint64_t feature) {
    return GetFeatureGeometry(out, object.GetShapeType(), object.ShapeData(), feature);
}

}  // namespace vexa
