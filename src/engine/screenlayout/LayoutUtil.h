#pragma once
// Small operations shared across the screen-layout engine: text measuring
// over the layout font, anchor codes, colour and byte packing, quad
// clipping and fading, and rotation helpers.
#include <cstdint>

namespace vexa::scl {

class CLayoutFont;
class CTextWriter;

// ---- text measuring ----
// -1.0 when a font index has no table; 0 for count 0.
float SumAdvancesTruncated(const std::uint16_t* codes, const std::uint32_t* fonts, const CLayoutFont* font,
                           float size, float baseSize, bool useBase, std::uint32_t count);
float SumAdvances(const std::uint16_t* codes, const std::uint32_t* fonts, const CLayoutFont* font, float size,
                  float baseSize, bool useBase, std::uint32_t count);
std::int32_t MeasureText(const std::uint16_t* text, const std::uint32_t* fonts, const CLayoutFont* font,
                         float size, float spacing, float baseSize, bool useBase);
std::int32_t MeasureTextCeil(const std::uint16_t* text, const std::uint32_t* fonts, const CLayoutFont* font,
                             float size, float spacing, float baseSize, bool useBase);
std::uint32_t CountLines(const std::uint16_t* text);
std::uint32_t GetLineLength(const std::uint16_t* text, std::uint32_t line, bool markupOff);
void GetReferenceGlyphSize(float out[2], const CLayoutFont* font, std::uint32_t fontIndex, float scaleX,
                           float scaleY);
std::int32_t GetGlyphExtent(const CLayoutFont* font, std::uint32_t fontIndex, std::uint16_t code, float scale,
                            float spacing);
std::int32_t GetLineHeight(const CLayoutFont* font, std::uint32_t fontIndex, float scale, float spacing);
// Capacities in bytes; false when the destination is too small.
bool CopyTextWithoutMarkup(std::uint16_t* destination, const std::uint16_t* text, std::uint32_t capacity);
bool CopyText(std::uint16_t* destination, const std::uint16_t* text, std::uint32_t capacity);
std::int32_t MeasureLineWidth(const std::uint16_t* text, const CLayoutFont* font, std::uint32_t fontIndex,
                              float size, float spacing, std::uint32_t line);
bool AppendNarrowText(CTextWriter* writer, const char* bytes, std::uint32_t length, bool flag);
bool AppendText(CTextWriter* writer, const std::uint16_t* codes, std::uint32_t length);

// ---- anchors and packing ----
std::uint32_t AnchorIndexFromCode(std::uint8_t code);
std::uint8_t AnchorCodeFromIndex(std::uint32_t index);
// Direction 0..7: weight x edge width x scale x (dx, dy), rounded.
void GetOutlineOffset(std::int32_t* x, std::int32_t* y, std::uint32_t direction, float edgeWidth,
                      float scaleX, float scaleY);
void GetPixelOffset(std::int32_t out[2], float a, float b, float sx, float sy);
std::uint32_t SetByte(std::uint32_t word, std::uint32_t index, std::uint8_t value);
std::uint8_t UnpackColor(float out[4], std::uint32_t colour);
std::uint32_t GammaEncodeColor(std::uint32_t colour);
std::uint32_t IsUnitQuad(const float uv0[2], const float uv1[2], const float uv2[2], const float uv3[2]);
void InitUnitQuad(float uv0[2], float uv1[2], float uv2[2], float uv3[2]);
void GetScaleOfMatrix(float out[2], const float m[2][3]);
void GetScaleOfMatrix3(float out[3], const float m[3][3]);
void GetUpVector(float out[4], const float q[4]);
void GetForwardVector(float out[4], const float q[4]);
void EulerDegreesToQuaternion(float out[4], const float degrees[3]);
std::uint32_t LookupModeTable(std::uint32_t i);

// Corners top-left, top-right, bottom-left, bottom-right; clip {left, top,
// right, bottom}.
struct SQuadPoint {
    std::int32_t x = 0, y = 0;
};
bool ClipRectWithUV(SQuadPoint quad[4], float uv[4][2], const std::int32_t clip[4]);
// The corners (top-left, top-right, bottom-left, bottom-right) of a
// width x height rectangle whose anchor point (low nibble 0 left, 1 centre,
// 2 right; high nibble 0 top, 1 middle, 2 bottom; y grows downwards) sits at
// `position`, then taken through `matrix` (row-major, row vectors) when one
// is given.
void ComputeAnchoredQuad(float out[4][3], const float size[2], const float position[3], std::uint8_t anchor,
                         const float* matrix);
void FadeCornerAlphas(std::uint32_t colours[4], const SQuadPoint quad[4], const std::int32_t clip[4],
                      float fadeLeft, float fadeTop, float fadeRight, float fadeBottom);

}  // namespace vexa::scl
