#pragma once
// Shader core as the scene draw loop uses it: the shader with its passes, the
// render context (shader context) it binds to with the fog, shading-mode and
// tint constants, and the vertex-layout description with its comparison.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CResource.h"
#include "engine/shader/CShaderTextureKindTable.h"

namespace vexa {

class CShader;

// Fog record of a draw environment. The kind 0 means no fog; under fog mode
// 5 it picks the formula (1 to 3, 6).
struct S_FOG_PARAM {
    float colour[4] = {};
    std::uint32_t kind = 0;
    float start = 0.0f;
    float end = 0.0f;
    float inScatter = 0.0f;  // mode 4; the fog vector's w in mode 7
    float rayleigh[3] = {};
    float scale = 0.0f;  // scattering scale K
    float mie[3] = {};
    float asymmetry = 0.0f;  // Mie g
    float density = 0.0f;    // modes 6 and 7; the layer height in mode 6
    float third = 0.0f;      // the fog vector's z in mode 7; the layer blend in mode 6
    float colour2[4] = {};   // mode 6
};

// What the fog set-up writes: the `fog` vector, `cFog` (unless kept), the
// layered-fog pair, and for the scattering modes the `Scat` rows.
struct S_FOG_CONSTANTS {
    float fog[4] = {};
    float colour[4] = {};
    bool keepColour = false;
    bool scatteringDirty = false;
    bool layered = false;
    float layer1[4] = {};  // fogParam1For3PL
    float layer2[4] = {};  // fogParam2For3PL
    bool scatWritten = false;
    float scat[4][4] = {};
};

// Fog modes 0 to 7 and their sub-modes: the fog vector of one convention per
// shader family.
void ComputeFogConstants(const S_FOG_PARAM& fog, std::uint32_t mode, std::uint32_t subMode, bool enabled,
                         S_FOG_CONSTANTS* out);
// Scattering rows of modes 7 and 4 from the first directional light's
// colour (null: none) and, for mode 4, the ambient colour.
void ComputeScatteringMode7(const S_FOG_PARAM& fog, const float* lightColour, float scat[4][4]);
void ComputeScatteringMode4(const S_FOG_PARAM& fog, const float* lightColour, const float ambient[4],
                            float scat[4][4]);

// The camera as the render context reads it (the camera object's data
// behind its virtual table).
struct S_SHADER_CAMERA {
    float eye[4] = {};
    float target[4] = {};
    float up[4] = {};
    float view[16] = {};
    float viewCopy[16] = {};  // the copy the context reads
    float projection[16] = {};
    float viewProjection[16] = {};
    float nearZ = 0.0f;
    float farZ = 0.0f;
    float fovY = 0.0f;
    float aspect = 0.0f;
    float roll = 0.0f;  // radians
    // Bit 1: reversed depth (near maps to 1, far to 0).
    std::uint32_t modeFlags = 0;
    static constexpr std::uint32_t kReversedDepth = 0x2;
};

// Called with a shader that receives shadows when it begins.
class IShaderShadowProvider {
public:
    virtual ~IShaderShadowProvider() = default;
    virtual void ApplyShadow(CShader* shader) = 0;
    // Texture binding values of shadow map k and of the jitter texture (0: none).
    virtual std::uint64_t ShadowTexture(std::uint32_t) { return 0; }
    virtual std::uint64_t JitterTexture() { return 0; }
};

// A draw environment, owned by the caller. Light records are runs of float4
// (directional 2, point 4, spot 6, hemisphere 3 per light).
struct S_SHADER_ENVIRONMENT {
    std::uint32_t lightCounts[4] = {};  // directional, point, spot, hemisphere
    const float* lights[4] = {};
    float ambient[4] = {};
    S_FOG_PARAM fog;
    const S_SHADER_CAMERA* camera = nullptr;
    IShaderShadowProvider* shadowProvider = nullptr;
    const float* occlusion[3] = {};  // one factor per directional, point and spot light
};

class CGraphicsDevice;
class CDeviceShader;
class CDisplayList;
class IMemoryAllocator;
class CShaderParameterSet;
class CShaderStageLayout;
struct S_STAGE_BINDING_TABLE;
struct S_SHADER_PARAMETER_BLOCK;
struct S_SHADER_CONTEXT_STORAGE;
class CShaderProgram;
class CShaderTextureKindTable;
struct S_SHADER_PASS_ENTRY;

// Where compute work is recorded: a display list (null: the asynchronous
// compute stream, on which nothing is recorded here) and the compute shader
// current on it.
struct S_SHADER_COMPUTE_CONTEXT {
    CDisplayList* list = nullptr;
    const CDeviceShader* computeShader = nullptr;
};

// Parameter slots of the render context and the parameters of its six
// system sets.
enum ShaderContextSlot : std::uint32_t {
    kSlotTransforms = 0,
    kSlotMaterial,
    kSlotLighting,
    kSlotCamera,
    kSlotSystem,
    kSlotLightLists,
    kSlotShader,  // then the four accessory sets
    kContextSlots = 11
};
namespace ctxparam {
enum Transforms : std::uint32_t { mL2W = 0, mW2P, mW2S, mP2S, mL2WPrev };
enum Material : std::uint32_t { cDiff = 0, cAmb, cSpec, cEmis, vDiffSrc, vMatSrc, bSpec };
enum Lighting : std::uint32_t { ambLit = 0, fog, cFog, litDir, litPos, litCol, litAmb, litAtt, litCos, litOcc };
enum Camera : std::uint32_t { vEye = 0, vCamD };
enum System : std::uint32_t {
    mL2P = 0, mL2WT, bSkin, nBLoop, wmask, nStageNum, texIdx, texBlend, vSpMap, vSAMap, bSM, bMatIdx, bNN, vCtrl,
    txTrs01, txTrs23, txTrs45, txTrs67, vDithAlp, nDirLit, nPtLit, nSpotLit, nHemiLit, nSSLoop, jitter, Scat,
    sdplane, scSM, scSM2, vLPlane, vTimer, vS2VZ, vSMDF, vSMOf, vCbW2S, mWV, vATest, vS2LZ, fLSize, scSMD, scSM2D,
    nSFilter, fogParam1For3PL, fogParam2For3PL, kSystemParameters
};
enum LightLists : std::uint32_t { DirLit = 0, PointLit, SpotLit, HemiLit, MainLit };
}  // namespace ctxparam

// Tint constants of the grass and model shaders: the last tint and the two
// base colours it is multiplied with into two constant slots.
struct S_TINT_STATE {
    float lastTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float base[2][4] = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    float slots[2][4] = {};
    std::uint32_t changedBits = 0;  // bit 1: slot 0, bit 2: slot 1
    std::uint32_t writes = 0;
};

struct S_SHADER_CONSTANTS {
    static constexpr std::uint64_t kModeParameterChanged = 0x800000ull;
    static constexpr std::uint64_t kModeScaleChanged = 0x1000000ull;
    static constexpr std::uint64_t kShadingModeChanged = 1ull << 10;

