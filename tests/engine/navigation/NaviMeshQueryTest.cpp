// The handle operations: layer choice by height, counts, hints and edges.
#include <gtest/gtest.h>

#include "engine/navigation/NaviMeshQuery.h"
#include "support/NaviTestMeshes.h"

namespace {

namespace nq = vexa::navi;

// Ground at height 2 over two squares, a floor above the first square at
// `upper`, and a third layer at height 12 over the first square.
navitest::MeshDesc stacked(float upper) {
    navitest::MeshDesc desc;
    navitest::Layer ground;
    ground.vertices = {{10, 10}, {20, 10}, {30, 10}, {30, 20}, {20, 20}, {10, 20}};
    ground.polygons = {{{0, 1, 4, 5}, 0, 2.0f}, {{1, 2, 3, 4}, -1, 2.0f}};
    navitest::Layer floor;
    floor.vertices = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    floor.polygons = {{{0, 1, 2, 3}, -1, upper}};
    navitest::Layer roof = floor;
    roof.polygons[0].height = 12.0f;
    desc.layers = {ground, floor, roof};
    desc.attributes = {navitest::wallAttribute(1, 2, 3, 1, 0)};
    return desc;
}

using NaviQuery = navitest::NaviMeshTest;

TEST_F(NaviQuery, LayerChoiceByHeight) {
    ASSERT_NE(load(stacked(7.0f)), nullptr);
    struct Case {
        float y;
        std::int32_t nearest, below, belowOrAbove;
    };
    const Case cases[] = {
        {4.5f, 0, 0, 0},     // halfway between 2 and 7: the lower layer is nearest
        {7.5f, 1, 1, 1},
        {20.0f, 2, 2, 2},    // above every layer: the highest below
        {-5.0f, 0, -1, 0},   // below every layer: the nearest above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        std::int32_t polygon = -7;
        EXPECT_EQ(nq::FindLayerNearest(handle, 15, c.y, 15, &polygon), c.nearest);
        EXPECT_EQ(nq::FindLayerBelow(handle, 15, c.y, 15, nullptr), c.below);
        EXPECT_EQ(nq::FindLayerBelowOrAbove(handle, 15, c.y, 15, &polygon), c.belowOrAbove);
        EXPECT_EQ(polygon, c.belowOrAbove == 0 ? 0 : c.belowOrAbove + 1);  // first polygon of that layer
    }
    EXPECT_EQ(nq::FindLayerNearest(handle, 90, 0, 90, nullptr), -1);
    vexa::CNaviMeshHandle::Release(handle);

    // Two layers at one height: below picks the later one.
    ASSERT_NE(load(stacked(2.0f)), nullptr);
    EXPECT_EQ(nq::FindLayerBelow(handle, 15, 3, 15, nullptr), 1);
    EXPECT_EQ(nq::FindLayerNearest(handle, 15, 3, 15, nullptr), 0);
}

TEST_F(NaviQuery, CountsPolygonsAndHints) {
    ASSERT_NE(load(stacked(7.0f)), nullptr);
    const vexa::S_NAVI_HEADER* h = handle->GetData()->GetHeader();
    EXPECT_EQ(nq::GetLayerCount(handle), 3);
    EXPECT_EQ(nq::GetPolygonCount(handle), 4);
    EXPECT_EQ(nq::GetLayerVertexCount(handle, -1), h->vertexCount);
    EXPECT_EQ(nq::GetLayerIndexCount(handle, -1), h->indexCount);
    EXPECT_EQ(nq::GetLayerPolygonCount(handle, 0), 2);
    EXPECT_EQ(nq::GetPolygonLayer(handle, 3), 2);
    EXPECT_EQ(nq::GetPolygonLayer(handle, 4), -1);
    EXPECT_EQ(nq::GetPolygonVertexCount(handle, 0), 4);

    // Side 1 of the first square is shared, the others are walls.
    std::int32_t walls = 0, shared = -1;
    for (std::int32_t side = 0; side < 4; ++side) {
        const std::int32_t n = nq::GetPolygonNeighbour(handle, 0, side);
        if (n == -1) ++walls;
        else shared = n;
    }
    EXPECT_EQ(walls, 3);
    EXPECT_EQ(shared, 1);

    const float first[2] = {15, 15}, second[2] = {25, 15};
    std::int32_t polygon = -1;
    float height = 0;
    EXPECT_TRUE(nq::FindPolygonWithHint(handle, second, 0, 0, &polygon, &height));  // a hint that misses
    EXPECT_EQ(polygon, 1);
    EXPECT_TRUE(nq::FindPolygonWithHint(handle, first, 1, 0, &polygon, &height));  // a hint that holds
    EXPECT_EQ(polygon, 0);
    EXPECT_EQ(height, 2.0f);
    EXPECT_TRUE(nq::IsOnLayer(handle, first, 1, &height));
    EXPECT_EQ(height, 7.0f);
    EXPECT_FALSE(nq::FindPolygonWithHeight(handle, first, 1, nullptr));
    EXPECT_EQ(nq::GetPolygonAttributeIndex(handle, 0), 0);
    EXPECT_EQ(nq::GetPolygonAttributeIndex(handle, 1), -1);
    ASSERT_NE(nq::GetAttributeRecordAt(handle, first, 0), nullptr);
    EXPECT_EQ(nq::GetAttributeRecord(handle, 1), nullptr);
    float normal[4];
    EXPECT_TRUE(nq::GetPolygonNormalAt(handle, first, 0, normal));
    EXPECT_EQ(normal[3], 0.0f);
    EXPECT_FALSE(nq::GetPolygonHeight(handle, -1, first, &height));
}

TEST_F(NaviQuery, EdgesAndLinks) {
    ASSERT_NE(load(navitest::corridors()), nullptr);
    EXPECT_EQ(nq::GetEdgeCount(handle), 4);
    float a[2], b[2];
    std::int32_t layer = -5;
    ASSERT_TRUE(nq::GetEdgeEndPoints(handle, 0, a, b, &layer));
    EXPECT_EQ(a[0], 10.0f);
    EXPECT_EQ(b[0], 10.0f);
    EXPECT_EQ(layer, 0);
    EXPECT_FALSE(nq::GetEdgeEndPoints(handle, 4, a, b, &layer));
    EXPECT_FALSE(nq::IsEdgeLinked(handle, 0));
    EXPECT_FALSE(nq::GetJoinEndPoints3D(handle, 0, nullptr, nullptr, nullptr));
    float a3[4], b3[4];
    EXPECT_TRUE(nq::GetEdgeEndPoints3D(handle, 0, a3, b3, &layer));
    EXPECT_EQ(a3[3], 1.0f);
    std::int32_t first = -2, second = -2;
    EXPECT_TRUE(nq::GetEdgeAttributeIndices(handle, 2, &first, &second));
    EXPECT_EQ(first + second, 1 + 3);
    // Room A touches edges 0 and 1; the lower corridor's far polygon edge 2.
    EXPECT_EQ(nq::GetPolygonEdgeCount(handle, 0), 2);
    EXPECT_EQ(nq::GetPolygonEdge(handle, 0, 1), 1);
    EXPECT_EQ(nq::GetPolygonEdgeCount(handle, 2), 1);
    EXPECT_EQ(nq::GetPolygonEdge(handle, 2, 0), 2);
    EXPECT_EQ(nq::GetPolygonEdge(handle, 2, 1), -1);
    EXPECT_EQ(nq::GetQueuedRequestCount(handle), 0u);
    EXPECT_GT(nq::GetPoolSize(handle), 0u);
}

}  // namespace
