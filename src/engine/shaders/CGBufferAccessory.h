#pragma once
// "GBuffer": marks a material shader as one that writes the deferred
// G-buffer. Creation records the layout of its shader type (render-target
// count, depth in a target) in the process-wide layout table the deferred
// renderer reads; each draw gives the programs a material id and a draw id.
#include <cstdint>

#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

class IMemoryAllocator;

class CGBufferAccessory : public CShaderAccessory {
public:
    enum : std::uint32_t { kMaterialId, kDrawId, kCount };

    // Empties the layout table and gives its storage back, then (for a
    // non-zero capacity) makes that many empty records from `allocator`
    // (null: the engine's default). The shader start-up calls it with 3.
    static bool InitializeLayoutTable(std::uint32_t capacity, IMemoryAllocator* allocator = nullptr);

    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;
    void CommitChanges(CShader* shader) override;

    S_SHADER_PARAMETER_BLOCK block;
    std::uint32_t parameterCount = 0;  // 2 once the layout is recorded
};

class CGBufferAccessoryCreator : public CShaderAccessoryCreator {
public:
    CGBufferAccessoryCreator() : CShaderAccessoryCreator("GBuffer") {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return CGBufferAccessory::kCount; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CGBufferAccessory); }
    // Null for a negative "ShaderType". A new type when the layout table has
    // no free record gets an accessory without parameters (the shader is
    // still made). The first accessory of a type fixes its layout.
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override;
    static void Register();
};

}  // namespace vexa
