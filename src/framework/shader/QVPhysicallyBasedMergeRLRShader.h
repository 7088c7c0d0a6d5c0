#pragma once
// The pass that merges the real-time local reflections into the lit image:
// the engine merge shader with the under-water option, "fMaxRLRSlice" (the
// last slice of the reflection texture array) and that array.
#include <cstdint>

#include "framework/shader/QVUnderWaterOptionShader.h"

namespace vexa {
class CTexture;
}

namespace brisal {

class QVPhysicallyBasedMergeRLRShader : public QVUnderWaterOptionShader<vexa::CPhysicallyBasedMergeRLRShader> {
public:
    explicit QVPhysicallyBasedMergeRLRShader(vexa::CShaderContext* context) : QVUnderWaterOptionShader(context) {}
    ~QVPhysicallyBasedMergeRLRShader() override;
    static const vexa::S_SHADER_PARAMETER_BLOCK* OwnParameters();

    // The option's set-up over the engine's (which refuses programs of a
    // format other than "1000" and "2000"); then "fMaxRLRSlice" = 0.
    bool InitializeParameters() override;
    void Destroy() override;
    // Holds the array (null: none) and sets "fMaxRLRSlice" to its slice
    // count - 1 (0 without one).
    void setReflectionTexture(vexa::CTexture* array);

    std::int32_t maxSliceHandle = -1;
    vexa::CTexture* reflectionArray = nullptr;  // holds a reference
    std::uint64_t reflectionView = 0;
};

}  // namespace brisal
