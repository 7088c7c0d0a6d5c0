#include "engine/shaders/CShadowMapper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/EngineFormat.h"
#include "engine/math/MathLibrary.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

using namespace shadowmath;
using PSet = CShaderParameterSet;

namespace {

constexpr uint16_t kAllocTagShadowMapper = 6;
constexpr uint32_t kMapperSbias = 0;
const S_SHADER_PARAMETER_DESC kMapperParams[] = {{"sbias", 0x02, kParamFloat4, 0}};
const S_SHADER_PARAMETER_BLOCK kMapperBlock{nullptr, 0, 1, kMapperParams};
constexpr float kMapperDefaultBias[4] = {0.5f, 0.0f, 1.0f, 0.8f};
// Pop flag of a level pushed for a depth-only mapper.
constexpr uint32_t kMapperPopDepthLevel = 0x40000000u;
// Second flag word bit: the texture is sampled as a shadow map.
constexpr uint16_t kMapperShadowSampled = 1u << 3;
constexpr uint16_t kMapperSamplingCompare = (1u << 10) | (1u << 12);

}  // namespace

uint32_t ShadowTargetFormatClass(uint32_t code) {
    code &= 0x7F;
    switch (code) {
        case 0: case 1: case 9: case 10: case 33: case 34: return 0;
        case 25: case 28: case 52: case 59: return 1;
        case 26: case 29: case 53: case 60: return 2;
        case 2: case 3: case 4: case 11: case 12: case 13: case 14: case 22: case 23: case 35: case 36: case 42:
        case 70: case 76: case 77: return 3;
        case 5: case 19: case 20: case 21: case 31: case 32: case 74: case 75: case 78: case 79: case 108:
        case 109: case 110: return 5;
        default: return kShadowNoFormatClass;
    }
}

void SShadowParallelBlock::Reset() {
    limit.Reset();
    accumulated.Reset();
    hasCasters = false;
    limitValue = kShadowFloatMax;
}

void SShadowPerspectiveBlock::Reset() {
    maxX = maxY = 0.0f;
    zMin = kShadowEmptyBox;
    zMax = -kShadowEmptyBox;
    hasCasters = false;
}

void SShadowPerspectiveBlock::Grow(float x, float y, float z) {
    if (std::fabs(z) > 1.1920929e-5f) {
        maxX = std::max(maxX, std::fabs(x / z));
        maxY = std::max(maxY, std::fabs(y / z));
    }
    zMin = std::min(zMin, z);
    zMax = std::max(zMax, z);
}

// ---- creation ----

const S_SHADER_PARAMETER_BLOCK* CShadowMapper::BaseParameterBlock() { return &kMapperBlock; }

void* CShadowMapper::AllocateMapper(IMemoryAllocator** allocator, uint64_t objectBytes,
                                    const S_SHADER_PARAMETER_BLOCK* block) {
    if (!*allocator && CSystem::Get()) *allocator = CSystem::Get()->GetAllocator();
    if (!*allocator) return nullptr;
    const uint64_t setBytes = PSet::RequiredSize(block);
    if (setBytes == 0) return nullptr;
    const AllocInfo info{kAllocTagShadowMapper, 0, nullptr};
    return (*allocator)->Align(objectBytes + setBytes, 16, &info);
}

CShadowMapper* CShadowMapper::Create(IMemoryAllocator* allocator) {
    return CreateIn<CShadowMapper>(allocator, &kMapperBlock);
}

bool CShadowMapper::InitializeOwnSet(void* memory, const S_SHADER_PARAMETER_BLOCK* block) {
    ownSet = PSet::Initialize(memory, block);
    if (!ownSet) return false;
    PSet::SetFloat4(ownSet, kMapperSbias, kMapperDefaultBias);
    return true;
}

CShadowMapper::~CShadowMapper() {
    UnbindContextStorage();
    ReleaseJitterTexture();
    ReleaseTargets();
    if (fallbackTexture) fallbackTexture->Release();
    fallbackTexture = nullptr;
}

void CShadowMapper::Destroy() {
    IMemoryAllocator* from = allocator_;
    this->~CShadowMapper();
    if (from) from->Free(this);
}

void CShadowMapper::ReleaseTargets() {
    for (CTexture*& t : extraTargets) {
        if (t) t->Release();
        t = nullptr;
    }
    extraCount = 0;
    for (uint32_t i = 0; i < kMaxTargets; ++i) {
        for (CTexture** t : {&renderTargets[i], &secondTargets[i], &shadowTextures[i]}) {
            if (*t) (*t)->Release();
            *t = nullptr;
        }
        shadowBindings[i] = nullptr;
    }
}

CShaderContext* CShadowMapper::Context() const { return context ? context : CShaderContext::Default(); }

void CShadowMapper::GetBias(float out[4]) const {
    std::memcpy(out, ownSet ? ownSet->record(kMapperSbias)->value.f : kMapperDefaultBias, 16);
}

