#include <cstring>

#include "BtTestSupport.h"
#include "engine/behaviortree/CBehaviorTreeBlackboard.h"
#include "engine/behaviortree/CBehaviorTreeNode.h"
#include "engine/behaviortree/CFixedSizeAllocator.h"
#include "engine/fs/IInputStream.h"

namespace {

using namespace bttest;

class BtStore : public BtFixture {};

class VectorOutput : public vexa::IOutputStream {
public:
    std::uint64_t WriteByte(std::uint8_t b) override {
        bytes.push_back(b);
        return 1;
    }
    std::vector<std::uint8_t> bytes;
};

TEST_F(BtStore, FixedSizePoolsServeFallBackAndRefuseDoubleFrees) {
    vexa::CFixedSizeAllocator fixed;
    ASSERT_TRUE(fixed.Initialize(vexa::CBehaviorTreeSystem::kDefaultPools, 7, system->GetAllocator(), true));
    vexa::CFixedSizePool* p64 = fixed.GetPool(1);
    vexa::CFixedSizePool* p128 = fixed.GetPool(2);
    // 33 bytes come from the 64-byte pool, then from the 128-byte one.
    std::vector<void*> taken;
    for (int i = 0; i < 1536; ++i) taken.push_back(fixed.Alloc(33, nullptr));
    EXPECT_EQ(p64->GetUsedCount(), 1536u);
    void* spill = fixed.Alloc(33, nullptr);
    EXPECT_EQ(p128->GetUsedCount(), 1u);
    EXPECT_TRUE(p128->Owns(spill));
    // Every payload is 16-aligned.
    for (void* p : taken) ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    // A double free is ignored: the block is not handed out twice.
    fixed.Free(taken[0]);
    fixed.Free(taken[0]);
    EXPECT_EQ(p64->GetUsedCount(), 1535u);
    void* again = fixed.Alloc(40, nullptr);
    EXPECT_EQ(again, taken[0]);
    EXPECT_NE(fixed.Alloc(40, nullptr), taken[0]);  // from the 128-byte pool now
    // Reallocation: same block while it fits, a bigger pool when not.
    EXPECT_EQ(fixed.Realloc(again, 60, nullptr), again);
    std::memset(again, 0x5A, 64);
    void* moved = fixed.Realloc(again, 100, nullptr);
    EXPECT_TRUE(p128->Owns(moved));
    EXPECT_EQ(static_cast<std::uint8_t*>(moved)[63], 0x5A);
    // Beyond every pool: the backing allocator, and back to it when freed,
    // also for a size equal to a pool's block size.
    const std::uint64_t used = system->GetAllocator()->GetUsedSize();
    void* big = fixed.Alloc(5000, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_GT(system->GetAllocator()->GetUsedSize(), used);
    fixed.Free(big);
    EXPECT_EQ(system->GetAllocator()->GetUsedSize(), used);
    fixed.SetFallBack(false);
    EXPECT_EQ(fixed.Alloc(5000, nullptr), nullptr);
    fixed.Terminate();

    // Descriptors the pools cannot honour.
    const vexa::S_FIXED_SIZE_POOL_DESC bad[][1] = {{{64, 4, 6}}, {{0, 4, 4}}, {{64, 0, 4}}};
    for (const auto& d : bad) EXPECT_FALSE(fixed.Initialize(d, 1, system->GetAllocator(), true));
    EXPECT_FALSE(fixed.Initialize(vexa::CBehaviorTreeSystem::kDefaultPools, 0, system->GetAllocator(), true));
}

TEST_F(BtStore, BlackboardKeysTypesAndGrowth) {
    vexa::CBehaviorTreeBlackboard board;
    vexa::S_BLACKBOARD_DESC desc;
    ASSERT_TRUE(board.Initialize(&desc));
    EXPECT_EQ(vexa::CBehaviorTreeBlackboard::KeyOf("abc"), 3046494u);
    EXPECT_EQ(vexa::CBehaviorTreeBlackboard::KeyOf(""), 0u);
    // Unique keys: the second set replaces the first.
    EXPECT_TRUE(board.SetInt("abc", 1));
    EXPECT_TRUE(board.SetInt(3046494u, 2));
    EXPECT_EQ(board.Count(3046494u), 1);
    std::int32_t v = 0;
    EXPECT_TRUE(board.GetInt("abc", &v));
    EXPECT_EQ(v, 2);
    float f = 7;
    EXPECT_FALSE(board.GetFloat(3046494u, &f));  // holds an integer
    EXPECT_EQ(f, 7);

    // Several entries per key, removal keeps order, lookups by occurrence.
    vexa::S_BLACKBOARD_DESC multi;
    multi.uniqueKeys = 0;
    ASSERT_TRUE(board.Initialize(&multi));
    board.SetInt(1, 10);
    board.SetInt(2, 20);
    board.SetInt(1, 11);
    board.SetInt(3, 30);
    EXPECT_TRUE(board.GetInt(1, &v, 1));
    EXPECT_EQ(v, 11);
    EXPECT_EQ(board.FindInt(1, 10, 1), -1);  // the second entry holds 11
    EXPECT_EQ(board.FindInt(1, 11), 1);
    EXPECT_TRUE(board.RemoveAll(1));
    ASSERT_EQ(board.GetEntryCount(), 2);
    EXPECT_EQ(board.GetEntries()[0].key, 2u);
    EXPECT_EQ(board.GetEntries()[1].key, 3u);
    EXPECT_FALSE(board.RemoveAll(1));

    // A copy keeps entries in order; user words are not copied.
    board.SetInt(3, 31);
    board.SetUserWord(2, 77);
    vexa::CBehaviorTreeBlackboard copy;
    ASSERT_TRUE(copy.CopyFrom(board));
    ASSERT_EQ(copy.GetEntryCount(), 3);
    EXPECT_EQ(copy.Count(3), 2);
    EXPECT_EQ(copy.GetEntries()[0].userWord, 0u);

    // Fixed growth: a full board refuses every set, even of a key it holds.
    vexa::S_BLACKBOARD_DESC fixedDesc;
    fixedDesc.initialCapacity = 2;
    fixedDesc.growthMode = 2;
    ASSERT_TRUE(board.Initialize(&fixedDesc));
    EXPECT_TRUE(board.SetInt(1, 1));
    EXPECT_TRUE(board.SetInt(2, 2));
    EXPECT_FALSE(board.SetInt(1, 5));
    EXPECT_FALSE(board.SetFloat(9, 1.0f));
    // Other modes grow.
    for (std::int32_t mode : {0, 1, 7}) {
        fixedDesc.growthMode = mode;
        ASSERT_TRUE(board.Initialize(&fixedDesc));
        for (int k = 0; k < 100; ++k) ASSERT_TRUE(board.SetInt(static_cast<std::uint32_t>(k), k)) << mode;
        EXPECT_EQ(board.GetEntryCount(), 100);
    }
}

TEST_F(BtStore, BlackboardValueSearchesAndUnmarkedKeys) {
    vexa::CBehaviorTreeBlackboard board;
    vexa::S_BLACKBOARD_DESC multi;
    multi.uniqueKeys = 0;
    ASSERT_TRUE(board.Initialize(&multi));
    const float a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 5};
    board.SetVector4("pos", a);
    board.SetU64("id", 7);
    board.SetVector4("pos", b);
    board.SetU64("id", 9);
    board.SetInt("id", 7);  // same bits, other type
    const std::uint32_t pos = vexa::CBehaviorTreeBlackboard::KeyOf("pos");
    const std::uint32_t id = vexa::CBehaviorTreeBlackboard::KeyOf("id");
    EXPECT_EQ(board.FindVector4(pos, b), 1);
    EXPECT_EQ(board.FindVector4(pos, b, 0), -1);
    EXPECT_EQ(board.FindU64(id, 9), 1);
    EXPECT_EQ(board.FindU64(id, 7, 2), -1);  // the third entry is an integer
    EXPECT_TRUE(board.RemoveU64(id, 7));
    EXPECT_FALSE(board.RemoveU64(id, 7));
    EXPECT_EQ(board.Count("id"), 2);
    EXPECT_TRUE(board.RemoveVector4(pos, a));
    EXPECT_FALSE(board.RemoveFloat(pos, 1.0f));
    float out[4] = {};
    EXPECT_TRUE(board.GetVector4("pos", out));
    EXPECT_EQ(out[3], 5.0f);

    // Entries: pos, id(9), id(7 int). Marking one leaves two unmarked keys.
    EXPECT_TRUE(board.SetUserWord("id", 3, 0));
    EXPECT_EQ(board.CountUnmarkedKeys(), 2);
    EXPECT_EQ(board.GetUnmarkedKey(0), static_cast<std::int64_t>(pos));
    EXPECT_EQ(board.GetUnmarkedKey(1), static_cast<std::int64_t>(id));
    EXPECT_EQ(board.GetUnmarkedKey(2), -1);
    std::uint32_t keys[4] = {};
    EXPECT_EQ(board.CopyUnmarkedKeys(keys, 1), 1);
    EXPECT_EQ(board.CopyUnmarkedKeys(keys, 4), 2);
    EXPECT_EQ(keys[1], id);
}

TEST_F(BtStore, BlackboardFilesRoundTrip) {
    vexa::CBehaviorTreeBlackboard board;
    vexa::S_BLACKBOARD_DESC desc;
    desc.uniqueKeys = 0;
    desc.growthMode = 1;
    ASSERT_TRUE(board.Initialize(&desc));
    VectorOutput empty;
    EXPECT_FALSE(board.WriteFile(&empty));  // nothing to write
    EXPECT_EQ(board.GetFileSize(), 52u);
    const float vec[4] = {1, 2, 3, 4};
    board.SetVector4(1, vec);
    board.SetU64(2, 0x1122334455667788ull);
    board.SetInt(3, -5);
    board.SetFloat(3, 2.5f);
    board.SetUserWord(3, 99, 1);
    VectorOutput out;
    ASSERT_TRUE(board.WriteFile(&out));
    EXPECT_EQ(out.bytes.size(), board.GetFileSize());
    EXPECT_EQ(out.bytes.size(), 76u + 32 * 4);
    EXPECT_EQ(std::memcmp(out.bytes.data(), "BB1G0000", 8), 0);

    vexa::CBehaviorTreeBlackboard back;
    vexa::S_BLACKBOARD_DESC plain;
    ASSERT_TRUE(back.Initialize(&plain));
    vexa::CMemoryInputStream in;
    in.Open(out.bytes.data(), 0, out.bytes.size());
    ASSERT_TRUE(back.ReadFile(&in));
    // Entries read from a file overwrite by key: the float replaces the int.
    ASSERT_EQ(back.GetEntryCount(), 3);
    float v4[4] = {};
    EXPECT_TRUE(back.GetVector4(1, v4));
    EXPECT_EQ(v4[3], 4);
    std::uint64_t u = 0;
    EXPECT_TRUE(back.GetU64(2, &u));
    EXPECT_EQ(u, 0x1122334455667788ull);
    float fl = 0;
    EXPECT_TRUE(back.GetFloat(3, &fl));
    EXPECT_EQ(fl, 2.5f);
    std::uint32_t word = 0;
    EXPECT_TRUE(back.GetUserWord(3, &word));
    EXPECT_EQ(word, 99u);
    EXPECT_EQ(back.GetDesc().growthMode, 1);

    // The writer's bytes equal the test writer's for the same entries.
    bttest::Blackboard same;
    same.uniqueKeys = 0;
    same.growthMode = 1;
    same.entries = {{1, 0, {0x3F800000u, 0x40000000u, 0x40400000u, 0x40800000u}},
                    {2, 1, {0x55667788u, 0x11223344u}},
                    {3, 2, {0xFFFFFFFBu}},
                    {3, 3, {0x40200000u}, 99}};
    EXPECT_EQ(out.bytes, bttest::writeBlackboardFile(same));

    // The state stream keeps values and types, in either byte order.
    for (bool swap : {false, true}) {
        VectorOutput state;
        vexa::CBehaviorTreeStateWriter w(&state, swap);
        ASSERT_TRUE(back.SaveState(w));
        EXPECT_EQ(state.bytes.size(), back.GetStateSize());
        EXPECT_EQ(back.GetStateSize(), 4u + (8 + 16) + (8 + 8) + (8 + 4));
        vexa::CBehaviorTreeBlackboard restored;
        ASSERT_TRUE(restored.Initialize(&plain));
        restored.SetInt(77, 1);  // emptied by the load
        vexa::CMemoryInputStream stateIn;
        stateIn.Open(state.bytes.data(), 0, state.bytes.size());
        vexa::CBehaviorTreeStateReader r(&stateIn, swap);
        ASSERT_TRUE(restored.LoadState(r));
        EXPECT_FALSE(restored.Exists(77u));
        std::uint64_t u2 = 0;
        EXPECT_TRUE(restored.GetU64(2, &u2));
        EXPECT_EQ(u2, 0x1122334455667788ull);
        float f2 = 0;
        EXPECT_TRUE(restored.GetFloat(3, &f2));
        EXPECT_EQ(f2, 2.5f);
        // A count beyond the words given fails without reading past them.
        state.bytes[swap ? 3 : 0] = 0xFF;
        vexa::CMemoryInputStream forged;
        forged.Open(state.bytes.data(), 0, state.bytes.size());
        vexa::CBehaviorTreeStateReader rf(&forged, swap);
        EXPECT_FALSE(restored.LoadState(rf));
    }

    // Cut short anywhere, the read fails.
    for (std::size_t cut : {std::size_t{10}, std::size_t{75}, out.bytes.size() - 1}) {
        vexa::CMemoryInputStream shortIn;
        shortIn.Open(out.bytes.data(), 0, cut);
        EXPECT_FALSE(back.ReadFile(&shortIn)) << cut;
    }
}

}  // namespace

