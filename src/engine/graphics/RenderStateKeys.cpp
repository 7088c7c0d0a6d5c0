#include "engine/graphics/RenderStateKeys.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/CTextureBody.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

template <size_t N>
uint8_t lookup(const uint8_t (&table)[N], uint32_t engine, uint8_t fallback) {
    return engine < N ? table[engine] : fallback;
}

uint32_t floatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

}  // namespace

uint64_t RasterizerKey::packed() const { return uint64_t(word) | uint64_t(floatBits(slopeScaledBias)) << 32; }

uint64_t SamplerKey::packed() const {
    return uint64_t(word0) | uint64_t(word1) << 16 | uint64_t(floatBits(lodBias)) << 32;
}

SamplerKey SamplerKeyOf(const CTextureBody& body) {
    SamplerKey k;
    k.word0 = body.sampling;
    k.word1 = body.flags;
    k.lodBias = body.lodBias;
    return k;
}

SamplerKey SamplerKey::fromPacked(uint64_t packed) {
    SamplerKey k;
    k.word0 = uint16_t(packed);
    k.word1 = uint16_t(packed >> 16);
    const uint32_t bits = uint32_t(packed >> 32);
    std::memcpy(&k.lodBias, &bits, 4);
    return k;
}

uint32_t BlendValueToFlagFields(uint32_t v) {
    return (v & 7u) << 16 | ((v >> 4) & 7u) << 27 | ((v >> 8) & 0xFu) << 8 | ((v >> 12) & 0xFu) << 19 |
           ((v >> 16) & 0xFu) << 12 | ((v >> 20) & 0xFu) << 23;
}

// GPU numbering: 1 zero, 2 one, 3 source colour, 4 inverse source colour,
// 5 source alpha, 6 inverse source alpha, 7 destination alpha, 8 inverse
// destination alpha, 9 destination colour, 10 inverse destination colour,
// 11 source alpha saturated.
uint8_t GpuColorFactor(uint32_t engine) {
    static const uint8_t t[] = {1, 2, 3, 4, 5, 6, 9, 10, 7, 8, 11};
    return lookup(t, engine, 1);
}
uint8_t GpuAlphaFactor(uint32_t engine) {
    static const uint8_t t[] = {1, 2, 5, 6, 5, 6, 7, 8, 7, 8, 11};
    return lookup(t, engine, 1);
}
uint8_t GpuBlendOp(uint32_t engine) { return engine < 5 ? uint8_t(engine + 1) : 1; }
uint8_t GpuComparison(uint32_t engine) { return uint8_t((engine & 7u) + 1); }
// 6 keeps like 0. 7 has no counterpart; keeping is the harmless reading
// (an unknown operation would make the whole state object fail).
uint8_t GpuStencilOp(uint32_t engine) {
    static const uint8_t t[] = {1, 2, 3, 4, 5, 6, 1, 1};
    return lookup(t, engine, 1);
}
// GPU numbering: 1 wrap, 2 mirror, 3 clamp, 4 border.
uint32_t GpuAddressMode(uint32_t engine) {
    static const uint8_t t[] = {1, 3, 2, 4};
    return lookup(t, engine, 1);
}

platform::GpuRasterizerDesc MakeRasterizerDesc(const RasterizerKey& key) {
    platform::GpuRasterizerDesc d;
    d.fill = (key.word & 1u) ? 2 : 3;
    // Engine 1 none, 2 back, 3 front; the GPU counts 1 none, 2 front, 3 back.
    switch ((key.word >> 1) & 3u) {
    case 2: d.cull = 3; break;
    case 3: d.cull = 2; break;
    default: d.cull = 1; break;
    }
    d.frontCounterClockwise = true;
    d.depthBias = int32_t(key.word) >> 6;
    d.depthBiasClamp = 0.0f;
    d.slopeScaledDepthBias = key.slopeScaledBias;
    d.depthClip = true;
    d.scissor = (key.word >> 3) & 1u;
    d.multisample = (key.word >> 4) & 1u;
    d.antialiasedLine = (key.word >> 5) & 1u;
    return d;
}

