#include "engine/shaders/CFocusedShadowMappers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

using namespace shadowmath;
using PSet = CShaderParameterSet;

namespace {

constexpr uint16_t kAllocTagShadowPoints = 6;
// Bytes reserved per caster box for its clipped points, and the room for
// aligning the start to 16 bytes.
constexpr uint64_t kPointBytesPerBox = 768;
constexpr uint32_t kPointsPerBox = 48;

// Room for `boxes` boxes of points on the frame allocator: (boxes x 768 +
// 19) / 4 words with the start aligned to 16 bytes. Null without an
// allocator or memory.
Vector4* fmReservePoints(IMemoryAllocator* frame, uint64_t boxes) {
    if (!frame || boxes == 0) return nullptr;
    const uint64_t words = (boxes * kPointBytesPerBox + 19) / 4;
    const AllocInfo info{kAllocTagShadowPoints, 0, nullptr};
    void* memory = frame->Alloc(words * 4, &info);
    if (!memory) return nullptr;
    const uintptr_t at = (reinterpret_cast<uintptr_t>(memory) + 15) & ~uintptr_t(15);
    return reinterpret_cast<Vector4*>(at);
}

}  // namespace

// ==== focused ====

CFocusedShadowMapper* CFocusedShadowMapper::Create(IMemoryAllocator* allocator) {
    return CreateIn<CFocusedShadowMapper>(allocator, BaseParameterBlock());
}

CFocusedShadowMapper::CFocusedShadowMapper() {
    focus.scene = &scene;
    focus.warp = &warp;
}

void CFocusedShadowMapper::PrepareFrame() {
    Vector4 camDir;
    float cosG = 1.0f;
    DecideWarp(&warp, scene, &camDir, &cosG);
    if (warp.warp) {
        SetupWarpedLightView(&focus, camDir, cosG);
        GatherWarped(&focus, camDir, cosG, receivers, receiverCount);
    } else {
        SetupPlainLightView(&focus, camDir);
        GatherPlain(&focus, receivers, receiverCount);
    }
    lightView = focus.lightView;
    receivers = nullptr;
    receiverCount = 0;
}

void CFocusedShadowMapper::FitProjection() {
    FitFocusedShadow(&focus, &lightViewProjection);
    facesToRender = focus.castersFound ? 1u : 0u;
    refit = true;
}

namespace {

uint32_t fmPlainSink(CShadowMapper* base, const SOrientedBoxRows& b, float* nearOut) {
    auto* m = static_cast<CFocusedShadowMapper*>(base);
    SShadowBox box;
    if (!TestSplitBox(&m->focus, b, &box)) return 0;
    m->focus.casterBox.Grow(box);
    if (nearOut) *nearOut = box.min.z;
    m->focus.castersFound = true;
    if (m->warp.cameraOnly) m->focus.minNear = std::min(m->focus.minNear, box.min.z);
    return 1;
}

uint32_t fmPointSinkWeighted(CShadowMapper* base, const SOrientedBoxRows& b, float* nearOut) {
    return AddSplitPointsWeighted(&static_cast<CFocusedShadowMapper*>(base)->focus, b, nearOut) ? 1u : 0u;
}

uint32_t fmPointSink(CShadowMapper* base, const SOrientedBoxRows& b, float* nearOut) {
    return AddSplitPoints(&static_cast<CFocusedShadowMapper*>(base)->focus, b, nearOut) ? 1u : 0u;
}

uint32_t fmBoundsWarped(CShadowMapper* base, const SOrientedBoxRows& b, float*) {
    SClipPointSet points;
    SShadowBox box;
    return ClipSplitCasters(&static_cast<CFocusedShadowMapper*>(base)->focus, &points, &box, b) ? 1u : 0u;
}

uint32_t fmBoundsPlain(CShadowMapper* base, const SOrientedBoxRows& b, float*) {
    SShadowBox box;
    return TestSplitBox(&static_cast<CFocusedShadowMapper*>(base)->focus, b, &box) ? 1u : 0u;
}

}  // namespace

ShadowCasterSink CFocusedShadowMapper::GetCasterSink(uint32_t kind, IMemoryAllocator* frame, uint32_t boxCount) {
    if (kind != 1 || boxCount == 0) return nullptr;
    if (!focus.receiversFound) {
        FitProjection();
        return nullptr;
    }
    if (!warp.warp) return &fmPlainSink;
    focus.points = fmReservePoints(frame, boxCount);
    focus.pointCapacity = focus.points ? boxCount * kPointsPerBox : 0;
    focus.pointCount = 0;
    focus.pointsLost = 0;
    return warp.mode < 2 ? &fmPointSinkWeighted : &fmPointSink;
}