    std::uint64_t changedMask = 0;
    struct {
        std::uint32_t value = 0;
        std::uint16_t marker = 0;
    } modeParameter;
    float modeScale[4] = {};
    std::int32_t shadingMode[3] = {};  // shader parameter 10
    float fog[4] = {};                 // the fog vector
    float fogColour[4] = {};           // cFog
    float layer1[4] = {};
    float layer2[4] = {};
    float scat[4][4] = {};
};

class CShaderContext {
public:
    CShaderContext() = default;
    CShaderContext(const CShaderContext&) = delete;
    CShaderContext& operator=(const CShaderContext&) = delete;
    ~CShaderContext();

    // ---- the render context proper ----
    // The shared context with a new reference, made on first use; a null
    // allocator means the engine's default. Null when the allocation fails.
    static CShaderContext* GetDefault(CGraphicsDevice* device, IMemoryAllocator* allocator);
    static CShaderContext* Default();
    // Builds the six system sets, their storage and the default camera for
    // a context of the caller's own (tag 6 from `allocator`, null: the
    // engine's default); false when the allocation fails.
    bool InitializeSystemSets(CGraphicsDevice* device, IMemoryAllocator* allocator);
    void AddRef();
    // At zero an allocated context destroys itself.
    void Release();
    void Destroy();

    void SetEnvironment(S_SHADER_ENVIRONMENT* environment);
    void SetEnvironmentWithOcclusion(S_SHADER_ENVIRONMENT* environment);
    // Puts the shader's own and accessory sets into slots 6 to 10 and the
    // program's system parameters into the system set's active list.
    void BindShader(CShader* shader);
    void SetParameterSet(std::uint32_t slot, CShaderParameterSet* set);
    CShaderParameterSet* ParameterSet(std::uint32_t slot) const { return slot < kContextSlots ? sets[slot] : nullptr; }
    void SetDirLights(std::uint32_t count, const float* records);
    void SetPointLights(std::uint32_t count, const float* records);
    void SetSpotLights(std::uint32_t count, const float* records);
    void SetHemiLights(std::uint32_t count, const float* records);
    void SetMainLightKind(std::uint32_t kind);
    void ApplyEnvironment();
    void BindDirLights(std::uint32_t first, std::uint32_t count);
    void BindPointLights(std::uint32_t first, std::uint32_t count);
    void BindSpotLights(std::uint32_t first, std::uint32_t count);
    void BindHemiLights(std::uint32_t first, std::uint32_t count);
    void SetViewMatrix(const float view[16]);
    void UpdateDerivedTransforms();
    void UpdateShadowDepthPlane();
    void SetShadowFilter(std::uint32_t filter);
    // Stage 0's codes are ignored: stages 1 to n - 1 blend onto it.
    void SetTextureBlend(std::uint32_t stageCount, const std::uint16_t (*codes)[2]);
    void GetLightCounts(std::uint32_t request, std::uint8_t out[4]) const;
    // Uploads every parameter that is bound and dirty into the device's
    // display list (or `list`), all stages.
    void Flush();
    void Flush(CDisplayList* list);

