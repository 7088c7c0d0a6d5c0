#pragma once
// The under-water option of a shader: "vTransparencyParam0" and
// "vTransparencyParam1" from the environment's under-water transparency, and
// one word of the variant key that switches the under-water variant (word 1
// over the deferred shading shader, word 6 over the others).
#include <cstdint>
#include <type_traits>

#include "engine/shader/CShaderDecorator.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shaders/CDeferredShadingShader.h"
#include "framework/shader/IUnderWaterOptionShader.h"

namespace brisal {

namespace UnderWaterOption {

void LinkBlock(vexa::S_SHADER_PARAMETER_BLOCK* block, const vexa::S_SHADER_PARAMETER_BLOCK* below);
// Both handles by name; -1 where the shader has no such parameter.
void FindHandles(const vexa::CShader* shader, std::int32_t handles[2]);
// The parameters from the record and the key word (an assertion naming
// `function` when the shader has no key record); nothing at all unless
// both handles are valid.
void Apply(vexa::CShader* shader, const std::int32_t handles[2], std::uint32_t word,
           const QVUnderWaterTransparency* record, const char* function);
// Word w of two keys compared where the key holds it.
bool SameWord(const vexa::CShader* shader, const std::uint8_t* a, const std::uint8_t* b, std::uint32_t w);

template <class T>
constexpr std::uint32_t WordOf() {
    if constexpr (std::is_base_of_v<vexa::CPhysicallyBasedMergeRLRShader, T>)
        return 6;
    else if constexpr (std::is_base_of_v<vexa::CPhysicallyBasedDeferredShadingShader, T>)
        return 1;
    else
        return 6;
}

}  // namespace UnderWaterOption

template <class T>
class QVUnderWaterOptionShader : public T, public IUnderWaterOptionShader {
public:
    static constexpr std::uint32_t kUnderWaterWord = UnderWaterOption::WordOf<T>();

    explicit QVUnderWaterOptionShader(vexa::CShaderContext* context) : T(context) {}

    static const vexa::S_SHADER_PARAMETER_BLOCK* OwnParameters() {
        static const vexa::S_SHADER_PARAMETER_BLOCK block = [] {
            vexa::S_SHADER_PARAMETER_BLOCK b;
            UnderWaterOption::LinkBlock(&b, vexa::ShaderCreation::OwnParameters<T>());
            return b;
        }();
        return &block;
    }

    bool InitializeParameters() override {
        if (!T::InitializeParameters()) return false;
        UnderWaterOption::FindHandles(this, transparencyHandles);
        return true;
    }
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override {
        return T::VariantKeyMatches(a, b) && UnderWaterOption::SameWord(this, a, b, kUnderWaterWord);
    }
    void SetUnderWaterTransparency(const QVUnderWaterTransparency* record) override {
        UnderWaterOption::Apply(this, transparencyHandles, kUnderWaterWord, record,
                                "brisal::QVUnderWaterOptionShader<...>::SetUnderWaterTransparency");
    }

    std::int32_t transparencyHandles[2] = {-1, -1};
};

}  // namespace brisal
