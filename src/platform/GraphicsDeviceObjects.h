#pragma once
// The GPU stand-in's objects: buffers and textures that hold real bytes per
// subresource, the views, state objects, queries, shaders and input layouts
// made from them, each keeping its description and a reference count. The
// device makes them and can be told to fail any kind of creation with a
// chosen result code. Contexts and command lists are in
// GraphicsDeviceContext.h.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/GraphicsDeviceShaderBlob.h"

namespace platform {

// ---- result codes (the platform's own values) ----
constexpr int32_t GPU_OK = 0;
constexpr int32_t GPU_NOT_READY = 1;  // a query has no answer yet
constexpr int32_t GPU_E_FAIL = static_cast<int32_t>(0x80004005u);
constexpr int32_t GPU_E_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);
constexpr int32_t GPU_E_INVALIDARG = static_cast<int32_t>(0x80070057u);
constexpr int32_t GPU_ERROR_DEVICE_REMOVED = static_cast<int32_t>(0x887A0005u);
constexpr int32_t GPU_ERROR_NOT_CURRENTLY_AVAILABLE = static_cast<int32_t>(0x887A0022u);

// ---- description values ----
enum GpuUsage : uint32_t {
    GpuUsageDefault = 0,
    GpuUsageImmutable = 1,
    GpuUsageDynamic = 2,
    GpuUsageStaging = 3
};
enum GpuBind : uint32_t {
    GpuBindVertex = 0x1,
    GpuBindIndex = 0x2,
    GpuBindConstant = 0x4,
    GpuBindShaderResource = 0x8,
    GpuBindStreamOutput = 0x10,
    GpuBindRenderTarget = 0x20,
    GpuBindDepthStencil = 0x40,
    GpuBindUnorderedAccess = 0x80,
};
enum GpuCpuAccess : uint32_t { GpuCpuWrite = 0x10000, GpuCpuRead = 0x20000 };
enum GpuMisc : uint32_t {
    GpuMiscTextureCube = 0x4,
    GpuMiscDrawIndirect = 0x10,
    GpuMiscRaw = 0x20,
    GpuMiscStructured = 0x40
};
enum GpuMap : uint32_t {
    GpuMapRead = 1,
    GpuMapWrite = 2,
    GpuMapReadWrite = 3,
    GpuMapWriteDiscard = 4,
    GpuMapWriteNoOverwrite = 5,
};

