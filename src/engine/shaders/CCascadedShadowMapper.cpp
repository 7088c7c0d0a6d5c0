#include "engine/shaders/CCascadedShadowMapper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/math/MathLibrary.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

using namespace shadowmath;
using PSet = CShaderParameterSet;

namespace {

constexpr uint8_t kCascadesOfVariant[19] = {1, 1, 1, 1, 1, 1, 2, 3, 4, 2, 3, 4, 1, 2, 3, 4, 2, 3, 4};
constexpr uint32_t kCascadeClearBit = 1u << 31;
const SShadowTile kUnusedTile{0, 0, 1, 1};

}  // namespace

uint32_t ShadowCascadesOfVariant(uint32_t v) { return v < 19 ? kCascadesOfVariant[v] : 1u; }

bool ComputeShadowTiles(uint32_t w, uint32_t h, uint32_t n, SShadowTile* tiles) {
    if (!w || !h) return false;
    uint32_t columns = 1, rows = 1;
    if (n == 2 || n == 3) {
        (w > h ? columns : rows) = n;
    } else if (n == 4) {
        const uint32_t a = std::min(w / 4, h), b = std::min(h / 4, w), d = std::min(h / 2, w / 2);
        if (a < b && b > d)
            rows = 4;
        else if (a <= b || a <= d)
            columns = rows = 2;
        else
            columns = 4;
    }
    const uint32_t tw = w / columns - 2, pitch = h / rows;
    uint32_t k = 0, y = 1;
    for (uint32_t r = 0; r < rows; ++r, y += pitch) {
        uint32_t x = 1;
        for (uint32_t c = 0; c < columns && k < std::max(n, 1u); ++c, ++k) {
            tiles[k] = {x, y, tw, pitch - 2};
            x += tw + 2;
        }
    }
    return true;
}

CCascadedShadowMapper* CCascadedShadowMapper::Create(IMemoryAllocator* allocator) {
    return CreateIn<CCascadedShadowMapper>(allocator, BaseParameterBlock());
}

CCascadedShadowMapper::CCascadedShadowMapper() {
    faceCount = cascadeCount;
    facesToClear = AllCascades() | kCascadeClearBit;
    facesToRender = 0;
    for (SShadowParallelBlock& e : entries) e.Reset();
    for (Matrix4& m : cascadeViewProjection) m = EmptyShadowMatrix();
}

void CCascadedShadowMapper::SetCascadeCount(uint32_t n) {
    cascadeCount = std::clamp(n, 1u, kMaxCascades);
    faceCount = cascadeCount;
}

bool CCascadedShadowMapper::ComputeTiles(uint32_t n, SShadowTile* out) const {
    if (perTarget) {
        for (uint32_t i = 0; i < n && i < kMaxCascades; ++i) {
            const CTexture* t = renderTargets[i];
            out[i] = t ? SShadowTile{1, 1, t->GetWidth() - 2, t->GetHeight() - 2} : kUnusedTile;
        }
        return true;
    }
    uint32_t w = uint32_t(fallbackWidth), h = uint32_t(fallbackHeight);
    if (renderTargets[0]) w = renderTargets[0]->GetWidth(), h = renderTargets[0]->GetHeight();
    return ComputeShadowTiles(w, h, n, out);
}

void CCascadedShadowMapper::ResetMasksAndLayout(bool perTargetMode) {
    perTarget = perTargetMode;
    sequential = false;
    facesToClear = AllCascades() | kCascadeClearBit;
    facesToRender = 0;
    if (!fixedLayout) {
        SShadowTile t[kMaxCascades];
        if (ComputeTiles(cascadeCount, t))
            for (uint32_t i = 0; i < cascadeCount; ++i) {
                tiles[i] = t[i];
                entries[i].targetWidth = int32_t(t[i].width + 2);
                entries[i].targetHeight = int32_t(t[i].height + 2);
            }
    }
    UpdateScaleOffsets();
}

bool CCascadedShadowMapper::SetRenderTarget(CTexture* target, CTexture* second) {
    const bool result = CShadowMapper::SetRenderTarget(target, second);
    ResetMasksAndLayout(false);
    return result;
}

bool CCascadedShadowMapper::SetRenderTargets(CTexture* const* targets, CTexture* const* seconds, uint32_t count) {
    if (!CShadowMapper::SetRenderTargets(targets, seconds, count)) return false;
    ResetMasksAndLayout(true);
    return true;
}

