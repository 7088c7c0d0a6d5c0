#include "engine/screenlayout/LayoutUtil.h"

#include <algorithm>
#include <cmath>

#include "engine/screenlayout/CLayoutFont.h"
#include "engine/screenlayout/CTextWriter.h"

namespace vexa::scl {

namespace {
constexpr float kLayoutUtilDegToRad = 0.017453292f;
constexpr std::uint8_t kLayoutUtilAnchors[9] = {0x11, 0x01, 0x21, 0x10, 0x12, 0x00, 0x02, 0x20, 0x22};
constexpr float kLayoutUtilOutline[8][3] = {{-1, 0, 1.0f},   {1, 0, 1.0f},     {0, 1, 1.0f},
                                            {0, -1, 1.0f},   {-1, 1, 0.7171f}, {-1, -1, 0.7171f},
                                            {1, 1, 0.7171f}, {1, -1, 0.7171f}};

std::int32_t layoutUtilRound(float v) { return std::int32_t(v >= 0.0f ? v + 0.5f : v - 0.5f); }
std::uint32_t layoutUtilLength(const std::uint16_t* t) {
    std::uint32_t n = 0;
    while (t && t[n]) ++n;
    return n;
}
// The start of line `line`, null when the text has fewer lines.
const std::uint16_t* layoutUtilLineStart(const std::uint16_t* text, std::uint32_t line) {
    if (!text) return nullptr;
    const std::uint16_t* p = text;
    for (std::uint32_t l = 0; l < line; ++l) {
        while (*p && *p != 0x0D && *p != 0x0A) ++p;
        if (!*p) return nullptr;
        if (*p == 0x0D && p[1] == 0x0A) ++p;
        ++p;
    }
    return p;
}
void layoutUtilRotate(float out[3], const float q[4], const float v[3]) {
    // v' = v + 2 w (q x v) + 2 q x (q x v)
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float cx = y * v[2] - z * v[1], cy = z * v[0] - x * v[2], cz = x * v[1] - y * v[0];
    const float ccx = y * cz - z * cy, ccy = z * cx - x * cz, ccz = x * cy - y * cx;
    out[0] = v[0] + 2.0f * (w * cx + ccx);
    out[1] = v[1] + 2.0f * (w * cy + ccy);
    out[2] = v[2] + 2.0f * (w * cz + ccz);
}
float layoutUtilSum(const std::uint16_t* codes, const std::uint32_t* fonts, const CLayoutFont* font,
                    float size, float baseSize, bool useBase, std::uint32_t count, bool truncate) {
    if (!count) return 0.0f;
    const float b = useBase ? baseSize : 1.0f;
    const float scale = b != 0.0f ? size / b : 0.0f;
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < count; ++i) {
        SLayoutGlyph g;
        const std::uint32_t f = fonts ? fonts[i] : 0;
        if (!font || !font->HasTable(f)) return -1.0f;
        if (!font->Glyph(f, codes[i], &g)) continue;
        const float a = float(g.advance) * scale;
        sum += truncate ? std::trunc(a) : a;
    }
    return sum * b;
}
}  // namespace

float SumAdvancesTruncated(const std::uint16_t* codes, const std::uint32_t* fonts, const CLayoutFont* font,
                           float size, float baseSize, bool useBase, std::uint32_t count) {
    return layoutUtilSum(codes, fonts, font, size, baseSize, useBase, count, true);
}
float SumAdvances(const std::uint16_t* codes, const std::uint32_t* fonts, const CLayoutFont* font, float size,
                  float baseSize, bool useBase, std::uint32_t count) {
    return layoutUtilSum(codes, fonts, font, size, baseSize, useBase, count, false);
}
std::int32_t MeasureText(const std::uint16_t* text, const std::uint32_t* fonts, const CLayoutFont* font,
                         float size, float spacing, float baseSize, bool useBase) {
    const std::uint32_t n = layoutUtilLength(text);
    if (!n) return 0;
    return layoutUtilRound(SumAdvancesTruncated(text, fonts, font, size, baseSize, useBase, n)) +
           std::int32_t(float(n - 1) * spacing);
}
std::int32_t MeasureTextCeil(const std::uint16_t* text, const std::uint32_t* fonts, const CLayoutFont* font,
                             float size, float spacing, float baseSize, bool useBase) {
    const std::uint32_t n = layoutUtilLength(text);
    if (!n) return 0;
    return std::int32_t(std::ceil(SumAdvances(text, fonts, font, size, baseSize, useBase, n))) +
           std::int32_t(float(n - 1) * spacing);
}

