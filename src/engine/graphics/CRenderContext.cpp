#include "engine/graphics/CEventMarkers.h"
#include "engine/graphics/CRenderContext.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/Default2DStates.h"
#include "engine/graphics/CStateCache.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

constexpr float kFloatMax = 3.4028235e38f;
constexpr float kByteToUnit = 0.003921569f;

uint32_t withBits(uint32_t word, uint32_t shift, uint32_t width, uint32_t value) {
    const uint32_t mask = ((1u << width) - 1u) << shift;
    return (word & ~mask) | ((value << shift) & mask);
}
uint16_t withFaceBits(uint16_t face, uint32_t shift, uint32_t value) {
    return uint16_t(withBits(face, shift, 3, value));
}

}  // namespace

CRenderContext::CRenderContext(platform::GpuDevice* device, platform::GpuContext* context)
    : device_(device), context_(context) {
    if (context_) context_->addRef();
    for (auto& stage : samplerKeys_)
        for (SamplerKey& key : stage) key = SamplerKey::none();
    ResetStateCache();
}

CRenderContext::~CRenderContext() {
    ReleaseImmediateObjects();
    for (auto& stage : shadows_)
        for (SShadow& shadow : stage) ::operator delete(shadow.bytes, std::align_val_t(16));
    for (auto& c : caches_) c.reset();
    if (context_) context_->release();
}

bool CRenderContext::Initialize(const StateConfig& config) {
    caches_[size_t(CacheKind::Sampler)] = std::make_unique<CStateCache>(config.samplerCapacity, false);
    caches_[size_t(CacheKind::Rasterizer)] = std::make_unique<CStateCache>(config.rasterizerCapacity, false);
    caches_[size_t(CacheKind::Blend)] = std::make_unique<CStateCache>(config.blendCapacity, true);
    caches_[size_t(CacheKind::DepthStencil)] = std::make_unique<CStateCache>(config.depthStencilCapacity, false);
    if (config.levelCount == 0) return false;
    levels_.assign(config.levelCount, TargetLevel{});
    top_ = -1;
    config_ = config;
    return true;
}

// ---- render-target stack ----

TargetLevel* CRenderContext::PushTargetLevel(CRenderSurface* const* colors, CRenderSurface* depth, uint32_t count) {
    if (count > 8 || top_ + 1 >= int32_t(levels_.size())) return nullptr;
    CRenderSurface* first = count > 0 ? colors[0] : depth;
    if (!first) return nullptr;
    for (uint32_t i = 0; i < count; ++i)
        if (!colors[i] || !colors[i]->compatibleWith(*first)) return nullptr;
    if (depth && !depth->compatibleWith(*first)) return nullptr;
    TargetLevel& level = levels_[size_t(++top_)];
    level = TargetLevel{};
    level.colorCount = count;
    for (uint32_t i = 0; i < count; ++i) level.colors[i] = colors[i];
    level.depth = depth;
    level.sizeSource = first;
    level.viewportCount = 1;
    // The immediate context keeps a surface's rectangles with the surface,
    // so they outlive the level; deferred contexts, and a recorder that runs
    // ahead of the context playing its commands, keep them in the level.
    const bool immediate = context_ && !context_->isDeferred();
    level.scissors = immediate ? first->scissors : level.ownScissors;
    level.viewports = immediate ? first->viewports : level.ownViewports;
    BindTopLevel();
    topDepthFormat_ = depth ? depth->engineFormat() : 0;
    if (depthBiasEnable_) UpdateDepthBias();
    return &level;
}

bool CRenderContext::PushRenderTargets(CRenderSurface* const* colors, CRenderSurface* depth, uint32_t count,
                                       bool fullViewport, uint32_t clearFlags, uint32_t color, float depthValue,
                                       uint32_t stencil) {
    CRenderSurface* chosen[8] = {};
    const TargetLevel* below = top_ >= 0 ? &levels_[size_t(top_)] : nullptr;
    for (uint32_t i = 0; i < count && i < 8; ++i) chosen[i] = colors[i] ? colors[i] : (below ? below->colors[i] : nullptr);
    if (!depth && below) depth = below->depth;
    return PushLevel(chosen, depth, count, fullViewport ? std::optional<SRectPair>() : std::optional<SRectPair>(SRectPair{}), clearFlags, color, depthValue,
                     stencil);
}

