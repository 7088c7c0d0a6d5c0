#include "engine/behaviortree/CBehaviorTreeNode.h"

#include <cstring>

#include "engine/behaviortree/CBehaviorTreeBlackboard.h"
#include "engine/behaviortree/CBehaviorTreeNodes.h"
#include "engine/behaviortree/CBehaviorTreeSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/IInputStream.h"
#include "platform/Debugger.h"

namespace vexa {

namespace {

std::uint32_t swap32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

}  // namespace

bool CBehaviorTreeStateWriter::Word(std::uint32_t v) {
    if (!stream) return false;
    if (swap) v = swap32(v);
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    return stream->Write(b, 0, 4) == 4;
}

bool CBehaviorTreeStateWriter::Byte(std::uint8_t v) { return stream && stream->WriteByte(v) == 1; }

bool CBehaviorTreeStateReader::Word(std::uint32_t* v) {
    std::uint8_t b[4];
    std::uint64_t done = 0;
    while (stream && done < 4) {
        const std::uint64_t got = stream->Read(b, done, 4 - done);
        if (got == 0) return false;
        done += got;
    }
    if (done < 4) return false;
    const std::uint32_t w = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
    *v = swap ? swap32(w) : w;
    return true;
}

bool CBehaviorTreeStateReader::Byte(std::uint8_t* v) { return stream && stream->ReadByte(v) == 1; }

bool CBehaviorTreeContext::SaveState(CBehaviorTreeStateWriter& writer) const {
    if (!root) return false;
    bool ok = true;
    for (std::int32_t i = 0; i < nodeCount; ++i)
        if (nodeData && nodeData[i]) ok = nodeData[i]->Save(writer) && ok;
    return ok;
}

bool CBehaviorTreeContext::LoadState(CBehaviorTreeStateReader& reader) {
    if (!root) return false;
    bool ok = true;
    for (std::int32_t i = 0; i < nodeCount; ++i)
        if (nodeData && nodeData[i]) ok = nodeData[i]->Load(reader) && ok;
    return ok;
}

std::uint32_t CBehaviorTreeContext::GetStateSize() const {
    std::uint32_t total = 0;
    for (std::int32_t i = 0; nodeData && i < nodeCount; ++i)
        if (nodeData[i]) total += nodeData[i]->GetStateSize();
    return total;
}

std::uint32_t CBehaviorTreeContext::GetMemorySize() const {
    std::uint32_t total = 8u * static_cast<std::uint32_t>(nodeCount);
    for (std::int32_t i = 0; nodeData && i < nodeCount; ++i)
        if (nodeData[i]) total += nodeData[i]->GetSize();
    return total;
}

const char* CBehaviorTreeNode::GetNodeName(const CBehaviorTreeContext* context) const {
    return context ? CBehaviorTreeSystem::Get()->GetNodeName(context->GetTreeId(), nodeId) : "";
}

bool CBehaviorTreeCompositeNode::IsExecutable(void* userContext) const {
    for (std::int32_t i = 0; i < count; ++i)
        if (children[i]->IsExecutable(userContext)) return true;
    return false;
}

std::int32_t CBehaviorTreeCompositeNode::GetPriority(void* userContext) const {
    std::int32_t best = -1;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t p = children[i]->GetPriority(userContext);
        if (i == 0 || p > best) best = p;
    }
    return best;
}

std::int32_t CBehaviorTreeCompositeNode::AddChild(CBehaviorTreeNode* child) {
    if (static_cast<std::uint32_t>(count) >= capacity) return -2;
    children[count++] = child;
    return 1;
}

std::int32_t CBehaviorTreeCompositeNode::AllocateChildren(std::uint32_t n) {
    FreeChildren();
    if (n == 0) return 1;
    auto* array = static_cast<CBehaviorTreeNode**>(
        CBehaviorTreeSystem::Get()->FixedAllocZero(sizeof(CBehaviorTreeNode*) * std::uint64_t(n)));
    if (!array) return -3;
    children = array;
    capacity = n;
    count = 0;
    return 1;
}

void CBehaviorTreeCompositeNode::FreeChildren() {
    if (children) CBehaviorTreeSystem::Get()->FixedFree(children);
    children = nullptr;
    capacity = 0;
    count = 0;
}

