#include <gtest/gtest.h>

#include <vector>

#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderStageLayout.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using PS = CShaderParameterSet;
using L = CShaderStageLayout;

struct OwnedSet {
    explicit OwnedSet(std::vector<S_SHADER_PARAMETER_DESC> d) : descs(std::move(d)) {
        block.Link(nullptr, descs.data(), std::uint32_t(descs.size()));
        memory.resize(PS::RequiredSize(&block) / 8 + 1);
        set = PS::Initialize(memory.data(), &block);
    }
    std::vector<S_SHADER_PARAMETER_DESC> descs;
    S_SHADER_PARAMETER_BLOCK block;
    std::vector<std::uint64_t> memory;
    PS* set;
};

// A fixed set {a, arr[8]}, a system set {s0, s1} of which the mask selects
// s1, and an own set {o}: four vertex slots a, arr, s1, o.
struct LayoutFixture : ::testing::Test {
    LayoutFixture()
        : fixed({{"a", 1, kParamFloat4, 0}, {"arr", 1, kParamFloat4, 8}}),
          system({{"s0", 1, kParamFloat4, 0}, {"s1", 1, kParamFloat4, 0}}),
          own({{"o", 1, kParamFloat4, 0}}) {
        sources.sets[0] = fixed.set;
        sources.sets[4] = system.set;
        sources.sets[5] = own.set;
        sources.systemMask = 0b10;
        layout = L::Create(sources, &heap);
        CShaderStageLayoutBuilder::Init(&builder, sources);
    }
    ~LayoutFixture() override {
        for (S_STAGE_BINDING_TABLE* t : tables) S_STAGE_BINDING_TABLE::Destroy(t, &heap);
        if (layout) layout->Release();
        EXPECT_EQ(heap.live, 0);
    }
    // A vertex table of {register offset, element count} per slot; offset
    // ~0 marks an entry the program does not use.
    S_STAGE_BINDING_TABLE* table(std::vector<std::pair<std::uint32_t, std::uint16_t>> rows) {
        S_STAGE_BINDING_TABLE* t = S_STAGE_BINDING_TABLE::Create(std::uint32_t(rows.size()), nullptr, 0, &heap);
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const bool used = rows[k].first != ~0u;
            t->entries()[k] = {used ? 0x10000u | rows[k].first : 0u, used ? 0x10000u | rows[k].first : 0u,
                               rows[k].second};
        }
        tables.push_back(t);
        return t;
    }

    testsupport::TestAllocator heap;
    OwnedSet fixed, system, own;
    S_STAGE_LAYOUT_SOURCES sources;
    L* layout = nullptr;
    CShaderStageLayoutBuilder builder;
    std::vector<S_STAGE_BINDING_TABLE*> tables;
};

TEST_F(LayoutFixture, SlotsCountMaskedSystemParametersOnly) {
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(heap.lastTag, 6u);
    EXPECT_EQ(layout->counts[0], 4u | L::kUnchecked);
    EXPECT_EQ(layout->counts[1], L::kUnchecked);
    EXPECT_EQ(builder.totals[0], 4u);
    L::Reset(layout);
    EXPECT_EQ(layout->counts[0], 4u);
    // Nothing used anywhere: no layout.
    OwnedSet cpu({{"c", 0, kParamFloat, 0}});
    S_STAGE_LAYOUT_SOURCES none;
    none.sets[0] = cpu.set;
    EXPECT_EQ(L::Create(none, &heap), nullptr);
}

TEST_F(LayoutFixture, VariantsAgreeAndArraysGrowIntoFreeRegisters) {
    L::Reset(layout);
    ASSERT_TRUE(L::MergeVertex(layout, &builder, table({{16, 1}, {32, 2}, {16, 1}, {16, 1}})));
    // The sets never collide with one another: all three sit at 16.
    ASSERT_TRUE(L::MergeVertex(layout, &builder, table({{16, 1}, {32, 4}, {16, 1}, {16, 1}})));
    EXPECT_EQ(layout->slots()[1].elementCount, 4u);
    EXPECT_EQ(layout->counts[0], 4u);
    // Growing into registers another parameter of the set holds.
    L::Reset(layout);
    ASSERT_TRUE(L::MergeVertex(layout, &builder, table({{48, 1}, {16, 2}, {16, 1}, {16, 1}})));
    EXPECT_FALSE(L::MergeVertex(layout, &builder, table({{48, 1}, {16, 4}, {16, 1}, {16, 1}})));
    EXPECT_EQ(layout->counts[0], 4u | L::kUnchecked);
}

TEST_F(LayoutFixture, ConflictsMarkTheStageUnlessOnlyTheOwnSetDisagrees) {
    struct Case {
        const char* label;
        std::vector<std::pair<std::uint32_t, std::uint16_t>> second;
        bool agrees;
    };
    const Case cases[] = {
        {"offset 0", {{0, 1}, {32, 2}, {16, 1}, {16, 1}}, false},
        {"moved fixed parameter", {{64, 1}, {32, 2}, {16, 1}, {16, 1}}, false},
        {"moved system parameter", {{16, 1}, {32, 2}, {48, 1}, {16, 1}}, false},
        {"moved own parameter", {{16, 1}, {32, 2}, {16, 1}, {48, 1}}, true},
        {"unused entry", {{~0u, 0}, {32, 2}, {16, 1}, {16, 1}}, true},
        {"beyond register 2047", {{16, 1}, {32, 2}, {2048 * 16 & 0xFFFF, 1}, {16, 1}}, false},
    };
    for (const Case& c : cases) {
        L::Reset(layout);
        ASSERT_TRUE(L::MergeVertex(layout, &builder, table({{16, 1}, {32, 2}, {16, 1}, {16, 1}}))) << c.label;
        EXPECT_EQ(L::MergeVertex(layout, &builder, table(c.second)), c.agrees) << c.label;
        EXPECT_EQ((layout->counts[0] & L::kUnchecked) == 0, c.agrees) << c.label;
    }
    // A builder of another shape is refused without marking.
    L::Reset(layout);
    CShaderStageLayoutBuilder other = builder;
    other.systemMask = 0b11;
    EXPECT_FALSE(L::MergeVertex(layout, &other, table({{16, 1}, {32, 2}, {16, 1}, {16, 1}})));
    EXPECT_EQ(layout->counts[0], 4u);
}

}  // namespace
