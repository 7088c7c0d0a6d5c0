#pragma once
// The engine's graphics device: owns the platform device, records the
// frame's commands into a stream of 32-bit words and hands that stream to the
// device's dispatcher when the frame is submitted.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Display.h"

namespace platform {
class GpuBuffer;
class GpuDevice;
struct WindowObject;
}  // namespace platform

namespace vexa {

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

constexpr uint32_t kCullNone = 1;
constexpr uint32_t kCommandSetCull = 29;
// Indexed draw of a mesh range: the opcode word, then index count, first
// index and base vertex.
constexpr uint32_t kCommandDrawIndexed = 40;
// Render-texture creation: opcode, texture id, width, height.
constexpr uint32_t kCommandCreateRenderTexture = 50;
// Render-target push: opcode, colour-target count, their ids, depth id (0 for
// none), clear flags.
constexpr uint32_t kCommandPushColorTargets = 51;
// Copy into a colour target of the current level: opcode, source id, target
// index, target id (0 = the back buffer).
constexpr uint32_t kCommandCopyToRenderTarget = 52;
constexpr uint32_t kCommandPopRenderTargets = 53;

constexpr uint32_t kMaxColorTargets = 8;
constexpr uint32_t kMaxRenderTargetLevels = 16;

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
class CComputeShader;
class CInputSignature;
class CRenderContext;
struct S_VERTEX_ELEMENT;
struct SDeviceObjectState;
struct SDeviceObjectStateDeleter {
    void operator()(SDeviceObjectState* state) const;
};
enum class UsageTotal : uint32_t;
// Resource creation, recorded as the opcode word, the new object's id, then
// its sizes: layout (id, element count, stride), index buffer (id, index
// count), vertex buffer (id, byte size, flags); release (id).
constexpr uint32_t kCommandCreateVertexLayout = 60;
constexpr uint32_t kCommandCreateIndexBuffer = 61;
constexpr uint32_t kCommandCreateVertexBuffer = 62;
constexpr uint32_t kCommandReleaseObject = 63;

// A vertex layout or buffer made through the device; id 0 is never used.
struct S_DEVICE_OBJECT {
    enum Kind : uint32_t { VertexLayout, IndexBuffer, VertexBuffer };
    uint32_t id = 0;
    Kind kind = VertexLayout;
    uint32_t size = 0;    // element count, index count or byte size
    uint32_t stride = 0;  // vertex layouts
    uint32_t flags = 0;   // vertex buffers
    std::vector<uint16_t> indices;
    bool released = false;
};

class CGraphicsDevice {
public:
    // Creates the Direct3D device and swap chain for the settings' device
    // mode (again when called again).
    bool Initialize(const S_DEVICE_SETTINGS& settings);
    void ResetRenderStates();
    bool BeginFrame(uint32_t clearFlags, uint32_t colour, float depth, uint32_t stencil);
    // Clears every render target and the depth buffer inside a begun frame.
    void ClearAll(uint32_t colour, float depth);
    void EndScene(int32_t flag);
    void EndFrame();
    bool SetSyncInterval(int32_t interval);
    void InsertFence(uint64_t* marker);
    bool IsFenceDone(uint64_t marker);
    void SetCullMode(uint32_t cull);
    void DrawIndexed(uint32_t indexCount, uint32_t firstIndex, int32_t baseVertex);
    // A screen-sized picture other passes draw into; count 1 for the caller.
    // Null for a zero size.
    CTexture* CreateRenderTexture(uint32_t width, uint32_t height);
    // Makes the textures the colour targets of a new render-target level. It
    // fails (and records nothing) for no or too many targets, a target that
    // is not a render texture, or when the levels are exhausted. The level
    // holds a reference to each target until it is popped.
    bool PushColorTargets(CTexture* const* targets, uint32_t count, CTexture* depth, uint32_t clearFlags);
    // Draws the source into a colour target of the current level; at the
    // base level target 0 is the back buffer.
    void CopyToRenderTarget(CTexture* source, uint32_t targetIndex);
    // Pops the level pushed last; nothing at the base level.
    void PopRenderTargets();
    // 0 at the base level (the back buffer).
    uint32_t GetRenderTargetLevel() const { return uint32_t(targetLevels_.size()); }
    // Each gives the new object's id, or 0 when the device cannot make it.
    uint32_t CreateVertexLayout(uint32_t elementCount, uint32_t stride);
    uint32_t CreateIndexBuffer(const uint16_t* indices, uint32_t count);
    uint32_t CreateVertexBuffer(uint32_t byteSize, uint32_t flags);
    void ReleaseObject(uint32_t id);
    // Null for an unknown id.
    const S_DEVICE_OBJECT* FindObject(uint32_t id) const;
    // Test control: creations after the next n succeed no more (-1: never
    // fail).
    void FailObjectCreationAfter(int32_t n) { failCreationAfter_ = n; }
    // Resizes the output for exclusive full screen.
    bool ResizeTarget(const platform::DisplayModeDesc& mode);
    // Hands the recorded words to the dispatcher and presents.
    void Submit();

    // Reference count: starts at 1; the last release destroys the device.
    int32_t AddRef();
    int32_t Release();
    int32_t GetRefCnt() const { return refCount_; }

    platform::GpuDevice* gpu() const { return gpu_; }
    uint32_t cachedCullMode() const { return cullMode_; }
    const std::vector<uint32_t>& commandStream() const { return commands_; }
    uint8_t frameworkFlag = 0;

private:
    friend CGraphicsDevice* CreateGraphicsDevice(int reserved, const S_DEVICE_OPTION* option,
                                                 void* allocator);
    CGraphicsDevice();
    ~CGraphicsDevice();
    platform::GpuDevice* gpu_ = nullptr;
    std::vector<uint32_t> commands_;
    uint32_t cullMode_ = kCullNone;
    int32_t syncInterval_ = 0;
    int32_t refCount_ = 1;
    uint32_t nextTextureId_ = 1;
    struct TargetLevel {
        std::vector<CTexture*> colors;
        CTexture* depth = nullptr;
    };
    std::vector<TargetLevel> targetLevels_;
    std::vector<S_DEVICE_OBJECT> objects_;
    int32_t failCreationAfter_ = -1;

    uint32_t newObject(S_DEVICE_OBJECT object);

public:
    // ==== Device objects: buffers, vertex declarations, shaders and input
    // signatures (made here, destroyed by their last release) ====
    // Usage 0 static, 1 dynamic; null for another usage or a refused
    // creation (reported through ReportDeviceObjectError).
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
    int64_t GetUsageTotal(UsageTotal total);
    // A failed GPU call of these objects: counted and handed to the sink.
    void ReportDeviceObjectError(int32_t result);
    SDeviceObjectState& ObjectState();

private:
    std::unique_ptr<SDeviceObjectState, SDeviceObjectStateDeleter> objectState_;
    template <class T>
    T* CreateStageShader(uint32_t stage, const void* byteCode, uint32_t size, uint32_t extraBytes);
};


CGraphicsDevice* CreateGraphicsDevice(int reserved, const S_DEVICE_OPTION* option, void* allocator);

}  // namespace vexa
