// The device's buffers, vertex lists and vertex declarations: creation
// rules, usage totals and destroy operations.
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/core/CResource.h"
#include "engine/graphics/CGpuBuffer.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CGraphicsDeviceDisplay.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CInputSignature.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/graphics/CTextureReader.h"
#include "engine/graphics/DeviceObjectState.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

// Recorded draws and bindings name buffers by pointer: while the frame has
// not been played the buffer must stay (the list is null outside a frame).
template <class T, class PendingList>
void DeleteWhenPlayed(T* buffer, PendingList* pending) {
    if (!pending) return DeleteDeviceObject(buffer);
    pending->push_back({buffer, [](void* p) { DeleteDeviceObject(static_cast<T*>(p)); }});
}

// Element formats of GPU buffers: (GPU format, element bytes).
constexpr uint8_t kBufferElementFormats[39][2] = {
    {2, 16}, {3, 16}, {4, 16}, {6, 12}, {7, 12}, {8, 12}, {10, 8}, {11, 8}, {12, 8}, {13, 8},
    {14, 8}, {16, 8}, {17, 8}, {18, 8}, {28, 4}, {30, 4}, {31, 4}, {32, 4}, {34, 4}, {35, 4},
    {36, 4}, {37, 4}, {38, 4}, {41, 4}, {42, 4}, {43, 4}, {49, 2}, {50, 2}, {51, 2}, {52, 2},
    {54, 2}, {56, 2}, {57, 2}, {58, 2}, {59, 2}, {61, 1}, {62, 1}, {63, 1}, {64, 1},
};

constexpr uint32_t kCpuOfUsage[4] = {0, 0, platform::GpuCpuWrite,
                                     platform::GpuCpuRead | platform::GpuCpuWrite};

std::mutex& stateCreationMutex() {
    static std::mutex m;
    return m;
}

// Initial data exactly as large as the buffer: the caller's bytes, padded
// with zeros when the buffer was rounded up.
struct SInitialBytes {
    std::vector<uint8_t> padded;
    platform::GpuInitialData data;
    const platform::GpuInitialData* get(const void* bytes, uint32_t size, uint32_t bufferSize) {
        if (!bytes) return nullptr;
        if (size == bufferSize) {
            data.bytes = bytes;
        } else {
            padded.assign(bufferSize, 0);
            std::memcpy(padded.data(), bytes, size < bufferSize ? size : bufferSize);
            data.bytes = padded.data();
        }
        return &data;
    }
};

}  // namespace

void SDeviceObjectStateDeleter::operator()(SDeviceObjectState* state) const {
    // Arrays still referred to when the device ends stay, without it.
    for (CTextureDescArray* array : state->descArrays) array->Detach();
    delete state;
}

SDeviceObjectState& CGraphicsDevice::ObjectState() {
    if (!objectState_) {
        std::lock_guard<std::mutex> guard(stateCreationMutex());
        if (!objectState_) objectState_.reset(new SDeviceObjectState);
    }
    return *objectState_;
}

// ---- vertex buffers ----

CVertexBuffer* CGraphicsDevice::WrapVertexBuffer(platform::GpuBuffer* buffer, uint64_t byteSize, bool dynamic,
                                                 bool uncounted) {
    if (!buffer) return nullptr;
    auto* vb = NewDeviceObject<CVertexBuffer>(0, this, buffer, byteSize, dynamic, uncounted);
    if (!vb) return nullptr;
    if (!uncounted)
        ObjectState().usage.add(dynamic ? DeviceUsage::DynamicBuffer : DeviceUsage::StaticBuffer,
                                int64_t(byteSize));
    return vb;
}

CVertexBuffer* CGraphicsDevice::CreateVertexBuffer(const void* data, uint64_t byteSize, bool dynamic) {
    return CreateVertexBuffer(data, byteSize, dynamic ? 1u : 0u, false);
}

CVertexBuffer* CGraphicsDevice::CreateStreamOutputVertexBuffer(const void* data, uint64_t byteSize,
                                                               uint32_t usage) {
    return CreateVertexBuffer(data, byteSize, usage, true);
}

