#pragma once
// The engine's node classes: root, composites, links, joints, decorators.
#include <cstdint>

#include "engine/behaviortree/CBehaviorTreeBlackboard.h"
#include "engine/behaviortree/CBehaviorTreeNode.h"

namespace vexa {

class CBehaviorTreeRootList;

enum : std::uint32_t {
    kBtClassRoot = 0xF3836309u,
    kBtClassSelector = 0x0908082Cu,
    kBtClassSequential = 0x416D418Cu,
    kBtClassPriority = 0x313FB307u,
    kBtClassProbability = 0x61BD23A4u,
    kBtClassParallel = 0x9FB4C384u,
    kBtClassOneSelector = 0xD3178794u,
    kBtClassStaticLink = 0xBD1BADA3u,
    kBtClassDynamicLink = 0xFBA44708u,
    kBtClassJoint = 0x9A4DB939u,
    kBtClassLoop = 0x7240A566u,
    kBtClassCondition = 0x2252B2CBu,
    kBtClassReverse = 0xB0445F52u,
};

// The engine node of a class id, made in the fixed-size allocator with its
// parameter words applied; null for an unknown class, for parameter values
// the class does not define, or when memory runs out.
CBehaviorTreeNode* CreateEngineNode(std::uint32_t classId, const std::uint32_t* params, std::int32_t count);
bool IsEngineClass(std::uint32_t classId);
// Whether CreateEngineNode would accept these parameter words.
bool ValidateEngineParams(std::uint32_t classId, const std::uint32_t* params, std::int32_t count);

class CBehaviorTreeRootNode : public CBehaviorTreeCompositeNode {
public:
    ~CBehaviorTreeRootNode() override;
    BtDataCreator GetDataCreator() const override;
    bool IsRoot() const override { return true; }
    bool IsExecutable(void*) const override { return true; }
    const char* GetClassName() const override { return "CBehaviorTreeRootNode"; }
    std::int32_t Execute(CBehaviorTreeContext* context, void* userContext) override;

    CBehaviorTreeContext* CreateContext();
    void DestroyContext(CBehaviorTreeContext* context);
    std::int32_t FindNodeIndex(const CBehaviorTreeNode* node) const;
    CBehaviorTreeNode* GetNode(std::int32_t i) const {
        return i >= 0 && i < nodeCount && nodes ? nodes[i] : nullptr;
    }
    bool BuildNodeMap(CBehaviorTreeNode** nodeArray);

    std::uint32_t treeId = 0;
    CBehaviorTreeRootList* rootList = nullptr;
    std::int32_t nodeCount = 0;
    CBehaviorTreeNode** nodes = nullptr;  // owned by the tree (freed at unload)
    CBehaviorTreeBlackboard blackboard;

private:
    struct MapEntry {
        std::uint64_t address;
        std::uint32_t index;
    };
    MapEntry* map = nullptr;
    std::int32_t mapCount = 0;
};

class CBehaviorTreeSelectorNode : public CBehaviorTreeCompositeNode {
public:
    BtDataCreator GetDataCreator() const override;
    const char* GetClassName() const override { return "CBehaviorTreeSelectorNode"; }
    void OnEnter(CBehaviorTreeContext* context, void* userContext) override;
    void OnExit(CBehaviorTreeContext* context, void* userContext) override;
    std::int32_t Execute(CBehaviorTreeContext* context, void* userContext) override;
};

class CBehaviorTreePriorityNode : public CBehaviorTreeCompositeNode {
public:
    BtDataCreator GetDataCreator() const override;
    const char* GetClassName() const override { return "CBehaviorTreePriorityNode"; }
    void OnEnter(CBehaviorTreeContext* context, void* userContext) override;
    void OnExit(CBehaviorTreeContext* context, void* userContext) override;
    std::int32_t Execute(CBehaviorTreeContext* context, void* userContext) override;
};

class CBehaviorTreeProbabilityNode : public CBehaviorTreePriorityNode {
public:
    const char* GetClassName() const override { return "CBehaviorTreeProbabilityNode"; }
    void OnEnter(CBehaviorTreeContext* context, void* userContext) override;
};

class CBehaviorTreeSequentialNode : public CBehaviorTreeCompositeNode {
public:
    BtDataCreator GetDataCreator() const override;
    const char* GetClassName() const override { return "CBehaviorTreeSequentialNode"; }
    void OnEnter(CBehaviorTreeContext* context, void* userContext) override;
    void OnExit(CBehaviorTreeContext* context, void* userContext) override;
    std::int32_t Execute(CBehaviorTreeContext* context, void* userContext) override;

    std::uint32_t order = 0;   // 0 file order, 1 by priority, 2 random
    std::uint32_t policy = 1;  // 0 first success, 1 all succeed, 2 run all
    std::uint32_t continueFlag = 0;
};

class CBehaviorTreeParallelNode : public CBehaviorTreeCompositeNode {
public:
    BtDataCreator GetDataCreator() const override;
    const char* GetClassName() const override { return "CBehaviorTreeParallelNode"; }
    void OnEnter(CBehaviorTreeContext* context, void* userContext) override;
    void OnExit(CBehaviorTreeContext* context, void* userContext) override;
    std::int32_t Execute(CBehaviorTreeContext* context, void* userContext) override;

