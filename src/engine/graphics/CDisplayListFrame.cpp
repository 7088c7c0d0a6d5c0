// Recording and playing of frame begin and end, texture bindings and the
// copies of texture rectangles into targets.
#include <algorithm>
#include <cstring>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/CTextureBody.h"
#include "engine/graphics/DisplayListOpcode.h"
#include "engine/graphics/DisplayListWords.h"
#include "engine/graphics/EngineFormat.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

using Op = DisplayListOpcode;
using dlword::bits;
using dlword::pointerAt;
using dlword::putPointer;
using dlword::real;

constexpr uint64_t kNoTexture = ~uint64_t(0);

platform::GpuViewDimension dimensionOfKind(uint32_t kind) {
    switch (kind) {
        case kTextureCube: return platform::GpuViewDimension::TextureCube;
        case kTextureVolume: return platform::GpuViewDimension::Texture3D;
        case kTexture2DArray: return platform::GpuViewDimension::Texture2DArray;
        case kTextureCubeArray: return platform::GpuViewDimension::TextureCubeArray;
        default: return platform::GpuViewDimension::Texture2D;
    }
}

SRect readRect(const uint32_t* w) { return SRect{int32_t(w[0]), int32_t(w[1]), int32_t(w[2]), int32_t(w[3])}; }

}  // namespace

// ---- frames ----

bool CDisplayList::BeginFrame(uint32_t clearFlags, uint32_t color, float depth, uint32_t stencil) {
    CRenderSurface* target = frameColor();
    if (!target || !exec_) return false;
    CRenderSurface* depthTarget = frameDepth();
    TargetLevel* level = PushTargetLevel(&target, depthTarget, 1);
    if (!level) return false;
    const SRect full{0, 0, int32_t(target->width()), int32_t(target->height())};
    level->viewports[0] = level->scissors[0] = full;
    uint32_t* w = Emit(3);
    w[0] = CommandHeaderAB(Op::BeginFrame, clearFlags, stencil);
    w[1] = color;
    w[2] = bits(depth);
    UnbindTexture(target->resource());
    if (depthTarget) UnbindTexture(depthTarget->resource());
    OnClearRecorded(clearFlags);
    return true;
}

void CDisplayList::EndFrame(uint32_t flags) {
    CRenderContext::PopRenderTargets(flags);
    Emit2(uint32_t(Op::EndFrame), flags);
    ForgetBindings();
    ForgetTextureSlots();
    FlushCommands(true);
}

// ---- textures ----

void CDisplayList::ForgetTextureSlots() {
    for (auto& stage : textures_)
        for (STextureSlot& slot : stage) slot = STextureSlot{};
}

void CDisplayList::RecordTexture(uint32_t stage, uint32_t slot, uint64_t id, platform::GpuView* view,
                                 const platform::GpuResource* resource) {
    if (stage >= 6 || slot >= 16) return;
    STextureSlot& cached = textures_[stage][slot];
    if (cached.id == id && cached.view == view) return;
    uint32_t* w = Emit(5);
    w[0] = CommandHeaderAB(Op::Texture, stage, slot);
    w[1] = uint32_t(id);
    w[2] = uint32_t(id >> 32);
    putPointer(w + 3, view);
    cached = STextureSlot{id, view, view ? resource : nullptr};
}

void CDisplayList::SetTextureWithSampler(uint32_t stage, uint32_t slot, const CTextureBody* body) {
    if (!body) return RecordTexture(stage, slot, kNoTexture, nullptr, nullptr);
    platform::GpuView* view = body->ViewInUse();
    if (!view) return;
    RecordTexture(stage, slot, reinterpret_cast<uintptr_t>(body), view, body->resource);
}

void CDisplayList::SetTexture(uint32_t stage, uint32_t slot, const CTextureBody* body) {
    if (stage >= 6 || slot >= kResourceSlots) return;
    platform::GpuView* view = body ? body->ViewInUse() : nullptr;
    if (body && !view) return;
    uint32_t* w = Emit(3);
    w[0] = CommandHeaderAB(Op::TextureViewUncached, stage, slot);
    putPointer(w + 1, body);
    // The slot's sampler stays what it was, so a later opcode 30 of the
    // same body must still be recorded.
    if (slot < 16) textures_[stage][slot] = STextureSlot{kNoTexture, view, view ? body->resource : nullptr};
}

