#pragma once
// 2D primitives that keep many shapes in one vertex block and draw them
// with one draw: independent quads in one triangle strip, line segments,
// and a pie-shaped fan cut from a circular area of a texture.
#include <cstdint>

#include "framework/prim/QVPrimBase2D.h"

namespace brisal {

// Quad k owns vertices 6k .. 6k+5 of the strip: its four corners (top-left,
// top-right, bottom-left, bottom-right), the last repeated twice, and the
// repeat overwritten with the next quad's first corner when that is set.
// The joining triangles have two equal corners and draw nothing.
class QVPrimQuads2D : public QVPrimBase2D {
public:
    QVPrimQuads2D(std::uint32_t quadCount, vexa::CTexture* texture);
    QVPrimQuads2D() = default;
    void createQuads(std::uint32_t quadCount, vexa::CTexture* texture);
    // Corners (x, y, z) each; the caller keeps k inside the block.
    void setQuad(std::uint32_t k, const float p0[3], const float p1[3], const float p2[3], const float p3[3]);
    void setQuadRect(std::uint32_t k, const float position[3], const float size[2]);
    void setQuadUV(std::uint32_t k, const float uv0[2], const float uv1[2]);
    void setQuadColor(std::uint32_t k, std::uint32_t color);
    // Quads the block holds, and a fresh start for a reused block (the
    // vertices stay; nothing counts as used until set again).
    std::uint32_t quadCapacity() const { return std::uint32_t(capacity() / 6); }
    void resetQuadCount() { resetUsed(); }
};

// Line i owns vertices 2i and 2i+1 of a line list.
class QVPrimLines2D : public QVPrimBase2D {
public:
    explicit QVPrimLines2D(std::uint32_t lineCount);
    // No vertices until createLines.
    QVPrimLines2D() = default;
    void createLines(std::uint32_t lineCount);
    void setLine(std::uint32_t i, const float p0[3], const float p1[3]);
    void setLineColor(std::uint32_t i, std::uint32_t color);
    std::uint32_t lineCount() const { return lineCount_; }

private:
    std::uint32_t lineCount_ = 0;
};

// Triangle i owns vertices 3i (the centre) and 3i+1, 3i+2 (two rim points).
// Angle 0 points up the screen and the fan turns clockwise.
class QVPrimFan2D : public QVPrimBase2D {
public:
    QVPrimFan2D();
    // Source position and radius are in pixels of a 720-line layout; the
    // texture is drawn at 1080 lines. The arc angle is not kept.
    void setFan(const float centre[4], float radius, const float source[2], float textureWidth, float textureHeight,
                std::uint32_t segments, float startAngle, float arcAngle);

    std::uint8_t doubleUV = 0;
    std::uint32_t segments() const { return segments_; }

private:
    void build(float arcAngle);

    float centre_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float radius_ = 10.0f;
    float source_[2] = {0.0f, 0.0f};
    float textureSize_[2] = {1.0f, 1.0f};
    std::uint32_t segments_ = 64;
    float startAngle_ = 0.0f;
};

}  // namespace brisal
