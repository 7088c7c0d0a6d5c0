#pragma once
// The engine's graphics device: owns the platform device, records the
// frame's commands into a stream of 32-bit words and hands that stream to the
// device's dispatcher when the frame is submitted.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/DeviceUsage.h"
#include "platform/Display.h"

namespace platform {
class GpuBuffer;
class GpuDevice;
class GpuObject;
class GpuResource;
class GpuSwapChain;
class GpuTexture;
class GpuView;
struct WindowObject;
}  // namespace platform

namespace vexa {

class CTextureContainer;
class IInputStream;
struct S_TEXTURE_DESC;
struct S_TEXTURE_FILE_HEADER;
struct S_TEXTURE_LEVEL_DATA;
class CDisplayList;
class CTextureBlock;
class CTextureDescArray;
class IMemoryAllocator;
class CTextureList;
class IOutputStream;
struct SRect;
class CRenderSurface;
class CTexture;
class CQueryRings;

// ---- device creation and presentation records ----

// What the game asks of the display; the device keeps a copy after each
// successful Setup.
struct S_DISPLAY_SETTING {
    int32_t width = 640;
    int32_t height = 480;
    int32_t bufferCount = 2;
    int32_t colorFormat = 1;  // Setup always makes it 1 (B8G8R8A8)
    int32_t depthFormat = 5;  // 125: no depth target
    int32_t syncInterval = 1;
    int32_t deviceMode = 9;        // stored, not interpreted
    int32_t multisampleIndex = 0;  // 0, 1, 2 for 1, 2, 4 samples
    int32_t targetWidth = 640;
    int32_t targetHeight = 480;
    int32_t depthAsTexture = 0;
    int32_t sRGB = 1;
};

// Handed to every display list the device registers.
struct S_DISPLAY_LIST_CONFIG {
    uint32_t immediateCapacity = 1024;  // vertices of the executor's immediate batch
    uint32_t timestampCount = 16;
    uint32_t commandBytes = 0x400000;
    uint32_t wrapReserveBytes = 0x40000;
    uint32_t heavyPerSegment = 32;
    uint32_t ringEntries = 128;
    uint32_t threadPriority = 3;
    uint32_t threadStackBytes = 0x10000;
    uint32_t fencesPerFrame = 8;
    uint32_t resultSlots = 1024;
    uint8_t eventMode = 0;
    uint8_t singleContext = 0;
    uint8_t spare = 0;
    uint8_t pad = 0;
    uint32_t pipelineStatisticsCount = 0;
};

struct S_DEVICE_SETTING {
    platform::WindowObject* window = nullptr;
    uint32_t querySetCount = 4;
    S_DISPLAY_LIST_CONFIG displayListConfig;
    uint8_t windowed = 1;
    uint8_t lockResourceUpdates = 0;
    uint8_t forceOffscreen = 0;
    uint8_t pad = 0;
    uint32_t useModeDesc = 0;  // bit 0: modeDesc instead of the output's mode list
    platform::DisplayModeDesc modeDesc;
    uint32_t swapChainFlags = 0;
    int32_t backBufferWidth = 0;  // above 0: instead of the render size
    int32_t backBufferHeight = 0;
};

// Given at construction and kept.
struct S_DEVICE_DESC {
    uint32_t createFlags = 0;
    uint32_t renderContextSizes[5] = {32, 100, 100, 100, 100};
    uint32_t keepBothViews = 1;  // bit 0: textures keep their linear and sRGB views
    IMemoryAllocator* loaderAllocator = nullptr;  // level buffers of the texture reader
    uint32_t hookFlags = 0;      // bit 0: hook the window procedure
    uint8_t multithreadProtected = 0;
    S_DEVICE_SETTING settings;
    uint8_t alternatePresent = 0;  // present options: test the swap chain only
    // Off: the display list plays its segments on the recording thread (tests).
    bool threadedDispatch = true;
};


// Where an aspect-kept image lands in the back buffer, and the two bars
// around it (each left, top, right, bottom; empty for equal aspects).
struct SLetterbox {
    float left = 0, top = 0, right = 0, bottom = 0;
    int32_t bars[2][4] = {};
};
SLetterbox ComputeLetterbox(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t targetWidth,
                            uint32_t targetHeight);

// Device option record: the defaults come from its constructor.
struct S_DEVICE_OPTION {
    uint32_t flags = 0;                // bit 0 set by the framework's window set-up
    uint8_t multiThreaded = 0;         // set to 1 by the framework
    uint8_t deferredContext = 0;       // set to 1 by the framework
    uint32_t commandBufferCount = 64;  // set to 128 by the framework
};

// Engine file-system configuration kept inside the device settings.
struct S_FS_CONFIG {
    uint32_t flags = 0;
    uint32_t requestCount = 0;
    uint32_t mountCount = 0;
    uint32_t threadPriority = 0;
    uint32_t blockCache = 0;
    uint32_t stagingCache = 0;
};

struct S_DEVICE_SETTINGS {
    uint32_t head[12] = {};
    S_DEVICE_OPTION option;
    platform::WindowObject* window = nullptr;
    uint32_t windowed = 1;
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    platform::DisplayModeDesc displayMode;
    uint32_t presentField = 0;  // set to 2 by the framework
    int32_t deviceMode = 0;
    int32_t secondaryMode = 0;
    uint32_t backBufferFormat = platform::DXGI_FORMAT_R8G8B8A8_UNORM;
    S_FS_CONFIG fsConfig;
};

class CTexture;
class CVertexBuffer;
class CIndexBuffer;
class CGpuBuffer;
class CConstantBuffer;
class CVertexList;
class CVertexDeclaration;
class CDeviceShader;
class CVertexShader;
class CHullShader;
class CDomainShader;
class CGeometryShader;
class CPixelShader;
class CDebugHud;
class CDebugTextWriter;
struct SDebugInput;
class CComputeShader;
class CInputSignature;
class CRenderContext;
struct S_VERTEX_ELEMENT;
struct SDeviceObjectState;
struct SDeviceObjectStateDeleter {
    void operator()(SDeviceObjectState* state) const;
};
class CGraphicsDevice {
public:
    // Records the default of every render state where the display list's
    // state differs (both sides start from the same state when nothing is
    // in flight).
    void ResetRenderStates();
    bool SetSyncInterval(int32_t interval);
    void InsertFence(uint64_t* marker);
    bool IsFenceDone(uint64_t marker);
    // Resizes the output for exclusive full screen.
    bool ResizeTarget(const platform::DisplayModeDesc& mode);

