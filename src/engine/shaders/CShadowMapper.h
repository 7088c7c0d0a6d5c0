#pragma once
// The shadow mapper: everything needed to render one light's shadow map and
// let receivers sample it. It owns the targets, fits the light's
// view-projection each frame through the focusing (kind 1 parallel, 2
// perspective, 3 sphere-tested), brackets the caster draws with depth bias
// and alpha test, makes the jitter volume texture and writes the shadow
// constants receivers read from the render context's system set.
//
// The operations also go by the names the engine's scene code uses:
// SetTarget, SetTargetKeepMasks, SetTargets, SetComparisonSampling, Gather,
// Fit, GetCasterSink, GetBoundsSink, BeginFace, EndFace,
// UpdateSamplingFlags, ClearSamplingFlags and SetReceiverParameters are the
// same slots; faces to clear and faces to render are its active-face and
// update masks.
#include <cstdint>
#include <new>

#include "engine/core/CResource.h"
#include "engine/shaders/ShadowFocus.h"

namespace vexa {

class CDisplayList;
class CGraphicsDevice;
class CRenderSurface;
class CShader;
class CShaderContext;
class CShaderParameterSet;
class CTexture;
class IMemoryAllocator;
struct CTextureBody;
struct S_SHADER_PARAMETER_BLOCK;

// What a receiving shader declares about its shadows.
struct SShadowReceiver {
    bool receives = false;
    uint32_t shadowMode = 0;
    uint32_t samplerMode = 0;     // 2: the fallback texture goes to pixel slot 15
    uint32_t cascadeVariant = 0;  // index into the cascades-per-variant table
    bool updatesDepthPlane = false;  // the program variant's flag 0x400
    bool refreshesState = false;     // the feature word's bit 10
};

// Projection kind 1: light-space limit and caster boxes.
struct SShadowParallelBlock {
    SShadowBox limit;
    SShadowBox accumulated;
    int32_t enable = 0;
    bool hasCasters = false;
    bool receiver = false;
    int32_t targetWidth = 0, targetHeight = 0;
    float limitValue = kShadowFloatMax;
    Matrix4 transform = Matrix4::identity();  // the light view the boxes are in
    uint32_t spare = 0;
    void Reset();
};

// Projection kinds 2 and 3: angular extents of the casters.
struct SShadowPerspectiveBlock {
    float limitDepth = kShadowFloatMax;
    float maxX = 0.0f, maxY = 0.0f;
    float zMin = kShadowEmptyBox, zMax = -kShadowEmptyBox;
    float epsilon = 1e-5f;
    int32_t enable = 0;
    bool hasCasters = false;
    void Reset();
    void Grow(float x, float y, float z);
};

class CShadowMapper;
// A caster or bounds sink: the faces (or cascades) that take the box;
// `nearOut` (may be null) gets the caster's near.
using ShadowCasterSink = uint32_t (*)(CShadowMapper* mapper, const SOrientedBoxRows& bounds, float* nearOut);

// Target format class of an engine format code; 5 is a depth format.
uint32_t ShadowTargetFormatClass(uint32_t formatCode);
constexpr uint32_t kShadowNoFormatClass = 0x7FFFFFFF;

class CShadowMapper : public CResource {
public:
    static constexpr uint32_t kMaxTargets = 4;
    static constexpr uint32_t kMaxExtraTargets = 8;
    static constexpr uint32_t kJitterSize = 32;
    static constexpr uint32_t kFallbackSlot = 15;

    // The mapper and its own parameter set in one block of `allocator`
    // (null: the engine's default); null when memory runs out.
    static CShadowMapper* Create(IMemoryAllocator* allocator);
    // The "sbias" block every mapper's own set starts with.
    static const S_SHADER_PARAMETER_BLOCK* BaseParameterBlock();

    ~CShadowMapper() override;
    void Destroy() override;

    // ---- slots 4-18 ----
    virtual bool SetRenderTarget(CTexture* target, CTexture* second);
    virtual bool SetRenderTargetKeepMasks(CTexture* target, CTexture* second);
    virtual bool SetRenderTargetSlice(CTexture* target, int32_t slice, CTexture* second, bool flag);
    virtual bool SetRenderTargetSliceKeepMasks(CTexture* target, int32_t slice, CTexture* second, bool flag);
    virtual void SetCompareMode(bool on);
    virtual void PrepareFrame();
    virtual void FitProjection();
    virtual ShadowCasterSink GetCasterCallback(uint32_t kind);
    virtual ShadowCasterSink GetReceiverTest(uint32_t kind);
    virtual uint32_t BeginRender(CDisplayList* list, int32_t face);
    virtual void EndRender(CDisplayList* list);
    virtual bool ResetBounds();
    virtual void MarkTargetsForSampling();
    virtual void UnmarkTargets();
    virtual void UploadShadowParameters(const SShadowReceiver& receiver);

