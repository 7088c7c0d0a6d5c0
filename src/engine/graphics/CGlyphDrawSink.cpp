#include "engine/graphics/CGlyphDrawSink.h"

#include <bit>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CTexture.h"

namespace vexa {

namespace {
constexpr uint32_t kPixelStage = 4;
// Stage index of the inline-constant opcodes (vertex, pixel, ...).
constexpr uint32_t kPixelConstantStage = 1;
}

CGlyphDrawSink::~CGlyphDrawSink() { Finish(); }

void CGlyphDrawSink::SetGlyphTexture(CTexture* texture) {
    if (!list_ || !texture) return;
    // Quads already batched sampled the earlier texture: draw them first.
    Finish();
    list_->SetTextureWithSampler(kPixelStage, 0, &texture->body);
}

void CGlyphDrawSink::SetGlyphShader(CPixelShader* shader, uint32_t alphaTestHandle, float alphaTest) {
    if (shader == shader_ && alphaTestHandle == alphaTestHandle_ && alphaTest == alphaTest_) return;
    // Quads already batched were meant for the earlier shader.
    Finish();
    shader_ = shader;
    alphaTestHandle_ = alphaTestHandle;
    alphaTest_ = alphaTest;
}

bool CGlyphDrawSink::Open() {
    if (open_) return true;
    open_ = list_->BeginImmediate();
    if (!open_) return false;
    if (shader_) {
        list_->SetImmediatePixelMode(kCustomPixelMode, shader_);
        if (alphaTestHandle_) list_->SetShaderConstants(kPixelConstantStage, alphaTestHandle_, &alphaTest_, 1);
    } else {
        list_->SetImmediatePixelMode(kGlyphPixelMode, nullptr);
    }
    return true;
}

void CGlyphDrawSink::DrawQuad2D(const int32_t corners[8], const float uvs[8], const uint32_t colours[4],
                                uint32_t quadParam) {
    if (!list_ || !Open()) return;
    // The quad parameter is the immediate quad's depth word, bit for bit.
    list_->DrawImmediateQuadColorsInt(corners, uvs, colours, std::bit_cast<float>(quadParam));
}

void CGlyphDrawSink::Finish() {
    if (!open_) return;
    open_ = false;
    list_->EndImmediate();
}

}  // namespace vexa
