#pragma once
// Work a producer thread wants done on the rendering side of the layout
// engine: a job is made by a named creator, queued, sorted by priority and
// run by a layout renderer until it reports that it is finished.
#include <cstdint>

#include "engine/screenlayout/DrawJobCreators.h"

namespace vexa {
class IMemoryAllocator;
class CResource;
}  // namespace vexa

namespace vexa::scl {

class CDrawListRing;

// What a job may ask of the renderer that runs it.
class IDrawJobContext {
public:
    virtual ~IDrawJobContext() = default;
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

CDrawJob* CreateResetFontSystemJob(IMemoryAllocator* allocator, const CJobCreateContext* context);
CDrawJob* CreateSetPaneColourScaleJob(IMemoryAllocator* allocator, const CJobCreateContext* context);
CDrawJob* CreateDeleteGraphicsResourceJob(IMemoryAllocator* allocator, const CJobCreateContext* context);
// Puts the creators above into the engine-wide table.
void RegisterDrawJobCreators();

}  // namespace vexa::scl
