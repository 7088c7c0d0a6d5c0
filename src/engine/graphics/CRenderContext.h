#pragma once
// The render context: the one place the engine talks to a GPU context. It
// mirrors fixed-function state in plain fields so that a request that
// changes nothing costs a comparison, keeps the state as packed keys, and
// turns the keys into state objects only just before a draw.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/graphics/RenderStateKeys.h"

#include "platform/GraphicsDeviceObjects.h"

namespace platform {
class GpuDevice;
class GpuContext;
}  // namespace platform

namespace vexa {

struct CTextureBody;

class CStateCache;
class CRenderSurface;
class CGraphicsDevice;
class CDeviceShader;
class CVertexShader;
class CPixelShader;
class CHullShader;
class CDomainShader;
class CGeometryShader;
class CComputeShader;
class CVertexBuffer;
class CIndexBuffer;
class CVertexDeclaration;
class CConstantBuffer;
class CGpuBuffer;
class CVertexList;
class CEventMarkers;

struct TargetLevel {
    uint32_t colorCount = 0;
    uint32_t viewportCount = 0;
    CRenderSurface* depth = nullptr;
    CRenderSurface* colors[8] = {};
    CRenderSurface* sizeSource = nullptr;
    SRect* scissors = nullptr;
    SRect* viewports = nullptr;
    SRect ownScissors[16];
    SRect ownViewports[16];
};

// Interface viewport record.
struct SViewport {
    int32_t width = 0, height = 0, x = 0, y = 0;
    float minDepth = 0.0f, maxDepth = 1.0f;
};

enum ClearFlags : uint32_t { kClearColor = 0xF, kClearDepth = 0x10, kClearStencil = 0x20 };

struct StateConfig {
    uint32_t levelCount = 32;
    uint32_t samplerCapacity = 100;
    uint32_t rasterizerCapacity = 100;
    uint32_t blendCapacity = 100;
    uint32_t depthStencilCapacity = 100;
};

enum RenderDirty : uint32_t {
    kDirtyRasterizer = 1u << 0,
    kDirtyBlend = 1u << 1,
    kDirtyDepthStencil = 1u << 2,
    kDirtyInputLayout = 1u << 3,
};

constexpr uint32_t kNoTopology = 9;
constexpr float kAlphaPassAll = -3.4028235e38f;

class CRenderContext {
public:
    // Neither pointer is owned; the GPU context gets a reference while held.
    CRenderContext(platform::GpuDevice* device, platform::GpuContext* context);
    virtual ~CRenderContext();
    CRenderContext(const CRenderContext&) = delete;
    CRenderContext& operator=(const CRenderContext&) = delete;

    // Creates the four state caches; false when the configuration cannot be
    // used.
    virtual bool Initialize(const StateConfig& config);

    void ResetStateCache();

    platform::GpuSamplerState* FindOrCreateSamplerState(const SamplerKey& key);
    platform::GpuRasterizerState* FindOrCreateRasterizerState(const RasterizerKey& key);
    platform::GpuBlendState* FindOrCreateBlendState(const BlendKey& key);
    platform::GpuDepthStencilState* FindOrCreateDepthStencilState(const DepthStencilKey& key);
    enum class CacheKind { Sampler, Rasterizer, Blend, DepthStencil };
    void FlushStateCache(CacheKind kind);
    const CStateCache* StateCache(CacheKind kind) const;

    // Before every draw: topology, then the dirty state objects. False when
    // the draw must be skipped.
    bool CommitStates(uint32_t primitiveType);

