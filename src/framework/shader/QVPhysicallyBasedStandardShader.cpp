#include "framework/shader/QVPhysicallyBasedStandardShader.h"

#include "framework/scene/QVClusteredShading.h"

namespace vexa {

namespace {
constexpr std::uint32_t kEmissiveStencilBit = 64;
}

bool QVPhysicallyBasedStandardShader::InitializeParameters() {
    if (!QVUnderWaterOptionShader::InitializeParameters()) return false;
    if (FindAccessory("EmiMap")) emissive = 1;
    return true;
}

bool QVPhysicallyBasedStandardShader::Begin() {
    if (!QVUnderWaterOptionShader::Begin()) return false;
    const brisal::QVClusteredShading::StencilTest& current = brisal::QVClusteredShading::getStencilTest();
    if (emissive && current.enabled) {
        brisal::QVClusteredShading::StencilTest mark = current;
        mark.comparison = 7;
        mark.reference = current.reference | kEmissiveStencilBit;
        mark.readMask = current.reference | kEmissiveStencilBit;
        mark.passOperation = 2;
        brisal::QVClusteredShading::applyStencilTest(context ? context->List() : nullptr, mark);
    }
    return true;
}

void QVPhysicallyBasedStandardShader::End() {
    QVUnderWaterOptionShader::End();
    brisal::QVClusteredShading::applyStencilTest(context ? context->List() : nullptr,
                                                 brisal::QVClusteredShading::getStencilTest());
}

}  // namespace vexa
