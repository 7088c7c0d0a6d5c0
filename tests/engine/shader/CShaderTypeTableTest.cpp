#include <gtest/gtest.h>

#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTypeTable.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;

std::uint32_t fixedNumber(void* user, CShader*) { return *static_cast<std::uint32_t*>(user); }

TEST(DrawNumbers, TheCounterWrapsAndSurvivesACallback) {
    const std::uint32_t first = NextDrawNumber();
    for (std::uint32_t k = 1; k < 256; ++k) EXPECT_EQ(NextDrawNumber(), (first + k) % 256);
    EXPECT_EQ(NextDrawNumber(), first);  // wrapped
    std::uint32_t value = 77;
    SetDrawNumberCallback(fixedNumber, &value);
    EXPECT_EQ(NextDrawNumber(), 77u);
    DrawNumberCallback callback = nullptr;
    void* user = nullptr;
    GetDrawNumberCallback(&callback, &user);
    EXPECT_EQ(callback, fixedNumber);
    EXPECT_EQ(user, &value);
    SetDrawNumberCallback(nullptr, &value);
    GetDrawNumberCallback(&callback, &user);
    EXPECT_EQ(user, nullptr);
    EXPECT_EQ(NextDrawNumber(), (first + 1) % 256);  // the counter kept its value
}

TEST(ShaderTypeTable, RecordsAreAddedOnceAndFoundWithinTheCount) {
    testsupport::TestAllocator heap;
    CShaderTypeTable table;
    EXPECT_EQ(table.GetAt(0), nullptr);
    ASSERT_TRUE(table.Allocate(2, &heap));
    EXPECT_EQ(heap.lastTag, 6u);
    EXPECT_FALSE(table.Allocate(4, &heap));  // a block is held
    EXPECT_EQ(table.GetAt(0), nullptr);
    CShaderTypeTable::Record* a = table.Add(7);
    ASSERT_NE(a, nullptr);
    a->colourTargets = 3;
    EXPECT_EQ(table.Add(7), nullptr);
    EXPECT_EQ(table.Find(7), a);
    EXPECT_EQ(table.Add(0), nullptr);
    ASSERT_NE(table.Add(9), nullptr);
    EXPECT_EQ(table.Add(11), nullptr);  // full
    EXPECT_EQ(table.count(), 2u);
    EXPECT_EQ(table.GetAt(1)->type, 9u);
    EXPECT_EQ(table.GetAt(2), nullptr);
    // Reloaded smaller: nothing beyond the new capacity is reachable.
    table.Free();
    EXPECT_EQ(heap.live, 0);
    ASSERT_TRUE(table.Allocate(1, &heap));
    EXPECT_EQ(table.Find(9), nullptr);
    EXPECT_EQ(table.GetAt(1), nullptr);
    table.Free();
    EXPECT_EQ(heap.live, 0);
}

TEST(GBufferLayout, MaterialTableSlotComesFromTheLayoutBlock) {
    struct Case {
        std::vector<testsupport::ProgramAccessory> blocks;
        std::uint32_t slot;
    };
    const Case cases[] = {
        {{{"GBufferLayout", 0, {{"MaterialTableSlot", 5}}}}, 5},
        {{{"GBufferLayout", 0, {{"Other", 5}}}}, 0xFFFFFFFFu},
        {{{"Elsewhere", 0, {{"MaterialTableSlot", 5}}}}, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        testsupport::ProgramDesc d = testsupport::sampleProgram(testsupport::ProgramForm::S2G3000);
        d.accessories = c.blocks;
        const std::vector<std::uint8_t> file = testsupport::writeShaderProgram(d);
        testsupport::TestAllocator heap;
        CMemoryInputStream stream;
        stream.Open(file.data(), 0, file.size());
        CShaderProgram* p = CShaderProgram::LoadTables(&stream, &heap);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(GetMaterialTableSlot(p), c.slot);
        p->Release();
    }
    EXPECT_EQ(GetMaterialTableSlot(nullptr), 0xFFFFFFFFu);
    std::uint32_t entries[2] = {};
    EXPECT_TRUE(SetMaterialTableEntry(entries, 2, 1, 1, 2, 3, 4));
    EXPECT_EQ(entries[1], 0x04030201u);
    EXPECT_FALSE(SetMaterialTableEntry(entries, 2, 2, 1, 2, 3, 4));
}

}  // namespace