ShadowCasterSink CFocusedShadowMapper::GetReceiverTest(uint32_t kind) {
    if (kind != 1) return nullptr;
    return warp.warp ? &fmBoundsWarped : &fmBoundsPlain;
}

bool CFocusedShadowMapper::ResetBounds() {
    if (scene.lightKind != 1) return false;
    return focus.Reset();
}

// ==== omni ====

namespace {

constexpr uint32_t kOmniVLit = 1, kOmniFaceMatrices = 2, kOmniFaceFlags = 3;
const S_SHADER_PARAMETER_DESC kOmniParams[] = {{"vLit", 0x01, kParamFloat4, 0},
                                               {"mMfW2P", 0x11, kParamMatrix, 6},
                                               {"nMfFlg", 0x11, kParamInt, 0}};
const S_SHADER_PARAMETER_BLOCK kOmniBlock{CShadowMapper::BaseParameterBlock(), 1, 3, kOmniParams};
constexpr uint32_t kOmniAllFaces = 0x3F;
constexpr uint32_t kOmniDepthDrawn = 1u << 28;

}  // namespace

CShadowMapper* COmniShadowMapper::Create(IMemoryAllocator* allocator) {
    COmniShadowMapper* m = CreateIn<COmniShadowMapper>(allocator, &kOmniBlock);
    if (m && m->ownSet) PSet::SetBlock(m->ownSet, kOmniFaceMatrices, m->faceViewProjection, sizeof m->faceViewProjection);
    return m;
}

COmniShadowMapper::COmniShadowMapper() {
    faceCount = 6;
    facesToClear = 0x1000003Fu;
    cube.Reset();
    cube.nearZ = 0.0001f;
}

bool COmniShadowMapper::SetOmniTargetKeepMasks(CTexture* t, int32_t s, CTexture* depth) {
    SetTargetEntry(0, t, depth);
    slice = t ? s : -1;
    return true;
}

bool COmniShadowMapper::SetOmniTargetSlice(CTexture* t, int32_t s, CTexture* depth) {
    SetOmniTargetKeepMasks(t, s, depth);
    facesToClear = kOmniAllFaces | kOmniDepthDrawn;
    facesToRender = 0;
    return true;
}

bool COmniShadowMapper::SetOmniTarget(CTexture* t, CTexture* depth) { return SetOmniTargetSlice(t, -1, depth); }

void COmniShadowMapper::SetCompareMode(bool on) {
    compareMode = on;
    ApplySamplingBits(renderTargets[0]);
}

void COmniShadowMapper::PrepareFrame() {
    GatherCubeFaces(&cube, scene, receivers, receiverCount);
    receivers = nullptr;
    receiverCount = 0;
}

void COmniShadowMapper::FitProjection() {
    FitCubeFaces(&cube, faceViewProjection, &distance, position);
    facesToRender = cube.activeMask;
    if (ownSet) {
        ownSet->record(kOmniFaceMatrices)->dirtyFirst = 0;
        ownSet->record(kOmniFaceMatrices)->dirtyCount = 6;
        ownSet->dirtyMask |= 1ull << kOmniFaceMatrices;
    }
}

namespace {

SShadowBox omBox(const SOrientedBoxRows& b) { return GetBoxOfOrientedBox(b); }

uint32_t omCasterSink(CShadowMapper* base, const SOrientedBoxRows& b, float* nearOut) {
    auto* m = static_cast<COmniShadowMapper*>(base);
    float nearest[6] = {};
    const uint32_t faces = ClassifyBoxFaces(&m->cube, omBox(b), nearest);
    if (nearOut)
        for (int k = 0; k < 6; ++k)
            if (faces >> k & 1) *nearOut = nearest[k];
    return faces;
}

uint32_t omBoundsSink(CShadowMapper* base, const SOrientedBoxRows& b, float*) {
    return GetBoxFaceMask(&static_cast<COmniShadowMapper*>(base)->cube, omBox(b));
}

}  // namespace

ShadowCasterSink COmniShadowMapper::GetCasterSink(uint32_t, IMemoryAllocator*, uint32_t) {
    if (cube.faceMask != 0) return &omCasterSink;
    FitProjection();
    return nullptr;
}

ShadowCasterSink COmniShadowMapper::GetReceiverTest(uint32_t) {
    return cube.faceMask != 0 ? &omBoundsSink : nullptr;
}

