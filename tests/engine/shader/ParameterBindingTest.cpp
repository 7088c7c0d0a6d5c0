#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "../graphics/DeviceObjectsFixture.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/shader/CRegisterBitmap.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderStageLayout.h"
#include "support/CommandStreamDecoder.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using PS = CShaderParameterSet;

constexpr std::uint8_t kBindV = 1, kBindP = 2;

std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// ---- register placement ----

struct PlacedSet {
    explicit PlacedSet(std::vector<S_SHADER_PARAMETER_DESC> d) : descs(std::move(d)) {
        block.Link(nullptr, descs.data(), std::uint32_t(descs.size()));
        memory.resize(PS::RequiredSize(&block) / 8 + 1);
        set = PS::Initialize(memory.data(), &block);
        CRegisterBitmap::Clear(&bitmap);
    }
    std::vector<S_SHADER_PARAMETER_DESC> descs;
    S_SHADER_PARAMETER_BLOCK block;
    std::vector<std::uint64_t> memory;
    PS* set;
    CRegisterBitmap bitmap;
};

TEST(RegisterPlacement, EveryShaderMustAgreeOnOffsets) {
    PlacedSet s({{"a", kBindV, kParamFloat4, 0}, {"b", kBindV, kParamFloat4, 0}});
    // Entry base + l + 1: base -1 puts parameter l at entry l.
    const S_PLACEMENT_ENTRY first[] = {{1, 32, 1}, {1, 64, 1}};
    EXPECT_EQ(PS::Place(s.set, kStageVertex, first, -1, &s.bitmap), -1);
    EXPECT_EQ(s.set->record(0)->registers[kStageVertex], 32u);
    EXPECT_TRUE(CRegisterBitmap::TestRange(&s.bitmap, 32, 1));
    const S_PLACEMENT_ENTRY same[] = {{1, 32, 1}, {1, 64, 1}};
    EXPECT_EQ(PS::Place(s.set, kStageVertex, same, -1, &s.bitmap), -1);
    const S_PLACEMENT_ENTRY moved[] = {{1, 48, 1}, {1, 64, 1}};
    EXPECT_EQ(PS::Place(s.set, kStageVertex, moved, -1, &s.bitmap), 0);
    // An unplaced entry is skipped without touching the bitmap.
    PlacedSet t({{"a", kBindV, kParamFloat4, 0}});
    const S_PLACEMENT_ENTRY unplaced[] = {{0, 32, 1}};
    EXPECT_EQ(PS::Place(t.set, kStageVertex, unplaced, -1, &t.bitmap), -1);
    EXPECT_FALSE(CRegisterBitmap::TestRange(&t.bitmap, 0, 64));
    const S_PLACEMENT_ENTRY zero[] = {{1, 0, 1}};
    EXPECT_EQ(PS::Place(t.set, kStageVertex, zero, -1, &t.bitmap), 0);
    PlacedSet empty({});
    EXPECT_EQ(PS::Place(empty.set, kStageVertex, zero, -1, &empty.bitmap), -1);
}