    std::uint32_t policy = 0;  // 0 first success, 1 first failure, 2 all succeed, 3 all fail
};

class CBehaviorTreeOneSelectorNode : public CBehaviorTreeCompositeNode {
public:
    BtDataCreator GetDataCreator() const override;
    const char* GetClassName() const override { return "CBehaviorTreeOneSelectorNode"; }
    void OnEnter(CBehaviorTreeContext* context, void* userContext) override;
    void OnExit(CBehaviorTreeContext* context, void* userContext) override;
    std::int32_t Execute(CBehaviorTreeContext* context, void* userContext) override;

    std::uint32_t mode = 0;  // 0 highest, 1 lowest priority, 2 random, 3 weighted random

private:
    bool eligible(CBehaviorTreeContext* context, void* userContext, std::int32_t i);
};

class CBehaviorTreeStaticLinkNode : public CBehaviorTreeCompositeNode {
public:
    BtDataCreator GetDataCreator() const override;
    const char* GetClassName() const override { return "CBehaviorTreeStaticLinkNode"; }
    void OnEnter(CBehaviorTreeContext* context, void* userContext) override;
    void OnExit(CBehaviorTreeContext* context, void* userContext) override;
    std::int32_t Execute(CBehaviorTreeContext* context, void* userContext) override;

    std::uint32_t linkedTreeId = 0;
};

class CBehaviorTreeDynamicLinkNode : public CBehaviorTreeCompositeNode {
public:
    BtDataCreator GetDataCreator() const override;
    const char* GetClassName() const override { return "CBehaviorTreeDynamicLinkNode"; }
    void OnEnter(CBehaviorTreeContext* context, void* userContext) override;
    void OnExit(CBehaviorTreeContext* context, void* userContext) override;
    std::int32_t Execute(CBehaviorTreeContext* context, void* userContext) override;
};

class CBehaviorTreeJointNode : public CBehaviorTreeDynamicLinkNode {
public:
    const char* GetClassName() const override { return "CBehaviorTreeJointNode"; }
};

class CBehaviorTreeDecoratorNode : public CBehaviorTreeCompositeNode {
public:
    bool IsDecorator() const override { return true; }
    virtual bool IsConditionDecorator() const { return false; }
    const char* GetClassName() const override { return "CBehaviorTreeDecoratorNode"; }
};

class CBehaviorTreeLoopDecoratorNode : public CBehaviorTreeDecoratorNode {
public:
    BtDataCreator GetDataCreator() const override;
    const char* GetClassName() const override { return "CBehaviorTreeLoopDecoratorNode"; }
    void OnEnter(CBehaviorTreeContext* context, void* userContext) override;
    void OnExit(CBehaviorTreeContext* context, void* userContext) override;
    std::int32_t Execute(CBehaviorTreeContext* context, void* userContext) override;

    std::int32_t loopCount = 1;
    std::uint32_t mode = 0;  // 0 count, 1 until success, 2 until failure
};

class CBehaviorTreeReverseDecoratorNode : public CBehaviorTreeDecoratorNode {
public:
    BtDataCreator GetDataCreator() const override;
    const char* GetClassName() const override { return "CBehaviorTreeReverseDecoratorNode"; }
    void OnEnter(CBehaviorTreeContext* context, void* userContext) override;
    void OnExit(CBehaviorTreeContext* context, void* userContext) override;
    std::int32_t Execute(CBehaviorTreeContext* context, void* userContext) override;
};

class CBehaviorTreeConditionTerm : public CBehaviorTreeObject {
public:
    ~CBehaviorTreeConditionTerm() override;
    std::uint8_t kind = 255;  // 0 AND group, 1 OR group, 2 single term
    std::uint8_t negate = 0;
    std::uint8_t groupLength = 0;
    std::int8_t argCount = 0;
    std::uint32_t callbackId = 0xFFFFFFFFu;
    std::uint32_t* args = nullptr;
};

class CBehaviorTreeConditionDecoratorNode : public CBehaviorTreeDecoratorNode {
public:
    static constexpr std::int32_t kMaxArguments = 64;

    ~CBehaviorTreeConditionDecoratorNode() override;
    BtDataCreator GetDataCreator() const override;
    bool IsConditionDecorator() const override { return true; }
    const char* GetClassName() const override { return "CBehaviorTreeConditionDecoratorNode"; }
    void OnEnter(CBehaviorTreeContext* context, void* userContext) override;
    void OnExit(CBehaviorTreeContext* context, void* userContext) override;
    std::int32_t Execute(CBehaviorTreeContext* context, void* userContext) override;

    // Builds the terms from the words after p2; false (no terms kept) when a
    // count reaches past the words given or a term has more than 64
    // arguments.
    bool ParseTerms(const std::uint32_t* words, std::int32_t count);
    bool EvaluateCondition(CBehaviorTreeContext* context, void* userContext) {
        return evaluate(context, userContext, nullptr);
    }
    std::int32_t GetTermCount() const { return termCount; }

    std::uint8_t invert = 0;
    std::uint8_t andGroups = 1;
    std::uint8_t mode = 0;  // 0 gate, 1 while, 2 until

private:
    // With `traced` (the node's data) and tracing active, each term's outcome
    // goes into the node's trace entry.
    bool evaluate(CBehaviorTreeContext* context, void* userContext, CBehaviorTreeNodeData* traced);
    bool term(CBehaviorTreeContext* context, void* userContext, const CBehaviorTreeConditionTerm& t,
              CBehaviorTreeNodeData* traced);
    void freeTerms();

    std::int8_t termCount = 0;
    CBehaviorTreeConditionTerm* terms = nullptr;
};

}  // namespace vexa