CBehaviorTreeContext::~CBehaviorTreeContext() {
    DestroyNodeData();
    DestroyBlackboard();
    traceText.Free();
    contextName.Free();
}

bool CBehaviorTreeContext::CreateNodeData(CBehaviorTreeRootNode* r) {
    CBehaviorTreeSystem* system = CBehaviorTreeSystem::Get();
    root = r;
    treeId = r->treeId;
    nodeCount = r->nodeCount;
    nodeData = static_cast<CBehaviorTreeNodeData**>(
        system->FixedAllocZero(sizeof(CBehaviorTreeNodeData*) * std::uint64_t(nodeCount > 0 ? nodeCount : 1)));
    if (!nodeData) return false;
    for (std::int32_t i = 0; i < nodeCount; ++i) {
        CBehaviorTreeNode* node = r->GetNode(i);
        BtDataCreator creator = node ? node->GetDataCreator() : nullptr;
        if (!creator) continue;
        CBehaviorTreeNodeData* data = creator();
        if (!data) {
            for (std::int32_t j = 0; j < i; ++j) BtDelete(nodeData[j]);
            system->FixedFree(nodeData);
            nodeData = nullptr;
            return false;
        }
        data->Initialize();
        data->Reset();
        nodeData[i] = data;
    }
    resume = static_cast<CBehaviorTreeNodeData**>(system->FixedAllocZero(sizeof(CBehaviorTreeNodeData*) * kStackSize));
    if (!resume) {
        DestroyNodeData();
        return false;
    }
    resumeTop = -1;
    overrideData = nullptr;
    if (!traceText.text) traceText.Init();
    if (!contextName.text) contextName.Init();
    if (IMemoryAllocator* text = system->GetTextAllocator()) {
        static const AllocInfo info{kAllocTagBehaviorTree, 0, nullptr};
        traceStack = static_cast<TraceEntry*>(text->Alloc(sizeof(TraceEntry) * kStackSize, &info));
        for (std::int32_t i = 0; traceStack && i < kStackSize; ++i) {
            traceStack[i].data = nullptr;
            traceStack[i].text.Init();
        }
    }
    traceDepth = 0;
    return true;
}

void CBehaviorTreeContext::DestroyNodeData() {
    CBehaviorTreeSystem* system = CBehaviorTreeSystem::Get();
    if (traceStack) {
        for (std::int32_t i = 0; i < kStackSize; ++i) traceStack[i].text.Free();
        if (IMemoryAllocator* text = system->GetTextAllocator()) text->Free(traceStack);
    }
    traceStack = nullptr;
    traceDepth = 0;
    if (resume) system->FixedFree(resume);
    resume = nullptr;
    resumeTop = -1;
    if (nodeData) {
        for (std::int32_t i = 0; i < nodeCount; ++i) {
            if (!nodeData[i]) continue;
            nodeData[i]->Finalize();
            BtDelete(nodeData[i]);
        }
        system->FixedFree(nodeData);
    }
    nodeData = nullptr;
}

CBehaviorTreeNodeData* CBehaviorTreeContext::GetDataAt(std::int32_t index) const {
    return nodeData && index >= 0 && index < nodeCount ? nodeData[index] : nullptr;
}

CBehaviorTreeNodeData* CBehaviorTreeContext::GetNodeData(const CBehaviorTreeNode* node) {
    if (overrideData) {
        CBehaviorTreeNodeData* d = overrideData;
        overrideData = nullptr;
        return d;
    }
    if (resumeTop >= 0) return resume[resumeTop--];
    if (!root) return nullptr;
    return GetDataAt(root->FindNodeIndex(node));
}

bool CBehaviorTreeContext::PushResume(CBehaviorTreeNodeData* data) {
    if (CBehaviorTreeSystem::Get()->IsParallelAllowed()) return true;
    if (!resume || resumeTop + 1 >= kStackSize) return false;
    resume[++resumeTop] = data;
    return true;
}

bool CBehaviorTreeContext::IsTracing() const {
    return traceStack != nullptr && CBehaviorTreeSystem::Get()->CanTrace();
}