std::uint32_t CountLines(const std::uint16_t* text) {
    std::uint32_t lines = 1;
    for (const std::uint16_t* p = text; p && *p; ++p) {
        if (*p == 0x0D && p[1] == 0x0A) ++p;
        if (*p == 0x0D || *p == 0x0A) ++lines;
    }
    return lines;
}

std::uint32_t GetLineLength(const std::uint16_t* text, std::uint32_t line, bool markupOff) {
    const std::uint16_t* p = layoutUtilLineStart(text, line);
    if (!p) return 0;
    std::uint32_t n = 0;
    for (; *p && *p != 0x0D && *p != 0x0A; ++p) {
        if (!markupOff && *p == '^') {
            if (p[1] == '^') {
                ++p;
                ++n;
            } else if (p[1] && p[2]) {
                p += 2;
                if (p[1] == '~') {
                    ++p;
                    while (p[1] && p[1] != '~') ++p;
                    if (p[1]) ++p;
                }
            } else {
                break;
            }
            continue;
        }
        ++n;
    }
    return n;
}

void GetReferenceGlyphSize(float out[2], const CLayoutFont* font, std::uint32_t fontIndex, float scaleX,
                           float scaleY) {
    const SLayoutGlyph g = font ? font->ReferenceGlyph(fontIndex) : SLayoutGlyph{};
    out[0] = float(g.advance) * scaleX;
    out[1] = float(g.height) * scaleY;
}

std::int32_t GetGlyphExtent(const CLayoutFont* font, std::uint32_t fontIndex, std::uint16_t code, float scale,
                            float spacing) {
    SLayoutGlyph g;
    if (!font || !font->Glyph(fontIndex, code, &g)) return layoutUtilRound(spacing);
    const float h = float(g.height), o = float(g.offset);
    return layoutUtilRound((h + (h > o ? h - o : 0.0f)) * scale + spacing);
}

std::int32_t GetLineHeight(const CLayoutFont* font, std::uint32_t fontIndex, float scale, float spacing) {
    const SLayoutGlyph g = font ? font->ReferenceGlyph(fontIndex) : SLayoutGlyph{};
    return std::int32_t(float(g.height) * scale + spacing);
}

bool CopyTextWithoutMarkup(std::uint16_t* destination, const std::uint16_t* text, std::uint32_t capacity) {
    if (!destination || capacity < 2) return false;
    const std::uint32_t room = capacity / 2;
    std::uint32_t n = 0;
    for (const std::uint16_t* p = text; p && *p; ++p) {
        if (*p == '^') {
            if (p[1] != '^') continue;  // an escape introducer
            ++p;
        }
        if (n + 1 >= room) return false;
        destination[n++] = *p;
    }
    destination[n] = 0;
    return true;
}

bool CopyText(std::uint16_t* destination, const std::uint16_t* text, std::uint32_t capacity) {
    const std::uint32_t n = layoutUtilLength(text);
    if (!destination || std::uint64_t(n + 1) * 2 > capacity) return false;
    for (std::uint32_t i = 0; i < n; ++i) destination[i] = text[i];
    destination[n] = 0;
    return true;
}

std::int32_t MeasureLineWidth(const std::uint16_t* text, const CLayoutFont* font, std::uint32_t fontIndex,
                              float size, float spacing, std::uint32_t line) {
    const std::uint16_t* p = layoutUtilLineStart(text, line);
    if (!p || !font) return 0;
    std::uint32_t n = 0;
    while (p[n] && p[n] != 0x0D && p[n] != 0x0A) ++n;
    if (!n) return 0;
    float run = 0.0f;
    for (std::uint32_t i = 0; i < n; ++i) {
        SLayoutGlyph g;
        if (font->Glyph(fontIndex, p[i], &g)) run += float(g.advance) * size;
    }
    return std::int32_t(run + float(n - 1) * spacing);
}

bool AppendNarrowText(CTextWriter* writer, const char* bytes, std::uint32_t length, bool flag) {
    if (!writer || !bytes) return false;
    for (std::uint32_t i = 0; i < length; ++i)
        if (!writer->PutChar(std::uint8_t(bytes[i]), CTextWriter::kCurrentFont)) return false;
    return true;
}

bool AppendText(CTextWriter* writer, const std::uint16_t* codes, std::uint32_t length) {
    if (!writer || !codes) return false;
    for (std::uint32_t i = 0; i < length; ++i)
        if (!writer->PutChar(codes[i], CTextWriter::kCurrentFont)) return false;
    return true;
}

