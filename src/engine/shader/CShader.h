#pragma once
// Shader core as the scene draw loop uses it: the shader with its passes, the
// render context (shader context) it binds to with the fog, shading-mode and
// tint constants, and the vertex-layout description with its comparison.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

struct S_SHADER_ENVIRONMENT {
    S_FOG_PARAM fog;
};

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

    // Shader bound by Begin; per-pass mode entered by BeginPass.
    CShader* boundShader = nullptr;
    bool perPassMode = false;
};

class CResource;
class CTexture;

class CShader {
public:
    static constexpr std::uint32_t kFlagPerRecordPasses = 1u << 0;
    static constexpr std::uint32_t kFlagVariantDirty = 1u << 5;

    explicit CShader(CShaderContext* context, std::uint32_t passCount = 1, std::uint32_t flags = 0)
        : context(context), passCount(passCount), flags(flags) {}
    virtual ~CShader() = default;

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

    // The current program's pass count (the variant re-selected first).
    std::uint32_t GetProgram() { return GetPassCount(); }

    // ---- parameters: a table of named values, set before a draw and
    // uploaded by CommitChanges ----
    // Type codes: 1-4 one to four floats, 5 a 32-bit integer, 6 a boolean
    // as a 32-bit 0 or 1.
    static constexpr std::uint32_t kParamFloat1 = 1, kParamFloat2 = 2, kParamFloat3 = 3, kParamFloat4 = 4,
                                   kParamInt = 5, kParamBool = 6;
    // Adds a parameter to the table (the shader file's parameter list);
    // returns its index, the existing one for a name already there.
    std::int32_t AddParameter(const char* name);
    // Index of the parameter, -1 when the shader has none of that name.
    std::int32_t FindParameter(const char* name) const;
    // Stores count values of the type; false for an unknown handle or type.
    virtual bool SetParameter(std::int32_t handle, std::uint32_t type, std::uint32_t count, const void* data);
    bool SetParameterByName(const char* name, std::uint32_t type, std::uint32_t count, const void* data);
    // The 32-bit words last stored for a parameter (empty when never set).
    const std::vector<std::uint32_t>* ParameterWords(std::int32_t handle) const;
    // Uploads what was set since the last commit.
    virtual void CommitChanges();
    // Instance matrices (row-major 4 x 4 floats); instance 0 carries the
    // drawn object's transform.
    virtual void CommitWorldMatrices(std::uint32_t first, std::uint32_t count);
    virtual void SetWorldMatrix(std::uint32_t instance, const float matrix[16]);
    const float* WorldMatrix(std::uint32_t instance) const;

    struct Parameter {
        std::string name;
        std::uint32_t type = 0;
        std::vector<std::uint32_t> words;
        bool changed = false;
    };
    std::vector<Parameter> parameters;
    std::vector<std::array<float, 16>> worldMatrices;
    std::uint32_t commits = 0;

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

protected:
    virtual void SelectVariant() {}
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
bool IsEqualVertexLayout(const S_VERTEX_LAYOUT& a, const S_VERTEX_LAYOUT& b);

}  // namespace vexa