CVertexBuffer* CGraphicsDevice::CreateVertexBuffer(const void* data, uint64_t byteSize, uint32_t usage,
                                                   bool streamOutput) {
    if (usage > 1 || byteSize > 0xFFFFFFFFull) return nullptr;
    platform::GpuBufferDesc desc;
    desc.byteWidth = uint32_t(byteSize);
    desc.usage = usage == 1 ? platform::GpuUsageDynamic : platform::GpuUsageDefault;
    desc.bindFlags = streamOutput ? uint32_t(platform::GpuBindVertex | platform::GpuBindStreamOutput)
                                  : uint32_t(platform::GpuBindVertex);
    desc.cpuAccess = usage == 1 ? uint32_t(platform::GpuCpuWrite) : 0u;
    platform::GpuInitialData initial{data, 0, 0};
    platform::GpuBuffer* buffer = nullptr;
    const int32_t result = gpu()->createBuffer(desc, data ? &initial : nullptr, &buffer);
    if (result != platform::GPU_OK) {
        ReportError(result);
        return nullptr;
    }
    CVertexBuffer* vb = WrapVertexBuffer(buffer, byteSize, usage == 1, false);
    buffer->release();
    return vb;
}

void CGraphicsDevice::DestroyVertexBuffer(CVertexBuffer* buffer) {
    if (!buffer) return;
    if (!buffer->isUncounted())
        ObjectState().usage.add(buffer->isDynamic() ? DeviceUsage::DynamicBuffer : DeviceUsage::StaticBuffer,
                                -int64_t(buffer->size()));
    DeleteWhenPlayed(buffer, FrameInFlight() ? &display_->pendingObjects : nullptr);
}

// ---- index buffers ----

CIndexBuffer* CGraphicsDevice::CreateIndexBuffer(const void* data, uint32_t byteSize, uint32_t indexFormat,
                                                 uint32_t usage) {
    if (usage > 1 || (indexFormat != kIndex16 && indexFormat != kIndex32)) return nullptr;
    platform::GpuBufferDesc desc;
    desc.byteWidth = byteSize;
    desc.usage = usage == 1 ? platform::GpuUsageDynamic : platform::GpuUsageDefault;
    desc.bindFlags = platform::GpuBindIndex;
    desc.cpuAccess = usage == 1 ? uint32_t(platform::GpuCpuWrite) : 0u;
    platform::GpuInitialData initial{data, 0, 0};
    platform::GpuBuffer* buffer = nullptr;
    const int32_t result = gpu()->createBuffer(desc, data ? &initial : nullptr, &buffer);
    if (result != platform::GPU_OK) {
        ReportError(result);
        return nullptr;
    }
    auto* ib = NewDeviceObject<CIndexBuffer>(0, this, buffer, byteSize, indexFormat, usage == 1);
    buffer->release();
    if (!ib) return nullptr;
    ObjectState().usage.add(usage == 1 ? DeviceUsage::DynamicBuffer : DeviceUsage::StaticBuffer,
                            ib->byteSize());
    return ib;
}

void CGraphicsDevice::DestroyIndexBuffer(CIndexBuffer* buffer) {
    if (!buffer) return;
    ObjectState().usage.add(buffer->isDynamic() ? DeviceUsage::DynamicBuffer : DeviceUsage::StaticBuffer,
                            -int64_t(buffer->byteSize()));
    DeleteWhenPlayed(buffer, FrameInFlight() ? &display_->pendingObjects : nullptr);
}

// ---- GPU buffers ----

namespace {

struct SGpuBufferRequest {
    const void* data = nullptr;
    uint32_t byteSize = 0;
    uint32_t usage = 0;
    uint32_t bindFlags = 0;
    uint32_t miscFlags = 0;
    uint32_t stride = 0;
    platform::GpuViewDesc view;  // used for both views
};

}  // namespace

static CGpuBuffer* MakeGpuBuffer(CGraphicsDevice& device, const SGpuBufferRequest& r) {
    if (r.usage > 3 || r.byteSize == 0) return nullptr;
    platform::GpuBufferDesc desc;
    desc.byteWidth = r.byteSize;
    desc.usage = r.usage;
    desc.bindFlags = r.bindFlags;
    desc.cpuAccess = kCpuOfUsage[r.usage];
    desc.miscFlags = r.miscFlags;
    desc.structureStride = r.stride;
    platform::GpuInitialData initial{r.data, 0, 0};
    platform::GpuBuffer* buffer = nullptr;
    int32_t result = device.gpu()->createBuffer(desc, r.data ? &initial : nullptr, &buffer);
    if (result != platform::GPU_OK) {
        device.ReportError(result);
        return nullptr;
    }
    platform::GpuView* srv = nullptr;
    platform::GpuView* uav = nullptr;
    if (r.bindFlags & platform::GpuBindShaderResource)
        result = device.gpu()->createShaderView(buffer, &r.view, &srv);
    if (result == platform::GPU_OK && (r.bindFlags & platform::GpuBindUnorderedAccess)) {
        platform::GpuViewDesc ua = r.view;
        if (ua.dimension == platform::GpuViewDimension::BufferEx)
            ua.dimension = platform::GpuViewDimension::Buffer;
        if (r.miscFlags & platform::GpuMiscStructured) ua.flags = 0;
        result = device.gpu()->createAccessView(buffer, &ua, &uav);
    }
    if (result != platform::GPU_OK) {
        if (srv) srv->release();
        buffer->release();
        device.ReportError(result);
        return nullptr;
    }
    auto* gb = NewDeviceObject<CGpuBuffer>(0, &device, r.byteSize, r.usage, buffer, srv, uav, false);
    if (!gb) {
        if (srv) srv->release();
        if (uav) uav->release();
        buffer->release();
        return nullptr;
    }
    device.ObjectState().usage.add(r.usage == 1 ? DeviceUsage::StaticBuffer : DeviceUsage::DynamicBuffer,
                                   r.byteSize);
    // A vertex-bindable buffer is also a vertex buffer, counted with the GPU
    // buffer.
    if (r.bindFlags & platform::GpuBindVertex) {
        gb->attached = device.WrapVertexBuffer(buffer, r.byteSize, r.usage == 2, true);
        if (!gb->attached) {
            gb->Release();
            return nullptr;
        }
    }
    return gb;
}