    // ---- setters: nothing happens when the value is the mirror's ----
    void SetDepthWrite(bool on);
    void SetColorWriteMask(uint32_t target, bool red, bool green, bool blue, bool alpha);
    void SetColorWrite(uint32_t target, bool color, bool alpha) { SetColorWriteMask(target, color, color, color, alpha); }
    void SetMultisample(bool on);
    void SetAntialiasedLines(bool on);
    void SetBlendAll(uint32_t value);
    // Target 255 sets all eight.
    void SetBlend(uint32_t target, uint32_t value);
    void SetBlendEnable(uint32_t target, bool on);
    void SetFillMode(uint32_t mode);
    void SetScissorEnable(bool on);
    void SetDepthEnable(bool on);
    void SetDepthFunc(uint32_t func);
    void SetAlphaTestEnable(bool on);
    void SetAlphaFunc(uint32_t func, uint32_t reference);
    void SetStencilEnable(bool on);
    void SetStencilFunc(uint32_t func, uint32_t reference, uint32_t readMask);
    void SetStencilOps(uint32_t fail, uint32_t depthFail, uint32_t pass);
    void SetStencilWriteMask(uint32_t mask);
    void SetCullMode(uint32_t mode);
    void SetDepthBiasEnable(bool on);
    void SetDepthBias(float slopeScaled, float bias);
    void SetClipPlaneMask(uint32_t mask);
    void SetClipPlane(uint32_t index, const float plane[4]);
    void SetAlphaToCoverage(bool on);
    void SetDefault2DStates();

    // The engine depth format of the top render-target level's depth surface
    // (0 for none); the integer depth bias depends on it.
    void SetTopDepthFormat(uint32_t format);
    // A hull shader with another control-point count invalidates a cached
    // patch topology.
    void SetPatchControlPoints(uint32_t count);

    // A fresh GPU context holds none of the mirrored state: the top level is
    // bound again and the next draw sets topology and the state objects.
    void ForgetAppliedState();
    // Draws vertices of the bound streams; skipped when the state cannot be
    // committed.
    void Draw(uint32_t primitiveType, uint32_t startVertex, uint32_t vertexCount);
    uint32_t drawCalls() const { return drawCalls_; }

    // ---- render-target stack ----
    // Null when the stack is full or the surfaces do not go together.
    TargetLevel* PushTargetLevel(CRenderSurface* const* colors, CRenderSurface* depth, uint32_t count);
    // A null colour takes the top level's surface of that index, a null depth
    // the top level's depth surface.
    bool PushRenderTargets(CRenderSurface* const* colors, CRenderSurface* depth, uint32_t count, bool fullViewport,
                           uint32_t clearFlags, uint32_t color, float depthValue, uint32_t stencil);
    // The push with viewport 0 and scissor 0 given: none for the full size
    // source, an empty pair for the rectangles the size source holds.
    struct SRectPair {
        SRect viewport, scissor;
    };
    bool PushLevel(CRenderSurface* const* colors, CRenderSurface* depth, uint32_t count,
                   const std::optional<SRectPair>& rects, uint32_t clearFlags, uint32_t color, float depthValue,
                   uint32_t stencil);
    void PopRenderTargets(uint32_t flags);
    void BindTopLevel();
    // Clears the targets of the top level within viewport 0 (and scissor 0
    // when scissoring). Only whole-target clears are made so far.
    void Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil);
    void SetViewport(const SViewport& viewport) { SetViewports(1, &viewport); }
    void SetViewports(uint32_t count, const SViewport* viewports);
    void SetScissorRect(const SRect& rect) { SetScissorRects(1, &rect); }
    void SetScissorRects(uint32_t count, const SRect* rects);
    uint32_t GetColorTargetCount() const;
    CRenderSurface* GetDepthTarget() const;
    CRenderSurface* TopColor(uint32_t index) const;
    uint32_t GetViewportCount() const;
    SViewport GetViewport(uint32_t index) const;
    SRect GetScissorRect(uint32_t index) const;
    int32_t topLevelIndex() const { return top_; }

