// The render context's shader stages, bindings, constant copies, draws and
// immediate drawing.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CGpuBuffer.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CInputSignature.h"
#include "engine/graphics/CRenderContext.h"
#include "engine/graphics/CTextureBody.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

using platform::GpuShaderStage;

constexpr uint32_t kImmediateVertexBytes = 24;

void releaseResource(CResource* r) {
    if (r) r->Release();
}

}  // namespace

// ---- shaders ----

void CRenderContext::SetShaderOfStage(uint32_t stage, CDeviceShader* shader) {
    CDeviceShader* previous = shaders_[stage];
    if (shader == previous) return;
    FlushImmediateBatch();
    ++stateVersion_;
    shaders_[stage] = shader;
    if (context_) context_->setShader(GpuShaderStage(stage), shader ? shader->gpuShader() : nullptr);
    if (!shader) return;
    switch (stage) {
        case 0: {
            auto* vs = static_cast<CVertexShader*>(shader);
            auto* before = static_cast<CVertexShader*>(previous);
            if (!before || before->signature != vs->signature) dirty_ |= kDirtyInputLayout;
            WriteClipPlanes(0, vs->clipPlaneHandle, vs->clipPlaneCount);
            break;
        }
        case 1: {
            SetPatchControlPoints(static_cast<CHullShader*>(shader)->controlPointCount);
            break;
        }
        case 2: {
            auto* ds = static_cast<CDomainShader*>(shader);
            WriteClipPlanes(2, ds->clipPlaneHandle, ds->clipPlaneCount);
            break;
        }
        case 3: {
            auto* gs = static_cast<CGeometryShader*>(shader);
            WriteGeometryParameters();
            WriteClipPlanes(3, gs->clipPlaneHandle, gs->clipPlaneCount);
            break;
        }
        case 4:
            WriteAlphaThreshold();
            break;
        default:
            break;
    }
    MarkGrownBuffers(stage, shader);
}

void CRenderContext::SetVertexShader(CVertexShader* shader) { SetShaderOfStage(0, shader); }
void CRenderContext::SetHullShader(CHullShader* shader) { SetShaderOfStage(1, shader); }
void CRenderContext::SetDomainShader(CDomainShader* shader) { SetShaderOfStage(2, shader); }
void CRenderContext::SetGeometryShader(CGeometryShader* shader) { SetShaderOfStage(3, shader); }
void CRenderContext::SetPixelShader(CPixelShader* shader) { SetShaderOfStage(4, shader); }
void CRenderContext::SetComputeShader(CComputeShader* shader) { SetShaderOfStage(5, shader); }

void CRenderContext::MarkGrownBuffers(uint32_t stage, const CDeviceShader* shader) {
    for (uint32_t i = 0; i < shader->constantBufferCount(); ++i) {
        const SShaderConstantBuffer& cb = shader->constantBuffer(i);
        if (cb.bindSlot < 14 && cb.byteSize > boundConstantSizes_[stage][cb.bindSlot])
            constantDirty_[stage] |= 1u << cb.bindSlot;
    }
}

void CRenderContext::WriteClipPlanes(uint32_t stage, uint32_t location, uint32_t count) {
    if (!location || !count) return;
    WriteConstants(stage, location, clipStaging_, 16 * std::min(count, 8u));
}

void CRenderContext::WriteAlphaThreshold() {
    auto* ps = static_cast<CPixelShader*>(shaders_[4]);
    shaderAlphaThreshold_ = alphaThreshold_;
    if (ps && ps->alphaTestHandle) WriteConstants(4, ps->alphaTestHandle, &alphaThreshold_, 4);
}

void CRenderContext::WriteGeometryParameters() {
    auto* gs = static_cast<CGeometryShader*>(shaders_[3]);
    if (!gs) return;
    if (gs->pointSizeHandle) WriteConstants(3, gs->pointSizeHandle, &gsParam1_, 4);
    if (gs->pointSpriteEnableHandle) WriteConstants(3, gs->pointSpriteEnableHandle, &gsParam0_, 4);
    if (gs->pointScaleHandle && top_ >= 0) {
        const SRect& v = levels_[size_t(top_)].viewports[0];
        const float inverse[2] = {v.width ? 1.0f / float(v.width) : 0.0f,
                                  v.height ? 1.0f / float(v.height) : 0.0f};
        WriteConstants(3, gs->pointScaleHandle, inverse, 8);
    }
}

void CRenderContext::SetGeometryShaderInt(uint32_t value) {
    if (value == gsParam0_) return;
    ++stateVersion_;
    gsParam0_ = value;
    WriteGeometryParameters();
}

void CRenderContext::SetGeometryShaderFloat(float value) {
    if (value == gsParam1_) return;
    ++stateVersion_;
    gsParam1_ = value;
    WriteGeometryParameters();
}

// ---- constant copies ----

bool CRenderContext::AllocateConstantShadow(uint32_t stage, uint32_t slot, uint32_t keep, uint32_t newSize) {
    if (stage >= 6 || slot >= 14) return false;
    SShadow& s = shadows_[stage][slot];
    auto* bytes =
        static_cast<uint8_t*>(::operator new(newSize ? newSize : 16, std::align_val_t(16), std::nothrow));
    if (!bytes) return false;
    std::memset(bytes, 0, newSize);
    if (s.bytes) std::memcpy(bytes, s.bytes, std::min({keep, s.size, newSize}));
    ::operator delete(s.bytes, std::align_val_t(16));
    s.bytes = bytes;
    s.size = newSize;
    return true;
}