void CShadowMapper::SetBias(const float bias[4]) {
    if (ownSet) PSet::SetFloat4(ownSet, kMapperSbias, bias);
}

void CShadowMapper::ApplyBiasValues(float a, float b, float c, CDisplayList* list) {
    biasA = a;
    biasB = b;
    biasC = c < 0.0f ? -1.0f : c;
    float bias[4];
    GetBias(bias);
    bias[0] = a * 0.5f;
    bias[1] = b;
    if (biasSignFlag) bias[0] = -bias[0], bias[1] = -bias[1];
    SetBias(bias);
    if (list && list->depthBiasEnabled()) SetDepthBias(list, 2.0f * bias[0], bias[1]);
}

// ---- targets ----

void CShadowMapper::ApplySamplingBits(CTexture* t) const {
    if (!t) return;
    const bool s = ShadowTargetFormatClass(t->GetFormat()) == 5 || compareMode;
    t->body.sampling = uint16_t((t->body.sampling & 0x3F0u) | 5u | (s ? kMapperSamplingCompare : 0u));
}

bool CShadowMapper::SetTargetEntry(uint32_t i, CTexture* target, CTexture* second) {
    if (target) {
        formatClass = ShadowTargetFormatClass(target->GetFormat());
        depthOnly = formatClass == 5;
        ApplySamplingBits(target);
        // A sign flag set by the owner's bias refresh is consumed by a new target.
        biasSignFlag = false;
        target->AddRef();
    }
    if (second) second->AddRef();
    if (renderTargets[i]) renderTargets[i]->Release();
    if (secondTargets[i]) secondTargets[i]->Release();
    renderTargets[i] = target;
    secondTargets[i] = second;
    if (target) target->AddRef();
    if (shadowTextures[i]) shadowTextures[i]->Release();
    shadowTextures[i] = target;
    shadowBindings[i] = target ? &target->body : nullptr;
    return true;
}

bool CShadowMapper::SetRenderTarget(CTexture* target, CTexture* second) {
    SetTargetEntry(0, target, second);
    facesToRender = 0;
    facesToClear = (1u << faceCount) - 1u;
    if (target) {
        parallel.targetWidth = int32_t(target->GetWidth());
        parallel.targetHeight = int32_t(target->GetHeight());
    }
    slice = -1;
    return true;
}

bool CShadowMapper::SetRenderTargetKeepMasks(CTexture* target, CTexture* second) {
    const uint32_t clear = facesToClear, render = facesToRender;
    const bool result = SetRenderTarget(target, second);
    facesToClear = clear;
    facesToRender = render;
    return result;
}

bool CShadowMapper::SetRenderTargetSlice(CTexture* target, int32_t s, CTexture* second, bool) {
    const bool result = SetRenderTarget(target, second);
    if (target) slice = s;
    return result;
}

bool CShadowMapper::SetRenderTargetSliceKeepMasks(CTexture* target, int32_t s, CTexture* second, bool) {
    const bool result = SetRenderTargetKeepMasks(target, second);
    if (target) slice = s;
    return result;
}

bool CShadowMapper::SetRenderTargets(CTexture* const* targets, CTexture* const* seconds, uint32_t count) {
    if (count > kMaxTargets) return false;
    uint32_t cls = kShadowNoFormatClass;
    for (uint32_t i = 0; i < count; ++i) {
        if (!targets || !targets[i]) continue;
        const uint32_t c = ShadowTargetFormatClass(targets[i]->GetFormat());
        if (c == kShadowNoFormatClass) return false;
        if (cls != kShadowNoFormatClass && c != cls) return false;
        cls = c;
    }
    targetsSet = false;
    for (uint32_t i = 0; i < count; ++i) {
        SetTargetEntry(i, targets ? targets[i] : nullptr, seconds ? seconds[i] : nullptr);
        if (targets && targets[i]) targetsSet = true;
    }
    facesToRender = 0;
    facesToClear = (1u << faceCount) - 1u;
    if (count && targets && targets[0]) {
        parallel.targetWidth = int32_t(targets[0]->GetWidth());
        parallel.targetHeight = int32_t(targets[0]->GetHeight());
    }
    slice = -1;
    return true;
}

bool CShadowMapper::SetExtraColorTargets(CTexture* const* targets, uint32_t n, int32_t s) {
    if (n >= kMaxExtraTargets) return false;
    for (uint32_t i = 0; i < n; ++i)
        if (targets[i]) targets[i]->AddRef();
    for (uint32_t i = 0; i < kMaxExtraTargets; ++i) {
        if (extraTargets[i]) extraTargets[i]->Release();
        extraTargets[i] = i < n ? targets[i] : nullptr;
    }
    extraCount = n;
    extraSlice = s;
    return true;
}

