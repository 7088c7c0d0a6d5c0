#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "GeometryTestUtil.h"
#include "engine/fs/CFileStreams.h"
#include "engine/geometry/CHeightMap.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/ShapeQueryTables.h"
#include "support/HeightMapWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;
using testsupport::HeightMapImage;

struct ReleaseMap {
    void operator()(CHeightMapResource* r) const { r->Release(); }
};
using MapPtr = std::unique_ptr<CHeightMapResource, ReleaseMap>;

HeightMapImage flat(std::uint32_t w, std::uint32_t h, float cell = 1.0f) {
    HeightMapImage image;
    image.width = w;
    image.height = h;
    image.cellSize = cell;
    image.minimum = 0.0f;
    image.maximum = 10.0f;
    image.heights.assign((w + 1) * (h + 1), 5.0f);
    return image;
}

class HeightMapTest : public ::testing::Test {
protected:
    MapPtr load(const HeightMapImage& image) {
        const auto bytes = testsupport::writeHeightMap(image);
        return MapPtr(CHeightMapResource::CreateFromMemory(bytes.data(), bytes.size(), &heap));
    }
    void TearDown() override { EXPECT_EQ(heap.live, 0); }
    testsupport::TestAllocator heap;
};

TEST_F(HeightMapTest, LoadersCheckTheHeaderSizeAndImage) {
    struct Case {
        const char* name;
        HeightMapImage image;
        int cut;  // bytes removed from the end
        bool ok;
    };
    HeightMapImage offBy4 = flat(1, 1);
    offBy4.forgeSize = true;
    offBy4.forgedSize = 52;
    // (65536 x 65536) x 4 + 32 wraps to 32 in 32 bits.
    HeightMapImage wrapped = flat(1, 1);
    wrapped.width = wrapped.height = 65535;
    wrapped.forgeSize = true;
    wrapped.forgedSize = 32;
    HeightMapImage empty = flat(1, 1);
    empty.width = 0;
    HeightMapImage noCell = flat(1, 1);
    noCell.cellSize = 0.0f;
    const Case cases[] = {
        {"1x1", flat(1, 1), 0, true},
        {"size off by 4", offBy4, 0, false},
        {"one byte short", flat(3, 2), 1, false},
        {"size that wraps in 32 bits", wrapped, 0, false},
        {"no cells", empty, 0, false},
        {"zero cell size", noCell, 0, false},
    };
    for (const Case& c : cases) {
        auto bytes = testsupport::writeHeightMap(c.image);
        bytes.resize(bytes.size() - c.cut);
        MapPtr fromMemory(CHeightMapResource::CreateFromMemory(bytes.data(), bytes.size(), &heap));
        EXPECT_EQ(fromMemory != nullptr, c.ok) << c.name;
        CMemoryInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        MapPtr fromStream(CHeightMapResource::CreateFromStream(&stream, &heap));
        EXPECT_EQ(fromStream != nullptr, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(bytes.size(), 48u);
            EXPECT_EQ(heap.lastTag, 28);
            EXPECT_FLOAT_EQ(fromMemory->extentX, 1.0f);
            EXPECT_FLOAT_EQ(fromMemory->extentZ, 1.0f);
            EXPECT_EQ(fromMemory->GetRefCount(), 1);
        }
    }
    // A 48-byte stream whose header states a 32766 x 32766 grid (4 GB) is
    // refused without ever asking for the stated size.
    {
        auto forged = testsupport::writeHeightMap(flat(1, 1));
        const std::uint16_t side = 32766;
        const std::uint32_t stated = (32767u * 32767u) * 4u + 32u;
        std::memcpy(forged.data() + 16, &side, 2);
        std::memcpy(forged.data() + 18, &side, 2);
        std::memcpy(forged.data() + 12, &stated, 4);
        ASSERT_EQ(CHeightMapResource::CheckHeader(forged.data(), forged.size()), stated);
        heap.largestSize = 0;
        CMemoryInputStream stream;
        stream.Open(forged.data(), 0, forged.size());
        EXPECT_EQ(CHeightMapResource::CreateFromStream(&stream, &heap), nullptr);
        EXPECT_LE(heap.largestSize, 1u << 20);
    }
    // A true image larger than the first block arrives whole through the
    // growing block.
    {
        HeightMapImage big = flat(200, 150);
        for (std::size_t i = 0; i < big.heights.size(); ++i) big.heights[i] = float(i % 97) / 10.0f;
        const auto bytes = testsupport::writeHeightMap(big);
        ASSERT_GT(bytes.size(), 64u * 1024u);
        CMemoryInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        MapPtr fromStream(CHeightMapResource::CreateFromStream(&stream, &heap));
        MapPtr fromMemory(CHeightMapResource::CreateFromMemory(bytes.data(), bytes.size(), &heap));
        ASSERT_TRUE(fromStream && fromMemory);
        EXPECT_EQ(std::memcmp(fromStream->GetSamples(), fromMemory->GetSamples(), 201u * 151u * 4u), 0);
        EXPECT_EQ(fromStream->GetVertexHeight(200, 150), fromMemory->GetVertexHeight(200, 150));
    }
    // The allocation is refused: null, nothing leaked.
    heap.refuse = true;
    const auto bytes = testsupport::writeHeightMap(flat(2, 2));
    EXPECT_EQ(CHeightMapResource::CreateFromMemory(bytes.data(), bytes.size(), &heap), nullptr);
    heap.refuse = false;
}

