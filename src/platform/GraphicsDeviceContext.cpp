#include "platform/GraphicsDeviceContext.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceRaster.h"

namespace platform {

namespace {

constexpr size_t kDefaultCallCapacity = 4096;
constexpr size_t kDefaultSnapshotCapacity = 256;

struct ObjectControls {
    std::mutex mutex;
    size_t callCapacity = kDefaultCallCapacity;
    size_t snapshotCapacity = kDefaultSnapshotCapacity;
    int32_t notReady = 0;
    uint64_t frequency = 1000000000ull;
    uint64_t tick = 1000;
    bool disjoint = false;
    uint64_t clock = 0;
    uint32_t gammaPoints = 1025;
    uint32_t quality[4] = {1, 1, 1, 1};
};

ObjectControls& objectControls() {
    static ObjectControls c;
    return c;
}

const GpuRasterizerDesc kDefaultRasterizer{};
const GpuBlendDesc kDefaultBlend{};
const GpuDepthStencilDesc kDefaultDepthStencil{};

template <class T>
uint64_t serialOf(const GpuRef<T>& r) {
    return r ? r->serial() : 0;
}
uint64_t serialOf(const GpuObject* o) { return o ? o->serial() : 0; }

bool canMapFor(const GpuResource* r, uint32_t mode) {
    const uint32_t usage = r->usage();
    const uint32_t cpu = r->cpuAccess();
    switch (mode) {
        case GpuMapWriteDiscard:
        case GpuMapWriteNoOverwrite:
            return usage == GpuUsageDynamic;
        case GpuMapRead:
            return usage == GpuUsageStaging && (cpu & GpuCpuRead);
        case GpuMapWrite:
            return usage == GpuUsageStaging && (cpu & GpuCpuWrite);
        case GpuMapReadWrite:
            return usage == GpuUsageStaging && (cpu & GpuCpuRead) && (cpu & GpuCpuWrite);
        default:
            return false;
    }
}

uint32_t resourceFormat(const GpuResource* r) {
    return r->isBuffer() ? 0 : static_cast<const GpuTexture*>(r)->desc().format;
}

// Copies a box of blocks; the box is in pixels and clipped to both sides.
void copyBox(GpuSubresource& dst, uint32_t x, uint32_t y, uint32_t z, const GpuSubresource& src,
             uint32_t format, const GpuBox* box) {
    GpuFormatInfo f;
    if (format == 0) {  // buffers: bytes
        f.blockBytes = 1;
        f.blockSize = 1;
    } else if (!gpuFormatInfo(format, &f)) {
        return;
    }
    GpuBox b = box ? *box : GpuBox{0, 0, 0, src.width, src.height, src.depth};
    b.right = std::min(b.right, src.width);
    b.bottom = std::min(b.bottom, src.height);
    b.back = std::min(b.back, src.depth);
    if (b.left >= b.right || b.top >= b.bottom || b.front >= b.back) return;
    if (x >= dst.width || y >= dst.height || z >= dst.depth) return;
    const uint32_t w = std::min(b.right - b.left, dst.width - x);
    const uint32_t h = std::min(b.bottom - b.top, dst.height - y);
    const uint32_t d = std::min(b.back - b.front, dst.depth - z);
    const uint32_t bs = f.blockSize;
    const size_t rowBytes = size_t((w + bs - 1) / bs) * f.blockBytes;
    for (uint32_t k = 0; k < d; ++k)
        for (uint32_t row = 0; row < (h + bs - 1) / bs; ++row) {
            const size_t so = size_t(b.front + k) * src.depthPitch + size_t(b.top / bs + row) * src.rowPitch +
                              size_t(b.left / bs) * f.blockBytes;
            const size_t dso = size_t(z + k) * dst.depthPitch + size_t(y / bs + row) * dst.rowPitch +
                               size_t(x / bs) * f.blockBytes;
            if (so + rowBytes > src.bytes.size() || dso + rowBytes > dst.bytes.size()) continue;
            std::memcpy(&dst.bytes[dso], &src.bytes[so], rowBytes);
        }
}

// Fills every whole block of `bytes` with one `n`-byte block. Targets are
// cleared every frame, so this runs at memset and memcpy speed: a uniform
// byte is a memset, any other block is copied out of an already filled
// stretch that stays in the cache.
void fillBlocks(std::vector<uint8_t>& bytes, const uint8_t* block, size_t n) {
    const size_t total = n ? bytes.size() / n * n : 0;
    if (total == 0) return;
    uint8_t* out = bytes.data();
    if (std::all_of(block, block + n, [&](uint8_t b) { return b == block[0]; })) {
        std::memset(out, block[0], total);
        return;
    }
    const size_t stretch = std::min(total, std::max<size_t>(n, 4096 / n * n));
    for (size_t o = 0; o < stretch; o += n) std::memcpy(out + o, block, n);
    for (size_t o = stretch; o < total; o += stretch) std::memcpy(out + o, out, std::min(stretch, total - o));
}

uint32_t subresourceOf(const GpuView* v, uint32_t slice) {
    const auto* t = static_cast<const GpuTexture*>(v->resource());
    return v->desc().firstLevel + slice * t->levels();
}

}  // namespace

// ---- context ----

GpuContext::GpuContext(bool deferred)
    : GpuObject(GpuKind::Context), deferred_(deferred), state_ptr_(new State), state_(*state_ptr_) {}

GpuContext::~GpuContext() = default;

void GpuContext::log(GpuContextOp op, uint64_t a, uint64_t b, uint64_t c) {
    size_t capacity;
    {
        std::lock_guard<std::mutex> guard(objectControls().mutex);
        capacity = objectControls().callCapacity;
    }
    ++callTotals_[size_t(op)];
    if (calls_.size() != capacity && nextCall_ != 0) {
        std::rotate(calls_.begin(), calls_.begin() + nextCall_, calls_.end());
        nextCall_ = 0;
    }
    if (calls_.size() > capacity) calls_.erase(calls_.begin(), calls_.end() - (capacity - 1));
    if (calls_.size() < capacity) {
        calls_.push_back({op, a, b, c});
        return;
    }
    calls_[nextCall_] = {op, a, b, c};
    nextCall_ = (nextCall_ + 1) % capacity;
}

std::vector<GpuCallRecord> GpuContext::calls() const {
    std::vector<GpuCallRecord> out(calls_.begin() + nextCall_, calls_.end());
    out.insert(out.end(), calls_.begin(), calls_.begin() + nextCall_);
    return out;
}

size_t GpuContext::callCount(GpuContextOp op) const { return callTotals_[size_t(op)]; }

void GpuContext::clearLog() {
    calls_.clear();
    nextCall_ = 0;
    std::fill(std::begin(callTotals_), std::end(callTotals_), size_t(0));
    snapshots_.clear();
}

GpuView* GpuContext::shaderView(GpuShaderStage stage, uint32_t slot) const {
    return slot < kGpuViewSlots ? state_.views[size_t(stage)][slot].get() : nullptr;
}
GpuBuffer* GpuContext::constantBuffer(GpuShaderStage stage, uint32_t slot) const {
    return slot < kGpuConstantSlots ? state_.constants[size_t(stage)][slot].get() : nullptr;
}
GpuBuffer* GpuContext::vertexBuffer(uint32_t slot) const {
    return slot < kGpuVertexSlots ? state_.vertexBuffers[slot].get() : nullptr;
}
uint32_t GpuContext::vertexStride(uint32_t slot) const {
    return slot < kGpuVertexSlots ? state_.strides[slot] : 0;
}
uint32_t GpuContext::vertexOffset(uint32_t slot) const {
    return slot < kGpuVertexSlots ? state_.offsets[slot] : 0;
}
const GpuRasterizerDesc& GpuContext::rasterizer() const {
    return state_.rasterizer ? state_.rasterizer->desc() : kDefaultRasterizer;
}
const GpuBlendDesc& GpuContext::blend() const { return state_.blend ? state_.blend->desc() : kDefaultBlend; }
const GpuDepthStencilDesc& GpuContext::depthStencil() const {
    return state_.depthStencil ? state_.depthStencil->desc() : kDefaultDepthStencil;
}

void GpuContext::setShader(GpuShaderStage stage, GpuShader* shader) {
    if (uint32_t(stage) >= kGpuShaderStages) return;
    if (shader && shader->stage() != stage) shader = nullptr;  // the platform refuses it: nothing is bound
    defer([stage, ref = GpuRef<GpuShader>(shader)](GpuContext& c) { c.setShader(stage, ref.get()); });
    state_.shaders[size_t(stage)] = shader;
    log(GpuContextOp::SetShader, uint64_t(stage), serialOf(shader));
}

void GpuContext::setShaderViews(GpuShaderStage stage, uint32_t first, uint32_t count, GpuView* const* views) {
    if (uint32_t(stage) >= kGpuShaderStages || first >= kGpuViewSlots) return;
    count = std::min(count, kGpuViewSlots - first);
    std::vector<GpuRef<GpuView>> refs;
    for (uint32_t i = 0; i < count; ++i) {
        GpuView* v = views ? views[i] : nullptr;
        if (v && v->kind() != GpuKind::ShaderView) v = nullptr;
        refs.emplace_back(v);
        state_.views[size_t(stage)][first + i] = v;
    }
    defer([stage, first, refs](GpuContext& c) {
        std::vector<GpuView*> raw;
        for (const auto& r : refs) raw.push_back(r.get());
        c.setShaderViews(stage, first, uint32_t(raw.size()), raw.data());
    });
    log(GpuContextOp::SetShaderViews, uint64_t(stage), first, count ? serialOf(refs[0].get()) : 0);
}

void GpuContext::setSamplers(GpuShaderStage stage, uint32_t first, uint32_t count,
                             GpuSamplerState* const* samplers) {
    if (uint32_t(stage) >= kGpuShaderStages || first >= kGpuSamplerSlots) return;
    count = std::min(count, kGpuSamplerSlots - first);
    std::vector<GpuRef<GpuSamplerState>> refs;
    for (uint32_t i = 0; i < count; ++i) {
        refs.emplace_back(samplers ? samplers[i] : nullptr);
        state_.samplers[size_t(stage)][first + i] = samplers ? samplers[i] : nullptr;
    }
    defer([stage, first, refs](GpuContext& c) {
        std::vector<GpuSamplerState*> raw;
        for (const auto& r : refs) raw.push_back(r.get());
        c.setSamplers(stage, first, uint32_t(raw.size()), raw.data());
    });
    log(GpuContextOp::SetSamplers, uint64_t(stage), first, count ? serialOf(refs[0].get()) : 0);
}

void GpuContext::setConstantBuffers(GpuShaderStage stage, uint32_t first, uint32_t count,
                                    GpuBuffer* const* buffers) {
    if (uint32_t(stage) >= kGpuShaderStages || first >= kGpuConstantSlots) return;
    count = std::min(count, kGpuConstantSlots - first);
    std::vector<GpuRef<GpuBuffer>> refs;
    for (uint32_t i = 0; i < count; ++i) {
        GpuBuffer* b = buffers ? buffers[i] : nullptr;
        if (b && !(b->desc().bindFlags & GpuBindConstant)) b = nullptr;
        refs.emplace_back(b);
        state_.constants[size_t(stage)][first + i] = b;
    }
    defer([stage, first, refs](GpuContext& c) {
        std::vector<GpuBuffer*> raw;
        for (const auto& r : refs) raw.push_back(r.get());
        c.setConstantBuffers(stage, first, uint32_t(raw.size()), raw.data());
    });
    log(GpuContextOp::SetConstantBuffers, uint64_t(stage), first, count ? serialOf(refs[0].get()) : 0);
}

void GpuContext::setInputLayout(GpuInputLayout* layout) {
    defer([ref = GpuRef<GpuInputLayout>(layout)](GpuContext& c) { c.setInputLayout(ref.get()); });
    state_.layout = layout;
    log(GpuContextOp::SetInputLayout, serialOf(layout));
}

void GpuContext::setVertexBuffers(uint32_t first, uint32_t count, GpuBuffer* const* buffers,
                                  const uint32_t* strides, const uint32_t* offsets) {
    if (first >= kGpuVertexSlots) return;
    count = std::min(count, kGpuVertexSlots - first);
    std::vector<GpuRef<GpuBuffer>> refs;
    std::vector<uint32_t> s, o;
    for (uint32_t i = 0; i < count; ++i) {
        refs.emplace_back(buffers ? buffers[i] : nullptr);
        s.push_back(strides ? strides[i] : 0);
        o.push_back(offsets ? offsets[i] : 0);
        state_.vertexBuffers[first + i] = refs.back().get();
        state_.strides[first + i] = s.back();
        state_.offsets[first + i] = o.back();
    }
    defer([first, refs, s, o](GpuContext& c) {
        std::vector<GpuBuffer*> raw;
        for (const auto& r : refs) raw.push_back(r.get());
        c.setVertexBuffers(first, uint32_t(raw.size()), raw.data(), s.data(), o.data());
    });
    log(GpuContextOp::SetVertexBuffers, first, count, count ? serialOf(refs[0].get()) : 0);
}

void GpuContext::setIndexBuffer(GpuBuffer* buffer, uint32_t format, uint32_t offset) {
    defer([ref = GpuRef<GpuBuffer>(buffer), format, offset](GpuContext& c) {
        c.setIndexBuffer(ref.get(), format, offset);
    });
    state_.indexBuffer = buffer;
    state_.indexFormat = format;
    state_.indexOffset = offset;
    log(GpuContextOp::SetIndexBuffer, serialOf(buffer), format, offset);
}

void GpuContext::setTopology(uint32_t topology) {
    defer([topology](GpuContext& c) { c.setTopology(topology); });
    state_.topology = topology;
    log(GpuContextOp::SetTopology, topology);
}

void GpuContext::setTargets(uint32_t count, GpuView* const* targets, GpuView* depth) {
    count = std::min(count, kGpuTargetSlots);
    std::vector<GpuRef<GpuView>> refs;
    for (uint32_t i = 0; i < kGpuTargetSlots; ++i) {
        GpuView* v = i < count && targets ? targets[i] : nullptr;
        if (v && v->kind() != GpuKind::TargetView) v = nullptr;
        refs.emplace_back(v);
        state_.targets[i] = v;
    }
    if (depth && depth->kind() != GpuKind::DepthView) depth = nullptr;
    state_.depth = depth;
    defer([refs, d = GpuRef<GpuView>(depth)](GpuContext& c) {
        std::vector<GpuView*> raw;
        for (const auto& r : refs) raw.push_back(r.get());
        c.setTargets(uint32_t(raw.size()), raw.data(), d.get());
    });
    log(GpuContextOp::SetTargets, count, serialOf(refs[0].get()), serialOf(depth));
}

void GpuContext::setAccessViews(bool compute, uint32_t first, uint32_t count, GpuView* const* views) {
    if (first >= kGpuAccessSlots) return;
    count = std::min(count, kGpuAccessSlots - first);
    std::vector<GpuRef<GpuView>> refs;
    for (uint32_t i = 0; i < count; ++i) {
        GpuView* v = views ? views[i] : nullptr;
        if (v && v->kind() != GpuKind::AccessView) v = nullptr;
        refs.emplace_back(v);
        state_.access[compute ? 1 : 0][first + i] = v;
    }
    defer([compute, first, refs](GpuContext& c) {
        std::vector<GpuView*> raw;
        for (const auto& r : refs) raw.push_back(r.get());
        c.setAccessViews(compute, first, uint32_t(raw.size()), raw.data());
    });
    log(GpuContextOp::SetAccessViews, compute, first, count);
}

void GpuContext::setViewports(uint32_t count, const GpuViewport* viewports) {
    count = std::min(count, kGpuViewportSlots);
    std::vector<GpuViewport> v(viewports, viewports + (viewports ? count : 0));
    defer([v](GpuContext& c) { c.setViewports(uint32_t(v.size()), v.data()); });
    std::copy(v.begin(), v.end(), state_.viewports);
    state_.viewportCount = uint32_t(v.size());
    log(GpuContextOp::SetViewports, v.size());
}

void GpuContext::setScissorRects(uint32_t count, const GpuRect* rects) {
    count = std::min(count, kGpuViewportSlots);
    std::vector<GpuRect> r(rects, rects + (rects ? count : 0));
    defer([r](GpuContext& c) { c.setScissorRects(uint32_t(r.size()), r.data()); });
    std::copy(r.begin(), r.end(), state_.scissors);
    state_.scissorCount = uint32_t(r.size());
    log(GpuContextOp::SetScissorRects, r.size());
}

void GpuContext::setRasterizerState(GpuRasterizerState* state) {
    defer([ref = GpuRef<GpuRasterizerState>(state)](GpuContext& c) { c.setRasterizerState(ref.get()); });
    state_.rasterizer = state;
    log(GpuContextOp::SetRasterizerState, serialOf(state));
}

void GpuContext::setBlendState(GpuBlendState* state, const float factor[4], uint32_t sampleMask) {
    float f[4] = {1, 1, 1, 1};
    if (factor) std::copy(factor, factor + 4, f);
    defer([ref = GpuRef<GpuBlendState>(state), f0 = f[0], f1 = f[1], f2 = f[2], f3 = f[3],
           sampleMask](GpuContext& c) {
        const float ff[4] = {f0, f1, f2, f3};
        c.setBlendState(ref.get(), ff, sampleMask);
    });
    state_.blend = state;
    std::copy(f, f + 4, state_.blendFactor);
    state_.sampleMask = sampleMask;
    log(GpuContextOp::SetBlendState, serialOf(state), sampleMask);
}

void GpuContext::setDepthStencilState(GpuDepthStencilState* state, uint32_t stencilRef) {
    defer([ref = GpuRef<GpuDepthStencilState>(state), stencilRef](GpuContext& c) {
        c.setDepthStencilState(ref.get(), stencilRef);
    });
    state_.depthStencil = state;
    state_.stencilRef = stencilRef;
    log(GpuContextOp::SetDepthStencilState, serialOf(state), stencilRef);
}

void GpuContext::setStreamOutTargets(uint32_t count, GpuBuffer* const* buffers, const uint32_t* offsets) {
    count = std::min(count, kGpuStreamOutSlots);
    std::vector<GpuRef<GpuBuffer>> refs;
    std::vector<uint32_t> o;
    for (uint32_t i = 0; i < kGpuStreamOutSlots; ++i) {
        refs.emplace_back(i < count && buffers ? buffers[i] : nullptr);
        o.push_back(i < count && offsets ? offsets[i] : 0);
        state_.streamOut[i] = refs.back().get();
        state_.streamOutOffsets[i] = o.back();
    }
    defer([count, refs, o](GpuContext& c) {
        std::vector<GpuBuffer*> raw;
        for (const auto& r : refs) raw.push_back(r.get());
        c.setStreamOutTargets(count, raw.data(), o.data());
    });
    log(GpuContextOp::SetStreamOutTargets, count);
}

GpuDrawSnapshot GpuContext::snapshotNow(GpuContextOp op) const {
    GpuDrawSnapshot s;
    s.op = op;
    s.topology = state_.topology;
    s.layout = serialOf(state_.layout);
    for (uint32_t i = 0; i < kGpuVertexSlots; ++i)
        if (state_.vertexBuffers[i])
            s.vertexBuffers.push_back(
                {i, serialOf(state_.vertexBuffers[i]), state_.strides[i], state_.offsets[i]});
    s.indexBuffer = serialOf(state_.indexBuffer);
    s.indexFormat = state_.indexFormat;
    s.indexOffset = state_.indexOffset;
    for (uint32_t i = 0; i < kGpuTargetSlots; ++i) s.targets[i] = serialOf(state_.targets[i]);
    s.depth = serialOf(state_.depth);
    s.viewports.assign(state_.viewports, state_.viewports + state_.viewportCount);
    s.scissors.assign(state_.scissors, state_.scissors + state_.scissorCount);
    s.blend = blend();
    std::copy(state_.blendFactor, state_.blendFactor + 4, s.blendFactor);
    s.sampleMask = state_.sampleMask;
    s.rasterizer = rasterizer();
    s.depthStencil = depthStencil();
    s.stencilRef = state_.stencilRef;
    for (uint32_t st = 0; st < kGpuShaderStages; ++st) {
        GpuStageSnapshot& g = s.stages[st];
        g.shader = serialOf(state_.shaders[st]);
        for (uint32_t i = 0; i < kGpuViewSlots; ++i)
            if (state_.views[st][i]) g.views.push_back({i, serialOf(state_.views[st][i])});
        for (uint32_t i = 0; i < kGpuSamplerSlots; ++i)
            if (state_.samplers[st][i]) g.samplers.push_back({i, serialOf(state_.samplers[st][i])});
        for (uint32_t i = 0; i < kGpuConstantSlots; ++i)
            if (state_.constants[st][i]) g.constants.push_back({i, state_.constants[st][i]->bytes()});
    }
    return s;
}

void GpuContext::recordDraw(GpuContextOp op, std::initializer_list<uint32_t> args) {
    std::vector<uint32_t> a(args);
    a.resize(5);
    log(op, a[0], a[1], a[2]);
    if (deferred_) return;
    size_t capacity;
    {
        std::lock_guard<std::mutex> guard(objectControls().mutex);
        capacity = objectControls().snapshotCapacity;
    }
    if (op == GpuContextOp::Dispatch)
        ++stats_.dispatches;
    else
        ++stats_.draws;
    GpuDrawSnapshot s = snapshotNow(op);
    std::copy(a.begin(), a.end(), s.args);
    if (capacity > 0) {
        if (snapshots_.size() >= capacity)
            snapshots_.erase(snapshots_.begin(), snapshots_.end() - (capacity - 1));
        snapshots_.push_back(std::move(s));
    }
    switch (op) {
        case GpuContextOp::Draw:
            stats_.vertices += gpuRasterizeDraw(*this, a[1], a[0], false, 0, 1);
            break;
        case GpuContextOp::DrawIndexed:
            stats_.vertices += gpuRasterizeDraw(*this, a[1], a[0], true, int32_t(a[2]), 1);
            break;
        case GpuContextOp::DrawInstanced:
            stats_.vertices += gpuRasterizeDraw(*this, a[2], a[0], false, 0, a[1]);
            break;
        case GpuContextOp::DrawIndexedInstanced:
            stats_.vertices += gpuRasterizeDraw(*this, a[2], a[0], true, int32_t(a[3]), a[1]);
            break;
        default:
            break;
    }
}

void GpuContext::draw(uint32_t vertexCount, uint32_t startVertex) {
    defer([=](GpuContext& c) { c.draw(vertexCount, startVertex); });
    recordDraw(GpuContextOp::Draw, {vertexCount, startVertex});
}
void GpuContext::drawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) {
    defer([=](GpuContext& c) { c.drawIndexed(indexCount, startIndex, baseVertex); });
    recordDraw(GpuContextOp::DrawIndexed, {indexCount, startIndex, uint32_t(baseVertex)});
}
void GpuContext::drawInstanced(uint32_t vertexCount, uint32_t instances, uint32_t startVertex,
                               uint32_t startInstance) {
    defer([=](GpuContext& c) { c.drawInstanced(vertexCount, instances, startVertex, startInstance); });
    recordDraw(GpuContextOp::DrawInstanced, {vertexCount, instances, startVertex, startInstance});
}
void GpuContext::drawIndexedInstanced(uint32_t indexCount, uint32_t instances, uint32_t startIndex,
                                      int32_t baseVertex, uint32_t startInstance) {
    defer([=](GpuContext& c) {
        c.drawIndexedInstanced(indexCount, instances, startIndex, baseVertex, startInstance);
    });
    recordDraw(GpuContextOp::DrawIndexedInstanced,
               {indexCount, instances, startIndex, uint32_t(baseVertex), startInstance});
}
void GpuContext::drawInstancedIndirect(GpuBuffer* arguments, uint32_t offset) {
    defer([ref = GpuRef<GpuBuffer>(arguments), offset](GpuContext& c) {
        c.drawInstancedIndirect(ref.get(), offset);
    });
    recordDraw(GpuContextOp::DrawInstancedIndirect, {uint32_t(serialOf(arguments)), offset});
}
void GpuContext::drawIndexedInstancedIndirect(GpuBuffer* arguments, uint32_t offset) {
    defer([ref = GpuRef<GpuBuffer>(arguments), offset](GpuContext& c) {
        c.drawIndexedInstancedIndirect(ref.get(), offset);
    });
    recordDraw(GpuContextOp::DrawIndexedInstancedIndirect, {uint32_t(serialOf(arguments)), offset});
}
void GpuContext::drawAuto() {
    defer([](GpuContext& c) { c.drawAuto(); });
    recordDraw(GpuContextOp::DrawAuto, {});
}
void GpuContext::dispatch(uint32_t x, uint32_t y, uint32_t z) {
    defer([=](GpuContext& c) { c.dispatch(x, y, z); });
    recordDraw(GpuContextOp::Dispatch, {x, y, z});
}

