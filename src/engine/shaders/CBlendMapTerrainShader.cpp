#include "engine/shaders/CBlendMapTerrainShader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CTexture.h"
#include "engine/math/MathLibrary.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderStageLayout.h"
#include "engine/shaders/CDeferredShadingShader.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;
using ShaderClass::kPS;
using ShaderClass::kVS;

constexpr std::uint32_t kTerrainNearestVariantWord = 0x10000000u;
constexpr std::uint32_t kTerrainAdditiveBlend = 0x111100u;

const S_SHADER_PARAMETER_DESC kBlendMapDescs[] = {
    {"vTerrainPatch", kVS, kParamFloat4, 0},     {"vTerrainPatchColor", kPS, kParamFloat4, 0},
    {"vTerrainLayer01", kPS, kParamFloat4, 0},   {"vTerrainLayer2", kPS, kParamFloat2, 0},
    {"vTerrainPatchDetail", kVS, kParamFloat4, 0}, {"vTerrainScreen", kPS, kParamFloat4, 0},
    {"vTerrainLayerVec0", kPS, kParamFloat4, 0}, {"vTerrainLayerVec1", kPS, kParamFloat4, 0},
    {"vTerrainPatchExtra", kVS, kParamFloat4, 0}, {"mTerrainView", kVS, kParamFloat4, 3},
    {"vTerrainLayerPairs", kPS, kParamFloat4, 0},
};
static_assert(sizeof(kBlendMapDescs) / sizeof(kBlendMapDescs[0]) == CBlendMapTerrainShader::kOwnParameterCount);

const S_SHADER_PARAMETER_DESC kTerrainShadowDescs[] = {
    {"vTerrainShadow", kPS, kParamFloat3, 0},     {"fTerrainShadowSamples", kPS, kParamFloat, 0},
    {"vTerrainViewZ", kPS, kParamFloat4, 0},      {"vTerrainShadowScale", kPS, kParamFloat3, 0},
    {"vTerrainShadowFade", kPS, kParamFloat2, 0},
};

bool terrainNameHas(const CShader* shader, const char* part) {
    const char* name = shader->GetName();
    return name && std::strstr(name, part) != nullptr;
}

std::uint32_t terrainProgramVersion(const CShader* shader) {
    return shader->program ? shader->program->Word(ShaderProgramHeader::kContentVersion) : 0;
}

CDisplayList* terrainListOf(const CShader* shader) { return shader->context ? shader->context->List() : nullptr; }

void terrainSetParam4(CShader* shader, std::uint32_t i, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    PSet::SetFloat4(shader->parameterSet, i, v);
}

// The eye (w = 1) times `m` into the camera set's vEye.
void terrainWriteEye(CShader* shader, const Matrix4* m) {
    CShaderContext* context = shader->context;
    const S_SHADER_ENVIRONMENT* env = context ? context->environment : nullptr;
    if (!env || !env->camera || !context->sets[kSlotCamera]) return;
    const float* e = env->camera->eye;
    float out[4] = {e[0], e[1], e[2], 1.0f};
    if (m)
        for (int c = 0; c < 4; ++c) out[c] = e[0] * m->m[0][c] + e[1] * m->m[1][c] + e[2] * m->m[2][c] + m->m[3][c];
    PSet::SetFloat4(context->sets[kSlotCamera], ctxparam::vEye, out);
}

// The render context's shared view-projection (mW2P).
void terrainPutViewProjection(CShaderContext* context, const Matrix4& m) {
    if (context && context->sets[kSlotTransforms])
        PSet::SetMatrix(context->sets[kSlotTransforms], ctxparam::mW2P, &m.m[0][0]);
}

bool terrainReadViewProjection(const CShaderContext* context, Matrix4* out) {
    const CShaderParameterSet* t = context ? context->sets[kSlotTransforms] : nullptr;
    if (!t || ctxparam::mW2P >= t->parameterCount) return false;
    const S_SHADER_PARAMETER_RECORD* r = t->record(ctxparam::mW2P);
    if ((r->source != kSourceBlock && r->source != kSourceBlockDirect) || !r->value.storage.data ||
        r->value.storage.size < 64)
        return false;
    std::memcpy(out->m, r->value.storage.data, 64);
    return true;
}

}  // namespace

// ---- patch operations shared with the shadow-map form ----

