#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;

// A test accessory: its size and parameter count come from the "Size" and
// "Params" properties; it adds one descriptor block and may share a set
// the test hands it.
struct TestAccessory : CShaderAccessory {
    TestAccessory() { ++alive; }
    ~TestAccessory() override { --alive; }
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override {
        block.Link(previous, descs, 1);
        return &block;
    }
    CShaderParameterSet* GetSharedParameterSet(IMemoryAllocator*) override { return sharedSet; }

    static inline int alive = 0;
    const S_SHADER_PARAMETER_DESC descs[1] = {{"vTest", 2, kParamFloat4, 0}};
    S_SHADER_PARAMETER_BLOCK block;
    CShaderParameterSet* sharedSet = nullptr;
};

struct TestCreator : CShaderAccessoryCreator {
    using CShaderAccessoryCreator::CShaderAccessoryCreator;
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC* d) override {
        const S_SHADER_PROGRAM_PROPERTY* p = CShaderPropertyTable::Find(d, "Params");
        return p ? p->value : 1;
    }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC* d) override {
        const S_SHADER_PROGRAM_PROPERTY* p = CShaderPropertyTable::Find(d, "Size");
        return p ? p->value : std::uint32_t(sizeof(TestAccessory));
    }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC*, CShaderProgram*) override {
        if (!memory || fail) return nullptr;
        return new (memory) TestAccessory();
    }
    bool fail = false;
};

// Registration functions as the accessory kinds have them: the creator is a
// function-local static made on the first call.
TestCreator& registerTestGlow() {
    static TestCreator creator("TestGlow");
    return creator;
}
TestCreator& registerTestRim() {
    static TestCreator creator("TestRim");
    return creator;
}

struct Program {
    explicit Program(std::vector<testsupport::ProgramAccessory> accessories) {
        registerTestGlow();
        registerTestRim();
        testsupport::ProgramDesc desc = testsupport::sampleProgram(testsupport::ProgramForm::S2G3000);
        desc.accessories = std::move(accessories);
        bytes = testsupport::writeShaderProgram(desc);
        stream.Open(bytes.data(), 0, bytes.size());
        program = CShaderProgram::LoadTables(&stream, &heap);
    }
    ~Program() {
        if (program) program->Release();
    }
    std::vector<std::uint8_t> bytes;
    testsupport::TestAllocator heap;
    CMemoryInputStream stream;
    CShaderProgram* program = nullptr;
};

TEST(ShaderAccessoryRegistry, CreatorsStaySortedAndTheLatestOfANameWins) {
    registerTestGlow();
    registerTestRim();
    for (CShaderAccessoryCreator* c = CShaderAccessoryCreator::First(); c && c->next; c = c->next)
        EXPECT_LE(c->nameHash, c->next->nameHash);
    Program p({{"TestGlow", 0, {}}});
    ASSERT_NE(p.program, nullptr);
    const S_SHADER_ACCESSORY_DESC* glow = p.program->Accessory(0);
    EXPECT_EQ(CShaderAccessoryCreator::Find(glow), &registerTestGlow());
    {
        TestCreator second("TestGlow");
        EXPECT_EQ(CShaderAccessoryCreator::Find(glow), &second);
    }
    // Gone with its destructor; the first is found again.
    EXPECT_EQ(CShaderAccessoryCreator::Find(glow), &registerTestGlow());
}

TEST(ShaderAccessoryRegistry, HashCollisionsAndEmptyNamesFindNothing) {
    // 'a' * 27 + 'b' == 'b' * 27 + 'G'.
    ASSERT_EQ(ShaderNameHash("ab"), ShaderNameHash("bG"));
    EXPECT_EQ(ShaderNameHash(""), 0u);
    TestCreator ab("ab");
    Program p({{"bG", 0, {}}, {"ab", 0, {}}});
    ASSERT_NE(p.program, nullptr);
    EXPECT_EQ(CShaderAccessoryCreator::Find(p.program->Accessory(0)), nullptr);
    EXPECT_EQ(CShaderAccessoryCreator::Find(p.program->Accessory(1)), &ab);
    // Property lookups compare hashes only.
    Program q({{"TestGlow", 0, {{"ab", 9}}}});
    ASSERT_NE(CShaderPropertyTable::Find(q.program->Accessory(0), "bG"), nullptr);
    EXPECT_EQ(CShaderPropertyTable::Find(q.program->Accessory(0), "bG")->value, 9u);
    EXPECT_EQ(CShaderPropertyTable::Find(nullptr, "bG"), nullptr);
}

TEST(ShaderAccessoryRegistry, RequiredAccessoriesWithoutCreatorFailTheCount) {
    struct Case {
        std::uint32_t flags;
        bool counted;
    };
    for (const Case c : {Case{0, true}, Case{2, false}, Case{1, true}}) {
        Program p({{"TestGlow", 0, {{"Params", 3}}}, {"NotRegistered", c.flags, {}}});
        ASSERT_NE(p.program, nullptr);
        S_ACCESSORY_TOTALS totals;
        EXPECT_EQ(ShaderAccessories::Count(p.program, &totals), c.counted) << c.flags;
        if (c.counted) EXPECT_EQ(totals.parameters, 3u);
    }
}

