// The render context: the six system parameter sets built from a draw
// environment, the shader's sets bound next to them, and the uploads of
// everything bound and dirty before a draw.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/core/SystemLock.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderStageLayout.h"
#include "engine/shader/ShaderLights.h"

namespace vexa {

namespace {

constexpr std::uint16_t kAllocTagShader = 6;
constexpr std::uint8_t VS = 1, PS = 2, HS = 4, DS = 8, GS = 16, CS = 32;

const S_SHADER_PARAMETER_DESC kTransforms[] = {
    {"mL2W", VS, kParamFloat4, 1536},          {"mW2P", VS | PS | HS | DS | GS, kParamMatrix, 0},
    {"mW2S", VS | PS | DS, kParamMatrix, 4},   {"mP2S", VS | PS, kParamMatrix, 4},
    {"mL2WPrev", VS, kParamFloat4, 1536},
};
const S_SHADER_PARAMETER_DESC kMaterial[] = {
    {"cDiff", VS | PS, kParamFloat4, 0},    {"cAmb", VS | PS, kParamFloat4, 0}, {"cSpec", VS | PS, kParamFloat4, 0},
    {"cEmis", VS | PS, kParamFloat4, 0},    {"vDiffSrc", VS | PS, kParamFloat4, 0},
    {"vMatSrc", VS | PS, kParamFloat4, 0},  {"bSpec", VS | PS, kParamBool, 0},
};
const S_SHADER_PARAMETER_DESC kLighting[] = {
    {"ambLit", VS | PS | CS, kParamFloat4, 0},       {"fog", VS | PS | GS | CS, kParamFloat4, 0},
    {"cFog", VS | PS | CS, kParamFloat4, 0},         {"litDir", VS | PS | GS | CS, kParamFloat4, 24},
    {"litPos", VS | PS | CS, kParamFloat4, 16},      {"litCol", VS | PS | CS, kParamFloat4, 32},
    {"litAmb", VS | PS | CS, kParamFloat4, 24},      {"litAtt", VS | PS | CS, kParamFloat4, 16},
    {"litCos", VS | PS | CS, kParamFloat4, 8},       {"litOcc", PS | CS, kParamFloat4, 6},
};
const S_SHADER_PARAMETER_DESC kCamera[] = {
    {"vEye", VS | PS | HS | DS | GS | CS, kParamFloat4, 0},
    {"vCamD", VS | PS, kParamFloat4, 0},
};
const S_SHADER_PARAMETER_DESC kSystem[] = {
    {"mL2P", VS, kParamMatrix, 0},        {"mL2WT", VS, kParamFloat4, 3},     {"bSkin", VS, kParamBool, 3},
    {"nBLoop", VS, kParamInt, 0},         {"wmask", VS, kParamFloat4, 2},     {"nStageNum", VS | PS, kParamFloat, 0},
    {"texIdx", VS | PS, kParamFloat4, 3}, {"texBlend", PS, kParamFloat4, 21}, {"vSpMap", PS, kParamFloat4, 0},
    {"vSAMap", PS, kParamFloat4, 0},      {"bSM", PS, kParamBool, 3},         {"bMatIdx", VS, kParamFloat, 0},
    {"bNN", VS, kParamBool, 0},           {"vCtrl", VS, kParamFloat4, 1},     {"txTrs01", VS, kParamFloat4, 0},
    {"txTrs23", VS, kParamFloat4, 0},     {"txTrs45", VS, kParamFloat4, 0},   {"txTrs67", VS, kParamFloat4, 0},
    {"vDithAlp", PS, kParamFloat4, 0},    {"nDirLit", VS | PS, kParamInt, 0}, {"nPtLit", VS | PS, kParamInt, 0},
    {"nSpotLit", VS | PS, kParamInt, 0},  {"nHemiLit", VS | PS, kParamInt, 0}, {"nSSLoop", PS, kParamInt, 0},
    {"jitter", PS, kParamFloat4, 0},      {"Scat", VS | PS | GS | CS, kParamFloat4, 4},
    {"sdplane", PS, kParamFloat4, 0},     {"scSM", PS, kParamFloat4, 0},      {"scSM2", PS, kParamFloat4, 0},
    {"vLPlane", PS, kParamFloat4, 12},    {"vTimer", 0, kParamFloat4, 0},     {"vS2VZ", PS, kParamFloat4, 0},
    {"vSMDF", PS, kParamFloat4, 0},       {"vSMOf", PS, kParamFloat4, 4},     {"vCbW2S", VS | PS, kParamFloat4, 2},
    {"mWV", VS | PS | CS, kParamFloat4, 3}, {"vATest", PS, kParamFloat, 0},   {"vS2LZ", PS, kParamFloat4, 8},
    {"fLSize", PS, kParamFloat, 0},       {"scSMD", PS, kParamFloat4, 4},     {"scSM2D", PS, kParamFloat4, 4},
    {"nSFilter", PS, kParamInt, 0},       {"fogParam1For3PL", VS | PS, kParamFloat4, 0},
    {"fogParam2For3PL", PS, kParamFloat4, 0},
};
static_assert(sizeof(kSystem) / sizeof(kSystem[0]) == ctxparam::kSystemParameters);
const S_SHADER_PARAMETER_DESC kLightLists[] = {
    {"DirLit", 0, kParamFloat4, 16},  {"PointLit", 0, kParamFloat4, 32}, {"SpotLit", 0, kParamFloat4, 48},
    {"HemiLit", 0, kParamFloat4, 24}, {"MainLit", 0, kParamFloat4, 6},
};

template <std::size_t N>
S_SHADER_PARAMETER_BLOCK makeBlock(const S_SHADER_PARAMETER_DESC (&d)[N]) {
    S_SHADER_PARAMETER_BLOCK b;
    b.Link(nullptr, d, std::uint32_t(N));
    return b;
}
const S_SHADER_PARAMETER_BLOCK kBlocks[6] = {makeBlock(kTransforms), makeBlock(kMaterial), makeBlock(kLighting),
                                             makeBlock(kCamera),     makeBlock(kSystem),   makeBlock(kLightLists)};

constexpr std::size_t setBytes(std::size_t n) {
    return sizeof(CShaderParameterSet) + n * sizeof(S_SHADER_PARAMETER_RECORD);
}

CShaderContext* gDefault = nullptr;

using PSet = CShaderParameterSet;

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void multiply(const float* a, const float* b, float* out) {
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i * 4 + j] = a[i * 4] * b[j] + a[i * 4 + 1] * b[4 + j] + a[i * 4 + 2] * b[8 + j] + a[i * 4 + 3] * b[12 + j];
    std::memcpy(out, r, sizeof(r));
}

// General 4x4 inverse; false when the determinant is 0.
bool invert(const float* m, float* out) {
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det == 0.0f) return false;
    for (int k = 0; k < 16; ++k) out[k] = inv[k] / det;
    return true;
}