int32_t GpuContext::map(GpuResource* resource, uint32_t subresource, uint32_t mode, GpuMapped* out) {
    if (!resource || !out) return GPU_E_INVALIDARG;
    *out = {};
    GpuSubresource* s = resource->subresource(subresource);
    if (!s || !canMapFor(resource, mode)) return GPU_E_INVALIDARG;
    // Deferred contexts take only discards of dynamic resources.
    if (deferred_ && mode != GpuMapWriteDiscard) return GPU_E_INVALIDARG;
    if (resource->mapped.size() < resource->subresourceCount())
        resource->mapped.resize(resource->subresourceCount());
    if (resource->mapped[subresource]) return GPU_E_INVALIDARG;
    if (const int32_t fault = takeGpuFault(GpuFault::Map)) return fault;
    resource->mapped[subresource] = 1;
    log(GpuContextOp::Map, serialOf(resource), subresource, mode);
    out->rowPitch = s->rowPitch;
    out->depthPitch = s->depthPitch;
    if (deferred_) {
        auto bytes = std::make_shared<std::vector<uint8_t>>(s->bytes.size(), 0);
        deferredMaps_.push_back({resource, subresource, bytes});
        out->bytes = bytes->data();
        return GPU_OK;
    }
    if (mode == GpuMapWriteDiscard) std::fill(s->bytes.begin(), s->bytes.end(), 0);
    out->bytes = s->bytes.data();
    return GPU_OK;
}