bool CRenderContext::PushLevel(CRenderSurface* const* colors, CRenderSurface* depth, uint32_t count,
                               const std::optional<SRectPair>& rects, uint32_t clearFlags, uint32_t color,
                               float depthValue, uint32_t stencil) {
    TargetLevel* level = PushTargetLevel(colors, depth, count);
    if (!level) return false;
    if (!rects) {
        const SRect full{0, 0, int32_t(level->sizeSource->width()), int32_t(level->sizeSource->height())};
        level->viewports[0] = full;
        level->scissors[0] = full;
    } else if (rects->viewport.width != 0 || rects->viewport.height != 0) {
        level->viewports[0] = rects->viewport;
        level->scissors[0] = rects->scissor;
    }
    ApplyViewports();
    ApplyScissors(level->viewportCount);
    Clear(clearFlags, color, depthValue, stencil);
    return true;
}

void CRenderContext::BindTopLevel() {
    if (top_ < 0) return;
    const TargetLevel& level = levels_[size_t(top_)];
    for (uint32_t i = 0; i < level.colorCount; ++i) UnbindShaderResource(level.colors[i]->resource());
    if (level.depth) UnbindShaderResource(level.depth->resource());
    const bool multisample = level.sizeSource->sampleShift() != 0 && multisample_;
    rasterizerKey_.word = (rasterizerKey_.word & ~(1u << 4)) | uint32_t(multisample) << 4;
    dirty_ |= kDirtyRasterizer;
    if (!context_) return;
    platform::GpuView* views[8] = {};
    for (uint32_t i = 0; i < level.colorCount; ++i) views[i] = level.colors[i]->view();
    context_->setTargets(level.colorCount, views, level.depth ? level.depth->view() : nullptr);
}

void CRenderContext::PopRenderTargets(uint32_t) {
    if (top_ < 0) return;
    levels_[size_t(top_)] = TargetLevel{};
    --top_;
    if (top_ < 0) {
        if (context_) context_->setTargets(0, nullptr, nullptr);
        topDepthFormat_ = 0;
        return;
    }
    TargetLevel& level = levels_[size_t(top_)];
    BindTopLevel();
    topDepthFormat_ = level.depth ? level.depth->engineFormat() : 0;
    if (depthBiasEnable_) UpdateDepthBias();
    level.viewportCount = 1;
    ApplyViewports();
    ApplyScissors(1);
}

void CRenderContext::ApplyViewports() {
    if (!context_) return;
    const TargetLevel& level = levels_[size_t(top_)];
    platform::GpuViewport vp[16];
    for (uint32_t i = 0; i < level.viewportCount; ++i) {
        const SRect& r = level.viewports[i];
        vp[i] = {float(r.x), float(r.y), float(r.width), float(r.height), viewportMinDepth_[i], viewportMaxDepth_[i]};
    }
    context_->setViewports(level.viewportCount, vp);
}

void CRenderContext::ApplyScissors(uint32_t count) {
    if (!context_) return;
    const TargetLevel& level = levels_[size_t(top_)];
    platform::GpuRect rects[16];
    for (uint32_t i = 0; i < count; ++i) {
        const SRect& r = level.scissors[i];
        rects[i] = {r.x, r.y, r.x + r.width, r.y + r.height};
    }
    context_->setScissorRects(count, rects);
}

void CRenderContext::SetViewports(uint32_t count, const SViewport* viewports) {
    if (top_ < 0 || count == 0) return;
    count = std::min(count, 16u);
    TargetLevel& level = levels_[size_t(top_)];
    for (uint32_t i = 0; i < count; ++i) {
        const SViewport& v = viewports[i];
        level.viewports[i] = level.scissors[i] = SRect{v.x, v.y, v.width, v.height};
        viewportMinDepth_[i] = v.minDepth;
        viewportMaxDepth_[i] = v.maxDepth;
    }
    level.viewportCount = count;
    ApplyViewports();
    ApplyScissors(count);
    UpdateScreenTransform();
}

