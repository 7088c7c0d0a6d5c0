#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/shader/CShaderProgram.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using testsupport::ProgramDesc;

template <class T>
std::vector<std::uint8_t> rows(const std::vector<T>& entries) {
    std::vector<std::uint8_t> bytes(entries.size() * sizeof(T));
    if (!entries.empty()) std::memcpy(bytes.data(), entries.data(), bytes.size());
    return bytes;
}

using Config = std::array<std::uint32_t, 12>;
using Counts = std::array<std::uint32_t, 4>;
using Pattern = std::array<std::uint32_t, 2>;

// A program carrying only selector tables (and the sample's passes).
struct SearchProgram {
    SearchProgram(std::uint32_t table, std::vector<std::uint8_t> bytes, std::uint32_t count) {
        ProgramDesc d = testsupport::sampleProgram(testsupport::ProgramForm::S2G3000);
        d.selectorTables[0].clear();
        d.selectorCounts[0] = 0;
        d.passes.clear();
        d.selectorTables[table] = std::move(bytes);
        d.selectorCounts[table] = count;
        d.passes.assign(std::max<std::uint32_t>(count, 1), {0, 0, -1, -1, -1, -1, -1});
        file = testsupport::writeShaderProgram(d);
        stream.Open(file.data(), 0, file.size());
        program = CShaderProgram::LoadTables(&stream, &heap);
    }
    ~SearchProgram() {
        if (program) program->Release();
    }
    std::vector<std::uint8_t> file;
    testsupport::TestAllocator heap;
    CMemoryInputStream stream;
    CShaderProgram* program = nullptr;
};

TEST(VariantSearch, EmptyTablesAnswerNone) {
    SearchProgram p(1, {}, 0);
    ASSERT_NE(p.program, nullptr);
    bool exact = true;
    EXPECT_EQ(p.program->FindFlags(5, &exact), -1);
    EXPECT_FALSE(exact);
    const std::uint32_t key[12] = {};
    exact = true;
    EXPECT_EQ(p.program->FindConfiguration(key, &exact), -1);
    EXPECT_FALSE(exact);
}

TEST(VariantSearch, FlagsAndTriplesScoreTheirDifferences) {
    SearchProgram flags(1, rows(std::vector<std::uint32_t>{0x100000, 0x11, 0x10}), 3);
    ASSERT_NE(flags.program, nullptr);
    bool exact = false;
    EXPECT_EQ(flags.program->FindFlags(0x10, &exact), 2);
    EXPECT_TRUE(exact);
    // Key bits outside 0xF1FF1 are masked away; entry bits there always cost.
    EXPECT_EQ(flags.program->FindFlags(0x100010, &exact), 2);
    EXPECT_TRUE(exact);
    EXPECT_EQ(flags.program->FindFlags(0x1, &exact), 1);  // 0x11 ^ 1 = 0x10 is the smallest score
    EXPECT_FALSE(exact);

    auto triple = [](int x, int y, int z) {
        return std::uint32_t(std::uint8_t(x)) | std::uint32_t(std::uint8_t(y)) << 8 | std::uint32_t(std::uint8_t(z)) << 16;
    };
    SearchProgram t(5, rows(std::vector<std::uint32_t>{triple(0, 0, 5), triple(-1, 0, 0), triple(0, 1, 0)}), 3);
    ASSERT_NE(t.program, nullptr);
    // z costs 1 per step, y 256, x 65536: (0, 0, 5) is nearest to (0, 0, 0).
    EXPECT_EQ(t.program->FindTriple(triple(0, 0, 0), &exact), 0);
    EXPECT_FALSE(exact);
    EXPECT_EQ(t.program->FindTriple(triple(-1, 0, 0), &exact), 1);
    EXPECT_TRUE(exact);
}

TEST(VariantSearch, ConfigurationsPreferExactFitsWithTheLeastSpare) {
    // word 0 flags (bits 0..3 allow spare lights of each kind), words 1..4
    // light counts, 5 main-light kind, 6 fog mode, 7 sub-mode, 8 shadow mode.
    const std::vector<Config> entries = {
        {0x0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0},  // too few lights
        {0x1, 4, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0},  // exact, 2 spare
        {0x1, 3, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0},  // exact, 1 spare
        {0x0, 2, 0, 0, 0, 1, 5, 0, 0, 0, 0, 0},  // fog 5 fits fog 1: exact, no spare
    };
    SearchProgram p(0, rows(entries), std::uint32_t(entries.size()));
    ASSERT_NE(p.program, nullptr);
    bool exact = false;
    const std::uint32_t key[12] = {0, 2, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(p.program->FindConfiguration(key, &exact), 3);
    EXPECT_TRUE(exact);
    // Fog 4 is not served free by an entry of fog mode 5: it costs 1, the
    // least of all, but is not exact.
    const std::uint32_t fog4[12] = {0, 2, 0, 0, 0, 1, 4, 0, 0, 0, 0, 0};
    EXPECT_EQ(p.program->FindConfiguration(fog4, &exact), 3);
    EXPECT_FALSE(exact);

    const std::vector<Config> spare = {
        {0x1, 4, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0},
        {0x1, 3, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0},
        {0x1, 5, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0},
    };
    SearchProgram q(0, rows(spare), 3);
    EXPECT_EQ(q.program->FindConfiguration(key, &exact), 1);
    EXPECT_TRUE(exact);
}

TEST(VariantSearch, ConfigurationWordTenFiveFitsAllButTwo) {
    const std::vector<Config> entries = {
        {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 5, 0},
    };
    SearchProgram p(0, rows(entries), 2);
    bool exact = false;
    const std::uint32_t three[12] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 3, 0};
    EXPECT_EQ(p.program->FindConfiguration(three, &exact), 1);
    EXPECT_TRUE(exact);
    const std::uint32_t two[12] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0};
    EXPECT_EQ(p.program->FindConfiguration(two, &exact), 0);
    EXPECT_FALSE(exact);
}