TEST(RegisterPlacement, ArraysGrowIntoFreeRegistersOnly) {
    PlacedSet s({{"arr", kBindV, kParamFloat4, 8},
                 {"m", kBindV, kParamMatrix, 2},
                 {"other", kBindV, kParamFloat4, 0}});
    const S_PLACEMENT_ENTRY two[] = {{1, 16, 2}, {1, 256, 2}, {0, 0, 0}};
    ASSERT_EQ(PS::Place(s.set, kStageVertex, two, -1, &s.bitmap), -1);
    EXPECT_EQ(s.set->record(0)->bound[kStageVertex], 2u);
    // The matrix array holds 2 x 4 registers from register 16.
    EXPECT_TRUE(CRegisterBitmap::TestRange(&s.bitmap, 256 + 7 * 16, 1));
    EXPECT_FALSE(CRegisterBitmap::TestRange(&s.bitmap, 256 + 8 * 16, 1));
    const S_PLACEMENT_ENTRY five[] = {{1, 16, 5}, {1, 256, 3}, {0, 0, 0}};
    ASSERT_EQ(PS::Place(s.set, kStageVertex, five, -1, &s.bitmap), -1);
    EXPECT_EQ(s.set->record(0)->bound[kStageVertex], 5u);
    EXPECT_EQ(s.set->record(1)->bound[kStageVertex], 3u);
    EXPECT_TRUE(CRegisterBitmap::TestRange(&s.bitmap, 256 + 11 * 16, 1));

    // Another parameter starting inside the registers the array would grow into.
    PlacedSet c({{"arr", kBindV, kParamFloat4, 8}, {"other", kBindV, kParamFloat4, 0}});
    const S_PLACEMENT_ENTRY small[] = {{1, 16, 2}, {1, 64, 1}};
    ASSERT_EQ(PS::Place(c.set, kStageVertex, small, -1, &c.bitmap), -1);
    const S_PLACEMENT_ENTRY grown[] = {{1, 16, 5}, {1, 64, 1}};
    EXPECT_EQ(PS::Place(c.set, kStageVertex, grown, -1, &c.bitmap), 0);
    EXPECT_EQ(c.set->record(0)->bound[kStageVertex], 2u);
}

TEST(RegisterPlacement, RangesTheBitmapCannotHoldAreConflicts) {
    struct Case {
        S_PLACEMENT_ENTRY entry;
        std::int32_t expected;
    };
    const Case cases[] = {
        {{1, 2047 * 16, 1}, -1},   // the last register
        {{1, 2047 * 16, 2}, 0},    // one past it
        {{1, 16, 64}, -1},         // 64 registers
        {{1, 16, 65}, 0},          // more than 64
        {{1, 0x10000, 1}, 0},      // beyond a slot word's offset
    };
    for (const Case& c : cases) {
        PlacedSet s({{"arr", kBindP, kParamFloat4, 100}});
        EXPECT_EQ(PS::Place(s.set, kStagePixel, &c.entry, -1, &s.bitmap), c.expected)
            << c.entry.offset << " x " << c.entry.elementCount;
    }
}

TEST(RegisterPlacement, ListedSetsWalkTheirActiveList) {
    const S_SHADER_PARAMETER_DESC descs[] = {{"a", kBindP, kParamFloat4, 0}, {"b", kBindP, kParamFloat4, 0}};
    S_SHADER_PARAMETER_BLOCK block;
    block.Link(nullptr, descs, 2);
    std::vector<std::uint64_t> memory((PS::ListedPrefixSize() + PS::RequiredSize(&block)) / 8 + 1);
    PS* set = PS::InitializeWithActiveList(memory.data(), &block);
    PS::SetActiveMask(set, 0b10);
    CRegisterBitmap bitmap;
    CRegisterBitmap::Clear(&bitmap);
    CRegisterBitmap::MarkRange(&bitmap, 32, 1);
    const S_PLACEMENT_ENTRY taken[] = {{1, 32, 1}};
    EXPECT_EQ(PS::PlaceListed(set, kStagePixel, taken, -1, &bitmap), 0);  // list position 0 = parameter 1
    const S_PLACEMENT_ENTRY free[] = {{1, 48, 1}};
    EXPECT_EQ(PS::PlaceListed(set, kStagePixel, free, -1, &bitmap), -1);
    EXPECT_EQ(set->record(1)->registers[kStagePixel], 48u);
    EXPECT_EQ(set->record(0)->registers[kStagePixel], 0u);
}

// ---- binding tables and uploads ----

const S_SHADER_PARAMETER_DESC kDescs[] = {
    {"vColor", kBindP, kParamFloat4, 0},    // 0
    {"vArray", kBindP, kParamFloat4, 16},   // 1
    {"fScale", kBindP, kParamFloat, 0},     // 2
    {"mWorld", kBindP, kParamMatrix, 0},    // 3
    {"vMissing", kBindP, kParamFloat4, 0},  // 4: the program has no such constant
    {"fCpu", 0, kParamFloat, 0},            // 5: CPU only
};

