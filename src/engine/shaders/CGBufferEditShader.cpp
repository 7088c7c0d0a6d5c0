#include "engine/shaders/CGBufferEditShader.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGpuBuffer.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/math/MathLibrary.h"
#include "engine/math/Matrix4.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderTypeTable.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;
using ShaderClass::Word;
using ShaderClass::kPS;
using ShaderClass::kVS;

#define EDIT_DESCS                                                                                      \
    {"mP2W", kPS, kParamMatrix, 0}, {"mV2W", kPS, kParamMatrix, 0}, {"mW2V", kPS, kParamMatrix, 0},       \
        {"mL2V", kVS, kParamMatrix, 0}, {"mV2P", kVS, kParamMatrix, 0}, {"fCameraNear", kVS, kParamFloat, 0}, \
        {"uvOffset", kPS, kParamFloat2, 0}, {"vViewedPortPrm", kVS, kParamFloat4, 0}
const S_SHADER_PARAMETER_DESC kEditDescs[] = {EDIT_DESCS};
const S_SHADER_PARAMETER_DESC kDecalDescs[] = {EDIT_DESCS,
                                               {"dcFade", kPS, kParamFloat, 0},
                                               {"emiScale", kPS, kParamFloat, 0},
                                               {"rcpScreenSize", kPS, kParamFloat2, 0},
                                               {"vGlbTimer", kPS, kParamFloat3, 0}};
#undef EDIT_DESCS
const S_SHADER_PARAMETER_BLOCK kEditBlock = {nullptr, 0, 8, kEditDescs};
const S_SHADER_PARAMETER_BLOCK kDecalBlock = {nullptr, 0, 12, kDecalDescs};

Matrix4 loadMatrix(const float m[16]) {
    Matrix4 r;
    std::memcpy(r.m, m, 64);
    return r;
}

std::uint64_t editViewOf(CTexture* t) { return t ? reinterpret_cast<std::uint64_t>(&t->body) : 0; }

}  // namespace

const S_SHADER_PARAMETER_BLOCK* CPhysicallyBasedGBufferEditShader::OwnParameters() { return &kEditBlock; }

CPhysicallyBasedGBufferEditShader::~CPhysicallyBasedGBufferEditShader() {
    for (CResource*& h : holders) ShaderClass::Hold(h, nullptr);
    materialTable.Release();
}

bool CPhysicallyBasedGBufferEditShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    for (std::uint32_t i = 0; i < 5; ++i) PSet::SetBlockDirect(parameterSet, mP2W + i, matrices[i], 64);
    materialTable.ReadSlot(program);
    return true;
}

bool CPhysicallyBasedGBufferEditShader::Begin() {
    if (!CShader::Begin()) return false;
    std::fill(std::begin(pixelTextures), std::begin(pixelTextures) + 16, kUnsetTexture);
    materialTable.Bind(this);
    return true;
}

void CPhysicallyBasedGBufferEditShader::End() {
    materialTable.Unbind(this);
    CShader::End();
}

