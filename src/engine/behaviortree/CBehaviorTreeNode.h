#pragma once
// Node base classes, per-context node data and the execution context of the
// engine behaviour tree. Results of Execute: 1 success, 2 failure, 3 running
// (0: no result).
#include <cstdint>

#include "engine/behaviortree/CBehaviorTreeObject.h"
#include "engine/behaviortree/CBehaviorTreeString.h"

namespace vexa {

class CBehaviorTreeBlackboard;
class CBehaviorTreeContext;
class IInputStream;
class IOutputStream;
class CBehaviorTreeNodeData;
class CBehaviorTreeRootNode;
class IMemoryAllocator;
struct S_BLACKBOARD_DESC;

enum : std::int32_t {
    kBtNone = 0,
    kBtSuccess = 1,
    kBtFailure = 2,
    kBtRunning = 3,
};

using BtDataCreator = CBehaviorTreeNodeData* (*)();

// 32-bit words to and from a stream, little-endian, or byte-reversed when
// the swap flag is set. A short write or read fails the word.
class CBehaviorTreeStateWriter {
public:
    CBehaviorTreeStateWriter(IOutputStream* out, bool swapBytes) : stream(out), swap(swapBytes ? 1 : 0) {}
    bool Word(std::uint32_t v);
    bool Byte(std::uint8_t v);

private:
    IOutputStream* stream;
    std::uint8_t swap;
};

class CBehaviorTreeStateReader {
public:
    CBehaviorTreeStateReader(IInputStream* in, bool swapBytes) : stream(in), swap(swapBytes ? 1 : 0) {}
    bool Word(std::uint32_t* v);
    bool Word(std::int32_t* v) { return Word(reinterpret_cast<std::uint32_t*>(v)); }
    bool Byte(std::uint8_t* v);

private:
    IInputStream* stream;
    std::uint8_t swap;
};

class CBehaviorTreeNodeData : public CBehaviorTreeObject {
public:
    virtual std::uint32_t GetSize() const = 0;
    virtual void Reset() = 0;
    virtual void Initialize() {}
    virtual void Finalize() {}
    virtual bool Save(CBehaviorTreeStateWriter& writer) const = 0;
    virtual bool Load(CBehaviorTreeStateReader& reader) = 0;
    virtual std::uint32_t GetStateSize() const = 0;
    virtual bool IsConditionData() const { return false; }
    virtual bool IsLinkData() const { return false; }
    // What a trace path shows of the data: the current child, or a link's
    // tree id.
    virtual std::int32_t GetCurrentIndex() const { return -1; }
    virtual std::uint32_t GetThirdWord() const { return 0; }
};

// Current and next child index, and a third word some nodes use (loop runs,
// a condition's last result, a link's tree id).
class CBehaviorTreeDefaultData : public CBehaviorTreeNodeData {
public:
    explicit CBehaviorTreeDefaultData(std::uint8_t savedWords = 2) : stateWords(savedWords) {}
    std::uint32_t GetSize() const override { return sizeof(*this); }
    void Reset() override {
        current = -1;
        next = -1;
        word = 0;
    }
    // The child indices, and the third word for the nodes that keep one in
    // their state (loops, conditions, reverse).
    bool Save(CBehaviorTreeStateWriter& writer) const override {
        return writer.Word(static_cast<std::uint32_t>(current)) && writer.Word(static_cast<std::uint32_t>(next)) &&
               (stateWords < 3 || writer.Word(static_cast<std::uint32_t>(word)));
    }
    bool Load(CBehaviorTreeStateReader& reader) override {
        return reader.Word(&current) && reader.Word(&next) && (stateWords < 3 || reader.Word(&word));
    }
    std::uint32_t GetStateSize() const override { return 4u * stateWords; }
    std::int32_t GetCurrentIndex() const override { return current; }
    std::uint32_t GetThirdWord() const override { return static_cast<std::uint32_t>(word); }

    std::int32_t current = -1;
    std::int32_t next = -1;
    std::int32_t word = 0;
    std::uint8_t stateWords;
};

class CBehaviorTreeNode : public CBehaviorTreeObject {
public:
    virtual BtDataCreator GetDataCreator() const { return nullptr; }
    virtual bool IsRoot() const { return false; }
    virtual bool IsLeaf() const { return false; }
    virtual bool IsComposite() const { return false; }
    virtual bool IsDecorator() const { return false; }
    virtual bool IsUserNode() const { return (flags & 1) != 0; }
    virtual bool IsExecutable(void* userContext) const {
        (void)userContext;
        return true;
    }
    virtual std::int32_t GetPriority(void* userContext) const {
        (void)userContext;
        return 0;
    }
    virtual void OnEnter(CBehaviorTreeContext* context, void* userContext) {
        (void)context;
        (void)userContext;
    }
    virtual void OnExit(CBehaviorTreeContext* context, void* userContext) {
        (void)context;
        (void)userContext;
    }
    virtual const char* GetClassName() const { return ""; }
    virtual const char* GetUserClassName() const { return ""; }
    virtual const char* GetUserText() const { return ""; }
    // The name the system's table gives this node in the context's tree.
    virtual const char* GetNodeName(const CBehaviorTreeContext* context) const;
    virtual std::int32_t Execute(CBehaviorTreeContext* context, void* userContext) {
        (void)context;
        (void)userContext;
        return kBtNone;
    }