class ParameterBindingTest : public DeviceObjectsTest {
protected:
    void SetUp() override {
        DeviceObjectsTest::SetUp();
        platform::GpuShaderInfo info = testsupport::constantColourPixelShaderInfo();
        info.constantBuffers[0] = {"$Globals",
                                   256,
                                   {{"vColor", 0, 16, 0}, {"vArray", 16, 128, 8}, {"fScale", 144, 4, 0},
                                    {"mWorld", 192, 64, 0}}};
        const std::vector<std::uint8_t> bytes = blob(info);
        shader = device_->CreatePixelShader(bytes.data(), std::uint32_t(bytes.size()));
        ASSERT_NE(shader, nullptr);
        block.Link(nullptr, kDescs, 6);
        set = PS::Create(&heap, &block, 0);
        ASSERT_NE(set, nullptr);
        table = S_STAGE_BINDING_TABLE::Create(set->stageCounts[kStagePixel], shader, kStagePixel, &heap);
        ASSERT_NE(table, nullptr);
        std::uint32_t position = 0;
        ASSERT_TRUE(PS::FillTable(set, table, &position, ~std::uint64_t(0)));
        EXPECT_EQ(position, 5u);
        list = std::make_unique<CDisplayList>(device_->gpu(), gpu_);
        DisplayListConfig config;
        config.threaded = false;
        config.singleContext = true;
        ASSERT_TRUE(list->Create(config, StateConfig{}));
    }
    void TearDown() override {
        list->Present();
        list.reset();
        S_STAGE_BINDING_TABLE::Destroy(table, &heap);
        PS::Release(set);
        shader->Release();
        EXPECT_EQ(heap.live, 0);
        DeviceObjectsTest::TearDown();
    }
    void fillValues() {
        const float colour[4] = {1, 2, 3, 4};
        ASSERT_TRUE(PS::SetFloat4(set, 0, colour));
        ASSERT_TRUE(PS::SetBlock(set, 1, arrayStorage, sizeof(arrayStorage)));
        for (int k = 0; k < 64; ++k) arrayStorage[k] = float(k);
        ASSERT_TRUE(PS::SetFloat4Array(set, 1, 0, 4, arrayStorage));
        ASSERT_TRUE(PS::SetFloat(set, 2, 0.5f));
        ASSERT_TRUE(PS::SetBlock(set, 3, matrix, sizeof(matrix)));
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        ASSERT_TRUE(PS::SetMatrix(set, 3, identity));
        ASSERT_TRUE(PS::SetFloat4(set, 4, colour));
        ASSERT_TRUE(PS::SetFloat(set, 5, 7.0f));
    }
    // What a commit records for the pixel stage: dirty and bound records,
    // then the dirty mask cleared.
    std::vector<testsupport::DecodedCommand> commit() {
        const size_t before = list->openSegmentWords().size();
        PS::Write(set, kStagePixel, list.get(), set->dirtyMask & set->boundMask);
        set->dirtyMask = 0;
        const std::vector<std::uint32_t> words = list->openSegmentWords();
        std::string error;
        auto commands = testsupport::decodeCommands(words.data() + before, words.size() - before, &error);
        EXPECT_EQ(error, "");
        return commands;
    }

    testsupport::TestAllocator heap;
    CPixelShader* shader = nullptr;
    S_SHADER_PARAMETER_BLOCK block;
    PS* set = nullptr;
    S_STAGE_BINDING_TABLE* table = nullptr;
    std::unique_ptr<CDisplayList> list;
    alignas(16) float arrayStorage[64] = {};
    alignas(16) float matrix[16] = {};
};

TEST_F(ParameterBindingTest, TablesHoldEachStageConstantsSlotWords) {
    const S_STAGE_BINDING_ENTRY* e = table->entries();
    EXPECT_EQ(e[0].packed, CDeviceShader::MakeHandle(0, 0, 1));
    EXPECT_EQ(e[1].packed, CDeviceShader::MakeHandle(0, 16, 8));
    EXPECT_EQ(e[1].registers, CDeviceShader::MakeHandle(0, 16, 1));
    EXPECT_EQ(e[1].elementCount, 8u);
    EXPECT_EQ(e[4].packed, 0u);
    EXPECT_EQ(e[4].registers, 0u);
    // A full table refuses more entries.
    std::uint32_t position = 3;
    EXPECT_FALSE(PS::FillTable(set, table, &position, ~std::uint64_t(0)));
    EXPECT_EQ(position, 5u);
}