bool COmniShadowMapper::ResetBounds() {
    cube.Reset();
    return scene.lightKind == 2 || scene.lightKind == 3;
}

uint32_t COmniShadowMapper::BeginRender(CDisplayList* list, int32_t face) {
    if (!list || face < -1 || face >= 6 || !renderTargets[0]) return 0;
    const uint32_t bits = face < 0 ? kOmniAllFaces : 1u << face;
    const uint32_t held = facesToClear & bits, update = facesToRender & bits;
    const bool depthDrawn = facesToClear & kOmniDepthDrawn;
    facesToClear = (facesToClear & ~bits) | update;
    if (!held && !update) return 0;
    allFaces_ = face < 0;
    for (uint32_t i = 0; i < 16; ++i) list->SetTextureWithSampler(kStagePixel, i, nullptr);
    CTexture* target = renderTargets[0];
    CRenderSurface* faceView = nullptr;
    if (!allFaces_ && uint32_t(face) < target->surfaces.size()) faceView = target->Surface(uint32_t(face));
    if (!faceView) faceView = target->Surface(0);
    if (!faceView) return 0;
    CRenderSurface* depth = secondTargets[0] ? secondTargets[0]->Surface(0) : nullptr;
    bool pushed;
    if (depthOnly) {
        pushed = list->PushRenderTargets(nullptr, faceView, 0, true, held ? clearFlags & ~0xFu : 0u, 0, 1.0f, 0);
        pushedCount = 0;
    } else {
        uint32_t flags = held ? clearFlags : 0u;
        // The shared depth surface still holds the last face drawn.
        if (!allFaces_ && depthDrawn) flags |= clearFlags & ~0xFu;
        pushed = list->PushRenderTargets(&faceView, depth, 1, true, flags, 0xFFFFFFFFu, 1.0f, 0);
        pushedCount = 1;
    }
    if (!pushed) return 0;
    if (!update) {
        if (!allFaces_ && !depthOnly) facesToClear &= ~kOmniDepthDrawn;
        list->PopRenderTargets(depthOnly ? 0x40000000u : 1u);
        return 0;
    }
    if (!allFaces_ && !depthOnly) facesToClear |= kOmniDepthDrawn;
    savedColorFlags = 0;
    savedColorMasks = 0;
    if (depthOnly) {
        savedDepthBias = list->depthBias();
        savedSlopeBias = list->slopeBias();
        savedDepthBiasSwitch = list->depthBiasEnabled();
        float bias[4];
        GetBias(bias);
        list->SetDepthBiasEnable(true);
        SetDepthBias(list, 2.0f * bias[0], bias[1]);
    }
    if (ownSet) {
        float bias[4];
        GetBias(bias);
        bias[2] = position[4];
        SetBias(bias);
        PSet::SetFloat4(ownSet, kOmniVLit, position);
        if (allFaces_) {
            S_SHADER_PARAMETER_RECORD* r = ownSet->record(kOmniFaceMatrices);
            r->dirtyFirst = 0;
            r->dirtyCount = std::max<uint16_t>(r->dirtyCount, 6);
            ownSet->dirtyMask |= 1ull << kOmniFaceMatrices;
            PSet::SetInt(ownSet, kOmniFaceFlags, int32_t(update));
        }
    }
    if (!allFaces_) WriteViewProjection(faceViewProjection[face]);
    return 1;
}

void COmniShadowMapper::EndRender(CDisplayList* list) {
    if (!list) return;
    if (depthOnly) {
        list->SetDepthBias(savedSlopeBias, savedDepthBias);
        list->SetDepthBiasEnable(savedDepthBiasSwitch);
    }
    if (!allFaces_) WriteViewProjection(scene.camera.viewProjection);
    list->PopRenderTargets((depthOnly ? 0x40000000u : 1u) | extraPopFlags);
}

void COmniShadowMapper::UploadShadowParameters(const SShadowReceiver& r) {
    CShaderContext* ctx = Context();
    if (!ctx || !ctx->sets[kSlotSystem] || !renderTargets[0]) return;
    const uint32_t s = renderTargets[0]->GetWidth();
    WriteTexelSize(ctx, s, s);
    SetWorldToShadowMatrices(ctx, &lightViewProjection, 1);
    float block[8] = {position[0], position[1], position[2], position[3], position[4], 0, 0, 0};
    WriteContextArray(ctxparam::vS2LZ, block, 2);
    if (r.receives && r.shadowMode == 8) {
        const float scale = position[3];
        projectionBlock[2][0] = 0, projectionBlock[2][1] = 0;
        projectionBlock[2][2] = scale != 0.0f ? distanceValue / scale : 0.0f;
        WriteContextArray(ctxparam::vLPlane, projectionBlock[0], 3);
        SetSampleLoopCount(ctx, modeValue);
        if (r.samplerMode == 2 && ctx->List())
            ctx->List()->SetTextureWithSampler(kStagePixel, kFallbackSlot, &renderTargets[0]->body);
    }
    if (r.refreshesState || r.updatesDepthPlane) ctx->UpdateShadowDepthPlane();
}

