#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/screenlayout/ThaiCluster.h"

namespace {

using namespace vexa::scl;

struct Recorder : IThaiGlyphSink {
    bool PutGlyph(std::uint16_t code, std::uint32_t font) override {
        codes.push_back(code);
        fonts.push_back(font);
        if (reenter && cluster) {
            reenter = false;
            cluster->PutThaiChar(0x0E48, 9);  // while a put runs
        }
        return true;
    }
    std::vector<std::uint16_t> codes;
    std::vector<std::uint32_t> fonts;
    CThaiCluster* cluster = nullptr;
    bool reenter = false;
};

struct Row {
    const char* name;
    std::vector<std::uint16_t> in;
    std::vector<std::uint16_t> out;
};

TEST(ThaiClusterTest, InputCodeUnitsToGlyphCodes) {
    const std::vector<Row> rows = {
        {"consonant, tone, vowel: vowel first", {0x0E01, 0x0E48, 0x0E34}, {0xE061}},
        {"consonant, vowel, tone", {0x0E01, 0x0E34, 0x0E48}, {0xE061}},
        {"sara am then tone", {0x0E01, 0x0E33, 0x0E48}, {0xE0A1}},
        {"mark without consonant", {0x0E34}, {0xE034}},
        {"second vowel ends the cluster", {0x0E01, 0x0E34, 0x0E35}, {0xE058 + 8, 0xE035}},
        {"U+0E2F consumed", {0x0E01, 0x0E2F, 0x0E02}, {0xE001, 0xE002}},
        {"consonant then non-Thai", {0x0E01, 0x0041}, {0xE001, 0x0041}},
        {"zero width space", {0x200B}, {0xE000}},
        {"stand-alone vowel flushes", {0x0E01, 0x0E32}, {0xE001, 0xE032}},
        {"digits", {0x0E50, 0x0E59}, {0xE04C, 0xE055}},
        {"mark of the high range takes no tone", {0x0E02, 0x0E4C, 0x0E48}, {0xE058 + 87 + 14 + 70, 0xE044}},
        {"two tones never join", {0x0E01, 0x0E48, 0x0E49}, {0xE058 + 80, 0xE045}},
        // U+02EF lies outside the Thai blocks: written unchanged.
        {"U+02EF", {0x0E01, 0x02EF}, {0xE001, 0x02EF}},
        {"last consonant", {0x0E2E, 0x0E4B, 0x0E37}, {std::uint16_t(0xE058 + 45 * 87 + 4 * 8 + 4)}},
    };
    for (const Row& r : rows) {
        Recorder sink;
        CThaiCluster cluster(&sink);
        for (std::uint16_t c : r.in) EXPECT_TRUE(cluster.PutThaiChar(c, 3));
        cluster.Flush();
        EXPECT_EQ(sink.codes, r.out) << r.name;
        EXPECT_EQ(cluster.count(), 0u);
    }
}

TEST(ThaiClusterTest, ClassesAndDecomposition) {
    struct ClassRow {
        std::uint16_t code;
        std::int32_t cls;
    };
    for (ClassRow r : {ClassRow{0x0E01, 0}, {0x0E2E, 0}, {0x0E2F, -1}, {0x0E30, 1}, {0x0E31, 2}, {0x0E33, 4},
                       {0x0E3A, 3}, {0x0E45, 1}, {0x0E46, 6}, {0x0E47, 2}, {0x0E4B, 5}, {0x0E4E, 7},
                       {0x0E5B, 6}, {0x02EF, 6}, {0x0041, -1}})
        EXPECT_EQ(ClassifyThaiChar(r.code), r.cls) << std::hex << r.code;

    std::uint16_t out[3];
    ASSERT_TRUE(DecomposeThaiGlyph(out, 0xA1));
    EXPECT_EQ(std::vector<std::uint16_t>(out, out + 3), (std::vector<std::uint16_t>{0x0E01, 0x0E48, 0x0E33}));
    ASSERT_TRUE(DecomposeThaiGlyph(out, 0));
    EXPECT_EQ(out[0], 0x200B);
    ASSERT_TRUE(DecomposeThaiGlyph(out, 59));
    EXPECT_EQ(out[0], 0x0E3F);
    EXPECT_FALSE(DecomposeThaiGlyph(out, 4091));
    // Every composed cluster code decomposes back to what composes it.
    for (std::uint32_t i = 88; i <= 4089; ++i) {
        ASSERT_TRUE(DecomposeThaiGlyph(out, i));
        std::uint16_t mark = out[1], tone = out[2];
        if (tone == 0x0E33) std::swap(mark, tone);
        const std::uint16_t code =
            tone ? ComposeThaiCodes(out[0], mark, &tone) : ComposeThaiCodes(out[0], mark, nullptr);
        ASSERT_EQ(code, 0xE000 + i) << i;
    }
    EXPECT_EQ(ComposeThaiCodes(0x0E01, 0x0041, nullptr), 0);
    const std::uint16_t bad = 0x0E34;
    EXPECT_EQ(ComposeThaiCodes(0x0E01, 0x0E34, &bad), 0);
}

TEST(ThaiClusterTest, PredicatesAndReentry) {
    EXPECT_TRUE(IsThaiDigit(0xE04B));
    EXPECT_FALSE(IsThaiDigit(0xE056));
    EXPECT_TRUE(IsThaiDigit('7'));
    EXPECT_FALSE(IsThaiWordChar(0xE000, nullptr));
    EXPECT_TRUE(IsThaiWordChar(0xE061, nullptr));
    EXPECT_TRUE(IsThaiWordChar('a', [](std::uint16_t c) { return c == 'a'; }));

    Recorder sink;
    CThaiCluster cluster(&sink);
    sink.cluster = &cluster;
    sink.reenter = true;
    cluster.PutThaiChar(0x0041, 1);
    // The nested put went straight through, unmapped and uncomposed.
    EXPECT_EQ(sink.codes, (std::vector<std::uint16_t>{0x0041, 0x0E48}));
    EXPECT_FALSE(cluster.SwapEntries(0, 4));
    // A cluster is written with the font of its first code.
    cluster.PutThaiChar(0x0E01, 5);
    cluster.PutThaiChar(0x0E34, 6);
    cluster.Flush();
    EXPECT_EQ(sink.fonts.back(), 5u);
}

}  // namespace