    // Instance world matrices of mL2W (index 0 to 511), stored transposed
    // as three rows; Commit binds the storage and marks the rows dirty.
    void SetWorldMatrix(std::uint32_t index, const float matrix[16]);
    void CommitWorldMatrices(std::uint32_t first, std::uint32_t count);

    // ---- light set-up ----
    void SetupLights(const std::uint32_t request[4]);
    void SetupLights(CDisplayList* list, const std::uint32_t request[4]);
    void SetupLightsTransformed(CDisplayList* list, const std::uint32_t request[4], const float matrix[16],
                                bool normalize);
    void RecordLightCounts(const std::uint32_t request[4]);

    // ---- per-stage binding and upload ----
    // One stage's flush: the dirty masks are cleared after it.
    void FlushStage(std::uint32_t stage, CDisplayList* list);
    // Table entries the context takes before a shader's own sets.
    std::uint32_t GetSystemCount(std::uint32_t stage, const CShader* shader) const;
    bool FillTable(S_STAGE_BINDING_TABLE* table, const CShader* shader) const;
    // Makes `table` the stage's current table: re-binds every set when the
    // table or the stage shader changed (or a re-bind was forced) and
    // records the set-shader command when the stage shader differs from the
    // one last set.
    void ApplyTable(std::uint32_t stage, const S_STAGE_BINDING_TABLE* table, CDisplayList* list);
    // Binds a whole-pipeline layout (null: none): false, keeping the old
    // one, without a bound shader or when the layout was built for another
    // program mask or other per-stage counts.
    bool SetStageLayout(CShaderStageLayout* layout);
    // The compute binding of the asynchronous path: the sets are re-bound
    // as ApplyTable does, compared with the compute shader current on
    // `compute`, and nothing is recorded.
    void ApplyComputeTableAsync(const S_SHADER_COMPUTE_CONTEXT* compute, const S_STAGE_BINDING_TABLE* table);
    // The end of a shader: the default vertex and pixel shaders, no hull,
    // domain, geometry or compute shader.
    void RestoreDefaultShaders();
    // Where the context's commands go: `displayList` when set, else the
    // device's.
    CDisplayList* List() const;
    // The compute path's commit: dirty ranges reset, nothing recorded.
    void ClearComputeChanges();
    // The same per stage, by the stage's name.
    void ApplyVertexTable(const S_STAGE_BINDING_TABLE* t) { ApplyTable(0, t, List()); }
    void ApplyPixelTable(const S_STAGE_BINDING_TABLE* t) { ApplyTable(1, t, List()); }
    void ApplyHullTable(const S_STAGE_BINDING_TABLE* t) { ApplyTable(2, t, List()); }
    void ApplyDomainTable(const S_STAGE_BINDING_TABLE* t) { ApplyTable(3, t, List()); }
    void ApplyGeometryTable(const S_STAGE_BINDING_TABLE* t) { ApplyTable(4, t, List()); }
    void ApplyComputeTable(const S_STAGE_BINDING_TABLE* t) { ApplyTable(5, t, List()); }
    void FlushVertex() { FlushStage(0, List()); }
    void FlushPixel() { FlushStage(1, List()); }
    void FlushHull() { FlushStage(2, List()); }
    void FlushDomain() { FlushStage(3, List()); }
    void FlushGeometry() { FlushStage(4, List()); }
    void FlushCompute() { FlushStage(5, List()); }
    std::uint32_t GetVertexSystemCount(const CShader* s) const { return GetSystemCount(0, s); }
    std::uint32_t GetPixelSystemCount(const CShader* s) const { return GetSystemCount(1, s); }
    std::uint32_t GetHullSystemCount(const CShader* s) const { return GetSystemCount(2, s); }
    std::uint32_t GetDomainSystemCount(const CShader* s) const { return GetSystemCount(3, s); }
    std::uint32_t GetGeometrySystemCount(const CShader* s) const { return GetSystemCount(4, s); }
    std::uint32_t GetComputeSystemCount(const CShader* s) const { return GetSystemCount(5, s); }