std::uint32_t AnchorIndexFromCode(std::uint8_t code) {
    for (std::uint32_t i = 0; i < 9; ++i)
        if (kLayoutUtilAnchors[i] == code) return i;
    return 0;
}
std::uint8_t AnchorCodeFromIndex(std::uint32_t index) { return index < 9 ? kLayoutUtilAnchors[index] : 0x11; }

void GetOutlineOffset(std::int32_t* x, std::int32_t* y, std::uint32_t direction, float edgeWidth,
                      float scaleX, float scaleY) {
    const float* d = kLayoutUtilOutline[direction & 7];
    *x = layoutUtilRound(d[2] * edgeWidth * scaleX * d[0]);
    *y = layoutUtilRound(d[2] * edgeWidth * scaleY * d[1]);
}

void GetPixelOffset(std::int32_t out[2], float a, float b, float sx, float sy) {
    out[0] = layoutUtilRound(a * sx);
    out[1] = layoutUtilRound(-(b * sy));
}

std::uint32_t SetByte(std::uint32_t word, std::uint32_t index, std::uint8_t value) {
    if (index > 3) return word;
    const std::uint32_t shift = index * 8;
    return (word & ~(0xFFu << shift)) | std::uint32_t(value) << shift;
}

std::uint8_t UnpackColor(float out[4], std::uint32_t colour) {
    for (int i = 0; i < 4; ++i) out[i] = float(colour >> (8 * i) & 0xFF) / 255.0f;
    return std::uint8_t(colour >> 24);
}

std::uint32_t GammaEncodeColor(std::uint32_t colour) {
    std::uint32_t out = colour & 0xFF000000u;
    for (int i = 0; i < 3; ++i) {
        const float c = float(colour >> (8 * i) & 0xFF) / 255.0f;
        out |= std::uint32_t(255.0f * std::pow(c, 0.454545f)) << (8 * i);
    }
    return out;
}

std::uint32_t IsUnitQuad(const float uv0[2], const float uv1[2], const float uv2[2], const float uv3[2]) {
    const bool unit = uv0[0] == 0.0f && uv0[1] == 0.0f && uv1[0] == 1.0f && uv1[1] == 0.0f &&
                      uv2[0] == 0.0f && uv2[1] == 1.0f && uv3[0] == 1.0f && uv3[1] == 1.0f;
    return unit ? 2u : 3u;
}

void InitUnitQuad(float uv0[2], float uv1[2], float uv2[2], float uv3[2]) {
    uv0[0] = 0.0f, uv0[1] = 0.0f;
    uv1[0] = 1.0f, uv1[1] = 0.0f;
    uv2[0] = 0.0f, uv2[1] = 1.0f;
    uv3[0] = 1.0f, uv3[1] = 1.0f;
}

void GetScaleOfMatrix(float out[2], const float m[2][3]) {
    for (int r = 0; r < 2; ++r) out[r] = std::sqrt(m[r][0] * m[r][0] + m[r][1] * m[r][1] + m[r][2] * m[r][2]);
}
void GetScaleOfMatrix3(float out[3], const float m[3][3]) {
    for (int r = 0; r < 3; ++r) out[r] = std::sqrt(m[r][0] * m[r][0] + m[r][1] * m[r][1] + m[r][2] * m[r][2]);
}

void GetUpVector(float out[4], const float q[4]) {
    const float v[3] = {0.0f, 1.0f, 0.0f};
    layoutUtilRotate(out, q, v);
    out[3] = q[3];
}
void GetForwardVector(float out[4], const float q[4]) {
    const float v[3] = {0.0f, 0.0f, 1.0f};
    layoutUtilRotate(out, q, v);
    out[3] = q[3];
}

void EulerDegreesToQuaternion(float out[4], const float degrees[3]) {
    // Rotation about x, then y, then z (row vectors), taken to a quaternion.
    const float hx = degrees[0] * kLayoutUtilDegToRad * 0.5f, hy = degrees[1] * kLayoutUtilDegToRad * 0.5f,
                hz = degrees[2] * kLayoutUtilDegToRad * 0.5f;
    const float cx = std::cos(hx), sx = std::sin(hx), cy = std::cos(hy), sy = std::sin(hy), cz = std::cos(hz),
                sz = std::sin(hz);
    out[0] = sx * cy * cz - cx * sy * sz;
    out[1] = cx * sy * cz + sx * cy * sz;
    out[2] = cx * cy * sz - sx * sy * cz;
    out[3] = cx * cy * cz + sx * sy * sz;
}

