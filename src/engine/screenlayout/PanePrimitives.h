#pragma once
// Builders of the shapes panes draw: vertices and 16-bit indices appended
// to a draw list's buffers in the layout vertex format (40 bytes, or 44
// with the extended format), with the counts noted in the command's node.
// A builder without room writes nothing and answers false.
#include <cstdint>

namespace vexa::scl {

class CDrawList;
struct SDrawNode;

struct SPrimitiveSettings {
    std::uint32_t stride = 40;  // 40 or 44
    bool gammaColours = false;  // corner colours gamma-encoded before writing
};
// What the layout system sets: its vertex stride and option bit 2; the
// defaults when there is no system.
SPrimitiveSettings CurrentPrimitiveSettings();

// A caller vertex: position, three texture sets and a colour (40 bytes).
struct SPaneVertex {
    float position[3];
    float uv[3][2];
    std::uint32_t colour;
};
static_assert(sizeof(SPaneVertex) == 40, "pane vertices are 40 bytes");

bool CheckPrimitiveRoom(const CDrawList& list, const SPrimitiveSettings& settings, std::uint32_t vertices,
                        std::uint32_t indices, std::uint32_t* vertexBytes, std::uint32_t* indexBytes);
// Anchor byte: high nibble horizontal (0 left, 1 centre, 2 right), low
// nibble vertical (0 top, 1 middle, 2 bottom); y grows upwards. Corners
// top-left, top-right, bottom-left, bottom-right.
bool WriteAnchoredQuad(CDrawList& list, SDrawNode& record, const SPrimitiveSettings& settings,
                       const float size[2], std::uint8_t anchor, const float uv[3][4][2],
                       const std::uint32_t colours[4]);
// rect: left, top, right, bottom; uvRect: uMin, vMin, uMax, vMax.
bool WriteRectQuad(CDrawList& list, SDrawNode& record, const SPrimitiveSettings& settings,
                   const float rect[4], const float uvRect[4], std::uint32_t colour);
// Indices are read as the low halves of 32-bit words.
bool WriteVertices(CDrawList& list, SDrawNode& record, const SPrimitiveSettings& settings,
                   const SPaneVertex* vertices, std::uint32_t vertexCount, const std::uint32_t* indices,
                   std::uint32_t indexCount);
bool WriteCylinder(CDrawList& list, SDrawNode& record, const SPrimitiveSettings& settings,
                   const float size[2], std::uint32_t around, std::uint32_t rows);
std::uint32_t CylinderIndexCount(std::uint32_t around, std::uint32_t rows);

}  // namespace vexa::scl