void CPhysicallyBasedGBufferEditShader::CommitChanges() {
    if (flags & kFlagVariantDirty) SelectVariant(), flags &= ~kFlagVariantDirty;
    UpdateTechnique();
    const std::uint32_t depthSlot = ShaderClass::SlotOfKind(this, 8);
    if (depthSlot < 16) pixelTextures[depthSlot] = values[0];
    for (std::uint32_t i = 0; i + reserved < 8; ++i) {
        const std::uint32_t slot = ShaderClass::SlotOfKind(this, 128 + i);
        if (slot < 16) pixelTextures[slot] = values[1 + i];
    }
    const S_SHADER_ENVIRONMENT* env = context ? context->environment : nullptr;
    PSet* p = parameterSet;
    if (env && env->camera) {
        const S_SHADER_CAMERA& cam = *env->camera;
        Matrix4 vp = loadMatrix(cam.viewProjection), inverse;
        float port[4] = {1, 1, 0, 0};
        if (useViewedPort) {
            float W = 0.0f, H = 0.0f;
            const CTextureBody* depth = values[0] > 1 ? reinterpret_cast<const CTextureBody*>(values[0]) : nullptr;
            if (depth) {
                W = float(depth->width), H = float(depth->height);
            } else if (CDisplayList* list = context->List()) {
                if (const CRenderSurface* top = list->TopColor(0)) W = float(top->width()), H = float(top->height());
            }
            const float w = viewedPort[0], h = viewedPort[1], x = viewedPort[2], y = viewedPort[3];
            if (W > 0.0f && H > 0.0f && w > 0.0f && h > 0.0f) {
                port[0] = W / w, port[1] = H / h, port[2] = x, port[3] = y;
                const float sx = w / W, sy = h / H;
                const float tx = 2.0f * x / W - 1.0f + w / W, ty = 1.0f - 2.0f * y / H - h / H;
                for (int r = 0; r < 4; ++r) {
                    vp.m[r][0] = vp.m[r][0] * sx + vp.m[r][3] * tx;
                    vp.m[r][1] = vp.m[r][1] * sy + vp.m[r][3] * ty;
                }
            }
        }
        PSet::SetFloat4(p, vViewedPortPrm, port);
        // A singular matrix keeps the previous value.
        if (MatrixInverse(&inverse, nullptr, &vp)) std::memcpy(matrices[0], inverse.m, 64);
        Matrix4 view = loadMatrix(cam.view), viewInverse;
        if (MatrixInverse(&viewInverse, nullptr, &view)) std::memcpy(matrices[1], viewInverse.m, 64);
        std::memcpy(matrices[2], cam.view, 64);
        for (std::uint32_t i = 0; i < 3; ++i) ShaderClass::MarkDirty(p, mP2W + i);
        if (ShaderClass::KeyWord(this, 0, false) == 3) {
            Matrix4 local = Matrix4::identity();
            if (const float* rows = ShaderClass::Floats(context->sets[kSlotTransforms], ctxparam::mL2W))
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 4; ++c) local.m[c][r] = rows[4 * r + c];
            Matrix4 l2v;
            MatrixMultiply(&l2v, &local, &view);
            std::memcpy(matrices[3], l2v.m, 64);
            std::memcpy(matrices[4], cam.projection, 64);
            PSet::SetFloat(p, fCameraNear, cam.nearZ);
            ShaderClass::MarkDirty(p, mL2V);
            ShaderClass::MarkDirty(p, mV2P);
        }
    }
    CShader::CommitChanges();
}

void CPhysicallyBasedGBufferEditShader::OnSetTextureByKind(std::uint32_t kind, std::uint64_t value,
                                                           CResource* holder) {
    std::int32_t entry = -1;
    if (kind == 8) entry = 0;
    else if (kind >= 128 && kind <= 135) entry = std::int32_t(kind - 127);
    if (entry < 0) return;
    values[entry] = value;
    ShaderClass::Hold(holders[entry], holder);
}

void CPhysicallyBasedGBufferEditShader::SetDepthTexture(CTexture* holder) {
    OnSetTextureByKind(8, editViewOf(holder), holder);
}

void CPhysicallyBasedGBufferEditShader::SetGBufferTextures(const std::uint64_t* v, CResource* const* h,
                                                           std::uint32_t n) {
    for (std::uint32_t i = 0; i + reserved < 8; ++i)
        OnSetTextureByKind(128 + i, i < n && v ? v[i] : 0, i < n && h ? h[i] : nullptr);
}

void CPhysicallyBasedGBufferEditShader::SetGBufferTextureHolders(CTexture* const* h, std::uint32_t n) {
    for (std::uint32_t i = 0; i + reserved < 8; ++i) {
        CTexture* t = i < n && h ? h[i] : nullptr;
        OnSetTextureByKind(128 + i, editViewOf(t), t);
    }
}

void CPhysicallyBasedGBufferEditShader::SetMaterialTable(CGpuBuffer* table) {
    materialTable.Hold(table);
}

void CPhysicallyBasedGBufferEditShader::SetViewedPort(std::int32_t w, std::int32_t h, std::int32_t x, std::int32_t y) {
    viewedPort[0] = float(w), viewedPort[1] = float(h), viewedPort[2] = float(x), viewedPort[3] = float(y);
}

bool CPhysicallyBasedGBufferEditShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    return Word(a, 0) == Word(b, 0) && Word(a, 1) == Word(b, 1);
}