void GpuContext::unmap(GpuResource* resource, uint32_t subresource) {
    if (!resource || subresource >= resource->mapped.size() || !resource->mapped[subresource]) return;
    resource->mapped[subresource] = 0;
    log(GpuContextOp::Unmap, serialOf(resource), subresource);
    if (!deferred_) return;
    auto it = std::find_if(deferredMaps_.begin(), deferredMaps_.end(), [&](const DeferredMap& m) {
        return m.resource == resource && m.subresource == subresource;
    });
    if (it == deferredMaps_.end()) return;
    auto bytes = it->bytes;
    deferredMaps_.erase(it);
    pending_.emplace_back([ref = GpuRef<GpuResource>(resource), subresource, bytes](GpuContext& c) {
        if (GpuSubresource* s = ref->subresource(subresource)) s->bytes = *bytes;
        c.log(GpuContextOp::Unmap, serialOf(ref.get()), subresource);
    });
}

void GpuContext::copyResource(GpuResource* dst, GpuResource* src) {
    if (!dst || !src || dst == src || dst->kind() != src->kind() ||
        dst->subresourceCount() != src->subresourceCount() || dst->usage() == GpuUsageImmutable)
        return;
    if (defer([d = GpuRef<GpuResource>(dst), s = GpuRef<GpuResource>(src)](GpuContext& c) {
            c.copyResource(d.get(), s.get());
        })) {
        log(GpuContextOp::CopyResource, serialOf(dst), serialOf(src));
        return;
    }
    for (size_t i = 0; i < dst->subresourceCount(); ++i) {
        GpuSubresource& d = *dst->subresource(uint32_t(i));
        const GpuSubresource& s = *src->subresource(uint32_t(i));
        if (d.bytes.size() == s.bytes.size()) d.bytes = s.bytes;
    }
    log(GpuContextOp::CopyResource, serialOf(dst), serialOf(src));
}