namespace {

using namespace bttest;

std::vector<std::uint8_t> nameBlob(const std::vector<std::pair<std::uint32_t, std::string>>& names,
                                   std::int64_t count = -1000) {
    std::vector<std::uint8_t> b;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    u32(0);
    u32(static_cast<std::uint32_t>(count != -1000 ? count : static_cast<std::int64_t>(names.size())));
    for (const auto& [id, name] : names) {
        u32(id);
        u32(static_cast<std::uint32_t>(name.size() + 1));
        b.insert(b.end(), name.begin(), name.end());
        b.push_back(0);
    }
    return b;
}

class BtNames : public BtFixture {};

TEST_F(BtNames, NodeNameTablesNameNodesAndRefuseForgedBlobs) {
    vexa::CBehaviorTreeSystem* bts = vexa::CBehaviorTreeSystem::Get();
    auto add = [&](std::uint32_t tree, const std::vector<std::uint8_t>& blob, std::uint32_t size) {
        vexa::CMemoryInputStream in;
        in.Open(blob.data(), 0, blob.size());
        return bts->AddNodeNameTable(tree, &in, size);
    };
    const auto blob = nameBlob({{5, "Walk"}, {2, "Idle"}, {5, "Again"}});
    // Without a text allocator there are no names.
    EXPECT_FALSE(add(9, blob, static_cast<std::uint32_t>(blob.size())));
    bts->Terminate();
    vexa::S_BEHAVIOR_TREE_SYSTEM_DESC desc{};
    desc.parallelAllowed = 1;
    desc.textAllocator = system->GetAllocator();
    ASSERT_TRUE(bts->Initialize(&desc));
    const std::uint64_t used = system->GetAllocator()->GetUsedSize();

    ASSERT_TRUE(add(9, blob, static_cast<std::uint32_t>(blob.size())));
    EXPECT_STREQ(bts->GetNodeName(9, 5), "Walk");  // the first name of an id stays
    EXPECT_STREQ(bts->GetNodeName(9, 2), "Idle");
    EXPECT_STREQ(bts->GetNodeName(9, 3), "");
    EXPECT_STREQ(bts->GetNodeName(8, 2), "");
    // A second table for the tree is not read.
    EXPECT_TRUE(add(9, {}, 100));
    // Nodes find their names through their context's tree.
    Tree t;
    t.treeId = 9;
    t.records = {node(vexa::kBtClassRoot, -1, 1), node(vexa::kBtClassSelector, 0, 0)};
    t.records[1].nodeId = 5;
    vexa::CBehaviorTreeRootNode* root = load(writeTreeFile(t));
    ASSERT_NE(root, nullptr);
    vexa::CBehaviorTreeContext* context = root->CreateContext();
    EXPECT_STREQ(root->GetNode(1)->GetNodeName(context), "Walk");
    root->DestroyContext(context);
    manager.UnloadTree(root);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> blob;
        std::uint32_t size;
    };
    std::vector<std::uint8_t> unterminated = nameBlob({{1, "abc"}});
    unterminated.back() = 'x';
    std::vector<std::uint8_t> longName = nameBlob({{1, "abc"}});
    longName[12] = 200;
    const Case cases[] = {
        {"count beyond the blob", nameBlob({{1, "a"}}, 2), 0},
        {"negative count", nameBlob({}, -2), 0},
        {"name without its zero byte", unterminated, 0},
        {"name past the blob", longName, 0},
        {"stream shorter than the size", nameBlob({{1, "a"}}), 40},
        {"blob shorter than its header", {1, 2, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(add(4, c.blob, c.size ? c.size : static_cast<std::uint32_t>(c.blob.size())));
        EXPECT_STREQ(bts->GetNodeName(4, 1), "");
    }
    EXPECT_TRUE(bts->RemoveNodeNameTable(9));
    EXPECT_STREQ(bts->GetNodeName(9, 5), "");
    EXPECT_TRUE(bts->RemoveNodeNameTable(9));  // none left is fine
    ASSERT_TRUE(add(1, blob, static_cast<std::uint32_t>(blob.size())));
    bts->RemoveAllNodeNameTables();
    EXPECT_EQ(system->GetAllocator()->GetUsedSize(), used);
}

}  // namespace
