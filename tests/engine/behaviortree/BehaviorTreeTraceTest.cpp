// Trace paths: the entries pushed by the running composites and decorators,
// the context name and the condition outcomes, emitted after each leaf.
#include <cstdio>

#include "BtTestSupport.h"
#include "platform/Debugger.h"

namespace {

using namespace bttest;

std::vector<std::string> g_traces;
std::map<std::int32_t, bool> g_holds;

void collect(void*, const char* text) { g_traces.push_back(text); }

bool holds(std::int32_t id, std::uint8_t, vexa::CBehaviorTreeContext*, void*, const std::uint32_t*, std::int32_t) {
    return g_holds[id];
}

class BtTrace : public BtFixture {
protected:
    void SetUp() override {
        BtFixture::SetUp();
        if (HasFatalFailure()) return;
        g_traces.clear();
        g_holds.clear();
        start(true);
    }
    void start(bool withText) {
        vexa::CBehaviorTreeSystem::Get()->Terminate();
        vexa::S_BEHAVIOR_TREE_SYSTEM_DESC bt{};
        bt.parallelAllowed = 1;
        bt.traceFlag = 1;
        bt.trace = collect;
        bt.condition = holds;
        bt.textAllocator = withText ? system->GetAllocator() : nullptr;
        ASSERT_TRUE(vexa::CBehaviorTreeSystem::Get()->Initialize(&bt));
    }
    static std::string head(std::uint32_t treeId) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "[0x%x]", treeId);
        return buffer;
    }
    Tree under(std::uint32_t classId, std::vector<std::uint32_t> params, int leaves) {
        Tree t;
        t.treeId = 0x2a;
        t.records.push_back(node(vexa::kBtClassRoot, -1, 1));
        t.records.push_back(node(classId, 0, static_cast<std::uint32_t>(leaves), std::move(params)));
        for (int i = 1; i <= leaves; ++i) t.records.push_back(userLeaf(1, static_cast<std::uint32_t>(i)));
        return t;
    }
};

TEST_F(BtTrace, SequentialEntriesShowTheChildAndTheContextName) {
    vexa::CBehaviorTreeRootNode* root = load(writeTreeFile(under(vexa::kBtClassSequential, {0, 1, 0}, 2)));
    ASSERT_NE(root, nullptr);
    vexa::CBehaviorTreeContext* context = root->CreateContext();
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(context->IsTracing());
    context->GetContextName().AppendFormat("npc%d", 7);
    EXPECT_EQ(root->Execute(context, nullptr), vexa::kBtRunning);
    EXPECT_EQ(root->Execute(context, nullptr), vexa::kBtSuccess);
    // The name went into the Sequential's entry and was used up.
    EXPECT_EQ(g_traces, (std::vector<std::string>{"[0x2a]^S^0\"npc7\"^S^", "[0x2a]^S^1^S^"}));
    EXPECT_TRUE(context->IsTraceEmpty());  // popped when the Sequential exited
    root->DestroyContext(context);
    manager.UnloadTree(root);
}

TEST_F(BtTrace, LinksAndConditionsShowTheirOwnForms) {
    Tree link = under(vexa::kBtClassStaticLink, {0x1234}, 1);
    vexa::CBehaviorTreeRootNode* root = load(writeTreeFile(link));
    ASSERT_NE(root, nullptr);
    vexa::CBehaviorTreeContext* context = root->CreateContext();
    EXPECT_EQ(root->Execute(context, nullptr), vexa::kBtSuccess);
    EXPECT_EQ(g_traces, (std::vector<std::string>{"[0x2a]^S^[0x1234]^S^"}));
    root->DestroyContext(context);
    manager.UnloadTree(root);

    // A condition entry prints its text alone: the outcome of each term, and
    // "^N^" when the condition stops the run.
    g_traces.clear();
    Tree t = under(vexa::kBtClassCondition,
                   {0, 1, 0, 3, /*OR group of two*/ 1, 0, 0, 2, 0, 2, 0, 8, 0, 0, 2, 0, 9, 0, 0}, 1);
    root = load(writeTreeFile(t));
    ASSERT_NE(root, nullptr);
    context = root->CreateContext();
    g_holds = {{8, true}, {9, false}};
    EXPECT_EQ(root->Execute(context, nullptr), vexa::kBtSuccess);
    g_holds = {{8, false}, {9, false}};
    EXPECT_EQ(root->Execute(context, nullptr), vexa::kBtFailure);
    EXPECT_EQ(g_traces, (std::vector<std::string>{"[0x2a]\"^TP^^SP^\"^S^", "[0x2a]\"^FP^^FP^^N^\"^S^"}));
    root->DestroyContext(context);
    manager.UnloadTree(root);
}