bool CDisplayList::SetTextureAsFormat(uint32_t stage, uint32_t slot, CTextureBody* body, uint32_t format) {
    if (!body || format == body->Format()) {
        SetTextureWithSampler(stage, slot, body);
        return body && body->ViewInUse();
    }
    auto* view = static_cast<platform::GpuView*>(body->derived);
    if (!view || body->marker != format) {
        const EngineFormatInfo f = GetEngineFormat(format);
        const uint32_t viewFormat = body->IsSRGB() && f.viewSrgb ? f.viewSrgb : f.view;
        if (!body->resource || !viewFormat) return false;
        platform::GpuViewDesc d;
        d.format = viewFormat;
        d.dimension = dimensionOfKind(body->Kind());
        d.levelCount = std::max(1u, body->MipCount());
        const uint32_t kind = body->Kind();
        d.sliceCount = kind == kTexture2DArray || kind == kTextureCubeArray ? std::max<uint32_t>(1, body->depth) : 1;
        platform::GpuView* made = nullptr;
        if (device()->createShaderView(body->resource, &d, &made) != platform::GPU_OK || !made) return false;
        // Commands recorded this frame may still name the view it replaces.
        if (body->derived) RetireObject(body->derived);
        body->derived = made;
        body->marker = uint8_t(format);
        view = made;
    }
    RecordTexture(stage, slot, reinterpret_cast<uintptr_t>(body), view, body->resource);
    return true;
}

void CDisplayList::SetTextureSurface(uint32_t stage, uint32_t slot, CTexture* texture, uint32_t index) {
    if (!texture) return SetTextureWithSampler(stage, slot, nullptr);
    CRenderSurface* surface = texture->Surface(index);
    platform::GpuView* view = surface ? surface->ShaderView(device(), texture->body.IsSRGB()) : nullptr;
    if (!view) return;
    RecordTexture(stage, slot, reinterpret_cast<uintptr_t>(&texture->body), view, texture->body.resource);
}

void CDisplayList::UnbindTexture(const platform::GpuResource* resource) {
    if (!resource) return;
    for (uint32_t stage = 0; stage < 6; ++stage)
        for (uint32_t slot = 0; slot < 16; ++slot)
            if (textures_[stage][slot].resource == resource) RecordTexture(stage, slot, kNoTexture, nullptr, nullptr);
}

void CDisplayList::RetireObject(platform::GpuObject* object) {
    if (object) retired_.push_back(object);
}

void CDisplayList::ReleaseRetired() {
    for (platform::GpuObject* o : retired_) o->release();
    retired_.clear();
}

// ---- copies ----

void CDisplayList::RecordCopy(Op op, uint32_t index, const SRect& destination, const CTextureBody* source,
                              const SRect* sourceRect) {
    const SRect whole{0, 0, int32_t(source->width), int32_t(source->height)};
    const SRect& from = sourceRect ? *sourceRect : whole;
    uint32_t* w = Emit(11);
    w[0] = CommandHeader(op, index);
    const uint32_t rects[8] = {uint32_t(destination.x), uint32_t(destination.y), uint32_t(destination.width),
                               uint32_t(destination.height), uint32_t(from.x), uint32_t(from.y),
                               uint32_t(from.width), uint32_t(from.height)};
    std::copy(rects, rects + 8, w + 1);
    putPointer(w + 9, source);
    // A copy that is drawn binds the built-in shaders on the executor.
    if (!isImmediate()) {
        ForgetShader(0);
        ForgetShader(4);
    }
    Heavy();
}

void CDisplayList::CopyToRenderTarget(uint32_t index, const SRect* destination, const CTextureBody* source,
                                      const SRect* sourceRect) {
    CRenderSurface* target = TopColor(index);
    if (!source || !target || index >= GetColorTargetCount()) return;
    const SRect whole{0, 0, int32_t(target->width()), int32_t(target->height())};
    RecordCopy(Op::CopyToTarget, index, destination ? *destination : whole, source, sourceRect);
}

void CDisplayList::CopyToBackBuffer(const SRect* destination, const CTextureBody* source, const SRect* sourceRect) {
    CRenderSurface* target = backBufferSurface();
    if (!source || !target) return;
    const SRect whole{0, 0, int32_t(target->width()), int32_t(target->height())};
    RecordCopy(Op::CopyToBackBuffer, 0, destination ? *destination : whole, source, sourceRect);
}