const uint8_t* CRenderContext::ConstantShadow(uint32_t stage, uint32_t slot) const {
    return stage < 6 && slot < 14 ? shadows_[stage][slot].bytes : nullptr;
}
uint32_t CRenderContext::ConstantShadowSize(uint32_t stage, uint32_t slot) const {
    return stage < 6 && slot < 14 ? shadows_[stage][slot].size : 0;
}

void CRenderContext::WriteConstants(uint32_t stage, uint32_t location, const void* data, uint32_t bytes) {
    const uint32_t slot = location >> 28, offset = location & 0xFFFF;
    if (stage >= 6 || slot >= 14) return;
    SShadow& s = shadows_[stage][slot];
    if (!s.bytes || uint64_t(offset) + bytes > s.size) return;
    std::memcpy(s.bytes + offset, data, bytes);
    constantDirty_[stage] |= 1u << slot;
}

void CRenderContext::UploadConstantBuffers(uint32_t stage, const CDeviceShader* shader) {
    if (!shader || !context_) return;
    for (uint32_t i = 0; i < shader->constantBufferCount(); ++i) {
        const SShaderConstantBuffer& cb = shader->constantBuffer(i);
        if (cb.bindSlot >= 14 || !(constantDirty_[stage] >> cb.bindSlot & 1) || !cb.buffer) continue;
        platform::GpuMapped m;
        if (context_->map(cb.buffer, 0, platform::GpuMapWriteDiscard, &m) == platform::GPU_OK) {
            const SShadow& s = shadows_[stage][cb.bindSlot];
            if (s.bytes) std::memcpy(m.bytes, s.bytes, std::min(cb.byteSize, s.size));
            context_->unmap(cb.buffer, 0);
        }
        if (boundConstants_[stage][cb.bindSlot] != cb.buffer) {
            platform::GpuBuffer* b = cb.buffer;
            context_->setConstantBuffers(GpuShaderStage(stage), cb.bindSlot, 1, &b);
            boundConstants_[stage][cb.bindSlot] = cb.buffer;
            boundConstantSizes_[stage][cb.bindSlot] = cb.byteSize;
        }
    }
    constantDirty_[stage] = 0;
}

void CRenderContext::CommitShaderConstants() {
    // Alpha threshold and clip planes changed since the shaders got them.
    if (shaderAlphaThreshold_ != alphaThreshold_) WriteAlphaThreshold();
    if (shaderClipVersion_ != clipVersion_) {
        shaderClipVersion_ = clipVersion_;
        if (auto* vs = static_cast<CVertexShader*>(shaders_[0]))
            WriteClipPlanes(0, vs->clipPlaneHandle, vs->clipPlaneCount);
        if (auto* ds = static_cast<CDomainShader*>(shaders_[2]))
            WriteClipPlanes(2, ds->clipPlaneHandle, ds->clipPlaneCount);
        if (auto* gs = static_cast<CGeometryShader*>(shaders_[3]))
            WriteClipPlanes(3, gs->clipPlaneHandle, gs->clipPlaneCount);
    }
    for (uint32_t stage = 0; stage < 5; ++stage)
        if (constantDirty_[stage] && shaders_[stage]) UploadConstantBuffers(stage, shaders_[stage]);
}

void CRenderContext::SetConstantBuffer(uint32_t stage, uint32_t slot, CConstantBuffer* buffer,
                                       const void* data) {
    if (stage >= 6 || slot >= 14) return;
    platform::GpuBuffer* b = buffer ? buffer->buffer() : nullptr;
    if (data && b && context_) {
        platform::GpuMapped m;
        if (context_->map(b, 0, platform::GpuMapWriteDiscard, &m) == platform::GPU_OK) {
            std::memcpy(m.bytes, data, size_t(buffer->size()));
            context_->unmap(b, 0);
        }
    }
    if (b == boundConstants_[stage][slot]) return;
    ++stateVersion_;
    boundConstants_[stage][slot] = b;
    boundConstantSizes_[stage][slot] = b ? b->desc().byteWidth : 0;
    constantDirty_[stage] &= ~(1u << slot);
    if (context_) context_->setConstantBuffers(GpuShaderStage(stage), slot, 1, &b);
}

// ---- buffers and views ----

void CRenderContext::SetVertexBuffer(uint32_t slot, CVertexBuffer* buffer, uint32_t stride, uint32_t offset,
                                     uint32_t frequency) {
    if (slot >= 32) return;
    SStream& s = streams_[slot];
    if (!buffer) stride = offset = 0;
    if (s.buffer == buffer && s.stride == stride && s.offset == offset) return;
    ++stateVersion_;
    s.buffer = buffer;
    s.stride = stride;
    s.offset = offset;
    platform::GpuBuffer* b = buffer ? buffer->buffer() : nullptr;
    if (context_) context_->setVertexBuffers(slot, 1, &b, &stride, &offset);
    if (!buffer) return;
    buffer->stride = stride;
    if (frequency != s.frequency) {
        s.frequency = frequency;
        dirty_ |= kDirtyInputLayout;
    }
}

void CRenderContext::SetIndexBuffer(CIndexBuffer* buffer) {
    if (buffer == indexBuffer_) return;
    ++stateVersion_;
    indexBuffer_ = buffer;
    if (context_)
        context_->setIndexBuffer(buffer ? buffer->buffer() : nullptr,
                                 buffer ? buffer->gpuFormat() : platform::gpufmt::R32_UINT, 0);
}

