#include "framework/behaviortree/QVBehaviorTree.h"

#include "engine/behaviortree/CBehaviorTreeBlackboard.h"
#include "engine/behaviortree/CBehaviorTreeNodes.h"
#include "engine/behaviortree/CBehaviorTreeSystem.h"
#include "engine/core/Assert.h"
#include "engine/core/Random.h"
#include "engine/fs/CFileStreams.h"
#include "framework/behaviortree/QVBehaviorTreeBodies.h"
#include "framework/behaviortree/UserContextTypeNames.h"
#include "framework/core/QVHeapMgr.h"

namespace brisal::BehaviorTree {

namespace {

ConditionFunction g_condition = nullptr;
void* g_second = nullptr;

std::uint32_t RandomBridge(vexa::CBehaviorTreeSystem*) { return static_cast<std::uint32_t>(randRaw()); }

vexa::CBehaviorTreeBlackboard* boardOf(vexa::CBehaviorTreeContext* context) {
    return context ? context->GetBlackboard() : nullptr;
}

}  // namespace

const UserContextTypeInfo& IUserContext::StaticTypeInfo() { return kIUserContextTypeName; }

// ---------------------------------------------------------------- system context

void SystemContextBody::ClearBlackboard() {
    if (auto* b = boardOf(context)) b->Clear();
}
bool SystemContextBody::HasValue(std::uint32_t key) {
    auto* b = boardOf(context);
    return b && b->Exists(key);
}
bool SystemContextBody::SetInt(std::uint32_t key, std::int32_t value) {
    auto* b = boardOf(context);
    return b && b->SetInt(key, value);
}
bool SystemContextBody::SetFloat(std::uint32_t key, float value) {
    auto* b = boardOf(context);
    return b && b->SetFloat(key, value);
}
bool SystemContextBody::SetU64(std::uint32_t key, std::uint64_t value) {
    auto* b = boardOf(context);
    return b && b->SetU64(key, value);
}
bool SystemContextBody::SetVector4(std::uint32_t key, const float value[4]) {
    auto* b = boardOf(context);
    return b && b->SetVector4(key, value);
}
bool SystemContextBody::GetInt(std::uint32_t key, std::int32_t* out, std::int32_t n) {
    auto* b = boardOf(context);
    return b && b->GetInt(key, out, n);
}
bool SystemContextBody::GetFloat(std::uint32_t key, float* out, std::int32_t n) {
    auto* b = boardOf(context);
    return b && b->GetFloat(key, out, n);
}
bool SystemContextBody::GetU64(std::uint32_t key, std::uint64_t* out, std::int32_t n) {
    auto* b = boardOf(context);
    return b && b->GetU64(key, out, n);
}
bool SystemContextBody::GetVector4(std::uint32_t key, float out[4], std::int32_t n) {
    auto* b = boardOf(context);
    return b && b->GetVector4(key, out, n);
}

// ---------------------------------------------------------------- leaves

ILeafNode::ILeafNode() : body(vexa::BtNew<LeafNodeBody>(this)) {}

ILeafNode::~ILeafNode() { vexa::BtDelete(body); }

void LeafNodeBody::OnEnter(vexa::CBehaviorTreeContext* context, void* user) {
    SystemContextBody view(context);
    owner->OnEnter(&view, static_cast<IUserContext*>(user));
}

void LeafNodeBody::OnExit(vexa::CBehaviorTreeContext* context, void* user) {
    SystemContextBody view(context);
    owner->OnExit(&view, static_cast<IUserContext*>(user));
}

std::int32_t LeafNodeBody::Execute(vexa::CBehaviorTreeContext* context, void* user) {
    SystemContextBody view(context);
    return owner->Execute(&view, static_cast<IUserContext*>(user));
}

// ---------------------------------------------------------------- manager

vexa::CBehaviorTreeNode* ManagerBody::CreateNode(std::uint32_t classId, const std::uint32_t* params,
                                                 std::int32_t count) {
    ILeafNode* leaf = owner->CreateNode(classId, params, count);
    if (!leaf) return nullptr;
    if (!leaf->body) {
        delete leaf;
        return nullptr;
    }
    return leaf->body;
}

void ManagerBody::DestroyNode(vexa::CBehaviorTreeNode** slot) {
    if (!slot || !*slot) return;
    vexa::CBehaviorTreeNode* node = *slot;
    if (owner->IsUserNodeClass(node->classId)) {
        // The leaf owns its body and deletes it.
        delete static_cast<LeafNodeBody*>(node)->owner;
    } else {
        vexa::BtDelete(node);
    }
    *slot = nullptr;
}

IManager::IManager() : body(new ManagerBody(this)) { body->Initialize(); }

IManager::~IManager() {
    body->Terminate();
    delete body;
}

RootNode* IManager::CreateTree(vexa::IInputStream* stream) {
    if (!stream) return nullptr;
    vexa::CBehaviorTreeRootNode* root = body->LoadTree(stream, 0);
    if (!root) {
        vexa::ReportAssertion("BehaviorTree/QVBehaviorTreeManager", 95, "brisal::BehaviorTree::IManager::CreateTree");
        return nullptr;
    }
    return new RootNodeBody(root);
}

RootNode* IManager::CreateTreeFromFile(const char* path) {
    vexa::CFileInputStream stream;
    if (!path || !stream.Open(path)) {
        vexa::ReportAssertion("BehaviorTree/QVBehaviorTreeManager", 76,
                              "brisal::BehaviorTree::IManager::CreateTreeFromFile");
        return nullptr;
    }
    vexa::CBehaviorTreeRootNode* root = body->LoadTree(&stream, 0);
    stream.Close();
    if (!root) {
        vexa::ReportAssertion("BehaviorTree/QVBehaviorTreeManager", 76,
                              "brisal::BehaviorTree::IManager::CreateTreeFromFile");
        return nullptr;
    }
    return new RootNodeBody(root);
}

void IManager::DestroyTree(RootNode* root) {
    if (!root) return;
    auto* wrapper = static_cast<RootNodeBody*>(root);
    body->UnloadTree(wrapper->root);
    delete wrapper;
}

// ---------------------------------------------------------------- root

std::int32_t RootNodeBody::Execute(SystemContext* context, IUserContext* user) {
    if (!context) return vexa::kBtFailure;
    return root->Execute(static_cast<SystemContextBody*>(context)->context, user);
}

SystemContext* RootNodeBody::CreateSystemContext() {
    vexa::CBehaviorTreeContext* context = root->CreateContext();
    if (!context) return nullptr;
    // Agents start from an empty blackboard that keeps the tree's settings.
    if (vexa::CBehaviorTreeBlackboard* board = context->GetBlackboard()) board->Clear();
    return new SystemContextBody(context);
}

void RootNodeBody::DestroySystemContext(SystemContext* context) {
    if (!context) return;
    auto* body = static_cast<SystemContextBody*>(context);
    root->DestroyContext(body->context);
    delete body;
}

// ---------------------------------------------------------------- system

bool InitializeSystem(const SystemDesc& desc) {
    g_condition = desc.condition;
    g_second = desc.second;
    vexa::S_BEHAVIOR_TREE_SYSTEM_DESC engine{};
    engine.random = RandomBridge;
    engine.condition = ConditionBridge;
    QVHeapMgr* heaps = QVHeapMgr::getInstance();
    engine.mainAllocator = heaps ? heaps->getAllocator(0) : nullptr;
    engine.parallelAllowed = 1;
    engine.traceFlag = 0;
    engine.poolCount = 0;
    engine.fallBack = 1;
    return vexa::CBehaviorTreeSystem::Get()->Initialize(&engine);
}

void TerminateSystem() { vexa::CBehaviorTreeSystem::Get()->Terminate(); }

bool ConditionBridge(std::int32_t id, std::uint8_t, vexa::CBehaviorTreeContext* context, void* user,
                     const std::uint32_t* args, std::int32_t count) {
    if (!g_condition) return false;
    SystemContextBody view(context);
    return g_condition(id, 0, &view, static_cast<IUserContext*>(user), args, count);
}

}  // namespace brisal::BehaviorTree
