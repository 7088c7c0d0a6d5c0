#include "engine/screenlayout/CLayoutSystem.h"

#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/screenlayout/CLayoutShader.h"

namespace vexa::scl {

namespace {
CLayoutSystem* gInstance = nullptr;
constexpr AllocInfo kLayoutAlloc{kAllocTagExpectedFailure, 0, nullptr};
}  // namespace

CLayoutSystem* CLayoutSystem::GetInstance() { return gInstance; }

CLayoutSystem* CLayoutSystem::Create(CGraphicsDevice* device, CLayoutShader* shader, IMemoryAllocator* allocator,
                                     std::uint32_t systemParameter) {
    if (gInstance) return nullptr;
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    if (!allocator) return nullptr;
    void* block = allocator->AllocZero(sizeof(CLayoutSystem), &kLayoutAlloc);
    if (!block) return nullptr;
    auto* system = new (block) CLayoutSystem();
    system->device_ = device;
    system->allocator_ = allocator;
    system->systemParameter_ = systemParameter;
    if (shader) {
        shader->AddRef();
        system->shader_ = shader;
    }
    system->InitCameras();
    system->jobs_.Enable(allocator);
    gInstance = system;
    return system;
}

CLayoutSystem::~CLayoutSystem() { Terminate(); }

void CLayoutSystem::Terminate() {
    if (!allocator_) return;
    if (shader_) shader_->Release();
    shader_ = nullptr;
    if (gInstance == this) gInstance = nullptr;
    device_ = nullptr;
    jobs_ = SDrawJobRegistry{};
    screenWidth_ = screenHeight_ = 0;
    InitCameras();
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
