// The sprite side of JText: the quads primitive its glyphs are drawn with,
// their texture rectangles and colours, the draw with the text's state and
// matrix, the off-screen test and the position queries.
#include <algorithm>
#include <cstdio>

#include "engine/core/DebugPrint.h"
#include "framework/prim/QVPrimLists2D.h"
#include "game/ui/JFontManager.h"
#include "game/ui/JText.h"

namespace {

// Headroom so that texts which change often reuse their block.
constexpr std::uint32_t kSpareQuads = 10, kMinQuads = 20;

std::uint32_t drawnColor(const JText::Placement& p) {
    return JText::isIconCode(p.code) ? p.color | 0x00FFFFFFu : p.color;
}

void transformCorner(const float in[4], const Matrix4& m, float out[4]) {
    for (int c = 0; c < 4; ++c)
        out[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + in[3] * m.m[3][c];
}

// The UI screen as clip space: 1280 x 720 pixels, y down, depth as given.
Matrix4 screenClip() {
    Matrix4 m = Matrix4::identity();
    m.m[0][0] = 1.0f / 640.0f;
    m.m[1][1] = -1.0f / 360.0f;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    return m;
}

}  // namespace

void JText::setUpPrim() {
    placed_ = std::uint32_t(placements_.size());
    if (placed_ == 0) {
        prim_.reset();
        return;
    }
    const std::uint32_t needed = std::max(placed_ + kSpareQuads, kMinQuads);
    const JFontManager* fonts = JFontManager::getInstance();
    const JFont* font = fonts ? fonts->getFont(int(font_)) : nullptr;
    vexa::CTexture* texture = font ? font->getTexture() : nullptr;
    if (!prim_ || prim_->quadCapacity() < placed_) {
        prim_ = std::make_unique<brisal::QVPrimQuads2D>(needed, texture);
    } else {
        prim_->resetQuadCount();
        prim_->setTexture(texture);
    }
    writeQuadColors();
    appliedColor_ = color_;
}

void JText::writeQuadColors() {
    if (!prim_) return;
    const JFontManager* fonts = JFontManager::getInstance();
    for (std::uint32_t i = 0; i < placements_.size() && i < prim_->quadCapacity(); ++i) {
        const Placement& p = placements_[i];
        if (fonts && p.glyph < glyphs_.size())
            fonts->spriteWordSlice(i, *prim_, int(font_), glyphs_[p.glyph]);
        prim_->setQuadColor(i, drawnColor(p));
    }
}

void JText::render(vexa::CDisplayList* device, const Matrix4* viewProjection) {
    if (cullTest && !isInView(viewProjection)) {
        prim_.reset();
        dirty_ = 1;
        return;
    }
    if (!prim_) return;
    prim_->dropShadow = std::uint8_t(dropShadow);
    prim_->outlineWidth = boldSize;
    prim_->setOutlineColor(boldColor);
    prim_->setMaterialColor(tint_);
    if (color_ != appliedColor_) {
        // Colour tags stay; only the glyphs in the old base colour follow.
        for (Placement& p : placements_)
            if (p.color == appliedColor_) p.color = color_;
        writeQuadColors();
        appliedColor_ = color_;
    }
    prim_->transform = matrix_;
    prim_->blend = blend;
    prim_->setCullMode(cullMode);
    // Without a font page (a slot that does not exist or whose file did not
    // load) the text draws nothing rather than untextured blocks.
    if (!prim_->texture()) return;
    prim_->draw(device);
}

bool JText::isInView(const Matrix4* viewProjection) const {
    if (!prim_ || (boundsExtent_[0] == 0.0f && boundsExtent_[1] == 0.0f)) return false;
    const Matrix4 clip = viewProjection ? *viewProjection : screenClip();
    const float x0 = boundsOrigin_[0], y0 = boundsOrigin_[1], z = boundsOrigin_[2];
    const float x1 = x0 + boundsExtent_[0], y1 = y0 + boundsExtent_[1];
    const float corners[4][4] = {{x0, y0, z, 1}, {x1, y0, z, 1}, {x0, y1, z, 1}, {x1, y1, z, 1}};
    for (const auto& corner : corners) {
        float world[4], out[4];
        transformCorner(corner, matrix_, world);
        transformCorner(world, clip, out);
        if (out[3] == 0.0f) continue;
        const float x = out[0] / out[3], y = out[1] / out[3], d = out[2] / out[3];
        if (x >= -1.0f && x <= 1.0f && y >= -1.0f && y <= 1.0f && d >= 0.0f && d <= 1.0f) return true;
    }
    return false;
}

void JText::calcSize(float& width, float& height) const {
    width = height = 0.0f;
    if (!prim_ || prim_->usedCount() == 0) return;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (std::uint64_t i = 0; i < prim_->usedCount(); ++i) {
        const float* p = prim_->getVertexPosition(i);
        if (!p) return;
        if (i == 0) {
            minX = maxX = p[0], minY = maxY = p[1];
            continue;
        }
        minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]);
        minY = std::min(minY, p[1]), maxY = std::max(maxY, p[1]);
    }
    width = maxX - minX;
    height = maxY - minY;
}

void JText::getFirstGlyphPos(float out[4]) const {
    std::fill(out, out + 4, 0.0f);
    if (!prim_ || prim_->usedCount() == 0) return;
    const float* p = prim_->getVertexPosition(0);
    if (!p) return;
    out[0] = p[0], out[1] = p[1], out[2] = p[2];
}

void JText::getWordPos(std::uint32_t index, float out[4]) const {
    std::fill(out, out + 4, 0.0f);
    if (placements_.empty()) {
        vexa::DebugPrint("empty vecWordUnit! [AlChemySpriteText]Func:getWordPos\n");
        return;
    }
    if (index >= placements_.size()) {
        vexa::DebugPrint("index size over [AlChemySpriteText]Func:getWordPos\n");
        return;
    }
    out[0] = placements_[index].left;
    out[1] = placements_[index].top;
    out[2] = z_;
}

void JText::releasePrim() {
    prim_.reset();
    dirty_ = 1;
}

void JText::clearLayout() {
    placements_.clear();
    prim_.reset();
}
