#pragma once
// Blend-map terrain shaders and the interface the terrain object drives
// them through: a pass is opened, the terrain data handed over, and every
// patch gets its vertex format, transform, colour and material before it is
// drawn. Up to three layers per material blend colour maps with normal,
// base, overlay and extra maps; the physically based form adds detail maps,
// a second render target and a screen-space terrain shadow term.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/math/Matrix4.h"
#include "engine/shader/CPhysicallyBasedShaderBase.h"
#include "engine/shaders/CShadowMapShader.h"

namespace vexa {

class CShaderContext;
class CShaderStageLayout;
class CTexture;
struct S_SHADER_PARAMETER_BLOCK;

// A counted list of textures (the terrain's colour textures, base maps,
// extra maps, list maps); an index outside it gives null.
class CTerrainTextureList : public CResource {
public:
    static CTerrainTextureList* Create(std::uint32_t count);
    void Destroy() override;
    CTexture* Get(std::int64_t index) const {
        return index >= 0 && std::uint64_t(index) < count ? textures[index] : nullptr;
    }
    std::uint32_t count = 0;
    CTexture** textures = nullptr;  // not held
};

// 32 bytes per layer of the terrain's layer table.
struct S_TERRAIN_LAYER {
    static constexpr std::uint8_t kHasNormal = 1, kHasVector = 4;
    std::uint16_t colourIndex;
    std::uint16_t normalIndex;
    std::uint8_t flags;
    std::uint8_t pad[3];
    float a;
    float b;
    float vector[4];
};
static_assert(sizeof(S_TERRAIN_LAYER) == 32, "layer entries are 32 bytes");

struct S_TERRAIN_LAYER_PAIR {
    float c;
    float d;
};

// A patch's material record: the layer indices follow the header.
struct S_TERRAIN_MATERIAL {
    static constexpr std::uint8_t kOverlay = 2, kBaseMap = 4, kExtraMap = 8, kDistanceVariant = 0x40;
    static constexpr std::uint32_t kMaxLayers = 3;
    std::uint16_t variant;
    std::uint8_t flags;
    std::uint8_t baseIndex;
    std::uint8_t layerCount;
    std::uint8_t layers[kMaxLayers];
};

// Blend information of a patch: value 4 indexes the extra and list maps,
// value 5 offsets the base-map index.
struct S_TERRAIN_BLEND {
    std::int16_t values[8];
};

// The patch's vertex format record: word 7 its feature flags; bit 16 of
// byte 79 a flag of the physically based form.
struct S_TERRAIN_PATCH_FORMAT {
    std::uint32_t words[20];
};

// p[0] height scale, p[1] height offset; floats 4..7 and 8..11 go to the
// physically based form's parameters 8 and 4.
struct S_TERRAIN_PATCH {
    float p[12];
};

class ITerrainRenderer {
public:
    virtual ~ITerrainRenderer() = default;
    virtual void InvalidateWorldInverse() = 0;
    virtual void BeginPass(CShaderContext* context, std::uint32_t kind) = 0;
    virtual void SetVertexFormat(const S_TERRAIN_PATCH_FORMAT* format) = 0;
    virtual void SetTerrainData(CTerrainTextureList* colours, const S_TERRAIN_LAYER* layers,
                                const S_TERRAIN_LAYER_PAIR* pairs) = 0;
    virtual void SetPatchTransform(const S_TERRAIN_PATCH* patch, const Matrix4& world, float f, float distance) = 0;
    virtual void SetPatchColor(const float colour[4], std::uint32_t value) = 0;
    virtual void SetMaterial(const S_TERRAIN_MATERIAL* material, const S_TERRAIN_BLEND* blend) = 0;
    virtual void SetOverlayDraw(CShaderContext* context, const void* patch, bool on) = 0;
    virtual void EndTerrain() {}
};

namespace TerrainPatch {
// The patch transform of the terrain shaders: the cached world inverse, the
// height fold of programs older than "1000", the world matrix handed to the
// render context, and (f, p0, f, p1) into parameter `patchParameter`.
void ApplyTransform(CShader* shader, Matrix4* worldInverse, bool* inverseValid, Matrix4* kept,
                    const S_TERRAIN_PATCH* patch, const Matrix4& world, float f, std::uint32_t patchParameter);
// The terrain's own two parameters (patch, colour) on top of `below`.
void LinkShadowBlock(S_SHADER_PARAMETER_BLOCK* block, const S_SHADER_PARAMETER_BLOCK* below);
// Begin of the shadow-map form: blending of target 0 and the alpha test off
// (their values kept in `saved`), key word 0 cleared.
void BeginShadow(CShader* shader, bool saved[2]);
void EndShadow(CShader* shader, const bool saved[2]);
}  // namespace TerrainPatch

class CBlendMapTerrainShader : public CShader, public ITerrainRenderer {
public:
    static constexpr std::uint32_t kNoPass = 0x7FFFFFFF;
    static constexpr std::uint32_t kOwnParameterCount = 11;
    static constexpr std::uint32_t kPhysicallyBasedBlockStart = kOwnParameterCount;
    enum : std::uint32_t {
        vPatch = 0, vPatchColor, vLayer01, vLayer2, vPatchDetail, vScreen, vLayerVector0, vLayerVector1,
        vPatchExtra, mViewTerrain, vLayerPairs
    };
    // Texture pointers, cleared at End.
    enum : std::uint32_t {
        kLayer0, kLayer1, kLayer2, kNormal0, kNormal1, kBaseMap, kOverlayMap, kExtraMap, kListMap, kMaps
    };