bool CShadowMapper::UpdateExtraColorTargets(CTexture* const* targets, uint32_t n, int32_t s) {
    if (n >= kMaxExtraTargets) return false;
    if (n == extraCount) {
        extraSlice = s;
        return true;
    }
    return SetExtraColorTargets(targets, n, s);
}

void CShadowMapper::SetShadowTexture(uint32_t i, CTexture* texture) {
    if (i >= kMaxTargets) return;
    if (texture) texture->AddRef();
    if (shadowTextures[i]) shadowTextures[i]->Release();
    shadowTextures[i] = texture;
    shadowBindings[i] = texture ? &texture->body : nullptr;
}

void CShadowMapper::SetCompareMode(bool on) {
    compareMode = on;
    for (CTexture* t : renderTargets) {
        if (!t) continue;
        const bool s = depthOnly || on;
        t->body.sampling = uint16_t((t->body.sampling & ~kMapperSamplingCompare) | (s ? kMapperSamplingCompare : 0u));
    }
}

void CShadowMapper::MarkTargetsForSampling() {
    const bool s = depthOnly || compareMode;
    for (CTexture* t : renderTargets)
        if (t) t->body.flags = uint16_t(s ? t->body.flags | kMapperShadowSampled : t->body.flags & ~kMapperShadowSampled);
}

void CShadowMapper::UnmarkTargets() {
    for (CTexture* t : renderTargets)
        if (t) t->body.flags = uint16_t(t->body.flags & ~kMapperShadowSampled);
}

// ---- frame: bounds, casters, fit ----

bool CShadowMapper::ResetBounds() {
    switch (scene.lightKind) {
        case 1: parallel.Reset(); return true;
        case 2: perspective.Reset(); return true;
        case 3: sphere.Reset(); return true;
        default: return false;
    }
}

void CShadowMapper::PrepareFrame() {
    switch (scene.lightKind) {
        case 1: {
            SShadowFocusBounds b;
            b.stable = false;
            GatherDirectional(&b, &lightView, scene, receivers, receiverCount);
            parallel.limit = b.receiver;
            parallel.enable = b.receiversFound ? 1 : 0;
            parallel.transform = b.lightView;
            break;
        }
        case 2:
            if (GatherPoint(&pointBounds, &lightView, scene, receivers, receiverCount))
                perspective.limitDepth = pointBounds.receiver.farZ;
            perspective.enable = pointBounds.receiversFound ? 1 : 0;
            break;
        case 3:
            if (GatherSpot(&spotBounds, &lightView, scene, receivers, receiverCount))
                sphere.limitDepth = spotBounds.receiver.farZ;
            sphere.enable = spotBounds.receiversFound ? 1 : 0;
            break;
        default: break;
    }
    receivers = nullptr;
    receiverCount = 0;
}

void CShadowMapper::FitProjection() {
    bool casters = false;
    switch (scene.lightKind) {
        case 1: {
            SShadowFocusBounds b;
            b.receiver = parallel.limit;
            b.caster = parallel.accumulated;
            b.receiversFound = parallel.enable > 0;
            b.castersFound = parallel.hasCasters;
            b.lightView = parallel.transform;
            FitDirectional(&b, &lightViewProjection, &b.lightView, depthPlanes, &scene);
            casters = parallel.hasCasters;
            break;
        }
        case 2:
        case 3: {
            SShadowPerspectiveBlock& k = scene.lightKind == 2 ? perspective : sphere;
            const SAngularBounds caster{k.maxX, k.maxY, k.zMin, k.zMax};
            if (scene.lightKind == 2) {
                pointBounds.caster = caster;
                pointBounds.castersFound = k.hasCasters;
                FitPerspective(&pointBounds, &lightViewProjection, lightView, depthPlanes);
            } else {
                spotBounds.caster = caster;
                spotBounds.castersFound = k.hasCasters;
                FitSpot(&spotBounds, &lightViewProjection, lightView, depthPlanes);
            }
            casters = k.hasCasters;
            break;
        }
        default: return;
    }
    depthPlanesDirty = true;
    facesToRender = casters ? 1u : 0u;
}