namespace TerrainPatch {

const S_SHADER_PARAMETER_DESC kTerrainCasterDescs[] = {
    {"vTerrainPatch", kVS, kParamFloat4, 0},
    {"vTerrainPatchColor", kPS, kParamFloat4, 0},
};

void ApplyTransform(CShader* shader, Matrix4* worldInverse, bool* inverseValid, Matrix4* kept,
                    const S_TERRAIN_PATCH* patch, const Matrix4& world, float f, std::uint32_t patchParameter) {
    if (!patch) return;
    if (!*inverseValid) {
        worldInverse->setInverseAffine(world);
        *inverseValid = true;
    }
    Matrix4 w = world;
    if (terrainProgramVersion(shader) < ShaderProgramHeader::kVersion1000) {
        for (int c = 0; c < 4; ++c) w.m[1][c] *= patch->p[0];
        w.m[3][1] += patch->p[1];
    }
    shader->CommitWorldMatrices(0, 1);
    *kept = w;
    if (shader->context) shader->context->SetWorldMatrix(0, &w.m[0][0]);
    terrainSetParam4(shader, patchParameter, f, patch->p[0], f, patch->p[1]);
}

void LinkShadowBlock(S_SHADER_PARAMETER_BLOCK* block, const S_SHADER_PARAMETER_BLOCK* below) {
    block->Link(below, kTerrainCasterDescs, 2);
}

void BeginShadow(CShader* shader, bool saved[2]) {
    if (CDisplayList* list = terrainListOf(shader)) {
        const CRenderContext::SFixedStates s = list->fixedStates();
        saved[0] = s.blendEnable[0];
        saved[1] = s.alphaTestEnable;
        list->SetBlendEnable(0, false);
        list->SetAlphaTestEnable(false);
    }
    ShaderClass::SetKeyWord(shader, 0, 0);
}

void EndShadow(CShader* shader, const bool saved[2]) {
    if (CDisplayList* list = terrainListOf(shader)) {
        list->SetBlendEnable(0, saved[0]);
        list->SetAlphaTestEnable(saved[1]);
    }
}

}  // namespace TerrainPatch

// ---- texture lists ----

CTerrainTextureList* CTerrainTextureList::Create(std::uint32_t count) {
    auto* list = new CTerrainTextureList();
    list->count = count;
    list->textures = count ? new CTexture*[count]() : nullptr;
    return list;
}

void CTerrainTextureList::Destroy() {
    delete[] textures;
    this->~CTerrainTextureList();
    ::operator delete(static_cast<void*>(this));
}

// ---- blend-map terrain shader ----

namespace {

// Variant dimension d of the terrain's stage layouts is selector table d + 1.
void terrainSetDimension(CShader* shader, std::uint32_t d, std::uint32_t index) {
    switch (d) {
    case 0: shader->SetSelector1(index); break;
    case 1: shader->SetSelector2(index); break;
    case 2: shader->SetSelector3(index); break;
    default: shader->SetSelector4(index); break;
    }
}

}  // namespace

CBlendMapTerrainShader::CBlendMapTerrainShader(CShaderContext* context) : CShader(context) {}

CBlendMapTerrainShader::~CBlendMapTerrainShader() {
    ShaderClass::Hold(colourList, nullptr);
    ShaderClass::Hold(baseMapList, nullptr);
    ShaderClass::Hold(extraMapList, nullptr);
    ShaderClass::Hold(listMapList, nullptr);
    ShaderClass::Hold(overlayHolder, nullptr);
    for (CShaderStageLayout*& t : variantTables) ShaderClass::Hold(t, nullptr);
}