// Pixel formats keep the display output's numbering.
namespace gpufmt {
constexpr uint32_t Unknown = 0;
constexpr uint32_t R32G32B32A32_FLOAT = 2;
constexpr uint32_t R32G32B32_FLOAT = 6;
constexpr uint32_t R16G16B16A16_FLOAT = 10;
constexpr uint32_t R16G16B16A16_UNORM = 11;
constexpr uint32_t R32G32_FLOAT = 16;
constexpr uint32_t R10G10B10A2_UNORM = 24;
constexpr uint32_t R11G11B10_FLOAT = 26;
constexpr uint32_t R8G8B8A8_TYPELESS = 27;
constexpr uint32_t R8G8B8A8_UNORM = 28;
constexpr uint32_t R8G8B8A8_UNORM_SRGB = 29;
constexpr uint32_t R8G8B8A8_UINT = 30;
constexpr uint32_t R16G16_FLOAT = 34;
constexpr uint32_t R32_TYPELESS = 39;
constexpr uint32_t D32_FLOAT = 40;
constexpr uint32_t R32_FLOAT = 41;
constexpr uint32_t R32_UINT = 42;
constexpr uint32_t R24G8_TYPELESS = 44;
constexpr uint32_t D24_UNORM_S8_UINT = 45;
constexpr uint32_t R24_UNORM_X8_TYPELESS = 46;
constexpr uint32_t X24_TYPELESS_G8_UINT = 47;
constexpr uint32_t R8G8_UNORM = 49;
constexpr uint32_t R16_TYPELESS = 53;
constexpr uint32_t R16_FLOAT = 54;
constexpr uint32_t D16_UNORM = 55;
constexpr uint32_t R16_UNORM = 56;
constexpr uint32_t R16_UINT = 57;
constexpr uint32_t R8_UNORM = 61;
constexpr uint32_t A8_UNORM = 65;
constexpr uint32_t BC1_UNORM = 71;
constexpr uint32_t BC1_UNORM_SRGB = 72;
constexpr uint32_t BC2_UNORM = 74;
constexpr uint32_t BC2_UNORM_SRGB = 75;
constexpr uint32_t BC3_UNORM = 77;
constexpr uint32_t BC3_UNORM_SRGB = 78;
constexpr uint32_t BC4_UNORM = 80;
constexpr uint32_t BC5_UNORM = 83;
constexpr uint32_t B5G6R5_UNORM = 85;
constexpr uint32_t B8G8R8A8_UNORM = 87;
constexpr uint32_t B8G8R8X8_UNORM = 88;
constexpr uint32_t B8G8R8A8_TYPELESS = 90;
constexpr uint32_t B8G8R8A8_UNORM_SRGB = 91;
constexpr uint32_t BC6H_UF16 = 95;
constexpr uint32_t BC6H_SF16 = 96;
constexpr uint32_t BC7_UNORM = 98;
constexpr uint32_t BC7_UNORM_SRGB = 99;
// Typeless resource formats of texture files; their views name a typed one.
constexpr uint32_t R32G32B32A32_TYPELESS = 1;
constexpr uint32_t R16G16B16A16_TYPELESS = 9;
constexpr uint32_t R16G16_TYPELESS = 33;
constexpr uint32_t R16G16_UNORM = 35;
constexpr uint32_t R8G8_TYPELESS = 48;
constexpr uint32_t R8G8_UINT = 50;
constexpr uint32_t BC1_TYPELESS = 70;
constexpr uint32_t BC2_TYPELESS = 73;
constexpr uint32_t BC3_TYPELESS = 76;
constexpr uint32_t BC4_TYPELESS = 79;
constexpr uint32_t BC5_TYPELESS = 82;
constexpr uint32_t B8G8R8X8_TYPELESS = 92;
constexpr uint32_t B8G8R8X8_UNORM_SRGB = 93;
constexpr uint32_t BC6H_TYPELESS = 94;
constexpr uint32_t BC7_TYPELESS = 97;
}  // namespace gpufmt

struct GpuFormatInfo {
    uint32_t blockBytes = 0;  // bytes of one pixel, or of one 4 x 4 block
    uint32_t blockSize = 1;   // 1, or 4 for block-compressed formats
    bool depth = false;
};
// False for a format the stand-in does not know.
bool gpuFormatInfo(uint32_t format, GpuFormatInfo* out);
// Bytes of one row of blocks, and rows of blocks, for a level of that size.
uint32_t gpuRowPitch(uint32_t format, uint32_t width);
uint32_t gpuBlockRows(uint32_t format, uint32_t height);

// ---- objects ----
enum class GpuKind : uint8_t {
    Buffer,
    Texture,
    ShaderView,
    TargetView,
    DepthView,
    AccessView,
    BlendState,
    RasterizerState,
    DepthStencilState,
    SamplerState,
    Query,
    Shader,
    InputLayout,
    CommandList,
    Context,
    SwapChain,
};

// Every object starts with one reference for its maker; the last release
// destroys it. Contexts and command lists hold references to what they bind.
class GpuObject {
public:
    GpuObject(const GpuObject&) = delete;
    GpuObject& operator=(const GpuObject&) = delete;
    uint32_t addRef();
    uint32_t release();
    uint32_t refCount() const { return refs_.load(); }
    GpuKind kind() const { return kind_; }
    // Unique for the process, never reused: draw snapshots name objects by it.
    uint64_t serial() const { return serial_; }
    std::string debugName;

protected:
    explicit GpuObject(GpuKind kind);
    virtual ~GpuObject();

private:
    std::atomic<uint32_t> refs_{1};
    GpuKind kind_;
    uint64_t serial_;
};