    // Reference count: starts at 1; the last release destroys the device.
    int32_t AddRef();
    int32_t Release();
    int32_t GetRefCnt() const { return refCount_; }

    platform::GpuDevice* gpu() const { return gpu_; }
    uint8_t frameworkFlag = 0;

    // ---- creation and presentation ----
    // The device of the process (null when none exists).
    static CGraphicsDevice* Get();
    // The existing device with one more reference, or a new one.
    static CGraphicsDevice* CreateDevice(const S_DEVICE_DESC* desc);
    // Creates the display the first time and rebuilds it later; null
    // settings reuse the current ones. On failure what was built stays until
    // the next Setup or the device's end releases it.
    bool Setup(const S_DISPLAY_SETTING& display, const S_DEVICE_SETTING* settings);
    void ReleaseDisplayResources();
    // Ends the frame: plays and executes everything recorded, reads the
    // oldest frame queries, then presents with the stored sync interval.
    void Present();
    // The display list frames are recorded into (null before Setup).
    CDisplayList* DisplayList() const;
    // The debug HUD of the program, made on first use. Once it exists, every
    // frame end prints its header and page into the device's debug text
    // writer (emptied first), with the input given for that frame.
    CDebugHud* DebugHud();
    CDebugTextWriter* DebugTextWriter();
    // This frame's debug input for the HUD (null: none); used once.
    void SetDebugInput(const SDebugInput* input);
    const S_DISPLAY_SETTING& DisplaySettings() const;
    const S_DEVICE_SETTING& DeviceSettings() const;
    const S_DEVICE_DESC& DeviceDesc() const;
    int32_t SyncInterval() const { return syncInterval_; }
    // Back buffer, the current colour target (the off-screen texture's
    // surface or the back buffer's) and depth target; null when absent.
    CTexture* BackBuffer() const;
    CTexture* OffscreenTexture() const;
    CTexture* DepthTexture() const;
    CRenderSurface* ColorTarget() const;
    CRenderSurface* DepthTarget() const;
    platform::GpuSwapChain* SwapChain() const;
    uint32_t MultisampleQuality(uint32_t index) const;
    float RefreshRate() const;