bool CBlendMapTerrainShader::BuildVariantTables(CShaderStageLayout** table, std::uint32_t mode) {
    ShaderClass::Hold(*table, nullptr);
    if (!context || !context->storage || !program) return false;
    S_STAGE_LAYOUT_SOURCES sources;
    for (std::uint32_t i = 0; i < 5; ++i) sources.sets[i] = context->sets[i];
    sources.sets[5] = parameterSet;
    for (std::uint32_t k = 0; k < 4; ++k) sources.sets[6 + k] = accessorySets[k];
    sources.systemMask = systemMask;
    CShaderStageLayout* layout = CShaderStageLayout::Create(sources, allocator);
    if (!layout) return false;
    CShaderStageLayout::Reset(layout);
    CShaderStageLayoutBuilder builder;
    CShaderStageLayoutBuilder::Init(&builder, sources);
    bool built = true;
    for (std::uint32_t i = 0, n = VariantCount(); i < n && built; ++i) {
        const std::uint32_t w = VariantWord0(i);
        const bool detailClass = (w & 0x7000u) == 0x1000u;
        if (w < 0x10000u && detailClass != (mode == 1)) continue;
        SetSelector6(i);
        // Every combination of the four variant dimensions (selector
        // tables 1 to 4), the first outermost; a dimension is set only
        // where its counter moved.
        std::uint32_t counts[4];
        for (std::uint32_t d = 0; d < 4; ++d) counts[d] = std::max(1u, program->SelectorCount(d + 1));
        std::uint32_t at[4] = {};
        for (bool more = true; more && built;) {
            for (std::uint32_t d = 0; d < 4; ++d)
                if (selectorIndex[d + 1] != at[d]) terrainSetDimension(this, d, at[d]);
            if (!PreparePassVariants() || !passTable) {
                built = false;
                break;
            }
            for (std::uint32_t p = 0, passes = PeekPassCount(); p < passes; ++p)
                for (std::uint32_t stage = 0; stage < CShaderProgram::kStageCount; ++stage) {
                    const std::int16_t v = passTable[p].StageIndex(stage);
                    if (v < 0 || !stageVariants[stage]) continue;
                    if (const S_STAGE_BINDING_TABLE* t = stageVariants[stage][v])
                        CShaderStageLayout::Merge(layout, &builder, stage, t);
                }
            // Next combination: the fourth dimension turns fastest.
            more = false;
            for (std::uint32_t d = 4; d-- > 0;) {
                if (++at[d] < counts[d]) {
                    more = true;
                    break;
                }
                at[d] = 0;
            }
        }
    }
    for (std::uint32_t d = 0; d < 4; ++d)
        if (selectorIndex[d + 1] != 0) terrainSetDimension(this, d, 0);
    SetSelector6(0);
    if (!built) {
        layout->Release();
        return false;
    }
    *table = layout;
    return true;
}

const S_SHADER_PARAMETER_BLOCK* CBlendMapTerrainShader::OwnParameters() {
    static const S_SHADER_PARAMETER_BLOCK block = [] {
        S_SHADER_PARAMETER_BLOCK b;
        b.Link(nullptr, kBlendMapDescs, kOwnParameterCount);
        return b;
    }();
    return &block;
}

std::uint32_t CBlendMapTerrainShader::VariantCount() const { return program ? program->SelectorCount(6) : 0; }

std::uint32_t CBlendMapTerrainShader::VariantWord0(std::uint32_t i) const {
    const std::uint8_t* e = program && VariantKeySize() >= 4 ? program->SelectorEntry(6, i) : nullptr;
    return e ? ShaderClass::Word(e, 0) : 0;
}

void CBlendMapTerrainShader::MakeActive(std::uint32_t i) {
    flags &= ~kFlagVariantDirty;
    if (selectorIndex[6] != i) SetSelector6(i);
}

bool CBlendMapTerrainShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    terrainMatrix = Matrix4::identity();
    worldInverse = Matrix4::identity();
    const Matrix4 id = Matrix4::identity();
    std::memcpy(viewTerrain, id.m, 64);
    PSet::SetBlockDirect(parameterSet, mViewTerrain, viewTerrain, 48);
    worldSpace = terrainNameHas(this, "L2w");
    hasParallax = FindAccessory("ParallaxMap") != nullptr;
    flags |= kFlagTechniqueAtOnce;
    forcedVariant = -1;
    oldFormat = terrainProgramVersion(this) < ShaderProgramHeader::kVersion2000;
    for (std::uint32_t mode = 0; mode < 2; ++mode) BuildVariantTables(&variantTables[mode], mode);
    return true;
}

bool CBlendMapTerrainShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    return VariantKeySize() < 4 || ShaderClass::Word(a, 0) == ShaderClass::Word(b, 0);
}

void CBlendMapTerrainShader::SetBaseMapList(CTerrainTextureList* list) { ShaderClass::Hold(baseMapList, list); }
void CBlendMapTerrainShader::SetExtraMapList(CTerrainTextureList* list) { ShaderClass::Hold(extraMapList, list); }
void CBlendMapTerrainShader::SetListMapList(CTerrainTextureList* list) { ShaderClass::Hold(listMapList, list); }
void CBlendMapTerrainShader::SetOverlayTexture(CTexture* texture) { ShaderClass::Hold(overlayHolder, texture); }