// ==== cascade ====

CCascadeShadowMapper* CCascadeShadowMapper::Create(IMemoryAllocator* allocator) {
    return CreateIn<CCascadeShadowMapper>(allocator, BaseParameterBlock());
}

CCascadeShadowMapper::CCascadeShadowMapper() {
    splitSet.scene = &scene;
    for (SShadowFocusState& st : splitSet.states) {
        st.scene = &scene;
        st.warp = &splitSet.warp;
    }
}

void CCascadeShadowMapper::PrepareFrame() {
    splitSet.count = cascadeCount;
    std::memcpy(splitSet.splits, splits, sizeof splits);
    GatherSplits(&splitSet, receivers, receiverCount);
    enableMask = splitSet.foundMask;
    receivers = nullptr;
    receiverCount = 0;
}

void CCascadeShadowMapper::FitProjection() {
    float selection[8];
    std::memcpy(selection, s2vz, 16);
    std::memcpy(selection + 4, smdf, 16);
    FitSplits(&splitSet, cascadeViewProjection, selection);
    std::memcpy(s2vz, selection, 16);
    std::memcpy(smdf, selection + 4, 16);
    lightViewProjection = cascadeViewProjection[0];
    facesToRender = splitSet.casterMask;
    receivedMask = splitSet.casterMask;
    if (fixedLayout)
        UpdateScaleOffsets();
    else
        UpdateLayout();
    refit = true;
}

namespace {

uint32_t ccSplits(CShadowMapper* base, const SOrientedBoxRows& b, float* nearOut, int mode) {
    auto* m = static_cast<CCascadeShadowMapper*>(base);
    SSplitSet& set = m->splitSet;
    uint32_t mask = 0;
    for (uint32_t i = 0; i < set.count && i < SSplitSet::kMaxSplits; ++i) {
        if (!(set.foundMask >> i & 1)) continue;
        SShadowFocusState& st = set.states[i];
        float nearZ = 0.0f;
        bool took = false;
        if (mode == 0) {  // plain caster sink
            SShadowBox box;
            took = TestSplitBox(&st, b, &box);
            if (took) {
                st.casterBox.Grow(box);
                st.castersFound = true;
                nearZ = box.min.z;
                if (set.warp.cameraOnly) st.minNear = std::min(st.minNear, box.min.z);
            }
        } else if (mode == 1) {
            took = AddSplitPointsWeighted(&st, b, &nearZ);
        } else if (mode == 2) {
            took = AddSplitPoints(&st, b, &nearZ);
        } else {  // bounds test only
            SShadowBox box;
            SClipPointSet points;
            took = set.warp.warp ? ClipSplitCasters(&st, &points, &box, b) : TestSplitBox(&st, b, &box);
        }
        if (!took) continue;
        mask |= 1u << i;
        if (nearOut) nearOut[i] = nearZ;
    }
    if (mode != 3) set.casterMask |= mask;
    return mask;
}

uint32_t ccPlain(CShadowMapper* m, const SOrientedBoxRows& b, float* n) { return ccSplits(m, b, n, 0); }
uint32_t ccWeighted(CShadowMapper* m, const SOrientedBoxRows& b, float* n) { return ccSplits(m, b, n, 1); }
uint32_t ccPoints(CShadowMapper* m, const SOrientedBoxRows& b, float* n) { return ccSplits(m, b, n, 2); }
uint32_t ccBounds(CShadowMapper* m, const SOrientedBoxRows& b, float*) { return ccSplits(m, b, nullptr, 3); }

}  // namespace

