#include "engine/screenlayout/LayoutDeviceState.h"

#include "engine/graphics/CDisplayList.h"

namespace vexa::scl {

namespace {
// Engine comparison and stencil-operation numbers.
constexpr std::uint32_t kMaskCompareEqual = 2;
constexpr std::uint32_t kMaskCompareGreater = 4;
constexpr std::uint32_t kMaskCompareNotEqual = 5;
constexpr std::uint32_t kMaskCompareAlways = 7;
constexpr std::uint32_t kMaskStencilKeep = 0;
constexpr std::uint32_t kMaskStencilReplace = 2;
}  // namespace

void CaptureStateBlock(SDeviceStateBlock* block, const CDisplayList& device) {
    if (!block) return;
    const CRenderContext::SFixedStates s = device.fixedStates();
    block->blendEnable = s.blendEnable[0];
    // Bit 31 of the mirror's first value only says the targets differ.
    block->blend = device.blendValue(0) & 0x7FFFFFFFu;
    block->alphaTest = s.alphaTestEnable;
    block->alphaFunc = s.alphaFunc;
    block->alphaRef = s.alphaRef;
    block->stencil = s.stencilEnable;
    block->depth = s.depthEnable;
    block->depthWrite = s.depthWrite;
    block->colourWrite = s.colorWrite[0];
    block->alphaWrite = s.alphaWrite[0];
}

void ApplyStateBlock(CDisplayList& device, const SDeviceStateBlock& block) {
    device.SetBlendEnable(0, block.blendEnable != 0);
    device.SetBlend(0, block.blend);
    device.SetAlphaTestEnable(block.alphaTest != 0);
    device.SetAlphaFunc(block.alphaFunc, block.alphaRef);
    device.SetStencilEnable(block.stencil != 0);
    device.SetDepthEnable(block.depth != 0);
    device.SetDepthWrite(block.depthWrite != 0);
    device.SetColorWriteMask(0, block.colourWrite & 1, block.colourWrite & 2, block.colourWrite & 4,
                             block.alphaWrite != 0);
}

void BeginMaskWrite(CDisplayList& device, std::uint32_t bit) {
    const std::uint32_t mask = 1u << (bit & 31);
    const CRenderContext::SFixedStates s = device.fixedStates();
    device.SetDepthEnable(false);
    device.SetDepthWrite(false);
    device.SetStencilEnable(true);
    device.SetStencilOps(kMaskStencilKeep, kMaskStencilKeep, kMaskStencilReplace);
    device.SetColorWriteMask(0, false, false, false, false);
    device.SetBlendEnable(0, true);
    device.SetAlphaTestEnable(true);
    device.SetAlphaFunc(kMaskCompareGreater, 0);
    device.SetStencilWriteMask(mask);
    device.SetStencilFunc(kMaskCompareAlways, mask, s.stencilReadMask);
}

void SetMaskTest(CDisplayList& device, std::uint32_t bit, bool inside) {
    const std::uint32_t mask = 1u << (bit & 31);
    device.SetStencilEnable(true);
    device.SetStencilFunc(inside ? kMaskCompareEqual : kMaskCompareNotEqual, mask, mask);
    device.SetStencilOps(kMaskStencilKeep, kMaskStencilKeep, kMaskStencilKeep);
}

}  // namespace vexa::scl
