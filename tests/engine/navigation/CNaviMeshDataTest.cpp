#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/CFileStreams.h"
#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/CNaviMeshData.h"
#include "support/NaviMeshWriter.h"

namespace {

// Two layers: layer 0 two squares side by side at height 2, layer 1 one
// square at height 7 over the first.
navitest::MeshDesc twoLayers(bool expanded) {
    navitest::MeshDesc desc;
    desc.expandedGrid = expanded;
    navitest::Layer ground;
    ground.vertices = {{10, 10}, {20, 10}, {30, 10}, {30, 20}, {20, 20}, {10, 20}};
    ground.polygons = {{{0, 1, 4, 5}, -1, 2.0f}, {{1, 2, 3, 4}, -1, 2.0f}};
    navitest::Layer upper;
    upper.vertices = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    upper.polygons = {{{0, 1, 2, 3}, -1, 7.0f}};
    desc.layers = {ground, upper};
    return desc;
}

struct MeshBlock {
    explicit MeshBlock(const std::vector<std::uint8_t>& file) : size(file.size()) {
        data = std::aligned_alloc(16, (file.size() + 15) & ~std::size_t{15});
        std::memcpy(data, file.data(), file.size());
    }
    ~MeshBlock() { std::free(data); }
    void* data;
    std::uint64_t size;
};

TEST(CNaviMeshData, LookupsAgreeForCompactAndExpandedGrids) {
    for (bool expanded : {false, true}) {
        SCOPED_TRACE(expanded);
        MeshBlock b(navitest::writeNaviMesh(twoLayers(expanded)));
        vexa::CNaviMeshData data;
        ASSERT_TRUE(data.Bind(b.data, b.size, nullptr));
        EXPECT_EQ(data.GetLayerCount(), 2);
        EXPECT_EQ(data.GetPolygonBase(1), 2);
        float h = 0;
        EXPECT_EQ(data.FindPolygonWithHeight(15, 15, 0, &h), 0);
        EXPECT_FLOAT_EQ(h, 2.0f);
        EXPECT_EQ(data.FindPolygon(25, 15, 0), 1);
        // A shared corner belongs to the first polygon that holds it.
        EXPECT_EQ(data.FindPolygon(20, 10, 0), 0);
        EXPECT_EQ(data.FindPolygonWithHeight(15, 15, 1, &h), 2);
        EXPECT_FLOAT_EQ(h, 7.0f);
        EXPECT_EQ(data.FindPolygon(25, 15, 1), vexa::kNaviNone);
        EXPECT_EQ(data.FindPolygon(15, 15, 2), vexa::kNaviNone);
        EXPECT_EQ(data.FindPolygon(-5, 15, 0), vexa::kNaviNone);   // outside the grid
        EXPECT_EQ(data.FindPolygon(15, 150, 0), vexa::kNaviNone);  // outside the grid
        EXPECT_EQ(data.FindPolygonWithHeight(5, 5, 0, &h), vexa::kNaviNone);
        EXPECT_EQ(h, 3.4028235e38f);
        EXPECT_EQ(data.GetNeighbour(0, 1), 1);
        EXPECT_EQ(data.GetNeighbour(1, 3), 0);
        EXPECT_EQ(data.GetNeighbour(0, 0), vexa::kNaviNone);
        // Without attribute records no region has one.
        EXPECT_EQ(data.GetAttributeRecord(0, nullptr), nullptr);
    }
}

TEST(CNaviMeshData, RejectsForgedCountsAndOffsets) {
    navitest::MeshLayout at{};
    const std::vector<std::uint8_t> good = navitest::writeNaviMesh(twoLayers(false), &at);
    struct Forge {
        const char* what;
        std::uint64_t offset;
        std::uint32_t value;
    };
    const Forge cases[] = {
        {"total size beyond the data", 12, static_cast<std::uint32_t>(at.size + 4)},
        {"layer count", 24, 200},
        {"negative vertex count", 28, 0xFFFFFFFFu},
        {"huge index count", 32, 0x7FFFFFFFu},
        {"polygon count too large for 16 bits", 40, 40000},
        {"grid words beyond the data", 64, 0x10000000u},
        {"layer polygons beyond the mesh", at.layers + 12, 9},
        {"layer grid block too small", at.layers + 32, 4},
        {"vertex index out of range", at.indices, 99},
        {"neighbour out of range", at.neighbours, 17},
        {"polygon corners past the index array", at.polygons + 0, 9},
        {"polygon with 200 corners", at.polygons + 4, 200},
        {"polygon sides past the neighbour array", at.polygons + 8, 9},
        {"polygon region out of range", at.polygons + 12, 0x00000005u},
        {"region beyond the polygons", at.regions + 4, 5},
        {"grid with more columns than words", at.grid, 1000},
        {"grid with a zero cell", at.grid + 8, 0},
    };
    for (const Forge& f : cases) {
        SCOPED_TRACE(f.what);
        std::vector<std::uint8_t> file = good;
        navitest::putU32(file, f.offset, f.value);
        MeshBlock b(file);
        EXPECT_NE(vexa::CNaviMeshData::Validate(b.data, b.size), nullptr);
        vexa::CNaviMeshData data;
        EXPECT_FALSE(data.Bind(b.data, b.size, nullptr));
        EXPECT_FALSE(data.IsBound());
    }
    // Cut anywhere, the data no longer matches its header.
    for (std::uint64_t cut :
         {std::uint64_t{0}, std::uint64_t{40}, std::uint64_t{76}, at.polygons, at.size - 1}) {
        MeshBlock b(good);
        EXPECT_NE(vexa::CNaviMeshData::Validate(b.data, cut), nullptr) << cut;
    }
    MeshBlock b(good);
    EXPECT_EQ(vexa::CNaviMeshData::Validate(b.data, b.size), nullptr);
}

TEST(CNaviMeshData, AttributeTableNeedsSizeAndCount) {
    navitest::MeshDesc desc = twoLayers(false);
    desc.layers[0].polygons[0].attribute = 0;
    desc.attributes = {navitest::wallAttribute(1, 2, 1, 1, 0)};
    {
        MeshBlock b(navitest::writeNaviMesh(desc));
        vexa::CNaviMeshData data;
        ASSERT_TRUE(data.Bind(b.data, b.size, nullptr));
        std::uint32_t words = 0;
        const std::uint32_t* r = data.GetAttributeRecord(0, &words);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(words, 12u);
        EXPECT_EQ(r[2], 1u);
        EXPECT_EQ(data.GetAttributeRecord(1, &words), nullptr);
    }
    desc.attributeWords = 0;
    desc.attributes.clear();
    MeshBlock b(navitest::writeNaviMesh(desc));
    vexa::CNaviMeshData data;
    ASSERT_TRUE(data.Bind(b.data, b.size, nullptr));
    EXPECT_EQ(data.GetAttributeRecord(0, nullptr), nullptr);
}

// Records the largest block asked for, so a test can see that a forged
// header does not decide how much memory is taken.
class RecordingAllocator : public vexa::IMemoryAllocator {
public:
    std::uint64_t largest = 0;
    int live = 0;
    void* Alloc(std::uint64_t size, const vexa::AllocInfo*) override {
        if (size > largest) largest = size;
        ++live;
        return std::aligned_alloc(16, (size + 15) & ~std::uint64_t{15});
    }
    void* Align(std::uint64_t size, std::uint64_t, const vexa::AllocInfo* info) override {
        return Alloc(size, info);
    }
    void Free(void* block) override {
        if (block) --live;
        std::free(block);
    }
};

TEST(CNaviMesh, ForgedTotalSizeIsBoundedByTheBytesPresent) {
    const std::vector<std::uint8_t> good = navitest::writeNaviMesh(twoLayers(false));
    struct Case {
        const char* what;
        std::uint64_t keep;   // bytes of the file given to the reader
        std::uint32_t total;  // header's total size
    };
    const Case cases[] = {
        {"76-byte file claiming 4 GB", 76, 0xFFFFFFF0u},
        {"whole file claiming 4 GB", good.size(), 0xFFFFFFF0u},
        {"whole file claiming one byte more", good.size(), static_cast<std::uint32_t>(good.size() + 1)},
        {"total below the header", good.size(), 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> file(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.keep));
        navitest::putU32(file, 12, c.total);
        vexa::CMemoryInputStream stream;
        ASSERT_TRUE(stream.Open(file.data(), 0, file.size()));
        RecordingAllocator alloc;
        std::uint64_t size = 0;
        EXPECT_EQ(vexa::CNaviMesh::ReadData(&stream, &alloc, &size), nullptr);
        EXPECT_LE(alloc.largest, 2 * std::max<std::uint64_t>(file.size(), 64 * 1024));
        EXPECT_EQ(alloc.live, 0);
    }
    // An honest file larger than the first block loads, growing as the data
    // arrives, into one image.
    navitest::MeshDesc desc;
    navitest::Layer grid;
    const int n = 50;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) grid.vertices.push_back({float(x), float(z)});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const int a = z * (n + 1) + x;
            grid.polygons.push_back({{a, a + 1, a + n + 2, a + n + 1}, -1, 0.0f});
        }
    desc.layers = {grid};
    std::vector<std::uint8_t> big = navitest::writeNaviMesh(desc);
    ASSERT_GT(big.size(), 2u * 64 * 1024);
    vexa::CMemoryInputStream stream;
    ASSERT_TRUE(stream.Open(big.data(), 0, big.size()));
    RecordingAllocator alloc;
    vexa::CNaviMeshHandle* handle = vexa::CNaviMesh::Load(&stream, nullptr, &alloc);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(std::memcmp(handle->GetData()->GetHeader(), big.data(), big.size()), 0);
    vexa::CNaviMeshHandle::Release(handle);
    EXPECT_EQ(alloc.live, 0);
}

}  // namespace