    // ---- frames and copies ----
    // The surfaces a frame draws into and the back buffer copies can land
    // in; the device names them after every Setup.
    void SetFrameTargets(CRenderSurface* color, CRenderSurface* depth, CRenderSurface* backBuffer);
    CRenderSurface* frameColor() const { return frameColor_; }
    CRenderSurface* frameDepth() const { return frameDepth_; }
    CRenderSurface* backBufferSurface() const { return backBuffer_; }
    // Frame start: the pixel samplers go back to the default sampler, then
    // the frame's targets are pushed with the full viewport and cleared.
    // False when there is no frame target or the push is refused.
    bool BeginFrame(uint32_t clearFlags, uint32_t color, float depth, uint32_t stencil);
    // Frame end: the base level is popped and every binding forgotten.
    void EndFrame(uint32_t flags);
    uint32_t framesEnded() const { return framesEnded_; }
    // Copies a rectangle of a texture into a rectangle of a surface: one
    // region copy when sizes and formats agree, else a textured quad drawn
    // with the built-in copy shader (point sampling for equal sizes, linear
    // otherwise). Every binding and state it touches is put back.
    void CopyTextureToSurface(CRenderSurface* destination, const SRect& destinationRect, const CTextureBody* source,
                              const SRect& sourceRect);
    // Every texture slot showing the resource is emptied (a surface about
    // to be drawn into must not be read at the same time).
    void UnbindShaderResource(const platform::GpuResource* resource);

    // ---- inspection ----
    const RasterizerKey& rasterizerKey() const { return rasterizerKey_; }
    const BlendKey& blendKey() const { return blendKey_; }
    const DepthStencilKey& depthStencilKey() const { return depthStencilKey_; }
    const uint32_t* blendTargetWords() const { return blendWords_; }
    uint32_t dirtyFlags() const { return dirty_; }
    uint32_t cachedTopology() const { return topology_; }
    uint32_t blendValue(uint32_t target) const { return blend_[target & 7]; }
    uint32_t cullMode() const { return cullMode_; }
    uint32_t fillMode() const { return fillMode_; }
    float alphaThreshold() const { return alphaThreshold_; }
    const float* clipPlaneStaging(uint32_t index) const { return clipStaging_[index & 7]; }
    uint32_t stencilRef() const { return stencilRef_; }
    uint32_t pixelConstantsDirty() const { return pixelConstantsDirty_; }
    uint32_t clipConstantsVersion() const { return clipVersion_; }
    uint32_t immediatePixelMode() const { return immediatePixelMode_; }
    uint32_t stateFailures() const { return stateFailures_; }
    platform::GpuContext* gpuContext() const { return context_; }
    // Raised by every setter that changed something; the recorder writes a
    // command only then.
    uint64_t stateVersion() const { return stateVersion_; }
    // The mirrored fixed-function values, for callers that save some of
    // them and put them back later.
    struct SFixedStates {
        uint8_t colorWrite[8] = {};  // red, green, blue bits
        bool alphaWrite[8] = {};
        bool blendEnable[8] = {};
        bool depthEnable = false, depthWrite = false;
        uint32_t depthFunc = 0;
        bool stencilEnable = false;
        uint32_t stencilFunc = 0, stencilRef = 0, stencilReadMask = 0;
        uint32_t stencilFail = 0, stencilDepthFail = 0, stencilPass = 0, stencilWriteMask = 0;
        bool alphaTestEnable = false;
        uint32_t alphaFunc = 0, alphaRef = 0;
        uint32_t cullMode = 0, fillMode = 0;
    };
    SFixedStates fixedStates() const;
    // Mirrored depth bias and scissor switch, for the same callers.
    bool depthBiasEnabled() const { return depthBiasEnable_; }
    float depthBias() const { return depthBias_; }
    float slopeBias() const { return slopeBias_; }
    bool scissorEnabled() const { return scissorEnable_; }
    platform::GpuDevice* device() const { return device_; }

protected:
    // The layout for the bound vertex shader, declaration and stream
    // frequencies; false when none can be made (the draw is skipped).
    virtual bool ResolveInputLayout(platform::GpuInputLayout** layout);

private:
    void ApplyViewports();
    void ApplyScissors(uint32_t count);
    void UpdateAlphaThreshold();
    void UpdateDepthBias();
    void RebuildClipStaging();