void normalize3(float* v) {
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0.0f)
        for (int k = 0; k < 3; ++k) v[k] /= l;
}

void cross3(const float* a, const float* b, float* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void buildDefaultCamera(S_SHADER_CAMERA* c) {
    const float eye[4] = {0, 0, 0, 1}, target[4] = {0, 0, 1, 0}, up[4] = {0, 1, 0, 0};
    std::memcpy(c->eye, eye, 16);
    std::memcpy(c->target, target, 16);
    std::memcpy(c->up, up, 16);
    c->nearZ = 0.01f;
    c->farZ = 1.0f;
    c->fovY = 0.7853982f;
    c->aspect = 1.0f;
    // Right-handed look-at: z points from the target back to the eye.
    float z[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]}, x[3], y[3];
    normalize3(z);
    cross3(up, z, x);
    normalize3(x);
    cross3(z, x, y);
    float* v = c->view;
    std::memset(v, 0, 64);
    for (int r = 0; r < 3; ++r) {
        v[r * 4 + 0] = x[r];
        v[r * 4 + 1] = y[r];
        v[r * 4 + 2] = z[r];
    }
    v[12] = -dot3(x, eye);
    v[13] = -dot3(y, eye);
    v[14] = -dot3(z, eye);
    v[15] = 1.0f;
    std::memcpy(c->viewCopy, v, 64);
    const float cot = 1.0f / std::tan(c->fovY / 2.0f);
    float* p = c->projection;
    std::memset(p, 0, 64);
    p[0] = cot / c->aspect;
    p[5] = cot;
    p[10] = c->farZ / (c->nearZ - c->farZ);
    p[11] = -1.0f;
    p[14] = c->nearZ * c->farZ / (c->nearZ - c->farZ);
    multiply(c->view, c->projection, c->viewProjection);
}

constexpr std::uint32_t kCountParam[4] = {ctxparam::nDirLit, ctxparam::nPtLit, ctxparam::nSpotLit,
                                          ctxparam::nHemiLit};

const float kBlendTable[6][5] = {{0, 0, 1, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 1, 0, 0},
                                 {0, 1, 1, -1, 0}, {0, 0, 0, 0, 1}, {0, 1, 1, 0, 0}};

}  // namespace

// Everything the system sets point into, with the sets themselves and the
// default environment, in one block.
struct S_SHADER_CONTEXT_STORAGE {
    alignas(16) float l2w[1536][4];
    alignas(16) float w2p[16];
    alignas(16) float w2s[4][16];
    alignas(16) float p2s[4][16];
    alignas(16) float l2p[16];
    alignas(16) float l2wt[3][4];
    alignas(16) float wv[3][4];
    alignas(16) float texIdx[2][4];
    alignas(16) float texBlend[21][4];
    alignas(16) float scat[4][4];
    alignas(16) float wmask[2][4];
    S_SHADER_CAMERA camera;
    S_SHADER_ENVIRONMENT environment;
    alignas(16) std::uint8_t transforms[setBytes(5)];
    alignas(16) std::uint8_t material[setBytes(7)];
    alignas(16) std::uint8_t lighting[setBytes(10)];
    alignas(16) std::uint8_t camera_[setBytes(2)];
    alignas(16) std::uint8_t system[sizeof(S_SHADER_ACTIVE_LIST) + setBytes(ctxparam::kSystemParameters)];
    alignas(16) std::uint8_t lightLists[setBytes(5)];
};

CShaderContext::~CShaderContext() {
    if (gDefault == this) gDefault = nullptr;
    if (stageLayout) stageLayout->Release();
    stageLayout = nullptr;
    if (storage) {
        IMemoryAllocator* from = storageOwner;
        storage->~S_SHADER_CONTEXT_STORAGE();
        if (from) from->Free(storage);
        storage = nullptr;
    }
    if (device) device->Release();
    device = nullptr;
}

CShaderContext* CShaderContext::Default() { return gDefault; }

CShaderContext* CShaderContext::GetDefault(CGraphicsDevice* device, IMemoryAllocator* allocator) {
    CSystemLockGuard lock(SystemLockKind::Reference);
    if (gDefault) {
        ++gDefault->refCount;
        return gDefault;
    }
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    if (!allocator) return nullptr;
    const AllocInfo info{kAllocTagShader, 0, nullptr};
    void* block = allocator->Alloc(sizeof(CShaderContext), &info);
    if (!block) return nullptr;
    auto* context = new (block) CShaderContext();
    if (!context->InitializeSystemSets(device, allocator)) {
        context->~CShaderContext();
        allocator->Free(block);
        return nullptr;
    }
    context->allocator = allocator;
    context->refCount = 1;
    gDefault = context;
    return context;
}