namespace {

SShadowBox smLightBox(const SOrientedBoxRows& b, const Matrix4& m) {
    const Vector4 axes[3] = {{m.m[0][0], m.m[1][0], m.m[2][0], 0},
                             {m.m[0][1], m.m[1][1], m.m[2][1], 0},
                             {m.m[0][2], m.m[1][2], m.m[2][2], 0}};
    return GetBoxOfPlacedBox(b, m, axes);
}

bool smOverlapsLimit(const SShadowBox& box, const SShadowBox& limit) {
    if (box.min.z >= limit.max.z) return false;
    return std::max(box.min.x, limit.min.x) < std::min(box.max.x, limit.max.x) &&
           std::max(box.min.y, limit.min.y) < std::min(box.max.y, limit.max.y);
}

uint32_t smCasterParallel(CShadowMapper* m, const SOrientedBoxRows& bounds, float* nearOut) {
    const SShadowBox box = smLightBox(bounds, m->parallel.transform);
    if (!smOverlapsLimit(box, m->parallel.limit)) return 0;
    m->parallel.accumulated.Grow(box);
    m->casterMinDepth = box.min.z;
    m->parallel.hasCasters = true;
    if (nearOut) *nearOut = box.min.z;
    return 1;
}

uint32_t smCasterPerspectiveBlock(CShadowMapper* m, SShadowPerspectiveBlock& k, const SOrientedBoxRows& bounds,
                                  float* nearOut) {
    SConvexVolume v;
    v.SetCornersFromOrientedBox(bounds);
    Vector4 c[8];
    bool any = false;
    for (int i = 0; i < 8; ++i) {
        c[i] = Transform(v.corners[i], m->lightView);
        any = any || c[i].z <= k.limitDepth;
    }
    if (!any) return 0;
    float nearest = k.limitDepth;
    for (const Vector4& p : c) {
        nearest = std::min(nearest, p.z);
        k.Grow(p.x, p.y, p.z);
    }
    m->casterMinDepth = nearest;
    k.hasCasters = true;
    if (nearOut) *nearOut = nearest;
    return 1;
}

uint32_t smCasterPerspective(CShadowMapper* m, const SOrientedBoxRows& b, float* nearOut) {
    return smCasterPerspectiveBlock(m, m->perspective, b, nearOut);
}

uint32_t smReceiverSphere(CShadowMapper* m, const SOrientedBoxRows& b, float*) {
    const Vector4 c = Transform({b.centre.x, b.centre.y, b.centre.z, 1}, m->lightView);
    const Vector4 sum = Add(Add(b.axis[0], b.axis[1]), b.axis[2]);
    const SShadowSphere s{c.x, c.y, c.z, std::sqrt(Dot3(sum, sum))};
    return SphereTouchesCone(s, m->spotBounds.coneTangent, m->sphere.limitDepth) ? 1u : 0u;
}

uint32_t smCasterSphere(CShadowMapper* m, const SOrientedBoxRows& b, float* nearOut) {
    if (!smReceiverSphere(m, b, nullptr)) return 0;
    return smCasterPerspectiveBlock(m, m->sphere, b, nearOut);
}

uint32_t smReceiverParallel(CShadowMapper* m, const SOrientedBoxRows& b, float*) {
    const SShadowBox box = smLightBox(b, m->parallel.transform);
    return smOverlapsLimit(box, m->parallel.limit) ? 1u : 0u;
}

uint32_t smReceiverPerspective(CShadowMapper* m, const SOrientedBoxRows& b, float*) {
    SConvexVolume v;
    v.SetCornersFromOrientedBox(b);
    for (const Vector4& p : v.corners)
        if (Transform(p, m->lightView).z <= m->perspective.limitDepth) return 1;
    return 0;
}

}  // namespace

ShadowCasterSink CShadowMapper::GetCasterCallback(uint32_t kind) {
    switch (kind) {
        case 1: return parallel.enable > 0 ? &smCasterParallel : nullptr;
        case 2: return perspective.enable ? &smCasterPerspective : nullptr;
        case 3: return sphere.enable ? &smCasterSphere : nullptr;
        default: return nullptr;
    }
}

ShadowCasterSink CShadowMapper::GetReceiverTest(uint32_t kind) {
    switch (kind) {
        case 1: return &smReceiverParallel;
        case 2: return &smReceiverPerspective;
        case 3: return &smReceiverSphere;
        default: return nullptr;
    }
}

// ---- caster draws ----

CRenderSurface* CShadowMapper::ViewOf(CTexture* t, int32_t s) {
    if (!t) return nullptr;
    if (s < 0) return t->Surface(0);
    if (t->body.Kind() != kTexture2DArray) return nullptr;
    const uint64_t index = uint64_t(s + 1) * std::max(1u, t->GetMipLevels());
    return index < t->surfaces.size() ? t->surfaces[index].get() : nullptr;
}

void CShadowMapper::UpdateSlopeFromPlanes(const float* planes8) {
    if (!(biasC > 0.0f) || !(std::fabs(planes8[2]) > 1.1920929e-5f)) return;
    float bias[4];
    GetBias(bias);
    bias[1] = std::max(-biasC / planes8[2], biasB);
    SetBias(bias);
}