void CBlendMapTerrainShader::BeginPass(CShaderContext* ctx, std::uint32_t kind) {
    passKind = kind;
    if (kind != 0 && kind != 1) return;
    for (std::uint32_t i = 0, n = VariantCount(); i < n; ++i)
        if (VariantWord0(i) == kTerrainNearestVariantWord) {
            MakeActive(i);
            break;
        }
    if (CShaderContext* c = ctx ? ctx : context) c->SetStageLayout(variantTables[kind]);
    CDisplayList* list = ctx ? ctx->List() : terrainListOf(this);
    if (!list) return;
    if (CRenderSurface* target = list->TopColor(0)) {
        const SViewport v = list->GetViewport(0);
        (void)target;
        if (v.width > 0 && v.height > 0) terrainSetParam4(this, vScreen, 0.5f, 0.5f, -0.5f, 0.5f);
    }
    if (kind == 0) {
        list->SetAlphaTestEnable(false);
        return;
    }
    list->SetBlendEnable(0, true);
    list->SetAlphaTestEnable(true);
    list->SetBlendState(kTerrainAdditiveBlend);
    list->SetAlphaFunc(4, 0);
}

void CBlendMapTerrainShader::SetVertexFormat(const S_TERRAIN_PATCH_FORMAT* format) {
    if (!format) return;
    formatFlags = format->words[7];
    // The record's feature word with the record as its material block
    // (the feature-flag key), an empty layout, then the feature level
    // (the skinning key) back to zeros.
    float block[4][4];
    static_assert(sizeof(block) <= sizeof(format->words), "the block lies inside the record");
    std::memcpy(block, format->words, sizeof(block));
    SetMaterialColours(formatFlags, block);
    S_VERTEX_LAYOUT empty;
    SetVertexLayout(&empty, 0, 0);
    SetSkinning(0, 0, 0, 0);
}

void CBlendMapTerrainShader::SetTerrainData(CTerrainTextureList* colours, const S_TERRAIN_LAYER* layers,
                                            const S_TERRAIN_LAYER_PAIR* pairs) {
    ShaderClass::Hold(colourList, colours);
    layerTable = layers;
    pairTable = pairs;
}

void CBlendMapTerrainShader::SetPatchTransform(const S_TERRAIN_PATCH* patch, const Matrix4& world, float f,
                                               float) {
    TerrainPatch::ApplyTransform(this, &worldInverse, &worldInverseValid, &patchWorld, patch, world, f, vPatch);
}

void CBlendMapTerrainShader::SetPatchColor(const float colour[4], std::uint32_t) {
    if (colour) PSet::SetFloat4(parameterSet, vPatchColor, colour);
}

