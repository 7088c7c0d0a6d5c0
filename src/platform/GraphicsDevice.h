#pragma once
// Graphics device stand-in. It makes the GPU objects of
// GraphicsDeviceObjects.h and owns the immediate context of
// GraphicsDeviceContext.h. For the engine's frame calls it is a recording
// device: it keeps what the engine asks of it (initialisations per device
// mode, frames begun and ended, submitted command words, presents with their
// sync interval, fences, output resizes) so tests can read it back. What it
// keeps is bounded so that a run of any length holds flat memory: the latest
// calls in a ring, a total per kind of call and the words of the last frame
// submitted. Tests choose which device modes initialise, whether frames begin
// and how many polls a fence needs. Headless runs can pace presents to the
// display's refresh so the program does not spin.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Display.h"
#include "platform/GraphicsDeviceObjects.h"

namespace platform {

struct WindowObject;
class GpuContext;
class GpuSwapChain;
struct GpuSwapChainDesc;

struct GpuDeviceDesc {
    int32_t deviceMode = 0;
    bool windowed = true;
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    uint32_t backBufferFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
    WindowObject* window = nullptr;
    DisplayModeDesc displayMode;
};

enum class GpuCall : uint8_t {
    Initialize,  // a = device mode, b = 1 on success
    BeginFrame,  // a = clear flags, b = colour, c = depth, d = stencil; ok = began
    EndScene,    // a = argument
    EndFrame,
    Submit,        // a = command words submitted
    Present,       // a = sync interval
    SyncInterval,  // a = value stored
    InsertFence,   // a = fence id
    ResizeTarget,  // a = width, b = height
};

struct GpuRecord {
    GpuCall call;
    int64_t a = 0;
    int64_t b = 0;
    float c = 0;
    int64_t d = 0;
    bool ok = true;
};

class GpuDevice {
public:
    // Creates (or re-creates) the device and its swap chain for a mode.
    bool initialize(const GpuDeviceDesc& desc);
    bool isInitialized() const;
    const GpuDeviceDesc& desc() const { return desc_; }

    bool beginFrame(uint32_t clearFlags, uint32_t colour, float depth, uint32_t stencil);
    void endScene(int32_t flag);
    void endFrame();
    // Executes one frame's command words and presents with the stored sync
    // interval.
    void submit(const uint32_t* words, size_t count);
    // A frame presented through a swap chain (which paces it): logged as a
    // submit of no words and a present with the interval.
    void framePresented(int32_t interval);
    void setSyncInterval(int32_t interval);
    int32_t syncInterval() const;

    uint64_t insertFence();
    bool isFenceDone(uint64_t fence);

    bool resizeTarget(const DisplayModeDesc& mode);

    // ---- objects (GraphicsDeviceObjects.h) ----
    // Each gives GPU_OK and the new object with one reference for the
    // caller, or a failure code and null. Initial data is one record per
    // subresource; immutable resources need it.
    int32_t createBuffer(const GpuBufferDesc& desc, const GpuInitialData* initial, GpuBuffer** out);
    int32_t createTexture(const GpuTextureDesc& desc, const GpuInitialData* initial, GpuTexture** out);
    // A null description views the whole resource in its own format.
    int32_t createShaderView(GpuResource* resource, const GpuViewDesc* desc, GpuView** out);
    int32_t createTargetView(GpuResource* resource, const GpuViewDesc* desc, GpuView** out);
    int32_t createDepthView(GpuResource* resource, const GpuViewDesc* desc, GpuView** out);
    int32_t createAccessView(GpuResource* resource, const GpuViewDesc* desc, GpuView** out);
    int32_t createBlendState(const GpuBlendDesc& desc, GpuBlendState** out);
    int32_t createRasterizerState(const GpuRasterizerDesc& desc, GpuRasterizerState** out);
    int32_t createDepthStencilState(const GpuDepthStencilDesc& desc, GpuDepthStencilState** out);
    int32_t createSamplerState(const GpuSamplerDesc& desc, GpuSamplerState** out);
    int32_t createQuery(GpuQueryKind kind, GpuQuery** out);
    // The blob is read and checked; its stage must be the one asked for.
    int32_t createShader(GpuShaderStage stage, const void* blob, size_t size, GpuShader** out);
    // Every input of the vertex shader's signature must be fed by an element.
    int32_t createInputLayout(const GpuInputElement* elements, uint32_t count, const void* vertexBlob,
                              size_t blobSize, GpuInputLayout** out);
    int32_t createDeferredContext(GpuContext** out);
    int32_t createSwapChain(const GpuSwapChainDesc& desc, GpuSwapChain** out);
    // Owned by the device; made with it.
    GpuContext* immediateContext();
    // Sleeps, when pacing is on, until the interval's share of 1/60 s has
    // passed since the previous present.
    void pacePresent(int32_t syncInterval);
    // 0 when the format cannot be multisampled that way.
    uint32_t multisampleQualityLevels(uint32_t format, uint32_t samples) const;

    // ---- inspection ----
    // The latest calls, oldest first (at most gpuRecordCapacity()).
    std::vector<GpuRecord> records() const;
    // The command words of the last frame submitted.
    std::vector<uint32_t> executedWords() const;
    // Calls of a kind since the device was made or its records were cleared,
    // however many the ring still holds.
    size_t count(GpuCall call) const;
    void clearRecords();

    void release();

private:
    friend GpuDevice* createGpuDevice();
    GpuDevice();
    ~GpuDevice();
    void record(const GpuRecord& r);
    void recordLocked(const GpuRecord& r, size_t capacity);
    struct Impl;
    Impl* impl_;
    GpuDeviceDesc desc_;
};

GpuDevice* createGpuDevice();

// ---- test controls (apply to devices created afterwards and to later calls) ----

// Bit m set: device mode m initialises. All modes succeed by default.
void setSupportedDeviceModes(uint32_t mask);
uint32_t supportedDeviceModes();
void setBeginFrameResult(bool ok);
// Number of isFenceDone polls before a fence counts as done (0: at once).
void setFencePollsNeeded(int polls);
// Size of the ring of calls each device keeps (at least 1; 1024 by default).
void setGpuRecordCapacity(size_t calls);
size_t gpuRecordCapacity();
// Sleep in each present until 1/60 s times the sync interval has passed
// since the previous one. Off by default.
void setPresentPacing(bool on);
// The device created last (null when none is alive).
GpuDevice* lastGpuDevice();
void resetGpuControls();

}  // namespace platform
