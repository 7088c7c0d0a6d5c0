#pragma once
// Contexts of the GPU stand-in. A context mirrors the whole bound pipeline
// state (holding a reference to everything bound), logs its calls in a ring
// and keeps a snapshot of the state at each draw. The immediate context acts
// on resource bytes at once: clears fill them, copies and maps move them, and
// draws with shaders of a known behaviour are rasterised into the bound
// targets. A deferred context only records; finishing it gives a command
// list that the immediate context plays. The swap chain is here too.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Display.h"
#include "platform/GraphicsDeviceObjects.h"

namespace platform {

struct WindowObject;
class GpuContext;
class GpuDevice;

constexpr uint32_t kGpuViewSlots = 128;
constexpr uint32_t kGpuSamplerSlots = 16;
constexpr uint32_t kGpuConstantSlots = 14;
constexpr uint32_t kGpuVertexSlots = 32;
constexpr uint32_t kGpuTargetSlots = 8;
constexpr uint32_t kGpuAccessSlots = 8;
constexpr uint32_t kGpuViewportSlots = 16;
constexpr uint32_t kGpuStreamOutSlots = 4;

// Topologies keep the platform's numbering (patch lists 33-64).
enum GpuTopology : uint32_t {
    GpuTopologyUndefined = 0,
    GpuTopologyPointList = 1,
    GpuTopologyLineList = 2,
    GpuTopologyLineStrip = 3,
    GpuTopologyTriangleList = 4,
    GpuTopologyTriangleStrip = 5,
    GpuTopologyPatchList1 = 33,
};

struct GpuViewport {
    float x = 0, y = 0, width = 0, height = 0, minDepth = 0, maxDepth = 1;
    bool operator==(const GpuViewport&) const = default;
};
struct GpuRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const GpuRect&) const = default;
};
struct GpuBox {
    uint32_t left = 0, top = 0, front = 0, right = 0, bottom = 0, back = 0;
};

enum GpuClearFlags : uint32_t { GpuClearDepth = 1, GpuClearStencil = 2 };
// Flag of getData: answer without flushing.
constexpr uint32_t kGpuGetDataDoNotFlush = 1;
// Flag of present: only test whether presenting would work.
constexpr uint32_t kGpuPresentTest = 1;

enum class GpuContextOp : uint8_t {
    SetShader,  // a = stage, b = shader serial
    SetShaderViews,
    SetSamplers,
    SetConstantBuffers,
    SetInputLayout,
    SetVertexBuffers,
    SetIndexBuffer,
    SetTopology,
    SetTargets,
    SetAccessViews,
    SetViewports,
    SetScissorRects,
    SetRasterizerState,
    SetBlendState,
    SetDepthStencilState,
    SetStreamOutTargets,
    Draw,
    DrawIndexed,
    DrawInstanced,
    DrawIndexedInstanced,
    DrawInstancedIndirect,
    DrawIndexedInstancedIndirect,
    DrawAuto,
    Dispatch,
    Map,
    Unmap,
    CopyResource,
    CopySubresourceRegion,
    UpdateSubresource,
    ClearTarget,
    ClearDepth,
    Begin,
    End,
    GetData,
    ClearState,
    Flush,
    FinishCommandList,
    ExecuteCommandList,
};

struct GpuCallRecord {
    GpuContextOp op;
    uint64_t a = 0;
    uint64_t b = 0;
    uint64_t c = 0;
};

struct GpuStageSnapshot {
    uint64_t shader = 0;
    std::vector<std::pair<uint32_t, uint64_t>> views;  // slot, view serial (bound ones only)
    std::vector<std::pair<uint32_t, uint64_t>> samplers;
    // Slot and a copy of the buffer's bytes at the draw.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> constants;
    bool operator==(const GpuStageSnapshot&) const = default;
};
struct GpuVertexBinding {
    uint32_t slot = 0;
    uint64_t buffer = 0;
    uint32_t stride = 0;
    uint32_t offset = 0;
    bool operator==(const GpuVertexBinding&) const = default;
};
// The pipeline as a draw found it; objects are named by serial.
struct GpuDrawSnapshot {
    GpuContextOp op = GpuContextOp::Draw;
    uint32_t args[5] = {};
    uint32_t topology = 0;
    uint64_t layout = 0;
    std::vector<GpuVertexBinding> vertexBuffers;
    uint64_t indexBuffer = 0;
    uint32_t indexFormat = 0;
    uint32_t indexOffset = 0;
    uint64_t targets[kGpuTargetSlots] = {};
    uint64_t depth = 0;
    std::vector<GpuViewport> viewports;
    std::vector<GpuRect> scissors;
    GpuBlendDesc blend;
    float blendFactor[4] = {};
    uint32_t sampleMask = 0;
    GpuRasterizerDesc rasterizer;
    GpuDepthStencilDesc depthStencil;
    uint32_t stencilRef = 0;
    GpuStageSnapshot stages[kGpuShaderStages];
    bool operator==(const GpuDrawSnapshot&) const = default;
};

