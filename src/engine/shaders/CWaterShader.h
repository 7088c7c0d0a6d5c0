#pragma once
// Water surface shaders: still water with a flip-book surface, still water
// with two extra textures and a scrolling phase, and flowing water with two
// scrolling phases. The shared base turns refraction index, reflectance
// colour, depth, the material's diffuse colour and the scene lights into
// the colour, fade and Fresnel constants the water programs read.
#include <cstdint>
#include <vector>

#include "engine/shader/CShader.h"

namespace vexa {

class CCamera;
struct S_SHADER_PARAMETER_BLOCK;

// A counted list of texture binding values.
class CWaterTextureList : public CResource {
public:
    std::vector<std::uint64_t> textures;
    void Destroy() override { delete this; }
    static void operator delete(void* p) { ::operator delete(p); }
};

// A material record: its texture list and 16-byte entries (x: RGB scale,
// second word: the surface-material variant value).
struct S_WATER_MATERIAL {
    CWaterTextureList* list = nullptr;
    const std::uint32_t* entries = nullptr;  // four words per entry
    std::uint32_t entryCount = 0;
};

namespace waterparam {
enum : std::uint32_t {
    wtCol0 = 0, wtCol1, wtCol2, wtFad, wtFDif, wtFAmb, wtF0, wtF1, wtW2T, wtW2E, wtAmp, wtRGBS, wtRfIdx, wtDep,
    wtRfCol, Class0, Class1
};
}

class CWaterShaderBase : public CShader {
public:
    explicit CWaterShaderBase(CShaderContext* context);
    ~CWaterShaderBase() override;

    bool InitializeParameters() override;
    void CommitChanges() override;
    void End() override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;
    void OnSetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* holder) override;
    virtual bool UsesAlternateSurfaceTexture() const { return false; }

    void SetSurfaceTextureFromList(CWaterTextureList* list, std::uint32_t index);
    void SetSurfaceTextureFromMaterial(const S_WATER_MATERIAL& material, std::uint32_t index);
    void SetSecondTexture(std::uint64_t value, CResource* holder);

    // Format class checks against word 2 of the selected variant's key (4:
    // any). A value is a texture binding value (0 or 1: none).
    bool MatchesTexturePair(std::uint64_t a, std::uint64_t b) const;
    bool MatchesTexturePairOrAny(std::uint64_t a, std::uint64_t b) const;
    bool MatchesTextureList(const CWaterTextureList* list) const;
    bool MatchesTextureListPair(const CWaterTextureList* list, std::uint32_t i, std::uint32_t j) const;

    // Cameras for the reflection and refraction passes: `out` from `source`
    // with s times its vertical field of view; a plane is (normal, d).
    static void SetReflectionCamera(CCamera* out, const CCamera& source, const float plane[4], float s);
    static void SetReflectionCameraAtHeight(CCamera* out, const CCamera& source, float h, float s);
    static void SetRefractionCamera(CCamera* out, const CCamera& source, const float plane[4], float s);
    static void SetRefractionCameraAtHeight(CCamera* out, const CCamera& source, float h, float s);

    // The parameter table of the family (the two class parameters last).
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();
    // The depth-range accessory's table.
    static const S_SHADER_PARAMETER_BLOCK* DepthRangeParameters();

    // Runs the two updates of the commit on their own (the commit runs them
    // when their inputs changed).
    void UpdateFresnel();
    void UpdateOptics();
    // The first texture slot the water textures take.
    std::uint32_t FirstWaterSlot() const;

    float environmentMatrix[16];
    float textureRows[12] = {};
    CResource* surfaceHolder = nullptr;
    std::uint64_t surfaceView = 0;
    CResource* secondHolder = nullptr;
    std::uint64_t secondView = 0;
    CShaderParameterSet* depthRange = nullptr;
    float rgbScale = 0.0f;

protected:
    void BindTexture(std::uint32_t slot, std::uint64_t value);
    void TakeSurface(std::uint64_t value, CResource* holder);
    void ReadScale(std::uint64_t value, bool present);
    bool FullMode() const;

private:
    std::vector<float> opticsInputs_;
};

class CCalmWaterShader : public CWaterShaderBase {
public:
    explicit CCalmWaterShader(CShaderContext* context) : CWaterShaderBase(context) {}
    ~CCalmWaterShader() override;
    bool InitializeParameters() override;
    void CommitChanges() override;
    void SetFlipBook(CWaterTextureList* list, float speed);
    // The flip-book entry the timer selects (0 without a book or beyond it).
    std::uint64_t CurrentFrameTexture() const;

    CWaterTextureList* flipBook = nullptr;
    float flipSpeed = 0.0f;
};

// The two class textures of the second calm and the stream shaders.
class CWaterShaderWithExtras : public CWaterShaderBase {
public:
    explicit CWaterShaderWithExtras(CShaderContext* context) : CWaterShaderBase(context) {}
    ~CWaterShaderWithExtras() override;
    void SetExtraTexture(std::uint32_t i, std::uint64_t value, CResource* holder);

    CResource* extraHolders[2] = {};
    std::uint64_t extraViews[2] = {};

protected:
    void BindExtras();
};

class CCalmWaterShader2 : public CWaterShaderWithExtras {
public:
    explicit CCalmWaterShader2(CShaderContext* context) : CWaterShaderWithExtras(context) {}
    bool InitializeParameters() override;
    void CommitChanges() override;
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();
};

class CStreamWaterShader : public CWaterShaderWithExtras {
public:
    explicit CStreamWaterShader(CShaderContext* context) : CWaterShaderWithExtras(context) {}
    bool InitializeParameters() override;
    void CommitChanges() override;
};

}  // namespace vexa