void CRenderContext::SetVertexDeclaration(CVertexDeclaration* declaration) {
    if (declaration == declaration_) return;
    ++stateVersion_;
    declaration_ = declaration;
    dirty_ |= kDirtyInputLayout;
}

void CRenderContext::SetStreamOutTarget(uint32_t slot, CVertexBuffer* buffer, uint32_t offset) {
    if (slot >= 4 || (streamOut_[slot] == buffer && streamOutOffsets_[slot] == offset)) return;
    ++stateVersion_;
    streamOut_[slot] = buffer;
    streamOutOffsets_[slot] = offset;
    if (!context_) return;
    platform::GpuBuffer* buffers[4];
    for (uint32_t i = 0; i < 4; ++i) buffers[i] = streamOut_[i] ? streamOut_[i]->buffer() : nullptr;
    context_->setStreamOutTargets(4, buffers, streamOutOffsets_);
}

void CRenderContext::SetBufferView(uint32_t stage, uint32_t slot, CGpuBuffer* buffer) {
    if (stage >= 6 || slot >= 128) return;
    platform::GpuView* view = buffer ? buffer->view() : nullptr;
    if (view == bufferViews_[stage][slot]) return;
    FlushImmediateBatch();
    ++stateVersion_;
    bufferViews_[stage][slot] = view;
    if (context_) context_->setShaderViews(GpuShaderStage(stage), slot, 1, &view);
}

void CRenderContext::SetRenderTargetUAV(uint32_t slot, platform::GpuView* view) {
    if (slot >= 8 || targetAccess_[slot] == view) return;
    FlushImmediateBatch();
    ++stateVersion_;
    targetAccess_[slot] = view;
    if (view) {
        targetAccessCount_ = std::max(targetAccessCount_, slot + 1);
    } else if (slot + 1 >= targetAccessCount_) {
        uint32_t n = slot;
        while (n > 0 && !targetAccess_[n - 1]) --n;
        targetAccessCount_ = n;
    }
    if (context_) context_->setAccessViews(false, 0, targetAccessCount_, targetAccess_);
    if (top_ >= 0 && slot >= levels_[size_t(top_)].colorCount) BindTopLevel();
}

void CRenderContext::SetComputeUAV(uint32_t slot, platform::GpuView* view) {
    if (slot >= 8) return;
    FlushImmediateBatch();
    ++stateVersion_;
    if (context_) context_->setAccessViews(true, slot, 1, &view);
}

void CRenderContext::CopyBuffer(CGpuBuffer* destination, CGpuBuffer* source) {
    if (!destination || !source || !context_) return;
    FlushImmediateBatch();
    context_->copyResource(destination->buffer(), source->buffer());
}

void CRenderContext::Dispatch(uint32_t x, uint32_t y, uint32_t z) {
    if (!context_) return;
    if (constantDirty_[5] && shaders_[5]) UploadConstantBuffers(5, shaders_[5]);
    context_->dispatch(x, y, z);
    ++dispatches_;
}

bool CRenderContext::ResolveInputLayout(platform::GpuInputLayout** layout) {
    *layout = nullptr;
    auto* vs = static_cast<CVertexShader*>(shaders_[0]);
    if (!vs || !declaration_ || !vs->signature) return true;
    uint32_t values[32];
    for (uint32_t i = 0; i < 32; ++i) values[i] = streams_[i].frequency;
    *layout = vs->signature->GetInputLayout(declaration_, values, vs);
    return *layout != nullptr;
}

// ---- ordinary draws ----

void CRenderContext::DrawIndexed(uint32_t type, uint32_t startIndex, uint32_t indexCount) {
    FlushImmediateBatch();
    if (!CommitStates(type)) return;
    context_->drawIndexed(indexCount, startIndex, 0);
    ++drawCalls_;
}

void CRenderContext::DrawIndexedInstancedAll(uint32_t type, uint32_t instances) {
    FlushImmediateBatch();
    if (!CommitStates(type)) return;
    context_->drawIndexedInstanced(indexBuffer_ ? indexBuffer_->count() : 0, instances, 0, 0, 0);
    ++drawCalls_;
}

void CRenderContext::DrawIndexedInstanced(uint32_t type, uint32_t startIndex, uint32_t indicesPerInstance,
                                          uint32_t instances) {
    FlushImmediateBatch();
    if (!CommitStates(type)) return;
    context_->drawIndexedInstanced(indicesPerInstance, instances, startIndex, 0, 0);
    ++drawCalls_;
}

void CRenderContext::DrawInstanced(uint32_t type, uint32_t verticesPerInstance, uint32_t instances,
                                   uint32_t startVertex, uint32_t startInstance) {
    FlushImmediateBatch();
    if (!CommitStates(type)) return;
    context_->drawInstanced(verticesPerInstance, instances, startVertex, startInstance);
    ++drawCalls_;
}

void CRenderContext::DrawInstancedIndirect(uint32_t type, CGpuBuffer* arguments, uint32_t offset) {
    FlushImmediateBatch();
    if (!arguments || !CommitStates(type)) return;
    context_->drawInstancedIndirect(arguments->buffer(), offset);
    ++drawCalls_;
}

void CRenderContext::DrawIndexedInstancedIndirect(uint32_t type, CGpuBuffer* arguments, uint32_t offset) {
    FlushImmediateBatch();
    if (!arguments || !CommitStates(type)) return;
    context_->drawIndexedInstancedIndirect(arguments->buffer(), offset);
    ++drawCalls_;
}