class GpuCommandList : public GpuObject {
public:
    size_t calls() const { return ops_.size(); }

private:
    friend class GpuContext;
    GpuCommandList() : GpuObject(GpuKind::CommandList) {}
    std::vector<std::function<void(GpuContext&)>> ops_;
};

class GpuContext : public GpuObject {
public:
    bool isDeferred() const { return deferred_; }

    void setShader(GpuShaderStage stage, GpuShader* shader);
    void setShaderViews(GpuShaderStage stage, uint32_t first, uint32_t count, GpuView* const* views);
    void setSamplers(GpuShaderStage stage, uint32_t first, uint32_t count, GpuSamplerState* const* samplers);
    void setConstantBuffers(GpuShaderStage stage, uint32_t first, uint32_t count, GpuBuffer* const* buffers);
    void setInputLayout(GpuInputLayout* layout);
    void setVertexBuffers(uint32_t first, uint32_t count, GpuBuffer* const* buffers, const uint32_t* strides,
                          const uint32_t* offsets);
    void setIndexBuffer(GpuBuffer* buffer, uint32_t format, uint32_t offset);
    void setTopology(uint32_t topology);
    // Colour targets 0..count-1 (the rest unbound) and the depth view.
    void setTargets(uint32_t count, GpuView* const* targets, GpuView* depth);
    // Compute stage access views when `compute`, else the output stage's.
    void setAccessViews(bool compute, uint32_t first, uint32_t count, GpuView* const* views);
    void setViewports(uint32_t count, const GpuViewport* viewports);
    void setScissorRects(uint32_t count, const GpuRect* rects);
    void setRasterizerState(GpuRasterizerState* state);
    void setBlendState(GpuBlendState* state, const float factor[4], uint32_t sampleMask);
    void setDepthStencilState(GpuDepthStencilState* state, uint32_t stencilRef);
    void setStreamOutTargets(uint32_t count, GpuBuffer* const* buffers, const uint32_t* offsets);