bool CShadowMapper::PushTargets(CDisplayList* list, uint32_t t, bool clear) {
    CRenderSurface* colors[8] = {};
    uint32_t count = 0;
    CRenderSurface* depth = nullptr;
    const int32_t s = t == 0 ? slice : -1;
    CRenderSurface* view = ViewOf(renderTargets[t], s);
    CRenderSurface* second = secondTargets[t] ? secondTargets[t]->Surface(0) : nullptr;
    if (depthOnly) {
        if (second) colors[count++] = second;
        depth = view;
    } else {
        colors[count++] = view;
        depth = second;
    }
    for (uint32_t i = 0; i < extraCount && count < 8; ++i)
        if (CRenderSurface* extra = ViewOf(extraTargets[i], extraSlice)) colors[count++] = extra;
    const float maxDepth = list->GetViewport(0).maxDepth;
    uint32_t flags = clear ? clearFlags : 0;
    if (depthOnly) {
        if (count == 0) flags &= ~uint32_t(kClearColor);
        if (!list->PushRenderTargets(count ? colors : nullptr, depth, count, true, flags, 0, maxDepth, 0))
            return false;
    } else {
        if (count > 1 && clear && (flags & kClearColor)) {
            // Each colour target gets its own clear value.
            for (uint32_t i = 0; i < count; ++i) {
                if (!list->PushColorTargets(&colors[i], 1, true, kClearColor, i == 0 ? 0xFFFFFFu : 0u)) return false;
                list->PopRenderTargets(1);
            }
            flags &= ~uint32_t(kClearColor);
        }
        if (!list->PushRenderTargets(colors, depth, count, true, flags, 0xFFFFFFu, maxDepth, 0)) return false;
    }
    pushedCount = count;
    return true;
}

uint32_t CShadowMapper::PopFlags() const {
    uint32_t flags = depthOnly ? kMapperPopDepthLevel : 1u;
    if (extraCount) flags |= (1u << std::min((flags & 1u) + extraCount, 8u)) - 1u;
    return flags | extraPopFlags;
}

void CShadowMapper::SaveAndSetCasterStates(CDisplayList* list) {
    const CRenderContext::SFixedStates st = list->fixedStates();
    savedColorMasks = 0;
    savedColorFlags = 0;
    if (depthOnly) {
        savedDepthBias = list->depthBias();
        savedSlopeBias = list->slopeBias();
        savedDepthBiasSwitch = list->depthBiasEnabled();
        savedAlphaFunc = st.alphaFunc;
        savedAlphaRef = st.alphaRef;
        float bias[4];
        GetBias(bias);
        list->SetDepthBiasEnable(true);
        SetDepthBias(list, 2.0f * bias[0], bias[1]);
        list->SetAlphaFunc(4, uint32_t(bias[3] * 255.0f));
        if (extraCount == 0) {
            savedColorFlags = 0x80;
            if (st.colorWrite[0] || st.alphaWrite[0]) savedColorMasks = 1;
            list->SetColorWriteMask(0, false, false, false, false);
            return;
        }
    }
    for (uint32_t i = 0; i < pushedCount && i < 8; ++i) {
        if (st.colorWrite[i] == 7 && st.alphaWrite[i]) savedColorMasks |= uint8_t(1u << i);
        list->SetColorWriteMask(i, true, true, true, true);
    }
}

void CShadowMapper::RestoreCasterStates(CDisplayList* list) {
    if (savedColorFlags & 0x80) {
        const bool on = savedColorMasks & 1;
        list->SetColorWriteMask(0, on, on, on, on);
    } else {
        for (uint32_t i = 0; i < pushedCount && i < 8; ++i) {
            const bool on = savedColorMasks >> i & 1;
            list->SetColorWriteMask(i, on, on, on, on);
        }
    }
    if (depthOnly) {
        list->SetDepthBias(savedSlopeBias, savedDepthBias);
        list->SetDepthBiasEnable(savedDepthBiasSwitch);
        list->SetAlphaFunc(savedAlphaFunc, savedAlphaRef);
    }
}

void CShadowMapper::SetDepthBias(CDisplayList* list, float constant, float slope) {
    if (list) list->SetDepthBias(slope, constant);
}

void CShadowMapper::WriteViewProjection(const Matrix4& m) {
    CShaderContext* ctx = Context();
    if (ctx && ctx->sets[kSlotTransforms]) PSet::SetMatrix(ctx->sets[kSlotTransforms], ctxparam::mW2P, &m.m[0][0]);
}