    platform::GpuDevice* device_;
    platform::GpuContext* context_;
    StateConfig config_{};
    std::unique_ptr<CStateCache> caches_[4];

    // Mirror.
    uint32_t cullMode_ = 2, fillMode_ = 3;
    uint32_t blend_[8] = {};
    uint32_t stencilFunc_ = 7, stencilRef_ = 0, stencilReadMask_ = 255, stencilFail_ = 0, stencilDepthFail_ = 0,
             stencilPass_ = 0, stencilWriteMask_ = 255;
    uint32_t alphaFunc_ = 7, alphaRef_ = 0, depthFunc_ = 1;
    float viewportMinDepth_[16] = {}, viewportMaxDepth_[16] = {};
    bool multisample_ = false, stencilEnable_ = false, alphaTestEnable_ = false, depthEnable_ = true;
    bool blendEnable_[8] = {};
    uint8_t colorWriteMask_[8] = {};
    bool alphaWrite_[8] = {};
    bool depthWrite_ = true, scissorEnable_ = false, depthBiasEnable_ = false;
    uint32_t immediatePixelMode_ = 4;
    float slopeBias_ = 0, depthBias_ = 0;
    uint32_t clipPlaneMask_ = 0;
    float clipPlanes_[8][4] = {};
    uint32_t gsParam0_ = 0;
    float gsParam1_ = 1.0f;

    RasterizerKey rasterizerKey_;
    BlendKey blendKey_;
    uint32_t blendWords_[7] = {};
    DepthStencilKey depthStencilKey_;
    uint32_t topology_ = kNoTopology;
    uint32_t controlPoints_ = 0;
    float clipStaging_[8][4] = {};
    float alphaThreshold_ = kAlphaPassAll;
    uint32_t dirty_ = 0;
    uint32_t pixelConstantsDirty_ = 0;
    uint32_t clipVersion_ = 0;
    uint32_t topDepthFormat_ = 0;
    uint32_t stateFailures_ = 0;
    uint64_t stateVersion_ = 0;
    uint32_t drawCalls_ = 0;
    std::vector<TargetLevel> levels_;
    int32_t top_ = -1;
    CRenderSurface* frameColor_ = nullptr;
    CRenderSurface* frameDepth_ = nullptr;
    CRenderSurface* backBuffer_ = nullptr;
    uint32_t framesEnded_ = 0;

public:
    // ==== Shader stages, bindings, constants, draws and immediate drawing ====
    // Binding setters compare with the mirror first. Shader, buffer-view and
    // access-view setters draw an open immediate batch before they change
    // anything.
    void SetVertexShader(CVertexShader* shader);
    void SetPixelShader(CPixelShader* shader);
    void SetGeometryShader(CGeometryShader* shader);
    void SetHullShader(CHullShader* shader);
    void SetDomainShader(CDomainShader* shader);
    void SetComputeShader(CComputeShader* shader);
    // Frequency 1 per-vertex data, 0 per-instance data with a step rate of 1.
    void SetVertexBuffer(uint32_t slot, CVertexBuffer* buffer, uint32_t stride, uint32_t offset, uint32_t frequency);
    void SetIndexBuffer(CIndexBuffer* buffer);
    void SetVertexDeclaration(CVertexDeclaration* declaration);
    void SetStreamOutTarget(uint32_t slot, CVertexBuffer* buffer, uint32_t offset);
    // Binds the GPU buffer of a constant buffer; with data its bytes are
    // written first (discard map).
    void SetConstantBuffer(uint32_t stage, uint32_t slot, CConstantBuffer* buffer, const void* data = nullptr);
    void SetBufferView(uint32_t stage, uint32_t slot, CGpuBuffer* buffer);
    void SetRenderTargetUAV(uint32_t slot, platform::GpuView* view);
    void SetComputeUAV(uint32_t slot, platform::GpuView* view);
    void CopyBuffer(CGpuBuffer* destination, CGpuBuffer* source);
    void Dispatch(uint32_t x, uint32_t y, uint32_t z);
    void SetGeometryShaderInt(uint32_t value);
    void SetGeometryShaderFloat(float value);

