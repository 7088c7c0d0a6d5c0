#pragma once
// The shader table's type codes served by the framework's own shader
// classes, registered with the shader coordinator.

namespace brisal {

// Registers each framework class under its type code (codes already
// registered are left as they are).
void registerFrameworkShaderTypes();

}  // namespace brisal