    // Puts the fog set-up's results into the lighting and system sets.
    void StoreFogConstants(const S_FOG_CONSTANTS& constants);
    // The scattering rows of fog modes 4 and 7 when lights or fog changed.
    void UpdateScattering();

    CGraphicsDevice* device = nullptr;
    IMemoryAllocator* allocator = nullptr;  // set for contexts GetDefault allocated
    IMemoryAllocator* storageOwner = nullptr;
    std::uint32_t refCount = 0;
    S_SHADER_ENVIRONMENT* occlusionEnvironment = nullptr;
    CShaderParameterSet* sets[kContextSlots] = {};
    S_SHADER_CONTEXT_STORAGE* storage = nullptr;
    std::uint32_t contextLightCounts[4] = {};
    const float* contextLights[4] = {};
    std::uint32_t mainLightKind = 0;
    bool hemisphereScattering = true;
    std::uint8_t lastLightCounts[4] = {};
    float shadowDepthRange[2] = {};
    std::uint16_t stageBlend[8][2] = {};
    const S_STAGE_BINDING_TABLE* currentTables[6] = {};
    const CDeviceShader* stageShaders[6] = {};  // the stage shaders last set in the display list
    bool forceBind[6] = {};
    CShaderStageLayout* stageLayout = nullptr;  // holds a reference
    CDisplayList* displayList = nullptr;
    // Set while the draws of this context need the display list's pass
    // scope (commands 53 and 54) around each pass.
    const void* passScope = nullptr;
    // What End leaves in the vertex and pixel stages (null: none).
    const CDeviceShader* defaultVertexShader = nullptr;
    const CDeviceShader* defaultPixelShader = nullptr;

    // Copies the fog record (when given) and rewrites the fog constants for
    // the context's fog mode and sub-mode; fog counts only while the fog
    // flag is set and the record's kind is not 0.
    void SetFog(const S_FOG_PARAM* fog);
    // Writes shader parameter 10 (and for modes with bit 2 the mode
    // parameter and its scale) from the 4-bit shading mode.
    void ApplyShadingMode();

    std::uint8_t fogFlag = 0;
    std::uint32_t fogMode = 0;
    std::uint32_t fogSubMode = 0;
    bool scatteringDirty = false;
    S_SHADER_ENVIRONMENT* environment = nullptr;
    std::uint32_t shadingMode = 0;
    std::uint32_t defaultModeParameter = 0;
    S_SHADER_CONSTANTS constants;
    S_FOG_PARAM fog;
    S_TINT_STATE tint;
    std::uint32_t fogWrites = 0;
    std::uint32_t shadingModeWrites = 0;

    // Material colour state of the shaders drawn on this context: the flags
    // last applied, the base colour and the colours multiplied into cDiff
    // (A) and cAmb (B).
    // The ambient colour last handed to the shaders (SetShaderAmbient):
    // valid once set; dirty bit 0 marks a new colour, `changes` counts every
    // call that marked the context changed.
    float ambientColour[4] = {};
    bool ambientValid = false;
    std::uint32_t ambientDirty = 0;
    std::uint32_t ambientChanges = 0;