    // ---- frames ----
    // Pushes the frame's colour and depth targets as the base level of the
    // target stack, cleared as asked (the framework passes flags 15 and
    // depth 1.0). False without a display list or targets.
    bool Begin(uint32_t clearFlags, uint32_t colour, float depth, uint32_t stencil);
    // Resolves an off-screen target into the back buffer, pops the base
    // level, forgets every binding and hands the frame's commands over.
    void End(uint32_t flags);
    // Colour target i of the top level (null when absent).
    CRenderSurface* GetRenderTarget(uint32_t index) const;
    // Everything recorded so far is played first; then colour target i of
    // the top level is written to the stream row by row, each row cut or
    // padded with zeros to `rowBytes`. Returns rowBytes x height, 0 when
    // the target is missing or cannot be read.
    uint32_t ReadRenderTarget(IOutputStream* stream, uint32_t index, uint32_t rowBytes);
    // A rectangle of the texture into colour target i of the top level, or
    // into the back buffer; null rectangles are the whole of each.
    void CopyToRenderTarget(uint32_t index, const SRect* destination, CTexture* texture, const SRect* source);
    void CopyToBackBuffer(const SRect* destination, CTexture* texture, const SRect* source);

    // ---- texture blocks and lists ----
    // A block of `count` empty bodies followed by `extraBytes` of file data,
    // linked into the device's block list; null when memory runs out.
    CTextureBlock* CreateTextureBlock(uint32_t count, uint64_t extraBytes);
    // A list of `count` empty entries over no block.
    CTextureList* CreateTextureList(uint32_t count);
    // A list of the block's bodies in order, holding a reference to the
    // block; the bodies' bytes count in "S_Texture" while it lives.
    CTextureList* CreateTextureListOver(CTextureBlock* block);
    uint32_t TextureBlockCount() const;
    void DestroyTextureBlock(CTextureBlock* block);
    // The description arrays of texture files that containers still refer
    // to: linked when made, unlinked when their last reference goes.
    uint32_t TextureDescArrayCount() const;
    void LinkTextureDescArray(CTextureDescArray* array);
    void UnlinkTextureDescArray(CTextureDescArray* array);
    // Where the texture reader takes its level buffers from (null: the
    // device's own memory).
    void SetLoaderAllocator(IMemoryAllocator* allocator);
    IMemoryAllocator* LoaderAllocator() const;
    void DestroyTextureList(CTextureList* list);

    // ---- usage totals (every creation and destruction of device objects) ----
    void AddUsage(DeviceUsage usage, int64_t bytes);
    uint64_t GetUsage(DeviceUsage usage) const;

    // ---- GPU frame timing ----
    void BeginFrameQueries();
    void EndFrameQueries();
    // The HUD's text of the frame, before the frame's targets are resolved.
    void DrawFrameOverlays();
    // Milliseconds of the frame whose queries were read last.
    float GpuFrameTime() const;
    // The device's own query rings (timestamps and pipeline statistics).
    CQueryRings* QueryRings() const;

