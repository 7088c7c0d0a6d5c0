#include "engine/graphics/CGraphicsDevice.h"

#include <atomic>
#include <utility>

#include "engine/graphics/CGraphicsDeviceDisplay.h"
#include "engine/graphics/CTexture.h"
#include "platform/GraphicsDevice.h"

namespace vexa {

namespace {
std::atomic<CGraphicsDevice*> g_device{nullptr};
}  // namespace

CGraphicsDevice::CGraphicsDevice() : display_(std::make_unique<Display>()), gpu_(platform::createGpuDevice()) {
    g_device = this;
}

CGraphicsDevice::~CGraphicsDevice() {
    ReleaseDisplayResources();
    DestroyPending();
    UnhookDeviceWindow(display_->hookedWindow);
    if (display_->swapChain) {
        display_->swapChain->setFullscreenState(false);
        display_->swapChain->release();
        display_->swapChain = nullptr;
    }
    display_.reset();
    if (gpu_) gpu_->release();
    CGraphicsDevice* self = this;
    g_device.compare_exchange_strong(self, nullptr);
}

CGraphicsDevice* CreateGraphicsDevice(int, const S_DEVICE_OPTION* option, void*) {
    auto* device = new CGraphicsDevice;
    if (option) device->display_->desc.multithreadProtected = option->multiThreaded;
    return device;
}

CGraphicsDevice* CGraphicsDevice::Get() { return g_device.load(); }

CGraphicsDevice* CGraphicsDevice::CreateDevice(const S_DEVICE_DESC* desc) {
    if (CGraphicsDevice* existing = g_device.load()) {
        existing->AddRef();
        return existing;
    }
    auto* device = new CGraphicsDevice;
    if (desc) {
        device->display_->desc = *desc;
        device->display_->current = desc->settings;
    }
    return device;
}

int32_t CGraphicsDevice::AddRef() { return std::atomic_ref<int32_t>(refCount_).fetch_add(1) + 1; }

int32_t CGraphicsDevice::Release() {
    const int32_t n = std::atomic_ref<int32_t>(refCount_).fetch_sub(1) - 1;
    if (n == 0) delete this;
    return n;
}

void CGraphicsDevice::ResetRenderStates() {
    CDisplayList* list = DisplayList();
    if (!list) return;
    // Both sides of the display list start again from the same state; with
    // nothing recorded the executor has nothing left to play.
    if (!FrameInFlight()) {
        list->ResetStateCache();
        if (list->executor()) list->executor()->ResetStateCache();
    }
    list->ResetRenderStates();
}

bool CGraphicsDevice::SetSyncInterval(int32_t interval) {
    syncInterval_ = interval < 0 ? 0 : interval;
    gpu_->setSyncInterval(syncInterval_);
    return true;
}

void CGraphicsDevice::InsertFence(uint64_t* marker) {
    if (marker) *marker = gpu_->insertFence();
}

bool CGraphicsDevice::IsFenceDone(uint64_t marker) { return marker == 0 || gpu_->isFenceDone(marker); }

bool CGraphicsDevice::ResizeTarget(const platform::DisplayModeDesc& mode) { return gpu_->resizeTarget(mode); }

}  // namespace vexa