uint32_t CShadowMapper::BeginRender(CDisplayList* list, int32_t face) {
    if (!list || face < 0 || uint32_t(face) >= faceCount || !renderTargets[0] || !Context()) return 0;
    CRenderSurface* view = ViewOf(renderTargets[0], slice);
    if (!view) return 0;
    const uint32_t bit = 1u << face;
    const bool clear = facesToClear & bit, render = facesToRender & bit;
    facesToClear = (facesToClear & ~bit) | (render ? bit : 0u);
    if (!clear && !render) return 0;
    for (uint32_t i = 0; i < 16; ++i) list->SetTextureWithSampler(kStagePixel, i, nullptr);
    UpdateSlopeFromPlanes(depthPlanes);
    if (!PushTargets(list, 0, clear)) return 0;
    if (!render) {
        list->PopRenderTargets(((1u << pushedCount) - 1u) | extraPopFlags | (depthOnly ? kMapperPopDepthLevel : 0u));
        return 0;
    }
    SaveAndSetCasterStates(list);
    // The outer texel ring keeps its clear value, so clamped lookups beyond
    // the map read "lit".
    scissorWasOff = !list->scissorEnabled();
    list->SetScissorEnable(true);
    const CTexture* t = renderTargets[0];
    list->SetScissorRect(SRect{1, 1, int32_t(t->GetWidth()) - 2, int32_t(t->GetHeight()) - 2});
    WriteViewProjection(lightViewProjection);
    return 1;
}

void CShadowMapper::EndRender(CDisplayList* list) {
    if (!list) return;
    WriteViewProjection(scene.camera.viewProjection);
    RestoreCasterStates(list);
    if (list->scissorEnabled()) list->SetScissorEnable(false);
    list->PopRenderTargets(PopFlags());
}

// ---- receivers ----

SShadowReceiver CShadowMapper::ReceiverOf(const CShader* shader) {
    SShadowReceiver r;
    if (!shader) return r;
    r.shadowMode = shader->selector0[8];
    r.receives = r.shadowMode != 0;
    return r;
}

void CShadowMapper::WriteTexelSize(CShaderContext* ctx, uint32_t w, uint32_t h) {
    CShaderParameterSet* sys = ctx->sets[kSlotSystem];
    if (!sys || !w || !h) return;
    const float fw = float(w), fh = float(h);
    const float sm[4] = {1.0f / fw, 1.0f / fh, fw, fh};
    const float sm2[4] = {-1.5f / fw, -1.5f / fh, 2.0f / fw, 2.0f / fh};
    PSet::SetFloat4(sys, ctxparam::scSM, sm);
    PSet::SetFloat4(sys, ctxparam::scSM2, sm2);
}

void CShadowMapper::SetWorldToShadowMatrices(CShaderContext* ctx, const Matrix4* matrices, uint32_t count) {
    if (!ctx || !ctx->sets[kSlotTransforms] || count == 0) return;
    CShaderParameterSet* t = ctx->sets[kSlotTransforms];
    count = std::min(count, 4u);
    PSet::SetMatrixArray(t, ctxparam::mW2S, 0, count, &matrices[0].m[0][0]);
    const S_SHADER_PARAMETER_RECORD* vpRecord = t->record(ctxparam::mW2P);
    if (!vpRecord->value.storage.data) return;
    Matrix4 vp, inverse;
    std::memcpy(&vp, vpRecord->value.storage.data, 64);
    // A singular view-projection leaves the last "mP2S" rows in place.
    if (!MatrixInverse(&inverse, nullptr, &vp)) return;
    Matrix4 p2s[4];
    for (uint32_t i = 0; i < count; ++i) p2s[i] = Multiply(inverse, matrices[i]);
    PSet::SetMatrixArray(t, ctxparam::mP2S, 0, count, &p2s[0].m[0][0]);
}

void CShadowMapper::SetSampleLoopCount(CShaderContext* ctx, uint32_t count) {
    if (ctx && ctx->sets[kSlotSystem]) PSet::SetInt(ctx->sets[kSlotSystem], ctxparam::nSSLoop, int32_t(count));
}

namespace {

// Writes `entries` float4 into an array parameter of the context, over
// storage the mapper lends while it lives.
void smWriteArray(CShaderParameterSet* sys, uint32_t index, float (*storage)[4], uint32_t capacity,
                  const float* values, uint32_t entries) {
    if (sys->record(index)->value.storage.data != storage) PSet::SetBlock(sys, index, storage, capacity * 16);
    PSet::SetFloat4Array(sys, index, 0, entries, values);
}

}  // namespace

void CShadowMapper::WriteContextArray(uint32_t index, const float* values, uint32_t entries) {
    CShaderContext* ctx = Context();
    if (!ctx || !ctx->sets[kSlotSystem]) return;
    float (*storage)[4] = uploadPlanes;
    uint32_t capacity = 12;
    if (index == ctxparam::vS2LZ) storage = uploadDepth, capacity = 8;
    else if (index == ctxparam::scSMD) storage = uploadTexel[0], capacity = 4;
    else if (index == ctxparam::scSM2D) storage = uploadTexel[1], capacity = 4;
    else if (index == ctxparam::vSMOf) storage = uploadOffsets, capacity = 4;
    smWriteArray(ctx->sets[kSlotSystem], index, storage, capacity, values, entries);
}