    // ---- window, gamma and the final copy ----
    bool SetGamma(float gamma);
    float Gamma() const;
    // Bars and image rectangle the final copy of an off-screen target uses.
    SLetterbox BackBufferLetterbox() const;
    // With an off-screen colour target: draws it into the back buffer,
    // aspect kept, through the gamma shader (the gamma in windowed mode,
    // 1.0 in full screen where the output's ramp applies it), with black
    // bars when the border flag is set. End calls it.
    void ResolveToBackBuffer();
    // Makes the back buffer (and the off-screen target) sRGB or linear once
    // everything recorded has played; false inside a frame or on failure.
    bool SetBackBufferSRGB(int32_t sRGB);
    // The window procedure the device installs with hook flag bit 0: on
    // activation in full screen it restores the window and full screen, on
    // deactivation it minimises the window; every message then goes on to
    // the procedure it replaced.
    static intptr_t WindowProc(platform::WindowObject* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    uint8_t borderFlag = 0;

    // ---- textures ----
    // Each gives a texture with one reference, or null.
    CTexture* CreateRenderTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t format,
                                  uint32_t multisampleIndex, bool sRGB);
    CTexture* CreateTexture2D(uint32_t width, uint32_t height, uint32_t levels, uint32_t format, uint32_t usage);
    // A render target around an existing texture (the back buffer); the
    // texture counts in no usage total.
    CTexture* WrapRenderTexture(uint32_t width, uint32_t height, uint32_t format, uint32_t multisampleIndex,
                                bool sRGB, platform::GpuTexture* existing);
    // A second texture object over the same resource and views; it counts
    // in no usage total.
    CTexture* CreateTextureAlias(CTexture* source);
    // Sampler from a texture's two sampling words and LOD bias; null on
    // failure. The caller owns the returned reference.
    platform::GpuObject* CreateSamplerState(uint16_t word0, uint16_t word1, float lodBias);
    // Types: 0 2D, 1 cube, 2 volume, 3 2D array, 4 cube array.
    bool CheckTextureFormatSupport(uint32_t type, uint32_t format) const;
    bool IsTextureFormatSupported(uint32_t type, uint32_t format, uint32_t multisampleIndex, bool sRGB) const;
    // A depth (or colour) target without shader access, with one reference;
    // its bytes count in "D_Texture" until its last release.
    CRenderSurface* CreateDepthSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t multisampleIndex);
    void DestroyRenderSurface(CRenderSurface* surface);
    // A texture's last reference went: its bytes leave the usage totals and
    // it is destroyed, after the frame's recorded commands have played when
    // any may still name it.
    void DestroyTexture(CTexture* texture);
    // A failed GPU call's result code: counted, kept and handed to the
    // error sink of the device's object state.
    void ReportError(int32_t code);
    int32_t LastError() const;
    uint32_t ErrorCount() const;

private:
    friend CGraphicsDevice* CreateGraphicsDevice(int reserved, const S_DEVICE_OPTION* option,
                                                 void* allocator);
    struct Display;
    std::unique_ptr<Display> display_;
    bool CreateSwapChain(const S_DISPLAY_SETTING& display);
    bool ResetSwapChain(const S_DISPLAY_SETTING& display, const S_DEVICE_SETTING& previous);
    void UpdateMultisampleQuality();
    bool CreateFrameQueries(uint32_t sets);
    bool CreateBuiltinObjects();
    void ReleaseBuiltinObjects();
    // Gives the display list's executor its immediate batch and built-in
    // shaders, and the recorder the same shaders without a batch.
    bool CreateDeviceObjects();
    // Has every registered context allocate its copy of each known
    // constant-buffer slot again.
    bool RestoreConstantBufferSizes();
    bool FrameInFlight() const;
    // Plays and executes the frame's recording and reads the frame queries.
    void FinishFrame();
    void DestroyPending();
    CGraphicsDevice();
    ~CGraphicsDevice();
    platform::GpuDevice* gpu_ = nullptr;
    int32_t syncInterval_ = 0;
    int32_t refCount_ = 1;

public:
    // ==== Device objects: buffers, vertex declarations, shaders and input
    // signatures (made here, destroyed by their last release) ====
    // Usage 0 static, 1 dynamic; null for another usage or a refused
    // creation (reported through ReportError).
    CVertexBuffer* CreateVertexBuffer(const void* data, uint64_t byteSize, bool dynamic);
    CVertexBuffer* CreateVertexBuffer(const void* data, uint64_t byteSize, uint32_t usage, bool streamOutput);
    CVertexBuffer* CreateStreamOutputVertexBuffer(const void* data, uint64_t byteSize, uint32_t usage);
    CVertexBuffer* WrapVertexBuffer(platform::GpuBuffer* buffer, uint64_t byteSize, bool dynamic, bool uncounted);
    // Index format 1 (16-bit) or 2 (32-bit); usage 0 or 1.
    CIndexBuffer* CreateIndexBuffer(const void* data, uint32_t byteSize, uint32_t indexFormat, uint32_t usage);
    // Usage index 0 default, 1 immutable, 2 dynamic, 3 staging.
    CGpuBuffer* CreateBuffer(const void* data, uint32_t byteSize, uint32_t elementFormat, uint32_t usage,
                             uint32_t bindFlags, bool indirectArguments);
    CGpuBuffer* CreateRawBuffer(const void* data, uint32_t byteSize, uint32_t usage, uint32_t bindFlags,
                                bool indirectArguments);
    CGpuBuffer* CreateStructuredBuffer(const void* data, uint32_t byteSize, uint32_t stride, uint32_t usage,
                                       uint32_t bindFlags);
    CConstantBuffer* CreateConstantBuffer(const void* data, uint32_t byteSize);
    CConstantBuffer* CreateConstantBuffer(uint32_t byteSize) { return CreateConstantBuffer(nullptr, byteSize); }
    // Kind 0 written through a staging copy, 1 dynamic.
    CVertexList* CreateVertexList(uint32_t capacity, uint32_t value, uint32_t kind);
    CVertexDeclaration* GetVertexDeclaration(const S_VERTEX_ELEMENT* elements, uint32_t count);
    CVertexDeclaration* ExtendVertexDeclaration(const CVertexDeclaration* declaration,
                                                const S_VERTEX_ELEMENT* extra, uint32_t extraCount);
    CVertexShader* CreateVertexShader(const void* byteCode, uint32_t size);
    CHullShader* CreateHullShader(const void* byteCode, uint32_t size);
    CDomainShader* CreateDomainShader(const void* byteCode, uint32_t size);
    CGeometryShader* CreateGeometryShader(const void* byteCode, uint32_t size);
    // Output elements of 8 bytes: stream, usage, semantic index, start
    // component, component count, output slot.
    CGeometryShader* CreateGeometryShaderWithStreamOutput(const void* byteCode, uint32_t size,
                                                          const uint8_t* elements, uint32_t elementCount,
                                                          const uint32_t* strides, uint32_t strideCount);
    CPixelShader* CreatePixelShader(const void* byteCode, uint32_t size);
    CComputeShader* CreateComputeShader(const void* byteCode, uint32_t size);
    // Raises the recorded constant-buffer size of (stage, slot) to the size
    // rounded up to 1024 and has every registered context resize its copy.
    bool SetDefaultConstantBuffer(uint32_t stage, uint32_t slot, uint32_t size);
    uint32_t GetConstantBufferSize(uint32_t stage, uint32_t slot);
    void RegisterConstantContext(CRenderContext* context);
    void UnregisterConstantContext(CRenderContext* context);
    // Destroy operations: each lowers the object's usage total, runs its
    // destructor and frees it.
    void DestroyVertexBuffer(CVertexBuffer* buffer);
    void DestroyIndexBuffer(CIndexBuffer* buffer);
    void DestroyGpuBuffer(CGpuBuffer* buffer);
    void DestroyConstantBuffer(CConstantBuffer* buffer);
    void DestroyVertexList(CVertexList* list);
    void DestroyVertexDeclaration(CVertexDeclaration* declaration);
    void DestroyShader(CDeviceShader* shader);
    void DestroyInputSignature(CInputSignature* signature);
    SDeviceObjectState& ObjectState();

