#pragma once
// Device shader objects, one class per pipeline stage: the GPU shader, its
// reflection (what the shader blob declares), one dynamic constant buffer per
// constant-buffer declaration, and the locations of the constants the
// engine writes itself. Parameter handles pack a variable's place: bits 0-15
// byte offset, 16-27 element count, 28-31 constant-buffer slot; 0 = absent.
#include <cstdint>

#include "engine/core/CResource.h"

namespace platform {
class GpuBuffer;
class GpuShader;
struct GpuShaderInfo;
}  // namespace platform

namespace vexa {

class CGraphicsDevice;
class CInputSignature;

struct SShaderConstantBuffer {
    platform::GpuBuffer* buffer = nullptr;
    uint32_t byteSize = 0;  // declared size rounded up to 16
    uint32_t bindSlot = 0;
};

class CDeviceShader : public CResource {
public:
    // The reflection is the shader's own description; the table trails the
    // stage object.
    CDeviceShader(CGraphicsDevice* device, uint32_t stage, platform::GpuShader* shader, uint32_t byteCodeSize,
                  uint32_t constantBufferCount, SShaderConstantBuffer* table);
    ~CDeviceShader() override;
    void Destroy() override;

    virtual uint32_t GetParameterHandle(const char* name) const { return FindParameter(name, nullptr, 0); }
    uint32_t FindParameter(const char* name, const char* const* excluded, uint32_t excludedCount) const;
    // Same as FindParameter: the location form the device uses.
    uint32_t FindConstant(const char* name, const char* const* excluded, uint32_t excludedCount) const {
        return FindParameter(name, excluded, excludedCount);
    }
    static uint32_t MakeHandle(uint32_t slot, uint32_t offset, uint32_t count) {
        return ((slot << 12 | count) << 16) | offset;
    }
    bool FindSamplerSlot(const char* name, uint32_t* slot) const;

    uint32_t stage() const { return stage_; }
    platform::GpuShader* gpuShader() const { return shader_; }
    const platform::GpuShaderInfo& reflection() const;
    uint32_t byteCodeSize() const { return byteCodeSize_; }
    uint32_t constantBufferCount() const { return constantBufferCount_; }
    const SShaderConstantBuffer& constantBuffer(uint32_t i) const { return table_[i]; }
    SShaderConstantBuffer* table() const { return table_; }

protected:
    CGraphicsDevice* device_;

private:
    uint32_t stage_;
    platform::GpuShader* shader_;
    uint32_t byteCodeSize_;
    uint32_t constantBufferCount_;
    SShaderConstantBuffer* table_;
};

class CVertexShader : public CDeviceShader {
public:
    using CDeviceShader::CDeviceShader;
    ~CVertexShader() override;
    uint32_t GetParameterHandle(const char* name) const override;
    const uint8_t* byteCode = nullptr;
    uint32_t byteCodeCopySize = 0;
    CInputSignature* signature = nullptr;
    uint32_t clipPlaneHandle = 0;
    uint32_t clipPlaneCount = 0;
};

class CHullShader : public CDeviceShader {
public:
    using CDeviceShader::CDeviceShader;
    uint32_t controlPointCount = 0;
};

class CDomainShader : public CDeviceShader {
public:
    using CDeviceShader::CDeviceShader;
    uint32_t GetParameterHandle(const char* name) const override;
    uint32_t clipPlaneHandle = 0;
    uint32_t clipPlaneCount = 0;
};

class CGeometryShader : public CDeviceShader {
public:
    using CDeviceShader::CDeviceShader;
    uint32_t GetParameterHandle(const char* name) const override;
    uint32_t pointSizeHandle = 0;
    uint32_t pointScaleHandle = 0;
    uint32_t pointSpriteEnableHandle = 0;
    uint32_t clipPlaneHandle = 0;
    uint32_t clipPlaneCount = 0;
};

class CPixelShader : public CDeviceShader {
public:
    using CDeviceShader::CDeviceShader;
    uint32_t GetParameterHandle(const char* name) const override;
    uint32_t alphaTestHandle = 0;
};

class CComputeShader : public CDeviceShader {
public:
    using CDeviceShader::CDeviceShader;
};

}  // namespace vexa