void CRenderContext::DrawAuto(uint32_t type) {
    FlushImmediateBatch();
    if (!CommitStates(type)) return;
    context_->drawAuto();
    ++drawCalls_;
}

void CRenderContext::DrawUserPrimitives(uint32_t type, uint32_t vertexCount, const void* data,
                                        uint32_t stride) {
    // The vertices go through the ring the immediate batch maps: an open
    // batch is drawn and closed first.
    FlushImmediateBatch();
    SImmediate& m = imm_;
    if (!m.vertexRing || !context_ || !data) return;
    const uint64_t bytes = uint64_t(vertexCount) * stride;
    const uint64_t units = (bytes + kImmediateVertexBytes - 1) / kImmediateVertexBytes;
    if (units > m.vertexCapacity || bytes == 0) return;
    if (m.vertexStart + units > m.vertexCapacity) m.vertexStart = 0;
    const uint32_t start = m.vertexStart;
    platform::GpuMapped mapped;
    const uint32_t mode = start != 0 && !context_->isDeferred() ? platform::GpuMapWriteNoOverwrite
                                                                : platform::GpuMapWriteDiscard;
    if (context_->map(m.vertexRing->buffer(), 0, mode, &mapped) != platform::GPU_OK) return;
    std::memcpy(static_cast<uint8_t*>(mapped.bytes) + size_t(start) * kImmediateVertexBytes, data,
                size_t(bytes));
    context_->unmap(m.vertexRing->buffer(), 0);
    m.vertexStart = m.vertexEnd = start + uint32_t(units);
    SetVertexBuffer(0, m.vertexRing, stride, start * kImmediateVertexBytes, 1);
    if (!CommitStates(type)) return;
    context_->draw(vertexCount, 0);
    ++drawCalls_;
}

CIndexBuffer* CRenderContext::SharedIndices(bool quads, uint32_t count) {
    SImmediate& m = imm_;
    CIndexBuffer*& buffer = quads ? m.quadIndices : m.fanIndices;
    uint32_t& have = quads ? m.quadCount : m.fanCount;
    if (buffer && count <= have) return buffer;
    if (!m.device) return nullptr;
    releaseResource(buffer);
    buffer = nullptr;
    have = 0;
    const uint64_t n = quads ? uint64_t(count) * 6 : (count >= 2 ? uint64_t(count - 2) * 3 : 0);
    if (n == 0 || n * 2 > 0xFFFFFFFFull || (quads ? uint64_t(count) * 4 : count) > 0x10000) return nullptr;
    std::vector<uint16_t> indices(static_cast<size_t>(n));
    if (quads) {
        for (uint32_t q = 0; q < count; ++q) {
            const uint16_t b = uint16_t(4 * q);
            const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2),
                                     b, uint16_t(b + 2), uint16_t(b + 3)};
            std::copy(six, six + 6, indices.begin() + 6 * q);
        }
    } else {
        for (uint32_t t = 0; t + 2 < count; ++t) {
            indices[3 * t] = 0;
            indices[3 * t + 1] = uint16_t(t + 1);
            indices[3 * t + 2] = uint16_t(t + 2);
        }
    }
    buffer = m.device->CreateIndexBuffer(indices.data(), uint32_t(n * 2), kIndex16, 0);
    if (buffer) have = count;
    return buffer;
}

void CRenderContext::DrawPrimitiveList(CVertexList* list, uint32_t start, uint32_t count) {
    FlushImmediateBatch();
    if (!list || !context_) return;
    ++imm_.draws;
    SetVertexBuffer(0, list->vertices(), 24, 0, 1);
    switch (list->value()) {
        case 6: {
            CIndexBuffer* quads = SharedIndices(true, count / 4);
            if (!quads) return;
            SetIndexBuffer(quads);
            if (CommitStates(3)) context_->drawIndexed((count / 4) * 6, 0, 0);
            return;
        }
        case 5: {
            CIndexBuffer* fan = SharedIndices(false, count);
            if (!fan) return;
            SetIndexBuffer(fan);
            if (CommitStates(3)) context_->drawIndexed(3 * count - 6, 0, 0);
            return;
        }
        case 8:
            return;
        case 7:
            if (CommitStates(4)) context_->draw(count & ~3u, start);
            return;
        default:
            if (CommitStates(list->value())) context_->draw(count, start);
            return;
    }
}

// ---- textures ----

void CRenderContext::SetTextureWithSampler(uint32_t stage, uint32_t slot, const CTextureBody* body) {
    if (!body) {
        SetShaderViewWithSampler(stage, slot, nullptr, SamplerKey::none());
        return;
    }
    platform::GpuView* view = body->ViewInUse();
    if (!view) return;
    SetShaderViewWithSampler(stage, slot, view, SamplerKeyOf(*body));
}

void CRenderContext::SetTexture(uint32_t stage, uint32_t slot, const CTextureBody* body) {
    platform::GpuView* view = body ? body->ViewInUse() : nullptr;
    if (body && !view) return;
    SetShaderView(stage, slot, view);
}

// ---- immediate drawing ----