void GpuContext::copySubresourceRegion(GpuResource* dst, uint32_t dstSub, uint32_t x, uint32_t y, uint32_t z,
                                       GpuResource* src, uint32_t srcSub, const GpuBox* box) {
    if (!dst || !src || !dst->subresource(dstSub) || !src->subresource(srcSub) ||
        dst->usage() == GpuUsageImmutable)
        return;
    if (dst->isBuffer() != src->isBuffer()) return;
    if (!dst->isBuffer()) {
        GpuFormatInfo a, b;
        gpuFormatInfo(resourceFormat(dst), &a);
        gpuFormatInfo(resourceFormat(src), &b);
        if (a.blockBytes != b.blockBytes || a.blockSize != b.blockSize) return;
    }
    std::optional<GpuBox> b;
    if (box) b = *box;
    if (defer([d = GpuRef<GpuResource>(dst), dstSub, x, y, z, s = GpuRef<GpuResource>(src), srcSub,
               b](GpuContext& c) {
            c.copySubresourceRegion(d.get(), dstSub, x, y, z, s.get(), srcSub, b ? &*b : nullptr);
        })) {
        log(GpuContextOp::CopySubresourceRegion, serialOf(dst), serialOf(src), dstSub);
        return;
    }
    copyBox(*dst->subresource(dstSub), x, y, z, *src->subresource(srcSub), resourceFormat(src), box);
    log(GpuContextOp::CopySubresourceRegion, serialOf(dst), serialOf(src), dstSub);
}

