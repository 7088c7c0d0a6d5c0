// Shader blobs of the GPU stand-in, as the device reads them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/GraphicsDeviceShaderBlob.h"
#include "support/ShaderBlobWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::GpuShaderInfo info;
    platform::readShaderBlob(data, size, &info);
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(testsupport::writeShaderBlob(testsupport::immediateVertexShaderInfo()));
    for (uint32_t entry : {0u, 3u, 9u})
        seeds.push_back(testsupport::writeShaderBlob(testsupport::builtinPixelShaderInfo(entry)));
    seeds.push_back(testsupport::writeShaderBlob(testsupport::constantColourPixelShaderInfo()));
    return seeds;
}
