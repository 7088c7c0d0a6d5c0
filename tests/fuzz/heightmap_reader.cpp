// Height-map reader: any image, through both loaders, then a few queries on
// what loads.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/geometry/CHeightMap.h"
#include "support/HeightMapWriter.h"
#include "support/TestAllocator.h"

namespace {

void exercise(vexa::CHeightMapResource* map) {
    if (!map) return;
    const float points[][2] = {{0.5f, 0.5f}, {-3.0f, 2.0f}, {map->extentX, map->extentZ}, {1e30f, -1e30f}};
    for (const auto& p : points) {
        Vector4 n;
        map->GetHeightAndNormal(n, p[0], p[1]);
        vexa::CTriangle tris[18];
        map->GetTrianglesAround(tris, p[0], p[1]);
        vexa::S_HEIGHTMAP_PROBE probe{};
        probe.x = p[0];
        probe.z = p[1];
        map->Probe(probe);
    }
    map->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    testsupport::TestAllocator heap;
    exercise(vexa::CHeightMapResource::CreateFromMemory(data, size, &heap));
    vexa::CMemoryInputStream stream;
    stream.Open(data, 0, size);
    exercise(vexa::CHeightMapResource::CreateFromStream(&stream, &heap));
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    testsupport::HeightMapImage image;
    image.width = 3;
    image.height = 2;
    image.cellSize = 2.0f;
    image.maximum = 8.0f;
    image.heights = {0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3};
    image.attributes = {1, 0, 0x80, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    std::vector<std::vector<uint8_t>> seeds{testsupport::writeHeightMap(image)};
    image.forgeSize = true;
    image.forgedSize = 32;
    seeds.push_back(testsupport::writeHeightMap(image));
    return seeds;
}