void GpuContext::updateSubresource(GpuResource* dst, uint32_t dstSub, const GpuBox* box, const void* data,
                                   uint32_t rowPitch, uint32_t depthPitch) {
    if (!dst || !data || !dst->subresource(dstSub) || dst->usage() != GpuUsageDefault) return;
    const GpuSubresource& target = *dst->subresource(dstSub);
    const uint32_t format = resourceFormat(dst);
    // Stage the caller's bytes as a subresource of the box's size, then copy.
    GpuSubresource staged;
    const GpuBox b = box ? *box : GpuBox{0, 0, 0, target.width, target.height, target.depth};
    if (b.right <= b.left || b.bottom <= b.top || b.back <= b.front || b.right > target.width ||
        b.bottom > target.height || b.back > target.depth)
        return;
    staged.width = b.right - b.left;
    staged.height = b.bottom - b.top;
    staged.depth = b.back - b.front;
    staged.rowPitch = format ? gpuRowPitch(format, staged.width) : staged.width;
    const uint32_t rows = format ? gpuBlockRows(format, staged.height) : 1;
    staged.depthPitch = staged.rowPitch * rows;
    staged.bytes.resize(size_t(staged.depthPitch) * staged.depth);
    const uint32_t pitch = rowPitch ? rowPitch : staged.rowPitch;
    const uint32_t slicePitch = depthPitch ? depthPitch : pitch * rows;
    auto* in = static_cast<const uint8_t*>(data);
    for (uint32_t k = 0; k < staged.depth; ++k)
        for (uint32_t r = 0; r < rows; ++r)
            std::memcpy(&staged.bytes[size_t(k) * staged.depthPitch + size_t(r) * staged.rowPitch],
                        in + size_t(k) * slicePitch + size_t(r) * pitch, staged.rowPitch);
    const GpuBox whole{0, 0, 0, staged.width, staged.height, staged.depth};
    auto apply = [dstSub, b, whole, format](GpuResource* d, const GpuSubresource& st) {
        copyBox(*d->subresource(dstSub), b.left, b.top, b.front, st, format, &whole);
    };
    if (defer([ref = GpuRef<GpuResource>(dst), staged, apply](GpuContext& c) {
            apply(ref.get(), staged);
            c.log(GpuContextOp::UpdateSubresource, serialOf(ref.get()));
        })) {
        log(GpuContextOp::UpdateSubresource, serialOf(dst));
        return;
    }
    apply(dst, staged);
    log(GpuContextOp::UpdateSubresource, serialOf(dst), dstSub);
}

