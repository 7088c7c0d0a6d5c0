#include "engine/screenlayout/CDrawJob.h"

#include <cstring>
#include <new>

#include "engine/core/CResource.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/screenlayout/CDrawListRing.h"
#include "engine/screenlayout/LayoutHeap.h"

namespace vexa::scl {

namespace {
constexpr AllocInfo kDrawJobAllocInfo{kLayoutAllocTag, 0, nullptr};

template <class Job, class... Args>
CDrawJob* drawJobMake(IMemoryAllocator* allocator, Args&&... args) {
    if (!allocator) return nullptr;
    void* memory = allocator->Alloc(sizeof(Job), &kDrawJobAllocInfo);
    return memory ? new (memory) Job(allocator, static_cast<Args&&>(args)...) : nullptr;
}
}  // namespace

void CDrawJob::Destroy() {
    IMemoryAllocator* from = allocator_;
    this->~CDrawJob();
    if (from) from->Free(this);
}

CResetFontSystemJob::CResetFontSystemJob(IMemoryAllocator* allocator,
                                         const CResetFontSystemJobContext& context)
    : CDrawJob(allocator), font_(context.font), glyphSet_(context.glyphSet), target_(context.rendererId) {
    std::memcpy(rings_, context.rings, sizeof rings_);
}

std::uint32_t CResetFontSystemJob::Run(IDrawJobContext& context) {
    if (!context.SetFonts(font_, glyphSet_)) return kJobRunAgain;
    for (void* ring : rings_) {
        if (!ring) break;
        static_cast<CDrawListRing*>(ring)->SetSharedFont(font_);
    }
    return kJobFinished;
}

CDeleteGraphicsResourceJob::~CDeleteGraphicsResourceJob() {
    if (resource_) resource_->Release();
}

std::uint32_t CDeleteGraphicsResourceJob::Run(IDrawJobContext&) {
    if (--countdown_ > 0) return kJobRunAgain;
    if (!resource_) return kJobFinishedWithoutEffect;
    if (resource_->GetRefCount() != 1) return kJobRunAgain;
    CResource* last = resource_;
    resource_ = nullptr;
    last->Release();
    return kJobFinished;
}

CDrawJob* CreateResetFontSystemJob(IMemoryAllocator* allocator, const CJobCreateContext* context) {
    if (!context) return nullptr;
    return drawJobMake<CResetFontSystemJob>(allocator,
                                            *static_cast<const CResetFontSystemJobContext*>(context));
}

CDrawJob* CreateSetPaneColourScaleJob(IMemoryAllocator* allocator, const CJobCreateContext* context) {
    if (!context) return nullptr;
    return drawJobMake<CSetPaneColourScaleJob>(
        allocator, static_cast<const CSetPaneColorScaleJobContext*>(context)->scale);
}

CDrawJob* CreateDeleteGraphicsResourceJob(IMemoryAllocator* allocator, const CJobCreateContext* context) {
    if (!context) return nullptr;
    return drawJobMake<CDeleteGraphicsResourceJob>(
        allocator, static_cast<const CDeleteGraphicsResourceJobContext*>(context)->resource);
}

void RegisterDrawJobCreators() {
    SetDrawJobCreator(kJobResetFontSystem, &CreateResetFontSystemJob);
    SetDrawJobCreator(kJobSetPaneColorScale, &CreateSetPaneColourScaleJob);
    SetDrawJobCreator(kJobDeleteGraphicsResource, &CreateDeleteGraphicsResourceJob);
}

}  // namespace vexa::scl
