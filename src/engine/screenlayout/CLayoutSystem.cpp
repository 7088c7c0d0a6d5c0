#include "engine/screenlayout/CLayoutSystem.h"

#include <new>
#include <thread>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CGlyphSet.h"
#include "engine/graphics/TgaImageReader.h"
#include "engine/screenlayout/CDrawJob.h"
#include "engine/screenlayout/CDrawJobQueue.h"
#include "engine/screenlayout/CDrawListRing.h"
#include "engine/screenlayout/CLayoutRenderer.h"
#include "engine/screenlayout/CLayoutShader.h"
#include "engine/screenlayout/CScreenQuad.h"
#include "engine/screenlayout/CDrawObject.h"
#include "engine/screenlayout/CRenderCanvas.h"
#include "engine/screenlayout/CScreenTarget.h"
#include "engine/screenlayout/CTextSystem.h"
#include "engine/screenlayout/LayoutHeap.h"

namespace vexa::scl {

namespace {
CLayoutSystem* gInstance = nullptr;
constexpr AllocInfo kLayoutAlloc{kAllocTagExpectedFailure, 0, nullptr};
}  // namespace

CLayoutSystem* CLayoutSystem::GetInstance() { return gInstance; }

CLayoutSystem* CLayoutSystem::Create(CGraphicsDevice* device, CLayoutShader* shader,
                                     IMemoryAllocator* allocator, std::uint32_t systemParameter) {
    return CreateWithOptions(device, shader, allocator, systemParameter, 0);
}

CLayoutSystem* CLayoutSystem::CreateWithOptions(CGraphicsDevice* device, CLayoutShader* shader,
                                                IMemoryAllocator* allocator, std::uint32_t systemParameter,
                                                std::uint32_t options) {
    SLayoutSystemParams params;
    params.systemParameter = systemParameter;
    params.options = options;
    return CreateFromParams(device, shader, allocator, params);
}

CLayoutSystem* CLayoutSystem::CreateFromParams(CGraphicsDevice* device, CLayoutShader* shader,
                                               IMemoryAllocator* allocator,
                                               const SLayoutSystemParams& params) {
    if (gInstance) return nullptr;
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    if (!allocator) return nullptr;
    void* block = allocator->AllocZero(sizeof(CLayoutSystem), &kLayoutAlloc);
    if (!block) return nullptr;
    RegisterDrawJobCreators();
    auto* system = new (block) CLayoutSystem();
    system->device_ = device;
    system->allocator_ = allocator;
    system->params_ = params;
    system->systemParameter_ = params.systemParameter;
    if (shader) {
        shader->AddRef();
        system->shader_ = shader;
    }
    const bool locked = allocator->IsThreadSafe();
    auto pool = [&](std::uint32_t which, std::uint64_t size) {
        system->pools_[which] =
            CreatePool(allocator, locked, size, &system->poolBlocks_[which], &system->poolLocks_[which]);
    };
    pool(kPool0, params.pool0Size);
    pool(kPool1, params.pool1Size);
    if (params.pool3Size) pool(kPool3, params.pool3Size);
    if (params.largeMode && params.pool4Size) pool(kPool4, params.pool4Size);
    system->jobs_.Enable(system->pools_[kPool0]);
    system->fallbackHeap_ = CHeap::Create(allocator, allocator);
    SetFallbackHeap(system->fallbackHeap_);
    if (system->pools_[kPool3]) system->pool3Heap_ = CHeap::Create(allocator, system->pools_[kPool3]);
    system->systemHeap_ = CHeap::Create(allocator, allocator);
    system->rings_.SetHeap(system->systemHeap_);
    system->renderers_.SetHeap(system->systemHeap_);
    system->rings_.Reserve(1);
    system->renderers_.Reserve(1);
    system->textSystem_ = CTextSystem::CreateTextSystem(allocator);
    system->jobQueue_ = CDrawJobQueue::CreateDrawJobQueue(allocator, system->systemHeap_);  // counted 1: ours
    system->InitCameras();
    gInstance = system;
    return system;
}

CLayoutSystem::~CLayoutSystem() { Terminate(); }

void CLayoutSystem::Terminate() {
    if (!allocator_) return;
    ShutdownFontSystem();
    if (textSystem_) textSystem_->Release();
    textSystem_ = nullptr;
    for (std::uint32_t i = 0; i < rings_.GetCount(); ++i) rings_.At(i)->Release();
    for (std::uint32_t i = 0; i < renderers_.GetCount(); ++i) renderers_.At(i)->Release();
    rings_.Release();
    renderers_.Release();
    rings_.SetHeap(nullptr);
    renderers_.SetHeap(nullptr);
    if (jobQueue_) jobQueue_->Release();
    jobQueue_ = nullptr;
    if (screenQuad_) screenQuad_->Release();
    screenQuad_ = nullptr;
    for (CResource*& slot : resourceSlots_) {
        if (slot) slot->Release();
        slot = nullptr;
    }
    if (glyphSet_) glyphSet_->Release();
    if (glyphSetOwner_) glyphSetOwner_->Release();
    glyphSet_ = nullptr;
    glyphSetOwner_ = nullptr;
    font_ = nullptr;
    if (shader_) shader_->Release();
    shader_ = nullptr;
    if (systemHeap_) systemHeap_->Release();
    if (pool3Heap_) pool3Heap_->Release();
    systemHeap_ = pool3Heap_ = nullptr;
    if (fallbackHeap_) {
        if (GetFallbackHeap() == fallbackHeap_) SetFallbackHeap(nullptr);
        fallbackHeap_->Release();
        fallbackHeap_ = nullptr;
    }
    for (std::uint32_t i = 0; i < kPoolCount; ++i) {
        DestroyPool(allocator_, pools_[i], poolBlocks_[i], poolLocks_[i]);
        pools_[i] = nullptr;
        poolBlocks_[i] = nullptr;
        poolLocks_[i] = nullptr;
    }
    if (gInstance == this) gInstance = nullptr;
    device_ = nullptr;
    jobs_ = SDrawJobRegistry{};
    screenWidth_ = screenHeight_ = 0;
    InitCameras();
}

bool CLayoutSystem::InstallFontSystem(const CLayoutFont* font, CGlyphSet* glyphSet,
                                      CResource* glyphSetOwner) {
    if (glyphSet) glyphSet->AddRef();
    if (glyphSet_) glyphSet_->Release();
    glyphSet_ = glyphSet;
    if (glyphSetOwner) glyphSetOwner->AddRef();
    if (glyphSetOwner_) glyphSetOwner_->Release();
    glyphSetOwner_ = glyphSetOwner;
    if (!pools_[kPoolFont]) {
        pools_[kPoolFont] = CreatePool(allocator_, allocator_->IsThreadSafe(), params_.fontPoolSize,
                                       &poolBlocks_[kPoolFont], &poolLocks_[kPoolFont]);
    }
    if (!pools_[kPoolFont] || !textSystem_) return false;
    if (!textSystem_->initialised()) textSystem_->Initialize(pools_[kPoolFont], font_);
    SetFont(font);
    return true;
}

void CLayoutSystem::SetFont(const CLayoutFont* font) {
    if (fontReady_) return;
    font_ = font;
    if (textSystem_) textSystem_->SetFont(font);
    fontReady_ = true;
}

void CLayoutSystem::GetFontSystem(const CLayoutFont** font, CGlyphSet** glyphSet, CResource** owner) const {
    if (font) *font = fontReady_ ? font_ : nullptr;
    if (glyphSet) *glyphSet = fontReady_ ? glyphSet_ : nullptr;
    if (owner) *owner = fontReady_ ? glyphSetOwner_ : nullptr;
}

void CLayoutSystem::ShutdownFontSystem() {
    if (!fontReady_) return;
    font_ = nullptr;
    fontReady_ = false;
    if (textSystem_) textSystem_->Clear();
}

CTexture* CLayoutSystem::CreateTextureFromImage(IInputStream* stream) {
    return vexa::CreateTextureFromImage(device_, stream);
}

void CLayoutSystem::Destroy() {
    IMemoryAllocator* from = allocator_;
    this->~CLayoutSystem();
    if (from) from->Free(this);
}

void CLayoutSystem::InitCameras() {
    for (std::uint32_t i = 0; i < kCameraCount; ++i) {
        InitSnapshot(cameras_[i].snapshot);
        SetCamera(i, kLayoutOrthographic, 1920, 1080);
    }
}

void CLayoutSystem::SetCamera(std::uint32_t i, std::uint32_t kind, std::uint32_t width,
                              std::uint32_t height) {
    SLayoutCamera* camera = GetCamera(i);
    if (!camera) return;
    ResetLayoutCamera(camera->camera);
    ApplyProjectionKind(camera->camera, kind, width, height);
    camera->projectionKind = kind;
    camera->viewWidth = width;
    camera->viewHeight = height;
    CaptureCamera(camera->snapshot, &camera->camera);
    UpdateSnapshotScale(camera->snapshot, true);
}

void CLayoutSystem::GetCameraTargetSize(std::uint32_t i, std::uint32_t* width, std::uint32_t* height) const {
    const SLayoutCamera* camera = i < kCameraCount ? &cameras_[i] : nullptr;
    if (width) *width = camera ? camera->viewWidth : 0;
    if (height) *height = camera ? camera->viewHeight : 0;
}

void CLayoutSystem::SetScreenSize(std::uint32_t width, std::uint32_t height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

void CLayoutSystem::GetScreenSize(std::uint32_t* width, std::uint32_t* height) const {
    if (width) *width = screenWidth_;
    if (height) *height = screenHeight_;
}

void CLayoutSystem::SetPaneColorScale(float scale) {
    CSetPaneColorScaleJobContext context;
    context.scale = scale;
    if (CDrawJob* job = jobs_.Create(kJobSetPaneColorScale, context)) {
        if (jobQueue_)
            jobQueue_->Submit(job);
        else
            job->Destroy();
    }
}

void CLayoutSystem::DiscardQueuedJobs() {
    if (!jobQueue_) return;
    jobQueue_->DiscardAllIncoming();
    jobQueue_->DiscardAllPending();
}

bool CLayoutSystem::ResetFontSystem(const CLayoutFont* font, CGlyphSet* glyphSet) {
    if (!fontReady_) return false;
    if (jobQueue_) {
        for (std::uint32_t group : {std::uint32_t(kJobTextConvertWithDraw), std::uint32_t(kJobTextDraw)})
            jobQueue_->DiscardIncomingGroup(group);
        for (std::uint32_t group : {std::uint32_t(kJobTextConvertWithDraw), std::uint32_t(kJobTextDraw)})
            jobQueue_->DiscardPendingGroup(group);
    }
    void* active[CResetFontSystemJobContext::kMaxRings] = {};
    std::uint32_t gathered = 0;
    for (std::uint32_t i = 0; i < rings_.GetCount() && gathered < CResetFontSystemJobContext::kMaxRings; ++i)
        if (rings_.At(i)->IsActive()) active[gathered++] = rings_.At(i);
    for (std::uint32_t i = 0; i < renderers_.GetCount(); ++i) {
        CResetFontSystemJobContext context;
        context.rendererId = renderers_.At(i)->id();
        context.font = font;
        context.glyphSet = glyphSet;
        for (std::uint32_t r = 0; r < gathered; ++r) context.rings[r] = active[r];
        if (CDrawJob* job = jobs_.Create(kJobResetFontSystem, context)) {
            if (jobQueue_)
                jobQueue_->Submit(job);
            else
                job->Destroy();
        }
    }
    if (textSystem_) textSystem_->SetFont(font);
    font_ = font;
    if (glyphSet) {
        glyphSet->AddRef();
        if (glyphSet_) glyphSet_->Release();
        glyphSet_ = glyphSet;
    }
    return true;
}

void CLayoutSystem::ReplaceFontSystem(CGlyphSet* glyphSet, CResource* owner) {
    if (glyphSet) glyphSet->AddRef();
    if (glyphSet_) glyphSet_->Release();
    glyphSet_ = glyphSet;
    if (owner) owner->AddRef();
    if (glyphSetOwner_) glyphSetOwner_->Release();
    glyphSetOwner_ = owner;
    for (std::uint32_t i = 0; i < renderers_.GetCount(); ++i) renderers_.At(i)->SetFonts(font_, glyphSet_);
    // A new font pool for the text system; the old one goes once the text
    // system has let go of everything it took from it. When no new pool
    // can be made the old one stays in use.
    void* block = nullptr;
    CCriticalSection* lock = nullptr;
    IMemoryAllocator* fresh =
        CreatePool(allocator_, allocator_->IsThreadSafe(), params_.fontPoolSize, &block, &lock);
    if (!fresh) return;
    if (textSystem_) {
        textSystem_->Clear();
        textSystem_->Initialize(fresh, font_);
    }
    DestroyPool(allocator_, pools_[kPoolFont], poolBlocks_[kPoolFont], poolLocks_[kPoolFont]);
    pools_[kPoolFont] = fresh;
    poolBlocks_[kPoolFont] = block;
    poolLocks_[kPoolFont] = lock;
}

CDrawListRing* CLayoutSystem::CreateRing(std::uint32_t listCount, const SDrawListSizes& sizes,
                                         IMemoryAllocator* allocator) {
    CDrawListRing* ring = CDrawListRing::CreateRing(allocator ? allocator : allocator_);
    if (!ring) return nullptr;
    ring->AddRef();
    if (!ring->InitRing(listCount, sizes, nullptr, 0, 0, device_)) {
        ring->Release();
        return nullptr;
    }
    ring->SetJobQueue(jobQueue_);
    const std::uint32_t before = rings_.GetCount();
    rings_.Add(ring);
    if (rings_.GetCount() == before) {
        ring->Release();
        return nullptr;
    }
    ring->AddRef();  // the caller's
    return ring;
}

void CLayoutSystem::RemoveRing(CDrawListRing* ring) {
    for (std::uint32_t i = 0; i < rings_.GetCount(); ++i) {
        if (rings_.At(i) != ring) continue;
        rings_.RemoveAt(i);
        ring->Release();
        return;
    }
}

CLayoutRenderer* CLayoutSystem::CreateRenderer(IMemoryAllocator* allocator) {
    CLayoutRenderer* renderer = CLayoutRenderer::CreateLayoutRenderer(allocator ? allocator : allocator_);
    if (!renderer) return nullptr;
    renderer->AddRef();
    renderer->InitLayoutRenderer(nextRendererId_, fontReady_ ? font_ : nullptr, glyphSet_);
    const std::uint32_t before = renderers_.GetCount();
    renderers_.Add(renderer);
    if (renderers_.GetCount() == before) {
        renderer->Release();
        return nullptr;
    }
    ++nextRendererId_;
    renderer->AddRef();  // the caller's
    return renderer;
}

void CLayoutSystem::RemoveRenderer(CLayoutRenderer* renderer) {
    for (std::uint32_t i = 0; i < renderers_.GetCount(); ++i) {
        if (renderers_.At(i) != renderer) continue;
        renderers_.RemoveAt(i);
        renderer->Release();
        return;
    }
}

void CLayoutSystem::AcquireRenderers() {
    for (std::uint32_t i = 0; i < renderers_.GetCount(); ++i) {
        CLayoutRenderer* r = renderers_.At(i);
        for (;;) {
            std::uint32_t expected = 1;
            if (r->availability.compare_exchange_strong(expected, 0)) break;
            std::this_thread::yield();
        }
    }
}

void CLayoutSystem::ReleaseRenderers() {
    for (std::uint32_t i = 0; i < renderers_.GetCount(); ++i) {
        std::uint32_t expected = 0;
        renderers_.At(i)->availability.compare_exchange_strong(expected, 1);
    }
}

CScreenQuad* CLayoutSystem::GetScreenQuad() {
    if (!screenQuad_) {
        CScreenQuad* quad = CScreenQuad::CreateScreenQuad(allocator_);
        if (!quad) return nullptr;  // counted 1: the system's
        if (!quad->InitScreenQuad(device_, shader_, 0, screenWidth_, screenHeight_)) {
            quad->Release();
            return nullptr;
        }
        screenQuad_ = quad;
    }
    screenQuad_->AddRef();
    return screenQuad_;
}

CScreenTarget* CLayoutSystem::CreateScreenTarget(bool sRGB, std::uint32_t format) {
    CScreenTarget* target = CScreenTarget::CreateScreenTarget(allocator_);  // counted 1: the caller's
    if (target && !target->InitScreenTarget(device_, sRGB, format)) {
        target->Release();
        return nullptr;
    }
    return target;
}

CRenderCanvas* CLayoutSystem::CreateRenderCanvas(std::uint32_t width, std::uint32_t height, bool sRGB,
                                           std::uint32_t format) {
    CRenderCanvas* canvas = CRenderCanvas::CreateRenderCanvas(allocator_);
    if (!canvas) return nullptr;
    canvas->AddRef();  // the caller's
    const std::uint32_t size[2] = {width, height};
    if (!canvas->InitRenderCanvas(this, device_, size, sRGB, format)) {
        canvas->Release();
        return nullptr;
    }
    return canvas;
}

CRenderCanvas* CLayoutSystem::CreateRenderCanvasFromTextures(CTexture* colour, CTexture* depth) {
    CRenderCanvas* canvas = CRenderCanvas::CreateRenderCanvas(allocator_);
    if (!canvas) return nullptr;
    canvas->AddRef();  // the caller's
    if (!canvas->InitRenderCanvasWithTextures(this, device_, colour, depth)) {
        canvas->Release();
        return nullptr;
    }
    return canvas;
}

CDrawObject* CLayoutSystem::CreateDrawObject() { return CDrawObject::Create(allocator_); }

bool CLayoutSystem::SetResourceSlot(std::uint32_t slot, CResource* object) {
    // The pair goes through SetResourceSlotPair only.
    if (slot >= kResourceSlotCount || slot == 1 || slot == 2) return false;
    if (object) object->AddRef();
    if (resourceSlots_[slot]) resourceSlots_[slot]->Release();
    resourceSlots_[slot] = object;
    return true;
}

bool CLayoutSystem::SetResourceSlotPair(CResource* first, CResource* second) {
    if (!first || !second) return false;
    first->AddRef();
    second->AddRef();
    for (std::uint32_t slot : {1u, 2u})
        if (resourceSlots_[slot]) resourceSlots_[slot]->Release();
    resourceSlots_[1] = first;
    resourceSlots_[2] = second;
    return true;
}

CResource* CLayoutSystem::GetResourceSlot(std::uint32_t slot) const {
    return slot < kResourceSlotCount ? resourceSlots_[slot] : nullptr;
}

void CLayoutSystem::GetResourceSlotPair(CResource** first, CResource** second) const {
    if (first) *first = resourceSlots_[1];
    if (second) *second = resourceSlots_[2];
}

}  // namespace vexa::scl