    // ==== Texture files and the view forms they need ====
    // Each reader takes a stream at the start of a ".g1t" file; `fileSize`
    // bounds what the file may hold (UINT64_MAX: whatever the stream gives).
    // Null for a refused or short file; nothing is left behind.
    CTextureContainer* CreateTextureFromStream(IInputStream* stream, uint64_t fileSize = UINT64_MAX);
    CTextureContainer* CreateTextureFromStreamEx(IInputStream* stream, uint32_t dropLevels, uint32_t maxExponent,
                                                 uint64_t fileSize = UINT64_MAX);
    // Descriptions only, no GPU resources.
    CTextureContainer* CreateTextureDescsFromStream(IInputStream* stream, uint32_t dropLevels,
                                                    uint32_t maxExponent, uint64_t fileSize = UINT64_MAX);
    // Loads the pixels of the same file into a described container; on
    // failure drops one reference of it and gives null.
    CTextureContainer* LoadTextureData(CTextureContainer* container, IInputStream* stream,
                                       uint64_t fileSize = UINT64_MAX);
    bool ReadTextureFileHeader(IInputStream* stream, S_TEXTURE_FILE_HEADER* header);
    // A 2D-array record's pixels (the stream just past its head and
    // extended header) read as loading does, into `table` entries
    // (counter + slice) x mips + level, so several files fill one array;
    // the counter grows by the array size. No GPU resource is made.
    bool ReadTextureArrayLevels(IInputStream* stream, const S_TEXTURE_DESC& desc,
                                std::vector<S_TEXTURE_LEVEL_DATA>& table, const uint8_t recordHead[8],
                                const uint8_t* extendedHeader, uint32_t extendedBytes, uint32_t* sliceCounter);
    CTextureContainer* CreateTextureContainer(uint32_t count, uint32_t descCount, uint32_t extensionBytes);
    CTextureContainer* CreateEmptyTextureContainer(uint32_t count);
    CTextureContainer* CreateSharedTextureContainer(CTextureContainer* container);
    // Shader views of an engine format code's linear or sRGB column; null
    // (without a report) for a code without a format there.
    platform::GpuView* CreateTextureView(platform::GpuResource* texture, uint32_t viewFormat, uint32_t firstLevel,
                                         uint32_t levelCount, bool array);
    platform::GpuView* CreateCubeView(platform::GpuResource* texture, uint32_t code, bool sRGB, uint32_t levels,
                                      bool cubeArray);
    platform::GpuView* CreateVolumeView(platform::GpuResource* texture, uint32_t code, bool sRGB, uint32_t levels);
    platform::GpuView* CreateTextureUAV(platform::GpuResource* texture, uint32_t format, uint32_t level,
                                        uint32_t arraySize);

private:
    std::unique_ptr<SDeviceObjectState, SDeviceObjectStateDeleter> objectState_;
    template <class T>
    T* CreateStageShader(uint32_t stage, const void* byteCode, uint32_t size, uint32_t extraBytes);
};


CGraphicsDevice* CreateGraphicsDevice(int reserved, const S_DEVICE_OPTION* option, void* allocator);

}  // namespace vexa