CGpuBuffer* CGraphicsDevice::CreateBuffer(const void* data, uint32_t byteSize, uint32_t elementFormat,
                                          uint32_t usage, uint32_t bindFlags, bool indirectArguments) {
    if (elementFormat >= 39) return nullptr;
    SGpuBufferRequest r{
        data, byteSize, usage, bindFlags, indirectArguments ? uint32_t(platform::GpuMiscDrawIndirect) : 0u,
        0,    {}};
    r.view.format = kBufferElementFormats[elementFormat][0];
    r.view.dimension = platform::GpuViewDimension::Buffer;
    r.view.sliceCount = byteSize / kBufferElementFormats[elementFormat][1];
    return MakeGpuBuffer(*this, r);
}

CGpuBuffer* CGraphicsDevice::CreateRawBuffer(const void* data, uint32_t byteSize, uint32_t usage,
                                             uint32_t bindFlags, bool indirectArguments) {
    SGpuBufferRequest r{
        data,
        byteSize,
        usage,
        bindFlags,
        platform::GpuMiscRaw | (indirectArguments ? uint32_t(platform::GpuMiscDrawIndirect) : 0u),
        0,
        {}};
    r.view.format = platform::gpufmt::R32_TYPELESS;
    r.view.dimension = platform::GpuViewDimension::BufferEx;
    r.view.sliceCount = byteSize / 4;
    r.view.flags = 1;  // raw
    return MakeGpuBuffer(*this, r);
}

CGpuBuffer* CGraphicsDevice::CreateStructuredBuffer(const void* data, uint32_t byteSize, uint32_t stride,
                                                    uint32_t usage, uint32_t bindFlags) {
    if (stride == 0) return nullptr;
    SGpuBufferRequest r{data, byteSize, usage, bindFlags, platform::GpuMiscStructured, stride, {}};
    r.view.format = platform::gpufmt::Unknown;
    r.view.dimension = platform::GpuViewDimension::Buffer;
    r.view.firstSlice = 0;
    r.view.sliceCount = byteSize / stride;
    return MakeGpuBuffer(*this, r);
}

void CGraphicsDevice::DestroyGpuBuffer(CGpuBuffer* buffer) {
    if (!buffer) return;
    if (!buffer->isUncounted())
        ObjectState().usage.add(buffer->usage() == 1 ? DeviceUsage::StaticBuffer : DeviceUsage::DynamicBuffer,
                                -int64_t(buffer->size()));
    DeleteWhenPlayed(buffer, FrameInFlight() ? &display_->pendingObjects : nullptr);
}

// ---- constant buffers ----

CConstantBuffer* CGraphicsDevice::CreateConstantBuffer(const void* data, uint32_t byteSize) {
    if (byteSize == 0 || byteSize > 0xFFFFFFF0u) return nullptr;
    const uint32_t rounded = (byteSize + 15) & ~15u;
    platform::GpuBufferDesc desc;
    desc.byteWidth = rounded;
    desc.usage = platform::GpuUsageDynamic;
    desc.bindFlags = platform::GpuBindConstant;
    desc.cpuAccess = platform::GpuCpuWrite;
    SInitialBytes initial;
    platform::GpuBuffer* buffer = nullptr;
    const int32_t result = gpu()->createBuffer(desc, initial.get(data, byteSize, rounded), &buffer);
    if (result != platform::GPU_OK) {
        ReportError(result);
        return nullptr;
    }
    void* block = ::operator new(sizeof(CConstantBuffer) + byteSize, std::align_val_t(16), std::nothrow);
    if (!block) {
        buffer->release();
        return nullptr;
    }
    void* copy = static_cast<uint8_t*>(block) + sizeof(CConstantBuffer);
    auto* cb = new (block) CConstantBuffer(this, byteSize, buffer, copy);
    ObjectState().usage.add(DeviceUsage::DynamicBuffer, byteSize);
    return cb;
}