void CRenderContext::SetScissorRects(uint32_t count, const SRect* rects) {
    if (top_ < 0) return;
    TargetLevel& level = levels_[size_t(top_)];
    for (uint32_t i = 0; i < std::min(count, 16u); ++i) level.scissors[i] = rects[i];
    // Only as many as there are viewports take effect.
    ApplyScissors(std::min(count, level.viewportCount));
}

CRenderContext::SFixedStates CRenderContext::fixedStates() const {
    SFixedStates s;
    for (uint32_t i = 0; i < 8; ++i) {
        s.colorWrite[i] = colorWriteMask_[i];
        s.alphaWrite[i] = alphaWrite_[i];
        s.blendEnable[i] = blendEnable_[i];
    }
    s.depthEnable = depthEnable_, s.depthWrite = depthWrite_, s.depthFunc = depthFunc_;
    s.stencilEnable = stencilEnable_, s.stencilFunc = stencilFunc_, s.stencilRef = stencilRef_;
    s.stencilReadMask = stencilReadMask_, s.stencilFail = stencilFail_, s.stencilDepthFail = stencilDepthFail_;
    s.stencilPass = stencilPass_, s.stencilWriteMask = stencilWriteMask_;
    s.alphaTestEnable = alphaTestEnable_, s.alphaFunc = alphaFunc_, s.alphaRef = alphaRef_;
    s.cullMode = cullMode_, s.fillMode = fillMode_;
    return s;
}

uint32_t CRenderContext::GetColorTargetCount() const { return top_ < 0 ? 0 : levels_[size_t(top_)].colorCount; }
CRenderSurface* CRenderContext::GetDepthTarget() const { return top_ < 0 ? nullptr : levels_[size_t(top_)].depth; }
CRenderSurface* CRenderContext::TopColor(uint32_t index) const {
    return top_ < 0 || index >= 8 ? nullptr : levels_[size_t(top_)].colors[index];
}
uint32_t CRenderContext::GetViewportCount() const { return top_ < 0 ? 0 : levels_[size_t(top_)].viewportCount; }
SViewport CRenderContext::GetViewport(uint32_t index) const {
    if (top_ < 0 || index >= 16) return {};
    const SRect& r = levels_[size_t(top_)].viewports[index];
    return SViewport{r.width, r.height, r.x, r.y, viewportMinDepth_[index], viewportMaxDepth_[index]};
}
SRect CRenderContext::GetScissorRect(uint32_t index) const {
    if (top_ < 0 || index >= 16) return {};
    return levels_[size_t(top_)].scissors[index];
}

void CRenderContext::Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil) {
    if ((flags & 0x3F) == 0 || top_ < 0 || !context_) return;
    const TargetLevel& level = levels_[size_t(top_)];
    SRect r = level.viewports[0];
    if (scissorEnable_) {
        const SRect& s = level.scissors[0];
        if (s.x > r.x) {
            r.width -= s.x - r.x;
            r.x = s.x;
        }
        if (s.y > r.y) {
            r.height -= s.y - r.y;
            r.y = s.y;
        }
        r.width = std::min(r.width, s.width);
        r.height = std::min(r.height, s.height);
    }
    if (r.width <= 0 || r.height <= 0) return;
    const bool whole = r.x == 0 && r.y == 0 && uint32_t(r.width) == level.sizeSource->width() &&
                       uint32_t(r.height) == level.sizeSource->height();
    // A part of the target is cleared by drawing a quad in immediate mode,
    // which this context does not draw yet. That quad binds the built-in
    // shaders, so the cached vertex and pixel shaders are forgotten as the
    // recording side forgets them.
    if (!whole) {
        ForgetShader(0);
        ForgetShader(4);
        return;
    }
    if (flags & kClearColor) {
        const float rgba[4] = {float(color & 0xFF) * 0.003921569f, float((color >> 8) & 0xFF) * 0.003921569f,
                               float((color >> 16) & 0xFF) * 0.003921569f, float(color >> 24) * 0.003921569f};
        for (uint32_t i = 0; i < level.colorCount; ++i) context_->clearTarget(level.colors[i]->view(), rgba);
    }
    const uint32_t depthFlags = (flags & kClearDepth ? 1u : 0u) | (flags & kClearStencil ? 2u : 0u);
    if (depthFlags && level.depth) context_->clearDepth(level.depth->view(), depthFlags, depth, uint8_t(stencil));
}

