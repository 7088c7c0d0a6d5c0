// Navigation mesh files (".g1pf") read from a stream, checked, bound, and
// asked for polygons and heights.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/CSystem.h"
#include "engine/fs/CFileStreams.h"
#include "engine/navigation/CNaviMesh.h"
#include "support/NaviMeshWriter.h"

namespace {

vexa::IMemoryAllocator* setUp() {
    static std::vector<std::uint8_t> memory(64u << 20);
    static vexa::IMemoryAllocator* allocator = [] {
        vexa::S_SYSTEM_DESC desc{};
        vexa::CSystem* system = vexa::CSystem::CreateInBuffer(memory.data(), memory.size(), &desc);
        return system ? system->GetAllocator() : nullptr;
    }();
    return allocator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vexa::IMemoryAllocator* allocator = setUp();
    if (!allocator) return 0;
    vexa::CMemoryInputStream stream;
    stream.Open(data, 0, size);
    vexa::CNaviMeshHandle* handle = vexa::CNaviMeshHandle::Load(&stream, nullptr, allocator);
    if (!handle) return 0;
    const vexa::CNaviMeshData* mesh = handle->GetData();
    for (std::int32_t layer = -1; layer <= mesh->GetLayerCount(); ++layer)
        for (float x = -5; x < 120; x += 13)
            for (float z = -5; z < 120; z += 13) {
                float height = 0;
                const std::uint16_t p = mesh->FindPolygonWithHeight(x, z, layer, &height);
                if (p != vexa::kNaviNone) {
                    const vexa::S_NAVI_POLYGON& polygon = mesh->GetPolygon(p);
                    for (std::int32_t side = 0; side < polygon.vertexCount; ++side) mesh->GetNeighbour(p, side);
                    mesh->GetAttributeRecord(polygon.region, nullptr);
                }
            }
    vexa::CNaviMeshHandle::Release(handle);
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    for (bool expanded : {false, true}) {
        navitest::MeshDesc desc;
        desc.expandedGrid = expanded;
        navitest::Layer ground;
        ground.vertices = {{10, 10}, {20, 10}, {30, 10}, {30, 20}, {20, 20}, {10, 20}};
        ground.polygons = {{{0, 1, 4, 5}, 0, 2.0f}, {{1, 2, 3, 4}, -1, 2.0f}};
        navitest::Layer upper;
        upper.vertices = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
        upper.polygons = {{{0, 1, 2, 3}, -1, 7.0f}};
        desc.layers = {ground, upper};
        desc.attributes = {navitest::wallAttribute(1, 2, 1, 1, 0)};
        seeds.push_back(navitest::writeNaviMesh(desc));
    }
    return seeds;
}