bool CShaderContext::InitializeSystemSets(CGraphicsDevice* dev, IMemoryAllocator* from) {
    if (storage) return true;
    if (!from && CSystem::Get()) from = CSystem::Get()->GetAllocator();
    if (!from) return false;
    const AllocInfo info{kAllocTagShader, 0, nullptr};
    void* block = from->Align(sizeof(S_SHADER_CONTEXT_STORAGE), 16, &info);
    if (!block) return false;
    std::memset(block, 0, sizeof(S_SHADER_CONTEXT_STORAGE));
    storage = new (block) S_SHADER_CONTEXT_STORAGE();
    storageOwner = from;
    if (dev) dev->AddRef();
    if (device) device->Release();
    device = dev;

    S_SHADER_CONTEXT_STORAGE& st = *storage;
    buildDefaultCamera(&st.camera);
    st.environment.camera = &st.camera;
    environment = &st.environment;
    occlusionEnvironment = nullptr;

    fogFlag = 1;
    scatteringDirty = false;
    hemisphereScattering = true;
    fogMode = 0;
    fogSubMode = 1;

    sets[kSlotTransforms] = PSet::Initialize(st.transforms, &kBlocks[0]);
    sets[kSlotMaterial] = PSet::Initialize(st.material, &kBlocks[1]);
    sets[kSlotLighting] = PSet::Initialize(st.lighting, &kBlocks[2]);
    sets[kSlotCamera] = PSet::Initialize(st.camera_, &kBlocks[3]);
    sets[kSlotSystem] = PSet::InitializeWithActiveList(st.system, &kBlocks[4]);
    sets[kSlotLightLists] = PSet::Initialize(st.lightLists, &kBlocks[5]);

    using namespace ctxparam;
    PSet* t = sets[kSlotTransforms];
    PSet::SetBlock(t, mL2W, st.l2w, sizeof(st.l2w));
    PSet::SetBlock(t, mW2P, st.w2p, sizeof(st.w2p));
    PSet::SetBlock(t, mW2S, st.w2s, sizeof(st.w2s));
    PSet::SetBlock(t, mP2S, st.p2s, sizeof(st.p2s));
    PSet* sys = sets[kSlotSystem];
    PSet::SetBlock(sys, mL2P, st.l2p, sizeof(st.l2p));
    PSet::SetBlock(sys, mL2WT, st.l2wt, sizeof(st.l2wt));
    PSet::SetBlock(sys, mWV, st.wv, sizeof(st.wv));
    PSet::SetBlock(sys, texIdx, st.texIdx, sizeof(st.texIdx));
    PSet::SetBlock(sys, texBlend, st.texBlend, sizeof(st.texBlend));
    PSet::SetBlock(sys, Scat, st.scat, sizeof(st.scat));
    PSet::SetBlock(sys, wmask, st.wmask, sizeof(st.wmask));
    PSet* lit = sets[kSlotLighting];
    for (std::uint32_t i = litDir; i <= litOcc; ++i) lit->record(i)->source = kSourceLightSetup;

    // Defaults.
    PSet::SetInt(sys, nBLoop, 0);
    const std::int32_t no[3] = {0, 0, 0};
    PSet::SetBoolArray(sys, bSkin, 0, 3, no);
    PSet::SetBoolArray(sys, bSM, 0, 3, no);
    const float one[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1}, diffSrc[4] = {0, 0, 1, 1},
                timer[4] = {0, 0, 3600, 0};
    PSet::SetFloat4(sys, jitter, one);
    PSet::SetFloat4(sys, vTimer, timer);
    PSet* mat = sets[kSlotMaterial];
    PSet::SetFloat4(mat, cDiff, one);
    PSet::SetFloat4(mat, cAmb, one);
    PSet::SetFloat4(mat, cSpec, black);
    PSet::SetFloat4(mat, cEmis, black);
    PSet::SetFloat4(mat, vDiffSrc, diffSrc);
    PSet::SetInt(mat, bSpec, 0);
    std::memcpy(st.l2p, kIdentity, 64);
    std::memcpy(st.w2p, kIdentity, 64);
    for (auto& m : st.w2s) std::memcpy(m, kIdentity, 64);
    for (auto& m : st.p2s) std::memcpy(m, kIdentity, 64);
    std::memcpy(st.l2wt, kIdentity, 48);
    std::memcpy(st.wv, kIdentity, 48);
    return true;
}

void CShaderContext::AddRef() {
    CSystemLockGuard lock(SystemLockKind::Reference);
    ++refCount;
}

void CShaderContext::Release() {
    bool last = false;
    {
        CSystemLockGuard lock(SystemLockKind::Reference);
        if (refCount == 0) return;
        last = --refCount == 0;
    }
    if (last) Destroy();
}

std::uint32_t CShader::GetParameterCount(std::uint32_t stage) const {
    if (stage >= kShaderStages) return 0;
    std::uint32_t n = context ? context->GetSystemCount(stage, this) : 0;
    if (parameterSet) n += parameterSet->stageCounts[stage];
    for (const CShaderParameterSet* a : accessorySets)
        if (a) n += a->stageCounts[stage];
    return n;
}

void CShaderContext::Destroy() {
    IMemoryAllocator* from = allocator;
    {
        CSystemLockGuard lock(SystemLockKind::Reference);
        if (gDefault == this) gDefault = nullptr;
    }
    if (!from) return;  // a context of the caller's own is destroyed by its owner
    this->~CShaderContext();
    from->Free(this);
}

// ---- environment ----

void CShaderContext::SetEnvironment(S_SHADER_ENVIRONMENT* env) {
    environment = env ? env : storage ? &storage->environment : nullptr;
    occlusionEnvironment = nullptr;
    ApplyEnvironment();
}

