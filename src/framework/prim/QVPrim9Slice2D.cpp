#include "framework/prim/QVPrim9Slice2D.h"

#include <cmath>
#include <vector>

#include "engine/graphics/CTexture.h"
#include "framework/shader/QVSharedVertexBuffer.h"

namespace brisal {

void QVPrim9Slice2D::setImage(const float source[4], const float borders[4], vexa::CTexture* texture) {
    for (int i = 0; i < 4; ++i) source_[i] = source[i], borders_[i] = borders[i];
    setTexture(texture);
    layoutDirty_ = 1;
    panelColor_ = 0xFFFFFFFFu;
}

void QVPrim9Slice2D::setWidth(float w) {
    width_ = w < borders_[0] + borders_[2] ? borders_[0] + borders_[2] : w;
    layoutDirty_ = 1;
}

void QVPrim9Slice2D::setHeight(float h) {
    height_ = h < borders_[1] + borders_[3] ? borders_[1] + borders_[3] : h;
    layoutDirty_ = 1;
}

void QVPrim9Slice2D::layOut(const Span* columns, int columnCount, const Span* rows, int rowCount, float uvScale) {
    releaseVertices();
    const int quads = columnCount * rowCount;
    if (quads <= 0) return;
    createQuads(std::uint32_t(quads), texture());
    // A texture without a size maps as one pixel rather than dividing by 0.
    float tw = 1.0f, th = 1.0f;
    if (vexa::CTexture* t = texture()) {
        if (t->body.width) tw = float(t->body.width);
        if (t->body.height) th = float(t->body.height);
    }
    const float scale = (scale720 ? 1080.0f / 720.0f : 1.0f) * uvScale;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columnCount; ++c) {
            const Span& col = columns[c];
            const Span& row = rows[r];
            const float position[3] = {col.at, row.at, 0.0f};
            const float size[2] = {col.size, row.size};
            const float uv0[2] = {col.source0 * scale / tw, row.source0 * scale / th};
            const float uv1[2] = {col.source1 * scale / tw, row.source1 * scale / th};
            const std::uint32_t k = std::uint32_t(r * columnCount + c);
            setQuadRect(k, position, size);
            setQuadUV(k, uv0, uv1);
        }
}

void QVPrim9Slice2D::colourAndDraw(vexa::CDisplayList* device) {
    if (Vertex* v = vertices()) {
        for (std::uint64_t i = 0; i < capacity(); ++i) v[i].color = panelColor_;
        markDirty();
    }
    QVPrimBase2D::draw(device);
}

// ---- stretching -------------------------------------------------------------------

void QVPrim9Stretch2D::layOutStretched() {
    const float L = borders_[0], T = borders_[1], R = borders_[2], B = borders_[3];
    const float sx = source_[0], sy = source_[1], sw = source_[2], sh = source_[3];
    auto axis = [](float s0, float sExtent, float lead, float trail, float extent, Span* out) {
        int n = 0;
        float at = 0.0f;
        const float middle = extent - lead - trail;
        if (lead > 0.0f) out[n++] = {at, lead, s0, s0 + lead}, at += lead;
        if (middle > 0.0f) out[n++] = {at, middle, s0 + lead, s0 + sExtent - trail}, at += middle;
        if (trail > 0.0f) out[n++] = {at, trail, s0 + sExtent - trail, s0 + sExtent};
        return n;
    };
    Span columns[3], rows[3];
    const int nc = axis(sx, sw, L, R, width_, columns);
    const int nr = axis(sy, sh, T, B, height_, rows);
    layOut(columns, nc, rows, nr, 1.0f);
}

void QVPrim9Stretch2D::build(vexa::CDisplayList*) { layOutStretched(); }

void QVPrim9Stretch2D::draw(vexa::CDisplayList* device) {
    if (layoutDirty_) {
        layOutStretched();
        layoutDirty_ = 0;
    }
    colourAndDraw(device);
}

// ---- wrapping ---------------------------------------------------------------------

void QVPrim9Wrap2D::layOutWrapped() {
    const float L = borders_[0], T = borders_[1], R = borders_[2], B = borders_[3];
    const float sx = source_[0], sy = source_[1], sw = source_[2], sh = source_[3];
    auto axis = [](float s0, float sExtent, float lead, float trail, float extent, std::vector<Span>& out) {
        float at = 0.0f;
        const float middle = extent - lead - trail;
        const float tile = std::fmax(1.0f, sExtent - lead - trail);
        const float tiles = std::ceil(middle / tile);
        const int count = tiles > 0.0f ? int(tiles) : 0;
        if (lead > 0.0f) out.push_back({at, lead, s0, s0 + lead}), at += lead;
        for (int i = 0; i < count; ++i) {
            if (i + 1 < count) {
                out.push_back({at, tile, s0 + lead, s0 + sExtent - trail});
                at += tile;
            } else {
                const float rest = middle - (at - lead);
                out.push_back({at, rest, s0 + lead, s0 + lead + rest});
                at += rest;
            }
        }
        if (trail > 0.0f) out.push_back({at, trail, s0 + sExtent - trail, s0 + sExtent});
    };
    std::vector<Span> columns, rows;
    axis(sx, sw, L, R, width_, columns);
    axis(sy, sh, T, B, height_, rows);
    layOut(columns.data(), int(columns.size()), rows.data(), int(rows.size()), doubleUV ? 2.0f : 1.0f);
}

void QVPrim9Wrap2D::build(vexa::CDisplayList*) {
    if (!layoutDirty_) return;
    layoutDirty_ = 0;
    layOutWrapped();
}

void QVPrim9Wrap2D::draw(vexa::CDisplayList* device) {
    if (layoutDirty_) return;
    colourAndDraw(device);
}

}  // namespace brisal