ShadowCasterSink CCascadeShadowMapper::GetCasterSink(uint32_t kind, IMemoryAllocator* frame, uint32_t boxCount) {
    if (kind != 1 || boxCount == 0) return nullptr;
    if (splitSet.foundMask == 0) {
        FitProjection();
        return nullptr;
    }
    if (!splitSet.warp.warp) return &ccPlain;
    Vector4* points = fmReservePoints(frame, uint64_t(cascadeCount) * boxCount);
    for (uint32_t i = 0; i < cascadeCount; ++i) {
        SShadowFocusState& st = splitSet.states[i];
        st.points = points ? points + size_t(i) * boxCount * kPointsPerBox : nullptr;
        st.pointCapacity = points ? boxCount * kPointsPerBox : 0;
        st.pointCount = 0;
        st.pointsLost = 0;
    }
    return splitSet.warp.mode < 2 ? &ccWeighted : &ccPoints;
}

ShadowCasterSink CCascadeShadowMapper::GetReceiverTest(uint32_t kind) { return kind == 1 ? &ccBounds : nullptr; }

bool CCascadeShadowMapper::ResetBounds() {
    if (scene.lightKind != 1) return false;
    for (uint32_t i = 0; i < cascadeCount; ++i)
        if (!splitSet.states[i].Reset()) return false;
    splitSet.foundMask = 0;
    splitSet.casterMask = 0;
    return true;
}

void CCascadeShadowMapper::UpdateScaleOffsets() {
    for (uint32_t i = 0; i < kMaxCascades; ++i) {
        const CTexture* t = perTarget ? renderTargets[i] : renderTargets[0];
        float w = 1.0f, h = 1.0f;
        if (t)
            w = float(t->GetWidth()), h = float(t->GetHeight());
        else if (!perTarget && fallbackWidth > 0 && fallbackHeight > 0)
            w = float(fallbackWidth), h = float(fallbackHeight);
        const SShadowTile& tile = tiles[i];
        float hh = float(tile.height + 2), y = float(tile.y) - 1.0f, ox = 0.0f, oy = 0.0f;
        if (perTarget) {
            if (!noHalfTexel) ox = 0.5f / w, oy = 0.5f / h;
        } else {
            // The same trims as the cascade's viewport.
            if (i > 0 && (facesToRender >> (i - 1) & 1)) hh -= 1.0f;
            if (i + 1 < cascadeCount && (facesToRender >> (i + 1) & 1)) y += 1.0f, hh -= 1.0f;
        }
        scaleOffsets[i][0] = float(tile.width + 2) / w;
        scaleOffsets[i][1] = hh / h;
        scaleOffsets[i][2] = (float(tile.x) - 1.0f) / w + ox;
        scaleOffsets[i][3] = y / h + oy;
    }
}

void CCascadeShadowMapper::SetCascadeViewport(CDisplayList* list, uint32_t f) {
    const SShadowTile& t = tiles[f];
    SViewport vp;
    vp.x = int32_t(t.x) - 1;
    vp.y = int32_t(t.y) - 1;
    vp.width = int32_t(t.width) + 2;
    vp.height = int32_t(t.height) + 2;
    if (!perTarget) {
        if (f > 0 && (facesToRender >> (f - 1) & 1)) vp.height -= 1;
        if (f + 1 < cascadeCount && (facesToRender >> (f + 1) & 1)) vp.y += 1, vp.height -= 1;
    }
    const SViewport current = list->GetViewport(0);
    vp.minDepth = current.minDepth;
    vp.maxDepth = current.maxDepth;
    list->SetViewport(vp);
    list->SetScissorEnable(true);
    SRect scissor{int32_t(t.x), int32_t(t.y), int32_t(t.width), int32_t(t.height)};
    if (perTarget) {
        if (f > 0) scissor.height += 1;
        if (f + 1 < cascadeCount) scissor.y -= 1, scissor.height += 1;
    }
    list->SetScissorRect(scissor);
}

void CCascadeShadowMapper::UploadShadowParameters(const SShadowReceiver& r) {
    if (r.receives && r.shadowMode == 9 && refit) {
        for (uint32_t i = 0; i < cascadeCount; ++i)
            ComputeLightDepthBlock(ShadowTextureMatrix(cascadeViewProjection[i]), cascadeDepth[i]);
        refit = false;
    }
    CCascadedShadowMapper::UploadShadowParameters(r);
}

// ==== creation by type ====

CShadowMapper* CreateShadowMapperByType(uint32_t type, IMemoryAllocator* allocator) {
    switch (type) {
        case 0: return CShadowMapper::Create(allocator);
        case 1: return CFocusedShadowMapper::Create(allocator);
        case 2:
        case 3: return COmniShadowMapper::Create(allocator);
        case 6:
        case 7:
        case 8: return CCascadeShadowMapper::Create(allocator);
        default: return nullptr;
    }
}

}  // namespace vexa
