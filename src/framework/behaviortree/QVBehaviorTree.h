#pragma once
// The framework's view of behaviour trees: the application derives a manager
// that creates its leaves, derives its leaves and agent contexts, and runs
// trees through RootNode and SystemContext without touching engine types.
#include <cstdint>

#include "framework/core/TypeNameRecord.h"

namespace vexa {
class CBehaviorTreeContext;
class CBehaviorTreeRootNode;
class IInputStream;
}  // namespace vexa

namespace brisal::BehaviorTree {

class IUserContext;
class LeafNodeBody;
class ManagerBody;
class SystemContext;

// The type descriptor of a user-context class.
using UserContextTypeInfo = TypeNameRecord;

class IUserContext {
public:
    virtual ~IUserContext() = default;
    static const UserContextTypeInfo& StaticTypeInfo();
    virtual const UserContextTypeInfo& GetTypeInfo() const { return StaticTypeInfo(); }
    virtual bool IsKindOf(const UserContextTypeInfo& info) const { return StaticTypeInfo().sameType(info); }
};

// Gives a user-context class its descriptor, GetTypeInfo and IsKindOf;
// `Base` is the class it derives from.
#define BRISAL_BT_USER_CONTEXT(Class, Base, record)                                                        \
public:                                                                                                     \
    static const ::brisal::BehaviorTree::UserContextTypeInfo& StaticTypeInfo() { return record; }          \
    const ::brisal::BehaviorTree::UserContextTypeInfo& GetTypeInfo() const override { return record; }     \
    bool IsKindOf(const ::brisal::BehaviorTree::UserContextTypeInfo& info) const override {                \
        return record.sameType(info) || Base::IsKindOf(info);                                              \
    }

// The blackboard of one running tree; every call answers false (or does
// nothing) when the tree has no blackboard. n picks the key's n-th entry.
class SystemContext {
public:
    virtual void ClearBlackboard() = 0;
    virtual bool HasValue(std::uint32_t key) = 0;
    virtual bool SetInt(std::uint32_t key, std::int32_t value) = 0;
    virtual bool SetFloat(std::uint32_t key, float value) = 0;
    virtual bool SetU64(std::uint32_t key, std::uint64_t value) = 0;
    virtual bool SetVector4(std::uint32_t key, const float value[4]) = 0;
    virtual bool GetInt(std::uint32_t key, std::int32_t* out, std::int32_t n = 0) = 0;
    virtual bool GetFloat(std::uint32_t key, float* out, std::int32_t n = 0) = 0;
    virtual bool GetU64(std::uint32_t key, std::uint64_t* out, std::int32_t n = 0) = 0;
    virtual bool GetVector4(std::uint32_t key, float out[4], std::int32_t n = 0) = 0;
    virtual ~SystemContext() = default;
};

class SystemContextBody : public SystemContext {
public:
    explicit SystemContextBody(vexa::CBehaviorTreeContext* engineContext) : context(engineContext) {}
    void ClearBlackboard() override;
    bool HasValue(std::uint32_t key) override;
    bool SetInt(std::uint32_t key, std::int32_t value) override;
    bool SetFloat(std::uint32_t key, float value) override;
    bool SetU64(std::uint32_t key, std::uint64_t value) override;
    bool SetVector4(std::uint32_t key, const float value[4]) override;
    bool GetInt(std::uint32_t key, std::int32_t* out, std::int32_t n) override;
    bool GetFloat(std::uint32_t key, float* out, std::int32_t n) override;
    bool GetU64(std::uint32_t key, std::uint64_t* out, std::int32_t n) override;
    bool GetVector4(std::uint32_t key, float out[4], std::int32_t n) override;

    vexa::CBehaviorTreeContext* context;
};

class ILeafNode {
public:
    ILeafNode();
    virtual ~ILeafNode();
    virtual void InitParam(const std::uint32_t* params, std::int32_t count) {
        (void)params;
        (void)count;
    }
    virtual void OnEnter(SystemContext* context, IUserContext* user) {
        (void)context;
        (void)user;
    }
    virtual void OnExit(SystemContext* context, IUserContext* user) {
        (void)context;
        (void)user;
    }
    // 1 success, 2 failure, 3 running.
    virtual std::int32_t Execute(SystemContext* context, IUserContext* user) {
        (void)context;
        (void)user;
        return 0;
    }
    virtual const char* GetClassName() const { return ""; }
    virtual const char* GetUserText() const { return ""; }

    LeafNodeBody* body;
};

class RootNode {
public:
    virtual std::int32_t Execute(SystemContext* context, IUserContext* user) = 0;
    virtual SystemContext* CreateSystemContext() = 0;
    virtual void DestroySystemContext(SystemContext* context) = 0;
    virtual ~RootNode() = default;
};

class RootNodeBody : public RootNode {
public:
    explicit RootNodeBody(vexa::CBehaviorTreeRootNode* engineRoot) : root(engineRoot) {}
    std::int32_t Execute(SystemContext* context, IUserContext* user) override;
    SystemContext* CreateSystemContext() override;
    void DestroySystemContext(SystemContext* context) override;

    vexa::CBehaviorTreeRootNode* root;
};

class IManager {
public:
    IManager();
    virtual ~IManager();
    // The leaf of a class id, with its parameters passed through InitParam.
    virtual ILeafNode* CreateNode(std::uint32_t classId, const std::uint32_t* params, std::int32_t count) = 0;
    virtual bool IsUserNodeClass(std::uint32_t classId) = 0;

    RootNode* CreateTree(vexa::IInputStream* stream);
    RootNode* CreateTreeFromFile(const char* path);
    void DestroyTree(RootNode* root);

    ManagerBody* body;
};

using ConditionFunction = bool (*)(std::int32_t id, std::int32_t negate, SystemContext* context, IUserContext* user,
                                   const std::uint32_t* args, std::int32_t count);

struct SystemDesc {
    ConditionFunction condition;
    void* second;  // kept, never called
};

bool InitializeSystem(const SystemDesc& desc);
void TerminateSystem();
bool ConditionBridge(std::int32_t id, std::uint8_t negate, vexa::CBehaviorTreeContext* context, void* user,
                     const std::uint32_t* args, std::int32_t count);

}  // namespace brisal::BehaviorTree
