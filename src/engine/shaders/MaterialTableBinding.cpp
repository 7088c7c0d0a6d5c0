#include "engine/shaders/MaterialTableBinding.h"

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGpuBuffer.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderTypeTable.h"

namespace vexa {

namespace {
constexpr std::uint32_t kMaterialTablePixelStage = 4;

void materialTableRecord(const CShader* shader, std::int32_t slot, CGpuBuffer* buffer) {
    if (slot < 0 || !shader || !shader->context) return;
    if (CDisplayList* list = shader->context->List()) list->SetBufferView(kMaterialTablePixelStage, std::uint32_t(slot), buffer);
}
}  // namespace

void SMaterialTableBinding::ReadSlot(const CShaderProgram* program) {
    slot = std::int32_t(GetMaterialTableSlot(program));
}

void SMaterialTableBinding::Hold(CGpuBuffer* next) {
    if (next) next->AddRef();
    if (table) table->Release();
    table = next;
}

void SMaterialTableBinding::Bind(const CShader* shader) const { materialTableRecord(shader, slot, table); }
void SMaterialTableBinding::Unbind(const CShader* shader) const { materialTableRecord(shader, slot, nullptr); }

}  // namespace vexa