    void draw(uint32_t vertexCount, uint32_t startVertex);
    void drawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex);
    void drawInstanced(uint32_t vertexCount, uint32_t instances, uint32_t startVertex,
                       uint32_t startInstance);
    void drawIndexedInstanced(uint32_t indexCount, uint32_t instances, uint32_t startIndex,
                              int32_t baseVertex, uint32_t startInstance);
    void drawInstancedIndirect(GpuBuffer* arguments, uint32_t offset);
    void drawIndexedInstancedIndirect(GpuBuffer* arguments, uint32_t offset);
    void drawAuto();
    void dispatch(uint32_t x, uint32_t y, uint32_t z);

    // Dynamic resources take write-discard and no-overwrite maps (a discard
    // hands out fresh zeroed bytes), staging ones the reads and writes their
    // CPU access allows; others are refused. A mapped subresource cannot be
    // mapped again before its unmap.
    int32_t map(GpuResource* resource, uint32_t subresource, uint32_t mode, GpuMapped* out);
    void unmap(GpuResource* resource, uint32_t subresource);
    void copyResource(GpuResource* dst, GpuResource* src);
    // Copies the box of the source (all of it when null) to (x, y, z) of the
    // destination, clipped to both.
    void copySubresourceRegion(GpuResource* dst, uint32_t dstSub, uint32_t x, uint32_t y, uint32_t z,
                               GpuResource* src, uint32_t srcSub, const GpuBox* box);
    void updateSubresource(GpuResource* dst, uint32_t dstSub, const GpuBox* box, const void* data,
                           uint32_t rowPitch, uint32_t depthPitch);
    void clearTarget(GpuView* target, const float rgba[4]);
    void clearDepth(GpuView* depth, uint32_t flags, float value, uint8_t stencil);

    void begin(GpuQuery* query);
    void end(GpuQuery* query);
    // GPU_OK with the answer, GPU_NOT_READY while the query has none yet,
    // GPU_E_INVALIDARG for a size that does not fit the query's kind.
    int32_t getData(GpuQuery* query, void* data, uint32_t size, uint32_t flags);

    // Unbinds everything and restores the default states.
    void clearState();
    void flush();

    // Deferred contexts: hands out what was recorded and starts afresh.
    int32_t finishCommandList(bool restoreState, GpuCommandList** out);
    // Immediate context: plays a list; without restoreState the context's
    // state is cleared afterwards, as after any list.
    void executeCommandList(GpuCommandList* list, bool restoreState);

    // ---- inspection ----
    std::vector<GpuCallRecord> calls() const;
    size_t callCount(GpuContextOp op) const;
    const std::vector<GpuDrawSnapshot>& snapshots() const { return snapshots_; }
    void clearLog();
    GpuShader* shader(GpuShaderStage stage) const { return state_.shaders[size_t(stage)].get(); }
    GpuView* target(uint32_t i) const { return i < kGpuTargetSlots ? state_.targets[i].get() : nullptr; }
    GpuView* depthView() const { return state_.depth.get(); }
    GpuView* shaderView(GpuShaderStage stage, uint32_t slot) const;
    GpuBuffer* constantBuffer(GpuShaderStage stage, uint32_t slot) const;
    GpuBuffer* vertexBuffer(uint32_t slot) const;
    uint32_t vertexStride(uint32_t slot) const;
    uint32_t vertexOffset(uint32_t slot) const;
    uint32_t topology() const { return state_.topology; }
    GpuInputLayout* inputLayout() const { return state_.layout.get(); }
    GpuBuffer* indexBuffer() const { return state_.indexBuffer.get(); }
    uint32_t indexFormat() const { return state_.indexFormat; }
    uint32_t indexOffset() const { return state_.indexOffset; }
    GpuSamplerState* sampler(GpuShaderStage stage, uint32_t slot) const {
        return slot < kGpuSamplerSlots ? state_.samplers[size_t(stage)][slot].get() : nullptr;
    }
    uint32_t scissorCount() const { return state_.scissorCount; }
    const GpuRect& scissor(uint32_t i) const { return state_.scissors[i % kGpuViewportSlots]; }
    const float* blendFactor() const { return state_.blendFactor; }
    uint32_t stencilRef() const { return state_.stencilRef; }
    uint32_t viewportCount() const { return state_.viewportCount; }
    const GpuViewport& viewport(uint32_t i) const { return state_.viewports[i % kGpuViewportSlots]; }
    const GpuRasterizerDesc& rasterizer() const;
    const GpuBlendDesc& blend() const;
    const GpuDepthStencilDesc& depthStencil() const;
    // The snapshot the next draw would take.
    GpuDrawSnapshot snapshotNow(GpuContextOp op = GpuContextOp::Draw) const;

private:
    friend class GpuDevice;
    explicit GpuContext(bool deferred);
    ~GpuContext() override;
    struct State {
        GpuRef<GpuShader> shaders[kGpuShaderStages];
        GpuRef<GpuView> views[kGpuShaderStages][kGpuViewSlots];
        GpuRef<GpuSamplerState> samplers[kGpuShaderStages][kGpuSamplerSlots];
        GpuRef<GpuBuffer> constants[kGpuShaderStages][kGpuConstantSlots];
        GpuRef<GpuInputLayout> layout;
        GpuRef<GpuBuffer> vertexBuffers[kGpuVertexSlots];
        uint32_t strides[kGpuVertexSlots] = {};
        uint32_t offsets[kGpuVertexSlots] = {};
        GpuRef<GpuBuffer> indexBuffer;
        uint32_t indexFormat = 0;
        uint32_t indexOffset = 0;
        uint32_t topology = 0;
        GpuRef<GpuView> targets[kGpuTargetSlots];
        GpuRef<GpuView> depth;
        GpuRef<GpuView> access[2][kGpuAccessSlots];
        GpuViewport viewports[kGpuViewportSlots];
        uint32_t viewportCount = 0;
        GpuRect scissors[kGpuViewportSlots];
        uint32_t scissorCount = 0;
        GpuRef<GpuRasterizerState> rasterizer;
        GpuRef<GpuBlendState> blend;
        float blendFactor[4] = {1, 1, 1, 1};
        uint32_t sampleMask = 0xFFFFFFFFu;
        GpuRef<GpuDepthStencilState> depthStencil;
        uint32_t stencilRef = 0;
        GpuRef<GpuBuffer> streamOut[kGpuStreamOutSlots];
        uint32_t streamOutOffsets[kGpuStreamOutSlots] = {};
    };
    void log(GpuContextOp op, uint64_t a = 0, uint64_t b = 0, uint64_t c = 0);
    void recordDraw(GpuContextOp op, std::initializer_list<uint32_t> args);
    template <class F>
    bool defer(F&& f) {
        if (!deferred_) return false;
        pending_.emplace_back(std::forward<F>(f));
        return true;
    }

    bool deferred_;
    std::unique_ptr<State> state_ptr_;
    State& state_;
    std::vector<GpuCallRecord> calls_;
    size_t nextCall_ = 0;
    size_t callTotals_[size_t(GpuContextOp::ExecuteCommandList) + 1] = {};
    std::vector<GpuDrawSnapshot> snapshots_;
    std::vector<std::function<void(GpuContext&)>> pending_;
    // Bytes handed out by write-discard maps of a deferred context, copied
    // in when the list plays.
    struct DeferredMap {
        GpuResource* resource;
        uint32_t subresource;
        std::shared_ptr<std::vector<uint8_t>> bytes;
    };
    std::vector<DeferredMap> deferredMaps_;
    GpuPipelineStatistics stats_;
};