bool CRenderContext::CreateImmediateObjects(CGraphicsDevice* device, uint32_t vertexCapacity,
                                            CVertexShader* vertexShader, CPixelShader* const* pixelShaders,
                                            CVertexDeclaration* declaration) {
    ReleaseImmediateObjects();
    SImmediate& m = imm_;
    m.device = device;
    if (device && context_) device->RegisterConstantContext(this);
    if (vertexShader) {
        vertexShader->AddRef();
        m.builtinShader = vertexShader;
        m.transformLocation = vertexShader->FindParameter("vexaViewport", nullptr, 0);
        m.colorLocation = vertexShader->FindParameter("vexaColorScale", nullptr, 0);
    }
    for (uint32_t i = 0; i < 10 && pixelShaders; ++i) {
        if (!pixelShaders[i] || i == 5) continue;
        pixelShaders[i]->AddRef();
        m.pixel[i] = pixelShaders[i];
    }
    if (declaration) {
        CResource::LockedAddRef(declaration);
        m.declaration = declaration;
    }
    m.primitive = 4;
    if (vertexCapacity == 0) return true;
    if (!device || vertexCapacity < 4 || vertexCapacity > 0x10000) return false;
    m.vertexRing =
        device->CreateVertexBuffer(nullptr, uint64_t(vertexCapacity) * kImmediateVertexBytes, true);
    m.indexRing = device->CreateIndexBuffer(nullptr, (vertexCapacity / 4) * 6 * 2, kIndex16, 1);
    if (!m.vertexRing || !m.indexRing) {
        ReleaseImmediateObjects();
        return false;
    }
    m.vertexCapacity = vertexCapacity;
    m.indexCapacity = (vertexCapacity / 4) * 6;
    return true;
}

void CRenderContext::ReleaseImmediateObjects() {
    SImmediate& m = imm_;
    if (m.vertices && context_) {
        context_->unmap(m.vertexRing->buffer(), 0);
        context_->unmap(m.indexRing->buffer(), 0);
    }
    for (uint32_t s = 0; s < 6; ++s)
        if (shaders_[s] &&
            (shaders_[s] == m.builtinShader ||
             std::find(std::begin(m.pixel), std::end(m.pixel), shaders_[s]) != std::end(m.pixel)))
            shaders_[s] = nullptr;
    if (streams_[0].buffer && streams_[0].buffer == m.vertexRing) streams_[0] = SStream{};
    if (indexBuffer_ &&
        (indexBuffer_ == m.indexRing || indexBuffer_ == m.quadIndices || indexBuffer_ == m.fanIndices))
        indexBuffer_ = nullptr;
    if (declaration_ == m.declaration) declaration_ = nullptr;
    releaseResource(m.builtinShader);
    for (uint32_t i = 0; i < 10; ++i)
        if (i != 5) releaseResource(m.pixel[i]);
    if (m.declaration) m.declaration->Release();
    releaseResource(m.vertexRing);
    releaseResource(m.indexRing);
    releaseResource(m.quadIndices);
    releaseResource(m.fanIndices);
    if (m.device) m.device->UnregisterConstantContext(this);
    imm_ = SImmediate{};
}

void CRenderContext::UpdateScreenTransform() {
    SImmediate& m = imm_;
    if (!m.builtinShader || shaders_[0] != m.builtinShader || !m.transformLocation || top_ < 0) return;
    const SRect& v = levels_[size_t(top_)].viewports[0];
    const float w = float(v.width), h = float(v.height);
    const float transform[4] = {w != 0 ? 2.0f * m.scale[0] / w : 0.0f, h != 0 ? -2.0f * m.scale[1] / h : 0.0f,
                                -1.0f, 1.0f};
    WriteConstants(0, m.transformLocation, transform, 16);
}

bool CRenderContext::BeginImmediate() {
    SImmediate& m = imm_;
    if (m.active) return true;
    m.savedDepth = depthEnable_;
    m.savedCull = cullMode_;
    m.savedClip = clipPlaneMask_;
    m.savedDeclaration = declaration_;
    m.savedStream = streams_[0];
    m.savedIndexBuffer = indexBuffer_;
    SetDepthEnable(false);
    SetCullMode(1);
    SetClipPlaneMask(0);
    CVertexShader* vs = m.overrideShader ? m.overrideShader : m.builtinShader;
    SetVertexShader(vs);
    SetPixelShader(m.pixel[immediatePixelMode_ < 10 ? immediatePixelMode_ : 0]);
    SetVertexDeclaration(m.declaration);
    if (vs && vs == m.builtinShader) {
        UpdateScreenTransform();
        if (m.colorLocation) WriteConstants(0, m.colorLocation, m.color, 16);
    }
    // Tessellation and geometry stages stay in the mirror, off the GPU.
    if (context_) {
        context_->setShader(GpuShaderStage::Hull, nullptr);
        context_->setShader(GpuShaderStage::Domain, nullptr);
        context_->setShader(GpuShaderStage::Geometry, nullptr);
    }
    m.active = true;
    return true;
}

void CRenderContext::EndImmediate() {
    SImmediate& m = imm_;
    if (!m.active) return;
    FlushImmediateBatch();
    m.active = false;
    SetDepthEnable(m.savedDepth);
    SetCullMode(m.savedCull);
    SetClipPlaneMask(m.savedClip);
    const SStream saved = m.savedStream;
    SetVertexBuffer(0, saved.buffer, saved.stride, saved.offset, saved.buffer ? saved.buffer->perVertex : 1);
    m.savedStream = SStream{};
    SetVertexDeclaration(m.savedDeclaration);
    SetIndexBuffer(m.savedIndexBuffer);
    shaders_[0] = shaders_[4] = nullptr;
    ++stateVersion_;
    if (context_) {
        context_->setShader(GpuShaderStage::Vertex, nullptr);
        context_->setShader(GpuShaderStage::Pixel, nullptr);
        for (uint32_t s : {1u, 2u, 3u})
            context_->setShader(GpuShaderStage(s), shaders_[s] ? shaders_[s]->gpuShader() : nullptr);
    }
}

