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

CTextDrawJob::CTextDrawJob(IMemoryAllocator* allocator) : CDrawJob(allocator) {
    if (allocator) heap_ = CHeap::Create(allocator, allocator);
    commands_.SetHeap(heap_);
    extras_.SetHeap(heap_);
}

CTextDrawJob::~CTextDrawJob() {
    ResetTextDrawJob();
    commands_.SetHeap(nullptr);
    extras_.SetHeap(nullptr);
    if (heap_) heap_->Release();
    heap_ = nullptr;
}

void CTextDrawJob::ResetTextDrawJob() {
    if (allocator_) {
        commands_.Release();
        extras_.Release();
    }
    target_ = pane_ = owner_ = 0;
    hasGeometry_ = false;
    targetRenderer_ = kAnyRenderer;
    modeByte_ = 1;
}

bool CTextDrawJob::InitTextDrawJob(const CTextDrawJobContext& c) {
    const std::uint64_t available = c.commandSource ? c.commandSource->GetCount() : 0;
    if (std::uint64_t(c.first) + c.count > available || !heap_) return false;
    target_ = c.target;
    pane_ = c.pane;
    owner_ = c.owner;
    if (c.geometry) {
        geometry_ = *c.geometry;
        hasGeometry_ = true;
    }
    modeByte_ = c.modeByte;
    targetRenderer_ = c.targetRenderer;
    commands_.Reserve(c.count);
    for (std::uint32_t i = 0; i < c.count; ++i)
        if (!commands_.Push(*c.commandSource->At(c.first + i))) return false;
    const std::uint32_t extras = c.extraSource ? c.extraSource->GetCount() : 0;
    extras_.Reserve(extras > 1 ? extras : 1);
    for (std::uint32_t i = 0; i < extras; ++i) extras_.Add((*c.extraSource)[i]);
    if (extras_.GetCount() != extras) return false;
    retryByte_ = c.retryByte;
    return true;
}

std::uint32_t CTextDrawJob::Run(IDrawJobContext& context) {
    STextQueueRequest r;
    r.target = target_;
    r.pane = pane_;
    r.owner = owner_;
    r.commands = commands_.GetCount() ? commands_.At(0) : nullptr;
    r.commandCount = commands_.GetCount();
    r.extras = extras_.GetCount() ? extras_.At(0) : nullptr;
    r.extraCount = extras_.GetCount();
    r.modeByte = modeByte_;
    r.geometry = hasGeometry_ ? &geometry_ : nullptr;
    if (context.QueueText(r)) return kJobFinished;
    return retryByte_ ? kJobRunAgain : kJobFinishedWithoutEffect;
}

CDrawJob* CreateTextDrawJob(IMemoryAllocator* allocator, const CJobCreateContext* context) {
    if (!context) return nullptr;
    CDrawJob* job = drawJobMake<CTextDrawJob>(allocator);
    if (job && !static_cast<CTextDrawJob*>(job)->InitTextDrawJob(*static_cast<const CTextDrawJobContext*>(context))) {
        job->Destroy();
        return nullptr;
    }
    return job;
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
    SetDrawJobCreator(kJobTextDraw, &CreateTextDrawJob);
    SetDrawJobCreator(kJobResetFontSystem, &CreateResetFontSystemJob);
    SetDrawJobCreator(kJobSetPaneColorScale, &CreateSetPaneColourScaleJob);
    SetDrawJobCreator(kJobDeleteGraphicsResource, &CreateDeleteGraphicsResourceJob);
}

}  // namespace vexa::scl
