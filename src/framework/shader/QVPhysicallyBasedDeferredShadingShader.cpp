#include "framework/shader/QVPhysicallyBasedDeferredShadingShader.h"

#include "engine/core/Assert.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace brisal {

namespace {
constexpr const char* kDeferredShadingFile = "framework/shader/QVPhysicallyBasedDeferredShadingShader";

void deferredShadingSwitch(vexa::CShader* shader, std::uint32_t word, bool on, int line, const char* function) {
    if (!shader->requestedKey || shader->VariantKeySize() == 0) {
        vexa::ReportAssertion(kDeferredShadingFile, line, function);
        return;
    }
    vexa::ShaderClass::SetKeyWord(shader, word, on ? 1 : 0);
}
}  // namespace

void QVPhysicallyBasedDeferredShadingShader::SetEnableMRTOutputRefractionSource(bool on) {
    deferredShadingSwitch(this, 2, on, 84,
                          "brisal::QVPhysicallyBasedDeferredShadingShader::SetEnableMRTOutputRefractionSource");
}

void QVPhysicallyBasedDeferredShadingShader::SetEnableWorldNormalUp(bool on) {
    deferredShadingSwitch(this, 3, on, 100, "brisal::QVPhysicallyBasedDeferredShadingShader::SetEnableWorldNormalUp");
}

bool QVPhysicallyBasedDeferredShadingShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    for (std::uint32_t w = 0; w <= 3; ++w)
        if (!UnderWaterOption::SameWord(this, a, b, w)) return false;
    return true;
}

}  // namespace brisal