void GpuContext::clearTarget(GpuView* target, const float rgba[4]) {
    if (!target || target->kind() != GpuKind::TargetView || !rgba) return;
    const float c0 = rgba[0], c1 = rgba[1], c2 = rgba[2], c3 = rgba[3];
    if (defer([ref = GpuRef<GpuView>(target), c0, c1, c2, c3](GpuContext& c) {
            const float col[4] = {c0, c1, c2, c3};
            c.clearTarget(ref.get(), col);
        })) {
        log(GpuContextOp::ClearTarget, serialOf(target));
        return;
    }
    log(GpuContextOp::ClearTarget, serialOf(target));
    GpuResource* r = target->resource();
    const GpuViewDesc& d = target->desc();
    uint8_t pixel[16];
    if (!gpuEncodeColor(d.format, rgba, pixel)) return;
    GpuFormatInfo f;
    gpuFormatInfo(d.format, &f);
    if (r->isBuffer()) return;
    const bool is3d = static_cast<GpuTexture*>(r)->desc().dimension == GpuTextureDimension::Texture3D;
    for (uint32_t slice = 0; slice < (is3d ? 1 : d.sliceCount); ++slice) {
        GpuSubresource* s = r->subresource(subresourceOf(target, is3d ? 0 : d.firstSlice + slice));
        if (!s) continue;
        fillBlocks(s->bytes, pixel, f.blockBytes);
    }
}

void GpuContext::clearDepth(GpuView* depth, uint32_t flags, float value, uint8_t stencil) {
    if (!depth || depth->kind() != GpuKind::DepthView) return;
    if (defer([ref = GpuRef<GpuView>(depth), flags, value, stencil](GpuContext& c) {
            c.clearDepth(ref.get(), flags, value, stencil);
        })) {
        log(GpuContextOp::ClearDepth, serialOf(depth), flags);
        return;
    }
    log(GpuContextOp::ClearDepth, serialOf(depth), flags);
    const GpuViewDesc& d = depth->desc();
    GpuResource* r = depth->resource();
    // A clear that sets every bit of a texel (whatever it held) fills the
    // target with one texel; one that keeps a part (depth but not stencil)
    // goes texel by texel.
    uint8_t zeros[16] = {}, ones[16];
    std::memset(ones, 0xFF, sizeof ones);
    const size_t texel = gpuClearDepthTexel(d.format, zeros, flags, value, stencil);
    gpuClearDepthTexel(d.format, ones, flags, value, stencil);
    const bool whole = texel <= sizeof zeros && std::memcmp(zeros, ones, texel) == 0;
    for (uint32_t slice = 0; slice < d.sliceCount; ++slice) {
        GpuSubresource* s = r->subresource(subresourceOf(depth, d.firstSlice + slice));
        if (!s) continue;
        if (whole) {
            fillBlocks(s->bytes, zeros, texel);
            continue;
        }
        for (size_t o = 0; o < s->bytes.size();)
            o += gpuClearDepthTexel(d.format, &s->bytes[o], flags, value, stencil);
    }
}

