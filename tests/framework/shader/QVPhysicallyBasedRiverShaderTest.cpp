#include <gtest/gtest.h>

#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "framework/shader/QVPhysicallyBasedRiverShader.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using brisal::QVPhysicallyBasedRiverShader;

// Forty parameters: single float4 constants, with the setting block's slot
// either a float4 array (which takes bound storage) or a single float4.
struct RiverSet {
    explicit RiverSet(bool blockSlot) : descs(40, vexa::S_SHADER_PARAMETER_DESC{"c", 3, vexa::kParamFloat4, 0}) {
        if (blockSlot) descs[36] = {"vSetting", 3, vexa::kParamFloat4, 2};
        block.Link(nullptr, descs.data(), 40);
        memory.resize(vexa::CShaderParameterSet::RequiredSize(&block) / 8 + 1);
        set = vexa::CShaderParameterSet::Initialize(memory.data(), &block);
    }
    std::vector<vexa::S_SHADER_PARAMETER_DESC> descs;
    vexa::S_SHADER_PARAMETER_BLOCK block;
    std::vector<std::uint64_t> memory;
    vexa::CShaderParameterSet* set;
};

// The river program with one description (property group).
struct RiverProgram {
    explicit RiverProgram(const testsupport::ProgramAccessory& group) {
        testsupport::ProgramDesc desc = testsupport::sampleProgram(testsupport::ProgramForm::S2G3000);
        desc.accessories = {group};
        bytes = testsupport::writeShaderProgram(desc);
        stream.Open(bytes.data(), 0, bytes.size());
        program = vexa::CShaderProgram::LoadTables(&stream, &heap);
    }
    ~RiverProgram() {
        if (program) program->Release();
        EXPECT_EQ(heap.live, 0);
    }
    std::vector<std::uint8_t> bytes;
    testsupport::TestAllocator heap;
    vexa::CMemoryInputStream stream;
    vexa::CShaderProgram* program = nullptr;
};

TEST(QVPhysicallyBasedRiverShader, ReadsCountAndBranchAndBindsTheBlock) {
    struct Case {
        bool group;
        std::vector<std::pair<std::string, std::uint32_t>> entries;
        std::uint32_t count, quarters;
        bool branch;
    };
    const Case cases[] = {
        {true, {{"Count", 5}, {"Branch", 1}}, 5, 2, true},
        {true, {{"Count", 8}, {"Branch", 0}}, 8, 2, false},
        {true, {{"Count", 0}}, 0, 0, false},
        {true, {{"Branch", 3}}, 77, 9, true},                  // no count: kept
        {false, {{"Count", 5}, {"Branch", 1}}, 77, 9, false},  // no group: both kept
        {true, {{"Count", 0xFFFFFFFFu}}, 0xFFFFFFFFu, 0x40000000u, false},
    };
    for (const Case& c : cases) {
        RiverSet river(true);
        RiverProgram program({c.group ? "MultiAmbientSpecularMap" : "Other", 0, c.entries});
        ASSERT_NE(program.program, nullptr);
        QVPhysicallyBasedRiverShader shader;
        shader.parameters = river.set;
        shader.program = program.program;
        shader.ambientSpecularMapCount = 77;
        shader.ambientSpecularMapQuarters = 9;
        ASSERT_TRUE(shader.Initialize());
        EXPECT_EQ(shader.registerCount, 34u);
        EXPECT_EQ(shader.ambientSpecularMapCount, c.count);
        EXPECT_EQ(shader.ambientSpecularMapQuarters, c.quarters);
        EXPECT_EQ(shader.branch, c.branch);
        const vexa::S_SHADER_PARAMETER_RECORD& r = *river.set->record(36);
        EXPECT_EQ(r.value.storage.data, shader.settingBlock);
        EXPECT_EQ(r.value.storage.size, 32u);
        EXPECT_EQ(r.source, vexa::kSourceBlockDirect);
        EXPECT_EQ(r.elementCount, 2u);
    }
}

TEST(QVPhysicallyBasedRiverShader, FailedBaseSetUpStops) {
    RiverProgram program({"MultiAmbientSpecularMap", 0, {{"Count", 5}}});
    QVPhysicallyBasedRiverShader shader;  // no parameter set
    shader.program = program.program;
    EXPECT_FALSE(shader.Initialize());
    EXPECT_EQ(shader.registerCount, 0u);
    EXPECT_EQ(shader.ambientSpecularMapCount, 0u);
}

TEST(QVPhysicallyBasedRiverShader, BlockGoesOnlyToABlockSlot) {
    RiverSet river(false);
    int block[8] = {};
    EXPECT_FALSE(vexa::CShaderParameterSet::SetBlockDirect(river.set, 36, block, 32));
    EXPECT_FALSE(vexa::CShaderParameterSet::SetBlockDirect(river.set, 400, block, 32));
    EXPECT_EQ(river.set->record(36)->source, vexa::kSourceInline);
}

}  // namespace
