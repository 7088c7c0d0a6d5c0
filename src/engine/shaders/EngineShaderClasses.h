#pragma once
// Creation entries of the engine shader classes: each makes the class
// decorated from a program (the program reference is consumed). The
// collection reader finds the fur shader by its type code; the creation
// tables find the others by class name.
#include <cstdint>

namespace vexa {

class CShader;
struct S_SHADER_CREATION;

namespace EngineShaderClasses {

using CreateFunction = CShader* (*)(const S_SHADER_CREATION& args);

// Null for a code no class answers to.
CreateFunction FindByTypeCode(std::uint32_t code);
// By the class's name ("CCalmWaterShader", ...); null when unknown.
CreateFunction FindByName(const char* name);

}  // namespace EngineShaderClasses

}  // namespace vexa
