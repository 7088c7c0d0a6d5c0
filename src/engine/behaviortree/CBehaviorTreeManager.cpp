#include "engine/behaviortree/CBehaviorTreeManager.h"

#include <cstring>

#include "engine/behaviortree/CBehaviorTreeNodes.h"
#include "engine/behaviortree/CBehaviorTreeSystem.h"
#include "engine/core/CCriticalSection.h"
#include "engine/core/CSystem.h"
#include "engine/fs/IInputStream.h"

namespace vexa {

namespace {

const AllocInfo kBtInfo{kAllocTagBehaviorTree, 0, nullptr};

bool behaviorTreeManagerReadAll(IInputStream* stream, void* dst, std::uint64_t n) {
    std::uint64_t done = 0;
    while (done < n) {
        const std::uint64_t got = stream->Read(dst, done, n - done);
        if (got == 0) return false;
        done += got;
    }
    return true;
}

bool behaviorTreeManagerReadU32(IInputStream* stream, std::uint32_t* out) {
    std::uint8_t b[4];
    if (!behaviorTreeManagerReadAll(stream, b, 4)) return false;
    *out = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
    return true;
}

std::uint32_t readLe32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

constexpr std::uint32_t magic(const char (&s)[5]) {
    return std::uint32_t(std::uint8_t(s[0])) | std::uint32_t(std::uint8_t(s[1])) << 8 |
           std::uint32_t(std::uint8_t(s[2])) << 16 | std::uint32_t(std::uint8_t(s[3])) << 24;
}

struct LockScope {
    LockScope() : section(CBehaviorTreeSystem::Get()->GetLock()) {
        if (section) section->Enter();
    }
    ~LockScope() {
        if (section) section->Leave();
    }
    CCriticalSection* section;
};

struct Slot {
    CBehaviorTreeNode* node;
    std::int32_t parent;
    std::uint32_t childCount;
    std::uint8_t shared;
    std::uint8_t appendedRoot;  // this load added a root entry to a list
};

}  // namespace

// ---------------------------------------------------------------- root list

bool CBehaviorTreeRootList::Init(std::uint32_t id, IMemoryAllocator* alloc, std::int32_t room) {
    Free();
    if (!alloc) {
        CSystem* system = CSystem::Get();
        alloc = system ? system->GetAllocator() : nullptr;
    }
    if (!alloc) return false;
    if (room < 1) room = 1;
    roots = static_cast<CBehaviorTreeRootNode**>(alloc->Alloc(sizeof(CBehaviorTreeRootNode*) * room, &kBtInfo));
    if (!roots) return false;
    allocator = alloc;
    treeId = id;
    capacity = room;
    count = 0;
    return true;
}

bool CBehaviorTreeRootList::Append(CBehaviorTreeRootNode* root) {
    if (count == capacity) {
        const std::int32_t room = capacity + 64;
        auto* grown = static_cast<CBehaviorTreeRootNode**>(allocator->Alloc(sizeof(CBehaviorTreeRootNode*) * room, &kBtInfo));
        if (!grown) return false;
        std::memcpy(grown, roots, sizeof(CBehaviorTreeRootNode*) * count);
        allocator->Free(roots);
        roots = grown;
        capacity = room;
    }
    roots[count++] = root;
    return true;
}

bool CBehaviorTreeRootList::Remove(CBehaviorTreeRootNode* root) {
    for (std::int32_t i = 0; i < count; ++i)
        if (roots[i] == root) {
            std::memmove(&roots[i], &roots[i + 1], sizeof(CBehaviorTreeRootNode*) * (count - i - 1));
            --count;
            return true;
        }
    return false;
}

bool CBehaviorTreeRootList::Contains(const CBehaviorTreeRootNode* root) const {
    for (std::int32_t i = 0; i < count; ++i)
        if (roots[i] == root) return true;
    return false;
}

void CBehaviorTreeRootList::Free() {
    if (roots && allocator) allocator->Free(roots);
    roots = nullptr;
    count = capacity = 0;
}

// ---------------------------------------------------------------- manager

CBehaviorTreeManager::~CBehaviorTreeManager() { Terminate(); }

bool CBehaviorTreeManager::Initialize() {
    if (lists) return true;
    lists = static_cast<CBehaviorTreeRootList**>(CBehaviorTreeSystem::Get()->Alloc(sizeof(CBehaviorTreeRootList*) * 128));
    if (!lists) return false;
    listCapacity = 128;
    listCount = 0;
    return true;
}

void CBehaviorTreeManager::Terminate() {
    CBehaviorTreeSystem* system = CBehaviorTreeSystem::Get();
    for (std::int32_t i = 0; i < listCount; ++i) BtDelete(lists[i]);
    if (lists) system->Free(lists);
    lists = nullptr;
    listCount = listCapacity = 0;
}

CBehaviorTreeNode* CBehaviorTreeManager::CreateNodeNamed(std::uint32_t classId, const std::uint32_t* params,
                                                         std::int32_t count, const char*) {
    return CreateNode(classId, params, count);
}

CBehaviorTreeNode* CBehaviorTreeManager::CreateNode(std::uint32_t, const std::uint32_t*, std::int32_t) {
    return nullptr;
}

void CBehaviorTreeManager::DestroyNode(CBehaviorTreeNode**) {}

CBehaviorTreeRootList* CBehaviorTreeManager::findList(std::uint32_t treeId) const {
    for (std::int32_t i = 0; i < listCount; ++i)
        if (lists[i]->GetTreeId() == treeId) return lists[i];
    return nullptr;
}

bool CBehaviorTreeManager::addList(CBehaviorTreeRootList* list) {
    if (!lists && !Initialize()) return false;
    if (listCount == listCapacity) {
        void* grown = CBehaviorTreeSystem::Get()->Realloc(lists, sizeof(CBehaviorTreeRootList*) * (listCapacity + 64));
        if (!grown) return false;
        lists = static_cast<CBehaviorTreeRootList**>(grown);
        listCapacity += 64;
    }
    lists[listCount++] = list;
    return true;
}

void CBehaviorTreeManager::removeList(CBehaviorTreeRootList* list) {
    for (std::int32_t i = 0; i < listCount; ++i)
        if (lists[i] == list) {
            std::memmove(&lists[i], &lists[i + 1], sizeof(CBehaviorTreeRootList*) * (listCount - i - 1));
            --listCount;
            break;
        }
    BtDelete(list);
}

void CBehaviorTreeManager::destroyNode(CBehaviorTreeNode* node) {
    if (!node) return;
    if (!node->IsUserNode() && (node->IsComposite() || node->IsRoot())) {
        BtDelete(node);  // the composite's destructor frees its child array
        return;
    }
    if (node->IsComposite()) static_cast<CBehaviorTreeCompositeNode*>(node)->FreeChildren();
    DestroyNode(&node);
}

void CBehaviorTreeManager::DestroySubtree(CBehaviorTreeNode* node) {
    if (!node) return;
    if (node->IsComposite()) {
        auto* composite = static_cast<CBehaviorTreeCompositeNode*>(node);
        for (std::int32_t i = 0; i < composite->GetChildCount(); ++i) DestroySubtree(composite->GetChild(i));
        composite->FreeChildren();
    }
    destroyNode(node);
}

bool CBehaviorTreeManager::RegisterRoot(CBehaviorTreeRootNode* root) {
    if (!root || root->classId != kBtClassRoot) return false;
    CBehaviorTreeRootList* list = findList(root->treeId);
    if (!list) {
        list = BtNew<CBehaviorTreeRootList>();
        if (!list || !list->Init(root->treeId, CBehaviorTreeSystem::Get()->GetFixedAllocator(), 8) || !addList(list)) {
            BtDelete(list);
            return false;
        }
    }
    const bool fresh = list->GetCount() == 0;
    if (!list->Append(root)) return false;
    if (fresh) root->rootList = list;
    return true;
}

CBehaviorTreeRootNode* CBehaviorTreeManager::LoadTree(IInputStream* stream, std::int32_t mode) {
    if (!stream || (mode != 0 && mode != 1)) return nullptr;
    LockScope lock;
    return mode == 0 ? readTreeFile(stream) : readTreeBlock(stream);
}

void CBehaviorTreeManager::UnloadTree(CBehaviorTreeRootNode* root) {
    if (!root || !root->IsRoot()) return;
    LockScope lock;
    unload(root);
}

void CBehaviorTreeManager::unload(CBehaviorTreeRootNode* root) {
    CBehaviorTreeRootList* list = root->rootList;
    bool known = false;
    for (std::int32_t i = 0; i < listCount && !known; ++i) known = lists[i] == list;
    if (!known) return;
    if (list->GetCount() == 1) {
        for (std::int32_t i = 0; i < root->nodeCount; ++i) {
            CBehaviorTreeNode* node = root->GetNode(i);
            if (node && node != root) destroyNode(node);
        }
        CBehaviorTreeSystem::Get()->FixedFree(root->nodes);
        root->nodes = nullptr;
        list->Remove(root);
        BtDelete(root);
    } else {
        list->Remove(root);
    }
    if (list->GetCount() == 0) removeList(list);
}

CBehaviorTreeRootNode* CBehaviorTreeManager::readTreeBlock(IInputStream* stream) {
    std::uint8_t head[16];
    if (!behaviorTreeManagerReadAll(stream, head, sizeof head) || std::memcmp(head, "WVBT", 4) != 0) return nullptr;
    const std::uint32_t treeId = readLe32(head + 8);
    std::uint32_t word;
    if (!behaviorTreeManagerReadU32(stream, &word)) return nullptr;
    const std::int32_t nodeCount = static_cast<std::int32_t>(word);
    if (nodeCount <= 0) return nullptr;

    CBehaviorTreeSystem* system = CBehaviorTreeSystem::Get();
    CBehaviorTreeRootList* list = findList(treeId);
    CBehaviorTreeRootNode* sharedRoot = list ? list->GetRoot(0) : nullptr;
    // A block for a loaded tree id must describe that tree.
    if (sharedRoot && sharedRoot->nodeCount != nodeCount) return nullptr;
    if (!list) {
        list = BtNew<CBehaviorTreeRootList>();
        if (!list || !list->Init(treeId, system->GetFixedAllocator(), 8) || !addList(list)) {
            BtDelete(list);
            return nullptr;
        }
    }

    // The count is trusted only as far as records arrive: the scratch table
    // grows with the records read, and nothing sized by the count or by a
    // child count is allocated before every record is in.
    Slot* slots = nullptr;
    std::int32_t filled = 0;
    std::int32_t room = 0;
    CBehaviorTreeNode** nodeArray = nullptr;
    std::uint32_t params[kMaxParams];
    char name[kMaxName + 1];
    std::uint32_t nodeId = 0xFFFFFFFFu;
    bool ok = true;

    for (std::int32_t i = 0; i < nodeCount && ok; ++i) {
        ok = false;
        std::uint32_t flags, classId, parentWord, childCount, paramWord;
        if (!behaviorTreeManagerReadU32(stream, &flags) || !behaviorTreeManagerReadU32(stream, &classId)) break;
        if ((flags & 4) && !behaviorTreeManagerReadU32(stream, &nodeId)) break;
        if (!behaviorTreeManagerReadU32(stream, &parentWord) || !behaviorTreeManagerReadU32(stream, &childCount) || !behaviorTreeManagerReadU32(stream, &paramWord)) break;
        const std::int32_t parent = static_cast<std::int32_t>(parentWord);
        const std::int32_t n = static_cast<std::int32_t>(paramWord);
        if (n < 0) break;
        const std::int32_t kept = n < kMaxParams ? n : kMaxParams;
        std::uint8_t raw[kMaxParams * 4];
        if (!behaviorTreeManagerReadAll(stream, raw, std::uint64_t(kept) * 4)) break;
        for (std::int32_t k = 0; k < kept; ++k) params[k] = readLe32(raw + 4 * k);
        bool skipped = true;
        for (std::int32_t k = kept; k < n && skipped; ++k) skipped = behaviorTreeManagerReadAll(stream, raw, 4);
        if (!skipped) break;
        const char* nodeName = nullptr;
        if (flags & 2) {
            std::uint32_t length;
            if (!behaviorTreeManagerReadU32(stream, &length) || length > static_cast<std::uint32_t>(kMaxName)) break;
            if (!behaviorTreeManagerReadAll(stream, name, length)) break;
            name[length] = 0;
            nodeName = name;
        }
        // The records must form one tree under record 0.
        const bool userLeaf = (flags & 1) != 0;
        const bool rootClass = !userLeaf && classId == kBtClassRoot;
        if (parent < -1 || parent >= nodeCount || parent == i) break;
        if (i == 0 ? (!rootClass || parent != -1) : rootClass) break;
        if (childCount > static_cast<std::uint32_t>(nodeCount - 1)) break;
        if (!userLeaf && classId == kBtClassParallel && !system->IsParallelAllowed()) break;

        if (filled == room) {
            const std::int32_t grown = room ? (room * 2 < nodeCount ? room * 2 : nodeCount) : (nodeCount < 16 ? nodeCount : 16);
            auto* bigger = static_cast<Slot*>(system->SecondAlloc(sizeof(Slot) * std::uint64_t(grown)));
            if (!bigger) break;
            if (slots) {
                std::memcpy(bigger, slots, sizeof(Slot) * filled);
                system->SecondFree(slots);
            }
            slots = bigger;
            room = grown;
        }
        Slot slot{nullptr, parent, childCount, 0, 0};
        CBehaviorTreeNode* node = sharedRoot ? sharedRoot->GetNode(i) : nullptr;
        if (node) {
            // A block for a loaded tree must repeat that tree's records.
            if (node->classId != classId || (!userLeaf && !ValidateEngineParams(classId, params, kept))) break;
            slot.shared = 1;
            if (userLeaf) node->flags |= 1;
        } else if (userLeaf) {
            node = nodeName ? CreateNodeNamed(classId, params, kept, nodeName) : CreateNode(classId, params, kept);
            if (!node) break;
            node->flags |= 1;
        } else {
            node = CreateEngineNode(classId, params, kept);
            if (!node) break;
        }
        slot.node = node;
        if (!slot.shared) {
            node->classId = classId;
            node->nodeId = nodeId;
        }
        slots[filled++] = slot;
        if (rootClass) {
            auto* root = static_cast<CBehaviorTreeRootNode*>(node);
            if (!slot.shared) {
                root->treeId = treeId;
                root->nodeCount = nodeCount;
                root->rootList = list;
            }
            if (!list->Append(root)) break;
            slots[filled - 1].appendedRoot = 1;
        }
        ok = true;
    }

    if (ok && !sharedRoot) {
        nodeArray = static_cast<CBehaviorTreeNode**>(system->FixedAlloc(sizeof(CBehaviorTreeNode*) * std::uint64_t(nodeCount)));
        ok = nodeArray != nullptr;
        for (std::int32_t i = 0; ok && i < nodeCount; ++i) {
            nodeArray[i] = slots[i].node;
            if (slots[i].node->IsComposite() && slots[i].childCount > 0)
                ok = static_cast<CBehaviorTreeCompositeNode*>(slots[i].node)->AllocateChildren(slots[i].childCount) == 1;
        }
        for (std::int32_t i = 0; ok && i < nodeCount; ++i)
            if (slots[i].parent >= 0) CBehaviorTreeContext::AttachChild(slots[slots[i].parent].node, slots[i].node);
        if (ok) {
            auto* root = static_cast<CBehaviorTreeRootNode*>(slots[0].node);
            ok = root->BuildNodeMap(nodeArray);
            if (!ok) root->nodes = nullptr;
        }
    }

    CBehaviorTreeRootNode* result = nullptr;
    if (ok) {
        result = static_cast<CBehaviorTreeRootNode*>(slots[0].node);
    } else {
        for (std::int32_t i = 0; i < filled; ++i) {
            Slot& s = slots[i];
            if (s.appendedRoot) list->Remove(static_cast<CBehaviorTreeRootNode*>(s.node));
            if (!s.shared) destroyNode(s.node);
        }
        if (nodeArray) system->FixedFree(nodeArray);
        if (list->GetCount() == 0) removeList(list);
    }
    if (slots) system->SecondFree(slots);
    return result;
}

CBehaviorTreeRootNode* CBehaviorTreeManager::readTreeFile(IInputStream* stream) {
    std::uint8_t head[32];
    if (!behaviorTreeManagerReadAll(stream, head, sizeof head) || readLe32(head) != magic("TB1G")) return nullptr;
    const std::uint32_t chunks = readLe32(head + 16);
    std::uint8_t version[24];
    if (!behaviorTreeManagerReadAll(stream, version, sizeof version) || readLe32(version) != magic("IZSG") ||
        readLe32(version + 4) < magic("0000"))
        return nullptr;
    CBehaviorTreeBlackboard board;
    CBehaviorTreeRootNode* root = nullptr;
    bool ok = true;
    for (std::uint32_t c = 1; c < chunks && ok; ++c) {
        std::uint8_t chunk[16];
        if (!behaviorTreeManagerReadAll(stream, chunk, sizeof chunk)) {
            ok = false;
            break;
        }
        const std::uint32_t kind = readLe32(chunk);
        if (kind == magic("IBBG")) {
            ok = board.ReadEmbedded(stream);
        } else if (kind == magic("ITBG")) {
            CBehaviorTreeRootNode* block = readTreeBlock(stream);
            ok = block != nullptr;
            // Only the last block's root is handed out; an earlier one would
            // stay loaded with no one to unload it.
            if (root && block) unload(root);
            if (block) root = block;
        }
    }
    if (!ok) {
        // The caller gets nothing, so nothing of this load may stay listed.
        if (root) unload(root);
        return nullptr;
    }
    if (root && board.HasStorage()) {
        root->blackboard.CopyFrom(board);
    }
    return root;
}

}  // namespace vexa