void CGraphicsDevice::DestroyConstantBuffer(CConstantBuffer* buffer) {
    if (!buffer) return;
    ObjectState().usage.add(DeviceUsage::DynamicBuffer, -int64_t(buffer->size()));
    DeleteDeviceObject(buffer);
}

// ---- vertex lists ----

CVertexList* CGraphicsDevice::CreateVertexList(uint32_t capacity, uint32_t value, uint32_t kind) {
    if (kind > 1 || capacity == 0 || capacity > 0xFFFFFFFFu / 24) return nullptr;
    platform::GpuBufferDesc desc;
    desc.byteWidth = capacity * 24;
    desc.usage = kind == 1 ? platform::GpuUsageDynamic : platform::GpuUsageDefault;
    desc.bindFlags = platform::GpuBindVertex;
    desc.cpuAccess = kind == 1 ? uint32_t(platform::GpuCpuWrite) : 0u;
    platform::GpuBuffer* buffer = nullptr;
    const int32_t result = gpu()->createBuffer(desc, nullptr, &buffer);
    if (result != platform::GPU_OK) {
        ReportError(result);
        return nullptr;
    }
    // The list counts the bytes; its vertex buffer does not.
    CVertexBuffer* vb = WrapVertexBuffer(buffer, desc.byteWidth, kind == 1, true);
    buffer->release();
    if (!vb) return nullptr;
    vb->stride = 24;
    auto* list = NewDeviceObject<CVertexList>(0, this, vb, capacity, value, kind);
    if (!list) {
        vb->Release();
        return nullptr;
    }
    ObjectState().usage.add(kind == 1 ? DeviceUsage::DynamicBuffer : DeviceUsage::StaticBuffer,
                            int64_t(capacity) * 24);
    return list;
}

void CGraphicsDevice::DestroyVertexList(CVertexList* list) {
    if (!list) return;
    ObjectState().usage.add(list->kind() == 1 ? DeviceUsage::DynamicBuffer : DeviceUsage::StaticBuffer,
                            -int64_t(list->capacity()) * 24);
    DeleteDeviceObject(list);
}

// ---- vertex declarations ----

CVertexDeclaration* CGraphicsDevice::GetVertexDeclaration(const S_VERTEX_ELEMENT* elements, uint32_t count) {
    if (count > kMaxVertexElements || (count && !elements)) return nullptr;
    SDeviceObjectState& s = ObjectState();
    const uint32_t hash = CVertexDeclaration::HashElements(elements, count);
    for (CVertexDeclaration* d = s.declarations; d; d = d->next) {
        if (d->hash() == hash && d->count() == count &&
            (count == 0 || std::memcmp(d->elements(), elements, 8ull * count) == 0)) {
            CResource::LockedAddRef(d);
            return d;
        }
    }
    void* block =
        ::operator new(CVertexDeclaration::GetObjectSize(count), std::align_val_t(16), std::nothrow);
    if (!block) return nullptr;
    auto* d = new (block) CVertexDeclaration(this, elements, count, hash);
    d->next = s.declarations;
    s.declarations = d;
    return d;
}

CVertexDeclaration* CGraphicsDevice::ExtendVertexDeclaration(const CVertexDeclaration* declaration,
                                                             const S_VERTEX_ELEMENT* extra,
                                                             uint32_t extraCount) {
    if (!declaration || declaration->count() + extraCount > kMaxVertexElements) return nullptr;
    S_VERTEX_ELEMENT all[kMaxVertexElements];
    const uint32_t n = declaration->GetElements(all);
    for (uint32_t i = 0; i < extraCount; ++i) all[n + i] = extra[i];
    return GetVertexDeclaration(all, n + extraCount);
}

void CGraphicsDevice::DestroyVertexDeclaration(CVertexDeclaration* declaration) {
    if (!declaration) return;
    SDeviceObjectState& s = ObjectState();
    for (CVertexDeclaration** p = &s.declarations; *p; p = &(*p)->next) {
        if (*p == declaration) {
            *p = declaration->next;
            break;
        }
    }
    for (CInputSignature* sig = s.signatures; sig; sig = sig->next) sig->RemoveDeclaration(declaration);
    DeleteDeviceObject(declaration);
}

}  // namespace vexa