    explicit CBlendMapTerrainShader(CShaderContext* context);
    ~CBlendMapTerrainShader() override;
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    // The shader's own pass entry stays callable beside the terrain's.
    using CShader::BeginPass;

    // ---- ITerrainRenderer ----
    void InvalidateWorldInverse() override { worldInverseValid = false; }
    void BeginPass(CShaderContext* context, std::uint32_t kind) override;
    void SetVertexFormat(const S_TERRAIN_PATCH_FORMAT* format) override;
    void SetTerrainData(CTerrainTextureList* colours, const S_TERRAIN_LAYER* layers,
                        const S_TERRAIN_LAYER_PAIR* pairs) override;
    void SetPatchTransform(const S_TERRAIN_PATCH* patch, const Matrix4& world, float f, float distance) override;
    void SetPatchColor(const float colour[4], std::uint32_t value) override;
    // A record of more than three layers draws its first three; the rest is
    // reported.
    void SetMaterial(const S_TERRAIN_MATERIAL* material, const S_TERRAIN_BLEND* blend) override;
    void SetOverlayDraw(CShaderContext* context, const void* patch, bool on) override;

    // ---- further terrain operations ----
    virtual void SetTerrainShadowParameters(const float r[7]) { (void)r; }
    virtual bool IsPhysicallyBased() const { return false; }
    virtual std::uint32_t GetRenderTargetCount() const { return 1; }
    virtual std::uint32_t GetPassMode(std::uint32_t n) const { return n == 0 ? 1 : 2; }

    // The texture lists the terrain holds (each with a reference).
    void SetBaseMapList(CTerrainTextureList* list);
    void SetExtraMapList(CTerrainTextureList* list);
    void SetListMapList(CTerrainTextureList* list);
    void SetOverlayTexture(CTexture* texture);

    bool InitializeParameters() override;
    bool Begin() override;
    void End() override;
    void CommitChanges() override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;

    // The stage layout over the variants of one table mode: mode 1 takes
    // the variants of class 0x1000 below key word 0x10000, mode 0 those of
    // the other classes; variants from 0x10000 on belong to both. Every
    // pass's stage tables are merged, so a stage whose variants place a
    // parameter differently is marked. False when a variant's tables cannot
    // be built (nothing is then held); the variant returns to 0.
    bool BuildVariantTables(CShaderStageLayout** table, std::uint32_t mode);

    // Keeps the render context's view-projection as the unbiased one and
    // makes the biased one: the view times the projection whose depth
    // translation is moved by 2 x bias x far x near / (far - near)
    // (subtracted for a reversed-depth camera); with bias <= 0 both are
    // equal. The overlay draw puts the biased one on the context.
    void SetDepthBiasedViewProjection(float bias);

    // Key word 0 of variant i of the program (0 outside it).
    std::uint32_t VariantWord0(std::uint32_t i) const;
    std::uint32_t VariantCount() const;
    // Makes variant i active when it is not already.
    void MakeActive(std::uint32_t i);

    Matrix4 terrainMatrix = Matrix4::identity();
    Matrix4 worldInverse = Matrix4::identity();
    Matrix4 patchWorld = Matrix4::identity();  // the last patch's transform
    bool worldInverseValid = false;
    alignas(16) float viewTerrain[16] = {};
    float layerRecords[S_TERRAIN_MATERIAL::kMaxLayers][4] = {};
    CTexture* maps[kMaps] = {};
    CTerrainTextureList* colourList = nullptr;
    CTerrainTextureList* baseMapList = nullptr;
    CTerrainTextureList* extraMapList = nullptr;
    CTerrainTextureList* listMapList = nullptr;
    CTexture* overlayHolder = nullptr;
    CShaderStageLayout* variantTables[2] = {};  // table modes 0 and 1
    const S_TERRAIN_LAYER* layerTable = nullptr;
    const S_TERRAIN_LAYER_PAIR* pairTable = nullptr;
    std::uint32_t passKind = kNoPass;
    std::int32_t forcedVariant = -1;
    float patchDistance = 0.0f;
    float distanceThreshold = 0.0f;
    std::uint32_t lastPatchValue = kNoPass;
    std::uint32_t formatFlags = 0;
    bool worldSpace = false;
    bool oldFormat = false;
    bool hasParallax = false;
    std::uint32_t extraLayersReported = 0;
    Matrix4 biasedViewProjection = Matrix4::identity();
    Matrix4 unbiasedViewProjection = Matrix4::identity();
    bool biasedActive = false;  // the biased one is on the context