bool CBehaviorTreeContext::PushTrace(CBehaviorTreeNodeData* data) {
    if (!IsTracing() || traceDepth >= kStackSize) return false;
    traceStack[traceDepth].data = data;
    traceStack[traceDepth].text.Clear();
    ++traceDepth;
    return true;
}

CBehaviorTreeNodeData* CBehaviorTreeContext::PopTrace() {
    if (!IsTracing() || traceDepth <= 0) return nullptr;
    TraceEntry& top = traceStack[--traceDepth];
    top.text.Clear();
    CBehaviorTreeNodeData* data = top.data;
    top.data = nullptr;
    return data;
}

CBehaviorTreeString& CBehaviorTreeContext::GetTraceText(const CBehaviorTreeNodeData* data) {
    static CBehaviorTreeString empty;  // no buffer: appends are dropped
    for (std::int32_t i = traceDepth - 1; traceStack && i >= 0; --i)
        if (traceStack[i].data == data) return traceStack[i].text;
    return empty;
}

bool CBehaviorTreeContext::HoldsTrace(const CBehaviorTreeNodeData* data) const {
    for (std::int32_t i = 0; traceStack && i < traceDepth; ++i)
        if (traceStack[i].data == data) return true;
    return false;
}

void CBehaviorTreeContext::ClearTraceText(const CBehaviorTreeNodeData* data) { GetTraceText(data).Clear(); }

const char* CBehaviorTreeContext::BuildTraceText() {
    traceText.Clear();
    traceText.AppendFormat("[0x%x]", treeId);
    if (!contextName.IsEmpty()) traceText.AppendFormat("\"%s\"", contextName.Text());
    for (std::int32_t i = 0; traceStack && i < traceDepth; ++i) {
        const TraceEntry& e = traceStack[i];
        if (e.data && e.data->IsConditionData()) {
            if (!e.text.IsEmpty()) traceText.AppendFormat("\"%s\"", e.text.Text());
            continue;
        }
        if (e.data && e.data->IsLinkData())
            traceText.AppendFormat("^S^[0x%x]", e.data->GetThirdWord());
        else
            traceText.AppendFormat("^S^%d", e.data ? e.data->GetCurrentIndex() : -1);
        if (!e.text.IsEmpty()) traceText.AppendFormat("\"%s\"", e.text.Text());
    }
    traceText.AppendFormat("^S^");
    return traceText.Text();
}

CBehaviorTreeNodeData* CBehaviorTreeContext::PopResume() { return resumeTop >= 0 ? resume[resumeTop--] : nullptr; }

void CBehaviorTreeContext::ResetContext() {
    for (std::int32_t i = 0; nodeData && i < nodeCount; ++i)
        if (nodeData[i]) nodeData[i]->Reset();
    ClearResume();
}

bool CBehaviorTreeContext::CreateBlackboard(const S_BLACKBOARD_DESC* desc) {
    DestroyBlackboard();
    auto* board = BtNew<CBehaviorTreeBlackboard>();
    if (!board) return false;
    if (!board->Initialize(desc)) {
        BtDelete(board);
        return false;
    }
    blackboard = board;
    return true;
}

CBehaviorTreeBlackboard* CBehaviorTreeContext::ExchangeBlackboard(CBehaviorTreeBlackboard* other) {
    CBehaviorTreeBlackboard* previous = blackboard;
    blackboard = other;
    return previous;
}

void CBehaviorTreeContext::DestroyBlackboard() {
    BtDelete(blackboard);  // its destructor terminates it
    blackboard = nullptr;
}

std::int32_t CBehaviorTreeContext::ExecuteNode(CBehaviorTreeNode* node, void* userContext) {
    if (node->IsLeaf() && CBehaviorTreeSystem::Get()->ShouldBreakAt(node->nodeId))
        platform::stopInDebugger();
    return node->Execute(this, userContext);
}

std::int32_t CBehaviorTreeContext::AttachChild(CBehaviorTreeNode* parent, CBehaviorTreeNode* child) {
    if (!parent || !parent->IsComposite()) return -1;
    return static_cast<CBehaviorTreeCompositeNode*>(parent)->AddChild(child);
}

}  // namespace vexa
