// The device's shader objects and input signatures: each shader is made from
// its blob, reflected, given one dynamic constant buffer per declared
// constant buffer, and its engine-fed constants are located.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CInputSignature.h"
#include "engine/graphics/CRenderContext.h"
#include "engine/graphics/DeviceObjectState.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

uint32_t elementCountOf(uint32_t handle) { return (handle >> 16) & 0xFFF; }

template <class T>
void locateClipPlanes(T* shader) {
    shader->clipPlaneHandle = shader->FindParameter("vsgClipPlane", nullptr, 0);
    shader->clipPlaneCount =
        shader->clipPlaneHandle ? std::min(elementCountOf(shader->clipPlaneHandle), 8u) : 0;
}

}  // namespace

template <class T>
T* CGraphicsDevice::CreateStageShader(uint32_t stage, const void* byteCode, uint32_t size,
                                      uint32_t extraBytes) {
    platform::GpuShader* shader = nullptr;
    int32_t result = gpu()->createShader(platform::GpuShaderStage(stage), byteCode, size, &shader);
    if (result != platform::GPU_OK) {
        ReportError(result);
        return nullptr;
    }
    const platform::GpuShaderInfo& info = shader->info();
    const uint32_t count = uint32_t(info.constantBuffers.size());
    const size_t head = (sizeof(T) + 15) & ~size_t(15);
    const size_t tableBytes = sizeof(SShaderConstantBuffer) * count;
    void* block = ::operator new(head + tableBytes + extraBytes, std::align_val_t(16), std::nothrow);
    if (!block) {
        shader->release();
        return nullptr;
    }
    auto* table = reinterpret_cast<SShaderConstantBuffer*>(static_cast<uint8_t*>(block) + head);
    for (uint32_t i = 0; i < count; ++i) new (&table[i]) SShaderConstantBuffer();
    // The object owns the shader reference and every buffer in the table
    // from here on; its destructor releases what was made.
    T* object = new (block) T(this, stage, shader, size, count, table);
    for (uint32_t i = 0; i < count; ++i) {
        platform::GpuBufferDesc desc;
        desc.byteWidth = (info.constantBuffers[i].size + 15) & ~15u;
        desc.usage = platform::GpuUsageDynamic;
        desc.bindFlags = platform::GpuBindConstant;
        desc.cpuAccess = platform::GpuCpuWrite;
        table[i].byteSize = desc.byteWidth;
        result = desc.byteWidth ? gpu()->createBuffer(desc, nullptr, &table[i].buffer) : platform::GPU_OK;
        if (result != platform::GPU_OK) {
            ReportError(result);
            DeleteDeviceObject<CDeviceShader>(object);
            return nullptr;
        }
    }
    uint32_t k = 0;
    for (const platform::GpuBindingInfo& b : info.bindings)
        if (b.type == platform::GpuBindingType::ConstantBuffer && k < count)
            table[k++].bindSlot = b.bindPoint;
    for (uint32_t i = 0; i < count; ++i) {
        if (table[i].bindSlot >= kConstantSlotCount ||
            (GetConstantBufferSize(stage, table[i].bindSlot) < table[i].byteSize &&
             !SetDefaultConstantBuffer(stage, table[i].bindSlot, table[i].byteSize))) {
            DeleteDeviceObject<CDeviceShader>(object);
            return nullptr;
        }
    }
    ObjectState().shaderBytes.fetch_add(size);
    ObjectState().usage.add(DeviceUsage::Shader, size);
    return object;
}

CVertexShader* CGraphicsDevice::CreateVertexShader(const void* byteCode, uint32_t size) {
    auto* vs = CreateStageShader<CVertexShader>(0, byteCode, size, size);
    if (!vs) return nullptr;
    auto* copy = reinterpret_cast<uint8_t*>(vs->table() + vs->constantBufferCount());
    std::memcpy(copy, byteCode, size);
    vs->byteCode = copy;
    vs->byteCodeCopySize = size;
    SDeviceObjectState& s = ObjectState();
    for (CInputSignature* sig = s.signatures; sig; sig = sig->next) {
        if (sig->Matches(vs->reflection())) {
            sig->AddRef();
            vs->signature = sig;
            break;
        }
    }
    if (!vs->signature) {
        auto* sig = NewDeviceObject<CInputSignature>(0, this, vs->reflection());
        if (!sig) {
            vs->Release();
            return nullptr;
        }
        sig->next = s.signatures;
        s.signatures = sig;
        vs->signature = sig;
    }
    locateClipPlanes(vs);
    return vs;
}

CHullShader* CGraphicsDevice::CreateHullShader(const void* byteCode, uint32_t size) {
    auto* hs = CreateStageShader<CHullShader>(1, byteCode, size, 0);
    if (hs) hs->controlPointCount = hs->reflection().controlPoints;
    return hs;
}

