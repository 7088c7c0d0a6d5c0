#include "support/A1gWriter.h"

#include <algorithm>
#include <cstring>

namespace testsupport {

namespace {

void a1gPut(std::vector<std::uint8_t>& out, std::size_t at, const void* p, std::size_t n) {
    if (out.size() < at + n) out.resize(at + n);
    std::memcpy(out.data() + at, p, n);
}
void a1gWord(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) { a1gPut(out, at, &v, 4); }
void a1gFloat(std::vector<std::uint8_t>& out, std::size_t at, float v) { a1gPut(out, at, &v, 4); }
std::size_t a1gAlign(std::size_t v) { return (v + 15) / 16 * 16; }

}  // namespace

std::vector<A1gKey> a1gLinear(float from, float to, float end) { return {A1gKey{0, 0, to - from, from, end}}; }
std::vector<A1gKey> a1gConstant(float value, float end) { return {A1gKey{0, 0, 0, value, end}}; }

std::vector<std::uint8_t> writeA1g(const A1gFile& f) {
    std::vector<std::uint8_t> out(32, 0);
    std::memcpy(out.data(), "_A1G", 4);
    std::memcpy(out.data() + 4, f.version.data(), std::min<std::size_t>(4, f.version.size()));
    out[12] = f.kind;
    out[13] = f.flags;
    out[15] = f.morphGroup;
    a1gFloat(out, 16, f.duration);
    std::size_t at = a1gAlign(32 + 4 * f.entries.size());
    out.resize(at, 0);
    for (std::size_t e = 0; e < f.entries.size(); ++e) {
        const std::size_t entry = at;
        a1gWord(out, 32 + 4 * e, std::uint32_t((entry - 32) / 16));
        const auto& tracks = f.entries[e];
        out.resize(entry + 4 + 8 * tracks.size(), 0);
        out[entry] = std::uint8_t(tracks.size());
        out[entry + 1] = std::uint8_t(tracks.size() >> 8);
        at = a1gAlign(out.size());
        for (std::size_t j = 0; j < tracks.size(); ++j) {
            const std::size_t track = at;
            const A1gTrack& t = tracks[j];
            a1gWord(out, entry + 4 + 8 * j, t.id);
            a1gWord(out, entry + 8 + 8 * j, std::uint32_t((track - entry) / 16));
            a1gWord(out, track, t.type);
            at = a1gAlign(track + 4 + 8 * t.channels.size());
            out.resize(at, 0);
            for (std::size_t c = 0; c < t.channels.size(); ++c) {
                const auto& keys = t.channels[c];
                a1gWord(out, track + 4 + 8 * c, std::uint32_t(keys.size()));
                a1gWord(out, track + 8 + 8 * c, std::uint32_t((at - track) / 16));
                for (std::size_t k = 0; k < keys.size(); ++k) {
                    const float v[4] = {keys[k].a, keys[k].b, keys[k].c, keys[k].d};
                    a1gPut(out, at + 16 * k, v, 16);
                }
                for (std::size_t k = 0; k < keys.size(); ++k) a1gFloat(out, at + 16 * keys.size() + 4 * k, keys[k].end);
                at = a1gAlign(at + 20 * keys.size());
                out.resize(at, 0);
            }
        }
    }
    if (out.size() < 48) out.resize(48, 0);
    out.resize(a1gAlign(out.size()), 0);
    a1gWord(out, 8, f.forcedSize ? f.forcedSize : std::uint32_t(out.size() / 16));
    return out;
}

}  // namespace testsupport
