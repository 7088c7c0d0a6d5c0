#include "engine/shaders/MaterialColorAccessories.h"

#include <new>

#include "engine/shader/CShader.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using ShaderClass::kPS;
using ShaderClass::kVS;

const S_SHADER_PARAMETER_DESC kMatScalerParameters[] = {
    {"vDifScl", kVS | kPS, kParamFloat4, 0},
    {"vSpcScl", kVS | kPS, kParamFloat4, 0},
    {"vAmbScl", kVS | kPS, kParamFloat4, 0},
};

// One table per flag combination, in block order.
const S_SHADER_PARAMETER_DESC kColorCtlPlain[] = {{"ccrACol", kPS, kParamFloat3, 0}, {"ccrMCol", kPS, kParamFloat3, 0}};
const S_SHADER_PARAMETER_DESC kColorCtlOffset[] = {
    {"ccrACol", kPS, kParamFloat3, 0}, {"ccrMCol", kPS, kParamFloat3, 0}, {"ccrOCol", kPS, kParamFloat3, 0}};
const S_SHADER_PARAMETER_DESC kColorCtlMask[] = {{"ccrACol", kPS, kParamFloat3, 0},
                                                 {"ccrMCol", kPS, kParamFloat3, 0},
                                                 {"ccrACol2", kPS, kParamFloat3, 0},
                                                 {"ccrMCol2", kPS, kParamFloat3, 0}};
const S_SHADER_PARAMETER_DESC kColorCtlMaskOffset[] = {
    {"ccrACol", kPS, kParamFloat3, 0},  {"ccrMCol", kPS, kParamFloat3, 0}, {"ccrACol2", kPS, kParamFloat3, 0},
    {"ccrMCol2", kPS, kParamFloat3, 0}, {"ccrOCol", kPS, kParamFloat3, 0}, {"ccrOCol2", kPS, kParamFloat3, 0}};

class CMaterialScalerAccessory : public CShaderAccessory {
public:
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override {
        block.Link(previous, kMatScalerParameters, 3);
        return &block;
    }
    bool InitializeParameters(CShader* shader) override {
        const float one[4] = {1, 1, 1, 1};
        if (CShaderParameterSet* set = shader ? shader->parameterSet : nullptr)
            for (std::uint32_t i = 0; i < 3; ++i) CShaderParameterSet::SetFloat4(set, block.baseIndex + i, one);
        return true;
    }
    S_SHADER_PARAMETER_BLOCK block;
};

class CColorControllerAccessory : public CShaderAccessory {
public:
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override {
        const S_SHADER_PARAMETER_DESC* table =
            mask ? (offset ? kColorCtlMaskOffset : kColorCtlMask) : (offset ? kColorCtlOffset : kColorCtlPlain);
        block.Link(previous, table, Count());
        return &block;
    }
    bool InitializeParameters(CShader* shader) override {
        CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
        if (!set) return true;
        const float zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
        // Add and offset colours start at 0, multiply colours at 1.
        for (std::uint32_t i = 0; i < Count(); ++i)
            CShaderParameterSet::SetFloat3(set, block.baseIndex + i, block.descriptors[i].name[3] == 'M' ? one : zero);
        return true;
    }
    std::uint32_t Count() const { return 2 + (mask ? 2 : 0) + (offset ? (mask ? 2 : 1) : 0); }

    S_SHADER_PARAMETER_BLOCK block;
    std::uint8_t mask = 0;
    std::uint8_t offset = 0;
};

bool colorCtlMask(const S_SHADER_ACCESSORY_DESC* desc) {
    const S_SHADER_PROGRAM_PROPERTY* p = CShaderPropertyTable::Find(desc, "MaskMode");
    return p && p->value == 2;
}
bool colorCtlOffset(const S_SHADER_ACCESSORY_DESC* desc) {
    const S_SHADER_PROGRAM_PROPERTY* p = CShaderPropertyTable::Find(desc, "Offset");
    return p && p->value != 0;
}

class CMaterialScalerAccessoryCreator : public CShaderAccessoryCreator {
public:
    CMaterialScalerAccessoryCreator() : CShaderAccessoryCreator("MaterialScaler") {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return 3; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CMaterialScalerAccessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC*, CShaderProgram*) override {
        return memory ? new (memory) CMaterialScalerAccessory() : nullptr;
    }
};

class CColorControllerAccessoryCreator : public CShaderAccessoryCreator {
public:
    CColorControllerAccessoryCreator() : CShaderAccessoryCreator("ColorController") {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC* desc) override {
        return MaterialColorAccessories::ColorControllerCount(desc);
    }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CColorControllerAccessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override {
        if (!memory) return nullptr;
        auto* a = new (memory) CColorControllerAccessory();
        a->mask = colorCtlMask(desc) ? 1 : 0;
        a->offset = colorCtlOffset(desc) ? 1 : 0;
        return a;
    }
};

}  // namespace

namespace MaterialColorAccessories {

void RegisterMaterialScaler() { static CMaterialScalerAccessoryCreator creator; }
void RegisterColorController() { static CColorControllerAccessoryCreator creator; }

std::uint32_t ColorControllerCount(const S_SHADER_ACCESSORY_DESC* desc) {
    const bool mask = colorCtlMask(desc), offset = colorCtlOffset(desc);
    return 2 + (mask ? 2 : 0) + (offset ? (mask ? 2 : 1) : 0);
}

}  // namespace MaterialColorAccessories

}  // namespace vexa
