#pragma once
// Collision resource: the boxes and capsules of a field's collision section
// (section 9 of the field data container), turned into collision objects of
// the field's collision scene; and the parser of collision data packages.
#include <cstdint>

#include "framework/core/QVContainers.h"
#include "framework/resource/QVResourceBase.h"

namespace vexa {
class IInputStream;
}

namespace brisal {

class QVCollisionObject;
class QVCollisionScene;

struct CollBox {
    float position[3];
    float rotation[3];  // Euler angles x, y, z, radians
    float extents[3];
    std::uint32_t kind;  // 1, 2 or 3 make objects
    std::uint32_t shapeId;
};
static_assert(sizeof(CollBox) == 44, "box record is 44 bytes");

struct CollCapsule {
    float position[3];
    float rotation[3];
    float halfHeight;
    float radius;
    std::uint32_t kind;
    std::uint32_t shapeId;
};
static_assert(sizeof(CollCapsule) == 40, "capsule record is 40 bytes");

class QVResourceColl : public vexa::CResource {
public:
    static constexpr std::uint32_t kCollisionMask = 1087;

    // i32 box count, boxes, i32 capsule count, capsules. Null allocator:
    // heap 1. Null when the object cannot be allocated or a count does not
    // fit the section (reported); the stream is left at the section's end.
    static QVResourceColl* CreateColl(vexa::IInputStream* stream, vexa::IMemoryAllocator* allocator,
                                      std::uint64_t size);

    void Destroy() override;

    // One collision object per shape of kind 1, 2 or 3 (groups 4, 8, 16),
    // entered in the scene's grid, mask 1087, the shape id in its user
    // value; appended to `made` when given.
    void addCollisionShapes(QVCollisionScene& scene, QVVector<QVCollisionObject*>* made) const;

    QVVector<CollBox> boxes;
    QVVector<CollCapsule> capsules;
    vexa::IMemoryAllocator* allocator = nullptr;
};

}  // namespace brisal

namespace brisal {

// One engine collision file of a package; `data` comes from the C runtime
// heap and belongs to the caller (free it with std::free).
struct CollisionPackageItem {
    std::uint8_t* data;
    std::uint32_t size;
};

// Inflates a chunk-compressed collision data package (at most 48 times its
// stored size) and appends one item per entry with data, in table order.
// False, with a report and nothing appended, when the package does not
// inflate, is larger than 48 times its stored size, or its entry table or
// sizes run past the inflated bytes.
bool parseCollisionPackage(const void* data, std::uint32_t size, QVVector<CollisionPackageItem>& out);

}  // namespace brisal