    // ---- the scene code's names for the same operations ----
    bool SetTarget(CTexture* t, CTexture* d) { return SetRenderTarget(t, d); }
    bool SetTargetKeepMasks(CTexture* t, CTexture* d) { return SetRenderTargetKeepMasks(t, d); }
    void SetComparisonSampling(bool on) { SetCompareMode(on); }
    void Gather() { PrepareFrame(); }
    void Fit() { FitProjection(); }
    ShadowCasterSink GetCasterSink(uint32_t kind) { return GetCasterCallback(kind); }
    // The form that may reserve room for caster points on the frame's
    // allocator (room for boxCount boxes); the base reserves nothing.
    virtual ShadowCasterSink GetCasterSink(uint32_t kind, IMemoryAllocator* frame, uint32_t boxCount) {
        return GetCasterCallback(kind);
    }
    ShadowCasterSink GetBoundsSink(uint32_t kind) { return GetReceiverTest(kind); }
    bool BeginFace(CDisplayList* list, int32_t face) { return BeginRender(list, face) != 0; }
    void EndFace(CDisplayList* list) { EndRender(list); }
    void UpdateSamplingFlags() { MarkTargetsForSampling(); }
    void ClearSamplingFlags() { UnmarkTargets(); }
    void SetReceiverParameters(const SShadowReceiver& r) { UploadShadowParameters(r); }
    // A receiver described by its shader's configuration record.
    static SShadowReceiver ReceiverOf(const CShader* shader);

    // ---- non-virtual operations ----
    virtual bool SetRenderTargets(CTexture* const* targets, CTexture* const* seconds, uint32_t count);
    bool SetTargets(CTexture* const* targets, CTexture* const* seconds, uint32_t count) {
        return SetRenderTargets(targets, seconds, count);
    }
    bool SetExtraColorTargets(CTexture* const* targets, uint32_t n, int32_t slice);
    bool UpdateExtraColorTargets(CTexture* const* targets, uint32_t n, int32_t slice);
    void SetShadowTexture(uint32_t index, CTexture* texture);
    void SetJitterTexture(CTexture* texture);
    void ReleaseJitterTexture();
    bool CreateJitterTexture(CGraphicsDevice* device);
    bool CreateFallbackTexture(CGraphicsDevice* device);
    void BindFallbackTexture(CDisplayList* list);
    void SetLightSize(float size);
    float GetLightSizeParameter() const { return lightSize * 0.003f; }
    // The "vS2LZ" block from the texture matrix; the old block stays when
    // the matrix cannot be inverted.
    void ComputeLightDepthPlanes(const Matrix4& textureMatrix);
    // The same eight floats into `out`; false (out untouched) for a
    // singular matrix.
    bool ComputeLightDepthBlock(const Matrix4& textureMatrix, float out[8]) const;
    void SetWorldToShadowMatrices(CShaderContext* context, const Matrix4* matrices, uint32_t count);
    void SetSampleLoopCount(CShaderContext* context, uint32_t count);
    void SetDepthBias(CDisplayList* list, float constant, float slope);

    // The render context the mapper writes (null: the default one).
    CShaderContext* Context() const;
    CShaderParameterSet* OwnParameters() const { return ownSet; }
    // "sbias" as (depth bias, slope bias, unused, alpha reference / 255).
    void GetBias(float out[4]) const;
    void SetBias(const float bias[4]);
    // Takes the bias values (a, b, c; a negative c becomes -1) and derives
    // "sbias" from them: (a / 2, b), both negated under the sign flag, the
    // other two components kept. With the list's depth-bias switch on the
    // new bias is recorded at once.
    void ApplyBiasValues(float a, float b, float c, CDisplayList* list);

    // ---- state ----
    uint32_t clearFlags = 63;
    uint32_t faceCount = 1;
    uint32_t extraPopFlags = 0;
    uint32_t formatClass = kShadowNoFormatClass;
    Matrix4 lightViewProjection = EmptyShadowMatrix();
    Vector4 planes[3] = {};  // "vLPlane"
    Vector4 lightSizeAxis[2] = {{1, 0, 0, 0}, {0, 0, 1, 0}};
    Vector4 lightDirection{0, 1, 0, 0};
    float lightSize = 1.0f;
    float jitterRadius = 1.0f;
    float farValue = 1000.0f;
    uint32_t sampleLoopCount = 12;
    float depthPlanes[8] = {0, 0, -1, 0, 0, 0, 0, 1};  // "vS2LZ" source
    bool depthPlanesDirty = false;
    // The frame's receivers; cleared by PrepareFrame.
    const SOrientedBoxRows* receivers = nullptr;
    uint32_t receiverCount = 0;

