#include "framework/shader/QVPhysicallyBasedRiverShader.h"

#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"

namespace brisal {

namespace {
constexpr const char* kMultiAmbientGroup = "MultiAmbientSpecularMap";
}

bool QVPhysicallyBasedRiverShader::Initialize() {
    if (!vexa::CPhysicallyBasedRiverShader::Initialize()) return false;
    registerCount = kRegisterCount;
    if (const vexa::S_SHADER_ACCESSORY_DESC* group =
            vexa::CShaderPropertyTable::FindGroup(program, kMultiAmbientGroup)) {
        if (const vexa::S_SHADER_PROGRAM_PROPERTY* count = vexa::CShaderPropertyTable::Find(group, "Count")) {
            ambientSpecularMapCount = count->value;
            // Whole groups of four maps; computed in 64 bits so a huge count
            // cannot wrap to a small one.
            ambientSpecularMapQuarters = static_cast<std::uint32_t>((std::uint64_t{count->value} + 3) / 4);
        }
        if (const vexa::S_SHADER_PROGRAM_PROPERTY* flag = vexa::CShaderPropertyTable::Find(group, "Branch"))
            branch = flag->value != 0;
    }
    vexa::CShaderParameterSet::SetBlockDirect(parameters, kSettingSlot, settingBlock, kSettingBlockSize);
    return true;
}

}  // namespace brisal
