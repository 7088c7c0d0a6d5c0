#include "engine/screenlayout/PanePrimitives.h"

#include <cmath>
#include <cstring>

#include "engine/math/MathUtil.h"
#include "engine/screenlayout/CDrawList.h"
#include "engine/screenlayout/CLayoutSystem.h"
#include "engine/screenlayout/LayoutUtil.h"

namespace vexa::scl {

namespace {
constexpr float kPanePrimitivePi = 3.14159265358979f;
// Layout option that gamma-encodes the builders' corner colours.
constexpr std::uint32_t kPanePrimitiveGammaOption = 4;

std::uint32_t panePrimitiveBase(const CDrawList& list, const SPrimitiveSettings& s) {
    return list.vertexBytesWritten() / s.stride;
}

// One vertex at `at`; texture sets 1 and 2 only when given, so a caller
// can leave what the buffer held.
void panePrimitivePut(std::uint8_t* at, const SPrimitiveSettings& s, const float position[3],
                      const float uv0[2], const float* uv1, const float* uv2, std::uint32_t colour) {
    std::memcpy(at, position, 12);
    std::memcpy(at + 12, uv0, 8);
    if (uv1) std::memcpy(at + 20, uv1, 8);
    if (uv2) std::memcpy(at + 28, uv2, 8);
    const std::uint32_t c = s.gammaColours ? GammaEncodeColor(colour) : colour;
    std::memcpy(at + 36, &c, 4);
}

void panePrimitiveIndices(std::uint8_t* at, std::uint32_t base, const std::uint16_t* local,
                          std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t v = std::uint16_t(base + local[i]);
        std::memcpy(at + 2 * i, &v, 2);
    }
}

bool panePrimitiveQuad(CDrawList& list, SDrawNode& record, const SPrimitiveSettings& s, float cx, float cy,
                       float hw, float hh, const float uv[3][4][2], const std::uint32_t colours[4]) {
    std::uint32_t vb = 0, ib = 0;
    if (!CheckPrimitiveRoom(list, s, 4, 6, &vb, &ib)) return false;
    const std::uint32_t base = panePrimitiveBase(list, s);
    const float corners[4][3] = {
        {cx - hw, cy + hh, 0}, {cx + hw, cy + hh, 0}, {cx - hw, cy - hh, 0}, {cx + hw, cy - hh, 0}};
    std::uint8_t* v = list.vertexCursor();
    for (int k = 0; k < 4; ++k)
        panePrimitivePut(v + k * s.stride, s, corners[k], uv[0][k], uv[1][k], uv[2][k], colours[k]);
    static const std::uint16_t kQuad[6] = {0, 1, 2, 1, 3, 2};
    panePrimitiveIndices(list.indexCursor(), base, kQuad, 6);
    list.AdvanceVertices(vb);
    list.AdvanceIndices(ib);
    record.vertexCount = 4;
    record.indexCount = 6;
    return true;
}
}  // namespace

SPrimitiveSettings CurrentPrimitiveSettings() {
    SPrimitiveSettings s;
    if (const CLayoutSystem* system = CLayoutSystem::GetInstance()) {
        s.stride = system->vertexStride();
        s.gammaColours = (system->params().options & kPanePrimitiveGammaOption) != 0;
    }
    return s;
}

bool CheckPrimitiveRoom(const CDrawList& list, const SPrimitiveSettings& settings, std::uint32_t vertices,
                        std::uint32_t indices, std::uint32_t* vertexBytes, std::uint32_t* indexBytes) {
    const std::uint64_t vb = std::uint64_t(vertices) * settings.stride;
    const std::uint64_t ib = std::uint64_t(indices) * 2;
    if (vertexBytes) *vertexBytes = std::uint32_t(vb);
    if (indexBytes) *indexBytes = std::uint32_t(ib);
    return list.vertexCursor() && list.indexCursor() && vb <= list.vertexRoom() && ib <= list.indexRoom();
}

bool WriteAnchoredQuad(CDrawList& list, SDrawNode& record, const SPrimitiveSettings& settings,
                       const float size[2], std::uint8_t anchor, const float uv[3][4][2],
                       const std::uint32_t colours[4]) {
    const float hw = size[0] * 0.5f, hh = size[1] * 0.5f;
    const std::uint32_t h = anchor >> 4, v = anchor & 0x0F;
    const float cx = h == 0 ? hw : h == 2 ? -hw : 0.0f;
    const float cy = v == 0 ? -hh : v == 2 ? hh : 0.0f;
    return panePrimitiveQuad(list, record, settings, cx, cy, hw, hh, uv, colours);
}