void GpuContext::begin(GpuQuery* query) {
    if (!query) return;
    if (defer([ref = GpuRef<GpuQuery>(query)](GpuContext& c) { c.begin(ref.get()); })) {
        log(GpuContextOp::Begin, serialOf(query));
        return;
    }
    query->begun = true;
    query->ended = false;
    query->stats = stats_;
    log(GpuContextOp::Begin, serialOf(query));
}

void GpuContext::end(GpuQuery* query) {
    if (!query) return;
    if (defer([ref = GpuRef<GpuQuery>(query)](GpuContext& c) { c.end(ref.get()); })) {
        log(GpuContextOp::End, serialOf(query));
        return;
    }
    {
        ObjectControls& oc = objectControls();
        std::lock_guard<std::mutex> guard(oc.mutex);
        query->ended = true;
        query->notReadyLeft = oc.notReady;
        if (query->queryKind() == GpuQueryKind::Timestamp) {
            query->value = oc.clock;
            oc.clock += oc.tick;
        }
    }
    if (query->queryKind() == GpuQueryKind::PipelineStatistics) {
        query->stats.vertices = stats_.vertices - query->stats.vertices;
        query->stats.draws = stats_.draws - query->stats.draws;
        query->stats.dispatches = stats_.dispatches - query->stats.dispatches;
    }
    log(GpuContextOp::End, serialOf(query));
}

int32_t GpuContext::getData(GpuQuery* query, void* data, uint32_t size, uint32_t flags) {
    if (!query || deferred_) return GPU_E_INVALIDARG;
    log(GpuContextOp::GetData, serialOf(query), flags);
    uint32_t need = 0;
    switch (query->queryKind()) {
        case GpuQueryKind::Event:
            need = sizeof(uint32_t);
            break;
        case GpuQueryKind::Occlusion:
        case GpuQueryKind::Timestamp:
            need = sizeof(uint64_t);
            break;
        case GpuQueryKind::TimestampDisjoint:
            need = sizeof(GpuTimestampDisjoint);
            break;
        case GpuQueryKind::PipelineStatistics:
            need = sizeof(GpuPipelineStatistics);
            break;
    }
    if (data && size != need) return GPU_E_INVALIDARG;
    if (!query->ended) return GPU_NOT_READY;
    if (query->notReadyLeft > 0) {
        --query->notReadyLeft;
        return GPU_NOT_READY;
    }
    if (!data) return GPU_OK;
    switch (query->queryKind()) {
        case GpuQueryKind::Event: {
            const uint32_t done = 1;
            std::memcpy(data, &done, need);
            break;
        }
        case GpuQueryKind::Occlusion:
        case GpuQueryKind::Timestamp:
            std::memcpy(data, &query->value, need);
            break;
        case GpuQueryKind::TimestampDisjoint: {
            std::lock_guard<std::mutex> guard(objectControls().mutex);
            GpuTimestampDisjoint d{objectControls().frequency, objectControls().disjoint ? 1u : 0u};
            std::memcpy(data, &d, need);
            break;
        }
        case GpuQueryKind::PipelineStatistics:
            std::memcpy(data, &query->stats, need);
            break;
    }
    return GPU_OK;
}

void GpuContext::clearState() {
    defer([](GpuContext& c) { c.clearState(); });
    *state_ptr_ = State{};
    log(GpuContextOp::ClearState);
}

void GpuContext::flush() { log(GpuContextOp::Flush); }

int32_t GpuContext::finishCommandList(bool restoreState, GpuCommandList** out) {
    if (!out) return GPU_E_INVALIDARG;
    *out = nullptr;
    if (!deferred_) return GPU_E_FAIL;
    if (const int32_t fault = takeGpuFault(GpuFault::FinishCommandList)) return fault;
    auto* list = new GpuCommandList;
    list->ops_ = std::move(pending_);
    pending_.clear();
    deferredMaps_.clear();
    if (!restoreState) *state_ptr_ = State{};
    log(GpuContextOp::FinishCommandList, list->ops_.size());
    *out = list;
    return GPU_OK;
}

void GpuContext::executeCommandList(GpuCommandList* list, bool restoreState) {
    if (!list || deferred_) return;
    log(GpuContextOp::ExecuteCommandList, serialOf(list), list->ops_.size());
    // A list starts from the default state and leaves none behind unless asked.
    std::unique_ptr<State> saved;
    if (restoreState) saved = std::make_unique<State>(state_);
    *state_ptr_ = State{};
    for (auto& op : list->ops_) op(*this);
    if (saved)
        *state_ptr_ = *saved;
    else
        *state_ptr_ = State{};
}

// ---- swap chain ----

GpuSwapChain::GpuSwapChain(GpuDevice* device, const GpuSwapChainDesc& desc)
    : GpuObject(GpuKind::SwapChain), device_(device), desc_(desc), fullscreen_(!desc.windowed) {}

GpuSwapChain::~GpuSwapChain() {
    if (backBuffer_) backBuffer_->release();
}

bool GpuSwapChain::makeBackBuffer() {
    GpuTextureDesc t;
    t.width = desc_.width;
    t.height = desc_.height;
    t.format = desc_.format;
    t.bindFlags = GpuBindRenderTarget | GpuBindShaderResource;
    t.sampleCount = desc_.sampleCount;
    t.sampleQuality = desc_.sampleQuality;
    GpuTexture* tex = nullptr;
    if (device_->createTexture(t, nullptr, &tex) != GPU_OK) return false;
    tex->debugName = "back buffer";
    if (backBuffer_) backBuffer_->release();
    backBuffer_ = tex;
    return true;
}