    // The core of the texture setters: a shader view and its sampling key in
    // one slot. A null view unbinds the slot and binds the default sampler
    // (key none); otherwise the sampler is bound when the key changes and
    // the view when it changes.
    void SetShaderViewWithSampler(uint32_t stage, uint32_t slot, platform::GpuView* view, const SamplerKey& key);
    // The view alone, the slot's sampler left as it is.
    void SetShaderView(uint32_t stage, uint32_t slot, platform::GpuView* view);
    // A texture body's view in use (sRGB or linear) with its sampling key;
    // a null body unbinds the slot, a body without that view changes nothing.
    void SetTextureWithSampler(uint32_t stage, uint32_t slot, const CTextureBody* body);
    // The body's view alone, the slot's sampler left as it is.
    void SetTexture(uint32_t stage, uint32_t slot, const CTextureBody* body);
    void SetDefaultSamplerState(platform::GpuSamplerState* sampler) { defaultSampler_ = sampler; }
    SamplerKey samplerKey(uint32_t stage, uint32_t slot) const {
        return stage < 6 && slot < 16 ? samplerKeys_[stage][slot] : SamplerKey::none();
    }
    // Sampler-change batches of a stage: the changes below mark the slots
    // whose key changed; the outermost end binds their sampler states.
    void BeginSamplerChanges(uint32_t stage);
    void EndSamplerChanges(uint32_t stage);
    // Engine address codes for U, V, W; filters 0 point, 1 linear, 2
    // anisotropic (mip: 0 none, 1 point, 2 linear).
    void SetSamplerAddress(uint32_t stage, uint32_t u, uint32_t v, uint32_t w);
    void SetSamplerFilter(uint32_t stage, uint32_t magnification, uint32_t minification, uint32_t mip);
    void SetSamplerLodBias(uint32_t stage, float bias);
    void SetSamplerMinLod(uint32_t stage, uint32_t level);
    void SetSamplerAnisotropy(uint32_t stage, uint32_t index);

    // CPU copies of the constant buffers, per stage and slot: resized keeping
    // `keep` bytes (false, old copy kept, when memory runs out).
    virtual bool AllocateConstantShadow(uint32_t stage, uint32_t slot, uint32_t keep, uint32_t newSize);
    // Writes at a location (bits 28-31 slot, 0-15 byte offset) and marks the
    // slot for upload at the next draw.
    void WriteConstants(uint32_t stage, uint32_t location, const void* data, uint32_t bytes);
    const uint8_t* ConstantShadow(uint32_t stage, uint32_t slot) const;
    uint32_t ConstantShadowSize(uint32_t stage, uint32_t slot) const;
    uint32_t ConstantDirtyMask(uint32_t stage) const { return stage < 6 ? constantDirty_[stage] : 0; }
    void UploadConstantBuffers(uint32_t stage, const CDeviceShader* shader);
    // Frame end: every binding is forgotten (mirror and GPU context).
    void ForgetBindings();
    // The mirror forgets a stage's shader, so its next binding is made again.
    void ForgetShader(uint32_t stage) {
        if (stage < 6) shaders_[stage] = nullptr;
    }

    // Ordinary draws: skipped when the state cannot be committed.
    void DrawIndexed(uint32_t primitiveType, uint32_t startIndex, uint32_t indexCount);
    void DrawIndexedInstancedAll(uint32_t primitiveType, uint32_t instances);
    void DrawIndexedInstanced(uint32_t primitiveType, uint32_t startIndex, uint32_t indicesPerInstance,
                              uint32_t instances);
    void DrawInstanced(uint32_t primitiveType, uint32_t verticesPerInstance, uint32_t instances,
                       uint32_t startVertex, uint32_t startInstance);
    void DrawInstancedIndirect(uint32_t primitiveType, CGpuBuffer* arguments, uint32_t offset);
    void DrawIndexedInstancedIndirect(uint32_t primitiveType, CGpuBuffer* arguments, uint32_t offset);
    void DrawAuto(uint32_t primitiveType);
    // Vertices from the caller's memory through the immediate vertex ring;
    // an open immediate batch is drawn first.
    void DrawUserPrimitives(uint32_t primitiveType, uint32_t vertexCount, const void* data, uint32_t stride);
    void DrawPrimitiveList(CVertexList* list, uint32_t start, uint32_t count);