void CCascadedShadowMapper::UpdateLayout() {
    if (fixedLayout || facesToRender == facesToClear) return;
    uint32_t rendering = 0;
    for (uint32_t i = 0; i < cascadeCount; ++i) rendering += facesToRender >> i & 1;
    SShadowTile t[kMaxCascades];
    if (rendering > 0 && ComputeTiles(perTarget ? cascadeCount : rendering, t)) {
        uint32_t k = 0;
        for (uint32_t i = 0; i < cascadeCount; ++i) {
            if (facesToRender >> i & 1)
                tiles[i] = t[perTarget ? i : k++];
            else
                tiles[i] = kUnusedTile;
        }
    } else if (rendering == 0) {
        for (uint32_t i = 0; i < cascadeCount; ++i) tiles[i] = kUnusedTile;
    }
    for (uint32_t i = 0; i < cascadeCount; ++i) {
        entries[i].targetWidth = int32_t(tiles[i].width + 2);
        entries[i].targetHeight = int32_t(tiles[i].height + 2);
    }
    UpdateScaleOffsets();
}

void CCascadedShadowMapper::UpdateScaleOffsets() {
    const float half = noHalfTexel ? 0.0f : 0.5f;
    for (uint32_t i = 0; i < kMaxCascades; ++i) {
        const CTexture* t = perTarget ? renderTargets[i] : renderTargets[0];
        float w = 1.0f, h = 1.0f;
        if (t)
            w = float(t->GetWidth()), h = float(t->GetHeight());
        else if (!perTarget && fallbackWidth > 0 && fallbackHeight > 0)
            w = float(fallbackWidth), h = float(fallbackHeight);
        const SShadowTile& tile = tiles[i];
        scaleOffsets[i][0] = float(tile.width + 2) / w;
        scaleOffsets[i][1] = float(tile.height + 2) / h;
        scaleOffsets[i][2] = (float(tile.x) - 1.0f) / w + half / w;
        scaleOffsets[i][3] = (float(tile.y) - 1.0f) / h + half / h;
    }
}

// ---- frame ----

bool CCascadedShadowMapper::ResetBounds() {
    if (scene.lightKind != 1) return false;
    for (SShadowParallelBlock& e : entries) e.Reset();
    enableMask = 0;
    receivedMask = 0;
    return true;
}

void CCascadedShadowMapper::PrepareFrame() {
    for (SShadowParallelBlock& e : entries) e.receiver = parallel.receiver;
    SCascadeSet set;
    set.scene = &scene;
    set.count = cascadeCount;
    std::memcpy(set.splits, splits, sizeof splits);
    GatherCascades(&set, receivers, receiverCount);
    enableMask = set.foundMask;
    for (uint32_t i = 0; i < cascadeCount; ++i) {
        entries[i].limit = set.bounds[i].receiver;
        entries[i].enable = (set.foundMask >> i & 1) ? 1 : 0;
        entries[i].transform = set.bounds[i].lightView;
        cascadeLightView[i] = set.bounds[i].lightView;
    }
    receivers = nullptr;
    receiverCount = 0;
}

void CCascadedShadowMapper::FitProjection() {
    facesToRender = receivedMask;
    UpdateLayout();
    SCascadeSet set;
    set.scene = &scene;
    set.count = cascadeCount;
    std::memcpy(set.splits, splits, sizeof splits);
    for (uint32_t i = 0; i < cascadeCount; ++i) {
        entries[i].receiver = parallel.receiver;
        SShadowFocusBounds& b = set.bounds[i];
        b.receiver = entries[i].limit;
        b.caster = entries[i].accumulated;
        b.receiversFound = entries[i].enable > 0;
        b.castersFound = entries[i].hasCasters;
        b.lightView = cascadeLightView[i];
        set.viewProjection[i] = cascadeViewProjection[i];
        FitCascade(&set, &cascadeViewProjection[i], i, cascadeDepth[i]);
    }
    float selection[8];
    std::memcpy(selection, s2vz, 16);
    std::memcpy(selection + 4, smdf, 16);
    GetCascadeSelection(&set, selection, cascadeViewProjection[0]);
    std::memcpy(s2vz, selection, 16);
    std::memcpy(smdf, selection + 4, 16);
    lightViewProjection = cascadeViewProjection[0];
}

