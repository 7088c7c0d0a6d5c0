#pragma once
// Work a producer thread wants done on the rendering side of the layout
// engine: a job is made by a named creator, queued, sorted by priority and
// run by a layout renderer until it reports that it is finished.
#include <cstdint>

#include "engine/screenlayout/CDrawList.h"
#include "engine/screenlayout/CStack.h"
#include "engine/screenlayout/Containers.h"
#include "engine/screenlayout/DrawJobCreators.h"
#include "engine/screenlayout/TextCommand.h"

namespace vexa {
class IMemoryAllocator;
class CResource;
}  // namespace vexa

namespace vexa::scl {

class CDrawListRing;
class CHeap;

// A text a job hands to the renderer's text queue: the three values that
// name where and for whom it is drawn, its commands and extra bytes, and
// its laid-out style record.
struct STextQueueRequest {
    std::uint64_t target = 0, pane = 0, owner = 0;
    const STextCommand* commands = nullptr;
    std::uint32_t commandCount = 0;
    const std::uint8_t* extras = nullptr;
    std::uint32_t extraCount = 0;
    std::uint8_t modeByte = 1;
    const STextStyleRecord* geometry = nullptr;
    std::uint8_t retryByte = 0;
    std::uint32_t extraWord = 0;
};

// What a job may ask of the renderer that runs it.
class IDrawJobContext {
public:
    virtual ~IDrawJobContext() = default;
    // False when text may not be drawn now or the renderer's queue refuses it.
    virtual bool QueueText(const STextQueueRequest&) { return false; }
    virtual bool SetFonts(const CLayoutFont* font, CResource* glyphSet) = 0;
    virtual void SetColourScale(float r, float g, float b) = 0;
};

enum DrawJobResult : std::uint32_t { kJobFinished = 0, kJobFinishedWithoutEffect = 1, kJobRunAgain = 2 };
constexpr std::uint32_t kAnyRenderer = 0xFFFFFFFFu;

class CDrawJob {
public:
    virtual std::uint32_t GetGroup() const = 0;
    virtual std::uint32_t GetTargetRenderer() const { return kAnyRenderer; }
    virtual std::uint32_t GetPriority() const = 0;
    virtual std::uint32_t Run(IDrawJobContext& context) = 0;
    // Runs the destructor and gives the memory back to the job's allocator.
    void Destroy();

protected:
    explicit CDrawJob(IMemoryAllocator* allocator) : allocator_(allocator) {}
    virtual ~CDrawJob() = default;
    IMemoryAllocator* allocator_;
};

class CTextDrawJobContext : public CJobCreateContext {
public:
    const char* GetName() const override { return "S_TEXT_DRAW_JOB_CREATE_CTX"; }
    std::uint32_t targetRenderer = kAnyRenderer;
    std::uint8_t modeByte = 1;
    std::uint8_t retryByte = 0;
    std::uint64_t target = 0, pane = 0, owner = 0;
    const CQueue<STextCommand>* commandSource = nullptr;
    const CArray<std::uint8_t>* extraSource = nullptr;
    std::uint32_t first = 0, count = 0;
    const STextStyleRecord* geometry = nullptr;
};

// A range of recorded text commands drawn on the rendering side.
class CTextDrawJob : public CDrawJob {
public:
    explicit CTextDrawJob(IMemoryAllocator* allocator);
    ~CTextDrawJob() override;
    // False when the range lies outside the source or the copies fail.
    bool InitTextDrawJob(const CTextDrawJobContext& context);
    // Back to an empty job for any renderer.
    void ResetTextDrawJob();
    std::uint32_t GetGroup() const override { return kJobTextDraw; }
    std::uint32_t GetTargetRenderer() const override { return targetRenderer_; }
    std::uint32_t GetPriority() const override { return 2; }
    // 0 queued; otherwise 2 with the retry byte set, else 1.
    std::uint32_t Run(IDrawJobContext& context) override;
    std::uint32_t commandCount() const { return commands_.GetCount(); }
    const STextCommand& commandAt(std::uint32_t i) const { return *commands_.At(i); }
    std::uint32_t extraCount() const { return extras_.GetCount(); }

private:
    CHeap* heap_ = nullptr;
    CQueue<STextCommand> commands_;
    CArray<std::uint8_t> extras_;
    std::uint64_t target_ = 0, pane_ = 0, owner_ = 0;
    STextStyleRecord geometry_;
    bool hasGeometry_ = false;
    std::uint32_t targetRenderer_ = kAnyRenderer;
    std::uint8_t modeByte_ = 1;
    std::uint8_t retryByte_ = 0;
};

// Installs fonts in one renderer and gives the font to the rings it names.
class CResetFontSystemJob : public CDrawJob {
public:
    CResetFontSystemJob(IMemoryAllocator* allocator, const CResetFontSystemJobContext& context);
    std::uint32_t GetGroup() const override { return kJobResetFontSystem; }
    std::uint32_t GetTargetRenderer() const override { return target_; }
    std::uint32_t GetPriority() const override { return 2; }
    std::uint32_t Run(IDrawJobContext& context) override;

private:
    const CLayoutFont* font_ = nullptr;
    CResource* glyphSet_ = nullptr;
    std::uint32_t target_ = kAnyRenderer;
    void* rings_[CResetFontSystemJobContext::kMaxRings] = {};
};

class CSetPaneColourScaleJob : public CDrawJob {
public:
    CSetPaneColourScaleJob(IMemoryAllocator* allocator, float scale) : CDrawJob(allocator), scale_(scale) {}
    std::uint32_t GetGroup() const override { return kJobSetPaneColorScale; }
    std::uint32_t GetPriority() const override { return 2; }
    std::uint32_t Run(IDrawJobContext& context) override {
        context.SetColourScale(scale_, scale_, scale_);
        return kJobFinished;
    }

private:
    float scale_;
};

// Releases a graphics resource at least three runs later, and only once it
// is the last holder.
class CDeleteGraphicsResourceJob : public CDrawJob {
public:
    static constexpr std::int32_t kFrames = 3;
    CDeleteGraphicsResourceJob(IMemoryAllocator* allocator, CResource* resource)
        : CDrawJob(allocator), resource_(resource) {}
    ~CDeleteGraphicsResourceJob() override;
    std::uint32_t GetGroup() const override { return kJobDeleteGraphicsResource; }
    std::uint32_t GetPriority() const override { return 0; }
    std::uint32_t Run(IDrawJobContext& context) override;

private:
    CResource* resource_;  // taken over from the creator's record
    std::int32_t countdown_ = kFrames;
};

class CDeleteGraphicsResourceJobContext : public CJobCreateContext {
public:
    const char* GetName() const override { return "S_DELETE_GRAPHICS_RESOURCE_JOB_CREATE_CTX"; }
    CResource* resource = nullptr;
};

CDrawJob* CreateTextDrawJob(IMemoryAllocator* allocator, const CJobCreateContext* context);
CDrawJob* CreateResetFontSystemJob(IMemoryAllocator* allocator, const CJobCreateContext* context);
CDrawJob* CreateSetPaneColourScaleJob(IMemoryAllocator* allocator, const CJobCreateContext* context);
CDrawJob* CreateDeleteGraphicsResourceJob(IMemoryAllocator* allocator, const CJobCreateContext* context);
// Puts the creators above into the engine-wide table.
void RegisterDrawJobCreators();

}  // namespace vexa::scl