void CRenderContext::ResetStateCache() {
    cullMode_ = 2;
    fillMode_ = 3;
    for (uint32_t& b : blend_) b = kDefaultBlendValue;
    stencilFunc_ = 7;
    stencilRef_ = 0;
    stencilReadMask_ = 255;
    stencilFail_ = stencilDepthFail_ = stencilPass_ = 0;
    stencilWriteMask_ = 255;
    alphaFunc_ = 7;
    alphaRef_ = 0;
    depthFunc_ = 1;
    for (uint32_t i = 0; i < 16; ++i) {
        viewportMinDepth_[i] = 0.0f;
        viewportMaxDepth_[i] = 0.0f;
    }
    viewportMaxDepth_[0] = 1.0f;
    multisample_ = false;
    stencilEnable_ = false;
    alphaTestEnable_ = false;
    depthEnable_ = true;
    for (uint32_t i = 0; i < 8; ++i) {
        blendEnable_[i] = false;
        colorWriteMask_[i] = 7;
        alphaWrite_[i] = true;
    }
    depthWrite_ = true;
    scissorEnable_ = false;
    depthBiasEnable_ = false;
    immediatePixelMode_ = 4;
    slopeBias_ = depthBias_ = 0.0f;
    clipPlaneMask_ = 0;
    std::memset(clipPlanes_, 0, sizeof clipPlanes_);
    gsParam0_ = 0;
    gsParam1_ = 1.0f;

    rasterizerKey_ = RasterizerKey{};
    rasterizerKey_.word = 4;  // solid, cull mode 2
    for (uint32_t& w : blendWords_) w = kDefaultBlendValue;
    blendKey_.writeMask = 0xFFFFFFFFu;
    blendKey_.flags = BlendValueToFlagFields(kDefaultBlendValue);
    blendKey_.targetWords = blendWords_;
    // Depth on, write on, less; stencil off with full masks; both faces
    // always pass and keep.
    depthStencilKey_.word = 1u | 2u | 1u << 2 | 0xFFu << 6 | 0xFFu << 14;
    depthStencilKey_.front = depthStencilKey_.back = uint16_t(7u << 9);
    dirty_ |= kDirtyRasterizer | kDirtyBlend | kDirtyDepthStencil;
}

// ---- state objects ----

platform::GpuSamplerState* CRenderContext::FindOrCreateSamplerState(const SamplerKey& key) {
    CStateCache* cache = caches_[size_t(CacheKind::Sampler)].get();
    if (!cache || key.isNone()) return nullptr;
    return static_cast<platform::GpuSamplerState*>(cache->findOrCreate(key.packed(), nullptr, [&] {
        platform::GpuSamplerState* s = nullptr;
        if (device_->createSamplerState(MakeSamplerDesc(key), &s) != platform::GPU_OK) ++stateFailures_;
        return static_cast<platform::GpuObject*>(s);
    }));
}

platform::GpuRasterizerState* CRenderContext::FindOrCreateRasterizerState(const RasterizerKey& key) {
    CStateCache* cache = caches_[size_t(CacheKind::Rasterizer)].get();
    if (!cache) return nullptr;
    return static_cast<platform::GpuRasterizerState*>(cache->findOrCreate(key.packed(), nullptr, [&] {
        platform::GpuRasterizerState* s = nullptr;
        if (device_->createRasterizerState(MakeRasterizerDesc(key), &s) != platform::GPU_OK) ++stateFailures_;
        return static_cast<platform::GpuObject*>(s);
    }));
}