namespace {

SShadowBox cmLightBox(const SOrientedBoxRows& b, const Matrix4& m) {
    const Vector4 axes[3] = {{m.m[0][0], m.m[1][0], m.m[2][0], 0},
                             {m.m[0][1], m.m[1][1], m.m[2][1], 0},
                             {m.m[0][2], m.m[1][2], m.m[2][2], 0}};
    return GetBoxOfPlacedBox(b, m, axes);
}

bool cmOverlaps(const SShadowBox& box, const SShadowBox& limit) {
    if (!(box.min.z < limit.max.z)) return false;
    return std::max(box.min.x, limit.min.x) < std::min(box.max.x, limit.max.x) &&
           std::max(box.min.y, limit.min.y) < std::min(box.max.y, limit.max.y);
}

uint32_t cmCascades(CShadowMapper* base, const SOrientedBoxRows& bounds, float* nearOut, bool accumulate) {
    auto* m = static_cast<CCascadedShadowMapper*>(base);
    uint32_t mask = 0;
    for (uint32_t i = 0; i < m->cascadeCount; ++i) {
        if (!(m->enableMask >> i & 1)) continue;
        const SShadowBox box = cmLightBox(bounds, m->cascadeLightView[i]);
        if (!cmOverlaps(box, m->entries[i].limit)) continue;
        mask |= 1u << i;
        if (!accumulate) continue;
        m->entries[i].accumulated.Grow(box);
        m->entries[i].hasCasters = true;
        if (nearOut) nearOut[i] = box.min.z;
        m->casterMinDepth = box.min.z;
    }
    if (accumulate) m->receivedMask |= mask;
    return mask;
}

uint32_t cmCaster(CShadowMapper* m, const SOrientedBoxRows& b, float* nearOut) { return cmCascades(m, b, nearOut, true); }
uint32_t cmReceiver(CShadowMapper* m, const SOrientedBoxRows& b, float*) { return cmCascades(m, b, nullptr, false); }

}  // namespace

ShadowCasterSink CCascadedShadowMapper::GetCasterCallback(uint32_t kind) {
    if (kind != 1) return nullptr;
    if (enableMask != 0) return &cmCaster;
    FitProjection();
    return nullptr;
}

ShadowCasterSink CCascadedShadowMapper::GetReceiverTest(uint32_t kind) { return kind == 1 ? &cmReceiver : nullptr; }

const Matrix4& CCascadedShadowMapper::GetCascadeMatrix(uint32_t i) const {
    static const Matrix4 kEmpty = EmptyShadowMatrix();
    if (i >= kMaxCascades) return kEmpty;
    if (i == 0 || facesToRender == 0 || (facesToRender >> i & 1)) return cascadeViewProjection[i];
    return kEmpty;
}

// ---- caster draws ----

void CCascadedShadowMapper::SetCascadeViewport(CDisplayList* list, uint32_t f) {
    const SShadowTile& t = tiles[f];
    SViewport vp;
    vp.x = int32_t(t.x) - 1;
    vp.y = int32_t(t.y) - 1;
    vp.width = int32_t(t.width) + 2;
    vp.height = int32_t(t.height) + 2;
    const SViewport current = list->GetViewport(0);
    vp.minDepth = current.minDepth;
    vp.maxDepth = current.maxDepth;
    list->SetViewport(vp);
    list->SetScissorEnable(true);
    SRect scissor{int32_t(t.x), int32_t(t.y), int32_t(t.width), int32_t(t.height)};
    if (perTarget) {
        if (f > 0) scissor.y -= 1, scissor.height += 1;
        if (f + 1 < cascadeCount) scissor.height += 1;
    }
    list->SetScissorRect(scissor);
}

uint32_t CCascadedShadowMapper::BeginRender(CDisplayList* list, int32_t face) {
    if (!list || face < 0) return 0;
    const uint32_t f = uint32_t(face);
    if ((facesToRender == 0 && facesToClear == 0) || f >= cascadeCount || !Context()) return 0;
    const uint32_t target = perTarget ? f : 0;
    if (!renderTargets[target] || !ViewOf(renderTargets[target], -1)) return 0;
    const bool push = !sequential || f == 0;
    const bool last = !sequential || f + 1 == cascadeCount;
    const uint32_t bit = 1u << f;
    const bool clear = perTarget ? (facesToClear & 0xFFu & bit) != 0 : (f == 0 && facesToClear != 0);
    const bool render = facesToRender & bit;
    facesToClear = (facesToClear & AllCascades() & ~bit) | (render ? bit : 0u);
    if (!clear && !render) {
        if (push == last) return 0;
        if (push && facesToClear == 0 && facesToRender == 0) return 0;
    }
    for (uint32_t i = 0; i < 16; ++i) list->SetTextureWithSampler(kStagePixel, i, nullptr);
    UpdateSlopeFromPlanes(cascadeDepth[f]);
    if (push && !PushTargets(list, target, clear)) return 0;
    if (!render) {
        if (last) list->PopRenderTargets(PopFlags());
        return 0;
    }
    SaveAndSetCasterStates(list);
    SetCascadeViewport(list, f);
    WriteViewProjection(cascadeViewProjection[f]);
    lastRendered = int16_t(f);
    return 1;
}

void CCascadedShadowMapper::EndRender(CDisplayList* list) {
    if (!list) return;
    WriteViewProjection(scene.camera.viewProjection);
    RestoreCasterStates(list);
    if (list->scissorEnabled()) list->SetScissorEnable(false);
    if (sequential && lastRendered + 1 != int32_t(cascadeCount)) {
        lastRendered = -1;
        return;
    }
    list->PopRenderTargets(PopFlags());
    lastRendered = -1;
}

