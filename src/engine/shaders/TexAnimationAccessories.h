#pragma once
// Texture animation: per animated map a scroll speed, an offset and a
// flip-book layout turned into a texture-coordinate offset each commit,
// written into half of one of the context's txTrs01..txTrs67 entries.
#include <cstdint>

namespace vexa {

class CShader;

namespace TexAnimation {
constexpr std::uint32_t kMaps = 13;
// The registered names of the single-map accessories, in map order; may be
// changed before Register runs.
extern const char* gMapNames[kMaps];
// The (u, v) offset of one map at time vTimer = (x, y, z): scroll
// (a, b, c, d) and flip-book (cells across, cells down, time per cell,
// first cell).
void ComputeOffset(const float scroll[4], const float cells[4], const float timer[3], float out[2]);
// Writes the offset of the map whose scroll parameter is own-set index
// `index` into the context's entry for `target`; nothing for a target
// outside 0..7 or an unbound entry.
void WriteOffset(CShader* shader, std::uint32_t index, std::int32_t target);
// Registers "TexAnimationAll" and the thirteen single-map creators (once).
void Register();
}  // namespace TexAnimation

}  // namespace vexa
