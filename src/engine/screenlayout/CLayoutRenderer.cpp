#include "engine/screenlayout/CLayoutRenderer.h"

#include <new>

#include "engine/core/IMemoryAllocator.h"
#include "engine/screenlayout/CDrawList.h"
#include "engine/screenlayout/CDrawListRing.h"
#include "engine/graphics/CGlyphSet.h"
#include "engine/screenlayout/CTextDrawer.h"
#include "engine/screenlayout/LayoutHeap.h"

namespace vexa::scl {

namespace {
constexpr AllocInfo kLayoutRendererAllocInfo{kLayoutAllocTag, 0, nullptr};
constexpr std::uint32_t kLayoutRendererFinishedReserve = 1024;
}  // namespace

CLayoutRenderer* CLayoutRenderer::CreateLayoutRenderer(IMemoryAllocator* allocator) {
    if (!allocator) return nullptr;
    void* memory = allocator->Alloc(sizeof(CLayoutRenderer), &kLayoutRendererAllocInfo);
    return memory ? new (memory) CLayoutRenderer(allocator) : nullptr;
}

CLayoutRenderer::CLayoutRenderer(IMemoryAllocator* allocator) : CResource(0), allocator_(allocator) {
    heap_ = CHeap::Create(allocator, allocator);
    finished_.SetHeap(heap_);
    queuedTexts_.SetHeap(heap_);
    queuedCommands_.SetHeap(heap_);
}

CLayoutRenderer::~CLayoutRenderer() {
    EndTextFrame();
    AttachTextDrawer(nullptr, nullptr);
    finished_.Release();
    finished_.SetHeap(nullptr);
    queuedTexts_.Release();
    queuedTexts_.SetHeap(nullptr);
    queuedCommands_.Release();
    queuedCommands_.SetHeap(nullptr);
    if (glyphSet_) glyphSet_->Release();
    glyphSet_ = nullptr;
    if (heap_) heap_->Release();
    heap_ = nullptr;
}

void CLayoutRenderer::Destroy() {
    IMemoryAllocator* from = allocator_;
    this->~CLayoutRenderer();
    if (from) from->Free(this);
}

void CLayoutRenderer::InitLayoutRenderer(std::uint32_t id, const CLayoutFont* font, CResource* glyphSet) {
    id_ = id;
    SetFonts(font, glyphSet);
    finished_.Reserve(kLayoutRendererFinishedReserve);
    queuedTexts_.Reserve(kTextQueueCapacity);
    queuedCommands_.Reserve(kTextQueueCapacity);
}

bool CLayoutRenderer::SetFonts(const CLayoutFont* font, CResource* glyphSet) {
    font_ = font;
    if (glyphSet) glyphSet->AddRef();
    if (glyphSet_) glyphSet_->Release();
    glyphSet_ = glyphSet;
    return true;
}

bool CLayoutRenderer::QueueText(const STextQueueRequest& request) {
    if (!textsAllowed_ || !request.geometry || !request.commands || request.commandCount == 0) return false;
    const std::uint32_t n = queuedTexts_.GetCount();
    if (n >= kTextQueueCapacity || (textLimit_ > 0 && n >= std::uint32_t(textLimit_))) return false;
    SQueuedText q;
    q.request = request;
    q.geometry = *request.geometry;
    q.firstCommand = queuedCommands_.GetCount();
    q.request.commands = nullptr;
    q.request.extras = nullptr;
    q.request.geometry = nullptr;
    for (std::uint32_t i = 0; i < request.commandCount; ++i) queuedCommands_.Add(request.commands[i]);
    if (queuedCommands_.GetCount() != q.firstCommand + request.commandCount || !queuedTexts_.Push(q)) {
        // Out of room: nothing of this text stays.
        while (queuedCommands_.GetCount() > q.firstCommand) queuedCommands_.PopBack();
        return false;
    }
    return true;
}

const STextCommand* CLayoutRenderer::queuedTextCommands(std::uint32_t i, std::uint32_t* count) const {
    if (i >= queuedTexts_.GetCount()) {
        if (count) *count = 0;
        return nullptr;
    }
    const SQueuedText& q = *queuedTexts_.At(i);
    if (count) *count = q.request.commandCount;
    return queuedCommands_.At(q.firstCommand);
}

void CLayoutRenderer::ClearTextQueues() {
    queuedTexts_.Clear();
    queuedCommands_.Clear();
}

void CLayoutRenderer::AttachTextDrawer(CTextDrawer* drawer, CGlyphSet* glyphSet) {
    if (drawer != textDrawer_) EndTextFrame();
    if (drawer) drawer->AddRef();
    if (glyphSet) glyphSet->AddRef();
    if (textDrawer_) textDrawer_->Release();
    if (frameGlyphSet_) frameGlyphSet_->Release();
    textDrawer_ = drawer;
    frameGlyphSet_ = glyphSet;
}

bool CLayoutRenderer::CacheRecordGlyphs(const STextStyle& style, const STextCommand* commands,
                                        std::uint32_t count) {
    if (!glyphSetLocked_) {
        if (!textDrawer_ || !textDrawer_->BindGlyphSet(frameGlyphSet_)) return false;
        glyphSetLocked_ = true;
    }
    return textDrawer_->CacheTextGlyphs(style, commands, count);
}

void CLayoutRenderer::EndTextFrame() {
    if (glyphSetLocked_ && textDrawer_) textDrawer_->UnbindGlyphSet();
    glyphSetLocked_ = false;
}

void CLayoutRenderer::SetColourScale(float r, float g, float b) {
    colourScale_[0] = r;
    colourScale_[1] = g;
    colourScale_[2] = b;
}

bool CLayoutRenderer::RunFrameJobs(CDrawList* list, bool geometryBuilt) {
    CDrawListRing* ring = list ? list->ring() : nullptr;
    if (!ring) return false;
    DrawJobList* pending = ring->ClaimRenderJobs();
    if (!pending) return false;
    textsAllowed_ = geometryBuilt;
    RunPendingJobs(*pending, *this, id_, list, finished_);
    textsAllowed_ = false;
    ring->ReleaseRenderJobs();
    if (CDrawJobQueue* queue = ring->jobQueue()) ReturnFinishedJobs(finished_, *queue);
    return true;
}

}  // namespace vexa::scl
