#include "engine/graphics/CDeviceShader.h"

#include <cstring>

#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CInputSignature.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

const char* const kClipPlaneNames[] = {"vsgClipPlane"};
const char* const kGeometryNames[] = {"vexaPointSize", "vexaPointScale", "vexaPointSpriteEnable",
                                      "vsgClipPlane"};
const char* const kPixelNames[] = {"vATest"};

}  // namespace

CDeviceShader::CDeviceShader(CGraphicsDevice* device, uint32_t stage, platform::GpuShader* shader,
                             uint32_t byteCodeSize, uint32_t constantBufferCount,
                             SShaderConstantBuffer* table)
    : device_(device),
      stage_(stage),
      shader_(shader),
      byteCodeSize_(byteCodeSize),
      constantBufferCount_(constantBufferCount),
      table_(table) {}

CDeviceShader::~CDeviceShader() {
    for (uint32_t i = 0; i < constantBufferCount_; ++i)
        if (table_[i].buffer) table_[i].buffer->release();
    if (shader_) shader_->release();
}

void CDeviceShader::Destroy() { device_->DestroyShader(this); }

const platform::GpuShaderInfo& CDeviceShader::reflection() const { return shader_->info(); }

uint32_t CDeviceShader::FindParameter(const char* name, const char* const* excluded,
                                      uint32_t excludedCount) const {
    if (!name) return 0;
    for (uint32_t i = 0; i < excludedCount; ++i)
        if (std::strcmp(name, excluded[i]) == 0) return 0;
    const platform::GpuShaderInfo& info = reflection();
    for (uint32_t i = 0; i < constantBufferCount_ && i < info.constantBuffers.size(); ++i) {
        for (const platform::GpuShaderVariable& v : info.constantBuffers[i].variables) {
            if (v.name != name) continue;
            const uint32_t count = v.elements == 0 ? 1 : v.elements;
            return MakeHandle(table_[i].bindSlot, v.offset, count);
        }
    }
    return 0;
}

bool CDeviceShader::FindSamplerSlot(const char* name, uint32_t* slot) const {
    if (!name) return false;
    for (const platform::GpuBindingInfo& b : reflection().bindings) {
        if (b.name != name) continue;
        if (b.type != platform::GpuBindingType::Sampler) return false;
        *slot = b.bindPoint;
        return true;
    }
    return false;
}

CVertexShader::~CVertexShader() {
    if (signature) signature->Release();
}

uint32_t CVertexShader::GetParameterHandle(const char* name) const {
    return FindParameter(name, kClipPlaneNames, 1);
}
uint32_t CDomainShader::GetParameterHandle(const char* name) const {
    return FindParameter(name, kClipPlaneNames, 1);
}
uint32_t CGeometryShader::GetParameterHandle(const char* name) const {
    return FindParameter(name, kGeometryNames, 4);
}
uint32_t CPixelShader::GetParameterHandle(const char* name) const {
    return FindParameter(name, kPixelNames, 1);
}

}  // namespace vexa
