#pragma once
// Engine-side bodies of the framework's manager and leaf interfaces.
#include "engine/behaviortree/CBehaviorTreeManager.h"
#include "engine/behaviortree/CBehaviorTreeNode.h"
#include "framework/behaviortree/QVBehaviorTree.h"

namespace brisal::BehaviorTree {

class ManagerBody : public vexa::CBehaviorTreeManager {
public:
    explicit ManagerBody(IManager* manager) : owner(manager) {}
    vexa::CBehaviorTreeNode* CreateNode(std::uint32_t classId, const std::uint32_t* params,
                                        std::int32_t count) override;
    void DestroyNode(vexa::CBehaviorTreeNode** slot) override;

    IManager* owner;
};

class LeafNodeBody : public vexa::CBehaviorTreeLeafNode {
public:
    explicit LeafNodeBody(ILeafNode* leaf) : owner(leaf) {}
    void OnEnter(vexa::CBehaviorTreeContext* context, void* user) override;
    void OnExit(vexa::CBehaviorTreeContext* context, void* user) override;
    std::int32_t Execute(vexa::CBehaviorTreeContext* context, void* user) override;
    const char* GetUserClassName() const override { return owner->GetClassName(); }
    const char* GetUserText() const override { return owner->GetUserText(); }

    ILeafNode* owner;
};

}  // namespace brisal::BehaviorTree