    // Immediate drawing. The rings hold `vertexCapacity` 24-byte vertices
    // (0: no rings, as on the recorder); the built-in shaders and
    // declaration gain a reference each.
    bool CreateImmediateObjects(CGraphicsDevice* device, uint32_t vertexCapacity, CVertexShader* vertexShader,
                                CPixelShader* const* pixelShaders, CVertexDeclaration* declaration);
    void ReleaseImmediateObjects();
    bool BeginImmediate();
    void EndImmediate();
    void SetImmediateVertexShader(CVertexShader* shader);
    void SetImmediatePixelMode(uint32_t mode, CPixelShader* custom);
    void SetImmediatePixelScale(float sx, float sy);
    void SetImmediateColor(const float color[4]);
    // Corners 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right; the
    // depth word is stored unchanged. Each returns 0 when dropped.
    uint32_t DrawQuad(const float positions[8], const float uvs[8], const uint32_t colors[4], uint32_t depth);
    uint32_t DrawQuadColor(const float positions[8], const float uvs[8], uint32_t color, uint32_t depth);
    uint32_t DrawRect(const float rect[4], const float uvRect[4], uint32_t color, uint32_t depth);
    uint32_t DrawTriangle(const float positions[6], const float uvs[6], const uint32_t colors[3], uint32_t depth);
    uint32_t DrawTriangleColor(const float positions[6], const float uvs[6], uint32_t color, uint32_t depth);
    void DrawLine(float x1, float y1, float x2, float y2, uint32_t color, uint32_t depth);
    virtual void FlushImmediateBatch();
    // Debug event markers (commands 81-83), sent after the batched geometry;
    // the marker object is made on first use.
    bool EnableEvents(bool on);
    bool BeginEvent(uint32_t colour, const char* text);
    bool EndEvent();
    bool eventsEnabled() const;

