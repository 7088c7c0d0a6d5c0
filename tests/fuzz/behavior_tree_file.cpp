// Tree files (".g1bt") and bare tree blocks through the behaviour-tree
// manager; a tree that loads is run for a few ticks and unloaded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/behaviortree/CBehaviorTreeManager.h"
#include "engine/behaviortree/CBehaviorTreeNodes.h"
#include "engine/behaviortree/CBehaviorTreeSystem.h"
#include "engine/core/CSystem.h"
#include "engine/fs/CFileStreams.h"
#include "support/BehaviorTreeWriter.h"

namespace {

constexpr std::uint32_t kLeafClass = 0x1EAF0000u;

class Leaf : public vexa::CBehaviorTreeLeafNode {
public:
    explicit Leaf(std::uint32_t r) : result(r % 4) {}
    std::int32_t Execute(vexa::CBehaviorTreeContext*, void*) override { return static_cast<std::int32_t>(result); }
    std::uint32_t result;
};

class Manager : public vexa::CBehaviorTreeManager {
public:
    vexa::CBehaviorTreeNode* CreateNode(std::uint32_t classId, const std::uint32_t* params,
                                        std::int32_t count) override {
        if (classId != kLeafClass) return nullptr;
        return vexa::BtNew<Leaf>(count > 0 ? params[0] : 1u);
    }
    void DestroyNode(vexa::CBehaviorTreeNode** slot) override {
        vexa::BtDelete(static_cast<Leaf*>(*slot));
        *slot = nullptr;
    }
};

bool condition(std::int32_t id, std::uint8_t, vexa::CBehaviorTreeContext*, void*, const std::uint32_t*, std::int32_t) {
    return (id & 1) != 0;
}

Manager* setUp() {
    static std::vector<std::uint8_t> memory(8u << 20);
    static Manager* manager = [] {
        vexa::S_SYSTEM_DESC desc{};
        vexa::CSystem::CreateInBuffer(memory.data(), memory.size(), &desc);
        vexa::S_BEHAVIOR_TREE_SYSTEM_DESC bt{};
        bt.parallelAllowed = 1;
        bt.condition = condition;
        vexa::CBehaviorTreeSystem::Get()->Initialize(&bt);
        auto* m = new Manager;
        m->Initialize();
        return m;
    }();
    return manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Manager* manager = setUp();
    for (int mode = 0; mode < 2; ++mode) {
        vexa::CMemoryInputStream stream;
        stream.Open(data, 0, size);
        vexa::CBehaviorTreeRootNode* root = manager->LoadTree(&stream, mode);
        if (!root) continue;
        if (vexa::CBehaviorTreeContext* context = root->CreateContext()) {
            for (int tick = 0; tick < 8; ++tick) root->Execute(context, nullptr);
            root->DestroyContext(context);
        }
        manager->UnloadTree(root);
    }
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using namespace bttest;
    auto leafRecord = [](std::int32_t parent, std::uint32_t result) { return leaf(kLeafClass, parent, {result}); };
    std::vector<std::vector<uint8_t>> seeds;
    const std::uint32_t composites[][4] = {
        {vexa::kBtClassSelector, 0, 0, 0},   {vexa::kBtClassSequential, 1, 1, 1},
        {vexa::kBtClassPriority, 0, 0, 0},   {vexa::kBtClassProbability, 0, 0, 0},
        {vexa::kBtClassParallel, 2, 0, 0},   {vexa::kBtClassOneSelector, 3, 0, 0},
        {vexa::kBtClassStaticLink, 9, 0, 0}, {vexa::kBtClassJoint, 0, 0, 0},
        {vexa::kBtClassLoop, 3, 1, 0},       {vexa::kBtClassReverse, 0, 0, 0},
    };
    for (const auto& c : composites) {
        Tree t;
        t.treeId = c[0];
        t.records = {node(vexa::kBtClassRoot, -1, 1), node(c[0], 0, 2, {c[1], c[2], c[3]}), leafRecord(1, 3),
                     leafRecord(1, 1)};
        seeds.push_back(writeTreeFile(t));
        seeds.push_back(writeTreeBlock(t));
    }
    Tree cond;
    cond.records = {node(vexa::kBtClassRoot, -1, 1),
                    node(vexa::kBtClassCondition, 0, 1, {0, 1, 1, 3, 0, 0, 0, 2, 0, 2, 1, 3, 1, 7, 2, 0, 5, 0, 0}),
                    leafRecord(1, 1)};
    File withBoard;
    withBoard.chunks.resize(3);
    withBoard.chunks[0].kind = Chunk::kUnknown;
    withBoard.chunks[1].tree = cond;
    withBoard.chunks[2].kind = Chunk::kBlackboard;
    withBoard.chunks[2].blackboard.entries = {{1, 2, {5}}, {2, 0, {1, 2, 3, 4}}, {3, 7, {}}};
    seeds.push_back(writeTreeFile(withBoard));
    return seeds;
}
