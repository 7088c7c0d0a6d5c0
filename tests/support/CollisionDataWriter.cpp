#include "support/CollisionDataWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace testsupport {

namespace {

template <class T>
void put(std::vector<std::uint8_t>& out, T v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

void putVec(std::vector<std::uint8_t>& out, const CollisionVec& v) {
    for (float f : v) put(out, f);
}

template <class T>
void putAt(std::vector<std::uint8_t>& out, std::size_t at, T v) {
    std::memcpy(out.data() + at, &v, sizeof v);
}

}  // namespace

CollisionDataWriter& CollisionDataWriter::box(CollisionVec centre, CollisionVec halfExtents) {
    codes_.push_back(0);
    putVec(records_, centre);
    putVec(records_, {1, 0, 0, 0});
    putVec(records_, {0, 1, 0, 0});
    putVec(records_, {0, 0, 1, 0});
    putVec(records_, halfExtents);
    return *this;
}

CollisionDataWriter& CollisionDataWriter::sphere(CollisionVec centre, float radius) {
    codes_.push_back(1);
    putVec(records_, centre);
    put(records_, radius);
    return *this;
}

CollisionDataWriter& CollisionDataWriter::cylinder(CollisionVec centre, CollisionVec axis, float halfHeight,
                                                   float radius) {
    codes_.push_back(2);
    putVec(records_, centre);
    putVec(records_, axis);
    put(records_, halfHeight);
    put(records_, radius);
    return *this;
}

CollisionDataWriter& CollisionDataWriter::capsule(CollisionVec centre, CollisionVec axis, float halfLength,
                                                  float radius) {
    codes_.push_back(3);
    putVec(records_, centre);
    putVec(records_, axis);
    put(records_, halfLength);
    put(records_, radius);
    return *this;
}

CollisionDataWriter& CollisionDataWriter::code(std::int8_t kind) {
    codes_.push_back(kind);
    return *this;
}

std::vector<std::uint8_t> CollisionDataWriter::file(std::uint8_t bodyKind, int count,
                                                    const std::vector<std::uint8_t>& body) const {
    std::vector<std::uint8_t> out;
    put(out, magic);
    put(out, version);
    put<std::uint8_t>(out, 0);
    put(out, skipLength);
    put(out, static_cast<std::int8_t>(objectCount >= 0 ? objectCount : count));
    put(out, bodyKind);
    put<std::int32_t>(out, 0);
    if (skipLength > 0) out.insert(out.end(), static_cast<std::size_t>(skipLength), 0xEE);
    out.insert(out.end(), body.begin(), body.end());
    putAt(out, 12, static_cast<std::int32_t>(fileSize >= 0 ? fileSize : static_cast<std::int64_t>(out.size())));
    return out;
}

std::vector<std::uint8_t> CollisionDataWriter::primitives() const {
    std::vector<std::uint8_t> body;
    for (std::int8_t c : codes_) put(body, c);
    body.insert(body.end(), records_.begin(), records_.end());
    return file(0, static_cast<int>(codes_.size()), body);
}

std::vector<std::uint8_t> CollisionDataWriter::mesh(const std::vector<std::uint8_t>& bvhBlock) const {
    return file(1, 1, bvhBlock);
}

std::vector<std::uint8_t> CollisionDataWriter::hull(const std::vector<std::uint8_t>& hullBlock) const {
    return file(2, 1, hullBlock);
}

std::vector<std::uint8_t> writeBvhLeafBlock(const std::vector<CollisionVec>& positions,
                                            const std::vector<std::uint16_t>& indices) {
    const std::uint32_t triangles = static_cast<std::uint32_t>(indices.size() / 3);
    const std::uint32_t indexOffset = 48 + 48;
    const std::uint32_t positionOffset = (indexOffset + 2 * static_cast<std::uint32_t>(indices.size()) + 15) & ~15u;
    const std::uint32_t size = positionOffset + 16 * static_cast<std::uint32_t>(positions.size());
    std::vector<std::uint8_t> out(size, 0);
    putAt<std::uint32_t>(out, 0, 0x5F425648);
    putAt<std::uint32_t>(out, 4, 50);
    putAt<std::uint32_t>(out, 12, size);
    putAt<std::uint32_t>(out, 16, 1);
    putAt<std::uint32_t>(out, 20, 48);
    putAt<std::uint32_t>(out, 24, triangles);
    putAt<std::uint32_t>(out, 28, indexOffset);
    putAt<std::uint32_t>(out, 32, static_cast<std::uint32_t>(positions.size()));
    putAt<std::uint32_t>(out, 36, positionOffset);

    float lo[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max()};
    float hi[3] = {-lo[0], -lo[1], -lo[2]};
    for (const CollisionVec& p : positions)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    for (int k = 0; k < 3; ++k) {
        putAt(out, 48 + 4 * k, hi[k]);
        putAt(out, 64 + 4 * k, lo[k]);
    }
    putAt<std::uint32_t>(out, 80, 0);       // leaf
    putAt<std::uint32_t>(out, 84, 0xFFFF);  // no children
    putAt<std::uint32_t>(out, 88, triangles);
    putAt<std::uint32_t>(out, 92, 0);
    for (std::size_t i = 0; i < indices.size(); ++i) putAt(out, indexOffset + 2 * i, indices[i]);
    for (std::size_t v = 0; v < positions.size(); ++v)
        for (int k = 0; k < 4; ++k) putAt(out, positionOffset + 16 * v + 4 * k, positions[v][k]);
    return out;
}

}  // namespace testsupport
