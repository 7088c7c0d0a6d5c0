#include "engine/graphics/CGraphicsDevice.h"

#include <atomic>
#include <utility>

#include "engine/graphics/CGraphicsDeviceDisplay.h"
#include "engine/graphics/CTexture.h"
#include "platform/GraphicsDevice.h"

namespace vexa {

namespace {
constexpr uint32_t kCommandClear = 1;
std::atomic<CGraphicsDevice*> g_device{nullptr};
}  // namespace

CGraphicsDevice::CGraphicsDevice() : display_(std::make_unique<Display>()), gpu_(platform::createGpuDevice()) {
    g_device = this;
}

CGraphicsDevice::~CGraphicsDevice() {
    while (!targetLevels_.empty()) PopRenderTargets();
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
    // Both sides of the display list start again from the same defaults;
    // with nothing recorded the executor has nothing left to play.
    if (CDisplayList* list = DisplayList(); list && !FrameInFlight()) {
        list->ResetStateCache();
        if (list->executor()) list->executor()->ResetStateCache();
    }
    cullMode_ = kCullNone;
    commands_.push_back((kCullNone << 16) | kCommandSetCull);
}

bool CGraphicsDevice::BeginFrame(uint32_t clearFlags, uint32_t colour, float depth, uint32_t stencil) {
    return gpu_->beginFrame(clearFlags, colour, depth, stencil);
}

void CGraphicsDevice::ClearAll(uint32_t colour, float depth) {
    commands_.push_back(kCommandClear);
    commands_.push_back(colour);
    commands_.push_back(static_cast<uint32_t>(depth * 65535.0f));
}

void CGraphicsDevice::EndScene(int32_t flag) { gpu_->endScene(flag); }
void CGraphicsDevice::EndFrame() { gpu_->endFrame(); }

bool CGraphicsDevice::SetSyncInterval(int32_t interval) {
    syncInterval_ = interval < 0 ? 0 : interval;
    gpu_->setSyncInterval(syncInterval_);
    return true;
}

void CGraphicsDevice::InsertFence(uint64_t* marker) {
    if (marker) *marker = gpu_->insertFence();
}

bool CGraphicsDevice::IsFenceDone(uint64_t marker) { return marker == 0 || gpu_->isFenceDone(marker); }

void CGraphicsDevice::SetCullMode(uint32_t cull) {
    if (cull == cullMode_) return;
    commands_.push_back((cull << 16) | kCommandSetCull);
    cullMode_ = cull;
}

void CGraphicsDevice::DrawIndexed(uint32_t indexCount, uint32_t firstIndex, int32_t baseVertex) {
    commands_.push_back(kCommandDrawIndexed);
    commands_.push_back(indexCount);
    commands_.push_back(firstIndex);
    commands_.push_back(static_cast<uint32_t>(baseVertex));
}

CTexture* CGraphicsDevice::CreateRenderTexture(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) return nullptr;
    auto* texture = new CTexture(nextTextureId_++, width, height, 1, true);
    commands_.insert(commands_.end(), {kCommandCreateRenderTexture, texture->GetId(), width, height});
    return texture;
}

bool CGraphicsDevice::PushColorTargets(CTexture* const* targets, uint32_t count, CTexture* depth,
                                       uint32_t clearFlags) {
    if (!targets || count == 0 || count > kMaxColorTargets) return false;
    if (targetLevels_.size() >= kMaxRenderTargetLevels) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!targets[i] || !targets[i]->IsRenderTarget()) return false;
    TargetLevel level;
    level.colors.assign(targets, targets + count);
    level.depth = depth;
    for (CTexture* t : level.colors) t->AddRef();
    if (depth) depth->AddRef();
    commands_.push_back(kCommandPushColorTargets);
    commands_.push_back(count);
    for (CTexture* t : level.colors) commands_.push_back(t->GetId());
    commands_.push_back(depth ? depth->GetId() : 0);
    commands_.push_back(clearFlags);
    targetLevels_.push_back(std::move(level));
    return true;
}

void CGraphicsDevice::CopyToRenderTarget(CTexture* source, uint32_t targetIndex) {
    if (!source) return;
    uint32_t targetId = 0;
    if (targetLevels_.empty()) {
        if (targetIndex != 0) return;
    } else {
        const TargetLevel& level = targetLevels_.back();
        if (targetIndex >= level.colors.size()) return;
        targetId = level.colors[targetIndex]->GetId();
    }
    commands_.insert(commands_.end(), {kCommandCopyToRenderTarget, source->GetId(), targetIndex, targetId});
}

void CGraphicsDevice::PopRenderTargets() {
    if (targetLevels_.empty()) return;
    TargetLevel level = std::move(targetLevels_.back());
    targetLevels_.pop_back();
    commands_.push_back(kCommandPopRenderTargets);
    for (CTexture* t : level.colors) t->Release();
    if (level.depth) level.depth->Release();
}

uint32_t CGraphicsDevice::newObject(S_DEVICE_OBJECT object) {
    if (failCreationAfter_ == 0) return 0;
    if (failCreationAfter_ > 0) --failCreationAfter_;
    object.id = static_cast<uint32_t>(objects_.size()) + 1;
    objects_.push_back(std::move(object));
    return objects_.back().id;
}

uint32_t CGraphicsDevice::CreateVertexLayout(uint32_t elementCount, uint32_t stride) {
    S_DEVICE_OBJECT o;
    o.kind = S_DEVICE_OBJECT::VertexLayout;
    o.size = elementCount;
    o.stride = stride;
    const uint32_t id = newObject(std::move(o));
    if (id) commands_.insert(commands_.end(), {kCommandCreateVertexLayout, id, elementCount, stride});
    return id;
}

uint32_t CGraphicsDevice::CreateIndexBuffer(const uint16_t* indices, uint32_t count) {
    if (!indices || count == 0) return 0;
    S_DEVICE_OBJECT o;
    o.kind = S_DEVICE_OBJECT::IndexBuffer;
    o.size = count;
    o.indices.assign(indices, indices + count);
    const uint32_t id = newObject(std::move(o));
    if (id) commands_.insert(commands_.end(), {kCommandCreateIndexBuffer, id, count});
    return id;
}

uint32_t CGraphicsDevice::CreateVertexBuffer(uint32_t byteSize, uint32_t flags) {
    if (byteSize == 0) return 0;
    S_DEVICE_OBJECT o;
    o.kind = S_DEVICE_OBJECT::VertexBuffer;
    o.size = byteSize;
    o.flags = flags;
    const uint32_t id = newObject(std::move(o));
    if (id) commands_.insert(commands_.end(), {kCommandCreateVertexBuffer, id, byteSize, flags});
    return id;
}

void CGraphicsDevice::ReleaseObject(uint32_t id) {
    if (id == 0 || id > objects_.size() || objects_[id - 1].released) return;
    objects_[id - 1].released = true;
    objects_[id - 1].indices.clear();
    commands_.insert(commands_.end(), {kCommandReleaseObject, id});
}

const S_DEVICE_OBJECT* CGraphicsDevice::FindObject(uint32_t id) const {
    return id == 0 || id > objects_.size() ? nullptr : &objects_[id - 1];
}

bool CGraphicsDevice::ResizeTarget(const platform::DisplayModeDesc& mode) { return gpu_->resizeTarget(mode); }

void CGraphicsDevice::Submit() {
    FinishFrame();
    BeginFrameQueries();
    gpu_->submit(commands_.data(), commands_.size());
    commands_.clear();
}

}  // namespace vexa
