#pragma once
// The engine's one collision object: a fixed header (filter words, event
// channel bits, rotation, lock word, layer bits, shape kind, dirty flag,
// owning world and index) followed by the data of exactly one of eight shape
// kinds. Objects are carved from the collision system's 224-byte pool
// blocks and reference counted; every shape-specific operation goes through
// the geometry tables by the kind byte.
#include <atomic>
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

struct Matrix4;

namespace vexa {

struct CAABB;
struct CRay;
struct S_CONTACT_SET;
struct S_FEATURE_GEOMETRY;
class CCollisionWorld;

enum COLLISION_SHAPE_TYPE : std::uint8_t {
    COLLISION_SHAPE_OBB = 0,
    COLLISION_SHAPE_SPHERE = 1,
    COLLISION_SHAPE_CYLINDER = 2,
    COLLISION_SHAPE_CAPSULE = 3,
    COLLISION_SHAPE_TRIANGLE = 4,
    COLLISION_SHAPE_CONVEX = 5,
    COLLISION_SHAPE_MESH = 6,
    COLLISION_SHAPE_HEIGHTMAP = 7,
};

inline constexpr std::uint64_t kShapeDataSizes[8] = {80, 20, 40, 40, 64, 112, 112, 40};
inline constexpr std::uint64_t kNoWorldIndex = ~0ull;

class CCollisionObject : public CResource {
public:
    static constexpr std::size_t kMaxShapeData = 112;

    explicit CCollisionObject(std::uint8_t shapeType);
    ~CCollisionObject() override;
    // Gives the block back to the collision system's pool.
    void Destroy() override;

    std::uint8_t GetShapeType() const { return shapeType_; }
    std::uint64_t GetShapeDataSize() const { return kShapeDataSizes[shapeType_ & 7]; }
    void* ShapeData() { return shapeData_; }
    const void* ShapeData() const { return shapeData_; }
    template <class T>
    T& Shape() {
        return *reinterpret_cast<T*>(shapeData_);
    }
    template <class T>
    const T& Shape() const {
        return *reinterpret_cast<const T*>(shapeData_);
    }

    // Centre of the shape, w 1.
    Vector4& GetPosition(Vector4& out) const;
    void GetWorldMatrix(Matrix4& out) const;
    // The shape's size parameters, w 0 (the box gives all four stored
    // half-extent components).
    Vector4& GetSize(Vector4& out) const;
    void GetWorldAABB(CAABB& out) const;
    // The ray's nearest hit on the shape: point (w 1) and surface normal.
    bool DispatchShapeQuery(Vector4& point, Vector4& normal, const CRay& ray, const void* options = nullptr) const;

    // Locked setters: each notifies the world at the first change since its
    // last update.
    void SetPosition(const Vector4& p);
    void SetRotation(const Quaternion& q);
    void SetSize(const Vector4& v);
    void Scale(float factor);
    void SetDirty(std::uint8_t flag);

    // Shape-pair operations; outputs keep the caller's order of a and b.
    static bool TestIntersection(const CCollisionObject& a, const CCollisionObject& b);
    static bool ComputePenetration(Vector4& onA, Vector4& onB, const CCollisionObject& a, const CCollisionObject& b,
                                   Vector4* normal);
    static bool ComputeClosestPoints(Vector4& onA, Vector4& onB, const CCollisionObject& a,
                                     const CCollisionObject& b);
    static std::int32_t GenerateContacts(S_CONTACT_SET& out, const CCollisionObject& a, const CCollisionObject& b);
    // The shape's farthest point in a direction (a height map answers with a
    // corner of its bounds) and its point nearest to a point; both w 1.
    static void GetSupportPoint(Vector4& out, const CCollisionObject& object, const Vector4& direction);
    static void ClosestPointTo(Vector4& out, const CCollisionObject& object, const Vector4& point);
    // Against a plane (normal, d): the shape's farthest point against the
    // normal decides. Intersection: that point is on or behind the plane
    // (a triangle answers false). Contact: when intersecting, that deepest
    // point, its projection onto the plane and the plane's normal.
    // Separation: that point and its projection, true when it lies in front
    // (a triangle answers false).
    static bool IntersectsPlane(const CCollisionObject& object, const Vector4& plane);
    static bool PlaneContact(Vector4& deepest, Vector4& onPlane, Vector4& normal, const CCollisionObject& object,
                             const Vector4& plane);
    static bool PlaneSeparation(Vector4& support, Vector4& onPlane, const CCollisionObject& object,
                                const Vector4& plane);
    // The vertices of the shape's feature named by a packed feature code
    // (as contact generation stores it), in world space; their count, 0 for
    // a code naming nothing on the shape.
    static int GetFeatureVertices(S_FEATURE_GEOMETRY& out, const CCollisionObject& object, std::uint64_t feature);

    // Filter words, written under the object's lock word.
    std::uint64_t GetGroup() const { return group_; }
    std::uint64_t GetMask() const { return mask_; }
    void SetGroup(std::uint64_t group);
    void SetMask(std::uint64_t mask);
    // True when neither object's mask meets the other's group.
    static bool FiltersPass(const CCollisionObject& a, const CCollisionObject& b) {
        return (a.mask_ & b.group_) == 0 && (a.group_ & b.mask_) == 0;
    }

    // The application's data pointer (null when none); set under the lock.
    void* GetAppData() const { return appData_; }
    void SetAppData(void* data);

    const Quaternion& GetRotation() const { return rotation_; }
    std::uint16_t GetLayerBits() const { return layerBits_; }
    void SetLayerBits(std::uint16_t bits) { layerBits_ = bits; }
    std::uint8_t IsDirty() const { return dirty_; }
    CCollisionWorld* GetWorld() const { return world_; }
    std::uint64_t GetWorldIndex() const { return worldIndex_; }

    // Event channel bookkeeping.
    std::uint32_t registrationBits = 0;
    std::uint32_t roleBits = 0;
    std::uint32_t kindBits = 0;
    std::uint32_t exclusive = 0;

private:
    friend class CCollisionWorld;
    friend class CCollisionSystem;

    void ApplyRotation();
    void NotifyWorld();

    std::uint64_t group_ = 0;
    std::uint64_t mask_ = 0;
    Quaternion rotation_{0.0f, 0.0f, 0.0f, 1.0f};
    std::atomic<std::uint32_t> lock_{0};
    std::uint16_t layerBits_ = 1;
    std::uint8_t shapeType_;
    std::uint8_t dirty_ = 1;
    CCollisionWorld* world_ = nullptr;
    std::uint64_t worldIndex_ = kNoWorldIndex;
    void* appData_ = nullptr;
    alignas(16) unsigned char shapeData_[kMaxShapeData];
};

}  // namespace vexa