void CShaderContext::SetEnvironmentWithOcclusion(S_SHADER_ENVIRONMENT* env) {
    environment = env ? env : storage ? &storage->environment : nullptr;
    occlusionEnvironment = env;
    ApplyEnvironment();
}

void CShaderContext::SetParameterSet(std::uint32_t slot, CShaderParameterSet* set) {
    if (slot >= kContextSlots) return;
    if (set && set != sets[slot]) PSet::MarkAllDirty(set);
    sets[slot] = set;
}

void CShaderContext::BindShader(CShader* shader) {
    if (shader == boundShader) return;
    if (shader) {
        SetParameterSet(kSlotShader, shader->parameterSet);
        for (std::uint32_t k = 0; k < 4; ++k) SetParameterSet(kSlotShader + 1 + k, shader->accessorySets[k]);
        PSet::SetActiveMask(sets[kSlotSystem], shader->systemMask);
        if (shader->capabilityFlags & 1u) {
            std::uint8_t counts[4];
            for (std::uint32_t k = 0; k < 4; ++k) {
                const std::uint32_t sum = (environment ? environment->lightCounts[k] : 0) + contextLightCounts[k];
                counts[k] = std::uint8_t(std::min<std::uint32_t>(sum, shader->selector0[1 + k]));
            }
            PSet* lists = sets[kSlotLightLists];
            if (lists && std::memcmp(counts, lastLightCounts, 4) != 0) {
                S_SHADER_PARAMETER_RECORD* r = lists->record(ctxparam::DirLit);
                r->dirtyFirst = 0;
                r->dirtyCount = r->elementCount;
                lists->dirtyMask |= 1u << ctxparam::DirLit;
            }
        }
    } else {
        for (std::uint32_t s = kSlotShader; s < kContextSlots; ++s) sets[s] = nullptr;
        PSet::SetActiveMask(sets[kSlotSystem], 0);
    }
    boundShader = shader;
}

namespace {
void setCount(CShaderParameterSet* sys, std::uint32_t kind, std::int64_t n) {
    PSet::SetInt(sys, kCountParam[kind], std::int32_t(std::max<std::int64_t>(n, 0)));
}
}  // namespace

void CShaderContext::SetMainLightKind(std::uint32_t kind) {
    if (kind >= 4) kind = 0;
    if (kind == mainLightKind) return;
    PSet* sys = sets[kSlotSystem];
    const auto envCount = [&](std::uint32_t k) { return environment ? environment->lightCounts[k] : 0u; };
    if (mainLightKind) setCount(sys, mainLightKind - 1, envCount(mainLightKind - 1));
    if (kind) setCount(sys, kind - 1, std::int64_t(envCount(kind - 1)) - 1);
    mainLightKind = kind;
}

namespace {
void bindLights(CShaderContext* c, std::uint32_t kind, std::uint32_t first, std::uint32_t count) {
    PSet* lists = c->sets[kSlotLightLists];
    PSet* sys = c->sets[kSlotSystem];
    const S_SHADER_ENVIRONMENT* env = c->environment;
    if (!lists || !sys || !env) return;
    const std::uint32_t p = kLightRecordFloat4s[kind];
    PSet::SetBlock(lists, kind, const_cast<float*>(env->lights[kind]), count * p * 16);
    S_SHADER_PARAMETER_RECORD* r = lists->record(kind);
    if (r->source != kSourceNone && count > 0) {
        const std::uint32_t start = first * p, end = (first + count) * p;
        const std::uint32_t oldFirst = r->dirtyCount ? r->dirtyFirst : start;
        const std::uint32_t oldEnd = r->dirtyCount ? r->dirtyFirst + r->dirtyCount : end;
        r->dirtyFirst = std::uint16_t(std::min(start, oldFirst));
        r->dirtyCount = std::uint16_t(std::max(oldEnd, end) - r->dirtyFirst);
        lists->dirtyMask |= std::uint64_t(1) << kind;
    }
    std::int64_t n = std::int64_t(env->lightCounts[kind]) + c->contextLightCounts[kind];
    if (kind < 3 && c->mainLightKind == kind + 1 && n > 0) --n;
    setCount(sys, kind, n);
    if ((kind == kLightDirectional && first == 0) || kind == kLightHemisphere) c->scatteringDirty = true;
}

void setContextLights(CShaderContext* c, std::uint32_t kind, std::uint32_t count, const float* records) {
    c->contextLightCounts[kind] = count;
    c->contextLights[kind] = records;
    const std::uint32_t envCount = c->environment ? c->environment->lightCounts[kind] : 0;
    std::int64_t n = std::int64_t(envCount) + count;
    if (kind < 3 && c->mainLightKind == kind + 1 && n > 0) --n;
    if (c->sets[kSlotSystem]) setCount(c->sets[kSlotSystem], kind, n);
    if (PSet* lists = c->sets[kSlotLightLists]) {
        S_SHADER_PARAMETER_RECORD* r = lists->record(kind);
        const std::uint32_t end = r->dirtyFirst + r->dirtyCount;
        r->dirtyFirst = 0;
        r->dirtyCount = std::uint16_t(std::max<std::uint32_t>(end, r->elementCount));
        lists->dirtyMask |= std::uint64_t(1) << kind;
    }
    if ((kind == kLightDirectional && envCount == 0) || kind == kLightHemisphere) c->scatteringDirty = true;
}
}  // namespace