platform::GpuBlendState* CRenderContext::FindOrCreateBlendState(const BlendKey& key) {
    CStateCache* cache = caches_[size_t(CacheKind::Blend)].get();
    if (!cache) return nullptr;
    return static_cast<platform::GpuBlendState*>(cache->findOrCreate(key.packed(), key.targetWords, [&] {
        platform::GpuBlendState* s = nullptr;
        if (device_->createBlendState(MakeBlendDesc(key), &s) != platform::GPU_OK) ++stateFailures_;
        return static_cast<platform::GpuObject*>(s);
    }));
}

platform::GpuDepthStencilState* CRenderContext::FindOrCreateDepthStencilState(const DepthStencilKey& key) {
    CStateCache* cache = caches_[size_t(CacheKind::DepthStencil)].get();
    if (!cache) return nullptr;
    return static_cast<platform::GpuDepthStencilState*>(cache->findOrCreate(key.packed(), nullptr, [&] {
        platform::GpuDepthStencilState* s = nullptr;
        if (device_->createDepthStencilState(MakeDepthStencilDesc(key), &s) != platform::GPU_OK) ++stateFailures_;
        return static_cast<platform::GpuObject*>(s);
    }));
}

void CRenderContext::FlushStateCache(CacheKind kind) {
    if (CStateCache* c = caches_[size_t(kind)].get()) c->flush();
}

const CStateCache* CRenderContext::StateCache(CacheKind kind) const { return caches_[size_t(kind)].get(); }

bool CRenderContext::CommitStates(uint32_t primitiveType) {
    if (primitiveType != topology_) {
        uint32_t topology = 0;
        switch (primitiveType) {
        case 0: topology = platform::GpuTopologyPointList; break;
        case 1: topology = platform::GpuTopologyLineList; break;
        case 2: topology = platform::GpuTopologyLineStrip; break;
        case 3: topology = platform::GpuTopologyTriangleList; break;
        case 4: topology = platform::GpuTopologyTriangleStrip; break;
        case 8: topology = 32 + controlPoints_; break;
        default: return false;
        }
        context_->setTopology(topology);
        topology_ = primitiveType;
    }
    if (dirty_ != 0) {
        if (dirty_ & kDirtyInputLayout) {
            platform::GpuInputLayout* layout = nullptr;
            if (!ResolveInputLayout(&layout)) return false;
            context_->setInputLayout(layout);
            dirty_ &= ~kDirtyInputLayout;
        }
        if (dirty_ & kDirtyRasterizer) {
            context_->setRasterizerState(FindOrCreateRasterizerState(rasterizerKey_));
            dirty_ &= ~kDirtyRasterizer;
        }
        if (dirty_ & kDirtyBlend) {
            context_->setBlendState(FindOrCreateBlendState(blendKey_), nullptr, 0xFFFFFFFFu);
            dirty_ &= ~kDirtyBlend;
        }
        if (dirty_ & kDirtyDepthStencil) {
            context_->setDepthStencilState(FindOrCreateDepthStencilState(depthStencilKey_), stencilRef_);
            dirty_ &= ~kDirtyDepthStencil;
        }
    }
    CommitShaderConstants();
    return true;
}

void CRenderContext::ForgetAppliedState() {
    topology_ = kNoTopology;
    dirty_ |= kDirtyRasterizer | kDirtyBlend | kDirtyDepthStencil;
    RebindObjects();
    if (top_ >= 0) {
        BindTopLevel();
        ApplyViewports();
        ApplyScissors(levels_[size_t(top_)].viewportCount);
    }
}

void CRenderContext::Draw(uint32_t primitiveType, uint32_t startVertex, uint32_t vertexCount) {
    FlushImmediateBatch();
    if (!CommitStates(primitiveType)) return;
    context_->draw(vertexCount, startVertex);
    ++drawCalls_;
}

void CRenderContext::SetPatchControlPoints(uint32_t count) {
    if (count == controlPoints_) return;
    controlPoints_ = count;
    if (topology_ == 8) topology_ = kNoTopology;
}

// ---- setters ----