void CRenderContext::SetImmediateVertexShader(CVertexShader* shader) {
    SImmediate& m = imm_;
    if (shader == m.overrideShader) return;
    ++stateVersion_;
    m.overrideShader = shader;
    if (!m.active) return;
    SetVertexShader(shader ? shader : m.builtinShader);
    if (!shader) {
        UpdateScreenTransform();
        if (m.colorLocation) WriteConstants(0, m.colorLocation, m.color, 16);
    }
}

void CRenderContext::SetImmediatePixelMode(uint32_t mode, CPixelShader* custom) {
    SImmediate& m = imm_;
    if (mode >= 10) return;
    const bool modeChanged = mode != immediatePixelMode_;
    const bool customChanged = custom != m.pixel[5];
    if (!modeChanged && !customChanged) return;
    if (modeChanged || mode == 5) FlushImmediateBatch();
    ++stateVersion_;
    immediatePixelMode_ = mode;
    if (customChanged) {
        // Slot 5 holds the caller's shader, without a reference of its own.
        m.pixel[5] = custom;
    }
    if (m.active) SetPixelShader(m.pixel[mode]);
}

void CRenderContext::SetImmediatePixelScale(float sx, float sy) {
    SImmediate& m = imm_;
    if (sx == m.scale[0] && sy == m.scale[1]) return;
    FlushImmediateBatch();
    ++stateVersion_;
    m.scale[0] = sx;
    m.scale[1] = sy;
    if (m.active) UpdateScreenTransform();
}

void CRenderContext::SetImmediateColor(const float color[4]) {
    SImmediate& m = imm_;
    if (std::memcmp(color, m.color, 16) == 0) return;
    FlushImmediateBatch();
    ++stateVersion_;
    std::memcpy(m.color, color, 16);
    if (m.active && shaders_[0] == m.builtinShader && m.colorLocation)
        WriteConstants(0, m.colorLocation, m.color, 16);
}

bool CRenderContext::OpenImmediateBatch() {
    SImmediate& m = imm_;
    if (m.vertices) return true;
    if (!context_ || !m.vertexRing) return false;
    // Deferred contexts here take only discard maps; the batch still draws
    // from the positions it wrote.
    const bool deferred = context_->isDeferred();
    platform::GpuMapped v, i;
    if (context_->map(
            m.vertexRing->buffer(), 0,
            m.vertexStart != 0 && !deferred ? platform::GpuMapWriteNoOverwrite : platform::GpuMapWriteDiscard,
            &v) != platform::GPU_OK)
        return false;
    if (context_->map(
            m.indexRing->buffer(), 0,
            m.indexStart != 0 && !deferred ? platform::GpuMapWriteNoOverwrite : platform::GpuMapWriteDiscard,
            &i) != platform::GPU_OK) {
        context_->unmap(m.vertexRing->buffer(), 0);
        return false;
    }
    m.vertices = static_cast<uint8_t*>(v.bytes);
    m.indices = static_cast<uint16_t*>(i.bytes);
    return true;
}

bool CRenderContext::PrepareBatch(uint32_t primitive, uint32_t vertices, uint32_t indices) {
    SImmediate& m = imm_;
    if (!m.vertexRing || !context_) return false;
    const bool overflow =
        m.vertexEnd > m.vertexCapacity - vertices || (indices && m.indexEnd > m.indexCapacity - indices);
    if (overflow || m.primitive != primitive) {
        FlushImmediateBatch();
        m.primitive = primitive;
        if (overflow) m.vertexStart = m.indexStart = m.vertexEnd = m.indexEnd = 0;
    }
    return OpenImmediateBatch();
}

void CRenderContext::PutImmediateVertex(uint32_t index, float x, float y, uint32_t depth, uint32_t color,
                                        float u, float v) {
    uint8_t* p = imm_.vertices + size_t(index) * kImmediateVertexBytes;
    std::memcpy(p, &x, 4);
    std::memcpy(p + 4, &y, 4);
    std::memcpy(p + 8, &depth, 4);
    std::memcpy(p + 12, &color, 4);
    std::memcpy(p + 16, &u, 4);
    std::memcpy(p + 20, &v, 4);
}

uint32_t CRenderContext::DrawQuad(const float pos[8], const float uv[8], const uint32_t colors[4],
                                  uint32_t depth) {
    if (!PrepareBatch(3, 4, 6)) return 0;
    SImmediate& m = imm_;
    const uint32_t b = m.vertexEnd & 0xFFFF;
    static constexpr uint32_t kCorners[4] = {0, 2, 3, 1};
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t c = kCorners[k];
        PutImmediateVertex(b + k, pos[2 * c], pos[2 * c + 1], depth, colors[c], uv[2 * c], uv[2 * c + 1]);
    }
    uint16_t* i = m.indices + m.indexEnd;
    i[0] = uint16_t(b);
    i[1] = uint16_t(b + 1);
    i[2] = uint16_t(b + 2);
    i[3] = uint16_t(b);
    i[4] = uint16_t(b + 2);
    i[5] = uint16_t(b + 3);
    m.vertexEnd += 4;
    m.indexEnd += 6;
    return b + 2;
}

uint32_t CRenderContext::DrawQuadColor(const float pos[8], const float uv[8], uint32_t color,
                                       uint32_t depth) {
    const uint32_t colors[4] = {color, color, color, color};
    return DrawQuad(pos, uv, colors, depth);
}