    std::uint32_t materialFlags = 0;
    float materialBase[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float materialColourA[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float materialColourB[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Writes the material colour flags and colours into the material set.
    void ApplyMaterialColours(std::uint32_t flags, const float colours[4][4]);

    // Shader bound by Begin.
    CShader* boundShader = nullptr;
};

class CTexture;
class CShaderProgram;
class CShaderAccessory;
struct S_SHADER_PASS_ENTRY;

// A model's material textures: a counted set of texture binding values
// (0 = none), owned by the model data.
struct S_MATERIAL_TEXTURE_SET {
    std::uint32_t refCount = 1;
    std::uint32_t count = 0;
    const std::uint64_t* textures = nullptr;
};

// The 200-byte material texture record given to SetMaterial.
struct S_MATERIAL_DESCRIPTION {
    struct Entry {
        std::uint16_t texture;
        std::uint16_t layer;
        std::uint16_t kind;
        std::uint16_t secondKind;
        std::uint16_t sampling[2];
    };
    std::uint16_t totalCount;
    std::uint16_t textureCount;
    std::int16_t special;
    std::uint16_t reserved;
    Entry entries[15];
    std::uint8_t tail[12];
};
static_assert(sizeof(S_MATERIAL_DESCRIPTION) == 200, "material records are 200 bytes");

// One input of the program and what the current vertex data feeds it:
// `usage` the usage of the feeding element (0: the main vertex data, or
// nothing), `kind` the input's kind code, `type` the element's data type.
struct S_SHADER_INPUT_RECORD {
    std::uint32_t usage = 0;
    std::uint32_t kind = 0;
    std::uint32_t type = 0;
};

// Vertex-layout description as the shader compares it: four u16 header words
// and six-word element records (word 1 is the byte offset).
struct S_VERTEX_LAYOUT {
    static constexpr int kMaxElements = 16;
    std::uint16_t elementCount = 0;
    std::uint16_t leadingCount = 0;
    std::uint16_t header3 = 0;
    std::uint16_t header4 = 0;
    std::uint16_t elements[kMaxElements][6] = {};
    const void* trailing = nullptr;
};

// Equal as far as the shader's layout set-up cares: byte offsets, the fourth
// header word and the trailing word are not compared. Counts above the record
// capacity compare unequal.
// Reference counted: the last Release runs Destroy.
class CShader : public CResource {
public:
    static constexpr std::uint32_t kFlagPerRecordPasses = 1u << 0;
    static constexpr std::uint32_t kFlagVariantDirty = 1u << 5;
    // State flags of the selection (see CShaderSelection.cpp).
    static constexpr std::uint32_t kFlagTechniqueAtOnce = 0x4, kFlagPassDirty = 0x8, kFlagTechniqueDirty = 0x10,
                                   kFlagMaterialTextures = 0x40, kFlagMaterialChanged = 0x80,
                                   kFlagSamplersChanged = 0x100, kFlagLayers = 0x200, kFlagShadowSamplers = 0x400,
                                   kFlagDecoratedCommit = 0x800, kFlagMaterialMode = 0x1000;
    // Answered by IsFlagged.
    static constexpr std::uint32_t kFlagFlagged = 0x2000;
    static constexpr std::uint32_t kFlagsAtConstruction = 0x3C0;
    // A pixel texture slot holding this value is unset and never sent.
    static constexpr std::uint64_t kUnsetTexture = 1;

    // A shader to be initialised from a program.
    CShader() : context(nullptr), passCount(0), flags(kFlagsAtConstruction) {}
    explicit CShader(CShaderContext* context, std::uint32_t passCount = 1, std::uint32_t flags = 0)
        : context(context), passCount(passCount), flags(flags | kFlagsAtConstruction) {}
    // Releases the stage variants, the program, the accessory sets, the
    // material texture set, the render context and the device.
    virtual ~CShader();
    // Runs the destructor and returns the block to the shader's allocator
    // (a shader without one is its owner's to delete).
    void Destroy() override;

    // Binds to the render context; false when the pass state cannot be
    // applied.
    virtual bool Begin();
    virtual void End();
    // Re-selects the program variant when it is dirty, then the current
    // program's pass count.
    virtual std::uint32_t GetPassCount();
    // Applies pass n (false when there is no such pass) and enters the
    // context's per-pass mode.
    virtual bool BeginPass(std::uint32_t pass);
    virtual void EndPass();
    // Leaves the context's per-pass mode.
    virtual void EndPasses();
    void LeavePassScope() { EndPasses(); }

    // The current program's pass count (the variant re-selected first).
    std::uint32_t GetProgram() { return GetPassCount(); }

    // ---- parameters of the shader's own and accessory sets ----
    // Type codes: 1-4 one to four floats, 5 a 32-bit integer, 6 a boolean
    // as a 32-bit 0 or 1.
    static constexpr std::uint32_t kParamFloat1 = 1, kParamFloat2 = 2, kParamFloat3 = 3, kParamFloat4 = 4,
                                   kParamInt = 5, kParamBool = 6;
    // By name: the own set, then the accessory sets in slot order; false
    // when no set has the name.
    bool SetParameterByName(const char* name, std::uint32_t type, std::uint32_t count, const void* data);
    // Through a parameter handle of the shader's sets (bits 14-15: 0 the
    // own set, k + 1 accessory slot k), checked against `name`.
    bool SetParameter(std::uint32_t handle, std::uint32_t type, std::uint32_t count, const void* data,
                      const char* name);
    bool SetAccessoryParameter(std::uint32_t handle, std::uint32_t type, std::uint32_t count, const void* data,
                               const char* name);
    // Rewrites the u16 handle of each 32-byte entry {u16 handle, pad, name
    // pointer at byte 8, ...} after a u32 count; 0xFFFF where no set has
    // the name.
    void ResolveParameterHandles(void* list);
    // One name's handle (the same encoding), starting at `hint`; -1 when no
    // set has the name.
    std::int32_t ResolveParameterHandle(std::uint16_t hint, const char* name) const;
    // Uploads what was set since the last commit.
    virtual void CommitChanges();
    // Instance matrices (row-major 4 x 4 floats); instance 0 carries the
    // drawn object's transform.
    virtual void CommitWorldMatrices(std::uint32_t first, std::uint32_t count);
    virtual void SetWorldMatrix(std::uint32_t instance, const float matrix[16]);
    const float* WorldMatrix(std::uint32_t instance) const;

    std::vector<std::array<float, 16>> worldMatrices;

    // Binds a texture to the shader parameter of the given name.
    void setTextureByName(const char* name, CResource* texture, std::uint32_t index);
    // Binds one image of a texture to a sampler slot; a later binding of the
    // same slot replaces the earlier one.
    virtual void setTexture(std::uint32_t slot, CTexture* image, CResource* texture);

    struct NamedTexture {
        std::string name;
        CResource* texture;
        std::uint32_t index;
    };
    struct SlotTexture {
        std::uint32_t slot;
        CTexture* image;
        CResource* texture;
    };
    // The bindings made so far, in the order they were made.
    std::vector<NamedTexture> namedTextures;
    std::vector<SlotTexture> slotTextures;

    CShaderContext* context;
    std::uint32_t passCount;
    std::uint32_t flags;
    std::int32_t currentPass = -1;

    // Entries of a stage binding table for this shader on its context: the
    // context's part, then the shader's own set and its accessory sets.
    std::uint32_t GetParameterCount(std::uint32_t stage) const;
    std::uint32_t GetVertexParameterCount() const { return GetParameterCount(0); }
    std::uint32_t GetPixelParameterCount() const { return GetParameterCount(1); }
    std::uint32_t GetHullParameterCount() const { return GetParameterCount(2); }
    std::uint32_t GetDomainParameterCount() const { return GetParameterCount(3); }
    std::uint32_t GetGeometryParameterCount() const { return GetParameterCount(4); }
    std::uint32_t GetComputeParameterCount() const { return GetParameterCount(5); }

    // What the render context binds next to its system sets.
    CShaderParameterSet* parameterSet = nullptr;
    CShaderParameterSet* accessorySets[4] = {};
    std::uint64_t systemMask = 0;       // the program's use of the system set, bit per parameter
    std::uint32_t capabilityFlags = 0;  // bit 0: lit through the light set-up
    // The shader's configuration record (selector 0): words 1 to 4 the
    // light counts it lights with per kind, 5 the main-light kind, 6 and 7
    // the fog mode and sub-mode, 8 the shadow mode.
    std::uint32_t selector0[12] = {};
    bool receivedShadow = false;  // the shadow provider prepared this shader in Begin

    // ---- technique, variant and material selection ----
    // Selectors 0-5 copy an entry of their table into their record; selector
    // 6 is the variant key. The seven indices pick the technique.
    virtual bool MatchSelector0(const std::uint32_t key[12]);
    virtual bool MatchSelector1(std::uint32_t key);
    virtual bool MatchSelector2(const std::uint32_t key[4]);
    virtual bool MatchSelector3(const std::uint32_t key[2]);
    virtual bool MatchSelector4(const std::uint8_t key[40]);
    virtual bool MatchSelector5(std::uint32_t key);
    virtual bool SetSelector0(std::uint32_t i);
    virtual bool SetSelector1(std::uint32_t i);
    virtual bool SetSelector2(std::uint32_t i);
    virtual bool SetSelector3(std::uint32_t i);
    virtual bool SetSelector4(std::uint32_t i);
    virtual bool SetSelector5(std::uint32_t i);
    virtual bool SetSelector6(std::uint32_t i);
    virtual void RegisterTextures(CShaderTextureKindTable* table);
    virtual void OnNoVariantMatch() {}
    virtual bool VariantKeyMatches(const std::uint8_t*, const std::uint8_t*) { return true; }
    void UpdateTechnique();
    bool UpdateVariant();
    // Re-selects the variant (through SelectVariant) when it is marked dirty.
    void ReselectVariant() {
        if (flags & kFlagVariantDirty) {
            SelectVariant();
            flags &= ~kFlagVariantDirty;
        }
    }
    void SetupPassSamplers(std::uint32_t n);
    void RebuildSamplerNames();
    bool SetMaterialColours(std::uint32_t flags, const float colours[4][4]);
    // Weights per vertex above 7 lie outside the skinning tables: refused.
    bool SetSkinning(std::uint32_t weights, std::uint32_t bones, std::uint64_t flags, std::uint32_t fourth);
    bool RequestSelector1(std::uint32_t mask);
    bool SetMaterial(const S_MATERIAL_DESCRIPTION* description, S_MATERIAL_TEXTURE_SET* textures,
                     std::uint32_t indexBase);
    void CommitMaterial();
    // The parts of CommitMaterial: the material's pixel textures and layers
    // (step 1), the layer indices into the context (step 5) and the sending
    // of every set pixel texture.
    void FillMaterialTextures();
    void UploadTextureLayers();
    void SendPixelTextures();
    // Selector table 6's entry size (0 without a program).
    std::uint32_t VariantKeySize() const;
    // Whether the shadow-mode word of the configuration record keeps key
    // words that follow the vertex inputs at 1 (bit 3).
    bool KeepsInputKeys() const { return (selector0[8] & 0x8) != 0; }

    // ---- vertex inputs ----
    static constexpr std::uint32_t kMaxInputRecords = 16;
    // The records of the program's inputs; a count above 16 keeps the
    // first 16. The current element and the active entries are left as
    // they are unless they now lie beyond the records.
    void SetInputRecords(const S_SHADER_INPUT_RECORD* records, std::uint32_t count);
    // Copies the vertex layout and rebuilds one input record per element
    // (words counted from 1: kind = word 4, usage = word 5, type = word 2;
    // word 1 is the byte offset); `element` is
    // the current element index (none when beyond the records), and
    // `activeUsage` the usage value of the draw's active input entries,
    // which are the records fed with a non-zero usage. False, keeping the
    // old layout, for a layout of more than 16 elements.
    bool SetVertexLayout(const S_VERTEX_LAYOUT* layout, std::uint32_t element, std::uint32_t activeUsage);
    // The first record of that kind, or -1.
    std::int32_t InputRecordOfKind(std::uint32_t kind) const;
    // The record the current element index selects, or null.
    const S_SHADER_INPUT_RECORD* CurrentInputRecord() const {
        return inputElement >= 0 && std::uint32_t(inputElement) < inputRecordCount ? &inputRecords[inputElement]
                                                                                     : nullptr;
    }
    S_SHADER_INPUT_RECORD inputRecords[kMaxInputRecords] = {};
    std::uint32_t inputRecordCount = 0;
    std::int32_t inputElement = -1;
    std::uint32_t activeInputCount = 0;
    std::uint32_t activeInputUsage = 0;
    S_VERTEX_LAYOUT vertexLayout;  // the copy SetVertexLayout keeps

    // The light layout update of the depth-only shaders: fills the pixel
    // textures and their layers from the material (the array form under
    // state flag 2), brings the context's texture layer indices up to date
    // and sends the filled textures, whatever the material flags say.
    void UpdateLightLayout();
    // The 16-bit description word (format, kind, mips) of the bound texture
    // list's texture at `index`; 0 without a list, past its count or for an
    // unset texture.
    std::uint16_t BoundTextureDescription(std::uint32_t index) const;

    CGraphicsDevice* device = nullptr;  // holds a reference
    IMemoryAllocator* allocator = nullptr;  // the block's allocator
    CShaderProgram* program = nullptr;      // holds a reference
    bool ownsContext = false;               // Initialize took a reference on `context`
    S_STAGE_BINDING_TABLE** stageVariants[6] = {};
    std::uint32_t selectorIndex[7] = {};
    std::uint32_t selector1 = 0;
    std::uint32_t selector2[4] = {};
    std::uint32_t selector3[2] = {};
    std::uint8_t selector4[32] = {};
    double selector4Value = 0.0;
    std::uint32_t selector5 = 0;
    std::uint8_t* currentKey = nullptr;  // both of the variant key size, in the shader's block
    std::uint8_t* requestedKey = nullptr;
    const S_SHADER_PASS_ENTRY* passTable = nullptr;
    const std::uint8_t* samplerList = nullptr;
    // Pixel samplers before the shadow samplers, first shadow sampler
    // (~0 for none), shadow samplers, total.
    std::uint32_t samplerCounts[4] = {0, 0xFFFFFFFFu, 0, 0};
    const char* samplerNames[17] = {};  // entry 16: the spare of unit 16
    std::uint64_t pixelTextures[17] = {kUnsetTexture, kUnsetTexture, kUnsetTexture, kUnsetTexture,
                                       kUnsetTexture, kUnsetTexture, kUnsetTexture, kUnsetTexture,
                                       kUnsetTexture, kUnsetTexture, kUnsetTexture, kUnsetTexture,
                                       kUnsetTexture, kUnsetTexture, kUnsetTexture, kUnsetTexture,
                                       kUnsetTexture};
    float textureLayers[16] = {};
    S_MATERIAL_DESCRIPTION material = {};
    std::uint32_t materialLayerCount = 0;
    S_MATERIAL_TEXTURE_SET* textureSet = nullptr;
    CShaderTextureKindTable textureKinds = {};

    // Accessory parameter sets: the first empty slot (false when all four
    // are taken), or slot i replaced (the old set released). Both hold a
    // reference.
    bool AddAccessorySet(CShaderParameterSet* set);
    void SetAccessorySet(std::uint32_t i, CShaderParameterSet* set);
    // The accessory set whose descriptor chain holds `block`; null when none.
    CShaderParameterSet* FindAccessorySetByDescriptor(const S_SHADER_PARAMETER_BLOCK* block) const;
    // The own set first, then the accessory sets in slot order; *index is
    // negative (and the answer unusable) when no set has the name.
    CShaderParameterSet* FindParameterSet(const char* name, std::int32_t* index) const;

    // ---- set-up from a program ----
    // Connects device, allocator, program (a reference is taken), render
    // context (null: the shared default), the own set (built in
    // `ownSetMemory` from `ownChain`) and up to four accessory sets; takes
    // the program's selector records and variant key (into `keyMemory`:
    // the current key, then the requested one) and checks its stage
    // formats. False on more than four accessory sets, an unaccepted
    // stage format, or when the own parameter set-up fails.
    bool Initialize(CGraphicsDevice* device, IMemoryAllocator* allocator, CShaderProgram* program, void* ownSetMemory,
                    const S_SHADER_PARAMETER_BLOCK* ownChain, std::uint32_t accessoryCount,
                    CShaderParameterSet* const* accessories, S_STAGE_BINDING_TABLE** const variantArrays[6],
                    void* keyMemory, CShaderContext* context);
    // Stage binding tables of the variants the current technique's passes
    // use; the first failure ends it.
    bool PreparePassVariants();
    // Stage binding tables of every variant; failures are counted and the
    // walk goes on. With `discardByteCode` and no failure the program's
    // data is dropped.
    bool PrepareAllVariants(bool discardByteCode);
    virtual void ReleaseStageVariants();
    void SetFlagged(bool on) { flags = on ? flags | kFlagFlagged : flags & ~kFlagFlagged; }
    virtual bool IsFlagged() const { return (flags & kFlagFlagged) != 0; }
    // Own parameter set-up, run last by Initialize.
    virtual bool InitializeParameters() { return true; }
    // The accessory of that name; a plain shader has none.
    virtual CShaderAccessory* FindAccessory(const char*) { return nullptr; }
    // A texture handed over by texture kind: the base keeps nothing.
    virtual void OnSetTextureByKind(std::uint32_t, std::uint64_t, CResource*) {}
    virtual void SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture) {
        OnSetTextureByKind(kind, value, texture);
    }
    virtual std::uint32_t GetExtraRange(std::uint32_t* first, std::uint32_t* count) {
        if (first) *first = 0;
        if (count) *count = 0;
        return 0;
    }

    // Writes the defaults of the program's material block into the
    // parameters of the same names; false without a block or with one of
    // another version. Defaults longer than 16 float4 rows are refused.
    bool ApplyMaterialDefaults();

    // ---- passes ----
    // Gives the render context the stage variants of pass n; false when the
    // stage binding tables cannot be built or there is no such pass.
    bool ApplyPass(std::uint32_t pass);
    bool ApplyPassCompute(S_SHADER_COMPUTE_CONTEXT* compute, std::uint32_t pass);
    // Passes per technique without re-selecting the variant.
    virtual std::uint32_t PeekPassCount() const;
    virtual bool CanBeginCompute(S_SHADER_COMPUTE_CONTEXT* compute, std::uint32_t argument);
    virtual bool BeginCompute(S_SHADER_COMPUTE_CONTEXT* compute, std::uint32_t argument);
    virtual bool BeginPassCompute(S_SHADER_COMPUTE_CONTEXT* compute, std::uint32_t pass);
    // The compute form of CommitChanges: the context's sets are brought up
    // to date without recording constants.
    virtual bool CommitChangesCompute(S_SHADER_COMPUTE_CONTEXT* compute);
    virtual void EndCompute(S_SHADER_COMPUTE_CONTEXT* compute);
    // Thread-group counts of the current pass; false for shaders that
    // dispatch nothing.
    virtual bool GetDispatchSize(std::uint32_t* x, std::uint32_t* y, std::uint32_t* z);
    virtual void OnBeginPassCompute(S_SHADER_COMPUTE_CONTEXT*, std::uint32_t) {}
    // Called by BeginPass when the pass scope is already open.
    virtual void OnPassScopeOpen(std::uint32_t) {}
    // The program's name: the full name when it has one, else the short
    // name; empty without a program.
    const char* GetName() const;
    // Items of the ';'-separated text a record names at byte 36.
    static std::uint32_t CountNameListItems(const void* record);
    static std::uint32_t GetNameListItem(char* out, std::uint32_t size, const void* record, std::uint32_t index);


protected:
    virtual void SelectVariant() { UpdateVariant(); }
    // Drops the material texture set and marks the material state for a
    // new match.
    void ReleaseMaterialTextures();
};

bool IsEqualVertexLayout(const S_VERTEX_LAYOUT& a, const S_VERTEX_LAYOUT& b);

}  // namespace vexa
