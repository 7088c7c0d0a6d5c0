#include "support/A2gWriter.h"

#include <algorithm>
#include <cstring>

namespace testsupport {

namespace {

void a2gPush32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
void a2gPush16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

}  // namespace

std::uint64_t a2gWord(std::uint32_t e, std::int32_t x, std::int32_t y, std::int32_t z) {
    auto bits = [](std::int32_t v) { return std::uint64_t(std::uint32_t(v) & 0xFFFFFu); };
    return (std::uint64_t(e & 0xF) << 60) | (bits(x) << 40) | (bits(y) << 20) | bits(z);
}

A2gKey a2gConstant(std::int32_t x, std::int32_t y, std::int32_t z) {
    A2gKey k;
    k.words[0] = a2gWord(15, x, y, z);
    k.words[1] = k.words[2] = k.words[3] = a2gWord(15, 0, 0, 0);
    return k;
}

A2gKey a2gLinear(const std::int32_t a[3], const std::int32_t d[3]) {
    A2gKey k = a2gConstant(a[0], a[1], a[2]);
    k.words[1] = a2gWord(15, d[0], d[1], d[2]);
    return k;
}

std::vector<std::uint8_t> writeA2g(const A2gFile& f) {
    const bool v5 = f.version >= "0500", v4 = f.version >= "0400", old = f.version <= "0200";
    std::vector<std::uint8_t> stream;
    std::vector<A2gKey> keys;
    std::vector<std::uint32_t> entryWords;
    for (const A2gEntry& e : f.entries) {
        entryWords.push_back(std::uint32_t(e.tracks.size() & 0xF) | ((e.id & 0x3FF) << 4) |
                             (std::uint32_t(stream.size() / 4) << 14));
        for (const A2gTrack& t : e.tracks) {
            a2gPush16(stream, t.type);
            a2gPush16(stream, std::uint16_t(t.frames.size()));
            a2gPush32(stream, f.firstKeyOverride ? f.firstKeyOverride : std::uint32_t(keys.size()));
            for (std::uint16_t fr : t.frames) a2gPush16(stream, fr);
            if (t.frames.size() % 2) a2gPush16(stream, 0);
            for (const A2gKey& k : t.keys) keys.push_back(k);
            if (t.keys.empty()) keys.push_back(A2gKey{});
        }
    }
    std::vector<std::uint8_t> out(4, 0);
    std::memcpy(out.data(), "_A2G", 4);
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(i < int(f.version.size()) ? f.version[i] : '0'));
    a2gPush32(out, 0);
    std::uint32_t fps;
    std::memcpy(&fps, &f.fps, 4);
    a2gPush32(out, fps);
    a2gPush16(out, f.frameCount);
    const std::uint16_t count = std::uint16_t(entryWords.size());
    a2gPush16(out, old ? count : std::uint16_t((count << 4) | (f.idFlags & 0xF)));
    a2gPush32(out, std::uint32_t(stream.size()));
    a2gPush32(out, std::uint32_t(std::int64_t(keys.size()) + f.keyCountDelta));
    if (v4) a2gPush32(out, 0);
    for (std::uint32_t w : entryWords) {
        if (v5) {
            a2gPush32(out, w);
        } else {
            a2gPush16(out, std::uint16_t(w & 0x3FFF));
            a2gPush16(out, std::uint16_t(w >> 14));
        }
    }
    out.insert(out.end(), stream.begin(), stream.end());
    for (const A2gKey& k : keys)
        for (std::uint64_t w : k.words)
            for (int i = 0; i < 8; ++i) out.push_back(std::uint8_t(w >> (8 * i)));
    return out;
}

}  // namespace testsupport