TEST_F(HeightMapTest, SamplesDecodeAndEditorsCheckTheirIndices) {
    HeightMapImage image = flat(1, 1);
    image.heights = {0.0f, 10.0f, 5.0f, 5.0f};
    image.attributes = {0x80, 0, 0, 0};
    MapPtr map = load(image);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetVertexHeight(0, 0), 0.0f);
    map->GetSamples()[1] = 0xFFFFFF00u;
    EXPECT_EQ(map->GetVertexHeight(1, 0), 10.0f);  // exactly the maximum
    EXPECT_EQ(map->GetAttribute(0, 0), 0x80u);
    // Attribute 0x80 splits along (0, 0)-(1, 1) like 0x01.
    std::uint32_t idx[3];
    map->GetCellTriangleIndices(idx, 0, 0, false);
    EXPECT_EQ(idx[0], 1u);
    EXPECT_EQ(idx[2], 3u);

    CHeightMap shape(map.get());
    EXPECT_FALSE(shape.SetVertexHeight(2, 0, 1.0f));
    EXPECT_FALSE(shape.SetVertexHeight(-1, 0, 1.0f));
    EXPECT_FALSE(shape.SetVertexHeight(0, 0, 11.0f));
    ASSERT_TRUE(shape.SetVertexHeight(1, 1, 10.0f));  // the top of the range stays in 24 bits
    EXPECT_NEAR(map->GetVertexHeight(1, 1), 10.0f, 1e-5f);
    EXPECT_EQ(map->GetAttribute(0, 0), 0x80u);
    shape.SetHeightRange(20.0f, -10.0f);
    EXPECT_NEAR(map->GetVertexHeight(1, 1), 10.0f, 1e-4f);
    EXPECT_NEAR(map->GetVertexHeight(0, 1), 5.0f, 1e-4f);
    EXPECT_EQ(map->GetAttribute(0, 0), 0x80u);
}

TEST_F(HeightMapTest, PlacementAndScale) {
    MapPtr map = load(flat(4, 2, 2.0f));
    ASSERT_TRUE(map);
    CHeightMap shape(map.get());
    shape.SetPosition(P(10, 1, -3));
    Vector4 c;
    shape.GetCenter(c);
    EXPECT_TRUE(Near3(c, P(10, 1, -3)));
    CAABB b;
    shape.GetBounds(b);
    EXPECT_TRUE(Near3(b.max, P(14, 6, -1)));
    EXPECT_TRUE(Near3(b.min, P(6, -4, -5)));

    const float offY = map->offsetY, offZ = map->offsetZ, offX = map->offsetX;
    shape.Scale(P(2, 1, 3));
    EXPECT_FLOAT_EQ(map->GetCellSize(), 4.0f);
    EXPECT_FLOAT_EQ(map->extentX, 16.0f);
    EXPECT_FLOAT_EQ(map->extentZ, 8.0f);
    EXPECT_FLOAT_EQ(map->offsetX, offX * 2);
    EXPECT_FLOAT_EQ(map->offsetZ, offZ * 3);
    EXPECT_FLOAT_EQ(map->offsetY, offY);
    EXPECT_FLOAT_EQ(shape.copy[2], offZ * 3);
}

