#include "support/OccluderFileWriter.h"

#include <cstring>

namespace testsupport {
namespace {

void appendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> writeOccluderFile(const OccluderFile& file) {
    std::vector<std::uint8_t> out = {'_', 'C', 'O', 'V'};
    out.insert(out.end(), file.version, file.version + 4);
    const auto count = static_cast<std::uint32_t>(file.quads.size());
    appendU32(out, file.forgeSize ? file.forgedSize : 16 + 64 * count);
    appendU32(out, file.forgeCount ? file.forgedCount : count);
    for (const OccluderQuad& q : file.quads) {
        const std::size_t at = out.size();
        out.resize(at + sizeof q.points);
        std::memcpy(out.data() + at, q.points, sizeof q.points);
    }
    return out;
}

}  // namespace testsupport
