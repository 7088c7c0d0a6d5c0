#include "engine/shaders/CGBufferAccessory.h"

#include <new>

#include "engine/shader/CShader.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTypeTable.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

const S_SHADER_PARAMETER_DESC kGBufferParameters[] = {
    {"nMtrID", ShaderClass::kPS, kParamInt, 0},
    {"drawID", ShaderClass::kPS, kParamInt, 0},
};

std::uint32_t gbufPropertyOr(const S_SHADER_ACCESSORY_DESC* desc, const char* name, std::uint32_t fallback) {
    const S_SHADER_PROGRAM_PROPERTY* p = CShaderPropertyTable::Find(desc, name);
    return p ? p->value : fallback;
}

}  // namespace

bool CGBufferAccessory::InitializeLayoutTable(std::uint32_t capacity, IMemoryAllocator* allocator) {
    CGBufferLayoutTable& table = CGBufferLayoutTable::Global();
    table.Free();
    return capacity == 0 || table.Allocate(capacity, allocator);
}

const S_SHADER_PARAMETER_BLOCK* CGBufferAccessory::LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) {
    if (!parameterCount) return previous;
    block.Link(previous, kGBufferParameters, parameterCount);
    return &block;
}

bool CGBufferAccessory::InitializeParameters(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!parameterCount || !set) return true;
    CShaderParameterSet::SetInt(set, block.baseIndex + kMaterialId, 0);
    CShaderParameterSet::SetInt(set, block.baseIndex + kDrawId, 0);
    return true;
}

void CGBufferAccessory::CommitChanges(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!parameterCount || !ShaderClass::IsUsed(set, block.baseIndex + kDrawId)) return;
    CShaderParameterSet::SetInt(set, block.baseIndex + kDrawId, std::int32_t(GetDrawId(shader)));
}

CShaderAccessory* CGBufferAccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc,
                                                      CShaderProgram*) {
    if (!memory) return nullptr;
    const std::int32_t type = std::int32_t(gbufPropertyOr(desc, "ShaderType", 0));
    if (type < 0) return nullptr;
    auto* a = new (memory) CGBufferAccessory();
    // Type 0 marks a free record: it has no layout of its own to record.
    CGBufferLayoutTable& table = CGBufferLayoutTable::Global();
    if (type != 0 && !table.Find(std::uint32_t(type))) {
        CGBufferLayoutTable::Record* r = table.Add(std::uint32_t(type));
        // A full table leaves this accessory without parameters, so the
        // shader is still made; only the G-buffer ids are missing.
        if (!r) return a;
        r->depthInColourTarget = gbufPropertyOr(desc, "DepthInMRT", 0);
        r->colourTargets = gbufPropertyOr(desc, "MRTNum", 0);
    }
    a->parameterCount = CGBufferAccessory::kCount;
    return a;
}

void CGBufferAccessoryCreator::Register() { static CGBufferAccessoryCreator creator; }

}  // namespace vexa