TEST_F(HeightMapTest, HeightsTrianglesAndTheFarEdge) {
    // 2 x 2 cells of size 2; heights rise along x by 1 per vertex.
    HeightMapImage image = flat(2, 2, 2.0f);
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) image.heights[x + 3 * z] = static_cast<float>(x);
    image.attributes.assign(9, 0);
    image.attributes[4] = 1;  // cell (1, 1) split along its (x, z)-(x+1, z+1) diagonal
    MapPtr map = load(image);
    ASSERT_TRUE(map);
    const float q = map->GetVertexHeight(1, 0);
    EXPECT_NEAR(map->GetHeight(2, 0), q, 1e-6f);         // on a vertex
    EXPECT_NEAR(map->GetHeight(3, 1), 1.5f * q, 1e-4f);  // inside, plane of the slope
    EXPECT_NEAR(map->GetHeight(4, 1), 2.0f * q, 1e-4f);  // far edge: last vertex column
    EXPECT_NEAR(map->GetHeight(-2, 1), 0.0f, 1e-4f);     // before the grid: border plane continued

    S_HEIGHTMAP_CURSOR cur;
    map->Locate(cur, 3.0f, 3.0f);  // on the diagonal of cell (1, 1)
    EXPECT_EQ(cur.triangleCase, 2u);
    map->Locate(cur, 4.0f, 1.0f);
    EXPECT_EQ(cur.cellX, 1u);
    EXPECT_FLOAT_EQ(cur.fractionX, 2.0f);  // far-edge rule: the full cell, not 0
    EXPECT_NEAR(map->CursorHeight(cur), 2.0f * q, 1e-4f);

    S_HEIGHTMAP_PROBE probe{};
    probe.x = 4.0f;
    probe.z = 1.0f;
    EXPECT_FALSE(map->Probe(probe));
    probe.x = 3.0f;
    ASSERT_TRUE(map->Probe(probe));
    EXPECT_EQ(probe.cellIndex, 1u);
    EXPECT_NEAR(probe.height, 1.5f * q, 1e-4f);
    EXPECT_GT(probe.normal.y, 0.0f);
    EXPECT_LT(probe.normal.x, 0.0f);

    float h;
    CTriangle t;
    EXPECT_FALSE(map->GetTriangleAndHeight(h, t, -0.1f, 1.0f));
    // Unchecked: the border cell's plane continued.
    EXPECT_NEAR(map->GetTriangleAndHeightUnchecked(t, -0.1f, 1.0f), -0.05f * q, 1e-4f);
    probe.x = 4.0f;
    map->ProbeUnchecked(probe);
    EXPECT_NEAR(probe.height, 2.0f * q, 1e-4f);
    ASSERT_TRUE(map->GetTriangleAndHeight(h, t, 1.0f, 0.5f));
    EXPECT_GT(t.plane.y, 0.0f);  // every case winds upward
    EXPECT_NEAR(t.plane.x * 1.0f + t.plane.y * h + t.plane.z * 0.5f + t.plane.w, 0.0f, 1e-5f);
}

TEST_F(HeightMapTest, SmoothNormals) {
    MapPtr flatMap = load(flat(3, 3));
    ASSERT_TRUE(flatMap);
    for (float x : {0.02f, 0.5f, 1.2f, 1.97f, 2.5f}) {
        Vector4 n;
        flatMap->GetNormal(n, x, 1.3f);
        EXPECT_TRUE(Near3(n, P(0, 1, 0))) << x;
    }
    // A ridge along the diagonal of cell (1, 1): vertices on the diagonal are
    // high, the two off-diagonal corners low.
    HeightMapImage ridge = flat(3, 3);
    ridge.heights.assign(16, 0.0f);
    for (int i = 0; i < 4; ++i) ridge.heights[i + 4 * i] = 4.0f;
    ridge.attributes.assign(16, 1);
    MapPtr map = load(ridge);
    ASSERT_TRUE(map);
    Vector4 n;
    map->GetNormal(n, 1.5f, 1.49f);  // next to the diagonal
    EXPECT_NEAR(n.y, 1.0f, 1e-4f);   // upright, not the faces' average tilt
    // A ridge along the grid line x = 1: next to it the normal stands upright.
    HeightMapImage wall = flat(3, 3);
    wall.heights.assign(16, 0.0f);
    for (int z = 0; z < 4; ++z) wall.heights[1 + 4 * z] = 4.0f;
    MapPtr ridgeX = load(wall);
    ASSERT_TRUE(ridgeX);
    ridgeX->GetNormal(n, 1.02f, 1.5f);
    EXPECT_TRUE(Near3(n, P(0, 1, 0), 1e-4f));
    // An even slope along x: the two faces' average, the slope's own normal.
    HeightMapImage slope = flat(3, 3);
    for (int z = 0; z < 4; ++z)
        for (int x = 0; x < 4; ++x) slope.heights[x + 4 * z] = static_cast<float>(x);
    MapPtr slopeMap = load(slope);
    ASSERT_TRUE(slopeMap);
    slopeMap->GetNormal(n, 1.02f, 1.5f);
    EXPECT_TRUE(Near3(n, P(-std::sqrt(0.5f), std::sqrt(0.5f), 0), 1e-3f));

    map->GetNormal(n, 1.04f, 1.04f);  // vertex region of (1, 1)
    EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-5f);
}

