#pragma once
// The material table of the shaders that read the G-buffer: a held buffer
// and the pixel slot the program names for it ("MaterialTableSlot"), bound
// while the shader is begun.
#include <cstdint>

namespace vexa {

class CGpuBuffer;
class CShader;
class CShaderProgram;

struct SMaterialTableBinding {
    CGpuBuffer* table = nullptr;  // holds a reference
    std::int32_t slot = -1;       // -1: the program has none

    // Reads the slot from the program's properties (-1 without one).
    void ReadSlot(const CShaderProgram* program);
    // Keeps `next` with a reference; the old table is let go.
    void Hold(CGpuBuffer* next);
    // With a slot: records the pixel buffer view of the table (Begin) or of
    // nothing (End) in the shader's display list.
    void Bind(const CShader* shader) const;
    void Unbind(const CShader* shader) const;
    // Lets the table go.
    void Release() { Hold(nullptr); }
};

}  // namespace vexa
