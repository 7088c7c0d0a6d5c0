#pragma once
// Executes completed draw lists on the rendering side. This part of the
// renderer runs the frame's draw jobs: it claims the ring's pending jobs,
// runs those meant for it with itself as the job context, and hands the
// finished ones back for destruction on the recording side.
#include <atomic>
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/screenlayout/CDrawJob.h"
#include "engine/screenlayout/CDrawJobQueue.h"
#include "engine/screenlayout/CStack.h"

namespace vexa {
class IMemoryAllocator;
}

namespace vexa::scl {

class CDrawList;
class CLayoutFont;

class CLayoutRenderer : public CResource, public IDrawJobContext {
public:
    static CLayoutRenderer* CreateLayoutRenderer(IMemoryAllocator* allocator);
    ~CLayoutRenderer() override;
    void Destroy() override;

    void InitLayoutRenderer(std::uint32_t id, const CLayoutFont* font, CResource* glyphSet);
    std::uint32_t id() const { return id_; }

    // Runs the jobs of the list's ring meant for this renderer (geometry
    // built or not is passed on as the context's text flag) and returns the
    // finished ones; false when the ring's jobs are claimed elsewhere.
    bool RunFrameJobs(CDrawList* list, bool geometryBuilt);

    // IDrawJobContext
    bool SetFonts(const CLayoutFont* font, CResource* glyphSet) override;
    void SetColourScale(float r, float g, float b) override;

    const CLayoutFont* font() const { return font_; }
    CResource* glyphSet() const { return glyphSet_; }
    const float* colourScale() const { return colourScale_; }
    std::uint32_t finishedCount() const { return finished_.GetCount(); }

    // 1 free, 0 held by one thread for exclusive use of every renderer.
    std::atomic<std::uint32_t> availability{1};

private:
    explicit CLayoutRenderer(IMemoryAllocator* allocator);

    IMemoryAllocator* allocator_ = nullptr;
    CHeap* heap_ = nullptr;
    std::uint32_t id_ = 0xFFFFFFFFu;
    const CLayoutFont* font_ = nullptr;
    CResource* glyphSet_ = nullptr;  // holds a reference
    float colourScale_[3] = {1.0f, 1.0f, 1.0f};
    CQueue<SFinishedDrawJob> finished_;
};

}  // namespace vexa::scl