TEST(ShaderAccessoryRegistry, ChainsAreBuiltInSixteenByteSteps) {
    Program p({{"TestGlow", 0, {{"Size", 0}}},  // size 0: nothing built
               {"TestRim", 0, {{"Size", std::uint32_t(sizeof(TestAccessory)) + 8}}},
               {"Missing", 0, {}},
               {"TestGlow", 0, {}}});
    ASSERT_NE(p.program, nullptr);
    S_ACCESSORY_TOTALS totals;
    ASSERT_TRUE(ShaderAccessories::Count(p.program, &totals));
    const std::uint64_t first = (sizeof(TestAccessory) + 8 + 15) / 16 * 16;
    const std::uint64_t second = (sizeof(TestAccessory) + 15) / 16 * 16;
    EXPECT_EQ(totals.bytes, first + second);
    alignas(16) std::uint8_t memory[1024];
    CShaderAccessory* head = nullptr;
    ASSERT_TRUE(ShaderAccessories::Build(memory, p.program, nullptr, 0, &head));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(static_cast<void*>(head), memory);
    ASSERT_NE(head->next, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(head->next) - memory, std::ptrdiff_t(first));
    EXPECT_EQ(head->next->next, nullptr);
    EXPECT_EQ(TestAccessory::alive, 2);
    EXPECT_EQ(ShaderAccessories::Find(head, "TestRim"), head);
    EXPECT_EQ(ShaderAccessories::Find(head, "TestGlow"), head->next);
    EXPECT_EQ(ShaderAccessories::Find(head, "Missing"), nullptr);

    // Entry indices: the class block first, then the accessories in order.
    const S_SHADER_PARAMETER_DESC own[2] = {{"a", 1, kParamFloat, 0}, {"b", 1, kParamFloat, 0}};
    S_SHADER_PARAMETER_BLOCK ownBlock;
    ownBlock.Link(nullptr, own, 2);
    const S_SHADER_PARAMETER_BLOCK* top = ShaderAccessories::LinkParameterTables(head, &ownBlock);
    EXPECT_EQ(top->baseIndex, 3u);
    EXPECT_EQ(top->parent->baseIndex, 2u);
    ShaderAccessories::DestroyAll(head);
    EXPECT_EQ(TestAccessory::alive, 0);
}

TEST(ShaderAccessoryRegistry, AFailingCreatorAbortsTheBuild) {
    Program p({{"TestGlow", 0, {}}, {"TestRim", 0, {}}});
    alignas(16) std::uint8_t memory[512];
    CShaderAccessory* head = nullptr;
    registerTestRim().fail = true;
    EXPECT_FALSE(ShaderAccessories::Build(memory, p.program, nullptr, 0, &head));
    registerTestRim().fail = false;
    ShaderAccessories::DestroyAll(head);
    EXPECT_EQ(TestAccessory::alive, 0);
}

TEST(ShaderAccessoryRegistry, NoAccessoriesLeaveTheTableAndSharedSetsAlone) {
    Program p({});
    alignas(16) std::uint8_t memory[16];
    CShaderAccessory* head = reinterpret_cast<CShaderAccessory*>(memory);
    ASSERT_TRUE(ShaderAccessories::Build(memory, p.program, nullptr, 0, &head));
    EXPECT_EQ(head, nullptr);
    S_SHADER_PARAMETER_BLOCK own;
    EXPECT_EQ(ShaderAccessories::LinkParameterTables(head, &own), &own);
    CShaderParameterSet* sets[4] = {};
    EXPECT_EQ(ShaderAccessories::CollectSharedSets(head, nullptr, sets), 0u);
    EXPECT_EQ(ShaderAccessories::Find(head, "TestGlow"), nullptr);
}

TEST(ShaderAccessoryRegistry, SharedSetsAreCollectedInChainOrder) {
    // Five accessories each sharing a set: four are kept, five counted.
    std::vector<std::uint64_t> fake(5);
    std::vector<testsupport::ProgramAccessory> list;
    for (int k = 0; k < 5; ++k) list.push_back({"TestGlow", 0, {}});
    Program p(list);
    alignas(16) std::uint8_t memory[1024];
    CShaderAccessory* head = nullptr;
    ASSERT_TRUE(ShaderAccessories::Build(memory, p.program, nullptr, 0, &head));
    int k = 0;
    for (CShaderAccessory* a = head; a; a = a->next, ++k)
        static_cast<TestAccessory*>(a)->sharedSet = reinterpret_cast<CShaderParameterSet*>(&fake[k]);
    CShaderParameterSet* sets[4] = {};
    EXPECT_EQ(ShaderAccessories::CollectSharedSets(head, nullptr, sets), 5u);
    EXPECT_EQ(sets[3], reinterpret_cast<CShaderParameterSet*>(&fake[3]));
    static_cast<TestAccessory*>(head->next->next->next->next)->sharedSet = nullptr;
    EXPECT_EQ(ShaderAccessories::CollectSharedSets(head, nullptr, sets), 4u);
    ShaderAccessories::DestroyAll(head);
}

}  // namespace
