#pragma once
// Turns tree files into trees of node objects shared by tree id, and takes
// them back when their last user unloads them.
#include <cstdint>

#include "engine/behaviortree/CBehaviorTreeObject.h"

namespace vexa {

class CBehaviorTreeNode;
class CBehaviorTreeRootNode;
class IInputStream;
class IMemoryAllocator;

// The roots handed out for one tree id: one entry per outstanding load.
class CBehaviorTreeRootList : public CBehaviorTreeObject {
public:
    ~CBehaviorTreeRootList() override { Free(); }
    bool Init(std::uint32_t treeId, IMemoryAllocator* allocator, std::int32_t room);
    bool Append(CBehaviorTreeRootNode* root);
    bool Remove(CBehaviorTreeRootNode* root);
    bool Contains(const CBehaviorTreeRootNode* root) const;
    CBehaviorTreeRootNode* GetRoot(std::int32_t i) const { return i >= 0 && i < count ? roots[i] : nullptr; }
    std::int32_t GetCount() const { return count; }
    std::uint32_t GetTreeId() const { return treeId; }
    void Free();

private:
    IMemoryAllocator* allocator = nullptr;
    std::uint32_t treeId = 0;
    CBehaviorTreeRootNode** roots = nullptr;
    std::int32_t count = 0;
    std::int32_t capacity = 0;
};

class CBehaviorTreeManager {
public:
    static constexpr std::int32_t kMaxParams = 128;
    static constexpr std::int32_t kMaxName = 255;

    CBehaviorTreeManager() = default;
    virtual ~CBehaviorTreeManager();
    virtual bool Initialize();
    virtual void Terminate();
    virtual CBehaviorTreeNode* CreateNodeNamed(std::uint32_t classId, const std::uint32_t* params,
                                               std::int32_t count, const char* name);
    virtual CBehaviorTreeNode* CreateNode(std::uint32_t classId, const std::uint32_t* params, std::int32_t count);
    virtual void DestroyNode(CBehaviorTreeNode** slot);

    // Mode 0: a whole tree file; mode 1: one bare tree block. Null on any
    // failure, with nothing of the failed load left behind.
    CBehaviorTreeRootNode* LoadTree(IInputStream* stream, std::int32_t mode);
    void UnloadTree(CBehaviorTreeRootNode* root);
    bool RegisterRoot(CBehaviorTreeRootNode* root);
    void DestroySubtree(CBehaviorTreeNode* node);

    std::int32_t GetRootListCount() const { return listCount; }
    CBehaviorTreeRootList* GetRootList(std::int32_t i) const { return i >= 0 && i < listCount ? lists[i] : nullptr; }

private:
    CBehaviorTreeRootNode* readTreeFile(IInputStream* stream);
    CBehaviorTreeRootNode* readTreeBlock(IInputStream* stream);
    void unload(CBehaviorTreeRootNode* root);
    CBehaviorTreeRootList* findList(std::uint32_t treeId) const;
    bool addList(CBehaviorTreeRootList* list);
    void removeList(CBehaviorTreeRootList* list);
    void destroyNode(CBehaviorTreeNode* node);

    CBehaviorTreeRootList** lists = nullptr;
    std::int32_t listCount = 0;
    std::int32_t listCapacity = 0;
};

}  // namespace vexa