void CRenderContext::SetDepthWrite(bool on) {
    if (on == depthWrite_) return;
    FlushImmediateBatch();
    ++stateVersion_;
    depthWrite_ = on;
    depthStencilKey_.word = withBits(depthStencilKey_.word, 1, 1, on);
    dirty_ |= kDirtyDepthStencil;
}

void CRenderContext::SetColorWriteMask(uint32_t target, bool red, bool green, bool blue, bool alpha) {
    if (target >= 8) return;
    const uint8_t color = uint8_t(red | green << 1 | blue << 2);
    if (color == colorWriteMask_[target] && alpha == alphaWrite_[target]) return;
    FlushImmediateBatch();
    ++stateVersion_;
    colorWriteMask_[target] = color;
    alphaWrite_[target] = alpha;
    blendKey_.writeMask = withBits(blendKey_.writeMask, 4 * target, 4, color | uint32_t(alpha) << 3);
    dirty_ |= kDirtyBlend;
}

void CRenderContext::SetMultisample(bool on) {
    if (on == multisample_) return;
    FlushImmediateBatch();
    ++stateVersion_;
    multisample_ = on;
    rasterizerKey_.word = withBits(rasterizerKey_.word, 4, 1, on);
    dirty_ |= kDirtyRasterizer;
}

void CRenderContext::SetAntialiasedLines(bool on) {
    if (on == bool((rasterizerKey_.word >> 5) & 1u)) return;
    FlushImmediateBatch();
    ++stateVersion_;
    rasterizerKey_.word = withBits(rasterizerKey_.word, 5, 1, on);
    dirty_ |= kDirtyRasterizer;
}

void CRenderContext::SetBlendAll(uint32_t value) {
    // Bit 31 of the first value says the targets differ: then all eight are
    // rewritten whatever the first one holds.
    if (blend_[0] == value) return;
    FlushImmediateBatch();
    ++stateVersion_;
    for (uint32_t& b : blend_) b = value;
    for (uint32_t& w : blendWords_) w = value;
    blendKey_.flags = (blendKey_.flags & ~(kBlendValueFields | kBlendTargetsDiffer)) | BlendValueToFlagFields(value);
    dirty_ |= kDirtyBlend;
}

void CRenderContext::SetBlend(uint32_t target, uint32_t value) {
    if (target == 255) return SetBlendAll(value);
    if (target >= 8 || (blend_[target] & 0x7FFFFFFFu) == value) return;
    FlushImmediateBatch();
    ++stateVersion_;
    const uint32_t differFlag = blend_[0] & 0x80000000u;
    blend_[target] = value | (target == 0 ? differFlag : 0u);
    if (target == 0)
        blendKey_.flags = (blendKey_.flags & ~kBlendValueFields) | BlendValueToFlagFields(value);
    else
        blendWords_[target - 1] = value;
    bool same = true;
    for (uint32_t b : blend_) same = same && (b & 0x7FFFFFFFu) == value;
    if (same) {
        blend_[0] &= 0x7FFFFFFFu;
        blendKey_.flags &= ~kBlendTargetsDiffer;
    } else {
        blend_[0] |= 0x80000000u;
        blendKey_.flags |= kBlendTargetsDiffer;
    }
    dirty_ |= kDirtyBlend;
}

void CRenderContext::SetBlendEnable(uint32_t target, bool on) {
    if (target >= 8 || blendEnable_[target] == on) return;
    FlushImmediateBatch();
    ++stateVersion_;
    blendEnable_[target] = on;
    blendKey_.flags = withBits(blendKey_.flags, target, 1, on);
    dirty_ |= kDirtyBlend;
}

void CRenderContext::SetFillMode(uint32_t mode) {
    // Points are not a fill mode the GPU has.
    if (mode == 1 || mode == fillMode_) return;
    FlushImmediateBatch();
    ++stateVersion_;
    fillMode_ = mode;
    rasterizerKey_.word = withBits(rasterizerKey_.word, 0, 1, mode != 3);
    dirty_ |= kDirtyRasterizer;
}