TEST_F(HeightMapTest, TrianglesAroundAndCellFeatures) {
    MapPtr map = load(flat(4, 5, 1.0f));
    ASSERT_TRUE(map);
    CTriangle tris[18];
    EXPECT_EQ(map->GetTrianglesAround(tris, 2.5f, 2.5f), 18);
    // Two cells left of the grid: only the first column, rows around the point.
    const int n = map->GetTrianglesAround(tris, -1.5f, 2.5f);
    EXPECT_EQ(n, 6);
    for (int i = 0; i < n; ++i)
        for (const Vector4& c : tris[i].p) {
            EXPECT_GE(c.x, 0.0f);
            EXPECT_LE(c.x, 1.0f);
            EXPECT_NEAR(c.y, 5.0f, 1e-4f);
        }
    EXPECT_EQ(map->GetTrianglesAround(tris, 0.5f, 0.5f), 8);  // corner cell

    // A cell so small that the two cell computations round apart: the
    // triangles still come from the cached window.
    HeightMapImage tiny = flat(3, 2, 1.2e-38f);
    MapPtr tinyMap = load(tiny);
    ASSERT_TRUE(tinyMap);
    const int count = tinyMap->GetTrianglesAround(tris, 0.0f, 0.0f);
    EXPECT_GE(count, 2);
    EXPECT_LE(count, 18);

    S_HEIGHTMAP_CELL_FEATURE f{};
    f.cellIndex = 4 * 3 + 2;
    f.triangleCase = 1;
    map->GetCellFeature(f);
    EXPECT_TRUE(Near3(f.corners[0], P(2, 5, 3)));
    EXPECT_TRUE(Near3(f.corners[2], P(3, 5, 4)));
    EXPECT_TRUE(Near3(f.normal, P(0, 1, 0)));

    CTriangle window[18];
    map->GetWindowTriangles(window, 2.5f, 2.5f);
    EXPECT_NEAR(window[8].p[0].x + window[8].p[1].x + window[8].p[2].x, 3 * 2.0f + 1.0f, 1e-4f);
}

// The height map's feature-geometry entry: the cell's four corners whatever
// the id's type, ids and radius untouched; a cell past the grid gives none.
TEST_F(HeightMapTest, FeatureGeometryOfACellTriangle) {
    MapPtr res = load(flat(4, 5, 1.0f));
    ASSERT_TRUE(res);
    const CHeightMap map(res.get());
    S_FEATURE_GEOMETRY g{};
    g.ids[0] = 77;
    g.radius = 3.0f;
    const std::uint64_t id = kFeatureCellTriangle | (std::uint64_t{4 * 3 + 2} << 8) | (std::uint64_t{1} << 33);
    ASSERT_EQ(GetFeatureGeometry(g, kShapeHeightMap, &map, id), 4);
    EXPECT_EQ(g.radius, 0.0f);  // the dispatcher clears it; the entry writes none
    EXPECT_EQ(g.ids[0], 77);
    S_HEIGHTMAP_CELL_FEATURE f{};
    f.cellIndex = 4 * 3 + 2;
    f.triangleCase = 1;
    res->GetCellFeature(f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near3(g.points[i], f.corners[i], 0.0f));
        EXPECT_EQ(g.points[i].w, 1.0f);
    }
    EXPECT_TRUE(Near3(g.normal, P(0, 1, 0)));
    EXPECT_EQ(GetFeatureGeometry(g, kShapeHeightMap, &map, feature::MakeFace(4 * 3 + 2)), 4);
    EXPECT_EQ(GetFeatureGeometry(g, kShapeHeightMap, &map, std::uint64_t{4 * 5} << 8), 0);
}

}  // namespace
