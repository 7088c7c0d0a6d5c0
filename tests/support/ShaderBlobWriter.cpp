#include "support/ShaderBlobWriter.h"

#include "platform/GraphicsDeviceRaster.h"

namespace testsupport {

namespace {

void u8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
void u16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void str(std::vector<uint8_t>& out, const std::string& s) {
    u16(out, uint16_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

}  // namespace

std::vector<uint8_t> writeShaderBlob(const platform::GpuShaderInfo& info) {
    std::vector<uint8_t> out;
    u32(out, platform::kShaderBlobMagic);
    u32(out, platform::kShaderBlobVersion);
    u32(out, uint32_t(info.stage));
    u32(out, info.behaviour);
    u32(out, info.controlPoints);
    u32(out, uint32_t(info.constantBuffers.size()));
    u32(out, uint32_t(info.bindings.size()));
    u32(out, uint32_t(info.inputs.size()));
    for (const auto& cb : info.constantBuffers) {
        str(out, cb.name);
        u32(out, cb.size);
        u32(out, uint32_t(cb.variables.size()));
        for (const auto& v : cb.variables) {
            str(out, v.name);
            u32(out, v.offset);
            u32(out, v.size);
            u32(out, v.elements);
        }
    }
    for (const auto& b : info.bindings) {
        str(out, b.name);
        u32(out, uint32_t(b.type));
        u32(out, b.bindPoint);
        u32(out, b.bindCount);
    }
    for (const auto& in : info.inputs) {
        str(out, in.semanticName);
        u32(out, in.semanticIndex);
        u32(out, in.systemValue);
        u32(out, in.reg);
        u32(out, in.componentType);
        u8(out, in.mask);
        u8(out, in.readWriteMask);
    }
    return out;
}

platform::GpuShaderInfo immediateVertexShaderInfo() {
    platform::GpuShaderInfo info;
    info.stage = platform::GpuShaderStage::Vertex;
    info.behaviour = platform::kGpuVsImmediate;
    info.constantBuffers.push_back(
        {"$Globals", 32, {{"vexaViewport", 0, 16, 0}, {"vexaColorScale", 16, 16, 0}}});
    info.bindings.push_back({"$Globals", platform::GpuBindingType::ConstantBuffer, 0, 1});
    info.inputs.push_back({"POSITION", 0, 0, 0, 3, 0x7, 0x7});
    info.inputs.push_back({"COLOR", 0, 0, 1, 3, 0xF, 0xF});
    info.inputs.push_back({"TEXCOORD", 0, 0, 2, 3, 0x3, 0x3});
    return info;
}

platform::GpuShaderInfo builtinPixelShaderInfo(uint32_t entry) {
    platform::GpuShaderInfo info;
    info.stage = platform::GpuShaderStage::Pixel;
    info.behaviour = platform::kGpuPsBuiltin + entry;
    if (entry <= 4) {
        info.constantBuffers.push_back({"$Globals", 16, {{"vATest", 0, 4, 0}}});
        info.bindings.push_back({"$Globals", platform::GpuBindingType::ConstantBuffer, 0, 1});
    } else if (entry == 9) {
        info.constantBuffers.push_back({"$Globals", 16, {{"gamma", 0, 4, 0}}});
        info.bindings.push_back({"$Globals", platform::GpuBindingType::ConstantBuffer, 0, 1});
    }
    if (entry != 0) {
        info.bindings.push_back({"samp0", platform::GpuBindingType::Sampler, 0, 1});
        info.bindings.push_back({"tex0", platform::GpuBindingType::Texture, 0, 1});
    }
    return info;
}

platform::GpuShaderInfo constantColourPixelShaderInfo() {
    platform::GpuShaderInfo info;
    info.stage = platform::GpuShaderStage::Pixel;
    info.behaviour = platform::kGpuPsConstantColour;
    info.constantBuffers.push_back({"$Globals", 16, {{"colour", 0, 16, 0}}});
    info.bindings.push_back({"$Globals", platform::GpuBindingType::ConstantBuffer, 0, 1});
    return info;
}

}  // namespace testsupport
