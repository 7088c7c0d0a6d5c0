#include <gtest/gtest.h>

#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTextureKindTable.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using T = CShaderTextureKindTable;

TEST(TextureKindTable, KindsAddressTheirEntriesAndBeyondIsRefused) {
    struct Case {
        std::uint32_t kind;
        std::int32_t entry;
    };
    const Case cases[] = {
        {0, 0}, {7, 7}, {0x45, 69}, {65, 65}, {79, 79},
        {128, 80}, {135, 87},  // the generic textures 0..7: group 10
        {80, 80}, {88, -1}, {127, -1}, {136, -1}, {256, -1}, {0xFFFFFFFFu, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(T::EntryIndex(c.kind), c.entry) << c.kind;

    T table;
    T::Reset(&table);
    EXPECT_EQ(table.rebuild, 1u);
    EXPECT_EQ(table.primary[87].textureUnit, 16u);
    EXPECT_EQ(table.secondary[0].samplerUnit, 8u);
    int description = 0;
    ASSERT_TRUE(T::SetPrimary(&table, 0x45, 3, 2, &description));
    EXPECT_EQ(table.primary[69].textureUnit, 3u);
    EXPECT_EQ(table.primary[69].description, &description);
    EXPECT_EQ(table.samplerCount, 3);
    EXPECT_EQ(table.rebuild, 0u);
    // No sampler unit: 8 is stored and the count stays.
    ASSERT_TRUE(T::SetSecondary(&table, 3, -1, -1, nullptr));
    EXPECT_EQ(table.secondary[3].textureUnit, 16u);
    EXPECT_EQ(table.secondary[3].samplerUnit, 8u);
    EXPECT_EQ(table.samplerCount, 3);
    // Kinds beyond the 88 entries would write past the arrays.
    EXPECT_FALSE(T::SetPrimary(&table, 200, 1, 7, nullptr));
    EXPECT_EQ(table.samplerCount, 3);
    EXPECT_EQ(table.Primary(200), nullptr);
    EXPECT_EQ(table.Primary(0x45)->textureUnit, 3u);
}

struct FormatProgram {
    explicit FormatProgram(testsupport::ProgramDesc d, std::vector<std::pair<std::uint32_t, std::uint32_t>> pokes) {
        file = testsupport::writeShaderProgram(d);
        for (auto [at, value] : pokes) testsupport::poke32(file, at, value);
        stream.Open(file.data(), 0, file.size());
        program = CShaderProgram::LoadTables(&stream, &heap);
    }
    ~FormatProgram() {
        if (program) program->Release();
    }
    std::vector<std::uint8_t> file;
    testsupport::TestAllocator heap;
    CMemoryInputStream stream;
    CShaderProgram* program = nullptr;
};

TEST(StageFormats, AcceptedWordsPerStage) {
    using testsupport::ProgramForm;
    const std::vector<std::uint8_t> hullBlob = testsupport::sampleProgram(ProgramForm::S2G3000).stages[0][0];
    struct Case {
        const char* label;
        bool hull;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pokes;
        bool accepted;
    };
    const Case cases[] = {
        {"vertex 0x41", false, {{0x34, 0x41}}, true},
        {"vertex 0x3B", false, {{0x34, 0x3B}}, true},
        {"vertex 0x40", false, {{0x34, 0x40}}, false},
        {"no vertex or compute word", false, {{0x34, 0}}, false},
        {"pixel 0x10040 without hull", false, {{0x38, 0x10040}}, true},
        {"pixel 0x10040 beside hull", true, {{0x38, 0x10040}, {0xB8, 0x20041}}, false},
        {"pixel 0x10041 beside hull", true, {{0x38, 0x10041}, {0xB8, 0x20041}}, true},
        {"hull 0x2003A", true, {{0xB8, 0x2003A}}, false},
    };
    for (const Case& c : cases) {
        testsupport::ProgramDesc d = testsupport::sampleProgram(ProgramForm::S2G3000);
        if (c.hull) d.stages[2].push_back(hullBlob);
        FormatProgram p(d, c.pokes);
        ASSERT_NE(p.program, nullptr) << c.label;
        EXPECT_EQ(p.program->HasAcceptedStageFormats(), c.accepted) << c.label;
    }
}

TEST(StageFormats, CapabilityFlagsCountSelectorEntries) {
    testsupport::ProgramDesc d = testsupport::sampleProgram(testsupport::ProgramForm::S2G3000);
    d.selectorCounts[1] = 1;
    d.selectorTables[1].assign(4, 0);
    d.selectorCounts[5] = 3;
    d.selectorTables[5].assign(12, 0);
    d.passes.assign(2 * 3, {0, 0, -1, -1, -1, -1, 0});
    FormatProgram p(d, {});
    ASSERT_NE(p.program, nullptr);
    EXPECT_EQ(p.program->CapabilityFlags(), 0x1u | 0x2u | 0x4u | 0x400u | 0x800u);
}

}  // namespace