void CBlendMapTerrainShader::SetMaterial(const S_TERRAIN_MATERIAL* m, const S_TERRAIN_BLEND* x) {
    if (!m) return;
    std::int64_t t = m->variant;
    if ((m->flags & S_TERRAIN_MATERIAL::kDistanceVariant) && patchDistance > distanceThreshold) {
        const std::uint32_t want = VariantWord0(std::uint32_t(t)) & 0x7FFFu;
        for (std::uint32_t i = 0, n = VariantCount(); i < n; ++i)
            if (VariantWord0(i) == want) {
                t = i;
                break;
            }
    }
    if (forcedVariant >= 0) t = forcedVariant;
    if (t >= 0 && std::uint64_t(t) < VariantCount()) MakeActive(std::uint32_t(t));
    if (forcedVariant >= 0 || passKind == 2 || passKind == 4 || passKind == 5) return;

    // The layer records and the colour maps have room for three layers.
    std::uint32_t layers = m->layerCount;
    if (layers > S_TERRAIN_MATERIAL::kMaxLayers) {
        if (extraLayersReported++ == 0)
            DebugPrint("CBlendMapTerrainShader: a material of %u layers draws its first %u\n", layers,
                       S_TERRAIN_MATERIAL::kMaxLayers);
        layers = S_TERRAIN_MATERIAL::kMaxLayers;
    }
    const S_TERRAIN_LAYER* entries[S_TERRAIN_MATERIAL::kMaxLayers] = {};
    for (std::uint32_t i = 0; i < layers && layerTable; ++i) {
        const std::uint8_t index = m->layers[i];
        const S_TERRAIN_LAYER& e = layerTable[index];
        entries[i] = &e;
        layerRecords[i][0] = e.a;
        layerRecords[i][1] = e.b;
        layerRecords[i][2] = pairTable ? pairTable[index].c : 0.0f;
        layerRecords[i][3] = pairTable ? pairTable[index].d : 0.0f;
        maps[kLayer0 + i] = colourList ? colourList->Get(e.colourIndex) : nullptr;
    }
    const std::int16_t extraIndex = x ? x->values[4] : -1;
    if ((m->flags & S_TERRAIN_MATERIAL::kBaseMap) && baseMapList)
        maps[kBaseMap] = baseMapList->Get(std::int64_t(m->baseIndex) + (x ? x->values[5] : 0));
    if (passKind != 0 && passKind != 6 && passKind != 7 && passKind != 8) return;
    if (m->flags & S_TERRAIN_MATERIAL::kOverlay) maps[kOverlayMap] = overlayHolder;
    if ((m->flags & S_TERRAIN_MATERIAL::kExtraMap) && extraMapList) maps[kExtraMap] = extraMapList->Get(extraIndex);
    if (listMapList && extraIndex >= 0) {
        maps[kListMap] = listMapList->Get(extraIndex);
        OnSetTextureByKind(17, PhysicallyBased::BindingOf(maps[kListMap]), maps[kListMap]);
    }
    std::uint32_t normal = kNormal0;
    for (std::uint32_t i = 0; i < 2 && i < layers; ++i)
        if (entries[i] && (entries[i]->flags & S_TERRAIN_LAYER::kHasNormal) && colourList)
            maps[normal++] = colourList->Get(entries[i]->normalIndex);
    if (entries[0] && (entries[0]->flags & S_TERRAIN_LAYER::kHasVector))
        PSet::SetFloat4(parameterSet, vLayerVector0, entries[0]->vector);
    if (layers > 1 && entries[1] && (entries[1]->flags & S_TERRAIN_LAYER::kHasVector))
        PSet::SetFloat4(parameterSet, vLayerVector1, entries[1]->vector);
}

void CBlendMapTerrainShader::SetOverlayDraw(CShaderContext* ctx, const void*, bool on) {
    if (passKind != 1) return;
    CShaderContext* c = ctx ? ctx : context;
    if (!on && !biasedActive) {
        terrainPutViewProjection(c, biasedViewProjection);
        biasedActive = true;
    } else if (on && biasedActive) {
        terrainPutViewProjection(c, unbiasedViewProjection);
        biasedActive = false;
    }
    CDisplayList* list = c ? c->List() : nullptr;
    if (!list) return;
    list->SetAlphaTestEnable(on);
    list->SetBlendEnable(0, on);
    list->SetDepthWrite(!on);
}

void CBlendMapTerrainShader::SetDepthBiasedViewProjection(float bias) {
    if (!terrainReadViewProjection(context, &unbiasedViewProjection)) unbiasedViewProjection = Matrix4::identity();
    biasedViewProjection = unbiasedViewProjection;
    const S_SHADER_ENVIRONMENT* env = context ? context->environment : nullptr;
    if (bias <= 0.0f || !env || !env->camera) return;
    const S_SHADER_CAMERA& cam = *env->camera;
    const float range = cam.farZ - cam.nearZ;
    if (range == 0.0f) return;
    Matrix4 view, projection;
    std::memcpy(view.m, cam.view, 64);
    std::memcpy(projection.m, cam.projection, 64);
    const float shift = 2.0f * bias * cam.farZ * cam.nearZ / range;
    projection.m[3][2] += (cam.modeFlags & S_SHADER_CAMERA::kReversedDepth) ? -shift : shift;
    MatrixMultiply(&biasedViewProjection, &view, &projection);
}

bool CBlendMapTerrainShader::Begin() {
    if (!CShader::Begin()) return false;
    if (!worldSpace) terrainWriteEye(this, &terrainMatrix);
    passKind = kNoPass;
    lastPatchValue = kNoPass;
    if (CDisplayList* list = terrainListOf(this)) {
        const CRenderContext::SFixedStates s = list->fixedStates();
        saved.alphaFunc = s.alphaFunc;
        saved.alphaRef = s.alphaRef;
        saved.blend = list->blendValue(0) & 0x7FFFFFFFu;
        saved.blendEnable0 = s.blendEnable[0];
        saved.alphaTest = s.alphaTestEnable;
        saved.depthWrite = s.depthWrite;
    }
    const S_SHADER_ENVIRONMENT* env = context ? context->environment : nullptr;
    if (env && env->camera && parameterSet && mViewTerrain < parameterSet->parameterCount) {
        Matrix4 view, product;
        std::memcpy(view.m, env->camera->view, 64);
        MatrixMultiply(&product, &view, &terrainMatrix);
        std::memcpy(viewTerrain, product.m, 64);
        ShaderClass::MarkRows(parameterSet, mViewTerrain, 3);
    }
    return true;
}