void CShaderContext::BindDirLights(std::uint32_t first, std::uint32_t count) { bindLights(this, 0, first, count); }
void CShaderContext::BindPointLights(std::uint32_t first, std::uint32_t count) { bindLights(this, 1, first, count); }
void CShaderContext::BindSpotLights(std::uint32_t first, std::uint32_t count) { bindLights(this, 2, first, count); }
void CShaderContext::BindHemiLights(std::uint32_t first, std::uint32_t count) { bindLights(this, 3, first, count); }
void CShaderContext::SetDirLights(std::uint32_t count, const float* records) { setContextLights(this, 0, count, records); }
void CShaderContext::SetPointLights(std::uint32_t count, const float* records) {
    setContextLights(this, 1, count, records);
}
void CShaderContext::SetSpotLights(std::uint32_t count, const float* records) { setContextLights(this, 2, count, records); }
void CShaderContext::SetHemiLights(std::uint32_t count, const float* records) { setContextLights(this, 3, count, records); }

void CShaderContext::ApplyEnvironment() {
    S_SHADER_ENVIRONMENT* env = environment;
    if (!env || !storage) return;
    for (std::uint32_t k = 0; k < 4; ++k) bindLights(this, k, 0, env->lightCounts[k]);
    PSet::SetFloat4(sets[kSlotLighting], ctxparam::ambLit, env->ambient);
    if (const S_SHADER_CAMERA* cam = env->camera) {
        PSet::SetFloat4(sets[kSlotCamera], ctxparam::vEye, cam->eye);
        const float n = cam->nearZ, f = cam->farZ;
        const float d[4] = {1.0f / (f - n), -n / (f - n), f - n, n};
        PSet::SetFloat4(sets[kSlotCamera], ctxparam::vCamD, d);
        PSet::SetMatrix(sets[kSlotTransforms], ctxparam::mW2P, cam->viewProjection);
        SetViewMatrix(cam->viewCopy);
    }
    SetFog(&env->fog);
}

void CShaderContext::SetViewMatrix(const float view[16]) {
    if (!storage) return;
    float rows[3][4];
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 4; ++k) rows[j][k] = view[k * 4 + j];
    PSet::SetFloat4Array(sets[kSlotSystem], ctxparam::mWV, 0, 3, &rows[0][0]);
}

void CShaderContext::UpdateDerivedTransforms() {
    if (!storage) return;
    using namespace ctxparam;
    PSet* t = sets[kSlotTransforms];
    PSet* sys = sets[kSlotSystem];
    const S_SHADER_ACTIVE_LIST* active = sys->activeList();
    const std::uint64_t bound = sys->boundMask & active->mask;
    const bool l2wDirty = t->dirtyMask >> mL2W & 1, w2pDirty = t->dirtyMask >> mW2P & 1;
    // Instance 0 is stored as three rows of the transposed matrix.
    float m[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) m[i * 4 + j] = storage->l2w[j][i];
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
    if ((bound >> mL2P & 1) && (l2wDirty || w2pDirty)) {
        float r[16];
        multiply(m, storage->w2p, r);
        PSet::SetMatrix(sys, mL2P, r);
    }
    if ((bound >> mL2WT & 1) && l2wDirty) {
        float upper[16] = {m[0], m[1], m[2], 0, m[4], m[5], m[6], 0, m[8], m[9], m[10], 0, 0, 0, 0, 1}, inv[16];
        if (invert(upper, inv)) PSet::SetFloat4Array(sys, mL2WT, 0, 3, inv);
    }
}

void CShaderContext::UpdateShadowDepthPlane() {
    if (!storage) return;
    const float a = shadowDepthRange[0], b = shadowDepthRange[1];
    float plane[4] = {0, 0, 0, 1};
    if (b > a) {
        const float s = -1.0f / (b - a);
        const float* w = storage->w2p;
        plane[0] = w[3] * s;
        plane[1] = w[7] * s;
        plane[2] = w[11] * s;
        plane[3] = (w[15] - b) * s;
    }
    float inv[16];
    if (!invert(storage->w2s[0], inv)) return;
    float v[4];
    for (int j = 0; j < 4; ++j)
        v[j] = inv[j * 4] * plane[0] + inv[j * 4 + 1] * plane[1] + inv[j * 4 + 2] * plane[2] + inv[j * 4 + 3] * plane[3];
    PSet::SetFloat4(sets[kSlotSystem], ctxparam::sdplane, v);
}

void CShaderContext::SetShadowFilter(std::uint32_t filter) {
    PSet* sys = sets[kSlotSystem];
    if (!sys) return;
    std::int32_t b[3] = {0, 0, 0};
    if (filter != 0) {
        const std::uint32_t k = (filter & 4u) ? 3u : filter < 8 ? filter - 1 : 3u;
        b[0] = 1;
        b[1] = std::int32_t(k & 1u);
        b[2] = std::int32_t(k >> 1 & 1u);
    }
    PSet::SetBoolArray(sys, ctxparam::bSM, 0, 3, b);
    if (filter & 4u) {
        const std::int32_t loop = std::int32_t(8 * filter) - 28;
        PSet::SetInt(sys, ctxparam::nSSLoop, loop);
        float j[4];
        std::memcpy(j, sys->record(ctxparam::jitter)->value.f, 16);
        j[2] = 1.0f / float(2 * loop + 8);
        PSet::SetFloat4(sys, ctxparam::jitter, j);
    }
}

void CShaderContext::SetTextureBlend(std::uint32_t n, const std::uint16_t (*codes)[2]) {
    if (!storage || !codes || n < 2) return;
    n = std::min<std::uint32_t>(n, 8);
    float v[21][4];
    for (std::uint32_t i = 1; i < n; ++i) {
        const std::uint16_t c = std::min<std::uint16_t>(codes[i][0], 5), a = std::min<std::uint16_t>(codes[i][1], 5);
        stageBlend[i][0] = codes[i][0];
        stageBlend[i][1] = codes[i][1];
        const float* C = kBlendTable[c];
        const float* A = kBlendTable[a];
        float* out = v[3 * (i - 1)];
        const float e[12] = {C[0], A[0], A[1], C[1], C[2], A[2], A[3], C[3], C[4], C[4], C[4], A[4]};
        std::memcpy(out, e, sizeof(e));
    }
    PSet::SetFloat4Array(sets[kSlotSystem], ctxparam::texBlend, 0, 3 * (n - 1), &v[0][0]);
}

