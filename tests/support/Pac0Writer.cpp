#include "support/Pac0Writer.h"

#include <algorithm>
#include <cstring>

namespace testsupport {

std::vector<std::uint8_t> writePac0(const Pac0File& f) {
    std::vector<std::uint8_t> out(32, 0);
    std::memcpy(out.data(), "PAC0", 4);
    std::memcpy(out.data() + 4, "2_00", 4);
    std::memcpy(out.data() + 12, &f.frames, 4);
    for (int c = 0; c < 3; ++c) {
        const auto n = std::uint16_t(f.channels[c].size());
        std::memcpy(out.data() + 16 + 2 * c, &n, 2);
        out[28 + c] = f.basePoses[c];
    }
    std::memcpy(out.data() + 22, &f.rateCode, 2);
    for (const auto& channel : f.channels)
        for (const Pac0Key& k : channel) out.insert(out.end(), {k.pose, k.weight, k.duration});
    if (out.size() < 36) out.resize(36, 0);
    out.resize(out.size() - std::min(f.cut, out.size()));
    return out;
}

std::vector<std::uint8_t> writePose(std::uint8_t kind, const std::vector<PoseRecordDesc>& records) {
    const std::size_t size = kind == 13 ? 32 : 48;
    std::vector<PoseRecordDesc> all{PoseRecordDesc{}};
    all.insert(all.end(), records.begin(), records.end());
    std::vector<std::uint8_t> out(16 + size * all.size(), 0);
    const auto n = std::uint32_t(all.size());
    std::memcpy(out.data() + 4, &n, 4);
    for (std::size_t r = 0; r < all.size(); ++r) {
        std::uint8_t* p = out.data() + 16 + size * r;
        const PoseRecordDesc& d = all[r];
        if (kind == 13) {
            std::memcpy(p, d.translation.data(), 12);
            std::memcpy(p + 12, &d.id, 4);
            std::memcpy(p + 16, d.rotation.data(), 16);
        } else {
            std::memcpy(p, d.scale.data(), 12);
            std::memcpy(p + 12, &d.id, 4);
            std::memcpy(p + 16, d.translation.data(), 16);
            std::memcpy(p + 32, d.rotation.data(), 16);
        }
    }
    out[31] = kind;
    return out;
}

}  // namespace testsupport