void CBlendMapTerrainShader::End() {
    CDisplayList* list = terrainListOf(this);
    for (std::uint32_t i = 0; i < 16; ++i) {
        if (pixelTextures[i] == kUnsetTexture || pixelTextures[i] == 0) continue;
        if (list) list->SetTexture(kStagePixel, i, nullptr);
        pixelTextures[i] = kUnsetTexture;
    }
    std::fill(std::begin(maps), std::end(maps), nullptr);
    if (!worldSpace) terrainWriteEye(this, nullptr);
    passKind = kNoPass;
    lastPatchValue = kNoPass;
    if (list) {
        list->SetAlphaFunc(saved.alphaFunc, saved.alphaRef);
        list->SetBlendState(saved.blend);
        list->SetBlendEnable(0, saved.blendEnable0);
        list->SetAlphaTestEnable(saved.alphaTest);
        list->SetDepthWrite(saved.depthWrite);
    }
    if (biasedActive) {
        terrainPutViewProjection(context, unbiasedViewProjection);
        biasedActive = false;
    }
    if (context) context->SetStageLayout(nullptr);
    CShader::End();
}

void CBlendMapTerrainShader::BindUsage(std::uint32_t usage, const CTexture* texture) {
    if (texture) ShaderClass::PutTextureOfKind(this, usage, PhysicallyBased::BindingOf(texture));
}

void CBlendMapTerrainShader::CommitChanges() {
    ReselectVariant();
    UpdateTechnique();
    const std::uint32_t cls = VariantWord0(selectorIndex[6]) & 0x7000u;
    const bool o = oldFormat;
    BindUsage(o ? 129 : 128, maps[kLayer0]);
    BindUsage(o ? 130 : 129, maps[kLayer1]);
    if (cls == 0x1000) BindUsage(o ? 131 : 130, maps[kLayer2]);
    BindUsage(3, maps[kNormal0]);
    BindUsage(o ? 133 : 132, maps[kNormal1]);
    BindUsage(o ? 128 : 131, maps[kBaseMap]);
    if (cls == 0x2000 || cls == 0x3000) BindUsage(o ? 131 : 134, maps[kOverlayMap]);
    if (cls == 0x3000 || cls == 0x4000) BindUsage(o ? 132 : 130, maps[kExtraMap]);
    terrainSetParam4(this, vLayer01, layerRecords[0][0], layerRecords[0][1], layerRecords[1][1], layerRecords[1][0]);
    const float layer2[2] = {layerRecords[2][0], layerRecords[2][1]};
    PSet::SetFloat2(parameterSet, vLayer2, layer2);
    terrainSetParam4(this, vLayerPairs, layerRecords[0][2], layerRecords[0][3], layerRecords[1][2],
                     layerRecords[1][3]);
    // Overlay and detail classes draw in the terrain's own space.
    const bool combined = !worldSpace && (cls == 0x2000 || cls == 0x3000 || cls == 0x6000 || cls == 0x7000);
    if (context) {
        Matrix4 world = patchWorld;
        if (combined) MatrixMultiply(&world, &patchWorld, &terrainMatrix);
        context->SetWorldMatrix(0, &world.m[0][0]);
    }
    CShader::CommitChanges();
}

// ---- physically based form ----

CPhysicallyBasedBlendMapTerrainShader::~CPhysicallyBasedBlendMapTerrainShader() {
    for (CTexture*& h : detailHolders) ShaderClass::Hold(h, nullptr);
}

const S_SHADER_PARAMETER_BLOCK* CPhysicallyBasedBlendMapTerrainShader::OwnParameters() {
    static const S_SHADER_PARAMETER_BLOCK ambient = [] {
        const S_SHADER_PARAMETER_BLOCK* a = CPhysicallyBasedStandardShader::GetAmbientParameterTable();
        S_SHADER_PARAMETER_BLOCK b;
        b.Link(CBlendMapTerrainShader::OwnParameters(), a->descriptors, a->count);
        return b;
    }();
    static const S_SHADER_PARAMETER_BLOCK block = [] {
        S_SHADER_PARAMETER_BLOCK b;
        b.Link(&ambient, kTerrainShadowDescs, 5);
        return b;
    }();
    return &block;
}

