#include "support/G1hWriter.h"

#include <cstring>

namespace testsupport {

namespace {

void g1hPut16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void g1hPut32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
void g1hSet32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) { std::memcpy(out.data() + at, &v, 4); }

}  // namespace

std::vector<std::uint8_t> writeG1h(const G1hFile& f) {
    const bool v0 = f.version == "0200";
    const std::uint16_t headerSize = v0 ? 16 : 20;
    std::vector<std::uint8_t> out;
    out.insert(out.end(), {'_', 'H', '1', 'G'});
    out.insert(out.end(), f.version.begin(), f.version.begin() + 4);
    g1hPut32(out, 0);  // file size, set below
    g1hPut16(out, headerSize);
    g1hPut16(out, std::uint16_t(f.sets.size()));
    if (!v0) g1hPut32(out, 0);
    const std::size_t table = out.size();
    for (std::size_t i = 0; i < f.sets.size(); ++i) g1hPut32(out, 0);
    while (out.size() % 16) out.push_back(0);
    if (f.version == "2200") {
        g1hPut16(out, std::uint16_t(f.groups.size()));
        for (std::uint16_t g : f.groups) g1hPut16(out, g);
    }
    for (std::size_t i = 0; i < f.sets.size(); ++i) {
        const G1hSet& s = f.sets[i];
        g1hSet32(out, table + 4 * i, std::uint32_t(out.size()));
        const std::size_t start = out.size();
        out.insert(out.end(), {'P', 'H', '1', 'G', '0', '1', '0', '0'});
        g1hPut32(out, 0);  // used bytes, set below
        g1hPut16(out, 0);
        g1hPut16(out, s.streamSet);
        g1hPut16(out, std::uint16_t(s.targetCountOverride >= 0 ? s.targetCountOverride : int(s.targets.size())));
        g1hPut16(out, 0);
        for (std::size_t t = 0; t < s.targets.size(); ++t) g1hPut32(out, 0);
        for (const auto& target : s.targets) out.insert(out.end(), target.begin(), target.end());
        g1hSet32(out, start + 8, std::uint32_t(out.size() - start));
        out.insert(out.end(), s.tail, 0xEE);
    }
    g1hSet32(out, 8, std::uint32_t(out.size()));
    return out;
}

}  // namespace testsupport
