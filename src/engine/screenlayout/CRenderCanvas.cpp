#include "engine/screenlayout/CRenderCanvas.h"

#include <new>

#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/screenlayout/CDrawListRing.h"
#include "engine/screenlayout/CLayoutRenderer.h"
#include "engine/screenlayout/CLayoutSystem.h"
#include "engine/screenlayout/LayoutHeap.h"

namespace vexa::scl {

namespace {
constexpr AllocInfo kRenderCanvasAllocInfo{kLayoutAllocTag, 0, nullptr};
constexpr std::uint32_t kRenderCanvasDepthFormat = 5;
constexpr std::uint32_t kRenderCanvasClearAll = 63;
constexpr std::uint32_t kRenderCanvasPlainPixelMode = 0;
constexpr std::uint32_t kRenderCanvasTexturedPixelMode = 3;
constexpr std::uint32_t kRenderCanvasPixelStage = 4;
constexpr std::uint32_t kRenderCanvasWhite = 0xFFFFFFFFu;
// Colour writes are off while a mask is written; the alpha must pass the
// mask write's alpha test for the stencil to be marked.
constexpr std::uint32_t kRenderCanvasMaskColour = 0xFF000000u;
constexpr float kRenderCanvasFullUv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
}  // namespace

CRenderCanvas* CRenderCanvas::CreateRenderCanvas(IMemoryAllocator* allocator) {
    if (!allocator) return nullptr;
    void* memory = allocator->Alloc(sizeof(CRenderCanvas), &kRenderCanvasAllocInfo);
    return memory ? new (memory) CRenderCanvas(allocator) : nullptr;
}

CRenderCanvas::CRenderCanvas(IMemoryAllocator* allocator) : CResource(0), allocator_(allocator) {
    ReleaseRenderCanvas();
}

CRenderCanvas::~CRenderCanvas() {
    ReleaseRenderCanvas();
    entries_.SetHeap(nullptr);
    maskFlags_.SetHeap(nullptr);
    rects_.SetHeap(nullptr);
    if (heap_) heap_->Release();
    heap_ = nullptr;
}

void CRenderCanvas::Destroy() {
    IMemoryAllocator* from = allocator_;
    this->~CRenderCanvas();
    if (from) from->Free(this);
}

void CRenderCanvas::ReleaseRenderCanvas() {
    for (std::uint32_t i = 0; i < entries_.GetCount(); ++i) {
        if (entries_[i].object) entries_[i].object->Release();
        entries_[i] = SCanvasEntry{};
    }
    entries_.Release();
    maskFlags_.Release();
    rects_.Release();
    if (colour_) colour_->Release();
    if (depth_) depth_->Release();
    colour_ = depth_ = nullptr;
    device_ = nullptr;
    system_ = nullptr;
    masking_ = false;
}

void CRenderCanvas::InitCanvasArrays() {
    if (!heap_) heap_ = CHeap::Create(allocator_, allocator_);
    entries_.SetHeap(heap_);
    maskFlags_.SetHeap(heap_);
    rects_.SetHeap(heap_);
    entries_.Reserve(kMaxEntries);
    maskFlags_.Reserve(kMaxMasks);
    rects_.Reserve(kMaxMasks);
}

bool CRenderCanvas::InitRenderCanvas(CLayoutSystem* system, CGraphicsDevice* device, const std::uint32_t size[2],
                                     bool sRGB, std::uint32_t colourFormat) {
    if (!device || !size) return false;
    CTexture* colour = device->CreateRenderTexture(size[0], size[1], 1, colourFormat, 0, sRGB);
    CTexture* depth = device->CreateRenderTexture(size[0], size[1], 1, kRenderCanvasDepthFormat, 0, false);
    const bool made = colour && depth && InitRenderCanvasWithTextures(system, device, colour, depth);
    // The canvas holds its own references.
    if (colour) colour->Release();
    if (depth) depth->Release();
    return made;
}

bool CRenderCanvas::InitRenderCanvasWithTextures(CLayoutSystem* system, CGraphicsDevice* device, CTexture* colour,
                                                 CTexture* depth) {
    if (!device || !colour) return false;
    colour->AddRef();
    if (depth) depth->AddRef();
    if (colour_) colour_->Release();
    if (depth_) depth_->Release();
    colour_ = colour;
    depth_ = depth;
    system_ = system;
    device_ = device;
    InitCanvasArrays();
    return true;
}

std::uint32_t CRenderCanvas::AddMaskRect(const SCanvasMaskRect& rect, std::uint8_t flag) {
    if (rects_.GetCount() >= kMaxMasks || rects_.GetCapacity() < kMaxMasks) return kNone;
    rects_.Add(rect);
    maskFlags_.Add(flag);
    return rects_.GetCount() - 1;
}

std::uint32_t CRenderCanvas::AddEntry(const SCanvasEntry& entry) {
    if (entries_.GetCount() >= kMaxEntries || entries_.GetCapacity() < kMaxEntries) return kNone;
    if (entry.object) entry.object->AddRef();
    entries_.Add(entry);
    return entries_.GetCount() - 1;
}

std::uint32_t CRenderCanvas::AddTextureEntry(CTexture* texture, std::uint32_t x, std::uint32_t y,
                                             std::int32_t mask) {
    if (!texture) return kNone;
    SCanvasEntry e;
    e.kind = 0;
    e.x = x;
    e.y = y;
    e.mask = mask;
    e.object = texture;
    return AddEntry(e);
}

std::uint32_t CRenderCanvas::AddDrawListEntry(CDrawListRing* ring, CLayoutRenderer* renderer,
                                              std::uint64_t projectionMode) {
    if (!ring || !renderer) return kNone;
    SCanvasEntry e;
    e.kind = 1;
    e.projectionMode = projectionMode;
    e.renderer = renderer;
    e.object = ring;
    return AddEntry(e);
}

bool CRenderCanvas::RenderCanvas(std::uint32_t clearColour) {
    CDisplayList* dl = device_ ? device_->DisplayList() : nullptr;
    if (!dl || !colour_) return false;
    const bool masks = masking_ && rects_.GetCount() > 0;
    CaptureStateBlock(&saved_, *dl);
    CRenderSurface* colour = colour_->Surface(0);
    CRenderSurface* depth = depth_ ? depth_->Surface(0) : nullptr;
    bool drawing = colour && dl->PushRenderTargets(&colour, depth, 1, true, kRenderCanvasClearAll, clearColour,
                                                   1.0f, 0);
    const bool pushed = drawing;
    if (drawing && masks) {
        if (dl->BeginImmediate()) {
            for (std::uint32_t i = 0; i < rects_.GetCount(); ++i) {
                BeginMaskWrite(*dl, i);
                dl->SetImmediatePixelMode(kRenderCanvasPlainPixelMode, nullptr);
                const SCanvasMaskRect& r = rects_[i];
                const float box[4] = {float(r.left), float(r.top), float(r.right), float(r.bottom)};
                dl->DrawImmediateRect(box, kRenderCanvasFullUv, kRenderCanvasMaskColour, 0.0f);
            }
            dl->EndImmediate();
        } else {
            drawing = false;
        }
    }
    if (drawing) {
        for (std::uint32_t i = 0; i < entries_.GetCount(); ++i) {
            if (entries_[i].kind == 0)
                DrawTextureEntry(entries_[i]);
            else
                DrawDrawListEntry(entries_[i]);
        }
    }
    if (pushed) dl->PopRenderTargets(0);
    ApplyStateBlock(*dl, saved_);
    return false;
}

void CRenderCanvas::DrawTextureEntry(const SCanvasEntry& e) {
    CDisplayList* dl = device_->DisplayList();
    CTexture* texture = static_cast<CTexture*>(e.object);
    if (!dl->BeginImmediate()) return;
    if (e.mask < 0)
        dl->SetStencilEnable(false);
    else
        SetMaskTest(*dl, std::uint32_t(e.mask), true);
    // Mask writing left colour writes off; a drawn texture needs them.
    dl->SetColorWriteMask(0, true, true, true, true);
    dl->SetBlendEnable(0, true);
    dl->SetAlphaTestEnable(false);
    dl->SetImmediatePixelMode(kRenderCanvasTexturedPixelMode, nullptr);
    dl->SetTexture(kRenderCanvasPixelStage, 0, &texture->body);
    const float box[4] = {float(e.x), float(e.y), float(e.x + texture->GetWidth()),
                          float(e.y + texture->GetHeight())};
    dl->DrawImmediateRect(box, kRenderCanvasFullUv, kRenderCanvasWhite, 0.0f);
    dl->EndImmediate();
}

void CRenderCanvas::DrawDrawListEntry(const SCanvasEntry& e) {
    CLayoutRenderer* renderer = e.renderer;
    CDrawListRing* ring = static_cast<CDrawListRing*>(e.object);
    const std::uint64_t previous = renderer->projectionMode();
    renderer->SetProjectionMode(e.projectionMode);
    if (CDrawList* list = ring->AcquireRenderList(true)) {
        renderer->SetInheritedMaskCount(masking_ ? rects_.GetCount() : 0);
        if (system_ && system_->shader())
            renderer->ExecuteDrawListCommands(list, device_->DisplayList(), system_->shader());
        renderer->SetInheritedMaskCount(0);
        ring->ReleaseRenderList();
    }
    renderer->SetProjectionMode(previous);
}

bool CRenderCanvas::DrawCanvasTexture(std::uint32_t x, std::uint32_t y) {
    if (!colour_) return false;
    return DrawCanvasTextureRect(x, y, colour_->GetWidth(), colour_->GetHeight());
}

bool CRenderCanvas::DrawCanvasTextureRect(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                          std::uint32_t height) {
    CDisplayList* dl = device_ ? device_->DisplayList() : nullptr;
    if (!dl || !colour_) return false;
    const bool opened = !dl->isImmediate() && dl->BeginImmediate();
    dl->SetImmediatePixelMode(kRenderCanvasTexturedPixelMode, nullptr);
    dl->SetTexture(kRenderCanvasPixelStage, 0, &colour_->body);
    const float box[4] = {float(x), float(y), float(x + width), float(y + height)};
    dl->DrawImmediateRect(box, kRenderCanvasFullUv, kRenderCanvasWhite, 0.0f);
    if (opened) dl->EndImmediate();
    return true;
}

}  // namespace vexa::scl