void CPhysicallyBasedBlendMapTerrainShader::SetDetailHolders(CTexture* overlayDetail, CTexture* shadowTerm) {
    ShaderClass::Hold(detailHolders[0], overlayDetail);
    ShaderClass::Hold(detailHolders[1], shadowTerm);
}

std::uint32_t CPhysicallyBasedBlendMapTerrainShader::GetPassMode(std::uint32_t n) const {
    if (n == 0) return 1;
    if (n == 1) return GetRenderTargetCount() >= 2 ? 0 : 2;
    return 2;
}

bool CPhysicallyBasedBlendMapTerrainShader::InitializeParameters() {
    if (!CPhysicallyBasedShaderBase::InitializeParameters()) return false;
    twoTargets = terrainNameHas(this, "Rtt2");
    terrainShadow = terrainNameHas(this, "Tss");
    formatFlag16 = false;
    if (terrainShadow) {
        const float defaults[7] = {31.0f, 5000.0f, 0.2f, 0.0f, 0.05f, 1.8325957f, 0.5f};
        SetTerrainShadowParameters(defaults);
    }
    return true;
}

void CPhysicallyBasedBlendMapTerrainShader::SetTerrainShadowParameters(const float r[7]) {
    const float shadow[3] = {std::max(r[2], 0.0f), std::cos(r[5]), 0.0f};
    PSet::SetFloat3(parameterSet, vTerrainShadow, shadow);
    PSet::SetFloat(parameterSet, fTerrainShadowSamples, std::clamp(r[0], 1.0f, 64.0f));
    const float s = std::max(r[1], ShaderClass::kEpsilon);
    const float scale[3] = {s, 1.0f / s, 1.0f / std::clamp(1.0f - r[6], ShaderClass::kEpsilon, 1.0f)};
    PSet::SetFloat3(parameterSet, vTerrainShadowScale, scale);
    const float fade[2] = {r[3] > 0.0f ? 1.0f / r[3] : r[3], r[4] > 0.0f ? 1.0f / r[4] : r[4]};
    PSet::SetFloat2(parameterSet, vTerrainShadowFade, fade);
    terrainShadowScale = s;
}

void CPhysicallyBasedBlendMapTerrainShader::BeginPass(CShaderContext* ctx, std::uint32_t kind) {
    CBlendMapTerrainShader::BeginPass(ctx, kind);
    CDisplayList* list = ctx ? ctx->List() : terrainListOf(this);
    if (kind != 1 || !list || !twoTargets) return;
    list->SetBlendEnable(1, true);
    if (terrainShadow) list->SetBlendEnable(2, true);
}

void CPhysicallyBasedBlendMapTerrainShader::SetVertexFormat(const S_TERRAIN_PATCH_FORMAT* format) {
    CBlendMapTerrainShader::SetVertexFormat(format);
    if (format) formatFlag16 = ((format->words[19] >> 24) & 16u) != 0;
}

void CPhysicallyBasedBlendMapTerrainShader::SetPatchTransform(const S_TERRAIN_PATCH* patch, const Matrix4& world,
                                                              float f, float distance) {
    CBlendMapTerrainShader::SetPatchTransform(patch, world, f, distance);
    if (!patch) return;
    PSet::SetFloat4(parameterSet, vPatchDetail, patch->p + 8);
    PSet::SetFloat4(parameterSet, vPatchExtra, patch->p + 4);
    patchDistance = distance;
}

void CPhysicallyBasedBlendMapTerrainShader::SetPatchColor(const float colour[4], std::uint32_t value) {
    CBlendMapTerrainShader::SetPatchColor(colour, value);
    lastPatchValue = value;
}