void CShadowMapper::UnbindContextStorage() {
    CShaderContext* ctx = Context();
    if (!ctx || !ctx->sets[kSlotSystem]) return;
    CShaderParameterSet* sys = ctx->sets[kSlotSystem];
    const std::pair<uint32_t, void*> lent[] = {{ctxparam::vLPlane, uploadPlanes}, {ctxparam::vS2LZ, uploadDepth},
                                               {ctxparam::scSMD, uploadTexel[0]}, {ctxparam::scSM2D, uploadTexel[1]},
                                               {ctxparam::vSMOf, uploadOffsets}};
    for (const auto& [index, data] : lent)
        if (sys->record(index)->value.storage.data == data) PSet::SetBlock(sys, index, nullptr, 0);
}

void CShadowMapper::UploadShadowParameters(const SShadowReceiver& r) {
    CShaderContext* ctx = Context();
    if (!ctx || !ctx->sets[kSlotSystem]) return;
    CShaderParameterSet* sys = ctx->sets[kSlotSystem];
    if (shadowTextures[0]) WriteTexelSize(ctx, shadowTextures[0]->GetWidth(), shadowTextures[0]->GetHeight());
    const Matrix4 t = ShadowTextureMatrix(lightViewProjection);
    SetWorldToShadowMatrices(ctx, &t, 1);
    if (r.receives) {
        const uint32_t m = r.shadowMode;
        if (m == 9) {
            if (depthPlanesDirty) {
                ComputeLightDepthPlanes(t);
                depthPlanesDirty = false;
            }
            WriteContextArray(ctxparam::vS2LZ, depthPlanes, 2);
            PSet::SetFloat(sys, ctxparam::fLSize, GetLightSizeParameter());
        } else if (m >= 4) {
            planes[0] = Transform(lightSizeAxis[0], t);
            planes[1] = Transform(lightSizeAxis[1], t);
            uint32_t entries = 2;
            if (m & 4) {
                const float rr = jitterRadius * 0.03125f;
                const float* now = sys->record(ctxparam::jitter)->value.f;
                const float j[4] = {rr, rr, now[2], 1.0f};
                PSet::SetFloat4(sys, ctxparam::jitter, j);
            }
            if (m == 8) {
                if (scene.lightKind == 3) {
                    planes[2] = {depthPlanes[4], depthPlanes[5], depthPlanes[6], depthPlanes[7]};
                } else {
                    Matrix4 inv;
                    if (MatrixInverse(&inv, nullptr, &t)) {
                        // Direction times the transposed inverse: the rows of inv dotted.
                        const Vector4& d = lightDirection;
                        planes[2] = {Dot3(d, {inv.m[0][0], inv.m[0][1], inv.m[0][2], 0}),
                                     Dot3(d, {inv.m[1][0], inv.m[1][1], inv.m[1][2], 0}),
                                     Dot3(d, {inv.m[2][0], inv.m[2][1], inv.m[2][2], 0}), farValue};
                    }
                }
                entries = 3;
                SetSampleLoopCount(ctx, sampleLoopCount);
                if (r.samplerMode == 2) BindFallbackTexture(ctx->List());
                const Vector4 j = Transform(lightDirection, t);
                PSet::SetFloat4(sys, ctxparam::jitter, &j.x);
            }
            WriteContextArray(ctxparam::vLPlane, &planes[0].x, entries);
        }
    }
    if (r.updatesDepthPlane) ctx->UpdateShadowDepthPlane();
}

void CShadowMapper::SetLightSize(float size) {
    lightSize = size;
    Vector4 d{0, -1, 0, 0};
    if (scene.lightKind == 1 || scene.lightKind == 3)
        d = Normalise3(scene.lightKind == 1 ? scene.light : scene.spotDirection);
    const Vector4 helper = std::fabs(d.y) > 0.9f ? Vector4{1, 0, 0, 0} : Vector4{0, 1, 0, 0};
    const Vector4 a = Normalise3(Cross3(helper, d));
    const Vector4 b = Normalise3(Cross3(d, a));
    lightSizeAxis[0] = Scale(a, size);
    lightSizeAxis[1] = Scale(b, size);
    lightSizeAxis[0].w = lightSizeAxis[1].w = 0.0f;
    lightDirection = d;
}

bool CShadowMapper::ComputeLightDepthBlock(const Matrix4& t, float out[8]) const {
    const Vector4 eye = Add(scene.camera.eye, {0, 1000, 0, 0});
    const Vector4 d = Normalise3(lightDirection);
    const Vector4 at = Add(eye, d);
    const Vector3 e3{eye.x, eye.y, eye.z}, at3{at.x, at.y, at.z};
    const Vector4 up4 = ShadowLightUp(d);
    const Vector3 up{up4.x, up4.y, up4.z};
    Matrix4 view, inv;
    MatrixLookAtRH(&view, &e3, &at3, &up);
    if (!MatrixInverse(&inv, nullptr, &t)) return false;
    const Matrix4 m = Multiply(inv, view);
    for (int i = 0; i < 4; ++i) {
        out[i] = m.m[i][2];
        out[4 + i] = m.m[i][3];
    }
    return true;
}

