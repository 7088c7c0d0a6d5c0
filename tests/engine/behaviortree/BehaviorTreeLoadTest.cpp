#include "BtTestSupport.h"

namespace {

using namespace bttest;

class BtLoad : public BtFixture {};

Tree sequenceOfLeaves(std::uint32_t treeId, int leaves) {
    Tree t;
    t.treeId = treeId;
    t.records.push_back(node(vexa::kBtClassRoot, -1, 1));
    t.records.push_back(node(vexa::kBtClassSequential, 0, static_cast<std::uint32_t>(leaves), {0, 1, 1}));
    for (int i = 1; i <= leaves; ++i) t.records.push_back(userLeaf(1, static_cast<std::uint32_t>(i)));
    return t;
}

TEST_F(BtLoad, OneFileLoadedTwiceSharesOneTreeUntilTheLastUnload) {
    const std::uint64_t before = poolBlocksInUse();
    const auto file = writeTreeFile(sequenceOfLeaves(7, 2));
    vexa::CBehaviorTreeRootNode* a = load(file);
    vexa::CBehaviorTreeRootNode* b = load(file);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    ASSERT_EQ(manager.GetRootListCount(), 1);
    EXPECT_EQ(manager.GetRootList(0)->GetCount(), 2);
    EXPECT_EQ(a->GetNode(2), b->GetNode(2));
    manager.UnloadTree(a);
    ASSERT_EQ(manager.GetRootListCount(), 1);
    // Still whole: it runs.
    vexa::CBehaviorTreeContext* context = b->CreateContext();
    EXPECT_EQ(b->Execute(context, nullptr), vexa::kBtSuccess);
    EXPECT_EQ(script.log, "E1R1X1E2R2X2");
    b->DestroyContext(context);
    manager.UnloadTree(b);
    EXPECT_EQ(manager.GetRootListCount(), 0);
    EXPECT_EQ(poolBlocksInUse(), before);
    // Unloading what is gone, or a node that is no root, does nothing.
    manager.UnloadTree(nullptr);
}

TEST_F(BtLoad, TwoTreeIdsKeepTwoListsInLoadOrderAndBareBlocksLoad) {
    vexa::CBehaviorTreeRootNode* a = load(writeTreeFile(sequenceOfLeaves(9, 1)));
    vexa::CBehaviorTreeRootNode* b = load(writeTreeBlock(sequenceOfLeaves(4, 1)), 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(manager.GetRootListCount(), 2);
    EXPECT_EQ(manager.GetRootList(0)->GetTreeId(), 9u);
    EXPECT_EQ(manager.GetRootList(1)->GetTreeId(), 4u);
    EXPECT_EQ(load(writeTreeFile(sequenceOfLeaves(5, 1)), 2), nullptr);  // unknown mode
    manager.UnloadTree(a);
    manager.UnloadTree(b);
    EXPECT_EQ(manager.GetRootListCount(), 0);
}

TEST_F(BtLoad, RecordFieldsAndChunks) {
    // 130 parameter words: 128 kept, the rest skipped so the next record
    // is read where it starts.
    Tree t = sequenceOfLeaves(1, 2);
    t.records[1].params.resize(130, 0);
    t.records[1].params[1] = 1;
    t.records[1].params[2] = 1;
    // Two parameter words for a class that reads three: the third is 0.
    Tree two = sequenceOfLeaves(2, 2);
    two.records[1].params = {0, 1};
    // A parent declaring 2 children named by 3 records keeps the first 2.
    Tree three = sequenceOfLeaves(3, 3);
    three.records[1].childCount = 2;
    // Names: 255 bytes load.
    Tree named = sequenceOfLeaves(4, 1);
    named.records[2].flags |= 2;
    named.records[2].name = std::string(255, 'n');

    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* log;
        int ticks;  // until the tree finishes
    };
    File unknownChunk;
    unknownChunk.chunks.resize(2);
    unknownChunk.chunks[0].kind = Chunk::kUnknown;
    unknownChunk.chunks[1].tree = sequenceOfLeaves(5, 1);
    const Case cases[] = {
        {"130 parameter words", writeTreeFile(t), "E1R1X1E2R2X2", 1},
        {"missing continue word reads 0", writeTreeFile(two), "E1R1X1E2R2X2", 2},
        {"third child beyond the declared count", writeTreeFile(three), "E1R1X1E2R2X2", 1},
        {"255-byte name", writeTreeFile(named), "E1R1X1", 1},
        {"unknown chunk without body", writeTreeFile(unknownChunk), "E1R1X1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script = Script{};
        vexa::CBehaviorTreeRootNode* root = load(c.file);
        ASSERT_NE(root, nullptr);
        vexa::CBehaviorTreeContext* context = root->CreateContext();
        int ticks = 1;
        while (root->Execute(context, nullptr) == vexa::kBtRunning && ticks < 10) ++ticks;
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(script.log, c.log);
        root->DestroyContext(context);
        manager.UnloadTree(root);
    }
    EXPECT_EQ(manager.GetRootListCount(), 0);
}

TEST_F(BtLoad, EmbeddedBlackboardReachesTheRootAfterOrBeforeTheTree) {
    Blackboard board;
    board.uniqueKeys = 0;
    board.entries = {{10, 2, {42}}, {11, 3, {0x40490FDBu}}, {10, 2, {43}}, {12, 9, {1}}};
    for (bool boardFirst : {true, false}) {
        SCOPED_TRACE(boardFirst);
        File f;
        Chunk tree;
        tree.tree = sequenceOfLeaves(boardFirst ? 1 : 2, 1);
        Chunk bb;
        bb.kind = Chunk::kBlackboard;
        bb.blackboard = board;
        f.chunks = boardFirst ? std::vector<Chunk>{bb, tree} : std::vector<Chunk>{tree, bb};
        vexa::CBehaviorTreeRootNode* root = load(writeTreeFile(f));
        ASSERT_NE(root, nullptr);
        vexa::CBehaviorTreeContext* context = root->CreateContext();
        vexa::CBehaviorTreeBlackboard* copy = context->GetBlackboard();
        ASSERT_NE(copy, nullptr);
        // Entries read from a file overwrite their key's entry.
        std::int32_t v = 0;
        EXPECT_EQ(copy->Count(10u), 1);
        EXPECT_TRUE(copy->GetInt(10u, &v));
        EXPECT_EQ(v, 43);
        float fl = 0;
        EXPECT_TRUE(copy->GetFloat(11u, &fl));
        EXPECT_FLOAT_EQ(fl, 3.14159274f);
        // An entry of an unknown type holds no value, so no copy keeps it.
        EXPECT_EQ(root->blackboard.GetEntry(12, 0), nullptr);
        EXPECT_FALSE(copy->Exists(12u));
        root->DestroyContext(context);
        manager.UnloadTree(root);
    }
}

TEST_F(BtLoad, ForgedFilesFailCleanly) {
    using namespace vexa;
    const Tree good = sequenceOfLeaves(1, 2);
    auto forge = [&](auto change) {
        Tree t = good;
        change(t);
        return writeTreeFile(t);
    };
    auto cond = [](std::vector<std::uint32_t> p) {
        return [p](Tree& t) {
            t.records[1] = node(kBtClassCondition, 0, 2, p);
        };
    };
    std::vector<std::uint8_t> truncated = writeTreeFile(good);
    truncated.resize(truncated.size() - 3);
    std::vector<std::uint8_t> badMagic = writeTreeFile(good);
    badMagic[0] = 'X';
    File oldVersion;
    oldVersion.version = "000/";
    oldVersion.chunks.resize(1);
    oldVersion.chunks[0].tree = good;
    File twoBoards;
    twoBoards.chunks.resize(3);
    twoBoards.chunks[0].tree = good;
    twoBoards.chunks[1].kind = twoBoards.chunks[2].kind = Chunk::kBlackboard;
    twoBoards.chunks[1].blackboard.entries = twoBoards.chunks[2].blackboard.entries = {{1, 2, {1}}};
    File badBoard;
    badBoard.chunks.resize(2);
    badBoard.chunks[0].tree = good;
    badBoard.chunks[1].kind = Chunk::kBlackboard;
    badBoard.chunks[1].blackboard.chunkCount = 2;
    File hugeChunkCount;
    hugeChunkCount.chunks.resize(1);
    hugeChunkCount.chunks[0].tree = good;
    hugeChunkCount.chunkCount = 0xFFFFFFFFu;

    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
    };
    const Case cases[] = {
        {"node count 0", forge([](Tree& t) { t.nodeCount = 0; })},
        {"negative node count", forge([](Tree& t) { t.nodeCount = -4; })},
        {"node count beyond the records", forge([](Tree& t) { t.nodeCount = 0x7FFFFFFF; })},
        {"parent outside the records", forge([](Tree& t) { t.records[3].parent = 9; })},
        {"parent below -1", forge([](Tree& t) { t.records[3].parent = -2; })},
        {"parent naming itself", forge([](Tree& t) { t.records[2].parent = 2; })},
        {"record 0 not a root", forge([](Tree& t) { t.records[0].classId = kBtClassSelector; })},
        {"record 0 with a parent", forge([](Tree& t) { t.records[0].parent = 1; })},
        {"second root record", forge([](Tree& t) { t.records[2] = node(kBtClassRoot, 1, 0); })},
        {"child count past the records", forge([](Tree& t) { t.records[1].childCount = 0xFFFFFFFFu; })},
        {"unknown class in the middle", forge([](Tree& t) { t.records[2] = node(0x12345678u, 1, 0); })},
        {"user leaf the application does not make", forge([](Tree& t) { t.records[3] = leaf(0x999, 1); })},
        {"negative parameter count", forge([](Tree& t) { t.records[1].paramCount = -1; })},
        {"parameter count past the data", forge([](Tree& t) { t.records[3].paramCount = 100000; })},
        {"name of 256 bytes", forge([](Tree& t) {
             t.records[2].flags |= 2;
             t.records[2].name = std::string(256, 'n');
         })},
        {"negative name length", forge([](Tree& t) {
             t.records[2].flags |= 2;
             t.records[2].nameLength = -1;
         })},
        {"loop mode 3", forge([](Tree& t) { t.records[1] = node(kBtClassLoop, 0, 2, {2, 3}); })},
        {"sequential order 3", forge([](Tree& t) { t.records[1].params = {3, 1, 0}; })},
        {"sequential policy 3", forge([](Tree& t) { t.records[1].params = {0, 3, 0}; })},
        {"parallel policy 4", forge([](Tree& t) { t.records[1] = node(kBtClassParallel, 0, 2, {4}); })},
        {"one-selector mode 4", forge([](Tree& t) { t.records[1] = node(kBtClassOneSelector, 0, 2, {4}); })},
        {"term count past the words", forge(cond({0, 1, 0, 2, 2, 0, 7, 0, 0}))},
        {"argument count past the words", forge(cond({0, 1, 0, 1, 2, 0, 7, 0, 3, 1}))},
        {"negative argument count", forge(cond({0, 1, 0, 1, 2, 0, 7, 0, 0xFF}))},
        {"group past the term list", forge(cond({0, 1, 0, 1, 0, 0, 0, 3, 0}))},
        {"65 arguments", forge(cond([] {
             std::vector<std::uint32_t> p = {0, 1, 0, 1, 2, 0, 7, 0, 65};
             p.resize(p.size() + 65, 0);
             return p;
         }()))},
        {"truncated file", truncated},
        {"bad magic", badMagic},
        {"version below 0000", writeTreeFile(oldVersion)},
        {"two blackboards", writeTreeFile(twoBoards)},
        {"blackboard with two chunks", writeTreeFile(badBoard)},
        {"chunk count past the data", writeTreeFile(hugeChunkCount)},
    };
    // Once for a new tree id, once while the same id is loaded: the failed
    // load leaves no root entry and no list behind either way.
    for (bool alreadyLoaded : {false, true}) {
        CBehaviorTreeRootNode* held = alreadyLoaded ? load(writeTreeFile(good)) : nullptr;
        const std::uint64_t before = poolBlocksInUse();
        const std::int32_t lists = manager.GetRootListCount();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (alreadyLoaded ? " (tree loaded)" : ""));
            EXPECT_EQ(load(c.file), nullptr);
            EXPECT_EQ(manager.GetRootListCount(), lists);
            if (held) {
                EXPECT_EQ(manager.GetRootList(0)->GetCount(), 1);
            }
            EXPECT_EQ(poolBlocksInUse(), before);
        }
        if (held) manager.UnloadTree(held);
        EXPECT_EQ(manager.GetRootListCount(), 0);
    }
}

TEST_F(BtLoad, ParallelRecordsNeedTheSystemsPermission) {
    Tree t = sequenceOfLeaves(1, 2);
    t.records[1] = node(vexa::kBtClassParallel, 0, 2, {0});
    startSystem(0);
    EXPECT_EQ(load(writeTreeFile(t)), nullptr);
    EXPECT_EQ(manager.GetRootListCount(), 0);
    startSystem(1);
    vexa::CBehaviorTreeRootNode* root = load(writeTreeFile(t));
    ASSERT_NE(root, nullptr);
    manager.UnloadTree(root);
}

}  // namespace
