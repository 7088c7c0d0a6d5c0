#include "platform/GraphicsDeviceObjects.h"

#include <algorithm>
#include <new>
#include <cctype>
#include <cstring>
#include <mutex>

#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"

namespace platform {

namespace {

std::atomic<uint64_t> g_nextSerial{1};
std::atomic<size_t> g_live{0};

// Largest resource the stand-in makes; beyond it a creation runs out of
// memory as a real device would.
constexpr uint64_t kMaxResourceBytes = 1ull << 30;
constexpr uint32_t kMaxTextureSize = 16384;
constexpr uint32_t kMaxArraySize = 2048;

struct FaultSlot {
    int32_t code = GPU_OK;
    int32_t after = 0;
    int32_t times = 0;
};
std::mutex g_faultMutex;
FaultSlot g_faults[size_t(GpuFault::Count)];

template <class T>
int32_t hand(T* object, T** out) {
    *out = object;
    return GPU_OK;
}

}  // namespace

// ---- objects ----

GpuObject::GpuObject(GpuKind kind) : kind_(kind), serial_(g_nextSerial.fetch_add(1)) { g_live.fetch_add(1); }
GpuObject::~GpuObject() { g_live.fetch_sub(1); }

uint32_t GpuObject::addRef() { return refs_.fetch_add(1) + 1; }

uint32_t GpuObject::release() {
    const uint32_t n = refs_.fetch_sub(1) - 1;
    if (n == 0) delete this;
    return n;
}

size_t liveGpuObjects() { return g_live.load(); }

// ---- formats ----

bool gpuFormatInfo(uint32_t format, GpuFormatInfo* out) {
    using namespace gpufmt;
    GpuFormatInfo f;
    switch (format) {
        case R32G32B32A32_FLOAT:
        case R32G32B32A32_TYPELESS:
            f.blockBytes = 16;
            break;
        case R16G16B16A16_TYPELESS:
            f.blockBytes = 8;
            break;
        case R16G16_TYPELESS:
        case R16G16_UNORM:
        case B8G8R8X8_TYPELESS:
        case B8G8R8X8_UNORM_SRGB:
            f.blockBytes = 4;
            break;
        case R8G8_TYPELESS:
        case R8G8_UINT:
            f.blockBytes = 2;
            break;
        case BC1_TYPELESS:
        case BC4_TYPELESS:
            f.blockBytes = 8;
            f.blockSize = 4;
            break;
        case BC2_TYPELESS:
        case BC3_TYPELESS:
        case BC5_TYPELESS:
        case BC6H_TYPELESS:
        case BC7_TYPELESS:
            f.blockBytes = 16;
            f.blockSize = 4;
            break;
        case R32G32B32_FLOAT:
            f.blockBytes = 12;
            break;
        case R16G16B16A16_FLOAT:
        case R16G16B16A16_UNORM:
        case R32G32_FLOAT:
            f.blockBytes = 8;
            break;
        case R10G10B10A2_UNORM:
        case R11G11B10_FLOAT:
        case R8G8B8A8_TYPELESS:
        case R8G8B8A8_UNORM:
        case R8G8B8A8_UNORM_SRGB:
        case R8G8B8A8_UINT:
        case R16G16_FLOAT:
        case R32_TYPELESS:
        case R32_FLOAT:
        case R32_UINT:
        case R24G8_TYPELESS:
        case R24_UNORM_X8_TYPELESS:
        case X24_TYPELESS_G8_UINT:
        case B8G8R8A8_UNORM:
        case B8G8R8X8_UNORM:
        case B8G8R8A8_TYPELESS:
        case B8G8R8A8_UNORM_SRGB:
            f.blockBytes = 4;
            break;
        case D32_FLOAT:
        case D24_UNORM_S8_UINT:
            f.blockBytes = 4;
            f.depth = true;
            break;
        case D16_UNORM:
            f.blockBytes = 2;
            f.depth = true;
            break;
        case R8G8_UNORM:
        case R16_TYPELESS:
        case R16_FLOAT:
        case R16_UNORM:
        case R16_UINT:
        case B5G6R5_UNORM:
            f.blockBytes = 2;
            break;
        case R8_UNORM:
        case A8_UNORM:
            f.blockBytes = 1;
            break;
        case BC1_UNORM:
        case BC1_UNORM_SRGB:
        case BC4_UNORM:
            f.blockBytes = 8;
            f.blockSize = 4;
            break;
        case BC2_UNORM:
        case BC2_UNORM_SRGB:
        case BC3_UNORM:
        case BC3_UNORM_SRGB:
        case BC5_UNORM:
        case BC6H_UF16:
        case BC6H_SF16:
        case BC7_UNORM:
        case BC7_UNORM_SRGB:
            f.blockBytes = 16;
            f.blockSize = 4;
            break;
        default:
            return false;
    }
    if (out) *out = f;
    return true;
}

uint32_t gpuRowPitch(uint32_t format, uint32_t width) {
    GpuFormatInfo f;
    if (!gpuFormatInfo(format, &f)) return 0;
    return (width + f.blockSize - 1) / f.blockSize * f.blockBytes;
}

uint32_t gpuBlockRows(uint32_t format, uint32_t height) {
    GpuFormatInfo f;
    if (!gpuFormatInfo(format, &f)) return 0;
    return (height + f.blockSize - 1) / f.blockSize;
}

// ---- resources ----

uint32_t GpuResource::usage() const {
    return isBuffer() ? static_cast<const GpuBuffer*>(this)->desc().usage
                      : static_cast<const GpuTexture*>(this)->desc().usage;
}
uint32_t GpuResource::bindFlags() const {
    return isBuffer() ? static_cast<const GpuBuffer*>(this)->desc().bindFlags
                      : static_cast<const GpuTexture*>(this)->desc().bindFlags;
}
uint32_t GpuResource::cpuAccess() const {
    return isBuffer() ? static_cast<const GpuBuffer*>(this)->desc().cpuAccess
                      : static_cast<const GpuTexture*>(this)->desc().cpuAccess;
}

GpuBuffer::GpuBuffer(const GpuBufferDesc& desc) : GpuResource(GpuKind::Buffer), desc_(desc) {
    GpuSubresource s;
    s.bytes.assign(desc.byteWidth, 0);
    s.width = desc.byteWidth;
    s.height = s.depth = 1;
    s.rowPitch = s.depthPitch = desc.byteWidth;
    subresources_.push_back(std::move(s));
}

GpuTexture::GpuTexture(const GpuTextureDesc& desc) : GpuResource(GpuKind::Texture), desc_(desc) {}

uint32_t GpuTexture::slices() const {
    return desc_.dimension == GpuTextureDimension::Texture3D ? 1 : desc_.arraySize;
}

// ---- fault injection ----

void setGpuFault(GpuFault fault, int32_t code, int32_t after, int32_t times) {
    std::lock_guard<std::mutex> guard(g_faultMutex);
    g_faults[size_t(fault)] = {code, after, times};
}

void clearGpuFaults() {
    std::lock_guard<std::mutex> guard(g_faultMutex);
    for (FaultSlot& f : g_faults) f = {};
}

int32_t takeGpuFault(GpuFault fault) {
    std::lock_guard<std::mutex> guard(g_faultMutex);
    FaultSlot& f = g_faults[size_t(fault)];
    if (f.times == 0) return GPU_OK;
    if (f.after > 0) {
        --f.after;
        return GPU_OK;
    }
    if (f.times > 0) --f.times;
    return f.code;
}

// ---- creation ----

int32_t GpuDevice::createBuffer(const GpuBufferDesc& desc, const GpuInitialData* initial, GpuBuffer** out) {
    if (!out) return GPU_E_INVALIDARG;
    *out = nullptr;
    if (const int32_t fault = takeGpuFault(GpuFault::CreateBuffer)) return fault;
    if (desc.byteWidth == 0 || desc.usage > GpuUsageStaging) return GPU_E_INVALIDARG;
    if (desc.byteWidth > kMaxResourceBytes) return GPU_E_OUTOFMEMORY;
    if (desc.usage == GpuUsageImmutable && (!initial || !initial->bytes)) return GPU_E_INVALIDARG;
    if (desc.usage == GpuUsageDynamic && !(desc.cpuAccess & GpuCpuWrite)) return GPU_E_INVALIDARG;
    if (desc.usage == GpuUsageStaging && (desc.bindFlags != 0 || desc.cpuAccess == 0))
        return GPU_E_INVALIDARG;
    if ((desc.bindFlags & GpuBindConstant) && (desc.byteWidth % 16 != 0 || desc.bindFlags != GpuBindConstant))
        return GPU_E_INVALIDARG;
    if ((desc.miscFlags & GpuMiscStructured) &&
        (desc.structureStride == 0 || desc.byteWidth % desc.structureStride != 0))
        return GPU_E_INVALIDARG;
    auto* b = new GpuBuffer(desc);
    if (initial && initial->bytes)
        std::memcpy(b->subresources_[0].bytes.data(), initial->bytes, desc.byteWidth);
    return hand(b, out);
}

int32_t GpuDevice::createTexture(const GpuTextureDesc& d, const GpuInitialData* initial, GpuTexture** out) {
    if (!out) return GPU_E_INVALIDARG;
    *out = nullptr;
    if (const int32_t fault = takeGpuFault(GpuFault::CreateTexture)) return fault;
    GpuFormatInfo f;
    if (!gpuFormatInfo(d.format, &f)) return GPU_E_INVALIDARG;
    const bool is3d = d.dimension == GpuTextureDimension::Texture3D;
    const bool is1d = d.dimension == GpuTextureDimension::Texture1D;
    if (d.width == 0 || d.height == 0 || d.depth == 0 || d.width > kMaxTextureSize ||
        d.height > kMaxTextureSize || d.depth > kMaxTextureSize)
        return GPU_E_INVALIDARG;
    if ((is1d && d.height != 1) || (!is3d && d.depth != 1)) return GPU_E_INVALIDARG;
    if (d.arraySize == 0 || d.arraySize > kMaxArraySize || (is3d && d.arraySize != 1))
        return GPU_E_INVALIDARG;
    if ((d.miscFlags & GpuMiscTextureCube) && (d.arraySize % 6 != 0 || d.width != d.height))
        return GPU_E_INVALIDARG;
    if (d.usage > GpuUsageStaging) return GPU_E_INVALIDARG;
    if (d.usage == GpuUsageImmutable && (!initial)) return GPU_E_INVALIDARG;
    if (d.usage == GpuUsageStaging && (d.bindFlags != 0 || d.cpuAccess == 0)) return GPU_E_INVALIDARG;
    if (d.usage == GpuUsageDynamic && !(d.cpuAccess & GpuCpuWrite)) return GPU_E_INVALIDARG;
    if (f.depth && (d.bindFlags & (GpuBindRenderTarget | GpuBindShaderResource))) return GPU_E_INVALIDARG;
    if ((d.bindFlags & GpuBindDepthStencil) && !f.depth && d.format != gpufmt::R24G8_TYPELESS &&
        d.format != gpufmt::R32_TYPELESS && d.format != gpufmt::R16_TYPELESS)
        return GPU_E_INVALIDARG;
    if (d.sampleCount != 1 && (d.sampleCount == 0 || d.mipLevels != 1 || is3d || is1d ||
                               d.sampleQuality >= multisampleQualityLevels(d.format, d.sampleCount)))
        return GPU_E_INVALIDARG;
    if (f.blockSize > 1 &&
        (d.bindFlags & (GpuBindRenderTarget | GpuBindDepthStencil | GpuBindUnorderedAccess)))
        return GPU_E_INVALIDARG;

    uint32_t fullChain = 1;
    for (uint32_t m = std::max({d.width, d.height, is3d ? d.depth : 1u}); m > 1; m >>= 1) ++fullChain;
    GpuTextureDesc desc = d;
    if (desc.mipLevels == 0) desc.mipLevels = fullChain;
    if (desc.mipLevels > fullChain) return GPU_E_INVALIDARG;

    // Sizes first: nothing is allocated for a texture that cannot be made.
    uint64_t total = 0;
    for (uint32_t level = 0; level < desc.mipLevels; ++level) {
        const uint32_t w = std::max(1u, d.width >> level), h = std::max(1u, d.height >> level);
        const uint32_t z = is3d ? std::max(1u, d.depth >> level) : 1;
        total += uint64_t(gpuRowPitch(d.format, w)) * gpuBlockRows(d.format, h) * z;
    }
    total *= desc.arraySize;
    if (total > kMaxResourceBytes) return GPU_E_OUTOFMEMORY;

    // Memory running out is a failure code, as on a real device.
    GpuTexture* t = nullptr;
    try {
        t = new GpuTexture(desc);
        const uint32_t slices = t->slices();
        t->subresources_.reserve(size_t(slices) * desc.mipLevels);
        for (uint32_t slice = 0; slice < slices; ++slice) {
            for (uint32_t level = 0; level < desc.mipLevels; ++level) {
                GpuSubresource s;
                s.width = std::max(1u, d.width >> level);
                s.height = std::max(1u, d.height >> level);
                s.depth = is3d ? std::max(1u, d.depth >> level) : 1;
                s.rowPitch = gpuRowPitch(d.format, s.width);
                s.depthPitch = s.rowPitch * gpuBlockRows(d.format, s.height);
                s.bytes.assign(size_t(s.depthPitch) * s.depth, 0);
                t->subresources_.push_back(std::move(s));
            }
        }
    } catch (const std::bad_alloc&) {
        if (t) t->release();
        return GPU_E_OUTOFMEMORY;
    }
    if (initial) {
        for (size_t i = 0; i < t->subresources_.size(); ++i) {
            GpuSubresource& s = t->subresources_[i];
            const GpuInitialData& in = initial[i];
            const uint32_t rows = gpuBlockRows(d.format, s.height);
            const uint32_t pitch = in.rowPitch ? in.rowPitch : s.rowPitch;
            const uint32_t slicePitch = in.depthPitch ? in.depthPitch : pitch * rows;
            if (!in.bytes || pitch < s.rowPitch || slicePitch < pitch * rows) {
                t->release();
                return GPU_E_INVALIDARG;
            }
            auto* src = static_cast<const uint8_t*>(in.bytes);
            for (uint32_t z = 0; z < s.depth; ++z)
                for (uint32_t y = 0; y < rows; ++y)
                    std::memcpy(&s.bytes[size_t(z) * s.depthPitch + size_t(y) * s.rowPitch],
                                src + size_t(z) * slicePitch + size_t(y) * pitch, s.rowPitch);
        }
    }
    return hand(t, out);
}

namespace {

GpuViewDimension defaultDimension(const GpuResource* r) {
    if (r->isBuffer()) return GpuViewDimension::Buffer;
    const GpuTextureDesc& d = static_cast<const GpuTexture*>(r)->desc();
    switch (d.dimension) {
        case GpuTextureDimension::Texture1D:
            return d.arraySize > 1 ? GpuViewDimension::Texture1DArray : GpuViewDimension::Texture1D;
        case GpuTextureDimension::Texture3D:
            return GpuViewDimension::Texture3D;
        case GpuTextureDimension::Texture2D:
            break;
    }
    if (d.sampleCount > 1)
        return d.arraySize > 1 ? GpuViewDimension::Texture2DMSArray : GpuViewDimension::Texture2DMS;
    return d.arraySize > 1 ? GpuViewDimension::Texture2DArray : GpuViewDimension::Texture2D;
}

bool isTypeless(uint32_t format) {
    using namespace gpufmt;
    return format == R8G8B8A8_TYPELESS || format == R32_TYPELESS || format == R24G8_TYPELESS ||
           format == B8G8R8A8_TYPELESS || format == R16_TYPELESS || format == R32G32B32A32_TYPELESS ||
           format == R16G16B16A16_TYPELESS || format == R16G16_TYPELESS || format == R8G8_TYPELESS ||
           format == BC1_TYPELESS || format == BC2_TYPELESS || format == BC3_TYPELESS || format == BC4_TYPELESS ||
           format == BC5_TYPELESS || format == B8G8R8X8_TYPELESS || format == BC6H_TYPELESS ||
           format == BC7_TYPELESS;
}

// Checks a view's description against its resource and fills the defaults.
int32_t resolveView(GpuKind kind, GpuResource* r, const GpuViewDesc* in, GpuViewDesc* out) {
    static constexpr uint32_t kBindFor[] = {
        0, 0, GpuBindShaderResource, GpuBindRenderTarget, GpuBindDepthStencil, GpuBindUnorderedAccess};
    if (!r || !(r->bindFlags() & kBindFor[size_t(kind)])) return GPU_E_INVALIDARG;
    GpuViewDesc d = in ? *in : GpuViewDesc{};
    if (d.dimension == GpuViewDimension::Unknown) d.dimension = defaultDimension(r);
    if (r->isBuffer()) {
        const GpuBufferDesc& b = static_cast<GpuBuffer*>(r)->desc();
        if (d.dimension != GpuViewDimension::Buffer && d.dimension != GpuViewDimension::BufferEx)
            return GPU_E_INVALIDARG;
        const uint32_t stride = b.structureStride ? b.structureStride : 4;
        if (!in) d.sliceCount = b.byteWidth / stride;
        if (uint64_t(d.firstSlice) + d.sliceCount > b.byteWidth / stride || d.sliceCount == 0)
            return GPU_E_INVALIDARG;
        *out = d;
        return GPU_OK;
    }
    const GpuTextureDesc& t = static_cast<GpuTexture*>(r)->desc();
    if (d.format == 0) d.format = t.format;
    if (isTypeless(d.format) || !gpuFormatInfo(d.format, nullptr)) return GPU_E_INVALIDARG;
    const bool isCube =
        d.dimension == GpuViewDimension::TextureCube || d.dimension == GpuViewDimension::TextureCubeArray;
    if (isCube && !(t.miscFlags & GpuMiscTextureCube)) return GPU_E_INVALIDARG;
    if (d.levelCount == 0xFFFFFFFFu && d.firstLevel < t.mipLevels) d.levelCount = t.mipLevels - d.firstLevel;
    if (!in) {
        d.levelCount = kind == GpuKind::ShaderView ? t.mipLevels : 1;
        d.sliceCount = d.dimension == GpuViewDimension::Texture3D
                           ? (kind == GpuKind::ShaderView ? 1 : t.depth)
                       : isCube ? t.arraySize / 6
                                : t.arraySize;
    }
    if (d.levelCount == 0 || uint64_t(d.firstLevel) + d.levelCount > t.mipLevels) return GPU_E_INVALIDARG;
    if (kind != GpuKind::ShaderView && d.levelCount != 1) return GPU_E_INVALIDARG;
    const uint64_t sliceLimit = d.dimension == GpuViewDimension::Texture3D
                                    ? std::max(1u, t.depth >> d.firstLevel)
                                : isCube ? t.arraySize / 6
                                         : t.arraySize;
    if (d.sliceCount == 0 || uint64_t(d.firstSlice) + d.sliceCount > sliceLimit) return GPU_E_INVALIDARG;
    *out = d;
    return GPU_OK;
}

}  // namespace

#define PLATFORM_MAKE_VIEW(NAME, KIND)                                                       \
    int32_t GpuDevice::NAME(GpuResource* resource, const GpuViewDesc* desc, GpuView** out) { \
        if (!out) return GPU_E_INVALIDARG;                                                   \
        *out = nullptr;                                                                      \
        if (const int32_t fault = takeGpuFault(GpuFault::CreateView)) return fault;          \
        GpuViewDesc d;                                                                       \
        if (const int32_t r = resolveView(KIND, resource, desc, &d)) return r;               \
        return hand(new GpuView(KIND, resource, d), out);                                    \
    }
PLATFORM_MAKE_VIEW(createShaderView, GpuKind::ShaderView)
PLATFORM_MAKE_VIEW(createTargetView, GpuKind::TargetView)
PLATFORM_MAKE_VIEW(createDepthView, GpuKind::DepthView)
PLATFORM_MAKE_VIEW(createAccessView, GpuKind::AccessView)
#undef PLATFORM_MAKE_VIEW

int32_t GpuDevice::createBlendState(const GpuBlendDesc& desc, GpuBlendState** out) {
    if (!out) return GPU_E_INVALIDARG;
    *out = nullptr;
    if (const int32_t fault = takeGpuFault(GpuFault::CreateState)) return fault;
    for (const GpuTargetBlend& t : desc.targets)
        if (t.srcColor < 1 || t.srcColor > 17 || t.dstColor < 1 || t.dstColor > 17 || t.colorOp < 1 ||
            t.colorOp > 5 || t.srcAlpha < 1 || t.srcAlpha > 17 || t.dstAlpha < 1 || t.dstAlpha > 17 ||
            t.alphaOp < 1 || t.alphaOp > 5)
            return GPU_E_INVALIDARG;
    return hand(new GpuBlendState(desc), out);
}

int32_t GpuDevice::createRasterizerState(const GpuRasterizerDesc& desc, GpuRasterizerState** out) {
    if (!out) return GPU_E_INVALIDARG;
    *out = nullptr;
    if (const int32_t fault = takeGpuFault(GpuFault::CreateState)) return fault;
    if (desc.fill < 2 || desc.fill > 3 || desc.cull < 1 || desc.cull > 3) return GPU_E_INVALIDARG;
    return hand(new GpuRasterizerState(desc), out);
}

int32_t GpuDevice::createDepthStencilState(const GpuDepthStencilDesc& desc, GpuDepthStencilState** out) {
    if (!out) return GPU_E_INVALIDARG;
    *out = nullptr;
    if (const int32_t fault = takeGpuFault(GpuFault::CreateState)) return fault;
    auto badFace = [](const GpuStencilFace& f) {
        return f.func < 1 || f.func > 8 || f.fail < 1 || f.fail > 8 || f.depthFail < 1 || f.depthFail > 8 ||
               f.pass < 1 || f.pass > 8;
    };
    if (desc.depthFunc < 1 || desc.depthFunc > 8 || badFace(desc.front) || badFace(desc.back))
        return GPU_E_INVALIDARG;
    return hand(new GpuDepthStencilState(desc), out);
}

int32_t GpuDevice::createSamplerState(const GpuSamplerDesc& desc, GpuSamplerState** out) {
    if (!out) return GPU_E_INVALIDARG;
    *out = nullptr;
    if (const int32_t fault = takeGpuFault(GpuFault::CreateState)) return fault;
    if (desc.addressU < 1 || desc.addressU > 5 || desc.addressV < 1 || desc.addressV > 5 ||
        desc.addressW < 1 || desc.addressW > 5 || desc.maxAnisotropy > 16 || desc.comparison < 1 ||
        desc.comparison > 8)
        return GPU_E_INVALIDARG;
    return hand(new GpuSamplerState(desc), out);
}

int32_t GpuDevice::createQuery(GpuQueryKind kind, GpuQuery** out) {
    if (!out) return GPU_E_INVALIDARG;
    *out = nullptr;
    if (const int32_t fault = takeGpuFault(GpuFault::CreateQuery)) return fault;
    if (uint32_t(kind) > uint32_t(GpuQueryKind::PipelineStatistics)) return GPU_E_INVALIDARG;
    return hand(new GpuQuery(kind), out);
}

int32_t GpuDevice::createShader(GpuShaderStage stage, const void* blob, size_t size, GpuShader** out) {
    if (!out) return GPU_E_INVALIDARG;
    *out = nullptr;
    if (const int32_t fault = takeGpuFault(GpuFault::CreateShader)) return fault;
    GpuShaderInfo info;
    if (!readShaderBlob(blob, size, &info) || info.stage != stage) return GPU_E_INVALIDARG;
    const auto* bytes = static_cast<const uint8_t*>(blob);
    return hand(new GpuShader(std::move(info), std::vector<uint8_t>(bytes, bytes + size)), out);
}

int32_t GpuDevice::createInputLayout(const GpuInputElement* elements, uint32_t count, const void* vertexBlob,
                                     size_t blobSize, GpuInputLayout** out) {
    if (!out) return GPU_E_INVALIDARG;
    *out = nullptr;
    if (const int32_t fault = takeGpuFault(GpuFault::CreateInputLayout)) return fault;
    GpuShaderInfo info;
    if ((count && !elements) || !readShaderBlob(vertexBlob, blobSize, &info) ||
        info.stage != GpuShaderStage::Vertex)
        return GPU_E_INVALIDARG;
    for (uint32_t i = 0; i < count; ++i)
        if (elements[i].slot >= kGpuVertexSlots || !gpuFormatInfo(elements[i].format, nullptr))
            return GPU_E_INVALIDARG;
    // System values come from the pipeline, not from the vertex buffers.
    for (const GpuInputParameter& in : info.inputs) {
        if (in.systemValue != 0) continue;
        const bool fed = std::any_of(elements, elements + count, [&](const GpuInputElement& e) {
            return e.semanticIndex == in.semanticIndex &&
                   std::equal(e.semanticName.begin(), e.semanticName.end(), in.semanticName.begin(),
                              in.semanticName.end(),
                              [](char a, char b) { return std::tolower(a) == std::tolower(b); });
        });
        if (!fed) return GPU_E_INVALIDARG;
    }
    return hand(new GpuInputLayout(std::vector<GpuInputElement>(elements, elements + count)), out);
}

}  // namespace platform