int32_t GpuSwapChain::getBuffer(GpuTexture** out) {
    if (!out) return GPU_E_INVALIDARG;
    *out = backBuffer_;
    if (backBuffer_) backBuffer_->addRef();
    return backBuffer_ ? GPU_OK : GPU_E_FAIL;
}

int32_t GpuSwapChain::present(uint32_t syncInterval, uint32_t flags) {
    if (syncInterval > 4) return GPU_E_INVALIDARG;
    if (const int32_t fault = takeGpuFault(GpuFault::Present)) return fault;
    if (flags & kGpuPresentTest) return GPU_OK;
    ++presents_;
    lastInterval_ = syncInterval;
    device_->pacePresent(int32_t(syncInterval));
    return GPU_OK;
}

int32_t GpuSwapChain::resizeBuffers(uint32_t count, uint32_t width, uint32_t height, uint32_t format,
                                    uint32_t flags) {
    if (backBuffer_ && backBuffer_->refCount() > 1) return GPU_E_INVALIDARG;
    if (const int32_t fault = takeGpuFault(GpuFault::ResizeBuffers)) return fault;
    GpuSwapChainDesc old = desc_;
    if (count) desc_.bufferCount = count;
    if (width) desc_.width = width;
    if (height) desc_.height = height;
    if (format) desc_.format = format;
    desc_.flags = flags;
    if (!makeBackBuffer()) {
        desc_ = old;
        return GPU_E_OUTOFMEMORY;
    }
    return GPU_OK;
}

int32_t GpuSwapChain::resizeTarget(const DisplayModeDesc& mode) {
    if (const int32_t fault = takeGpuFault(GpuFault::ResizeTarget)) return fault;
    target_ = mode;
    return GPU_OK;
}

int32_t GpuSwapChain::setFullscreenState(bool fullscreen) {
    if (const int32_t fault = takeGpuFault(GpuFault::SetFullscreenState)) return fault;
    fullscreen_ = fullscreen;
    return GPU_OK;
}

uint32_t GpuSwapChain::gammaControlPoints() const {
    std::lock_guard<std::mutex> guard(objectControls().mutex);
    return objectControls().gammaPoints;
}

int32_t GpuSwapChain::setGammaRamp(const float* rgb, uint32_t points) {
    const uint32_t supported = gammaControlPoints();
    if (!rgb || supported == 0 || points != supported || !fullscreen_) return GPU_E_FAIL;
    gamma_.assign(rgb, rgb + size_t(points) * 3);
    return GPU_OK;
}

// ---- device parts that live with the contexts ----

int32_t GpuDevice::createDeferredContext(GpuContext** out) {
    if (!out) return GPU_E_INVALIDARG;
    *out = nullptr;
    if (const int32_t fault = takeGpuFault(GpuFault::CreateDeferredContext)) return fault;
    *out = new GpuContext(true);
    return GPU_OK;
}

int32_t GpuDevice::createSwapChain(const GpuSwapChainDesc& desc, GpuSwapChain** out) {
    if (!out) return GPU_E_INVALIDARG;
    *out = nullptr;
    if (desc.width == 0 || desc.height == 0 || desc.bufferCount == 0) return GPU_E_INVALIDARG;
    auto* chain = new GpuSwapChain(this, desc);
    if (!chain->makeBackBuffer()) {
        chain->release();
        return GPU_E_INVALIDARG;
    }
    *out = chain;
    return GPU_OK;
}

uint32_t GpuDevice::multisampleQualityLevels(uint32_t format, uint32_t samples) const {
    GpuFormatInfo f;
    if (!gpuFormatInfo(format, &f) || f.blockSize != 1) return 0;
    std::lock_guard<std::mutex> guard(objectControls().mutex);
    switch (samples) {
        case 1:
            return objectControls().quality[0];
        case 2:
            return objectControls().quality[1];
        case 4:
            return objectControls().quality[2];
        case 8:
            return objectControls().quality[3];
        default:
            return 0;
    }
}

// ---- controls ----

void setGpuContextLogCapacity(size_t calls) {
    std::lock_guard<std::mutex> guard(objectControls().mutex);
    objectControls().callCapacity = calls ? calls : 1;
}
void setGpuSnapshotCapacity(size_t draws) {
    std::lock_guard<std::mutex> guard(objectControls().mutex);
    objectControls().snapshotCapacity = draws;
}
void setGpuQueryNotReadyCount(int32_t count) {
    std::lock_guard<std::mutex> guard(objectControls().mutex);
    objectControls().notReady = count;
}
void setGpuClock(uint64_t frequency, uint64_t ticksPerTimestamp, bool disjoint) {
    std::lock_guard<std::mutex> guard(objectControls().mutex);
    objectControls().frequency = frequency;
    objectControls().tick = ticksPerTimestamp;
    objectControls().disjoint = disjoint;
}
void setGpuGammaControlPoints(uint32_t points) {
    std::lock_guard<std::mutex> guard(objectControls().mutex);
    objectControls().gammaPoints = points;
}
void setGpuMultisampleQualityLevels(uint32_t s1, uint32_t s2, uint32_t s4, uint32_t s8) {
    std::lock_guard<std::mutex> guard(objectControls().mutex);
    objectControls().quality[0] = s1;
    objectControls().quality[1] = s2;
    objectControls().quality[2] = s4;
    objectControls().quality[3] = s8;
}
void resetGpuObjectControls() {
    {
        std::lock_guard<std::mutex> guard(objectControls().mutex);
        ObjectControls& c = objectControls();
        c.callCapacity = kDefaultCallCapacity;
        c.snapshotCapacity = kDefaultSnapshotCapacity;
        c.notReady = 0;
        c.frequency = 1000000000ull;
        c.tick = 1000;
        c.disjoint = false;
        c.clock = 0;
        c.gammaPoints = 1025;
        std::fill(std::begin(c.quality), std::end(c.quality), 1u);
    }
    clearGpuFaults();
}

}  // namespace platform
