#include "engine/graphics/CGlyphDrawSink.h"

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CTexture.h"

namespace vexa {

namespace {
constexpr uint32_t kPixelStage = 4;
}

CGlyphDrawSink::~CGlyphDrawSink() { Finish(); }

void CGlyphDrawSink::SetGlyphTexture(CTexture* texture) {
    if (!list_ || !texture) return;
    // Quads already batched sampled the earlier texture: draw them first.
    Finish();
    list_->SetTextureWithSampler(kPixelStage, 0, &texture->body);
}

void CGlyphDrawSink::DrawQuad2D(const int32_t corners[8], const float uvs[8], const uint32_t colours[4],
                                uint32_t /*quadParam*/) {
    if (!list_) return;
    if (!open_) {
        open_ = list_->BeginImmediate();
        if (!open_) return;
        list_->SetImmediatePixelMode(kGlyphPixelMode, nullptr);
    }
    list_->DrawImmediateQuadColorsInt(corners, uvs, colours, 0.0f);
}

void CGlyphDrawSink::Finish() {
    if (!open_) return;
    open_ = false;
    list_->EndImmediate();
}

}  // namespace vexa