void CShaderContext::GetLightCounts(std::uint32_t request, std::uint8_t out[4]) const {
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::uint32_t sum = (environment ? environment->lightCounts[k] : 0) + contextLightCounts[k];
        out[k] = std::uint8_t(std::min(request, sum));
    }
}

// ---- fog and scattering into the sets ----

void CShaderContext::StoreFogConstants(const S_FOG_CONSTANTS& out) {
    if (!storage) return;
    PSet::SetFloat4(sets[kSlotLighting], ctxparam::fog, out.fog);
    if (!out.keepColour) PSet::SetFloat4(sets[kSlotLighting], ctxparam::cFog, out.colour);
    if (out.layered) {
        PSet::SetFloat4(sets[kSlotSystem], ctxparam::fogParam1For3PL, out.layer1);
        PSet::SetFloat4(sets[kSlotSystem], ctxparam::fogParam2For3PL, out.layer2);
    }
    if (out.scatWritten) PSet::SetFloat4Array(sets[kSlotSystem], ctxparam::Scat, 0, 4, &out.scat[0][0]);
}

namespace {
// The colour of the first directional light: the environment's, else the
// context's; null when there is none.
const float* firstDirectionalColour(const CShaderContext* c) {
    if (c->environment && c->environment->lightCounts[0] && c->environment->lights[0])
        return c->environment->lights[0] + 4;
    if (c->contextLightCounts[0] && c->contextLights[0]) return c->contextLights[0] + 4;
    return nullptr;
}
}  // namespace

void CShaderContext::UpdateScattering() {
    if (!scatteringDirty || (fogMode != 4 && fogMode != 7)) return;
    float scat[4][4];
    if (fogMode == 4) {
        static const float kNone[4] = {0, 0, 0, 0};
        const float* ambient = environment ? environment->ambient : kNone;
        ComputeScatteringMode4(fog, firstDirectionalColour(this), ambient, scat);
    } else {
        ComputeScatteringMode7(fog, firstDirectionalColour(this), scat);
    }
    std::memcpy(constants.scat, scat, sizeof(scat));
    if (storage) PSet::SetFloat4Array(sets[kSlotSystem], ctxparam::Scat, 0, 4, &scat[0][0]);
    scatteringDirty = false;
}

// ---- commit ----

namespace {
bool derivedTransformsDue(const CShaderContext* c) {
    const PSet* sys = c->sets[kSlotSystem];
    const PSet* t = c->sets[kSlotTransforms];
    if (!sys || !t) return false;
    const std::uint64_t used = sys->boundMask & sys->activeList()->mask;
    return (used & 3u) && (t->dirtyMask & 7u);
}
}  // namespace

void CShaderContext::Flush() { Flush(List()); }

void CShaderContext::Flush(CDisplayList* list) {
    if (!storage) return;
    if (derivedTransformsDue(this)) UpdateDerivedTransforms();
    UpdateScattering();
    for (std::uint32_t s = kSlotTransforms; s <= kSlotCamera; ++s) {
        PSet::UploadDirect(sets[s], list, sets[s]->boundMask & sets[s]->dirtyMask);
        sets[s]->dirtyMask = 0;
    }
    PSet* sys = sets[kSlotSystem];
    PSet::UploadListed(sys, list, sys->boundMask & sys->dirtyMask);
    sys->dirtyMask = 0;
    for (std::uint32_t s = kSlotShader; s < kContextSlots; ++s) {
        if (!sets[s]) continue;
        PSet::UploadDirect(sets[s], list, sets[s]->boundMask & sets[s]->dirtyMask);
        sets[s]->dirtyMask = 0;
    }
}

void CShaderContext::FlushStage(std::uint32_t stage, CDisplayList* list) {
    if (!storage || stage >= kShaderStages) return;
    if (stage == kStageVertex && derivedTransformsDue(this)) UpdateDerivedTransforms();
    for (std::uint32_t s = 0; s < kContextSlots; ++s) {
        PSet* set = sets[s];
        if (!set || s == kSlotLightLists) continue;
        const std::uint64_t m = set->dirtyMask & set->boundMask;
        if (m) {
            if (s == kSlotSystem)
                PSet::WriteListed(set, stage, list, m);
            else
                PSet::Write(set, stage, list, m);
        }
        set->dirtyMask = 0;
    }
}

namespace {
void setStageShader(CDisplayList* list, std::uint32_t stage, const CDeviceShader* shader) {
    if (!list) return;
    auto* s = const_cast<CDeviceShader*>(shader);
    switch (stage) {
        case kStageVertex: list->SetVertexShader(static_cast<CVertexShader*>(s)); break;
        case kStagePixel: list->SetPixelShader(static_cast<CPixelShader*>(s)); break;
        case kStageHull: list->SetHullShader(static_cast<CHullShader*>(s)); break;
        case kStageDomain: list->SetDomainShader(static_cast<CDomainShader*>(s)); break;
        case kStageGeometry: list->SetGeometryShader(static_cast<CGeometryShader*>(s)); break;
        default: list->SetComputeShader(static_cast<CComputeShader*>(s)); break;
    }
}

bool governs(const CShaderStageLayout* layout, std::uint32_t stage) {
    return layout && !(layout->counts[stage] & CShaderStageLayout::kUnchecked);
}
}  // namespace

