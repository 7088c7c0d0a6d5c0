#pragma once
// Nine-slice panels: a source image cut into four corners, four edges and a
// middle, laid out at any size. Corners keep their source size; the
// stretching panel stretches edges and middle, the wrapping panel repeats
// them at source size and cuts the last repetition short.
#include <cstdint>

#include "framework/prim/QVPrimLists2D.h"

namespace brisal {

class QVPrim9Slice2D : public QVPrimQuads2D {
public:
    // Source rectangle (x, y, width, height) and borders (left, top, right,
    // bottom) in texture pixels; a border of 0 or less has no part.
    void setImage(const float source[4], const float borders[4], vexa::CTexture* texture);
    // Raised to the two borders when smaller.
    void setWidth(float width);
    void setHeight(float height);
    // Kept for the next draw, which colours every vertex.
    void setColor(std::uint32_t color) override { panelColor_ = color; }

    float width() const { return width_; }
    float height() const { return height_; }
    bool layoutDirty() const { return layoutDirty_ != 0; }

    // Source pixels are given for a 720-line layout of a 1080-line texture.
    std::uint8_t scale720 = 0;
    // Wrapping panel only: every texture coordinate doubled.
    std::uint8_t doubleUV = 0;

protected:
    struct Span {
        float at, size, source0, source1;
    };
    // Quads row by row from the top-left at (0, 0).
    void layOut(const Span* columns, int columnCount, const Span* rows, int rowCount, float uvScale);
    void colourAndDraw(vexa::CDisplayList* device);

    float source_[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    float borders_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Not set before setWidth and setHeight: 0 lays out corners and edges only.
    float width_ = 0.0f;
    float height_ = 0.0f;
    std::uint8_t layoutDirty_ = 0;
    std::uint32_t panelColor_ = 0xFFFFFFFFu;
};

class QVPrim9Stretch2D : public QVPrim9Slice2D {
public:
    // Lays out at once; the layout-dirty flag stays as it is, so the next
    // draw lays out again.
    void build(vexa::CDisplayList* device);
    void draw(vexa::CDisplayList* device) override;

private:
    void layOutStretched();
};

class QVPrim9Wrap2D : public QVPrim9Slice2D {
public:
    // Lays out when the layout is dirty.
    void build(vexa::CDisplayList* device);
    // Draws nothing while the layout is dirty.
    void draw(vexa::CDisplayList* device) override;

private:
    void layOutWrapped();
};

}  // namespace brisal