// Objects alive in the process, all kinds (tests check for leaks).
size_t liveGpuObjects();

// A counted reference for the stand-in's own holders.
template <class T>
class GpuRef {
public:
    GpuRef() = default;
    GpuRef(T* p) : p_(p) {
        if (p_) p_->addRef();
    }
    GpuRef(const GpuRef& o) : GpuRef(o.p_) {}
    GpuRef(GpuRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    GpuRef& operator=(GpuRef o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~GpuRef() {
        if (p_) p_->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

struct GpuBufferDesc {
    uint32_t byteWidth = 0;
    uint32_t usage = GpuUsageDefault;
    uint32_t bindFlags = 0;
    uint32_t cpuAccess = 0;
    uint32_t miscFlags = 0;
    uint32_t structureStride = 0;
    bool operator==(const GpuBufferDesc&) const = default;
};

enum class GpuTextureDimension : uint8_t { Texture1D = 1, Texture2D = 2, Texture3D = 3 };

struct GpuTextureDesc {
    GpuTextureDimension dimension = GpuTextureDimension::Texture2D;
    uint32_t width = 0;
    uint32_t height = 1;
    uint32_t depth = 1;      // 3D textures
    uint32_t mipLevels = 1;  // 0: the full chain
    uint32_t arraySize = 1;  // 1D and 2D textures
    uint32_t format = 0;
    uint32_t sampleCount = 1;
    uint32_t sampleQuality = 0;
    uint32_t usage = GpuUsageDefault;
    uint32_t bindFlags = 0;
    uint32_t cpuAccess = 0;
    uint32_t miscFlags = 0;
    bool operator==(const GpuTextureDesc&) const = default;
};

// Initial data of one subresource, as the maker lays it out.
struct GpuInitialData {
    const void* bytes = nullptr;
    uint32_t rowPitch = 0;
    uint32_t depthPitch = 0;
};

// What a map hands out.
struct GpuMapped {
    void* bytes = nullptr;
    uint32_t rowPitch = 0;
    uint32_t depthPitch = 0;
};

// One level of one slice: rows of blocks, tightly packed.
struct GpuSubresource {
    std::vector<uint8_t> bytes;
    uint32_t width = 0, height = 0, depth = 0;
    uint32_t rowPitch = 0;
    uint32_t depthPitch = 0;
};

class GpuResource : public GpuObject {
public:
    bool isBuffer() const { return kind() == GpuKind::Buffer; }
    uint32_t usage() const;
    uint32_t bindFlags() const;
    uint32_t cpuAccess() const;
    // Subresource index = level + slice x levels; buffers have one.
    size_t subresourceCount() const { return subresources_.size(); }
    GpuSubresource* subresource(uint32_t index) {
        return index < subresources_.size() ? &subresources_[index] : nullptr;
    }
    const GpuSubresource* subresource(uint32_t index) const {
        return index < subresources_.size() ? &subresources_[index] : nullptr;
    }
    // The map state is the context's business; kept here so a second map of
    // a mapped subresource is refused.
    std::vector<uint8_t> mapped;

protected:
    using GpuObject::GpuObject;
    std::vector<GpuSubresource> subresources_;
    friend class GpuDevice;
    friend class GpuContext;
};

class GpuBuffer : public GpuResource {
public:
    const GpuBufferDesc& desc() const { return desc_; }
    const std::vector<uint8_t>& bytes() const { return subresources_[0].bytes; }

private:
    friend class GpuDevice;
    explicit GpuBuffer(const GpuBufferDesc& desc);
    GpuBufferDesc desc_;
};

class GpuTexture : public GpuResource {
public:
    const GpuTextureDesc& desc() const { return desc_; }
    uint32_t levels() const { return desc_.mipLevels; }
    uint32_t slices() const;

private:
    friend class GpuDevice;
    explicit GpuTexture(const GpuTextureDesc& desc);
    GpuTextureDesc desc_;
};

enum class GpuViewDimension : uint8_t {
    Unknown,
    Buffer,
    BufferEx,  // raw buffer views
    Texture1D,
    Texture1DArray,
    Texture2D,
    Texture2DArray,
    Texture2DMS,
    Texture2DMSArray,
    Texture3D,
    TextureCube,
    TextureCubeArray,
};

// One shape for the four kinds of view: the fields a kind does not use stay 0.
struct GpuViewDesc {
    uint32_t format = 0;  // 0: the resource's
    GpuViewDimension dimension = GpuViewDimension::Unknown;
    uint32_t firstLevel = 0;  // most detailed level (shader views) or the level (targets)
    uint32_t levelCount = 1;  // shader views; 0xFFFFFFFF: every level from firstLevel
    uint32_t firstSlice = 0;  // array slice, cube face x 6, 3D depth slice, or first element
    uint32_t sliceCount = 1;  // slices, cubes, or elements of buffers
    uint32_t flags = 0;       // read-only depth/stencil (depth views), raw (buffer views)
    bool operator==(const GpuViewDesc&) const = default;
};

class GpuView : public GpuObject {
public:
    const GpuViewDesc& desc() const { return desc_; }
    GpuResource* resource() const { return resource_.get(); }

private:
    friend class GpuDevice;
    GpuView(GpuKind kind, GpuResource* resource, const GpuViewDesc& desc)
        : GpuObject(kind), desc_(desc), resource_(resource) {}
    GpuViewDesc desc_;
    GpuRef<GpuResource> resource_;
};

struct GpuTargetBlend {
    bool enable = false;
    uint8_t srcColor = 2, dstColor = 1, colorOp = 1;  // one, zero, add
    uint8_t srcAlpha = 2, dstAlpha = 1, alphaOp = 1;
    uint8_t writeMask = 0xF;
    bool operator==(const GpuTargetBlend&) const = default;
};
// Factor and operation codes keep the platform's numbering (1 zero, 2 one,
// 5 source alpha, 6 inverse source alpha ...; operation 1 add).
struct GpuBlendDesc {
    bool alphaToCoverage = false;
    bool independentBlend = false;
    GpuTargetBlend targets[8];
    bool operator==(const GpuBlendDesc&) const = default;
};
struct GpuRasterizerDesc {
    uint32_t fill = 3;  // 2 wireframe, 3 solid
    uint32_t cull = 3;  // 1 none, 2 front, 3 back
    bool frontCounterClockwise = false;
    int32_t depthBias = 0;
    float depthBiasClamp = 0;
    float slopeScaledDepthBias = 0;
    bool depthClip = true;
    bool scissor = false;
    bool multisample = false;
    bool antialiasedLine = false;
    bool operator==(const GpuRasterizerDesc&) const = default;
};
struct GpuStencilFace {
    uint8_t fail = 1, depthFail = 1, pass = 1, func = 8;  // keep, keep, keep, always
    bool operator==(const GpuStencilFace&) const = default;
};
struct GpuDepthStencilDesc {
    bool depthEnable = true;
    bool depthWrite = true;
    uint32_t depthFunc = 2;  // less
    bool stencilEnable = false;
    uint8_t stencilReadMask = 0xFF;
    uint8_t stencilWriteMask = 0xFF;
    GpuStencilFace front, back;
    bool operator==(const GpuDepthStencilDesc&) const = default;
};
struct GpuSamplerDesc {
    uint32_t filter = 0x15;                             // linear everywhere
    uint32_t addressU = 1, addressV = 1, addressW = 1;  // wrap
    float mipLodBias = 0;
    uint32_t maxAnisotropy = 1;
    uint32_t comparison = 1;  // never
    float border[4] = {0, 0, 0, 0};
    float minLod = 0;
    float maxLod = 3.402823466e+38f;
    bool operator==(const GpuSamplerDesc&) const = default;
};

template <class Desc, GpuKind K>
class GpuState : public GpuObject {
public:
    const Desc& desc() const { return desc_; }

private:
    friend class GpuDevice;
    explicit GpuState(const Desc& desc) : GpuObject(K), desc_(desc) {}
    Desc desc_;
};
using GpuBlendState = GpuState<GpuBlendDesc, GpuKind::BlendState>;
using GpuRasterizerState = GpuState<GpuRasterizerDesc, GpuKind::RasterizerState>;
using GpuDepthStencilState = GpuState<GpuDepthStencilDesc, GpuKind::DepthStencilState>;
using GpuSamplerState = GpuState<GpuSamplerDesc, GpuKind::SamplerState>;

enum class GpuQueryKind : uint8_t { Event, Occlusion, Timestamp, TimestampDisjoint, PipelineStatistics };

struct GpuTimestampDisjoint {
    uint64_t frequency = 0;
    uint32_t disjoint = 0;
};
struct GpuPipelineStatistics {
    uint64_t vertices = 0;
    uint64_t primitives = 0;
    uint64_t draws = 0;
    uint64_t dispatches = 0;
};

class GpuQuery : public GpuObject {
public:
    GpuQueryKind queryKind() const { return queryKind_; }

private:
    friend class GpuDevice;
    friend class GpuContext;
    explicit GpuQuery(GpuQueryKind kind) : GpuObject(GpuKind::Query), queryKind_(kind) {}
    GpuQueryKind queryKind_;
    bool ended = false;
    bool begun = false;
    int32_t notReadyLeft = 0;
    uint64_t value = 0;           // timestamp, or samples passed
    GpuPipelineStatistics stats;  // at begin, then the difference at end
};

class GpuShader : public GpuObject {
public:
    GpuShaderStage stage() const { return info_.stage; }
    const GpuShaderInfo& info() const { return info_; }
    const std::vector<uint8_t>& blob() const { return blob_; }

private:
    friend class GpuDevice;
    GpuShader(GpuShaderInfo info, std::vector<uint8_t> blob)
        : GpuObject(GpuKind::Shader), info_(std::move(info)), blob_(std::move(blob)) {}
    GpuShaderInfo info_;
    std::vector<uint8_t> blob_;
};

struct GpuInputElement {
    std::string semanticName;
    uint32_t semanticIndex = 0;
    uint32_t format = 0;
    uint32_t slot = 0;
    uint32_t offset = 0;
    bool perInstance = false;
    uint32_t stepRate = 0;
    bool operator==(const GpuInputElement&) const = default;
};

class GpuInputLayout : public GpuObject {
public:
    const std::vector<GpuInputElement>& elements() const { return elements_; }

private:
    friend class GpuDevice;
    explicit GpuInputLayout(std::vector<GpuInputElement> e)
        : GpuObject(GpuKind::InputLayout), elements_(std::move(e)) {}
    std::vector<GpuInputElement> elements_;
};

// ---- fault injection: each kind of call can fail with a chosen code ----
enum class GpuFault : uint8_t {
    CreateBuffer,
    CreateTexture,
    CreateView,
    CreateState,
    CreateQuery,
    CreateShader,
    CreateInputLayout,
    CreateDeferredContext,
    FinishCommandList,
    Map,
    Present,
    ResizeBuffers,
    ResizeTarget,
    SetFullscreenState,
    Count
};
// After `after` more calls succeed, the next `times` calls fail with `code`
// (times < 0: every call from then on).
void setGpuFault(GpuFault fault, int32_t code, int32_t after = 0, int32_t times = 1);
void clearGpuFaults();
// GPU_OK, or the code this call fails with (consumes one call).
int32_t takeGpuFault(GpuFault fault);

}  // namespace platform