bool CShaderContext::SetStageLayout(CShaderStageLayout* layout) {
    if (layout == stageLayout) return true;
    if (layout) {
        if (!boundShader || !storage || layout->systemMask != boundShader->systemMask) return false;
        for (std::uint32_t s = 0; s < kShaderStages; ++s)
            if (governs(layout, s) && boundShader->GetParameterCount(s) != layout->counts[s]) return false;
        layout->AddRef();
    }
    if (stageLayout) stageLayout->Release();
    stageLayout = layout;
    if (!layout) return true;
    for (bool& f : forceBind) f = false;
    std::uint32_t counts[kShaderStages], total = 0;
    for (std::uint32_t s = 0; s < kShaderStages; ++s) {
        counts[s] = layout->counts[s];
        total += counts[s] & 0x7FFF;
    }
    // The layout's slots as binding entries, register form only: a slot
    // keeps the byte offset within constant buffer 0; 0 is a slot no variant
    // placed.
    std::vector<S_STAGE_BINDING_ENTRY> entries(std::max<std::uint32_t>(total, 1));
    for (std::uint32_t k = 0; k < total; ++k) {
        const CShaderStageLayout::Slot& slot = layout->slots()[k];
        entries[k] = {0, slot.offset ? (1u << 16) | (slot.offset & 0xFFFF) : 0u, slot.elementCount};
    }
    std::uint32_t offsets[kShaderStages] = {};
    const auto bind = [&](PSet* set, bool listed) {
        if (!set) return;
        PSet::BindStageLayout(set, counts, entries.data(), offsets, listed);
        for (std::uint32_t s = 0; s < kShaderStages; ++s) offsets[s] += set->stageCounts[s];
    };
    for (std::uint32_t s = kSlotTransforms; s <= kSlotCamera; ++s) bind(sets[s], false);
    bind(sets[kSlotSystem], true);
    for (std::uint32_t s = kSlotShader; s < kContextSlots; ++s) bind(sets[s], false);
    return true;
}

namespace {
// Steps shared by the recorded and the asynchronous binding: re-binds every
// set when the table or the stage shader changed (or a re-bind is forced);
// answers the stage shader the table brings.
const CDeviceShader* bindStage(CShaderContext* c, std::uint32_t stage, const S_STAGE_BINDING_TABLE* table,
                               const CDeviceShader* stageShader) {
    const CDeviceShader* program = table ? table->program : nullptr;
    if (governs(c->stageLayout, stage)) {
        // The layout placed every parameter of this stage already.
        c->currentTables[stage] = table;
        return program;
    }
    const CDeviceShader* current = c->currentTables[stage] ? c->currentTables[stage]->program : nullptr;
    const bool force = c->forceBind[stage] || stageShader != current;
    c->forceBind[stage] = false;
    const bool same = !force && table == c->currentTables[stage];
    PSet** sets = c->sets;
    if (!same) {
        std::uint32_t offset = 0;
        for (std::uint32_t s = kSlotTransforms; s <= kSlotCamera; ++s) {
            PSet::Bind(sets[s], stage, table, offset, force);
            offset += sets[s]->stageCounts[stage];
        }
        PSet::BindListed(sets[kSlotSystem], stage, table, offset, force);
        offset += sets[kSlotSystem]->stageCounts[stage];
        for (std::uint32_t s = kSlotShader; s < kContextSlots; ++s) {
            if (!sets[s]) continue;
            PSet::Bind(sets[s], stage, table, offset, force);
            offset += sets[s]->stageCounts[stage];
        }
    } else if (!table) {
        for (std::uint32_t s = kSlotShader; s < kContextSlots; ++s)
            if (sets[s]) PSet::Bind(sets[s], stage, nullptr, 0, false);
    }
    c->currentTables[stage] = table;
    return program;
}
}  // namespace

void CShaderContext::ApplyTable(std::uint32_t stage, const S_STAGE_BINDING_TABLE* table, CDisplayList* list) {
    if (!storage || stage >= kShaderStages) return;
    const CDeviceShader* program = bindStage(this, stage, table, stageShaders[stage]);
    if (stageShaders[stage] != program) {
        setStageShader(list, stage, program);
        stageShaders[stage] = program;
    }
}

void CShaderContext::ApplyComputeTableAsync(const S_SHADER_COMPUTE_CONTEXT* compute,
                                            const S_STAGE_BINDING_TABLE* table) {
    if (!storage) return;
    bindStage(this, kStageCompute, table, compute ? compute->computeShader : nullptr);
}

void CShaderContext::RestoreDefaultShaders() {
    CDisplayList* list = List();
    const CDeviceShader* wanted[kShaderStages] = {defaultVertexShader, defaultPixelShader};
    for (std::uint32_t s = 0; s < kShaderStages; ++s) {
        if (stageShaders[s] == wanted[s]) continue;
        setStageShader(list, s, wanted[s]);
        stageShaders[s] = wanted[s];
    }
}

CDisplayList* CShaderContext::List() const {
    if (displayList) return displayList;
    return device ? device->DisplayList() : nullptr;
}

void CShaderContext::ClearComputeChanges() {
    for (std::uint32_t s = 0; s < kContextSlots; ++s) {
        PSet* set = sets[s];
        if (!set || s == kSlotLightLists) continue;
        const std::uint64_t m = set->dirtyMask & set->boundMask;
        if (s == kSlotSystem)
            PSet::ClearDirtyListed(set, m);
        else
            PSet::ClearDirtyDirect(set, m);
        set->dirtyMask = 0;
    }
    UpdateScattering();
}