TEST_F(ParameterBindingTest, OneCommitUploadsBoundDirtyValuesAndTheNextNothing) {
    fillValues();
    PS::Bind(set, kStagePixel, table, 0, false);
    EXPECT_EQ(set->boundMask, 0b1111u);
    EXPECT_EQ(set->lastProgram[kStagePixel], shader);
    EXPECT_EQ(set->record(1)->bound[kStagePixel], 8u);
    const auto commands = commit();
    struct Row {
        std::uint32_t opcode, operand;
        std::uint32_t slotWord;
        std::vector<std::uint32_t> head;  // the payload words after the slot word that are checked
        size_t payloadWords;
    };
    const Row rows[] = {
        {57, 4, CDeviceShader::MakeHandle(0, 0, 1), {bitsOf(1), bitsOf(2), bitsOf(3), bitsOf(4)}, 5},
        {63, 16, CDeviceShader::MakeHandle(0, 16, 8), {8u << 16, bitsOf(0), bitsOf(1)}, 2 + 32},
        {57, 1, CDeviceShader::MakeHandle(0, 144, 1), {bitsOf(0.5f)}, 2},
        {57, 16, CDeviceShader::MakeHandle(0, 192, 1), {bitsOf(1), 0, 0, 0, 0, bitsOf(1)}, 17},
    };
    ASSERT_EQ(commands.size(), std::size(rows));
    for (size_t k = 0; k < std::size(rows); ++k) {
        SCOPED_TRACE(testsupport::describe(commands[k]));
        EXPECT_EQ(commands[k].opcode, rows[k].opcode);
        EXPECT_EQ(commands[k].c, rows[k].operand);
        ASSERT_EQ(commands[k].payload.size(), rows[k].payloadWords);
        EXPECT_EQ(commands[k].payload[0], rows[k].slotWord);
        for (size_t w = 0; w < rows[k].head.size(); ++w) EXPECT_EQ(commands[k].payload[1 + w], rows[k].head[w]);
    }
    EXPECT_EQ(commands[1].payload.back(), bitsOf(31));
    EXPECT_TRUE(commit().empty());
    // The same table again: nothing new to upload.
    PS::Bind(set, kStagePixel, table, 0, false);
    EXPECT_TRUE(commit().empty());
    // Forced: every placed parameter with a value is uploaded again.
    PS::Bind(set, kStagePixel, table, 0, true);
    EXPECT_EQ(set->dirtyMask, 0b1111u);
    EXPECT_EQ(commit().size(), 4u);
}

TEST_F(ParameterBindingTest, ATableShowingMoreElementsUploadsTheWholeDirtyRange) {
    fillValues();
    PS::Bind(set, kStagePixel, table, 0, false);
    commit();
    S_STAGE_BINDING_TABLE* wider = S_STAGE_BINDING_TABLE::Create(5, shader, kStagePixel, &heap);
    std::memcpy(wider->entries(), table->entries(), 5 * sizeof(S_STAGE_BINDING_ENTRY));
    wider->entries()[1].packed = CDeviceShader::MakeHandle(0, 16, 12);
    wider->entries()[1].elementCount = 12;
    PS::Bind(set, kStagePixel, wider, 0, false);
    EXPECT_EQ(set->record(1)->dirtyFirst, 8u);
    EXPECT_EQ(set->record(1)->dirtyCount, 4u);
    EXPECT_EQ(set->dirtyMask, 0b10u);
    const auto commands = commit();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].payload[1], 12u << 16);  // elements 0 to 11 in one command
    S_STAGE_BINDING_TABLE::Destroy(wider, &heap);
}

