// Navigation mesh files (".g1pf") read from a stream, checked, bound, and
// asked for polygons and heights.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/CSystem.h"
#include "engine/fs/CFileStreams.h"
#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/NaviPath.h"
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
    // Searches between a few points, at once and in slices.
    vexa::CNaviMesh* navi = handle->GetMesh();
    const float points[][2] = {{12, 12}, {28, 18}, {5, 15}, {35, 15}, {15, 25}};
    for (const auto& a : points)
        for (const auto& b : points) {
            vexa::CNaviPathFollower follower;
            navi->FindPath(&follower, a, 0, b, 0);
            follower.Clear();
            if (navi->RequestPath(&follower, a, 0, b, 0, 1, nullptr))
                for (int i = 0; i < 50 && !follower.IsFinished(); ++i) navi->UpdateRequests(1.0f, 4);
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
    // Two rooms joined by two corridors, with portals, links and costs.
    navitest::MeshDesc corridors;
    navitest::Layer l;
    l.vertices = {{0, 0},   {10, 0},  {10, 10}, {10, 20}, {10, 30}, {0, 30},  {20, 0},  {20, 10},
                  {20, 20}, {20, 30}, {30, 0},  {30, 10}, {30, 20}, {30, 30}, {40, 0},  {40, 30}};
    l.polygons = {{{0, 1, 2, 3, 4, 5}, -1, 0.0f}, {{1, 6, 7, 2}, -1, 0.0f}, {{6, 10, 11, 7}, -1, 0.0f},
                  {{3, 8, 9, 4}, -1, 0.0f},       {{8, 12, 13, 9}, -1, 0.0f},
                  {{10, 14, 15, 13, 12, 11}, -1, 0.0f}};
    l.regions = {{0}, {1, 2}, {3, 4}, {5}};
    corridors.layers = {l};
    corridors.portals = true;
    seeds.push_back(navitest::writeNaviMesh(corridors));
    return seeds;
}
