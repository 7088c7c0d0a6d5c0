#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/IMemoryAllocator.h"
#include "engine/environment/grass/CGrassSystem.h"
#include "engine/geometry/CHeightMap.h"
#include "engine/terrain/CTerrain.h"
#include "framework/env/QVGrass.h"
#include "support/HeightMapWriter.h"
#include "support/TestAllocator.h"

namespace {

using vexa::CHeightMapResource;

constexpr std::uint32_t kAttrDiagonal = 0x80;  // (x, z)-(x + 1, z + 1) diagonal

testsupport::TestAllocator gridHeap;

struct ReleaseResource {
    void operator()(CHeightMapResource* r) const { r->Release(); }
};
using GridPtr = std::unique_ptr<CHeightMapResource, ReleaseResource>;

// 2 x 2 cells of size 1, all flat but vertex (1, 1), with an attribute byte
// on vertex (0, 0).
GridPtr grid(std::uint8_t attr00, float top) {
    testsupport::HeightMapImage image;
    image.width = image.height = 2;
    image.maximum = 1000.0f;
    image.heights.assign(9, 0.0f);
    image.heights[4] = top;
    image.attributes.assign(9, 0);
    image.attributes[0] = attr00;
    const auto bytes = testsupport::writeHeightMap(image);
    return GridPtr(CHeightMapResource::CreateFromMemory(bytes.data(), bytes.size(), &gridHeap));
}

TEST(QVGrass, ConstructionSetsTheWordAndOrigin) {
    brisal::QVGrass grass;
    EXPECT_EQ(grass.word, 1u);
    EXPECT_EQ(grass.originX, 0.0f);
    EXPECT_EQ(grass.originZ, 0.0f);
    EXPECT_EQ(grass.terrain, nullptr);
    EXPECT_TRUE(grass.instances.empty());
}

TEST(QVGrass, HeightLookupsSampleTheGridRelativeToTheOrigin) {
    const float q = 62.5f;
    struct Case {
        std::uint8_t attr;
        float x, z;      // world position; the grass origin is (10, 20)
        float expected;  // share of the height of vertex (1, 1)
    };
    const Case cases[] = {
        {0, 11.0f, 21.0f, 1.0f},    // on the vertex
        {0, 10.25f, 20.25f, 0.0f},  // near triangle of the (1,0)-(0,1) diagonal
        {0, 10.75f, 20.75f, 0.5f},  // far triangle
        {0, 10.5f, 20.25f, 0.0f},
        {kAttrDiagonal, 10.5f, 20.25f, 0.25f},  // other diagonal splits the cell
        {kAttrDiagonal, 10.25f, 20.5f, 0.25f},
        {0, 12.0f, 22.0f, 0.0f},  // far edge of the grid
        {0, 9.0f, 19.0f, 0.0f},   // before the grid: border cell
    };
    for (const Case& c : cases) {
        auto map = grid(c.attr, q);
        ASSERT_NE(map, nullptr);
        const float top = map->GetVertexHeight(1, 1);
        vexa::CHeightMap shape(map.get());
        vexa::CTerrain terrain;
        terrain.heightMap = &shape;
        brisal::QVGrass grass;
        grass.originX = 10.0f;
        grass.originZ = 20.0f;
        grass.terrain = &terrain;
        grass.heightMap = &shape;
        EXPECT_NEAR(brisal::QVGrass::getTerrainHeight(&grass, c.x, c.z), c.expected * top, 1e-3f)
            << c.x << "," << c.z << " attr " << int(c.attr);
        EXPECT_NEAR(brisal::QVGrass::getHeightMapHeight(&grass, c.x, c.z), c.expected * top, 1e-3f);
    }
}

TEST(QVGrass, TerrainWithoutHeightMapGivesZero) {
    vexa::CTerrain terrain;
    brisal::QVGrass grass;
    grass.terrain = &terrain;
    EXPECT_EQ(brisal::QVGrass::getTerrainHeight(&grass, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(brisal::QVGrass::getHeightMapHeight(&grass, 1.0f, 1.0f), 0.0f);
}

TEST(QVGrass, GrassSystemAsksTheGrassObjectAndIsReleasedWithIt) {
    struct Heap : vexa::IMemoryAllocator {
        void* Alloc(std::uint64_t size, const vexa::AllocInfo*) override {
            ++live;
            return std::malloc(size);
        }
        void Free(void* p) override {
            if (p) --live;
            std::free(p);
        }
        int live = 0;
    } heap;
    auto map = grid(0, 62.5f);
    vexa::CHeightMap shape(map.get());
    {
        brisal::QVGrass grass;
        grass.heightMap = &shape;
        grass.grassSystem = vexa::CGrassSystem::Create(&heap);
        ASSERT_NE(grass.grassSystem, nullptr);
        grass.installHeightFunction(false);
        EXPECT_NEAR(grass.grassSystem->GetHeight(1.0f, 1.0f), map->GetVertexHeight(1, 1), 1e-3f);
        grass.installHeightFunction(true);  // no terrain
        EXPECT_EQ(grass.grassSystem->GetHeight(1.0f, 1.0f), 0.0f);
        grass.instances.assign(12, 1.0f);
    }
    EXPECT_EQ(heap.live, 0);
}

}  // namespace