platform::GpuBlendDesc MakeBlendDesc(const BlendKey& key) {
    platform::GpuBlendDesc d;
    d.alphaToCoverage = (key.flags & kBlendAlphaToCoverage) != 0;
    d.independentBlend = true;
    const bool differ = (key.flags & kBlendTargetsDiffer) && key.targetWords;
    for (uint32_t i = 0; i < 8; ++i) {
        platform::GpuTargetBlend& t = d.targets[i];
        t.enable = (key.flags >> i) & 1u;
        t.writeMask = uint8_t((key.writeMask >> (4 * i)) & 0xFu);
        const uint32_t f = (i == 0 || !differ) ? key.flags : BlendValueToFlagFields(key.targetWords[i - 1]);
        t.srcColor = GpuColorFactor((f >> 8) & 0xFu);
        t.dstColor = GpuColorFactor((f >> 12) & 0xFu);
        t.colorOp = GpuBlendOp((f >> 16) & 7u);
        t.srcAlpha = GpuAlphaFactor((f >> 19) & 0xFu);
        t.dstAlpha = GpuAlphaFactor((f >> 23) & 0xFu);
        t.alphaOp = GpuBlendOp((f >> 27) & 7u);
    }
    return d;
}

platform::GpuDepthStencilDesc MakeDepthStencilDesc(const DepthStencilKey& key) {
    platform::GpuDepthStencilDesc d;
    d.depthEnable = key.word & 1u;
    d.depthWrite = (key.word >> 1) & 1u;
    d.depthFunc = GpuComparison((key.word >> 2) & 7u);
    d.stencilEnable = (key.word >> 5) & 1u;
    d.stencilReadMask = uint8_t(key.word >> 6);
    d.stencilWriteMask = uint8_t(key.word >> 14);
    auto face = [](uint16_t w) {
        platform::GpuStencilFace f;
        f.fail = GpuStencilOp(w & 7u);
        f.depthFail = GpuStencilOp((w >> 3) & 7u);
        f.pass = GpuStencilOp((w >> 6) & 7u);
        f.func = GpuComparison((w >> 9) & 7u);
        return f;
    };
    d.front = face(key.front);
    d.back = face(key.back);
    return d;
}

platform::GpuSamplerDesc MakeSamplerDesc(const SamplerKey& key) {
    platform::GpuSamplerDesc d;
    const uint32_t w0 = key.word0, w1 = key.word1;
    d.addressU = GpuAddressMode(w0 & 3u);
    d.addressV = GpuAddressMode((w0 >> 2) & 3u);
    d.addressW = GpuAddressMode((w0 >> 4) & 3u);
    const uint32_t mag = (w0 >> 10) & 3u, min = (w0 >> 12) & 3u, mip = (w0 >> 14) & 3u;
    uint32_t filter = (min == 1 ? 0x10u : 0u) | (mag == 1 ? 0x4u : 0u) | (mip == 2 ? 0x1u : 0u);
    if (mag == 2) filter = 0x55;
    const bool comparison = (w1 >> 3) & 1u;
    if (comparison) filter |= 0x80;
    d.filter = filter;
    static const uint8_t anisotropy[] = {1, 2, 4, 6, 8, 10, 12, 16};
    d.maxAnisotropy = anisotropy[w1 & 7u];
    d.comparison = comparison ? GpuComparison((w1 >> 4) & 7u) : 1;
    d.mipLodBias = key.lodBias;
    // Without mips only the top level may be sampled.
    const float limit = mip == 0 ? 0.0f : 3.402823466e+38f;
    const float minLevel = float((w0 >> 6) & 0xFu);
    d.minLod = std::min(limit, minLevel);
    d.maxLod = std::max(limit, minLevel);
    return d;
}

}  // namespace vexa
