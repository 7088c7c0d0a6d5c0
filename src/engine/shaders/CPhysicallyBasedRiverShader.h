#pragma once
// The engine's physically based river shader: its program (whose
// descriptions are its property groups) and its parameter set. The
// framework's river shader builds on its set-up.
#include <cstdint>

namespace vexa {

class CShaderParameterSet;
class CShaderProgram;

class CPhysicallyBasedRiverShader {
public:
    virtual ~CPhysicallyBasedRiverShader() = default;
    // The engine's own set-up: false when the shader has no parameter set to
    // bind its constants to.
    virtual bool Initialize();

    // Its property groups are the program's accessory descriptions.
    const CShaderProgram* program = nullptr;
    CShaderParameterSet* parameters = nullptr;
};

}  // namespace vexa
