#include "framework/shader/QVShaderBase.h"

#include "engine/graphics/CDisplayList.h"

namespace brisal {

QVShaderBase::QVShaderBase(vexa::CShaderContext* context) : vexa::CGeneralShader(context) {}

bool QVShaderBase::Begin() {
    vexa::CDisplayList* list = context ? context->List() : nullptr;
    if (overrideOutputState && list) {
        // Both record only when the context holds another value.
        list->SetBlendEnable(0, blendEnable0 != 0);
        list->SetBlendState(blendWord);
    }
    return vexa::CGeneralShader::Begin();
}

}  // namespace brisal