void CRenderContext::SetScissorEnable(bool on) {
    if (on == scissorEnable_) return;
    FlushImmediateBatch();
    ++stateVersion_;
    scissorEnable_ = on;
    rasterizerKey_.word = withBits(rasterizerKey_.word, 3, 1, on);
    dirty_ |= kDirtyRasterizer;
}

void CRenderContext::SetDepthEnable(bool on) {
    if (on == depthEnable_) return;
    FlushImmediateBatch();
    ++stateVersion_;
    depthEnable_ = on;
    depthStencilKey_.word = withBits(depthStencilKey_.word, 0, 1, on);
    dirty_ |= kDirtyDepthStencil;
}

void CRenderContext::SetDepthFunc(uint32_t func) {
    if (func == depthFunc_) return;
    FlushImmediateBatch();
    ++stateVersion_;
    depthFunc_ = func;
    depthStencilKey_.word = withBits(depthStencilKey_.word, 2, 3, func);
    dirty_ |= kDirtyDepthStencil;
}

void CRenderContext::SetAlphaTestEnable(bool on) {
    if (on == alphaTestEnable_) return;
    FlushImmediateBatch();
    ++stateVersion_;
    alphaTestEnable_ = on;
    UpdateAlphaThreshold();
}

void CRenderContext::SetAlphaFunc(uint32_t func, uint32_t reference) {
    if (func == alphaFunc_ && reference == alphaRef_) return;
    FlushImmediateBatch();
    ++stateVersion_;
    alphaFunc_ = func;
    alphaRef_ = reference;
    UpdateAlphaThreshold();
}

void CRenderContext::UpdateAlphaThreshold() {
    float t = kAlphaPassAll;
    if (alphaTestEnable_) {
        const uint32_t r = alphaRef_;
        if (alphaFunc_ == 0)
            t = kFloatMax;
        else if (alphaFunc_ == 2 && r == 255)
            t = 1.0f;
        else if (alphaFunc_ == 4)
            t = (float(r) + 0.1f) * kByteToUnit;
        else if (alphaFunc_ == 5 && r == 0)
            t = 0.0003921569f;
        else if (alphaFunc_ == 6)
            t = float(r) * kByteToUnit;
    }
    if (t == alphaThreshold_) return;
    alphaThreshold_ = t;
    // The pixel shader's threshold constant is rewritten at the next upload.
    pixelConstantsDirty_ = 1;
}

void CRenderContext::SetStencilEnable(bool on) {
    if (on == stencilEnable_) return;
    FlushImmediateBatch();
    ++stateVersion_;
    stencilEnable_ = on;
    depthStencilKey_.word = withBits(depthStencilKey_.word, 5, 1, on);
    dirty_ |= kDirtyDepthStencil;
}

void CRenderContext::SetStencilFunc(uint32_t func, uint32_t reference, uint32_t readMask) {
    if (func == stencilFunc_ && reference == stencilRef_ && readMask == stencilReadMask_) return;
    FlushImmediateBatch();
    ++stateVersion_;
    stencilFunc_ = func;
    stencilRef_ = reference;
    stencilReadMask_ = readMask;
    depthStencilKey_.word = withBits(depthStencilKey_.word, 6, 8, readMask);
    depthStencilKey_.front = withFaceBits(depthStencilKey_.front, 9, func);
    depthStencilKey_.back = withFaceBits(depthStencilKey_.back, 9, func);
    dirty_ |= kDirtyDepthStencil;
}

void CRenderContext::SetStencilOps(uint32_t fail, uint32_t depthFail, uint32_t pass) {
    if (fail == stencilFail_ && depthFail == stencilDepthFail_ && pass == stencilPass_) return;
    FlushImmediateBatch();
    ++stateVersion_;
    stencilFail_ = fail;
    stencilDepthFail_ = depthFail;
    stencilPass_ = pass;
    for (uint16_t* face : {&depthStencilKey_.front, &depthStencilKey_.back}) {
        *face = withFaceBits(*face, 0, fail);
        *face = withFaceBits(*face, 3, depthFail);
        *face = withFaceBits(*face, 6, pass);
    }
    dirty_ |= kDirtyDepthStencil;
}