uint32_t CRenderContext::DrawRect(const float r[4], const float t[4], uint32_t color, uint32_t depth) {
    const float pos[8] = {r[0], r[1], r[2], r[1], r[0], r[3], r[2], r[3]};
    const float uv[8] = {t[0], t[1], t[2], t[1], t[0], t[3], t[2], t[3]};
    return DrawQuadColor(pos, uv, color, depth);
}

uint32_t CRenderContext::DrawTriangle(const float pos[6], const float uv[6], const uint32_t colors[3],
                                      uint32_t depth) {
    if (!PrepareBatch(3, 3, 3)) return 0;
    SImmediate& m = imm_;
    const uint32_t b = m.vertexEnd & 0xFFFF;
    for (uint32_t k = 0; k < 3; ++k) {
        PutImmediateVertex(b + k, pos[2 * k], pos[2 * k + 1], depth, colors[k], uv[2 * k], uv[2 * k + 1]);
        m.indices[m.indexEnd + k] = uint16_t(b + k);
    }
    m.vertexEnd += 3;
    m.indexEnd += 3;
    return b + 1;
}

uint32_t CRenderContext::DrawTriangleColor(const float pos[6], const float uv[6], uint32_t color,
                                           uint32_t depth) {
    const uint32_t colors[3] = {color, color, color};
    return DrawTriangle(pos, uv, colors, depth);
}

void CRenderContext::DrawLine(float x1, float y1, float x2, float y2, uint32_t color, uint32_t depth) {
    if (!PrepareBatch(1, 2, 0)) return;
    SImmediate& m = imm_;
    const uint32_t b = m.vertexEnd;
    uint8_t* p = m.vertices + size_t(b) * kImmediateVertexBytes;
    const float a[4] = {x1 + 0.5f, y1 + 0.5f, x2 + 0.5f, y2 + 0.5f};
    for (uint32_t k = 0; k < 2; ++k, p += kImmediateVertexBytes) {
        std::memcpy(p, &a[2 * k], 8);
        std::memcpy(p + 8, &depth, 4);
        std::memcpy(p + 12, &color, 4);
    }
    m.vertexEnd += 2;
}

void CRenderContext::FlushImmediateBatch() {
    SImmediate& m = imm_;
    if (!m.vertices) return;
    context_->unmap(m.vertexRing->buffer(), 0);
    context_->unmap(m.indexRing->buffer(), 0);
    m.vertices = nullptr;
    m.indices = nullptr;
    SetVertexBuffer(0, m.vertexRing, kImmediateVertexBytes, 0, 1);
    if (m.primitive != 1) {
        if (indexBuffer_ != m.indexRing) SetIndexBuffer(m.indexRing);
        if (m.indexEnd > m.indexStart && CommitStates(m.primitive))
            context_->drawIndexed(m.indexEnd - m.indexStart, m.indexStart, 0);
    } else {
        // Lines draw with the first built-in pixel shader.
        CDeviceShader* pixel = shaders_[4];
        if (m.active && m.pixel[0]) SetPixelShader(m.pixel[0]);
        if (m.vertexEnd > m.vertexStart && CommitStates(1))
            context_->draw(m.vertexEnd - m.vertexStart, m.vertexStart);
        if (m.active) SetPixelShader(static_cast<CPixelShader*>(pixel));
    }
    ++m.draws;
    m.vertexStart = m.vertexEnd;
    m.indexStart = m.indexEnd;
}

}  // namespace vexa

namespace vexa {

void CRenderContext::RebindObjects() {
    if (!context_) return;
    for (uint32_t s = 0; s < 6; ++s) {
        const bool hidden = imm_.active && (s == 1 || s == 2 || s == 3);
        if (shaders_[s] && !hidden) context_->setShader(GpuShaderStage(s), shaders_[s]->gpuShader());
        for (uint32_t slot = 0; slot < 14; ++slot)
            if (boundConstants_[s][slot])
                context_->setConstantBuffers(GpuShaderStage(s), slot, 1, &boundConstants_[s][slot]);
        for (uint32_t slot = 0; slot < 128; ++slot)
            if (bufferViews_[s][slot])
                context_->setShaderViews(GpuShaderStage(s), slot, 1, &bufferViews_[s][slot]);
        for (uint32_t slot = 0; slot < 16; ++slot) {
            if (samplerKeys_[s][slot].isNone()) continue;
            platform::GpuSamplerState* state = FindOrCreateSamplerState(samplerKeys_[s][slot]);
            context_->setSamplers(GpuShaderStage(s), slot, 1, &state);
        }
    }
    for (uint32_t slot = 0; slot < 32; ++slot) {
        SStream& st = streams_[slot];
        if (!st.buffer) continue;
        platform::GpuBuffer* b = st.buffer->buffer();
        context_->setVertexBuffers(slot, 1, &b, &st.stride, &st.offset);
    }
    if (indexBuffer_) context_->setIndexBuffer(indexBuffer_->buffer(), indexBuffer_->gpuFormat(), 0);
    if (targetAccessCount_) context_->setAccessViews(false, 0, targetAccessCount_, targetAccess_);
    dirty_ |= kDirtyInputLayout;
}

void CRenderContext::ForgetBindings() {
    FlushImmediateBatch();
    if (context_) {
        platform::GpuView* none = nullptr;
        for (uint32_t s = 0; s < 6; ++s)
            for (uint32_t slot = 0; slot < 128; ++slot)
                if (bufferViews_[s][slot]) context_->setShaderViews(GpuShaderStage(s), slot, 1, &none);
    }
    for (auto& s : shaders_) s = nullptr;
    for (auto& s : streams_) s = SStream{};
    indexBuffer_ = nullptr;
    declaration_ = nullptr;
    for (auto& s : streamOut_) s = nullptr;
    std::memset(boundConstants_, 0, sizeof boundConstants_);
    std::memset(boundConstantSizes_, 0, sizeof boundConstantSizes_);
    std::memset(bufferViews_, 0, sizeof bufferViews_);
    for (auto& stage : samplerKeys_)
        for (SamplerKey& key : stage) key = SamplerKey::none();
    std::memset(targetAccess_, 0, sizeof targetAccess_);
    targetAccessCount_ = 0;
    topology_ = kNoTopology;
    dirty_ |= kDirtyInputLayout;
    ++stateVersion_;
    if (context_) {
        for (uint32_t s = 0; s < 6; ++s) context_->setShader(GpuShaderStage(s), nullptr);
        context_->setIndexBuffer(nullptr, platform::gpufmt::R32_UINT, 0);
        context_->setInputLayout(nullptr);
    }
}

}  // namespace vexa