std::uint32_t CShaderContext::GetSystemCount(std::uint32_t stage, const CShader* shader) const {
    if (!storage || stage >= kShaderStages) return 0;
    std::uint32_t n = 0;
    for (std::uint32_t s = kSlotTransforms; s <= kSlotCamera; ++s) n += sets[s]->stageCounts[stage];
    const std::uint64_t mask = shader ? shader->systemMask : 0;
    const PSet* sys = sets[kSlotSystem];
    for (std::uint32_t i = 0; i < sys->parameterCount; ++i)
        if ((mask >> i & 1) && sys->record(i)->local[stage] >= 0) ++n;
    return n;
}

bool CShaderContext::FillTable(S_STAGE_BINDING_TABLE* table, const CShader* shader) const {
    if (!storage || !table) return false;
    std::uint32_t position = 0;
    for (std::uint32_t s = kSlotTransforms; s <= kSlotCamera; ++s)
        if (!PSet::FillTable(sets[s], table, &position, ~std::uint64_t(0))) return false;
    return PSet::FillTable(sets[kSlotSystem], table, &position, shader ? shader->systemMask : 0);
}

void CShaderContext::SetWorldMatrix(std::uint32_t index, const float matrix[16]) {
    if (!storage || index >= 512 || !matrix) return;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) storage->l2w[index * 3 + r][c] = matrix[c * 4 + r];
}

void CShaderContext::CommitWorldMatrices(std::uint32_t first, std::uint32_t count) {
    if (!storage) return;
    PSet* t = sets[kSlotTransforms];
    PSet::SetBlock(t, ctxparam::mL2W, storage->l2w, sizeof(storage->l2w));
    S_SHADER_PARAMETER_RECORD* r = t->record(ctxparam::mL2W);
    if (r->source == kSourceNone) return;
    first = std::min<std::uint32_t>(first, 512);
    count = std::min<std::uint32_t>(count, 512 - first);
    const std::uint32_t start = std::min<std::uint32_t>(3 * first, r->dirtyFirst);
    const std::uint32_t end = std::max<std::uint32_t>(r->dirtyFirst + r->dirtyCount, 3 * (first + count));
    r->dirtyFirst = std::uint16_t(start);
    r->dirtyCount = std::uint16_t(end - start);
    t->dirtyMask |= std::uint64_t(1) << ctxparam::mL2W;
}

// ---- light set-up ----

namespace {
S_LIGHT_LISTS listsOf(const S_SHADER_ENVIRONMENT* env) {
    S_LIGHT_LISTS l;
    if (!env) return l;
    for (std::uint32_t k = 0; k < 4; ++k) {
        l.counts[k] = env->lights[k] ? env->lightCounts[k] : 0;
        l.lists[k] = env->lights[k];
    }
    return l;
}

void writeLightArrays(CShaderContext* c, CDisplayList* list, const S_LIGHT_ARRAYS& a) {
    PSet* lit = c->sets[kSlotLighting];
    const bool listsDirty = c->sets[kSlotLightLists]->dirtyMask != 0;
    const float* arrays[7] = {&a.dir[0][0], &a.pos[0][0], &a.col[0][0], &a.amb[0][0],
                              &a.att[0][0], &a.cos[0][0], &a.occ[0][0]};
    for (std::uint32_t k = 0; k < 7; ++k) {
        const std::uint32_t i = ctxparam::litDir + k;
        if (!(lit->boundMask >> i & 1) || !(listsDirty || (lit->dirtyMask >> i & 1))) continue;
        PSet::WriteArray(list, lit, i, a.counts[k], arrays[k]);
    }
}
}  // namespace

void CShaderContext::SetupLights(const std::uint32_t request[4]) {
    SetupLights(List(), request);
}

void CShaderContext::SetupLights(CDisplayList* list, const std::uint32_t request[4]) {
    if (!storage) return;
    S_LIGHT_LISTS ctx;
    for (std::uint32_t k = 0; k < 4; ++k) {
        ctx.counts[k] = contextLights[k] ? contextLightCounts[k] : 0;
        ctx.lists[k] = contextLights[k];
    }
    const float* const* occ = occlusionEnvironment ? occlusionEnvironment->occlusion : nullptr;
    auto* arrays = new S_LIGHT_ARRAYS;
    AssembleLightArrays(listsOf(environment), ctx, request, occ,
                        sets[kSlotCamera]->record(ctxparam::vEye)->value.f, nullptr, arrays);
    std::memcpy(lastLightCounts, arrays->used, 4);
    writeLightArrays(this, list, *arrays);
    delete arrays;
}

void CShaderContext::SetupLightsTransformed(CDisplayList* list, const std::uint32_t request[4],
                                            const float matrix[16], bool normalize) {
    if (!storage) return;
    S_LIGHT_LISTS ctx;
    for (std::uint32_t k = 0; k < 4; ++k) {
        ctx.counts[k] = contextLights[k] ? contextLightCounts[k] : 0;
        ctx.lists[k] = contextLights[k];
    }
    const float* const* occ = occlusionEnvironment ? occlusionEnvironment->occlusion : nullptr;
    const S_LIGHT_TRANSFORM transform{matrix, normalize};
    auto* arrays = new S_LIGHT_ARRAYS;
    AssembleLightArrays(listsOf(environment), ctx, request, occ,
                        sets[kSlotCamera]->record(ctxparam::vEye)->value.f, &transform, arrays);
    writeLightArrays(this, list, *arrays);
    delete arrays;
}

void CShaderContext::RecordLightCounts(const std::uint32_t request[4]) {
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::uint32_t r = std::min<std::uint32_t>(request[k], kMaxLightsPerKind);
        const std::uint32_t env = environment && environment->lights[k] ? environment->lightCounts[k] : 0;
        const std::uint32_t e = std::min(env, r);
        lastLightCounts[k] = std::uint8_t(std::min(e + (contextLights[k] ? contextLightCounts[k] : 0), r));
    }
}

}  // namespace vexa
