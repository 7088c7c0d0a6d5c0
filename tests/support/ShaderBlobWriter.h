#pragma once
// Writes the GPU stand-in's shader blobs from a description, and makes the
// blobs tests use most: the immediate vertex shader, the built-in pixel
// shaders and a constant-colour pixel shader.
#include <cstdint>
#include <vector>

#include "platform/GraphicsDeviceShaderBlob.h"

namespace testsupport {

std::vector<uint8_t> writeShaderBlob(const platform::GpuShaderInfo& info);

// Position (3 floats), colour, texture coordinate; constants "vexaViewport"
// and "vexaColorScale" in buffer 0.
platform::GpuShaderInfo immediateVertexShaderInfo();
// Entry of the built-in pixel-shader table ("vATest" in buffer 0 for 0-4,
// "gamma" for 9).
platform::GpuShaderInfo builtinPixelShaderInfo(uint32_t entry);
// Outputs the four floats of constant buffer 0 ("colour").
platform::GpuShaderInfo constantColourPixelShaderInfo();

}  // namespace testsupport