    // Device values saved by Begin and put back by End.
    struct SSavedStates {
        std::uint32_t alphaFunc = 0, alphaRef = 0;
        std::uint32_t blend = 0;
        bool blendEnable0 = false;
        bool alphaTest = false;
        bool depthWrite = false;
    } saved;

protected:
    // Binds a texture into the unit of a usage code (nothing without one).
    void BindUsage(std::uint32_t usage, const CTexture* texture);
};

// The physically based form: block at 11, detail and shadow-term maps, two
// render targets ("Rtt2") and the screen-space terrain shadow ("Tss").
class CPhysicallyBasedBlendMapTerrainShader : public CPhysicallyBasedShaderBase<CBlendMapTerrainShader> {
public:
    enum : std::uint32_t { vTerrainShadow = 17, fTerrainShadowSamples, vViewZ, vTerrainShadowScale, vTerrainShadowFade };
    explicit CPhysicallyBasedBlendMapTerrainShader(CShaderContext* context) : CPhysicallyBasedShaderBase(context) {}
    ~CPhysicallyBasedBlendMapTerrainShader() override;
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    using CShader::BeginPass;
    void BeginPass(CShaderContext* context, std::uint32_t kind) override;
    void SetVertexFormat(const S_TERRAIN_PATCH_FORMAT* format) override;
    void SetPatchTransform(const S_TERRAIN_PATCH* patch, const Matrix4& world, float f, float distance) override;
    void SetPatchColor(const float colour[4], std::uint32_t value) override;
    void SetMaterial(const S_TERRAIN_MATERIAL* material, const S_TERRAIN_BLEND* blend) override;
    void SetOverlayDraw(CShaderContext* context, const void* patch, bool on) override;
    void SetTerrainShadowParameters(const float r[7]) override;
    bool IsPhysicallyBased() const override { return true; }
    std::uint32_t GetRenderTargetCount() const override { return twoTargets ? 2 : 1; }
    std::uint32_t GetPassMode(std::uint32_t n) const override;

    void SetDetailHolders(CTexture* overlayDetail, CTexture* shadowTerm);

    bool InitializeParameters() override;
    bool Begin() override;
    void End() override;
    void CommitChanges() override;

    bool twoTargets = false;
    bool terrainShadow = false;
    bool formatFlag16 = false;
    CTexture* overlayDetailMap = nullptr;
    CTexture* shadowTermMap = nullptr;
    CTexture* detailHolders[2] = {};
    bool savedBlendEnable[2] = {};
    float terrainShadowScale = 0.0f;
};

// The terrain's shadow-map caster: only the patch transform and colour of
// the terrain interface do anything; Begin switches blending of target 0
// and the alpha test off, End puts them back.
template <class T>
class CBlendMapTerrainShadowMapShaderBase : public T, public ITerrainRenderer {
public:
    enum : std::uint32_t { vPatch = 0, vPatchColor = 1 };
    explicit CBlendMapTerrainShadowMapShaderBase(CShaderContext* context) : T(context) {}
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters() {
        static const S_SHADER_PARAMETER_BLOCK block = [] {
            S_SHADER_PARAMETER_BLOCK b;
            TerrainPatch::LinkShadowBlock(&b, ShaderCreation::OwnParameters<T>());
            return b;
        }();
        return &block;
    }
    using T::BeginPass;

    bool Begin() override {
        TerrainPatch::BeginShadow(this, saved);
        return T::Begin();
    }
    void End() override {
        T::End();
        TerrainPatch::EndShadow(this, saved);
    }
    void InvalidateWorldInverse() override { worldInverseValid = false; }
    void BeginPass(CShaderContext*, std::uint32_t) override {}
    void SetVertexFormat(const S_TERRAIN_PATCH_FORMAT*) override {}
    void SetTerrainData(CTerrainTextureList*, const S_TERRAIN_LAYER*, const S_TERRAIN_LAYER_PAIR*) override {}
    void SetPatchTransform(const S_TERRAIN_PATCH* patch, const Matrix4& world, float f, float) override {
        TerrainPatch::ApplyTransform(this, &worldInverse, &worldInverseValid, &patchWorld, patch, world, f,
                                     FirstOwn() + vPatch);
    }
    void SetPatchColor(const float colour[4], std::uint32_t) override {
        if (colour) CShaderParameterSet::SetFloat4(this->parameterSet, FirstOwn() + vPatchColor, colour);
    }
    void SetMaterial(const S_TERRAIN_MATERIAL*, const S_TERRAIN_BLEND*) override {}
    void SetOverlayDraw(CShaderContext*, const void*, bool) override {}

    Matrix4 worldInverse = Matrix4::identity();
    Matrix4 patchWorld = Matrix4::identity();
    bool worldInverseValid = false;
    bool saved[2] = {};

private:
    static std::uint32_t FirstOwn() {
        const S_SHADER_PARAMETER_BLOCK* below = ShaderCreation::OwnParameters<T>();
        return below ? below->baseIndex + below->count : 0;
    }
};

}  // namespace vexa
