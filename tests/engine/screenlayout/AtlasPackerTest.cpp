#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/screenlayout/CAtlasPacker.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa::scl;
using testsupport::TestAllocator;

struct AtlasCase {
    const char* name;
    std::uint32_t width, height, spacing;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
    // {x, y} per request; {-1, -1} for a refused one.
    std::vector<std::pair<int, int>> placed;
};

TEST(AtlasPackerTest, RequestsLandWhereFirstFitPutsThem) {
    const AtlasCase cases[] = {
        {"first at the origin, the next right of it", 64, 64, 4, {{10, 10}, {10, 10}}, {{0, 0}, {14, 0}}},
        {"as wide as the atlas never fits", 64, 64, 4, {{64, 1}, {63, 1}}, {{-1, -1}, {0, 0}}},
        {"as high as the atlas never fits", 64, 64, 4, {{1, 64}}, {{-1, -1}}},
        {"too wide for the right corner goes below", 30, 100, 4, {{10, 10}, {20, 10}}, {{0, 0}, {0, 14}}},
        {"a row fills, then the next row starts under its tallest",
         40,
         100,
         2,
         {{10, 20}, {10, 5}, {10, 5}, {30, 5}},
         {{0, 0}, {12, 0}, {24, 0}, {0, 22}}},
        {"a gap under a short rectangle is used",
         40,
         100,
         2,
         {{10, 20}, {10, 5}, {20, 8}},
         {{0, 0}, {12, 0}, {12, 7}}},
        {"a refusal leaves the atlas as it was",
         32,
         32,
         4,
         {{10, 10}, {40, 4}, {10, 10}},
         {{0, 0}, {-1, -1}, {14, 0}}},
        // Touching counts as overlapping, so no candidate fits; the point
        // right of everything is taken without a test.
        {"spacing 0 falls back to the right of everything", 20, 20, 0, {{5, 5}, {5, 5}}, {{0, 0}, {5, 0}}},
    };
    for (const AtlasCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestAllocator memory;
        {
            CAtlasPacker packer;
            ASSERT_TRUE(packer.BeginAtlasFrame(&memory, c.width, c.height, c.spacing));
            std::vector<std::pair<int, int>> got;
            for (auto [w, h] : c.sizes) {
                if (packer.AllocRect(w, h))
                    got.emplace_back(int(packer.lastRect().x), int(packer.lastRect().y));
                else
                    got.emplace_back(-1, -1);
            }
            EXPECT_EQ(got, c.placed);
        }
        EXPECT_EQ(memory.live, 0);
    }
}

TEST(AtlasPackerTest, CandidatesAndRowsFollowThePlacements) {
    TestAllocator memory;
    CAtlasPacker packer;
    using Points = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    auto points = [&] {
        Points v;
        for (std::uint32_t i = 0; i < packer.candidates().GetCount(); ++i)
            v.emplace_back(packer.candidates().At(i).x, packer.candidates().At(i).y);
        return v;
    };
    ASSERT_TRUE(packer.BeginAtlasFrame(&memory, 100, 100, 4));
    ASSERT_TRUE(packer.AllocRect(10, 10));
    // The origin is taken; the corners right of and below the rectangle
    // are sorted by y, then x.
    EXPECT_EQ(points(), (Points{{14, 0}, {0, 14}}));
    ASSERT_TRUE(packer.AllocRect(10, 10));
    EXPECT_EQ(points(), (Points{{28, 0}, {0, 14}, {14, 14}}));
    // Too wide for (28, 0): placed at (0, 14), its top edge covers the
    // candidate (14, 14), which goes.
    ASSERT_TRUE(packer.AllocRect(75, 4));
    EXPECT_EQ(packer.lastRect().x, 0u);
    EXPECT_EQ(packer.lastRect().y, 14u);
    EXPECT_EQ(points(), (Points{{28, 0}, {79, 14}, {0, 22}}));
    ASSERT_EQ(packer.rows().GetCount(), 2u);
    const SAtlasRow row = packer.rows().At(0);
    EXPECT_EQ(row.x, 0u);
    EXPECT_EQ(row.w, 24u);
    EXPECT_EQ(row.h, 10u);
    EXPECT_EQ(row.count, 2u);
    EXPECT_EQ(packer.rows().At(1).y, 14u);
    EXPECT_EQ(packer.usedWidth(), 75u);
    EXPECT_EQ(packer.usedHeight(), 18u);
    // A new frame packs from an empty atlas again.
    packer.ClearAtlas();
    EXPECT_EQ(packer.placed().GetCount(), 0u);
    ASSERT_TRUE(packer.BeginAtlasFrame(&memory, 100, 100, 4));
    ASSERT_TRUE(packer.AllocRect(50, 50));
    EXPECT_EQ(packer.lastRect().x, 0u);
    EXPECT_EQ(packer.lastRect().y, 0u);
}

TEST(AtlasPackerTest, ManyRectanglesNeverOverlap) {
    TestAllocator memory;
    CAtlasPacker packer;
    ASSERT_TRUE(packer.BeginAtlasFrame(&memory, 256, 256, 2));
    std::vector<SAtlasRect> got;
    for (std::uint32_t i = 0; i < 60; ++i)
        if (packer.AllocRect(5 + i * 7 % 23, 4 + i * 5 % 17)) got.push_back(packer.lastRect());
    ASSERT_GT(got.size(), 40u);
    for (std::size_t a = 0; a < got.size(); ++a) {
        EXPECT_LT(got[a].x + got[a].w, 256u);
        EXPECT_LT(got[a].y + got[a].h, 256u);
        for (std::size_t b = a + 1; b < got.size(); ++b) {
            const bool apart = got[a].x + got[a].w < got[b].x || got[b].x + got[b].w < got[a].x ||
                               got[a].y + got[a].h < got[b].y || got[b].y + got[b].h < got[a].y;
            EXPECT_TRUE(apart) << a << " and " << b;
        }
    }
    // The placed list stays sorted by y, then x.
    for (std::uint32_t i = 1; i < packer.placed().GetCount(); ++i) {
        const SAtlasRect& p = packer.placed().At(i - 1);
        const SAtlasRect& q = packer.placed().At(i);
        EXPECT_TRUE(p.y < q.y || (p.y == q.y && p.x <= q.x));
    }
}

}  // namespace