bool WriteRectQuad(CDrawList& list, SDrawNode& record, const SPrimitiveSettings& settings,
                   const float rect[4], const float uvRect[4], std::uint32_t colour) {
    const float hw = std::fabs(rect[2] - rect[0]) * 0.5f, hh = std::fabs(rect[1] - rect[3]) * 0.5f;
    const float uv[3][4][2] = {
        {{uvRect[0], uvRect[1]}, {uvRect[2], uvRect[1]}, {uvRect[0], uvRect[3]}, {uvRect[2], uvRect[3]}},
        {},
        {}};
    const std::uint32_t colours[4] = {colour, colour, colour, colour};
    return panePrimitiveQuad(list, record, settings, rect[0] + hw, rect[1] - hh, hw, hh, uv, colours);
}

bool WriteVertices(CDrawList& list, SDrawNode& record, const SPrimitiveSettings& settings,
                   const SPaneVertex* vertices, std::uint32_t vertexCount, const std::uint32_t* indices,
                   std::uint32_t indexCount) {
    std::uint32_t vb = 0, ib = 0;
    if ((vertexCount && !vertices) || (indexCount && !indices)) return false;
    if (!CheckPrimitiveRoom(list, settings, vertexCount, indexCount, &vb, &ib)) return false;
    const std::uint32_t base = panePrimitiveBase(list, settings);
    std::uint8_t* v = list.vertexCursor();
    for (std::uint32_t i = 0; i < vertexCount; ++i)
        panePrimitivePut(v + i * settings.stride, settings, vertices[i].position, vertices[i].uv[0],
                         vertices[i].uv[1], vertices[i].uv[2], vertices[i].colour);
    std::uint8_t* ix = list.indexCursor();
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        const std::uint16_t value = std::uint16_t(base + std::uint16_t(indices[i] & 0xFFFF));
        std::memcpy(ix + 2 * i, &value, 2);
    }
    list.AdvanceVertices(vb);
    list.AdvanceIndices(ib);
    record.vertexCount = vertexCount;
    record.indexCount = indexCount;
    return true;
}

std::uint32_t CylinderIndexCount(std::uint32_t around, std::uint32_t rows) { return rows * around * 6; }

bool WriteCylinder(CDrawList& list, SDrawNode& record, const SPrimitiveSettings& settings,
                   const float size[2], std::uint32_t around, std::uint32_t rows) {
    // No ring or no row would divide by zero below; such a cylinder has no
    // surface to draw.
    if (around == 0 || rows == 0) return false;
    const std::uint32_t vertexCount = (rows + 1) * (around + 1);
    const std::uint32_t indexCount = CylinderIndexCount(around, rows);
    std::uint32_t vb = 0, ib = 0;
    if (!CheckPrimitiveRoom(list, settings, vertexCount, indexCount, &vb, &ib)) return false;
    const std::uint32_t base = panePrimitiveBase(list, settings);
    const float radius = size[0] * 0.5f;
    std::uint8_t* v = list.vertexCursor();
    for (std::uint32_t r = 0; r <= rows; ++r) {
        for (std::uint32_t c = 0; c <= around; ++c) {
            const float a = float(c % around) * 2.0f * kPanePrimitivePi / float(around);
            const float position[3] = {MathUtil::fastCos(a) * radius,
                                       float(rows - r) * size[1] / float(rows) - size[1] * 0.5f,
                                       MathUtil::fastSin(a) * radius};
            const float uv0[2] = {c == around ? 1.0f : float(c) / float(around), float(r) / float(rows)};
            panePrimitivePut(v + (r * (around + 1) + c) * settings.stride, settings, position, uv0, nullptr,
                             nullptr, 0xFFFFFFFFu);
        }
    }
    std::uint8_t* ix = list.indexCursor();
    std::uint32_t k = 0;
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < around; ++c) {
            const std::uint16_t a = std::uint16_t(r * (around + 1) + c);
            const std::uint16_t b = std::uint16_t((r + 1) * (around + 1) + c);
            const std::uint16_t six[6] = {
                a, std::uint16_t(a + 1), b, std::uint16_t(a + 1), std::uint16_t(b + 1), b};
            panePrimitiveIndices(ix + 2 * k, base, six, 6);
            k += 6;
        }
    }
    list.AdvanceVertices(vb);
    list.AdvanceIndices(ib);
    record.vertexCount = vertexCount;
    record.indexCount = indexCount;
    return true;
}

}  // namespace vexa::scl