    bool isImmediate() const { return imm_.active; }
    uint32_t immediateDraws() const { return imm_.draws; }
    uint32_t dispatches() const { return dispatches_; }
    // The three counters of the last ended frame (the frame end shifts them
    // and starts the current ones again at 0).
    uint32_t previousDrawCalls() const { return previousCounts_[0]; }
    uint32_t previousImmediateDraws() const { return previousCounts_[1]; }
    uint32_t previousDispatches() const { return previousCounts_[2]; }
    uint32_t targetAccessViewCount() const { return targetAccessCount_; }
    CDeviceShader* boundShader(uint32_t stage) const { return stage < 6 ? shaders_[stage] : nullptr; }
    // The byte command 53 sets and command 54 clears (a shader pass scope or
    // a compute section is open).
    bool passScopeOpen() const { return passScope_ != 0; }
    void SetPassScope(bool open) { passScope_ = open ? 1 : 0; }
    CVertexBuffer* boundVertexBuffer(uint32_t slot) const { return slot < 32 ? streams_[slot].buffer : nullptr; }
    uint32_t streamFrequency(uint32_t slot) const { return slot < 32 ? streams_[slot].frequency : 1; }
    CIndexBuffer* boundIndexBuffer() const { return indexBuffer_; }
    CVertexDeclaration* boundDeclaration() const { return declaration_; }
    CVertexShader* immediateVertexShaderOverride() const { return imm_.overrideShader; }
    CPixelShader* immediateCustomPixelShader() const { return imm_.pixel[5]; }
    struct SBatchPositions {
        uint32_t vertexStart, indexStart, vertexEnd, indexEnd, primitive;
        bool open;
    };
    SBatchPositions batchPositions() const {
        return {imm_.vertexStart, imm_.indexStart, imm_.vertexEnd, imm_.indexEnd, imm_.primitive,
                imm_.vertices != nullptr};
    }

private:
    uint8_t passScope_ = 0;
    CEventMarkers* Markers();
    std::unique_ptr<CEventMarkers> markers_;
    struct SStream {
        CVertexBuffer* buffer = nullptr;
        uint32_t stride = 0, offset = 0, frequency = 1;
    };
    struct SImmediate {
        bool active = false;
        CGraphicsDevice* device = nullptr;
        CVertexShader* builtinShader = nullptr;
        CVertexShader* overrideShader = nullptr;
        CPixelShader* pixel[10] = {};
        uint32_t transformLocation = 0, colorLocation = 0;
        float scale[2] = {1.0f, 1.0f};
        float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        CVertexDeclaration* declaration = nullptr;
        CVertexBuffer* vertexRing = nullptr;
        CIndexBuffer* indexRing = nullptr;
        uint32_t vertexCapacity = 0, indexCapacity = 0;
        uint8_t* vertices = nullptr;
        uint16_t* indices = nullptr;
        uint32_t vertexStart = 0, indexStart = 0, vertexEnd = 0, indexEnd = 0;
        uint32_t primitive = 3;
        CIndexBuffer* quadIndices = nullptr;
        uint32_t quadCount = 0;
        CIndexBuffer* fanIndices = nullptr;
        uint32_t fanCount = 0;
        bool savedDepth = true;
        uint32_t savedCull = 1, savedClip = 0;
        CVertexDeclaration* savedDeclaration = nullptr;
        SStream savedStream;
        CIndexBuffer* savedIndexBuffer = nullptr;
        uint32_t draws = 0;
    };
    void SetShaderOfStage(uint32_t stage, CDeviceShader* shader);
    // A fresh GPU context: shaders, streams, buffers and views bound again.
    void RebindObjects();
    void MarkGrownBuffers(uint32_t stage, const CDeviceShader* shader);
    void WriteClipPlanes(uint32_t stage, uint32_t location, uint32_t count);
    void WriteAlphaThreshold();
    void WriteGeometryParameters();
    void CommitShaderConstants();
    void UpdateScreenTransform();
    bool OpenImmediateBatch();
    bool PrepareBatch(uint32_t primitive, uint32_t vertices, uint32_t indices);
    void PutImmediateVertex(uint32_t index, float x, float y, uint32_t depth, uint32_t color, float u, float v);
    CIndexBuffer* SharedIndices(bool quads, uint32_t count);

    CDeviceShader* shaders_[6] = {};
    SStream streams_[32];
    CIndexBuffer* indexBuffer_ = nullptr;
    CVertexDeclaration* declaration_ = nullptr;
    CVertexBuffer* streamOut_[4] = {};
    uint32_t streamOutOffsets_[4] = {};
    platform::GpuBuffer* boundConstants_[6][14] = {};
    uint32_t boundConstantSizes_[6][14] = {};
    struct SShadow {
        uint8_t* bytes = nullptr;
        uint32_t size = 0;
    };
    SShadow shadows_[6][14];
    uint32_t constantDirty_[6] = {};
    platform::GpuView* bufferViews_[6][128] = {};
    platform::GpuView* targetAccess_[8] = {};
    uint32_t targetAccessCount_ = 0;
    SamplerKey samplerKeys_[6][16];
    uint32_t samplerDepth_[6] = {};
    uint32_t samplerMask_[6] = {};
    platform::GpuSamplerState* defaultSampler_ = nullptr;
    template <class Change>
    void ChangeSamplers(uint32_t stage, Change change);
    uint32_t shaderClipVersion_ = 0;
    float shaderAlphaThreshold_ = 0.0f;
    uint32_t dispatches_ = 0;
    uint32_t previousCounts_[3] = {};
    SImmediate imm_;
};


}  // namespace vexa
