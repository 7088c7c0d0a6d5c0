#pragma once
// Shader blobs of the GPU stand-in. There is no shader compiler here, so a
// shader is a small file of our own that declares what a compiled shader
// would reveal through reflection: its stage, constant buffers with their
// variables, resource bindings, input signature, hull control points and a
// behaviour tag that tells the rasteriser what the shader does.
//
// Layout (little-endian):
//   u32 magic "BSHB", u32 version 1, u32 stage, u32 behaviour tag,
//   u32 control points, u32 constant buffers, u32 bindings, u32 inputs,
//   then the constant buffers: string name, u32 size, u32 variables,
//     each variable: string name, u32 offset, u32 size, u32 elements;
//   the bindings: string name, u32 type, u32 bind point, u32 bind count;
//   the inputs: string semantic, u32 semantic index, u32 system value,
//     u32 register, u32 component type, u8 mask, u8 read-write mask.
//   A string is a u16 length and that many bytes (no terminator).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

constexpr uint32_t kShaderBlobMagic = 0x42485342;  // "BSHB"
constexpr uint32_t kShaderBlobVersion = 1;

// The device's stage order.
enum class GpuShaderStage : uint8_t {
    Vertex = 0,
    Hull = 1,
    Domain = 2,
    Geometry = 3,
    Pixel = 4,
    Compute = 5
};
constexpr uint32_t kGpuShaderStages = 6;

enum class GpuBindingType : uint32_t {
    ConstantBuffer = 0,
    Texture = 2,
    Sampler = 3,
    AccessView = 4,
    Structured = 5
};

struct GpuShaderVariable {
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t elements = 0;  // 0 for a variable that is not an array
    bool operator==(const GpuShaderVariable&) const = default;
};
struct GpuConstantBufferInfo {
    std::string name;
    uint32_t size = 0;
    std::vector<GpuShaderVariable> variables;
    bool operator==(const GpuConstantBufferInfo&) const = default;
};
struct GpuBindingInfo {
    std::string name;
    GpuBindingType type = GpuBindingType::ConstantBuffer;
    uint32_t bindPoint = 0;
    uint32_t bindCount = 1;
    bool operator==(const GpuBindingInfo&) const = default;
};
struct GpuInputParameter {
    std::string semanticName;
    uint32_t semanticIndex = 0;
    uint32_t systemValue = 0;
    uint32_t reg = 0;
    uint32_t componentType = 3;  // float
    uint8_t mask = 0xF;
    uint8_t readWriteMask = 0xF;
    bool operator==(const GpuInputParameter&) const = default;
};

struct GpuShaderInfo {
    GpuShaderStage stage = GpuShaderStage::Vertex;
    uint32_t behaviour = 0;  // what the rasteriser runs; 0 for none
    uint32_t controlPoints = 0;
    std::vector<GpuConstantBufferInfo> constantBuffers;
    std::vector<GpuBindingInfo> bindings;
    std::vector<GpuInputParameter> inputs;
    bool operator==(const GpuShaderInfo&) const = default;
};

// Reads a blob. False, with a reason in *error when given, for anything that
// is not a whole, well-formed blob: every count, size and offset is checked
// against the bytes given before it is used.
bool readShaderBlob(const void* data, size_t size, GpuShaderInfo* out, std::string* error = nullptr);
// The blob readShaderBlob reads back as the same description.
std::vector<uint8_t> writeShaderBlob(const GpuShaderInfo& info);

}  // namespace platform