TEST(VariantSearch, CountsAndPatternsWeighTheirWords) {
    // Skinning counts: flags, weights per vertex, bones, fourth count.
    const std::vector<Counts> counts = {{0x0, 2, 0, 0}, {0x0, 4, 0, 0}, {0x1, 2, 0, 0}};
    SearchProgram c(2, rows(counts), 3);
    ASSERT_NE(c.program, nullptr);
    bool exact = false;
    const std::uint32_t four[4] = {0, 4, 0, 0};
    EXPECT_EQ(c.program->FindCounts(four, &exact), 1);
    EXPECT_TRUE(exact);
    const std::uint32_t three[4] = {0, 3, 0, 0};
    // Entry 1's one weight too many costs 1; entry 0's one too few 1 << 12.
    EXPECT_EQ(c.program->FindCounts(three, &exact), 1);
    EXPECT_FALSE(exact);

    const std::vector<Pattern> patterns = {{0x0, 0x12}, {0x1, 0x1F}};
    SearchProgram p(3, rows(patterns), 2);
    ASSERT_NE(p.program, nullptr);
    const std::uint32_t key[2] = {0, 0x13};
    // Entry 1 forgives nibble 0 (its flag bit 0): S becomes 0 at the cost of
    // one forgiven group, which beats entry 0's 1 x 4; the out flag is set.
    EXPECT_EQ(p.program->FindPattern(key, &exact), 1);
    EXPECT_TRUE(exact);
}

TEST(VariantSearch, ElementSearchIsCloseBelowSixteen) {
    std::vector<std::uint8_t> table(2 * 40, 0);
    const std::uint32_t e0[2] = {0x0, 2}, e1[2] = {0x1, 3};
    std::memcpy(table.data(), e0, 8);
    std::memcpy(table.data() + 40, e1, 8);
    SearchProgram p(4, table, 2);
    ASSERT_NE(p.program, nullptr);
    std::uint8_t key[40] = {};
    const std::uint32_t k[2] = {0x0, 4};
    std::memcpy(key, k, 8);
    bool exact = false;
    // Entry 1 allows more elements than asked (bit 0): 4 - 3 = 1 short
    // costs 16; entry 0 is 2 short: 32.
    EXPECT_EQ(p.program->FindElements(key, &exact), 1);
    EXPECT_FALSE(exact);
    const std::uint32_t two[2] = {0x1, 2};
    std::memcpy(key, two, 8);
    // Entry 0 lacks the asked flag (1 << 16); entry 1 has one spare element
    // (1): not 0, but below 16 counts as a fit.
    EXPECT_EQ(p.program->FindElements(key, &exact), 1);
    EXPECT_TRUE(exact);
}

TEST(VariantSearch, TechniquesCountPassesOverEverySelector) {
    ProgramDesc d = testsupport::sampleProgram(testsupport::ProgramForm::S2G3000);
    d.passesPerTechnique = 2;
    d.selectorCounts = {2, 0, 3, 0, 0, 0, 0};
    d.selectorTables[0].assign(2 * 48, 0);
    d.selectorTables[2].assign(3 * 16, 0);
    d.passes.assign(2 * 3 * 2, {0, 0, -1, -1, -1, -1, -1});
    for (std::size_t i = 0; i < d.passes.size(); ++i) d.passes[i].pixel = std::int16_t(i % 2);
    const std::vector<std::uint8_t> file = testsupport::writeShaderProgram(d);
    testsupport::TestAllocator heap;
    CMemoryInputStream stream;
    stream.Open(file.data(), 0, file.size());
    CShaderProgram* p = CShaderProgram::LoadTables(&stream, &heap);
    ASSERT_NE(p, nullptr);
    const S_SHADER_PASS_ENTRY* first = static_cast<const S_SHADER_PASS_ENTRY*>(p->At(p->Word(0x94)));
    EXPECT_EQ(p->GetTechnique(0, 0, 0, 0, 0, 0, 0), first);
    // t = (s0 * D1' + s1) * D2' + s2 with D1' = 1, D2' = 3; entry t * P.
    EXPECT_EQ(p->GetTechnique(1, 0, 2, 0, 0, 0, 0), first + (1 * 3 + 2) * 2);
    EXPECT_EQ(p->GetTechnique(0, 0, 1, 0, 0, 0, 0), first + 2);
    // Past the pass table: none, instead of an entry beyond it.
    EXPECT_EQ(p->GetTechnique(2, 0, 0, 0, 0, 0, 0), nullptr);
    const std::uint32_t b[8] = {1, 0, 2, 0, 0, 0, 0, 1};
    EXPECT_EQ(p->TechniqueIndex(b), (1u * 3 + 2) * 2 + 1);
    p->Release();
    EXPECT_EQ(heap.live, 0);
}

}  // namespace