CDomainShader* CGraphicsDevice::CreateDomainShader(const void* byteCode, uint32_t size) {
    auto* ds = CreateStageShader<CDomainShader>(2, byteCode, size, 0);
    if (ds) locateClipPlanes(ds);
    return ds;
}

CGeometryShader* CGraphicsDevice::CreateGeometryShader(const void* byteCode, uint32_t size) {
    auto* gs = CreateStageShader<CGeometryShader>(3, byteCode, size, 0);
    if (!gs) return nullptr;
    gs->pointSizeHandle = gs->FindParameter("vexaPointSize", nullptr, 0);
    gs->pointScaleHandle = gs->FindParameter("vexaPointScale", nullptr, 0);
    gs->pointSpriteEnableHandle = gs->FindParameter("vexaPointSpriteEnable", nullptr, 0);
    locateClipPlanes(gs);
    return gs;
}

CGeometryShader* CGraphicsDevice::CreateGeometryShaderWithStreamOutput(const void* byteCode, uint32_t size,
                                                                       const uint8_t* elements,
                                                                       uint32_t elementCount, const uint32_t*,
                                                                       uint32_t strideCount) {
    // The GPU stand-in streams nothing out; the declaration is still checked
    // as the GPU would: known usage codes, up to four components from a
    // start inside the register, four output slots and strides.
    if ((elementCount && !elements) || strideCount > 4) return nullptr;
    for (uint32_t i = 0; i < elementCount; ++i) {
        const uint8_t* e = elements + 8 * i;
        if (e[1] >= kNoUsage || e[3] > 3 || e[4] == 0 || e[3] + e[4] > 4 || e[5] > 3) {
            ReportError(platform::GPU_E_INVALIDARG);
            return nullptr;
        }
    }
    return CreateGeometryShader(byteCode, size);
}

CPixelShader* CGraphicsDevice::CreatePixelShader(const void* byteCode, uint32_t size) {
    auto* ps = CreateStageShader<CPixelShader>(4, byteCode, size, 0);
    if (ps) ps->alphaTestHandle = ps->FindParameter("vATest", nullptr, 0);
    return ps;
}

CComputeShader* CGraphicsDevice::CreateComputeShader(const void* byteCode, uint32_t size) {
    return CreateStageShader<CComputeShader>(5, byteCode, size, 0);
}

void CGraphicsDevice::DestroyShader(CDeviceShader* shader) {
    if (!shader) return;
    ObjectState().shaderBytes.fetch_sub(shader->byteCodeSize());
    ObjectState().usage.add(DeviceUsage::Shader, -int64_t(shader->byteCodeSize()));
    DeleteDeviceObject(shader);
}

void CGraphicsDevice::DestroyInputSignature(CInputSignature* signature) {
    if (!signature) return;
    SDeviceObjectState& s = ObjectState();
    for (CInputSignature** p = &s.signatures; *p; p = &(*p)->next) {
        if (*p == signature) {
            *p = signature->next;
            break;
        }
    }
    DeleteDeviceObject(signature);
}

// ---- constant-buffer sizes ----

uint32_t CGraphicsDevice::GetConstantBufferSize(uint32_t stage, uint32_t slot) {
    if (stage >= kShaderStageCount || slot >= kConstantSlotCount) return 0;
    return ObjectState().constantSizes[stage][slot];
}

bool CGraphicsDevice::SetDefaultConstantBuffer(uint32_t stage, uint32_t slot, uint32_t size) {
    if (stage >= kShaderStageCount || slot >= kConstantSlotCount) return false;
    SDeviceObjectState& s = ObjectState();
    const uint32_t old = s.constantSizes[stage][slot];
    const uint32_t grown = (size + 1023) & ~1023u;
    if (grown <= old) return true;
    for (CRenderContext* c : s.constantContexts)
        if (!c->AllocateConstantShadow(stage, slot, old, grown)) return false;
    s.constantSizes[stage][slot] = grown;
    return true;
}

void CGraphicsDevice::RegisterConstantContext(CRenderContext* context) {
    SDeviceObjectState& s = ObjectState();
    if (!context ||
        std::find(s.constantContexts.begin(), s.constantContexts.end(), context) != s.constantContexts.end())
        return;
    for (uint32_t stage = 0; stage < kShaderStageCount; ++stage)
        for (uint32_t slot = 0; slot < kConstantSlotCount; ++slot)
            if (s.constantSizes[stage][slot])
                context->AllocateConstantShadow(stage, slot, 0, s.constantSizes[stage][slot]);
    s.constantContexts.push_back(context);
}

void CGraphicsDevice::UnregisterConstantContext(CRenderContext* context) {
    SDeviceObjectState& s = ObjectState();
    s.constantContexts.erase(std::remove(s.constantContexts.begin(), s.constantContexts.end(), context),
                             s.constantContexts.end());
}

}  // namespace vexa
