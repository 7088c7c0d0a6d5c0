#include "engine/collision/CCollisionObject.h"

#include "engine/collision/CBvhResource.h"
#include "engine/collision/CCollisionSystem.h"
#include "engine/collision/CCollisionWorld.h"
#include "engine/collision/SpinWord.h"
#include "engine/geometry/CBvhMesh.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/CHeightMap.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/ShapeQueryTables.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"
#include "engine/math/Matrix4.h"

namespace vexa {

using namespace geom;

static_assert(sizeof(CCollisionObject) <= CCollisionSystem::kObjectBlockSize, "an object fills one pool block");
static_assert(sizeof(COBB) == 80 && sizeof(CSphere) == 20 && sizeof(CCylinder) == 40 && sizeof(CCapsule) == 40 &&
                  sizeof(CTriangle) == 64 && sizeof(CConvexHull) <= 112 && sizeof(CBvhMesh) <= 112 &&
                  sizeof(CHeightMap) == 40,
              "shape records keep their sizes");

namespace {

// "The first of x, y, z that is not exactly 1.0", or 1.0 when all are.
float FirstNotOne(const Vector4& v) {
    if (v.x != 1.0f) return v.x;
    if (v.y != 1.0f) return v.y;
    if (v.z != 1.0f) return v.z;
    return 1.0f;
}

Vector4 Centroid(const CTriangle& t) {
    const Vector4 s = add(add(t.p[0], t.p[1]), t.p[2]);
    return V(s.x * 0.33333334f, s.y * 0.33333334f, s.z * 0.33333334f, 1.0f);
}

template <class Tube>
void SetTubeSize(Tube& t, const Vector4& v, float& length) {
    t.radius = v.x == 1.0f ? v.z : v.x;
    length = v.y;
}

}  // namespace

CCollisionObject::CCollisionObject(std::uint8_t shapeType) : shapeType_(shapeType) {}

CCollisionObject::~CCollisionObject() {
    CResource* shared = nullptr;
    switch (shapeType_) {
        case COLLISION_SHAPE_CONVEX: shared = Shape<CConvexHull>().data; break;
        case COLLISION_SHAPE_MESH: shared = Shape<CBvhMesh>().resource; break;
        case COLLISION_SHAPE_HEIGHTMAP: shared = Shape<CHeightMap>().resource; break;
        default: break;
    }
    if (shared) shared->Release();
}

void CCollisionObject::Destroy() {
    if (CCollisionSystem* system = CCollisionSystem::GetInstance()) system->FreeObject(this);
}

Vector4& CCollisionObject::GetPosition(Vector4& out) const {
    switch (shapeType_) {
        case COLLISION_SHAPE_TRIANGLE: out = Centroid(Shape<CTriangle>()); break;
        case COLLISION_SHAPE_CONVEX:
        case COLLISION_SHAPE_MESH: {
            const Matrix4& m = Shape<CBvhMesh>().matrix;
            out = V(m.m[3][0], m.m[3][1], m.m[3][2]);
            break;
        }
        case COLLISION_SHAPE_HEIGHTMAP: Shape<CHeightMap>().GetCenter(out); break;
        default: out = *reinterpret_cast<const Vector4*>(shapeData_); break;
    }
    out.w = 1.0f;
    return out;
}

void CCollisionObject::GetWorldMatrix(Matrix4& out) const {
    Vector4 p;
    out.setRotateQuaternionTranslate(rotation_, GetPosition(p));
}

Vector4& CCollisionObject::GetSize(Vector4& out) const {
    switch (shapeType_) {
        case COLLISION_SHAPE_OBB: out = Shape<COBB>().extents; return out;
        case COLLISION_SHAPE_SPHERE: {
            const float r = Shape<CSphere>().radius;
            out = V(r, r, r);
            return out;
        }
        case COLLISION_SHAPE_CYLINDER:
        case COLLISION_SHAPE_CAPSULE: {
            const CCapsule& c = Shape<CCapsule>();
            out = V(c.radius, c.halfHeight, c.radius);
            return out;
        }
        case COLLISION_SHAPE_TRIANGLE: out = V(1.0f, 1.0f, 1.0f); return out;
        case COLLISION_SHAPE_HEIGHTMAP: {
            const float* c = Shape<CHeightMap>().copy;
            out = V(c[3] * 0.5f, (c[5] - c[6]) * 0.5f, c[4] * 0.5f);
            return out;
        }
        default: kKindOperations[shapeType_].halfSize(out, shapeData_); out.w = 0.0f; return out;
    }
}

void CCollisionObject::GetWorldAABB(CAABB& out) const { kKindOperations[shapeType_ & 7].worldBounds(out, shapeData_); }

bool CCollisionObject::DispatchShapeQuery(Vector4& point, Vector4& normal, const CRay& ray, const void*) const {
    if (!kKindOperations[shapeType_ & 7].rayCast(point, normal, shapeData_, ray)) return false;
    point.w = 1.0f;
    return true;
}

void CCollisionObject::NotifyWorld() {
    if (!dirty_ && world_) world_->MarkDirty(this);
    dirty_ = 1;
}

void CCollisionObject::SetPosition(const Vector4& p) {
    SpinWordGuard guard(lock_);
    switch (shapeType_) {
        case COLLISION_SHAPE_TRIANGLE: {
            CTriangle& t = Shape<CTriangle>();
            t.Translate(withW(sub(p, Centroid(t)), 0.0f));
            t.CalcPlane();
            break;
        }
        case COLLISION_SHAPE_CONVEX:
        case COLLISION_SHAPE_MESH: {
            Matrix4& m = Shape<CBvhMesh>().matrix;
            m.m[3][0] = p.x;
            m.m[3][1] = p.y;
            m.m[3][2] = p.z;
            m.m[3][3] = 1.0f;
            break;
        }
        case COLLISION_SHAPE_HEIGHTMAP: kKindOperations[7].setPosition(shapeData_, p); break;
        default: *reinterpret_cast<Vector4*>(shapeData_) = withW(p, 0.0f); break;
    }
    NotifyWorld();
}

void CCollisionObject::ApplyRotation() {
    switch (shapeType_) {
        case COLLISION_SHAPE_OBB: Shape<COBB>().SetRotation(rotation_); break;
        case COLLISION_SHAPE_CYLINDER:
        case COLLISION_SHAPE_CAPSULE: CCapsule::SetRotation(Shape<CCapsule>().axis, rotation_); break;
        case COLLISION_SHAPE_TRIANGLE: Shape<CTriangle>().SetRotation(rotation_); break;
        case COLLISION_SHAPE_CONVEX:
        case COLLISION_SHAPE_MESH: kKindOperations[shapeType_].setRotation(shapeData_, rotation_); break;
        default: break;
    }
}

void CCollisionObject::SetRotation(const Quaternion& q) {
    SpinWordGuard guard(lock_);
    rotation_ = q;
    ApplyRotation();
    NotifyWorld();
}

void CCollisionObject::SetSize(const Vector4& v) {
    SpinWordGuard guard(lock_);
    switch (shapeType_) {
        case COLLISION_SHAPE_OBB: Shape<COBB>().extents = v; break;
        case COLLISION_SHAPE_SPHERE:
            if (v.x != 1.0f || v.y != 1.0f || v.z != 1.0f) Shape<CSphere>().radius = FirstNotOne(v);
            break;
        case COLLISION_SHAPE_CYLINDER:
        case COLLISION_SHAPE_CAPSULE: SetTubeSize(Shape<CCapsule>(), v, Shape<CCapsule>().halfHeight); break;
        case COLLISION_SHAPE_TRIANGLE: kKindOperations[4].setSize(shapeData_, v); break;
        default: break;
    }
    NotifyWorld();
}

void CCollisionObject::Scale(float factor) {
    SpinWordGuard guard(lock_);
    const Vector4 v = V(factor, factor, factor, 0.0f);
    switch (shapeType_) {
        case COLLISION_SHAPE_OBB: {
            Vector4& e = Shape<COBB>().extents;
            e = V(e.x * v.x, e.y * v.y, e.z * v.z, e.w * v.w);
            break;
        }
        case COLLISION_SHAPE_SPHERE: Shape<CSphere>().radius *= FirstNotOne(v); break;
        case COLLISION_SHAPE_CYLINDER:
        case COLLISION_SHAPE_CAPSULE: {
            CCapsule& c = Shape<CCapsule>();
            c.radius *= v.x == 1.0f ? v.z : v.x;
            c.halfHeight *= v.y;
            break;
        }
        case COLLISION_SHAPE_TRIANGLE:
        case COLLISION_SHAPE_CONVEX:
        case COLLISION_SHAPE_MESH:
        case COLLISION_SHAPE_HEIGHTMAP: kKindOperations[shapeType_].scale(shapeData_, v); break;
        default: break;
    }
    NotifyWorld();
}

void CCollisionObject::SetDirty(std::uint8_t flag) {
    if (flag && !dirty_ && world_) world_->MarkDirty(this);
    dirty_ = flag;
}

void CCollisionObject::SetGroup(std::uint64_t group) {
    SpinWordGuard guard(lock_);
    group_ = group;
}

void CCollisionObject::SetAppData(void* data) {
    SpinWordGuard guard(lock_);
    appData_ = data;
}

void CCollisionObject::SetMask(std::uint64_t mask) {
    SpinWordGuard guard(lock_);
    mask_ = mask;
}

bool CCollisionObject::TestIntersection(const CCollisionObject& a, const CCollisionObject& b) {
    return TestOverlap(a.shapeType_, a.shapeData_, b.shapeType_, b.shapeData_);
}

bool CCollisionObject::ComputePenetration(Vector4& onA, Vector4& onB, const CCollisionObject& a,
                                          const CCollisionObject& b, Vector4* normal) {
    return TestPenetration(onA, onB, a.shapeType_, a.shapeData_, b.shapeType_, b.shapeData_, normal);
}

bool CCollisionObject::ComputeClosestPoints(Vector4& onA, Vector4& onB, const CCollisionObject& a,
                                            const CCollisionObject& b) {
    return TestClosestPoints(onA, onB, a.shapeType_, a.shapeData_, b.shapeType_, b.shapeData_);
}

std::int32_t CCollisionObject::GenerateContacts(S_CONTACT_SET& out, const CCollisionObject& a,
                                                const CCollisionObject& b) {
    return TestContacts(out, a.shapeType_, a.shapeData_, b.shapeType_, b.shapeData_);
}

}  // namespace vexa