// ---- receivers ----

void CCascadedShadowMapper::ComputeCascadeTextureMatrices(Matrix4* out) const {
    for (uint32_t i = 0; i < kMaxCascades; ++i) {
        // Receivers sample nothing from a cascade that did not render.
        if (i > 0 && !(facesToRender >> i & 1)) {
            out[i] = EmptyShadowMatrix();
            continue;
        }
        out[i] = ShadowTextureMatrix(cascadeViewProjection[i]);
    }
}

void CCascadedShadowMapper::UploadShadowParameters(const SShadowReceiver& r) {
    CShaderContext* ctx = Context();
    if (!ctx || !ctx->sets[kSlotSystem]) return;
    CShaderParameterSet* sys = ctx->sets[kSlotSystem];
    if (perTarget) {
        for (uint32_t i = 0; i < kMaxCascades; ++i) {
            const CTexture* t = i < cascadeCount ? renderTargets[i] : nullptr;
            float* a = texelSizes[0][i];
            float* b = texelSizes[1][i];
            if (t) {
                const float w = float(t->GetWidth()), h = float(t->GetHeight());
                const float sa[4] = {1 / w, 1 / h, w, h}, sb[4] = {-1.5f / w, -1.5f / h, 2 / w, 2 / h};
                std::memcpy(a, sa, 16);
                std::memcpy(b, sb, 16);
            } else {
                std::memset(a, 0, 16);
                std::memset(b, 0, 16);
            }
        }
        WriteContextArray(ctxparam::scSMD, texelSizes[0][0], cascadeCount);
        WriteContextArray(ctxparam::scSM2D, texelSizes[1][0], cascadeCount);
    } else if (renderTargets[0]) {
        WriteTexelSize(ctx, renderTargets[0]->GetWidth(), renderTargets[0]->GetHeight());
    }
    Matrix4 t[kMaxCascades];
    ComputeCascadeTextureMatrices(t);
    SetWorldToShadowMatrices(ctx, t, cascadeCount);
    const uint32_t expected = ShadowCascadesOfVariant(r.cascadeVariant);
    PSet::SetFloat4(sys, ctxparam::vS2VZ, s2vz);
    if (expected > 2) PSet::SetFloat4(sys, ctxparam::vSMDF, smdf);
    WriteContextArray(ctxparam::vSMOf, scaleOffsets[0], cascadeCount);
    if (r.receives) {
        const uint32_t m = r.shadowMode;
        if (m == 9) {
            float blocks[kMaxCascades][8];
            std::memcpy(blocks, cascadeDepth, sizeof blocks);
            WriteContextArray(ctxparam::vS2LZ, blocks[0], 2 * cascadeCount);
            PSet::SetFloat(sys, ctxparam::fLSize, GetLightSizeParameter());
        } else if (m >= 4) {
            const uint32_t n = std::min(expected, kMaxCascades);
            for (uint32_t i = 0; i < cascadeCount; ++i) {
                planeBlock[2 * i] = Transform(lightSizeAxis[0], t[i]);
                planeBlock[2 * i + 1] = Transform(lightSizeAxis[1], t[i]);
            }
            uint32_t planeEntries = 2 * n;
            if (m & 4) {
                const float rr = jitterRadius * 0.03125f;
                const float* now = sys->record(ctxparam::jitter)->value.f;
                const float j[4] = {rr, rr, now[2], 1.0f};
                PSet::SetFloat4(sys, ctxparam::jitter, j);
            }
            if (m == 8) {
                for (uint32_t i = 0; i < cascadeCount && 2 * n + i < 12; ++i) {
                    Matrix4 inv;
                    if (i > 0 && !(facesToRender >> i & 1)) {
                        planeBlock[2 * n + i] = {0, 0, 0, farValue};
                        continue;
                    }
                    // A singular matrix keeps the cascade's last plane.
                    if (!MatrixInverse(&inv, nullptr, &t[i])) continue;
                    const Vector4& d = lightDirection;
                    planeBlock[2 * n + i] = {Dot3(d, {inv.m[0][0], inv.m[0][1], inv.m[0][2], 0}),
                                             Dot3(d, {inv.m[1][0], inv.m[1][1], inv.m[1][2], 0}),
                                             Dot3(d, {inv.m[2][0], inv.m[2][1], inv.m[2][2], 0}), farValue};
                }
                planeEntries = 3 * n;
                SetSampleLoopCount(ctx, sampleLoopCount);
                if (r.samplerMode == 2) BindFallbackTexture(ctx->List());
            }
            WriteContextArray(ctxparam::vLPlane, &planeBlock[0].x, std::min(planeEntries, 12u));
        }
    }
    if (r.updatesDepthPlane) ctx->UpdateShadowDepthPlane();
}

}  // namespace vexa