struct GpuSwapChainDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 28;
    uint32_t refreshNumerator = 0;
    uint32_t refreshDenominator = 0;
    uint32_t sampleCount = 1;
    uint32_t sampleQuality = 0;
    uint32_t usage = 0x30;  // shader input and render target output
    uint32_t bufferCount = 1;
    WindowObject* window = nullptr;
    bool windowed = true;
    uint32_t swapEffect = 0;  // discard
    uint32_t flags = 0;
};

// The swap chain keeps its device by a plain pointer: release it before the
// device.
class GpuSwapChain : public GpuObject {
public:
    const GpuSwapChainDesc& desc() const { return desc_; }
    // The back buffer, with a reference for the caller.
    int32_t getBuffer(GpuTexture** out);
    int32_t present(uint32_t syncInterval, uint32_t flags);
    // Refused while anyone but the swap chain holds the back buffer. A zero
    // size or format keeps the current one.
    int32_t resizeBuffers(uint32_t count, uint32_t width, uint32_t height, uint32_t format, uint32_t flags);
    int32_t resizeTarget(const DisplayModeDesc& mode);
    int32_t setFullscreenState(bool fullscreen);
    bool fullscreen() const { return fullscreen_; }
    // Gamma: how many control points the output takes, and the last ramp set
    // (red, green, blue per point).
    uint32_t gammaControlPoints() const;
    int32_t setGammaRamp(const float* rgb, uint32_t points);
    const std::vector<float>& gammaRamp() const { return gamma_; }
    uint32_t presents() const { return presents_; }
    uint32_t lastSyncInterval() const { return lastInterval_; }
    const DisplayModeDesc& targetMode() const { return target_; }

private:
    friend class GpuDevice;
    GpuSwapChain(GpuDevice* device, const GpuSwapChainDesc& desc);
    ~GpuSwapChain() override;
    bool makeBackBuffer();
    GpuDevice* device_;
    GpuSwapChainDesc desc_;
    GpuTexture* backBuffer_ = nullptr;
    bool fullscreen_ = false;
    uint32_t presents_ = 0;
    uint32_t lastInterval_ = 0;
    DisplayModeDesc target_;
    std::vector<float> gamma_;
};

// ---- test controls of contexts, queries and the swap chain ----
// Calls each context keeps in its ring, draw snapshots it keeps (oldest go).
void setGpuContextLogCapacity(size_t calls);
void setGpuSnapshotCapacity(size_t draws);
// Answers "not ready" this many times for each query ended afterwards.
void setGpuQueryNotReadyCount(int32_t count);
// The fake GPU clock: ticks per second, ticks added by each timestamp, and
// whether disjoint queries report a disjoint interval.
void setGpuClock(uint64_t frequency, uint64_t ticksPerTimestamp, bool disjoint = false);
// Control points of the output's gamma (0: gamma control unsupported).
void setGpuGammaControlPoints(uint32_t points);
// Quality levels the device reports per sample count (index 0: 1 sample ...).
void setGpuMultisampleQualityLevels(uint32_t samples1, uint32_t samples2, uint32_t samples4,
                                    uint32_t samples8);
void resetGpuObjectControls();

}  // namespace platform
