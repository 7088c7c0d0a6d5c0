#include "engine/screenlayout/CScreenTarget.h"

#include <new>

#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/screenlayout/CScreenQuad.h"
#include "engine/screenlayout/LayoutHeap.h"

namespace vexa::scl {

namespace {
constexpr AllocInfo kScreenTargetAllocInfo{kLayoutAllocTag, 0, nullptr};
}  // namespace

CScreenTarget* CScreenTarget::CreateScreenTarget(IMemoryAllocator* allocator) {
    if (!allocator) return nullptr;
    void* memory = allocator->Alloc(sizeof(CScreenTarget), &kScreenTargetAllocInfo);
    return memory ? new (memory) CScreenTarget(allocator) : nullptr;
}

CScreenTarget::~CScreenTarget() {
    if (texture_) texture_->Release();
    texture_ = nullptr;
}

void CScreenTarget::Destroy() {
    IMemoryAllocator* from = allocator_;
    this->~CScreenTarget();
    if (from) from->Free(this);
}

bool CScreenTarget::InitScreenTarget(CGraphicsDevice* device, bool sRGB, std::uint32_t format) {
    if (texture_) texture_->Release();
    texture_ = nullptr;
    device_ = device;
    if (!device) return false;
    const S_DISPLAY_SETTING& screen = device->DisplaySettings();
    texture_ = device->CreateRenderTexture(std::uint32_t(screen.width), std::uint32_t(screen.height), 1,
                                           format, 0, sRGB);
    return texture_ != nullptr;
}

bool CScreenTarget::Push(std::uint32_t clearFlags) {
    CDisplayList* list = device_ ? device_->DisplayList() : nullptr;
    CRenderSurface* surface = texture_ ? texture_->Surface(0) : nullptr;
    return list && surface && list->PushColorTargets(&surface, 1, true, clearFlags, 0);
}

bool CScreenTarget::BeginScreenTarget() { return Push(0); }

bool CScreenTarget::CopyIntoScreenTarget(CTexture* texture, CScreenQuad* quad) {
    if (!Push(kClearColor)) return false;
    if (quad) quad->DrawTextureFullscreen(texture);
    device_->DisplayList()->PopRenderTargets(0);
    return Push(0);
}

}  // namespace vexa::scl
