#pragma once
// Shared set-up of the behaviour-tree tests: an engine system in a buffer,
// the behaviour-tree system on its heap, and a manager whose user leaves
// record what happens to them and answer from a script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/behaviortree/CBehaviorTreeManager.h"
#include "engine/behaviortree/CBehaviorTreeNodes.h"
#include "engine/behaviortree/CBehaviorTreeSystem.h"
#include "engine/core/CSystem.h"
#include "engine/fs/CFileStreams.h"
#include "support/BehaviorTreeWriter.h"
#include "support/SystemInBufferTest.h"

namespace bttest {

constexpr std::uint32_t kLeafClass = 0x1EAF0000u;

// Event log shared by the leaves of one test: "E1" entered leaf 1, "R1" ran
// it, "X1" exited it.
struct Script {
    std::string log;
    std::map<std::uint32_t, std::vector<std::int32_t>> results;  // per leaf, last one repeats
    std::map<std::uint32_t, std::int32_t> priority;
    std::map<std::uint32_t, bool> executable;
    std::map<std::uint32_t, std::size_t> step;
};

inline Script* g_script = nullptr;

class RecordingLeaf : public vexa::CBehaviorTreeLeafNode {
public:
    explicit RecordingLeaf(std::uint32_t leafId) : id(leafId) {}
    void OnEnter(vexa::CBehaviorTreeContext*, void*) override { g_script->log += "E" + std::to_string(id); }
    void OnExit(vexa::CBehaviorTreeContext*, void*) override { g_script->log += "X" + std::to_string(id); }
    std::int32_t Execute(vexa::CBehaviorTreeContext*, void*) override {
        g_script->log += "R" + std::to_string(id);
        auto& list = g_script->results[id];
        if (list.empty()) return vexa::kBtSuccess;
        std::size_t& at = g_script->step[id];
        const std::int32_t r = list[at < list.size() ? at : list.size() - 1];
        ++at;
        return r;
    }
    bool IsExecutable(void*) const override {
        auto it = g_script->executable.find(id);
        return it == g_script->executable.end() || it->second;
    }
    std::int32_t GetPriority(void*) const override {
        auto it = g_script->priority.find(id);
        return it == g_script->priority.end() ? 0 : it->second;
    }
    std::uint32_t id;
};

class RecordingManager : public vexa::CBehaviorTreeManager {
public:
    vexa::CBehaviorTreeNode* CreateNode(std::uint32_t classId, const std::uint32_t* params,
                                        std::int32_t count) override {
        if (classId != kLeafClass) return nullptr;
        return vexa::BtNew<RecordingLeaf>(count > 0 ? params[0] : 0u);
    }
    void DestroyNode(vexa::CBehaviorTreeNode** slot) override {
        vexa::BtDelete(static_cast<RecordingLeaf*>(*slot));
        *slot = nullptr;
    }
};

inline Record userLeaf(std::int32_t parent, std::uint32_t id) { return leaf(kLeafClass, parent, {id}); }

class BtFixture : public testsupport::SystemInBufferTest<16u << 20> {
protected:
    void SetUp() override {
        SystemInBufferTest::SetUp();
        if (HasFatalFailure()) return;
        startSystem(1);
        g_script = &script;
        manager.Initialize();
    }
    void TearDown() override {
        manager.Terminate();
        vexa::CBehaviorTreeSystem::Get()->Terminate();
        g_script = nullptr;
        SystemInBufferTest::TearDown();
    }
    void startSystem(std::uint8_t parallel) {
        vexa::CBehaviorTreeSystem::Get()->Terminate();
        vexa::S_BEHAVIOR_TREE_SYSTEM_DESC bt{};
        bt.parallelAllowed = parallel;
        ASSERT_TRUE(vexa::CBehaviorTreeSystem::Get()->Initialize(&bt));
    }
    // Blocks in use across all pools: a test compares it before and after.
    static std::uint64_t poolBlocksInUse() {
        vexa::CFixedSizeAllocator* fixed = vexa::CBehaviorTreeSystem::Get()->GetFixedAllocator();
        std::uint64_t used = 0;
        for (int i = 0; i < fixed->GetPoolCount(); ++i) used += fixed->GetPool(i)->GetUsedCount();
        return used;
    }
    vexa::CBehaviorTreeRootNode* load(const std::vector<std::uint8_t>& bytes, int mode = 0) {
        vexa::CMemoryInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        return manager.LoadTree(&stream, mode);
    }
    // Runs `ticks` ticks of the root (one Execute each) and returns results.
    std::vector<std::int32_t> tick(vexa::CBehaviorTreeRootNode* root, vexa::CBehaviorTreeContext* context,
                                   int ticks) {
        std::vector<std::int32_t> out;
        for (int i = 0; i < ticks; ++i) out.push_back(root->Execute(context, nullptr));
        return out;
    }

    Script script;
    RecordingManager manager;
};

}  // namespace bttest
