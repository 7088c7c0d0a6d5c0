// Occluder files: any bytes into a small culler, twice, then removal.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/graphics/COcclusionCuller.h"
#include "support/OccluderFileWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vexa::COcclusionCuller culler(6);
    for (int pass = 0; pass < 2; ++pass) {
        vexa::CMemoryInputStream stream;
        stream.Open(data, 0, size);
        const std::int32_t id = culler.LoadOccluderFile(&stream);
        if (id >= 0) culler.SetOccluderEnabled(static_cast<std::uint32_t>(id), 0);
    }
    for (std::uint32_t id = 0; id < culler.capacity(); ++id) culler.RemoveOccluder(id);
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    testsupport::OccluderFile file;
    const testsupport::OccluderQuad quad{{{-1, -1, 2, 1}, {1, -1, 2, 1}, {1, 1, 2, 1}, {-1, 1, 2, 1}}};
    file.quads = {quad};
    std::vector<std::vector<uint8_t>> seeds{testsupport::writeOccluderFile(file)};
    file.quads = {quad, quad, quad};
    seeds.push_back(testsupport::writeOccluderFile(file));
    return seeds;
}
