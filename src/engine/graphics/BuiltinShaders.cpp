#include "engine/graphics/BuiltinShaders.h"

#include "engine/graphics/CVertexDeclaration.h"
#include "platform/GraphicsDeviceRaster.h"
#include "platform/GraphicsDeviceShaderBlob.h"

namespace vexa {

platform::GpuShaderInfo BuiltinVertexShaderInfo() {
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

platform::GpuShaderInfo BuiltinPixelShaderInfo(uint32_t entry) {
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

std::vector<uint8_t> BuiltinVertexShaderCode() { return platform::writeShaderBlob(BuiltinVertexShaderInfo()); }

std::vector<uint8_t> BuiltinPixelShaderCode(uint32_t entry) {
    return platform::writeShaderBlob(BuiltinPixelShaderInfo(entry));
}

platform::GpuShaderInfo GlyphDistanceFieldShaderInfo() {
    platform::GpuShaderInfo info;
    info.stage = platform::GpuShaderStage::Pixel;
    info.behaviour = platform::kGpuPsDistanceFieldGlyph;
    info.constantBuffers.push_back({"$Globals", 16, {{"aTest", 0, 4, 0}}});
    info.bindings.push_back({"$Globals", platform::GpuBindingType::ConstantBuffer, 0, 1});
    info.bindings.push_back({"samp0", platform::GpuBindingType::Sampler, 0, 1});
    info.bindings.push_back({"tex0", platform::GpuBindingType::Texture, 0, 1});
    // System value 1 is the position.
    info.inputs.push_back({"SV_Position", 0, 1, 0, 3, 0xF, 0x0});
    info.inputs.push_back({"COLOR", 0, 0, 1, 3, 0xF, 0xF});
    info.inputs.push_back({"TEXCOORD", 0, 0, 2, 3, 0x3, 0x3});
    return info;
}

std::vector<uint8_t> GlyphDistanceFieldShaderCode() {
    return platform::writeShaderBlob(GlyphDistanceFieldShaderInfo());
}

platform::GpuShaderInfo GaussianBlurShaderInfo() {
    platform::GpuShaderInfo info;
    info.stage = platform::GpuShaderStage::Pixel;
    info.behaviour = platform::kGpuPsGaussianBlur;
    info.constantBuffers.push_back({"$Globals", 48, {{"fBlurWeights", 0, 32, 0}, {"fBlurStep", 32, 8, 0}}});
    info.bindings.push_back({"$Globals", platform::GpuBindingType::ConstantBuffer, 0, 1});
    info.bindings.push_back({"samp0", platform::GpuBindingType::Sampler, 0, 1});
    info.bindings.push_back({"tex0", platform::GpuBindingType::Texture, 0, 1});
    info.inputs.push_back({"SV_Position", 0, 1, 0, 3, 0xF, 0x0});
    info.inputs.push_back({"COLOR", 0, 0, 1, 3, 0xF, 0xF});
    info.inputs.push_back({"TEXCOORD", 0, 0, 2, 3, 0x3, 0x3});
    return info;
}

std::vector<uint8_t> GaussianBlurShaderCode() { return platform::writeShaderBlob(GaussianBlurShaderInfo()); }

const S_VERTEX_ELEMENT* BuiltinVertexElements(uint32_t* count) {
    static const S_VERTEX_ELEMENT elements[3] = {
        {0, 0, 2, 0, 0, 0}, {0, 12, 13, 0, 10, 0}, {0, 16, 1, 0, 5, 0}};
    if (count) *count = 3;
    return elements;
}

}  // namespace vexa
