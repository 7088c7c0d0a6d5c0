#include "BtTestSupport.h"

namespace {

using namespace bttest;
using vexa::kBtFailure;
using vexa::kBtRunning;
using vexa::kBtSuccess;

std::map<std::int32_t, bool> g_conditions;
std::vector<std::int32_t> g_conditionCalls;

bool scriptedCondition(std::int32_t id, std::uint8_t, vexa::CBehaviorTreeContext*, void*, const std::uint32_t*,
                       std::int32_t) {
    g_conditionCalls.push_back(id);
    auto it = g_conditions.find(id);
    return it != g_conditions.end() && it->second;
}

// Words of a term list: each term {kind, negate, id, group length, args}.
struct Term {
    std::uint32_t kind, negate, id, group;
    std::vector<std::uint32_t> args;
};

std::vector<std::uint32_t> conditionParams(std::uint32_t invert, std::uint32_t andGroups, std::uint32_t mode,
                                           const std::vector<Term>& terms) {
    std::vector<std::uint32_t> p = {invert, andGroups, mode, static_cast<std::uint32_t>(terms.size())};
    for (const Term& t : terms) {
        p.insert(p.end(), {t.kind, t.negate, t.id, t.group, static_cast<std::uint32_t>(t.args.size())});
        p.insert(p.end(), t.args.begin(), t.args.end());
    }
    return p;
}

class BtNodes : public BtFixture {
protected:
    void SetUp() override {
        BtFixture::SetUp();
        g_conditions.clear();
        g_conditionCalls.clear();
        vexa::CBehaviorTreeSystem::Get()->Terminate();
        vexa::S_BEHAVIOR_TREE_SYSTEM_DESC bt{};
        bt.parallelAllowed = 1;
        bt.condition = scriptedCondition;
        ASSERT_TRUE(vexa::CBehaviorTreeSystem::Get()->Initialize(&bt));
    }
};

// Root -> one node under test -> the given leaves (ids 1..n), unless the
// records are given in full.
Tree oneNode(std::uint32_t classId, std::vector<std::uint32_t> params, int leaves) {
    Tree t;
    t.records.push_back(node(vexa::kBtClassRoot, -1, 1));
    t.records.push_back(node(classId, 0, static_cast<std::uint32_t>(leaves), std::move(params)));
    for (int i = 1; i <= leaves; ++i) t.records.push_back(userLeaf(1, static_cast<std::uint32_t>(i)));
    return t;
}

struct NodeCase {
    const char* what;
    Tree tree;
    std::map<std::uint32_t, std::vector<std::int32_t>> results;
    std::map<std::uint32_t, std::int32_t> priority;
    std::map<std::uint32_t, bool> executable;
    std::map<std::int32_t, bool> conditions;
    int ticks;
    std::vector<std::int32_t> expected;
    std::string log;
};

TEST_F(BtNodes, ResultSequencesPerNodeKind) {
    using namespace vexa;
    const std::uint32_t cond = kBtClassCondition;
    std::vector<NodeCase> cases = {
        {"selector: first fails, second starts on the next tick", oneNode(kBtClassSelector, {}, 2),
         {{1, {2}}}, {}, {}, {}, 2, {3, 1}, "E1R1X1E2R2X2"},
        {"selector skips a child that cannot run", oneNode(kBtClassSelector, {}, 2),
         {{2, {2}}}, {}, {{1, false}}, {}, 1, {2}, "E2R2X2"},
        {"sequential all-succeed, one child per tick", oneNode(kBtClassSequential, {0, 1, 0}, 3),
         {}, {}, {}, {}, 3, {3, 3, 1}, "E1R1X1E2R2X2E3R3X3"},
        {"sequential all-succeed in one tick with the continue flag", oneNode(kBtClassSequential, {0, 1, 1}, 3),
         {}, {}, {}, {}, 1, {1}, "E1R1X1E2R2X2E3R3X3"},
        {"sequential all-succeed stops at a failure", oneNode(kBtClassSequential, {0, 1, 1}, 3),
         {{2, {2}}}, {}, {}, {}, 1, {2}, "E1R1X1E2R2X2"},
        {"sequential first-success stops at a success", oneNode(kBtClassSequential, {0, 0, 1}, 3),
         {{1, {2}}}, {}, {}, {}, 1, {1}, "E1R1X1E2R2X2"},
        {"sequential first-success fails after every child failed", oneNode(kBtClassSequential, {0, 0, 1}, 2),
         {{1, {2}}, {2, {2}}}, {}, {}, {}, 1, {2}, "E1R1X1E2R2X2"},
        {"sequential run-all ignores failures", oneNode(kBtClassSequential, {0, 2, 1}, 2),
         {{1, {2}}, {2, {2}}}, {}, {}, {}, 1, {1}, "E1R1X1E2R2X2"},
        {"sequential by priority: 1, 5, 5 runs second, third, first", oneNode(kBtClassSequential, {1, 1, 1}, 3),
         {}, {{1, 1}, {2, 5}, {3, 5}}, {}, {}, 1, {1}, "E2R2X2E3R3X3E1R1X1"},
        {"sequential keeps a running child across ticks", oneNode(kBtClassSequential, {0, 1, 1}, 2),
         {{1, {3, 3, 1}}}, {}, {}, {}, 3, {3, 3, 1}, "E1R1R1R1X1E2R2X2"},
        {"priority: only negative priorities choose nothing", oneNode(kBtClassPriority, {}, 2),
         {}, {{1, -1}, {2, -5}}, {}, {}, 1, {2}, ""},
        {"priority: the earliest of the highest", oneNode(kBtClassPriority, {}, 3),
         {{3, {2}}}, {{1, 1}, {2, 4}, {3, 4}}, {}, {}, 1, {1}, "E2R2X2"},
        {"probability with total 0 enters child 0 even when it cannot run", oneNode(kBtClassProbability, {}, 2),
         {}, {}, {{1, false}}, {}, 1, {1}, "E1R1X1"},
        {"probability with two equal weights always takes the first", oneNode(kBtClassProbability, {}, 2),
         {}, {{1, 1}, {2, 1}}, {}, {}, 3, {1, 1, 1}, "E1R1X1E1R1X1E1R1X1"},
        {"one-selector lowest priority", oneNode(kBtClassOneSelector, {1}, 3),
         {}, {{1, 3}, {2, 1}, {3, 2}}, {}, {}, 1, {1}, "E2R2X2"},
        {"one-selector highest priority, running kept", oneNode(kBtClassOneSelector, {0}, 2),
         {{2, {3, 2}}}, {{1, 3}, {2, 7}}, {}, {}, 2, {3, 2}, "E2R2R2X2"},
        {"one-selector with nothing eligible fails", oneNode(kBtClassOneSelector, {0}, 1),
         {}, {}, {{1, false}}, {}, 1, {2}, ""},
        {"parallel first-success: running and success", oneNode(kBtClassParallel, {0}, 2),
         {{1, {3}}, {2, {1}}}, {}, {}, {}, 1, {1}, "E1R1E2R2X2"},
        {"parallel all-succeed waits, then fails on one failure", oneNode(kBtClassParallel, {2}, 2),
         {{1, {3, 2}}, {2, {1}}}, {}, {}, {}, 2, {3, 2}, "E1R1E2R2X2R1X1"},
        {"parallel first-failure", oneNode(kBtClassParallel, {1}, 2),
         {{1, {3, 3}}, {2, {2}}}, {}, {}, {}, 1, {2}, "E1R1E2R2X2"},
        {"parallel all-fail", oneNode(kBtClassParallel, {3}, 2),
         {{1, {2}}, {2, {2}}}, {}, {}, {}, 1, {2}, "E1R1X1E2R2X2"},
        {"parallel child that never runs keeps it running", oneNode(kBtClassParallel, {2}, 2),
         {}, {}, {{1, false}}, {}, 2, {3, 3}, "E2R2X2"},
        {"loop count 3 over a success", oneNode(kBtClassLoop, {3, 0}, 1),
         {}, {}, {}, {}, 3, {3, 3, 1}, "E1R1X1E1R1X1E1R1X1"},
        {"loop until failure ends at the failing run", oneNode(kBtClassLoop, {5, 2}, 1),
         {{1, {1, 2}}}, {}, {}, {}, 2, {3, 2}, "E1R1X1E1R1X1"},
        {"loop until success", oneNode(kBtClassLoop, {5, 1}, 1),
         {{1, {2, 2, 1}}}, {}, {}, {}, 3, {3, 3, 1}, "E1R1X1E1R1X1E1R1X1"},
        {"loop count 0 runs once", oneNode(kBtClassLoop, {0, 0}, 1),
         {{1, {2}}}, {}, {}, {}, 1, {2}, "E1R1X1"},
        {"reverse turns success into failure", oneNode(kBtClassReverse, {}, 1),
         {}, {}, {}, {}, 1, {2}, "E1R1X1"},
        {"reverse keeps running", oneNode(kBtClassReverse, {}, 1),
         {{1, {3, 2}}}, {}, {}, {}, 2, {3, 1}, "E1R1R1X1"},
        {"static link passes the result", oneNode(kBtClassStaticLink, {0x1234}, 1),
         {{1, {3, 2}}}, {}, {}, {}, 2, {3, 2}, "E1R1R1X1"},
        {"joint keeps its running child without entering it again", oneNode(kBtClassJoint, {}, 1),
         {{1, {3, 1}}}, {}, {}, {}, 2, {3, 1}, "E1R1R1X1"},
        {"dynamic link without children fails", oneNode(kBtClassDynamicLink, {}, 0),
         {}, {}, {}, {}, 1, {2}, ""},
        {"condition gate false: child never entered", oneNode(cond, conditionParams(0, 1, 0, {{2, 0, 7, 0, {}}}), 1),
         {}, {}, {}, {{7, false}}, 1, {2}, ""},
        {"condition gate true runs the child", oneNode(cond, conditionParams(0, 1, 0, {{2, 0, 7, 0, {}}}), 1),
         {{1, {3, 1}}}, {}, {}, {{7, true}}, 2, {3, 1}, "E1R1R1X1"},
        {"condition until: true condition succeeds at once", oneNode(cond, conditionParams(0, 1, 2, {{2, 0, 7, 0, {}}}), 1),
         {}, {}, {}, {{7, true}}, 1, {1}, ""},
    };
    // A tree of the root alone.
    {
        NodeCase alone{"root without child fails", {}, {}, {}, {}, {}, 1, {2}, ""};
        alone.tree.records.push_back(node(kBtClassRoot, -1, 0));
        cases.push_back(alone);
    }
    for (NodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        script = Script{};
        script.results = c.results;
        script.priority = c.priority;
        script.executable = c.executable;
        g_conditions = c.conditions;
        const std::uint64_t before = poolBlocksInUse();
        CBehaviorTreeRootNode* root = load(writeTreeFile(c.tree));
        ASSERT_NE(root, nullptr);
        CBehaviorTreeContext* context = root->CreateContext();
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(tick(root, context, c.ticks), c.expected);
        EXPECT_EQ(script.log, c.log);
        root->DestroyContext(context);
        manager.UnloadTree(root);
        EXPECT_EQ(poolBlocksInUse(), before);
    }
}

TEST_F(BtNodes, ConditionWhileRunsTheChildEachTickUntilTheConditionFails) {
    using namespace vexa;
    CBehaviorTreeRootNode* root =
        load(writeTreeFile(oneNode(kBtClassCondition, conditionParams(0, 1, 1, {{2, 0, 9, 0, {}}}), 1)));
    ASSERT_NE(root, nullptr);
    CBehaviorTreeContext* context = root->CreateContext();
    g_conditions[9] = true;
    EXPECT_EQ(tick(root, context, 2), (std::vector<std::int32_t>{3, 3}));
    g_conditions[9] = false;
    EXPECT_EQ(tick(root, context, 1), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(script.log, "E1R1X1E1R1X1");
    root->DestroyContext(context);
    manager.UnloadTree(root);
}

TEST_F(BtNodes, OneSelectorSkipsAConditionDecoratorWhoseConditionIsFalse) {
    using namespace vexa;
    Tree t;
    t.records = {node(kBtClassRoot, -1, 1), node(kBtClassOneSelector, 0, 2, {0}),
                 node(kBtClassCondition, 1, 1, conditionParams(0, 1, 0, {{2, 0, 3, 0, {}}})), userLeaf(2, 1),
                 userLeaf(1, 2)};
    script.priority = {{1, 10}, {2, 1}};
    CBehaviorTreeRootNode* root = load(writeTreeFile(t));
    ASSERT_NE(root, nullptr);
    CBehaviorTreeContext* context = root->CreateContext();
    g_conditions[3] = false;
    EXPECT_EQ(root->Execute(context, nullptr), kBtSuccess);
    EXPECT_EQ(script.log, "E2R2X2");
    g_conditions[3] = true;
    script.log.clear();
    EXPECT_EQ(root->Execute(context, nullptr), kBtSuccess);
    EXPECT_EQ(script.log, "E1R1X1");
    root->DestroyContext(context);
    manager.UnloadTree(root);
}

TEST_F(BtNodes, ConditionExpressions) {
    using namespace vexa;
    // Callbacks: 1 true, 2 false.
    g_conditions = {{1, true}, {2, false}};
    struct Case {
        const char* what;
        std::uint32_t invert, andGroups;
        std::vector<Term> terms;
        bool expected;
    };
    const Case cases[] = {
        {"AND group of true, false", 0, 1, {{0, 0, 0, 2, {}}, {2, 0, 1, 0, {}}, {2, 0, 2, 0, {}}}, false},
        {"same, inverted", 1, 1, {{0, 0, 0, 2, {}}, {2, 0, 1, 0, {}}, {2, 0, 2, 0, {}}}, true},
        {"OR of singles false, true", 0, 0, {{2, 0, 2, 0, {}}, {2, 0, 1, 0, {}}}, true},
        {"AND of singles false, true", 0, 1, {{2, 0, 2, 0, {}}, {2, 0, 1, 0, {}}}, false},
        {"negated true term", 0, 1, {{2, 1, 1, 0, {}}}, false},
        {"OR group false, true", 0, 1, {{1, 0, 0, 2, {}}, {2, 0, 2, 0, {}}, {2, 0, 1, 0, {}}}, true},
        {"empty AND group is true", 0, 1, {{0, 0, 0, 0, {}}}, true},
        {"empty OR group is false", 0, 1, {{1, 0, 0, 0, {}}}, false},
        {"empty list with AND", 0, 1, {}, true},
        {"empty list with OR", 0, 0, {}, false},
        {"unknown kind is false whatever the invert flag", 1, 1, {{5, 0, 1, 0, {}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* n = static_cast<CBehaviorTreeConditionDecoratorNode*>(
            CreateEngineNode(kBtClassCondition, conditionParams(c.invert, c.andGroups, 0, c.terms).data(),
                             static_cast<std::int32_t>(conditionParams(c.invert, c.andGroups, 0, c.terms).size())));
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->EvaluateCondition(nullptr, nullptr), c.expected);
        BtDelete(n);
    }
    // Arguments reach the callback untouched; a short cut skips the rest.
    g_conditionCalls.clear();
    std::vector<std::uint32_t> p = conditionParams(0, 1, 0, {{0, 0, 0, 2, {}}, {2, 0, 2, 0, {5, 6}}, {2, 0, 1, 0, {}}});
    auto* n = static_cast<CBehaviorTreeConditionDecoratorNode*>(
        CreateEngineNode(kBtClassCondition, p.data(), static_cast<std::int32_t>(p.size())));
    ASSERT_NE(n, nullptr);
    EXPECT_FALSE(n->EvaluateCondition(nullptr, nullptr));
    EXPECT_EQ(g_conditionCalls, (std::vector<std::int32_t>{2}));
    BtDelete(n);
}

TEST_F(BtNodes, ResumeStackHoldsTheRunningPathOnlyWhileParallelNodesAreBarred) {
    using namespace vexa;
    for (std::uint8_t parallel : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(int(parallel));
        startSystem(parallel);
        script = Script{};
        CBehaviorTreeRootNode* root = load(writeTreeFile(oneNode(kBtClassSequential, {0, 1, 0}, 3)));
        ASSERT_NE(root, nullptr);
        CBehaviorTreeContext* context = root->CreateContext();
        EXPECT_EQ(root->Execute(context, nullptr), kBtRunning);
        // The Sequential's data below the root's.
        EXPECT_EQ(context->GetResumeDepth(), parallel ? 0 : 2);
        EXPECT_EQ(root->Execute(context, nullptr), kBtRunning);
        EXPECT_EQ(root->Execute(context, nullptr), kBtSuccess);
        EXPECT_TRUE(context->IsResumeEmpty());
        EXPECT_EQ(script.log, "E1R1X1E2R2X2E3R3X3");
        root->DestroyContext(context);
        manager.UnloadTree(root);
    }
}

TEST_F(BtNodes, ResumePushPastTheStackIsRefused) {
    using namespace vexa;
    startSystem(0);
    CBehaviorTreeRootNode* root = load(writeTreeFile(oneNode(kBtClassSelector, {}, 1)));
    ASSERT_NE(root, nullptr);
    CBehaviorTreeContext* context = root->CreateContext();
    CBehaviorTreeDefaultData data;
    for (int i = 0; i < CBehaviorTreeContext::kStackSize; ++i) ASSERT_TRUE(context->PushResume(&data));
    EXPECT_FALSE(context->PushResume(&data));
    EXPECT_EQ(context->GetResumeDepth(), CBehaviorTreeContext::kStackSize);
    context->ClearResume();
    root->DestroyContext(context);
    manager.UnloadTree(root);
}

TEST_F(BtNodes, CompositeChildArrayAndFreshContext) {
    using namespace vexa;
    auto* sel = static_cast<CBehaviorTreeCompositeNode*>(CreateEngineNode(kBtClassSelector, nullptr, 0));
    ASSERT_EQ(sel->AllocateChildren(2), 1);
    CBehaviorTreeLeafNode a, b, c;
    EXPECT_EQ(sel->AddChild(&a), 1);
    EXPECT_EQ(sel->AddChild(&b), 1);
    EXPECT_EQ(sel->AddChild(&c), -2);
    EXPECT_EQ(sel->GetChildCount(), 2);
    EXPECT_EQ(sel->GetChild(2), nullptr);
    BtDelete(sel);

    CBehaviorTreeRootNode* root = load(writeTreeFile(oneNode(kBtClassSequential, {0, 1, 0}, 2)));
    CBehaviorTreeContext* context = root->CreateContext();
    // The root keeps the default data, the sequential node its own kind.
    auto* rootData = dynamic_cast<CBehaviorTreeDefaultData*>(context->GetDataAt(0));
    ASSERT_NE(rootData, nullptr);
    EXPECT_EQ(rootData->current, -1);
    EXPECT_EQ(rootData->next, -1);
    ASSERT_NE(context->GetDataAt(1), nullptr);
    EXPECT_EQ(dynamic_cast<CBehaviorTreeDefaultData*>(context->GetDataAt(1)), nullptr);
    EXPECT_EQ(context->GetDataAt(1)->GetCurrentIndex(), -1);
    EXPECT_EQ(context->GetDataAt(2), nullptr);  // leaves keep no data
    EXPECT_EQ(context->GetBlackboard(), nullptr);  // the tree has none
    EXPECT_EQ(root->FindNodeIndex(root->GetNode(2)), 2);
    EXPECT_EQ(root->FindNodeIndex(&a), -1);
    root->DestroyContext(context);
    manager.UnloadTree(root);
}

}  // namespace

namespace {

using namespace bttest;

class BytesOut : public vexa::IOutputStream {
public:
    std::uint64_t WriteByte(std::uint8_t b) override {
        bytes.push_back(b);
        return 1;
    }
    std::vector<std::uint8_t> bytes;
};

class BtState : public BtFixture {};

TEST_F(BtState, SavedContextsLoadIntoFreshOnesWithEitherByteOrder) {
    using namespace vexa;
    Tree t;
    t.records = {node(kBtClassRoot, -1, 1),         node(kBtClassSequential, 0, 3, {0, 1, 1}),
                 node(kBtClassLoop, 1, 1, {3, 0}),  userLeaf(2, 1),
                 node(kBtClassParallel, 1, 2, {2}), userLeaf(4, 2),
                 userLeaf(4, 3),                    userLeaf(1, 4)};
    script.results = {{2, {3}}};
    CBehaviorTreeRootNode* root = load(writeTreeFile(t));
    ASSERT_NE(root, nullptr);
    CBehaviorTreeContext* running = root->CreateContext();
    // Loop runs its child three times (running twice), then the parallel
    // starts with one child running.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(root->Execute(running, nullptr), kBtRunning);
    BytesOut plain, swapped;
    CBehaviorTreeStateWriter w(&plain, false), ws(&swapped, true);
    ASSERT_TRUE(running->SaveState(w));
    ASSERT_TRUE(running->SaveState(ws));
    EXPECT_EQ(plain.bytes.size(), running->GetStateSize());
    EXPECT_NE(plain.bytes, swapped.bytes);
    EXPECT_GT(running->GetMemorySize(), running->GetStateSize());

    for (bool swap : {false, true}) {
        SCOPED_TRACE(swap);
        const std::vector<std::uint8_t>& source = swap ? swapped.bytes : plain.bytes;
        CBehaviorTreeContext* fresh = root->CreateContext();
        CMemoryInputStream in;
        in.Open(source.data(), 0, source.size());
        CBehaviorTreeStateReader r(&in, swap);
        ASSERT_TRUE(fresh->LoadState(r));
        BytesOut again;
        CBehaviorTreeStateWriter w2(&again, false);
        ASSERT_TRUE(fresh->SaveState(w2));
        EXPECT_EQ(again.bytes, plain.bytes);
        root->DestroyContext(fresh);
    }
    // A short stream fails the load.
    CBehaviorTreeContext* fresh = root->CreateContext();
    CMemoryInputStream cut;
    cut.Open(plain.bytes.data(), 0, plain.bytes.size() - 1);
    CBehaviorTreeStateReader r(&cut, false);
    EXPECT_FALSE(fresh->LoadState(r));
    root->DestroyContext(fresh);
    root->DestroyContext(running);
    manager.UnloadTree(root);
}

}  // namespace