namespace vexa {

// ---- texture views and samplers ----

void CRenderContext::SetShaderViewWithSampler(uint32_t stage, uint32_t slot, platform::GpuView* view,
                                              const SamplerKey& key) {
    if (stage >= 6 || slot >= 128) return;
    if (!view) {
        if (bufferViews_[stage][slot]) FlushImmediateBatch();
        ++stateVersion_;
        bufferViews_[stage][slot] = nullptr;
        if (context_) {
            context_->setShaderViews(GpuShaderStage(stage), slot, 1, &view);
            if (slot < 16) context_->setSamplers(GpuShaderStage(stage), slot, 1, &defaultSampler_);
        }
        if (slot < 16) samplerKeys_[stage][slot] = SamplerKey::none();
        return;
    }
    if (slot < 16 && key.packed() != samplerKeys_[stage][slot].packed()) {
        FlushImmediateBatch();
        ++stateVersion_;
        samplerKeys_[stage][slot] = key;
        platform::GpuSamplerState* state = FindOrCreateSamplerState(key);
        if (context_) context_->setSamplers(GpuShaderStage(stage), slot, 1, &state);
    }
    SetShaderView(stage, slot, view);
}

void CRenderContext::SetShaderView(uint32_t stage, uint32_t slot, platform::GpuView* view) {
    if (stage >= 6 || slot >= 128 || view == bufferViews_[stage][slot]) return;
    FlushImmediateBatch();
    ++stateVersion_;
    bufferViews_[stage][slot] = view;
    if (context_) context_->setShaderViews(GpuShaderStage(stage), slot, 1, &view);
}

void CRenderContext::BeginSamplerChanges(uint32_t stage) {
    if (stage >= 6) return;
    if (samplerDepth_[stage]++ == 0) samplerMask_[stage] = 0;
}

void CRenderContext::EndSamplerChanges(uint32_t stage) {
    if (stage >= 6 || samplerDepth_[stage] == 0 || --samplerDepth_[stage] != 0) return;
    for (uint32_t slot = 0; slot < 16 && samplerMask_[stage]; ++slot) {
        if (!(samplerMask_[stage] >> slot & 1)) continue;
        platform::GpuSamplerState* state = FindOrCreateSamplerState(samplerKeys_[stage][slot]);
        if (context_) context_->setSamplers(GpuShaderStage(stage), slot, 1, &state);
        samplerMask_[stage] &= ~(1u << slot);
    }
}

template <class Change>
void CRenderContext::ChangeSamplers(uint32_t stage, Change change) {
    if (stage >= 6) return;
    BeginSamplerChanges(stage);
    for (uint32_t slot = 0; slot < 16; ++slot) {
        SamplerKey& key = samplerKeys_[stage][slot];
        if (key.isNone()) continue;
        SamplerKey changed = key;
        change(changed);
        if (changed.packed() == key.packed()) continue;
        key = changed;
        samplerMask_[stage] |= 1u << slot;
    }
    if (samplerMask_[stage]) ++stateVersion_;
    EndSamplerChanges(stage);
}

void CRenderContext::SetSamplerAddress(uint32_t stage, uint32_t u, uint32_t v, uint32_t w) {
    ChangeSamplers(stage, [&](SamplerKey& k) {
        k.word0 = uint16_t((k.word0 & ~0x3Fu) | (u & 3) | (v & 3) << 2 | (w & 3) << 4);
    });
}

void CRenderContext::SetSamplerFilter(uint32_t stage, uint32_t magnification, uint32_t minification,
                                      uint32_t mip) {
    ChangeSamplers(stage, [&](SamplerKey& k) {
        k.word0 = uint16_t((k.word0 & ~0xFC00u) | (magnification & 3) << 10 | (minification & 3) << 12 |
                           (mip & 3) << 14);
    });
}

void CRenderContext::SetSamplerLodBias(uint32_t stage, float bias) {
    ChangeSamplers(stage, [&](SamplerKey& k) { k.lodBias = bias; });
}

void CRenderContext::SetSamplerMinLod(uint32_t stage, uint32_t level) {
    ChangeSamplers(stage,
                   [&](SamplerKey& k) { k.word0 = uint16_t((k.word0 & ~0x3C0u) | (level & 15) << 6); });
}

void CRenderContext::SetSamplerAnisotropy(uint32_t stage, uint32_t index) {
    ChangeSamplers(stage, [&](SamplerKey& k) { k.word1 = uint16_t((k.word1 & ~7u) | (index & 7)); });
}

}  // namespace vexa