TEST_F(ParameterBindingTest, UnbindingDropsParametersFromTheBoundMask) {
    fillValues();
    PS::Bind(set, kStagePixel, table, 0, false);
    PS::Bind(set, kStagePixel, nullptr, 0, false);
    EXPECT_EQ(set->boundMask, 0u);
    EXPECT_EQ(set->lastProgram[kStagePixel], nullptr);
    EXPECT_EQ(set->record(1)->registers[kStagePixel], 0u);
    // An offset at the table's end unbinds as well.
    PS::Bind(set, kStagePixel, table, 0, false);
    PS::Bind(set, kStagePixel, table, 5, false);
    EXPECT_EQ(set->boundMask, 0u);
    EXPECT_TRUE(commit().empty());
}

TEST_F(ParameterBindingTest, RegisterFormBroadcastsFloatsAndStridesArrays) {
    S_SHADER_PARAMETER_RECORD r{};
    float values[8] = {10, 11, 12, 13, 14, 15, 16, 17};
    r.type = kParamFloat;
    r.source = kSourceBlock;
    r.value.storage.data = values;
    r.value.storage.size = sizeof(values);
    r.elementCount = 8;
    r.bound[kStagePixel] = 8;
    r.registers[kStagePixel] = 0x10010100;  // slot 1, offset 256
    r.dirtyFirst = 2;
    r.dirtyCount = 3;
    const size_t before = list->openSegmentWords().size();
    PS::WriteRegisters(kStagePixel, list.get(), &r);
    const std::vector<std::uint32_t> words = list->openSegmentWords();
    const auto commands = testsupport::decodeCommands(words.data() + before, words.size() - before);
    ASSERT_EQ(commands.size(), 3u);
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t v = bitsOf(values[2 + k]);
        EXPECT_EQ(commands[k].opcode, 57u);
        EXPECT_EQ(commands[k].payload, (std::vector<std::uint32_t>{0x10010100u + 32 + 16 * k, v, v, v, v}));
    }
}

TEST_F(ParameterBindingTest, VariantTablesListTheSetsInBindingOrder) {
    const S_SHADER_PARAMETER_DESC systemDescs[] = {{"sysA", kBindP, kParamFloat4, 0},
                                                   {"vColor", kBindP, kParamFloat4, 0}};
    const S_SHADER_PARAMETER_DESC ownDescs[] = {{"fScale", kBindP, kParamFloat, 0}};
    S_SHADER_PARAMETER_BLOCK systemBlock, ownBlock;
    systemBlock.Link(nullptr, systemDescs, 2);
    ownBlock.Link(nullptr, ownDescs, 1);
    PS* system = PS::Create(&heap, &systemBlock, 0);
    PS* own = PS::Create(&heap, &ownBlock, 0);
    S_STAGE_LAYOUT_SOURCES sources;
    sources.sets[0] = set;
    sources.sets[4] = system;
    sources.sets[5] = own;
    sources.systemMask = 0b10;  // only vColor of the system set
    EXPECT_EQ(StageEntryCount(sources, kStagePixel), 7u);
    EXPECT_EQ(StageEntryCount(sources, kStageVertex), 0u);
    S_STAGE_BINDING_TABLE* t = BuildStageBindingTable(sources, shader, kStagePixel, &heap);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->capacity, 7u);
    EXPECT_EQ(t->entries()[1].packed, CDeviceShader::MakeHandle(0, 16, 8));
    EXPECT_EQ(t->entries()[5].packed, CDeviceShader::MakeHandle(0, 0, 1));
    EXPECT_EQ(t->entries()[6].packed, CDeviceShader::MakeHandle(0, 144, 1));
    // The own set binds at the offset after the context's entries.
    PS::SetFloat(own, 0, 2.0f);
    PS::Bind(own, kStagePixel, t, 6, false);
    EXPECT_EQ(own->boundMask, 1u);
    EXPECT_EQ(own->record(0)->packed[kStagePixel], CDeviceShader::MakeHandle(0, 144, 1));
    S_STAGE_BINDING_TABLE::Destroy(t, &heap);
    PS::Release(system);
    PS::Release(own);
}

}  // namespace
