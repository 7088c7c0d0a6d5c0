#include "support/G1tWriter.h"

#include <algorithm>
#include <cstring>

namespace testsupport {
namespace {

constexpr std::uint32_t kMaxPaddedExtendedSize = 64 * 1024;

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void setU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct FormatBits {
    std::uint32_t bits;
    bool compressed;
};

FormatBits formatBits(std::uint8_t code) {
    switch (code) {
        case 0: case 1: case 2: return {32, false};
        case 3: return {64, false};
        case 4: return {128, false};
        case 15: return {8, false};
        case 6: case 16: return {4, true};
        case 7: case 8: case 95: return {8, true};
        default: return {0, false};
    }
}

std::vector<std::uint8_t> writeRecord(const G1tTexture& t) {
    std::vector<std::uint8_t> out = {
        static_cast<std::uint8_t>((t.type & 15) | t.mips << 4),
        t.format,
        static_cast<std::uint8_t>((t.widthExp & 15) | t.heightExp << 4),
        static_cast<std::uint8_t>((t.depthExp & 15) | t.extensionCount << 4),
        t.sampling[0],
        t.sampling[1],
        t.sampling[2],
        static_cast<std::uint8_t>(t.sampling[3] | (t.extended ? 0x10 : 0)),
    };
    if (t.extended) {
        const std::size_t at = out.size();
        putU32(out, t.extendedSize);
        std::uint32_t bias;
        std::memcpy(&bias, &t.lodBias, 4);
        putU32(out, bias);
        putU32(out, (t.minLod & 15) | (t.arraySize & 0xFFF) << 4 | (t.srgb ? 1u << 24 : 0));
        if (t.extendedSize >= 16) putU32(out, t.width);
        if (t.extendedSize >= 20) putU32(out, t.height);
        // Sizes beyond any real header are forged fields: written, not padded.
        if (t.extendedSize <= kMaxPaddedExtendedSize && t.extendedSize > out.size() - at)
            out.resize(at + t.extendedSize, 0);
    }
    out.insert(out.end(), t.pixels.begin(), t.pixels.end());
    return out;
}

}  // namespace

void appendG1tExtension(std::vector<std::uint8_t>& table, std::uint8_t a, std::uint8_t b,
                        const std::vector<std::uint32_t>& words) {
    table.push_back(a);
    table.push_back(b);
    table.push_back(static_cast<std::uint8_t>(words.size()));
    table.push_back(0);
    for (std::uint32_t w : words) putU32(table, w);
}

std::vector<std::uint8_t> writeG1t(const G1tFile& file) {
    std::vector<std::uint8_t> out = {'G', 'T', '1', 'G'};
    out.insert(out.end(), file.version, file.version + 4);
    const bool newHeader = std::memcmp(file.version, "0500", 4) == 0 || file.version[1] == '6';
    const std::uint32_t base = newHeader ? 28 : 20;
    const auto count = static_cast<std::uint32_t>(file.textures.size());
    putU32(out, 0);
    putU32(out, static_cast<std::uint32_t>(static_cast<std::int64_t>(base) + file.headerSizeDelta));
    putU32(out, file.forgeCount ? file.forgedCount : count);
    if (newHeader) {
        putU32(out, file.platformValue);
        putU32(out, static_cast<std::uint32_t>(file.extensions.size()));
    }
    if (file.headerSizeDelta > 0) out.resize(out.size() + std::size_t(file.headerSizeDelta), 0);
    std::vector<std::vector<std::uint8_t>> records;
    for (const G1tTexture& t : file.textures) records.push_back(writeRecord(t));
    const std::size_t tableAt = out.size();
    out.resize(out.size() + 4 * std::size_t(count), 0);
    std::size_t offset = 4 * std::size_t(count) + file.extensions.size();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t delta = i < file.offsetDeltas.size() ? file.offsetDeltas[i] : 0;
        setU32(out, tableAt + 4 * i, static_cast<std::uint32_t>(static_cast<std::int64_t>(offset) + delta));
        offset += records[i].size();
    }
    out.insert(out.end(), file.extensions.begin(), file.extensions.end());
    for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

std::size_t g1tLevelBytes(std::uint8_t format, std::uint32_t width, std::uint32_t height, bool rounded) {
    const FormatBits f = formatBits(format);
    if (!f.compressed) return std::size_t(width) * f.bits / 8 * height;
    if (rounded) {
        width = (width + 3) & ~3u;
        height = (height + 3) & ~3u;
    }
    return std::size_t(width) * f.bits / 2 * height / 4;
}

std::uint32_t g1tWidth(const G1tTexture& t) {
    const bool explicitSize = (t.type == 0 || t.type == 3) && t.extended && t.extendedSize >= 16;
    return explicitSize ? t.width : 1u << t.widthExp;
}

std::uint32_t g1tHeight(const G1tTexture& t) {
    if (t.type == 1 || t.type == 4) return 1u << t.widthExp;
    const bool explicitSize = (t.type == 0 || t.type == 3) && t.extended && t.extendedSize >= 20;
    return explicitSize ? t.height : 1u << t.heightExp;
}

std::vector<G1tSubresource> fillG1tPixels(G1tTexture& t, std::uint32_t seed) {
    const std::uint32_t arraySize = t.extended ? t.arraySize : 0;
    std::uint32_t slices = 1;
    if (t.type == 1) slices = 6;
    if (t.type == 3) slices = arraySize;
    if (t.type == 4) slices = 6 * std::max(1u, arraySize);
    const bool rounded = t.type == 0 || t.type == 3;
    std::vector<G1tSubresource> out;
    t.pixels.clear();
    for (std::uint32_t level = 0; level < t.mips; ++level) {
        const std::uint32_t w = std::max(1u, g1tWidth(t) >> level), h = std::max(1u, g1tHeight(t) >> level);
        const std::uint32_t z = t.type == 2 ? std::max(1u, (1u << t.depthExp) >> level) : 1u;
        for (std::uint32_t slice = 0; slice < slices; ++slice) {
            G1tSubresource s;
            s.index = slice * t.mips + level;
            s.level = level;
            s.slice = slice;
            s.offset = t.pixels.size();
            s.bytes = g1tLevelBytes(t.format, w, h, rounded) * z;
            s.width = w;
            s.height = h;
            s.depth = z;
            for (std::size_t i = 0; i < s.bytes; ++i)
                t.pixels.push_back(static_cast<std::uint8_t>(seed * 97 + s.index * 13 + i * 7 + (i >> 8)));
            out.push_back(s);
        }
    }
    return out;
}

}  // namespace testsupport