void CRenderContext::SetStencilWriteMask(uint32_t mask) {
    if (mask == stencilWriteMask_) return;
    FlushImmediateBatch();
    ++stateVersion_;
    stencilWriteMask_ = mask;
    depthStencilKey_.word = withBits(depthStencilKey_.word, 14, 8, mask);
    dirty_ |= kDirtyDepthStencil;
}

void CRenderContext::SetCullMode(uint32_t mode) {
    if (mode == cullMode_) return;
    ++stateVersion_;
    cullMode_ = mode;
    rasterizerKey_.word = withBits(rasterizerKey_.word, 1, 2, mode);
    dirty_ |= kDirtyRasterizer;
}

void CRenderContext::SetDepthBiasEnable(bool on) {
    if (on == depthBiasEnable_) return;
    FlushImmediateBatch();
    ++stateVersion_;
    depthBiasEnable_ = on;
    UpdateDepthBias();
}

void CRenderContext::SetDepthBias(float slopeScaled, float bias) {
    if (slopeScaled == slopeBias_ && bias == depthBias_) return;
    slopeBias_ = slopeScaled;
    depthBias_ = bias;
    ++stateVersion_;
    if (!depthBiasEnable_) return;
    FlushImmediateBatch();
    ++stateVersion_;
    UpdateDepthBias();
}

void CRenderContext::SetTopDepthFormat(uint32_t format) {
    topDepthFormat_ = format;
    if (depthBiasEnable_) UpdateDepthBias();
}

void CRenderContext::UpdateDepthBias() {
    int32_t units = 0;
    float slope = 0.0f;
    if (depthBiasEnable_ && topDepthFormat_ != 0) {
        double resolution = 0;
        switch (topDepthFormat_) {
        case 5:
        case 19: resolution = 16777215.0; break;
        case 20:
        case 21: resolution = 65535.0; break;
        case 78:
        case 79:
        case 108:
        case 109: resolution = 16777216.0; break;
        default: break;
        }
        units = int32_t(double(depthBias_) * resolution);
        slope = slopeBias_;
    }
    const uint32_t word = (rasterizerKey_.word & 0x3Fu) | (uint32_t(units) << 6);
    if (word == rasterizerKey_.word && slope == rasterizerKey_.slopeScaledBias) return;
    rasterizerKey_.word = word;
    rasterizerKey_.slopeScaledBias = slope;
    dirty_ |= kDirtyRasterizer;
}

void CRenderContext::SetClipPlaneMask(uint32_t mask) {
    if (mask == clipPlaneMask_) return;
    clipPlaneMask_ = mask;
    ++stateVersion_;
    RebuildClipStaging();
}

void CRenderContext::SetClipPlane(uint32_t index, const float plane[4]) {
    if (index >= 8 || std::memcmp(clipPlanes_[index], plane, sizeof clipPlanes_[index]) == 0) return;
    std::memcpy(clipPlanes_[index], plane, sizeof clipPlanes_[index]);
    ++stateVersion_;
    RebuildClipStaging();
}

void CRenderContext::RebuildClipStaging() {
    for (uint32_t i = 0; i < 8; ++i) {
        if ((clipPlaneMask_ >> (4 * i)) & 0xFu)
            std::memcpy(clipStaging_[i], clipPlanes_[i], sizeof clipStaging_[i]);
        else
            std::memset(clipStaging_[i], 0, sizeof clipStaging_[i]);
    }
    // Bound shaders with clip-plane locations take the staging copy at the
    // next constant upload.
    ++clipVersion_;
}

void CRenderContext::SetAlphaToCoverage(bool on) {
    if (on == bool(blendKey_.flags & kBlendAlphaToCoverage)) return;
    FlushImmediateBatch();
    ++stateVersion_;
    blendKey_.flags = on ? (blendKey_.flags | kBlendAlphaToCoverage) : (blendKey_.flags & ~kBlendAlphaToCoverage);
    dirty_ |= kDirtyBlend;
}

void CRenderContext::SetDefault2DStates() {
    applyDefault2DStates(*this);
    immediatePixelMode_ = 4;
}

}  // namespace vexa
