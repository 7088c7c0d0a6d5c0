#include "framework/shader/CVantrelToonShaderFU_2Pass.h"

#include <new>

#include "engine/graphics/CDisplayList.h"
#include "engine/shaders/ShaderClassUtil.h"

bool CVantrelToonShaderFU_2Pass::BeginPass(std::uint32_t pass) {
    vexa::CDisplayList* list = context ? context->List() : nullptr;
    if (PeekPassCount() == 1 || !list) return vexa::CGeneralShader::BeginPass(pass);
    if (recordedCullMode == kCullNone) {
        if (pass == 0) return false;
        return vexa::CGeneralShader::BeginPass(pass);
    }
    if (pass == 1) {
        recordedCullMode = list->cullMode();
        list->SetCullMode(recordedCullMode == kCullBack ? kCullFront : kCullBack);
    }
    return vexa::CGeneralShader::BeginPass(pass);
}

void CVantrelToonShaderFU_2Pass::EndPass() {
    vexa::CDisplayList* list = context ? context->List() : nullptr;
    if (currentPass == 1 && recordedCullMode != kCullNone && list) list->SetCullMode(recordedCullMode);
    vexa::CGeneralShader::EndPass();
}

CVantrelTextureAccessory::~CVantrelTextureAccessory() { vexa::ShaderClass::Hold(holder, nullptr); }

void CVantrelTextureAccessory::SetTextureByKind(std::uint32_t kind, std::uint64_t value, vexa::CResource* next,
                                                vexa::CShader*) {
    if (kind != textureId) return;
    vexa::ShaderClass::Hold(holder, next);
    view = value;
}

void CVantrelTextureAccessory::CommitChanges(vexa::CShader* shader) {
    vexa::ShaderClass::PutTextureOfKind(shader, textureId, view);
}

namespace {

template <class A>
class ToonAccessoryCreator : public vexa::CShaderAccessoryCreator {
public:
    explicit ToonAccessoryCreator(const char* name) : vexa::CShaderAccessoryCreator(name) {}
    std::uint32_t GetSize(const vexa::S_SHADER_ACCESSORY_DESC*) override { return sizeof(A); }
    vexa::CShaderAccessory* Construct(void* memory, const vexa::S_SHADER_ACCESSORY_DESC*,
                                      vexa::CShaderProgram*) override {
        return memory ? new (memory) A() : nullptr;
    }
};

}  // namespace

namespace ToonAccessories {

void Register() {
    static ToonAccessoryCreator<CVantrelMaskConstantAccessory> maskConstant("atMaskConstant");
    static ToonAccessoryCreator<CVantrelHighLightAccessory> highLight("atHighLight");
    static ToonAccessoryCreator<CVantrelDoubleMaskAccessory> doubleMask("atDoubleMask");
}

}  // namespace ToonAccessories