// ---- inline constants ----

void CDisplayList::SetShaderConstants(uint32_t opcodeStage, uint32_t location, const void* data, uint32_t words) {
    if (opcodeStage >= 6 || !data || words == 0 || words > 0xFFFF) return;
    uint32_t* w = Emit(2 + words);
    w[0] = CommandHeader(DisplayListOpcode(uint32_t(Op::VertexConstants) + opcodeStage), words);
    w[1] = location;
    std::memcpy(w + 2, data, size_t(words) * 4);
}

void CDisplayList::SetShaderConstantArray(uint32_t opcodeStage, uint32_t location, uint32_t elementSize,
                                          uint32_t first, uint32_t count, const void* data) {
    if (opcodeStage >= 6 || !data || count == 0 || count > 0xFFFF || first > 0xFFFF || elementSize == 0 ||
        elementSize > 0xFF)
        return;
    const uint32_t payload = (count * elementSize + 3) / 4;
    uint32_t* w = Emit(3 + payload);
    w[0] = CommandHeader(DisplayListOpcode(uint32_t(Op::VertexConstantArray) + opcodeStage), elementSize);
    w[1] = location;
    w[2] = count << 16 | first;
    w[2 + payload] = 0;
    std::memcpy(w + 3, data, size_t(count) * elementSize);
}

// ---- playing ----

bool CDisplayList::PlayFrameCommand(CRenderContext& c, const uint32_t* w) {
    const uint32_t h = w[0];
    switch (CommandOpcode(h)) {
        case Op::BeginFrame: c.BeginFrame(CommandA(h), w[1], real(w[2]), CommandB(h)); return true;
        case Op::EndFrame: c.EndFrame(w[1]); return true;
        case Op::Texture: {
            const uint64_t id = uint64_t(w[1]) | uint64_t(w[2]) << 32;
            auto* view = pointerAt<platform::GpuView>(w + 3);
            if (!view || id == kNoTexture) {
                c.SetShaderViewWithSampler(CommandA(h), CommandB(h), nullptr, SamplerKey::none());
                return true;
            }
            c.SetShaderViewWithSampler(CommandA(h), CommandB(h), view,
                                       SamplerKeyOf(*reinterpret_cast<const CTextureBody*>(uintptr_t(id))));
            return true;
        }
        case Op::TextureViewUncached:
            c.SetTexture(CommandA(h), CommandB(h), pointerAt<const CTextureBody>(w + 1));
            return true;
        case Op::CopyToTarget:
        case Op::CopyToBackBuffer: {
            CRenderSurface* target =
                CommandOpcode(h) == Op::CopyToTarget ? c.TopColor(CommandC(h)) : c.backBufferSurface();
            c.CopyTextureToSurface(target, readRect(w + 1), pointerAt<const CTextureBody>(w + 9), readRect(w + 5));
            return true;
        }
        case Op::VertexConstants:
        case Op::PixelConstants:
        case Op::GeometryConstants:
        case Op::HullConstants:
        case Op::DomainConstants:
        case Op::ComputeConstants:
            c.WriteConstants(kConstantOpcodeStage[uint32_t(CommandOpcode(h)) - uint32_t(Op::VertexConstants)], w[1],
                             w + 2, CommandC(h) * 4);
            return true;
        case Op::VertexConstantArray:
        case Op::PixelConstantArray:
        case Op::GeometryConstantArray:
        case Op::HullConstantArray:
        case Op::DomainConstantArray:
        case Op::ComputeConstantArray: {
            const uint32_t stage =
                kConstantOpcodeStage[uint32_t(CommandOpcode(h)) - uint32_t(Op::VertexConstantArray)];
            const uint32_t size = CommandA(h), stride = size < 16 ? 16 : size;
            const uint32_t first = w[2] & 0xFFFF, count = w[2] >> 16;
            const auto* bytes = reinterpret_cast<const uint8_t*>(w + 3);
            for (uint32_t k = 0; k < count; ++k) {
                const uint32_t offset = (w[1] & 0xFFFF) + (first + k) * stride;
                if (offset > 0xFFFF) break;
                c.WriteConstants(stage, (w[1] & ~0xFFFFu) | offset, bytes + size_t(k) * size, size);
            }
            return true;
        }
        default: return false;
    }
}

}  // namespace vexa
