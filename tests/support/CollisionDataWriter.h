#pragma once
// Builds "OC1G" collision data files: a primitive list (kind codes, then the
// packed records), one "HVB_" mesh block or one "HLP_" hull block, behind a
// header whose fields can be forged for malformed variants.
#include <array>
#include <cstdint>
#include <vector>

namespace testsupport {

using CollisionVec = std::array<float, 4>;

class CollisionDataWriter {
public:
    // Header fields; objectCount and fileSize follow the content unless set.
    std::uint32_t magic = 0x4731434F;
    std::uint32_t version = 50;
    std::int8_t skipLength = 0;
    int objectCount = -1;
    std::int64_t fileSize = -1;

    CollisionDataWriter& box(CollisionVec centre, CollisionVec halfExtents);
    CollisionDataWriter& sphere(CollisionVec centre, float radius);
    CollisionDataWriter& cylinder(CollisionVec centre, CollisionVec axis, float halfHeight, float radius);
    CollisionDataWriter& capsule(CollisionVec centre, CollisionVec axis, float halfLength, float radius);
    // A kind code with no record (the reader skips codes outside 0..3).
    CollisionDataWriter& code(std::int8_t kind);

    // The file: header, the skipped area (filled with 0xEE), the body.
    std::vector<std::uint8_t> primitives() const;
    std::vector<std::uint8_t> mesh(const std::vector<std::uint8_t>& bvhBlock) const;
    std::vector<std::uint8_t> hull(const std::vector<std::uint8_t>& hullBlock) const;

private:
    std::vector<std::uint8_t> file(std::uint8_t bodyKind, int count, const std::vector<std::uint8_t>& body) const;

    std::vector<std::int8_t> codes_;
    std::vector<std::uint8_t> records_;
};

// An "HVB_" block of one leaf node over the triangles (corner positions,
// three u16 indices each); version 50, no planes.
std::vector<std::uint8_t> writeBvhLeafBlock(const std::vector<CollisionVec>& positions,
                                            const std::vector<std::uint16_t>& indices);

}  // namespace testsupport