TEST_F(BtTrace, TraceStackIsBoundedAndNeedsTheTextAllocator) {
    vexa::CBehaviorTreeRootNode* root = load(writeTreeFile(under(vexa::kBtClassSelector, {}, 1)));
    ASSERT_NE(root, nullptr);
    vexa::CBehaviorTreeContext* context = root->CreateContext();
    vexa::CBehaviorTreeDefaultData data;
    for (int i = 0; i < vexa::CBehaviorTreeContext::kStackSize; ++i) ASSERT_TRUE(context->PushTrace(&data));
    EXPECT_FALSE(context->PushTrace(&data));
    for (int i = 0; i < vexa::CBehaviorTreeContext::kStackSize; ++i) EXPECT_EQ(context->PopTrace(), &data);
    EXPECT_EQ(context->PopTrace(), nullptr);
    root->DestroyContext(context);
    manager.UnloadTree(root);

    // Without a text allocator nothing is traced, whatever the flag says.
    start(false);
    root = load(writeTreeFile(under(vexa::kBtClassSequential, {0, 1, 0}, 1)));
    ASSERT_NE(root, nullptr);
    context = root->CreateContext();
    EXPECT_FALSE(context->IsTracing());
    EXPECT_FALSE(context->PushTrace(&data));
    EXPECT_EQ(root->Execute(context, nullptr), vexa::kBtSuccess);
    EXPECT_TRUE(g_traces.empty());
    EXPECT_EQ(vexa::CBehaviorTreeSystem::Get()->GetScratchBuffer(2, nullptr), nullptr);
    EXPECT_FALSE(vexa::CBehaviorTreeSystem::Get()->SetScratchSize(256));
    root->DestroyContext(context);
    manager.UnloadTree(root);
}

int g_stops = 0;

class BreakOnLeaf : public vexa::IBehaviorTreeDebugger {
public:
    bool IsActive() const override { return true; }
    bool ShouldBreak(std::uint32_t nodeId) override {
        asked.push_back(nodeId);
        return nodeId == breakAt;
    }
    void OnTrace(const char* text) override { traces.push_back(text); }
    std::uint32_t breakAt = 0;
    std::vector<std::uint32_t> asked;
    std::vector<std::string> traces;
};

TEST_F(BtTrace, ActiveDebuggerIsAskedAtLeavesAndSeesTraces) {
    Tree t = under(vexa::kBtClassSequential, {0, 1, 1}, 2);
    t.records[2].nodeId = 20;
    t.records[3].nodeId = 30;
    vexa::CBehaviorTreeRootNode* root = load(writeTreeFile(t));
    ASSERT_NE(root, nullptr);
    vexa::CBehaviorTreeContext* context = root->CreateContext();
    BreakOnLeaf debugger;
    debugger.breakAt = 30;
    ASSERT_TRUE(vexa::CBehaviorTreeSystem::Get()->AttachDebugger(&debugger));
    g_stops = 0;
    platform::DebuggerStopObserver previous = platform::setDebuggerStopObserver([] { ++g_stops; });
    EXPECT_EQ(root->Execute(context, nullptr), vexa::kBtSuccess);
    platform::setDebuggerStopObserver(previous);
    vexa::CBehaviorTreeSystem::Get()->DetachDebugger();
    EXPECT_EQ(debugger.asked, (std::vector<std::uint32_t>{20, 30}));  // leaves only
    EXPECT_EQ(g_stops, 1);
    EXPECT_EQ(debugger.traces, g_traces);
    EXPECT_EQ(debugger.traces.size(), 2u);
    root->DestroyContext(context);
    manager.UnloadTree(root);
}

