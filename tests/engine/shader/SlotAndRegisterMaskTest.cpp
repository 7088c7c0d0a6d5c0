#include <gtest/gtest.h>

#include <cstring>

#include "engine/shader/CRegisterBitmap.h"
#include "engine/shader/SSlotMaskBlock.h"

namespace {

using vexa::CRegisterBitmap;
using vexa::SSlotMaskBlock;

TEST(SlotMaskBlock, RunsCrossingAWordBoundaryTouchBothWords) {
    SSlotMaskBlock block;
    std::memset(&block, 0xAB, sizeof(block));
    ASSERT_EQ(SSlotMaskBlock::Clear(&block), &block);
    for (const auto& set : block.bits)
        for (std::uint64_t w : set) EXPECT_EQ(w, 0u);
    std::uint64_t* bits = block.bits[2];
    SSlotMaskBlock::SetRange(bits, 0x3F0, 2);  // slot 63, two slots
    EXPECT_EQ(bits[0], std::uint64_t(1) << 63);
    EXPECT_EQ(bits[1], 1u);
    EXPECT_TRUE(SSlotMaskBlock::TestRange(bits, 0x3F0, 2));
    // Only the next word's part is taken: found through the crossing.
    EXPECT_TRUE(SSlotMaskBlock::TestRange(bits, 0x3E0, 3));
    SSlotMaskBlock::ClearRange(bits, 0x3F0, 2);
    EXPECT_FALSE(SSlotMaskBlock::TestRange(bits, 0x3F0, 2));
    EXPECT_EQ(bits[0] | bits[1], 0u);
    EXPECT_EQ(block.bits[1][7] | block.bits[3][0], 0u);  // neighbouring sets untouched
}

TEST(SlotMaskBlock, RunTable) {
    struct Case {
        std::uint32_t code, count;
        std::uint64_t word0, word1;
    };
    const Case cases[] = {
        {0x000, 1, 1, 0},
        {0x00F, 1, 1, 0},                              // bits 0-3 are ignored
        {0x010, 3, 0xE, 0},
        {0x200, 32, 0xFFFFFFFF00000000ull, 0},         // ends at the boundary: one word
        {0x010, 63, 0xFFFFFFFFFFFFFFFEull, 0},
        {0x020, 63, 0xFFFFFFFFFFFFFFFCull, 1},
        {0x400, 5, 0, 0x1F},                           // starts in word 1
    };
    for (const Case& c : cases) {
        std::uint64_t bits[8] = {};
        SSlotMaskBlock::SetRange(bits, c.code, c.count);
        EXPECT_EQ(bits[0], c.word0) << std::hex << c.code << " " << c.count;
        EXPECT_EQ(bits[1], c.word1) << std::hex << c.code << " " << c.count;
        EXPECT_EQ(bits[2], 0u);
        EXPECT_TRUE(SSlotMaskBlock::TestRange(bits, c.code, c.count));
        SSlotMaskBlock::ClearRange(bits, c.code, c.count);
        EXPECT_EQ(bits[0] | bits[1], 0u);
    }
}

TEST(SlotMaskBlock, RunsThatDoNotFitAreNeverWritten) {
    // Slot codes reach slot 4095; the set holds 512. The words behind the set
    // stand for whatever memory follows it.
    std::uint64_t bits[9] = {};
    SSlotMaskBlock::SetRange(bits, 511 << 4, 2);
    SSlotMaskBlock::SetRange(bits, 0xFFF0, 1);
    SSlotMaskBlock::SetRange(bits, 0, 64);
    for (std::uint64_t w : bits) EXPECT_EQ(w, 0u);
    EXPECT_TRUE(SSlotMaskBlock::TestRange(bits, 0xFFF0, 1));
    EXPECT_TRUE(SSlotMaskBlock::TestRange(bits, 0, 64));
    EXPECT_FALSE(SSlotMaskBlock::TestRange(bits, 0, 0));
    SSlotMaskBlock::SetRange(bits, 511 << 4, 1);  // the last slot itself fits
    EXPECT_EQ(bits[7], std::uint64_t(1) << 63);
    EXPECT_EQ(bits[8], 0u);
}

TEST(RegisterBitmap, RangesAndConflicts) {
    CRegisterBitmap map;
    std::memset(&map, 0xFF, sizeof(map));
    CRegisterBitmap::Clear(&map);
    EXPECT_FALSE(CRegisterBitmap::TestRange(&map, 0, 64));
    CRegisterBitmap::MarkRange(&map, 62 * 16, 4);  // registers 62-65
    EXPECT_EQ(map.words[0], 0xC000000000000000ull);
    EXPECT_EQ(map.words[1], 0x3u);
    EXPECT_TRUE(CRegisterBitmap::TestRange(&map, 65 * 16, 1));
    EXPECT_TRUE(CRegisterBitmap::TestRange(&map, 60 * 16 + 8, 3));  // offsets round down to a register
    EXPECT_FALSE(CRegisterBitmap::TestRange(&map, 66 * 16, 62));
    EXPECT_FALSE(CRegisterBitmap::TestRange(&map, 0, 62));

    // Beyond register 2047 or more than 64 registers: a conflict, never marked.
    EXPECT_FALSE(CRegisterBitmap::TestRange(&map, 2047 * 16, 1));
    EXPECT_TRUE(CRegisterBitmap::TestRange(&map, 2047 * 16, 2));
    EXPECT_TRUE(CRegisterBitmap::TestRange(&map, 2048 * 16, 1));
    EXPECT_TRUE(CRegisterBitmap::TestRange(&map, 1024 * 16, 65));
    CRegisterBitmap::MarkRange(&map, 2047 * 16, 2);
    CRegisterBitmap::MarkRange(&map, 1024 * 16, 65);
    EXPECT_EQ(map.words[31], 0u);
    EXPECT_EQ(map.words[16] | map.words[17], 0u);
    CRegisterBitmap::MarkRange(&map, 2047 * 16, 1);
    EXPECT_EQ(map.words[31], std::uint64_t(1) << 63);
}

}  // namespace