// ---- decals ----

const S_SHADER_PARAMETER_BLOCK* CPhysicallyBasedDeferredDecalShader::OwnParameters() { return &kDecalBlock; }

CPhysicallyBasedDeferredDecalShader::CPhysicallyBasedDeferredDecalShader(CShaderContext* context)
    : CPhysicallyBasedGBufferEditShader(context) {
    reserved = 2;
}

CPhysicallyBasedDeferredDecalShader::~CPhysicallyBasedDeferredDecalShader() {
    for (CResource*& h : decalHolders) ShaderClass::Hold(h, nullptr);
    ShaderClass::Hold(extraHolder, nullptr);
}

void CPhysicallyBasedDeferredDecalShader::SetDecalMaterial(const S_DECAL_MATERIAL& m) {
    for (std::uint32_t i = 0; i < 8; ++i) {
        decalValues[i] = m.values[i];
        ShaderClass::Hold(decalHolders[i], m.holders[i]);
    }
    PSet::SetFloat(parameterSet, dcFade, m.fade);
    PSet::SetFloat(parameterSet, emiScale, m.emissiveScale);
}

void CPhysicallyBasedDeferredDecalShader::OnSetTextureByKind(std::uint32_t kind, std::uint64_t value,
                                                             CResource* holder) {
    if (kind == 134 || kind == 135) return;
    if (kind == 65) {
        extraValue = value;
        ShaderClass::Hold(extraHolder, holder);
        return;
    }
    CPhysicallyBasedGBufferEditShader::OnSetTextureByKind(kind, value, holder);
}

void CPhysicallyBasedDeferredDecalShader::CommitChanges() {
    if (flags & kFlagVariantDirty) SelectVariant(), flags &= ~kFlagVariantDirty;
    UpdateTechnique();
    const bool fourPerGroup = ShaderClass::KeyWord(this, 2) == 0;
    for (std::uint32_t g = 0; g < 2; ++g) {
        const std::uint32_t s = ShaderClass::SlotOfKind(this, 134 + g);
        if (s >= 16) continue;
        for (std::uint32_t k = 0; k < (fourPerGroup ? 4u : 3u); ++k)
            if (s + k < 16) pixelTextures[s + k] = decalValues[4 * g + k];
    }
    float width = 0.0f, height = 0.0f;
    const CTextureBody* depth = values[0] > 1 ? reinterpret_cast<const CTextureBody*>(values[0]) : nullptr;
    if (depth && depth->width && depth->height) {
        width = float(depth->width), height = float(depth->height);
    } else if (CDisplayList* list = context ? context->List() : nullptr) {
        if (const CRenderSurface* top = list->TopColor(0)) width = float(top->width()), height = float(top->height());
    }
    if (width > 0.0f && height > 0.0f) {
        const float rcp[2] = {1.0f / width, 1.0f / height};
        PSet::SetFloat2(parameterSet, rcpScreenSize, rcp);
    }
    if (context && context->storage) {
        float t[4];
        ShaderClass::Timer(context, t);
        PSet::SetFloat3(parameterSet, vGlbTimer, t);
    }
    const std::uint32_t extra = ShaderClass::SlotOfKind(this, 65);
    if (extra < 16) pixelTextures[extra] = extraValue;
    CPhysicallyBasedGBufferEditShader::CommitChanges();
}

bool CPhysicallyBasedDeferredDecalShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    const std::uint32_t words = std::min<std::uint32_t>(VariantKeySize() / 4, 12);
    for (std::uint32_t w = 0; w < words; ++w)
        if (Word(a, w) != Word(b, w)) return false;
    return true;
}

void CPhysicallyBasedDeferredDecalShader::SetKeyWord8(std::uint32_t word, std::int8_t value) {
    if (word == 3 || word == 5 || word == 6 || word == 8 || word == 10)
        ShaderClass::SetKeyWord(this, word, std::uint32_t(std::int32_t(value)));
}

void CPhysicallyBasedDeferredDecalShader::SetKeyWord32(std::uint32_t word, std::uint32_t value) {
    if (word == 0 || word == 3 || word == 4 || word == 11) ShaderClass::SetKeyWord(this, word, value);
}

}  // namespace vexa