void CPhysicallyBasedBlendMapTerrainShader::SetMaterial(const S_TERRAIN_MATERIAL* m, const S_TERRAIN_BLEND* x) {
    CBlendMapTerrainShader::SetMaterial(m, x);
    if (!m || forcedVariant >= 0 || passKind == 2 || passKind == 4 || passKind == 5) return;
    const bool full = passKind == 0 || (passKind >= 6 && passKind <= 8);
    if (full && (m->flags & S_TERRAIN_MATERIAL::kOverlay) && twoTargets) {
        overlayDetailMap = detailHolders[0];
        if (terrainShadow) shadowTermMap = detailHolders[1];
    }
    if ((full || (passKind == 1 && twoTargets)) && layerTable && colourList) {
        const std::uint32_t layers = std::min<std::uint32_t>(m->layerCount, S_TERRAIN_MATERIAL::kMaxLayers);
        if (layers > 0) maps[kNormal0] = colourList->Get(layerTable[m->layers[0]].normalIndex);
        if (layers > 1) maps[kNormal1] = colourList->Get(layerTable[m->layers[1]].normalIndex);
    }
}

void CPhysicallyBasedBlendMapTerrainShader::SetOverlayDraw(CShaderContext* ctx, const void* patch, bool on) {
    CBlendMapTerrainShader::SetOverlayDraw(ctx, patch, on);
    CDisplayList* list = ctx ? ctx->List() : terrainListOf(this);
    if (passKind != 1 || !list || !twoTargets) return;
    list->SetBlendEnable(1, on);
    if (terrainShadow) list->SetBlendEnable(2, on);
}

bool CPhysicallyBasedBlendMapTerrainShader::Begin() {
    if (!CPhysicallyBasedShaderBase::Begin()) return false;
    CDisplayList* list = terrainListOf(this);
    if (list) {
        const CRenderContext::SFixedStates s = list->fixedStates();
        savedBlendEnable[0] = s.blendEnable[1];
        savedBlendEnable[1] = s.blendEnable[2];
    }
    const S_SHADER_ENVIRONMENT* env = context ? context->environment : nullptr;
    if (terrainShadow) {
        const std::uint32_t cull = list ? list->cullMode() : 0;
        float shadow[3];
        std::copy(ShaderClass::Floats(parameterSet, vTerrainShadow), ShaderClass::Floats(parameterSet, vTerrainShadow) + 3,
                  shadow);
        shadow[2] = cull == 1 ? 0.0f : cull == 2 ? 1.0f : -1.0f;
        PSet::SetFloat3(parameterSet, vTerrainShadow, shadow);
        if (env && env->camera) {
            const float* v = env->camera->view;
            const float column[4] = {v[2], v[6], v[10], v[14]};
            PSet::SetFloat4(parameterSet, vViewZ, column);
        }
    }
    return true;
}

void CPhysicallyBasedBlendMapTerrainShader::End() {
    if (CDisplayList* list = terrainListOf(this)) {
        list->SetBlendEnable(1, savedBlendEnable[0]);
        list->SetBlendEnable(2, savedBlendEnable[1]);
    }
    overlayDetailMap = nullptr;
    shadowTermMap = nullptr;
    CPhysicallyBasedShaderBase::End();
}

void CPhysicallyBasedBlendMapTerrainShader::CommitChanges() {
    ReselectVariant();
    UpdateTechnique();
    const std::uint32_t cls = VariantWord0(selectorIndex[6]) & 0x7000u;
    if ((cls == 0x2000 || cls == 0x3000) && overlayDetailMap) {
        const std::uint32_t unit = ShaderClass::SlotOfKind(this, 134);
        if (oldFormat)
            BindUsage(134, overlayDetailMap);
        else if (twoTargets && unit + 1 < 16)
            pixelTextures[unit + 1] = PhysicallyBased::BindingOf(overlayDetailMap);
    }
    // The detail variant also reads the maps through the program's second
    // sampler assignments.
    if (VariantWord0(selectorIndex[6]) & 0x8000u) {
        const bool o = oldFormat;
        auto second = [&](std::uint32_t usage, const CTexture* texture) {
            const CShaderTextureKindTable::Entry* e = textureKinds.Secondary(usage);
            if (texture && e && e->textureUnit < 16) pixelTextures[e->textureUnit] = PhysicallyBased::BindingOf(texture);
        };
        second(3, maps[kNormal0]);
        second(o ? 133 : 129, maps[kNormal1]);
        second(128, maps[kBaseMap]);
        if (cls == 0x2000 || cls == 0x3000) {
            second(o ? 131 : 130, maps[kOverlayMap]);
            second(o ? 135 : 131, shadowTermMap);
        }
    }
    CPhysicallyBasedShaderBase::CommitChanges();
}

}  // namespace vexa
