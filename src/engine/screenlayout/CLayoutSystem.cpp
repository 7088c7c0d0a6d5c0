#include "engine/screenlayout/CLayoutSystem.h"

#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/screenlayout/CLayoutShader.h"
#include "engine/graphics/CGlyphSet.h"
#include "engine/graphics/TgaImageReader.h"
#include "engine/screenlayout/CTextSystem.h"
#include "engine/screenlayout/LayoutHeap.h"

namespace vexa::scl {

namespace {
CLayoutSystem* gInstance = nullptr;
constexpr AllocInfo kLayoutAlloc{kAllocTagExpectedFailure, 0, nullptr};
}  // namespace

CLayoutSystem* CLayoutSystem::GetInstance() { return gInstance; }

CLayoutSystem* CLayoutSystem::Create(CGraphicsDevice* device, CLayoutShader* shader, IMemoryAllocator* allocator,
                                     std::uint32_t systemParameter) {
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
                                               IMemoryAllocator* allocator, const SLayoutSystemParams& params) {
    if (gInstance) return nullptr;
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    if (!allocator) return nullptr;
    void* block = allocator->AllocZero(sizeof(CLayoutSystem), &kLayoutAlloc);
    if (!block) return nullptr;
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
    system->textSystem_ = CTextSystem::CreateTextSystem(allocator);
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

bool CLayoutSystem::InstallFontSystem(const CLayoutFont* font, CGlyphSet* glyphSet, CResource* glyphSetOwner) {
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
    for (SLayoutCamera& camera : cameras_) camera = SLayoutCamera{};
}

void CLayoutSystem::SetCamera(std::uint32_t i, std::uint32_t kind, std::uint32_t width, std::uint32_t height) {
    SLayoutCamera* camera = GetCamera(i);
    if (!camera) return;
    camera->projectionKind = kind;
    camera->viewWidth = width;
    camera->viewHeight = height;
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

}  // namespace vexa::scl
