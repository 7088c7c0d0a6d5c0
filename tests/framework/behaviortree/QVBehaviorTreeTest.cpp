#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/behaviortree/CBehaviorTreeNodes.h"
#include "engine/behaviortree/CBehaviorTreeSystem.h"
#include "engine/core/CSystem.h"
#include "engine/fs/CFileStreams.h"
#include "framework/behaviortree/QVBehaviorTree.h"
#include "framework/behaviortree/QVBehaviorTreeBodies.h"
#include "support/BehaviorTreeWriter.h"
#include "support/SystemInBufferTest.h"

namespace {

namespace bt = brisal::BehaviorTree;

constexpr std::uint32_t kCountLeaf = 0xC0FFEE01u;
constexpr std::uint32_t kKindLeaf = 0xC0FFEE02u;
constexpr std::uint32_t kBareLeaf = 0xC0FFEE03u;

constexpr TypeNameRecord kAgentName{"test::Agent"};
constexpr TypeNameRecord kPlayerName{"test::Player"};
constexpr TypeNameRecord kOtherName{"test::Other"};

class Agent : public bt::IUserContext {
    BRISAL_BT_USER_CONTEXT(Agent, bt::IUserContext, kAgentName)
};
class Player : public Agent {
    BRISAL_BT_USER_CONTEXT(Player, Agent, kPlayerName)
public:
    int steps = 0;
};
class Other : public bt::IUserContext {
    BRISAL_BT_USER_CONTEXT(Other, bt::IUserContext, kOtherName)
};

std::string g_log;
int g_leavesAlive = 0;

// Counts up a blackboard value and succeeds when it reaches its parameter.
class CountLeaf : public bt::ILeafNode {
public:
    CountLeaf() { ++g_leavesAlive; }
    ~CountLeaf() override { --g_leavesAlive; }
    void InitParam(const std::uint32_t* params, std::int32_t count) override { target = count ? params[0] : 1; }
    void OnEnter(bt::SystemContext*, bt::IUserContext*) override { g_log += "E"; }
    void OnExit(bt::SystemContext*, bt::IUserContext*) override { g_log += "X"; }
    std::int32_t Execute(bt::SystemContext* context, bt::IUserContext*) override {
        std::int32_t n = 0;
        context->GetInt(1, &n);
        context->SetInt(1, n + 1);
        g_log += "R";
        return n + 1 >= static_cast<std::int32_t>(target) ? 1 : 3;
    }
    const char* GetClassName() const override { return "CountLeaf"; }
    std::uint32_t target = 1;
};

// Succeeds only for a Player context.
class KindLeaf : public bt::ILeafNode {
public:
    KindLeaf() { ++g_leavesAlive; }
    ~KindLeaf() override { --g_leavesAlive; }
    std::int32_t Execute(bt::SystemContext*, bt::IUserContext* user) override {
        if (!user || !user->IsKindOf(Player::StaticTypeInfo())) return 2;
        ++static_cast<Player*>(user)->steps;
        return 1;
    }
};

class BareLeaf : public bt::ILeafNode {
public:
    BareLeaf() { ++g_leavesAlive; }
    ~BareLeaf() override { --g_leavesAlive; }
};

class TestManager : public bt::IManager {
public:
    bt::ILeafNode* CreateNode(std::uint32_t classId, const std::uint32_t* params, std::int32_t count) override {
        bt::ILeafNode* leaf = nullptr;
        if (classId == kCountLeaf) leaf = new CountLeaf;
        if (classId == kKindLeaf) leaf = new KindLeaf;
        if (classId == kBareLeaf) leaf = new BareLeaf;
        if (leaf) leaf->InitParam(params, count);
        return leaf;
    }
    bool IsUserNodeClass(std::uint32_t classId) override { return (classId & 0xFFFFFF00u) == 0xC0FFEE00u; }
};

std::int32_t g_conditionId = -1;
bool conditionFunction(std::int32_t id, std::int32_t negate, bt::SystemContext* context, bt::IUserContext*,
                       const std::uint32_t* args, std::int32_t count) {
    g_conditionId = id;
    EXPECT_EQ(negate, 0);
    std::int32_t gate = 0;
    context->GetInt(2, &gate);
    return count == 1 && args[0] == 5 && gate == 1;
}

class FrameworkBt : public testsupport::SystemInBufferTest<16u << 20> {
protected:
    void SetUp() override {
        SystemInBufferTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(bt::InitializeSystem({conditionFunction, nullptr}));
        g_log.clear();
    }
    void TearDown() override {
        bt::TerminateSystem();
        SystemInBufferTest::TearDown();
    }
    bt::RootNode* create(TestManager& manager, const std::vector<std::uint8_t>& file) {
        vexa::CMemoryInputStream stream;
        stream.Open(file.data(), 0, file.size());
        return manager.CreateTree(&stream);
    }
};

bttest::Tree agentTree() {
    bttest::Tree t;
    t.treeId = 0x51;
    t.records = {bttest::node(vexa::kBtClassRoot, -1, 1), bttest::node(vexa::kBtClassSequential, 0, 2, {0, 1, 1}),
                 bttest::leaf(kCountLeaf, 1, {3}), bttest::leaf(kKindLeaf, 1)};
    return t;
}

TEST_F(FrameworkBt, ManagerLoadsTreesAndAgentsRunThemWithTheirOwnBlackboard) {
    bttest::File f;
    f.chunks.resize(2);
    f.chunks[0].kind = bttest::Chunk::kBlackboard;
    f.chunks[0].blackboard.entries = {{1, 2, {100}}};
    f.chunks[1].tree = agentTree();
    {
        TestManager manager;
        bt::RootNode* root = create(manager, bttest::writeTreeFile(f));
        ASSERT_NE(root, nullptr);
        bt::SystemContext* a = root->CreateSystemContext();
        bt::SystemContext* b = root->CreateSystemContext();
        ASSERT_NE(a, nullptr);
        // Agents start empty: the tree's values are not carried over.
        EXPECT_FALSE(a->HasValue(1));
        Player player;
        std::vector<std::int32_t> results;
        std::int32_t r;
        do {
            r = root->Execute(a, &player);
            results.push_back(r);
        } while (r == 3 && results.size() < 10);
        EXPECT_EQ(results, (std::vector<std::int32_t>{3, 3, 1}));
        EXPECT_EQ(player.steps, 1);
        EXPECT_EQ(g_log, "ERRRX");
        std::int32_t n = 0;
        EXPECT_TRUE(a->GetInt(1, &n));
        EXPECT_EQ(n, 3);
        EXPECT_FALSE(b->HasValue(1));  // the other agent's board is its own
        // The wrong kind of agent makes the second leaf fail.
        Other other;
        b->SetInt(1, 10);
        EXPECT_EQ(root->Execute(b, &other), 2);
        root->DestroySystemContext(a);
        root->DestroySystemContext(b);
        manager.DestroyTree(root);
        EXPECT_EQ(g_leavesAlive, 0);
    }
}

TEST_F(FrameworkBt, FailedLoadsAnswerNoneAndTreesWithoutBlackboardRefuseValues) {
    TestManager manager;
    EXPECT_EQ(manager.CreateTree(nullptr), nullptr);
    std::vector<std::uint8_t> bad = bttest::writeTreeFile(agentTree());
    bad[0] = 0;
    EXPECT_EQ(create(manager, bad), nullptr);
    bttest::Tree unknownLeaf = agentTree();
    unknownLeaf.records[3] = bttest::leaf(0xBADBAD, 1);
    EXPECT_EQ(create(manager, bttest::writeTreeFile(unknownLeaf)), nullptr);
    EXPECT_EQ(g_leavesAlive, 0);
    EXPECT_EQ(manager.body->GetRootListCount(), 0);

    bt::RootNode* root = create(manager, bttest::writeTreeFile(agentTree()));
    ASSERT_NE(root, nullptr);
    bt::SystemContext* context = root->CreateSystemContext();
    const float v[4] = {};
    float out[4];
    std::int32_t i;
    std::uint64_t u;
    float f;
    EXPECT_FALSE(context->SetInt(1, 1));
    EXPECT_FALSE(context->SetFloat(1, 1));
    EXPECT_FALSE(context->SetU64(1, 1));
    EXPECT_FALSE(context->SetVector4(1, v));
    EXPECT_FALSE(context->GetInt(1, &i));
    EXPECT_FALSE(context->GetFloat(1, &f));
    EXPECT_FALSE(context->GetU64(1, &u));
    EXPECT_FALSE(context->GetVector4(1, out));
    EXPECT_FALSE(context->HasValue(1));
    context->ClearBlackboard();
    root->DestroySystemContext(context);
    manager.DestroyTree(root);
    EXPECT_EQ(g_leavesAlive, 0);
}

TEST_F(FrameworkBt, LeavesUserContextsAndTheConditionBridge) {
    // A leaf that keeps the default Execute answers 0.
    BareLeaf bare;
    EXPECT_EQ(bare.body->Execute(nullptr, nullptr), 0);
    EXPECT_EQ(bare.body->owner, &bare);
    {
        // DestroyNode of a class the application does not own deletes the node.
        TestManager manager;
        vexa::CBehaviorTreeNode* node = vexa::CreateEngineNode(vexa::kBtClassSelector, nullptr, 0);
        node->classId = vexa::kBtClassSelector;
        manager.body->DestroyNode(&node);
        EXPECT_EQ(node, nullptr);
    }
    Player player;
    Agent agent;
    EXPECT_TRUE(player.IsKindOf(Player::StaticTypeInfo()));
    EXPECT_TRUE(player.IsKindOf(Agent::StaticTypeInfo()));
    EXPECT_TRUE(player.IsKindOf(bt::IUserContext::StaticTypeInfo()));
    EXPECT_FALSE(player.IsKindOf(Other::StaticTypeInfo()));
    EXPECT_FALSE(agent.IsKindOf(Player::StaticTypeInfo()));
    EXPECT_STREQ(bt::IUserContext::StaticTypeInfo().name, "brisal::BehaviorTree::IUserContext");

    // The bridge hands the condition function a view of the context; the
    // negate flag is not passed on.
    TestManager manager;
    bttest::Tree t = agentTree();
    t.records[0].childCount = 1;
    t.records[1] = bttest::node(vexa::kBtClassCondition, 0, 1, {0, 1, 0, 1, 2, 1, 12, 0, 1, 5});
    t.records[2] = bttest::leaf(kCountLeaf, 1, {1});
    t.records.pop_back();
    bttest::File f;
    f.chunks.resize(2);
    f.chunks[0].kind = bttest::Chunk::kBlackboard;
    f.chunks[0].blackboard.entries = {{9, 2, {0}}};
    f.chunks[1].tree = t;
    bt::RootNode* root = create(manager, bttest::writeTreeFile(f));
    ASSERT_NE(root, nullptr);
    bt::SystemContext* context = root->CreateSystemContext();
    // Term negated: true while the gate value is not 1.
    EXPECT_EQ(root->Execute(context, &player), 1);
    EXPECT_EQ(g_conditionId, 12);
    context->SetInt(2, 1);
    EXPECT_EQ(root->Execute(context, &player), 2);
    root->DestroySystemContext(context);
    manager.DestroyTree(root);

    bt::TerminateSystem();
    ASSERT_TRUE(bt::InitializeSystem({nullptr, nullptr}));
    EXPECT_FALSE(bt::ConditionBridge(1, 0, nullptr, nullptr, nullptr, 0));
}

}  // namespace