    CTexture* renderTargets[kMaxTargets] = {};
    CTexture* secondTargets[kMaxTargets] = {};
    CTexture* shadowTextures[kMaxTargets] = {};
    const CTextureBody* shadowBindings[kMaxTargets] = {};
    CTexture* fallbackTexture = nullptr;
    CTexture* jitterTexture = nullptr;
    int32_t slice = -1;
    CTexture* extraTargets[kMaxExtraTargets] = {};
    uint32_t extraCount = 0;
    int32_t extraSlice = -1;
    uint32_t facesToClear = 0;
    uint32_t facesToRender = 0;
    // Set while SetRenderTargets holds at least one target; the owner's
    // flag that targets still have to be handed over.
    bool targetsSet = false;
    bool targetsNeeded = false;

    // Camera and light, written by the owner each frame; the projection
    // kind is scene.lightKind.
    SShadowScene scene;
    float casterMinDepth = 0.0f;
    Matrix4 lightView = Matrix4::identity();
    SShadowParallelBlock parallel;
    SShadowPerspectiveBlock perspective;  // kind 2
    SShadowPerspectiveBlock sphere;       // kind 3
    SPointFocusBounds pointBounds;
    SSpotFocusBounds spotBounds;

    // Saved by BeginRender, restored by EndRender.
    float savedDepthBias = 0.0f, savedSlopeBias = 0.0f;
    uint32_t savedAlphaRef = 0, savedAlphaFunc = 0;
    bool savedDepthBiasSwitch = false;
    uint8_t savedColorMasks = 0;   // bit per colour target: writes were on
    uint8_t savedColorFlags = 0;   // bit 7: only target 0 was touched
    bool depthOnly = false;
    bool scissorWasOff = false;
    uint32_t pushedCount = 0;

    float biasA = 0.0f, biasB = 0.0f, biasC = -1.0f;
    bool biasSignFlag = false;
    bool compareMode = false;
    int32_t fallbackWidth = 0, fallbackHeight = 0;

    CShaderContext* context = nullptr;

protected:
    alignas(16) float uploadPlanes[12][4] = {};
    alignas(16) float uploadDepth[8][4] = {};
    alignas(16) float uploadTexel[2][4][4] = {};
    alignas(16) float uploadOffsets[4][4] = {};

    CShaderParameterSet* ownSet = nullptr;
    IMemoryAllocator* allocator_ = nullptr;

    CShadowMapper() = default;
    // Builds the own set behind the object from `block`; writes the default
    // "sbias".
    bool InitializeOwnSet(void* memory, const S_SHADER_PARAMETER_BLOCK* block);
    // Room for an object of `objectBytes` and the set of `block` behind it;
    // `allocator` becomes the one used (null: none could be found).
    static void* AllocateMapper(IMemoryAllocator** allocator, uint64_t objectBytes,
                                const S_SHADER_PARAMETER_BLOCK* block);
    static uint64_t ObjectBytes(uint64_t size) { return (size + 15) & ~uint64_t(15); }
    template <class T>
    static T* CreateIn(IMemoryAllocator* allocator, const S_SHADER_PARAMETER_BLOCK* block) {
        void* memory = AllocateMapper(&allocator, ObjectBytes(sizeof(T)), block);
        if (!memory) return nullptr;
        T* mapper = new (memory) T();
        mapper->allocator_ = allocator;
        mapper->InitializeOwnSet(static_cast<uint8_t*>(memory) + ObjectBytes(sizeof(T)), block);
        return mapper;
    }

    bool SetTargetEntry(uint32_t index, CTexture* target, CTexture* second);
    void ApplySamplingBits(CTexture* texture) const;
    // The render view of the target (slice -1: the first) and of the
    // extra colour targets.
    static CRenderSurface* ViewOf(CTexture* texture, int32_t slice);
    // Pushes the level of target `t`; the number of colour targets pushed
    // goes to pushedCount. False when the device refuses.
    bool PushTargets(CDisplayList* list, uint32_t t, bool clear);
    void SaveAndSetCasterStates(CDisplayList* list);
    void RestoreCasterStates(CDisplayList* list);
    uint32_t PopFlags() const;
    void UpdateSlopeFromPlanes(const float* planes8);
    void WriteViewProjection(const Matrix4& m);
    void WriteTexelSize(CShaderContext* ctx, uint32_t w, uint32_t h);
    // Array parameters of the context's system set ("vLPlane", "vS2LZ",
    // "scSMD", "scSM2D", "vSMOf") over storage the mapper lends.
    void WriteContextArray(uint32_t index, const float* values, uint32_t entries);
    void ReleaseTargets();
    void UnbindContextStorage();
};

// The draws of the random generator the jitter texture is made from: the C
// runtime's range (0..32767) from seed 1, the same on every host.
class CJitterRandom {
public:
    explicit CJitterRandom(uint32_t seed = 1) : state_(seed) {}
    uint32_t Next();

private:
    uint32_t state_;
};

// The 32 x 32 x 32 texels (four bytes each, x fastest, then y, then z) of
// the jitter volume texture.
void FillShadowJitterVolume(uint8_t* out);

}  // namespace vexa