std::uint32_t LookupModeTable(std::uint32_t i) {
    static constexpr std::uint32_t kTable[2] = {4, 0};
    return i < 2 ? kTable[i] : 0;
}

bool ClipRectWithUV(SQuadPoint q[4], float uv[4][2], const std::int32_t clip[4]) {
    const std::int32_t left = q[0].x, right = q[1].x, top = q[0].y, bottom = q[2].y;
    if (right <= clip[0] || left >= clip[2] || bottom <= clip[1] || top >= clip[3]) return false;
    const float w = float(right - left), h = float(bottom - top);
    if (left < clip[0] && w > 0.0f) {
        const float d = float(clip[0] - left);
        const float u = uv[0][0] + d / w * (uv[1][0] - uv[0][0]);
        q[0].x = q[2].x = clip[0];
        uv[0][0] = uv[2][0] = u;
    }
    if (right > clip[2] && w > 0.0f) {
        const float d = float(right - clip[2]);
        const float u = uv[1][0] - d / w * (uv[1][0] - uv[0][0]);
        q[1].x = q[3].x = clip[2];
        uv[1][0] = uv[3][0] = u;
    }
    if (top < clip[1] && h > 0.0f) {
        const float d = float(clip[1] - top);
        const float v = uv[0][1] + d / h * (uv[2][1] - uv[0][1]);
        q[0].y = q[1].y = clip[1];
        uv[0][1] = uv[1][1] = v;
    }
    if (bottom > clip[3] && h > 0.0f) {
        const float d = float(bottom - clip[3]);
        const float v = uv[2][1] - d / h * (uv[2][1] - uv[0][1]);
        q[2].y = q[3].y = clip[3];
        uv[2][1] = uv[3][1] = v;
    }
    return true;
}

void FadeCornerAlphas(std::uint32_t colours[4], const SQuadPoint quad[4], const std::int32_t clip[4],
                      float fadeLeft, float fadeTop, float fadeRight, float fadeBottom) {
    for (int i = 0; i < 4; ++i) {
        float factor = 1.0f;
        const float x = float(quad[i].x), y = float(quad[i].y);
        const float l = float(clip[0]), t = float(clip[1]), r = float(clip[2]), b = float(clip[3]);
        if (fadeLeft != 0.0f && x < l + fadeLeft)
            factor *= x <= l ? 0.0f : 1.0f - (l + fadeLeft - x) / fadeLeft;
        if (fadeRight != 0.0f && x > r - fadeRight)
            factor *= x >= r ? 0.0f : 1.0f - (x - (r - fadeRight)) / fadeRight;
        if (fadeTop != 0.0f && y < t + fadeTop) factor *= y <= t ? 0.0f : 1.0f - (t + fadeTop - y) / fadeTop;
        if (fadeBottom != 0.0f && y > b - fadeBottom)
            factor *= y >= b ? 0.0f : 1.0f - (y - (b - fadeBottom)) / fadeBottom;
        const std::uint32_t alpha = std::uint32_t(float(colours[i] >> 24) * factor);
        colours[i] = (colours[i] & 0x00FFFFFFu) | (alpha & 0xFF) << 24;
    }
}

void ComputeAnchoredQuad(float out[4][3], const float size[2], const float position[3], std::uint8_t anchor,
                         const float* matrix) {
    const std::uint32_t h = std::min<std::uint32_t>(anchor & 0x0F, 2),
                        v = std::min<std::uint32_t>(anchor >> 4, 2);
    const float left = position[0] - size[0] * 0.5f * float(h);
    const float top = position[1] - size[1] * 0.5f * float(v);
    const float xs[4] = {left, left + size[0], left, left + size[0]};
    const float ys[4] = {top, top, top + size[1], top + size[1]};
    for (int i = 0; i < 4; ++i) {
        const float p[4] = {xs[i], ys[i], position[2], 1.0f};
        if (!matrix) {
            out[i][0] = p[0], out[i][1] = p[1], out[i][2] = p[2];
            continue;
        }
        for (int c = 0; c < 3; ++c)
            out[i][c] =
                p[0] * matrix[c] + p[1] * matrix[4 + c] + p[2] * matrix[8 + c] + p[3] * matrix[12 + c];
    }
}

}  // namespace vexa::scl