void CShadowMapper::ComputeLightDepthPlanes(const Matrix4& t) { ComputeLightDepthBlock(t, depthPlanes); }

// ---- textures of its own ----

uint32_t CJitterRandom::Next() {
    state_ = state_ * 214013u + 2531011u;
    return (state_ >> 16) & 0x7FFFu;
}

void FillShadowJitterVolume(uint8_t* out) {
    constexpr uint32_t n = CShadowMapper::kJitterSize;
    CJitterRandom random(1);
    auto channel = [](float v) { return uint8_t(int32_t((v + 1.0f) * 0.5f * 255.0f)); };
    for (uint32_t x = 0; x < n; ++x)
        for (uint32_t y = 0; y < n; ++y) {
            const float r0 = float(random.Next()) / 32767.0f - 1.0f;
            for (uint32_t z = 0; z < n; ++z) {
                const uint32_t i = z & 3, j = z >> 2;
                float u[4];
                for (float& v : u) v = (2.0f * float(random.Next()) / 32767.0f - 1.0f) * 0.125f;
                const float base = (7.0f - float(j) + 0.5f) * 0.125f;
                const float t1 = ((2.0f * i + 0.5f) * 0.125f + u[0]) * 6.283185f + 2.0f * r0 * 3.1415925f;
                const float p1 = std::sqrt(base + u[1]);
                const float t2 = ((2.0f * i + 1.5f) * 0.125f + u[2]) * 6.283185f + 2.0f * r0 * 3.1415925f;
                const float p2 = std::sqrt(base + u[3]);
                uint8_t* texel = out + ((size_t(z) * n + y) * n + x) * 4;
                texel[0] = channel(p1 * std::cos(t1));
                texel[1] = channel(p1 * std::sin(t1));
                texel[2] = channel(p2 * std::cos(t2));
                texel[3] = channel(p2 * std::sin(t2));
            }
        }
}

bool CShadowMapper::CreateJitterTexture(CGraphicsDevice* device) {
    if (jitterTexture) return true;
    if (!device || !device->gpu()) return false;
    constexpr uint32_t n = kJitterSize, kFormat = 1;
    const EngineFormatInfo info = GetEngineFormat(kFormat);
    if (!info.resource) return false;
    std::vector<uint8_t> bytes(size_t(n) * n * n * 4);
    FillShadowJitterVolume(bytes.data());
    platform::GpuTextureDesc d;
    d.dimension = platform::GpuTextureDimension::Texture3D;
    d.width = d.height = d.depth = n;
    d.format = info.resource;
    d.bindFlags = platform::GpuBindShaderResource;
    const platform::GpuInitialData initial{bytes.data(), n * 4, n * n * 4};
    platform::GpuTexture* texture = nullptr;
    if (device->gpu()->createTexture(d, &initial, &texture) != platform::GPU_OK || !texture) return false;
    platform::GpuView* view = device->CreateVolumeView(texture, kFormat, false, 1);
    if (!view) {
        texture->release();
        return false;
    }
    auto* t = new CTexture(device, texture, view, nullptr, n, n, kFormat, 1, false, false, 0);
    t->body.depth = uint16_t(n);
    t->body.desc = CTextureBody::PackDesc(kFormat, kTextureVolume, 1, false);
    t->body.sampling = uint16_t(t->body.sampling & 0x3C0u);
    device->AddUsage(DeviceUsage::StaticTexture, int64_t(t->GetByteSize()));
    jitterTexture = t;
    return true;
}

void CShadowMapper::SetJitterTexture(CTexture* texture) {
    if (texture) texture->AddRef();
    ReleaseJitterTexture();
    jitterTexture = texture;
}

void CShadowMapper::ReleaseJitterTexture() {
    if (jitterTexture) jitterTexture->Release();
    jitterTexture = nullptr;
}

bool CShadowMapper::CreateFallbackTexture(CGraphicsDevice* device) {
    if (fallbackTexture) return true;
    if (!device) return false;
    const uint32_t format = uint32_t(device->DisplaySettings().colorFormat);
    for (uint32_t size = 1; size <= 256; size *= 2) {
        if (CTexture* t = device->CreateTexture2D(size, size, 1, format, 0)) {
            t->body.sampling = uint16_t((t->body.sampling & ~0xFu) | 5u);
            fallbackTexture = t;
            fallbackWidth = fallbackHeight = int32_t(size);
            return true;
        }
    }
    return false;
}

void CShadowMapper::BindFallbackTexture(CDisplayList* list) {
    if (list && fallbackTexture) list->SetTextureWithSampler(kStagePixel, kFallbackSlot, &fallbackTexture->body);
}

}  // namespace vexa