// Logs its ticks into the leaves' event log; inactive unless told.
class TickingDebugger : public vexa::IBehaviorTreeDebugger {
public:
    bool OnAttach() override { return accept; }
    std::int32_t OnDetach() override { return 7; }
    bool IsActive() const override { return active; }
    bool ShouldBreak(std::uint32_t) override {
        ++asked;
        return false;
    }
    void OnExecute() override { g_script->log += "T"; }
    bool accept = true;
    bool active = false;
    int asked = 0;
};

TEST_F(BtTrace, AttachedDebuggerTicksOncePerRootRunBetweenEnterAndRun) {
    vexa::CBehaviorTreeSystem* bt = vexa::CBehaviorTreeSystem::Get();
    Tree t;
    t.treeId = 0x2a;
    t.records.push_back(node(vexa::kBtClassRoot, -1, 1));
    t.records.push_back(userLeaf(0, 1));
    vexa::CBehaviorTreeRootNode* root = load(writeTreeFile(t));
    ASSERT_NE(root, nullptr);
    vexa::CBehaviorTreeContext* context = root->CreateContext();
    script.results[1] = {vexa::kBtRunning, vexa::kBtSuccess};

    TickingDebugger refusing;
    refusing.accept = false;
    EXPECT_FALSE(bt->AttachDebugger(&refusing));
    EXPECT_EQ(bt->DetachDebugger(), 0);

    // Inactive: it still ticks, but is never asked about breaks.
    TickingDebugger debugger;
    ASSERT_TRUE(bt->AttachDebugger(&debugger));
    EXPECT_FALSE(bt->AttachDebugger(&refusing));
    EXPECT_FALSE(bt->IsDebuggerActive());
    EXPECT_EQ(tick(root, context, 2), (std::vector<std::int32_t>{vexa::kBtRunning, vexa::kBtSuccess}));
    EXPECT_EQ(script.log, "E1TR1TR1X1");
    EXPECT_EQ(debugger.asked, 0);

    debugger.active = true;
    EXPECT_TRUE(bt->IsDebuggerActive());
    script.log.clear();
    tick(root, context, 1);
    EXPECT_EQ(script.log, "E1TR1X1");
    EXPECT_EQ(debugger.asked, 1);

    EXPECT_EQ(bt->DetachDebugger(), 7);
    script.log.clear();
    tick(root, context, 1);
    EXPECT_EQ(script.log, "E1R1X1");
    root->DestroyContext(context);
    manager.UnloadTree(root);
}

TEST_F(BtTrace, StringsGrowAndUseTheScratchBuffer) {
    vexa::CBehaviorTreeSystem* bt = vexa::CBehaviorTreeSystem::Get();
    ASSERT_TRUE(bt->SetScratchSize(64));
    std::int32_t size = 0;
    EXPECT_NE(bt->GetScratchBuffer(1, &size), nullptr);
    EXPECT_EQ(size, 32);
    vexa::CBehaviorTreeString s;
    s.Init();
    EXPECT_EQ(s.capacity, 4u);
    s.AppendFormat("%s", "abc");
    s.AppendFormat("-%d", 12345);
    EXPECT_STREQ(s.Text(), "abc-12345");
    // A part longer than the scratch buffer is cut to it.
    s.Clear();
    s.AppendFormat("%s", std::string(100, 'x').c_str());
    EXPECT_EQ(std::string(s.Text()).size(), 31u);
    s.Free();
    EXPECT_STREQ(s.Text(), "");
    EXPECT_TRUE(s.IsEmpty());
    bt->SetScratchSize(0);
}

}  // namespace