    std::uint32_t classId = 0;
    std::uint32_t flags = 0;
    std::uint32_t nodeId = 0xFFFFFFFFu;
};

class CBehaviorTreeLeafNode : public CBehaviorTreeNode {
public:
    bool IsLeaf() const override { return true; }
    const char* GetClassName() const override { return "CBehaviorTreeLeafNode"; }
};

class CBehaviorTreeCompositeNode : public CBehaviorTreeNode {
public:
    ~CBehaviorTreeCompositeNode() override { FreeChildren(); }
    bool IsComposite() const override { return true; }
    bool IsExecutable(void* userContext) const override;
    std::int32_t GetPriority(void* userContext) const override;

    // 1 appended, -2 when full.
    std::int32_t AddChild(CBehaviorTreeNode* child);
    // 1, or -3 when the array cannot be had.
    std::int32_t AllocateChildren(std::uint32_t n);
    void FreeChildren();
    CBehaviorTreeNode* GetChild(std::int32_t i) const {
        return i >= 0 && i < count ? children[i] : nullptr;
    }
    std::int32_t GetChildCount() const { return count; }
    bool IsFull() const { return static_cast<std::uint32_t>(count) == capacity; }

protected:
    CBehaviorTreeNode** children = nullptr;
    std::uint32_t capacity = 0;
    std::int32_t count = 0;
};

class CBehaviorTreeContext : public CBehaviorTreeObject {
public:
    static constexpr std::int32_t kStackSize = 64;

    ~CBehaviorTreeContext() override;

    // Builds the per-node data; false (nothing kept) when any cannot be made.
    bool CreateNodeData(CBehaviorTreeRootNode* root);
    void DestroyNodeData();

    CBehaviorTreeNodeData* GetNodeData(const CBehaviorTreeNode* node);
    // False when the stack is full: a path deeper than the stack is refused
    // rather than written past it.
    bool PushResume(CBehaviorTreeNodeData* data);
    CBehaviorTreeNodeData* PopResume();
    bool IsResumeEmpty() const { return resumeTop < 0; }
    std::int32_t GetResumeDepth() const { return resumeTop + 1; }
    void ClearResume() {
        resumeTop = -1;
        overrideData = nullptr;
    }
    void SetOverride(CBehaviorTreeNodeData* data) { overrideData = data; }
    void ResetContext();

    // Every node's data in node order; true only when each part succeeds.
    bool SaveState(CBehaviorTreeStateWriter& writer) const;
    bool LoadState(CBehaviorTreeStateReader& reader);
    std::uint32_t GetStateSize() const;
    std::uint32_t GetMemorySize() const;

    bool CreateBlackboard(const S_BLACKBOARD_DESC* desc);
    CBehaviorTreeBlackboard* ExchangeBlackboard(CBehaviorTreeBlackboard* other);
    void DestroyBlackboard();
    CBehaviorTreeBlackboard* GetBlackboard() const { return blackboard; }

    std::int32_t ExecuteNode(CBehaviorTreeNode* node, void* userContext);
    static std::int32_t AttachChild(CBehaviorTreeNode* parent, CBehaviorTreeNode* child);

    // Tracing is active while the context has a trace stack and the system
    // can trace. Pushes past the stack are refused; pops of an empty stack
    // give none.
    bool IsTracing() const;
    bool PushTrace(CBehaviorTreeNodeData* data);
    CBehaviorTreeNodeData* PopTrace();
    bool IsTraceEmpty() const { return traceDepth <= 0; }
    CBehaviorTreeNodeData* PeekTrace() const { return traceDepth > 0 ? traceStack[traceDepth - 1].data : nullptr; }
    bool HoldsTrace(const CBehaviorTreeNodeData* data) const;
    std::int32_t GetTraceDepth() const { return traceDepth; }
    // The text of the entry holding `data`, or a shared empty text that
    // takes nothing.
    CBehaviorTreeString& GetTraceText(const CBehaviorTreeNodeData* data);
    void ClearTraceText(const CBehaviorTreeNodeData* data);
    // Shown in trace paths; nodes append it to their entry and empty it.
    CBehaviorTreeString& GetContextName() { return contextName; }
    // "[0x<tree id>]", the name in quotes, then the entries from the bottom.
    const char* BuildTraceText();
    const char* GetTraceTextString() const { return traceText.Text(); }

    CBehaviorTreeRootNode* GetRoot() const { return root; }
    std::uint32_t GetTreeId() const { return treeId; }
    // The data of node `index` of the tree (tests and debuggers look at it).
    CBehaviorTreeNodeData* GetDataAt(std::int32_t index) const;

private:
    friend class CBehaviorTreeRootNode;

    CBehaviorTreeRootNode* root = nullptr;
    std::uint32_t treeId = 0;
    CBehaviorTreeBlackboard* blackboard = nullptr;
    CBehaviorTreeNodeData** nodeData = nullptr;
    std::int32_t nodeCount = 0;
    CBehaviorTreeNodeData** resume = nullptr;
    std::int32_t resumeTop = -1;
    CBehaviorTreeNodeData* overrideData = nullptr;
    struct TraceEntry {
        CBehaviorTreeNodeData* data;
        CBehaviorTreeString text;
    };
    CBehaviorTreeString traceText;
    CBehaviorTreeString contextName;
    TraceEntry* traceStack = nullptr;
    std::int32_t traceDepth = 0;
};

}  // namespace vexa
