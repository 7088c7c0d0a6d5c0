#include "platform/GraphicsDevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "platform/GraphicsDeviceContext.h"

namespace platform {

namespace {

constexpr size_t kDefaultRecordCapacity = 1024;
constexpr size_t kCallKinds = size_t(GpuCall::ResizeTarget) + 1;
// Fences nobody polls any more must not pile up: past this many pending, the
// oldest count as done.
constexpr size_t kMaxPendingFences = 256;

struct Controls {
    std::mutex mutex;
    uint32_t modes = 0xFFFFFFFFu;
    bool beginFrame = true;
    int fencePolls = 0;
    bool pacing = false;
    size_t recordCapacity = kDefaultRecordCapacity;
    GpuDevice* last = nullptr;
};

Controls& deviceControls() {
    static Controls c;
    return c;
}

}  // namespace

struct GpuDevice::Impl {
    mutable std::mutex mutex;
    // Ring of the latest calls: `next` is where the next one goes once the
    // ring is full.
    std::vector<GpuRecord> records;
    size_t next = 0;
    size_t totals[kCallKinds] = {};
    std::vector<uint32_t> executed;
    bool initialized = false;
    int32_t syncInterval = 0;
    uint64_t nextFence = 1;
    std::map<uint64_t, int> fencePolls;
    std::chrono::steady_clock::time_point lastPresent{};
    GpuContext* immediate = nullptr;
};

GpuDevice::GpuDevice() : impl_(new Impl) { impl_->immediate = new GpuContext(false); }

GpuDevice::~GpuDevice() {
    impl_->immediate->release();
    delete impl_;
}

GpuContext* GpuDevice::immediateContext() { return impl_->immediate; }

GpuDevice* createGpuDevice() {
    auto* d = new GpuDevice;
    std::lock_guard<std::mutex> guard(deviceControls().mutex);
    deviceControls().last = d;
    return d;
}

void GpuDevice::release() {
    {
        std::lock_guard<std::mutex> guard(deviceControls().mutex);
        if (deviceControls().last == this) deviceControls().last = nullptr;
    }
    delete this;
}

void GpuDevice::record(const GpuRecord& r) {
    const size_t capacity = gpuRecordCapacity();
    std::lock_guard<std::mutex> guard(impl_->mutex);
    recordLocked(r, capacity);
}

void GpuDevice::recordLocked(const GpuRecord& r, size_t capacity) {
    Impl& m = *impl_;
    ++m.totals[size_t(r.call)];
    if (m.records.size() != capacity && m.next != 0) {
        // The ring was resized: put it back in order before it grows or shrinks.
        std::rotate(m.records.begin(), m.records.begin() + m.next, m.records.end());
        m.next = 0;
    }
    if (m.records.size() > capacity) m.records.erase(m.records.begin(), m.records.end() - (capacity - 1));
    if (m.records.size() < capacity) {
        m.records.push_back(r);
        return;
    }
    m.records[m.next] = r;
    m.next = (m.next + 1) % capacity;
}

bool GpuDevice::initialize(const GpuDeviceDesc& desc) {
    bool ok;
    {
        std::lock_guard<std::mutex> guard(deviceControls().mutex);
        ok = desc.deviceMode >= 0 && desc.deviceMode < 32 && (deviceControls().modes >> desc.deviceMode) & 1u;
    }
    if (ok) desc_ = desc;
    {
        std::lock_guard<std::mutex> guard(impl_->mutex);
        impl_->initialized = ok || impl_->initialized;
    }
    record({GpuCall::Initialize, desc.deviceMode, ok ? 1 : 0, 0, 0, ok});
    return ok;
}

bool GpuDevice::isInitialized() const {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    return impl_->initialized;
}

bool GpuDevice::beginFrame(uint32_t clearFlags, uint32_t colour, float depth, uint32_t stencil) {
    bool ok;
    {
        std::lock_guard<std::mutex> guard(deviceControls().mutex);
        ok = deviceControls().beginFrame && isInitialized();
    }
    record({GpuCall::BeginFrame, clearFlags, colour, depth, stencil, ok});
    return ok;
}

void GpuDevice::endScene(int32_t flag) { record({GpuCall::EndScene, flag}); }
void GpuDevice::endFrame() { record({GpuCall::EndFrame}); }

void GpuDevice::submit(const uint32_t* words, size_t count) {
    int32_t interval;
    const size_t capacity = gpuRecordCapacity();
    {
        std::lock_guard<std::mutex> guard(impl_->mutex);
        if (words && count)
            impl_->executed.assign(words, words + count);
        else
            impl_->executed.clear();
        recordLocked({GpuCall::Submit, static_cast<int64_t>(count)}, capacity);
        interval = impl_->syncInterval;
        recordLocked({GpuCall::Present, interval}, capacity);
    }
    pacePresent(interval);
}

void GpuDevice::framePresented(int32_t interval) {
    const size_t capacity = gpuRecordCapacity();
    std::lock_guard<std::mutex> guard(impl_->mutex);
    impl_->executed.clear();
    recordLocked({GpuCall::Submit, 0}, capacity);
    recordLocked({GpuCall::Present, interval}, capacity);
}

void GpuDevice::pacePresent(int32_t interval) {
    bool pacing;
    {
        std::lock_guard<std::mutex> guard(deviceControls().mutex);
        pacing = deviceControls().pacing;
    }
    if (pacing && interval > 0) {
        const auto period = std::chrono::microseconds(16667) * interval;
        const auto due = impl_->lastPresent + period;
        const auto now = std::chrono::steady_clock::now();
        if (due > now) std::this_thread::sleep_for(due - now);
    }
    impl_->lastPresent = std::chrono::steady_clock::now();
}

void GpuDevice::setSyncInterval(int32_t interval) {
    {
        std::lock_guard<std::mutex> guard(impl_->mutex);
        impl_->syncInterval = interval;
    }
    record({GpuCall::SyncInterval, interval});
}

int32_t GpuDevice::syncInterval() const {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    return impl_->syncInterval;
}

uint64_t GpuDevice::insertFence() {
    int polls;
    {
        std::lock_guard<std::mutex> guard(deviceControls().mutex);
        polls = deviceControls().fencePolls;
    }
    uint64_t id;
    {
        std::lock_guard<std::mutex> guard(impl_->mutex);
        id = impl_->nextFence++;
        impl_->fencePolls[id] = polls;
        if (impl_->fencePolls.size() > kMaxPendingFences) impl_->fencePolls.erase(impl_->fencePolls.begin());
    }
    record({GpuCall::InsertFence, static_cast<int64_t>(id)});
    return id;
}

bool GpuDevice::isFenceDone(uint64_t fence) {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    auto it = impl_->fencePolls.find(fence);
    if (it == impl_->fencePolls.end()) return true;
    if (it->second <= 0) {
        impl_->fencePolls.erase(it);
        return true;
    }
    --it->second;
    return false;
}

bool GpuDevice::resizeTarget(const DisplayModeDesc& mode) {
    record({GpuCall::ResizeTarget, mode.width, mode.height});
    return true;
}

std::vector<GpuRecord> GpuDevice::records() const {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    std::vector<GpuRecord> out(impl_->records.begin() + impl_->next, impl_->records.end());
    out.insert(out.end(), impl_->records.begin(), impl_->records.begin() + impl_->next);
    return out;
}

std::vector<uint32_t> GpuDevice::executedWords() const {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    return impl_->executed;
}

size_t GpuDevice::count(GpuCall call) const {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    return impl_->totals[size_t(call)];
}

void GpuDevice::clearRecords() {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    impl_->records.clear();
    impl_->next = 0;
    std::fill(std::begin(impl_->totals), std::end(impl_->totals), size_t(0));
    impl_->executed.clear();
}

void setSupportedDeviceModes(uint32_t mask) {
    std::lock_guard<std::mutex> guard(deviceControls().mutex);
    deviceControls().modes = mask;
}

uint32_t supportedDeviceModes() {
    std::lock_guard<std::mutex> guard(deviceControls().mutex);
    return deviceControls().modes;
}

void setBeginFrameResult(bool ok) {
    std::lock_guard<std::mutex> guard(deviceControls().mutex);
    deviceControls().beginFrame = ok;
}

void setFencePollsNeeded(int polls) {
    std::lock_guard<std::mutex> guard(deviceControls().mutex);
    deviceControls().fencePolls = polls;
}

void setGpuRecordCapacity(size_t calls) {
    std::lock_guard<std::mutex> guard(deviceControls().mutex);
    deviceControls().recordCapacity = calls ? calls : 1;
}

size_t gpuRecordCapacity() {
    std::lock_guard<std::mutex> guard(deviceControls().mutex);
    return deviceControls().recordCapacity;
}

void setPresentPacing(bool on) {
    std::lock_guard<std::mutex> guard(deviceControls().mutex);
    deviceControls().pacing = on;
}

GpuDevice* lastGpuDevice() {
    std::lock_guard<std::mutex> guard(deviceControls().mutex);
    return deviceControls().last;
}

void resetGpuControls() {
    resetGpuObjectControls();
    std::lock_guard<std::mutex> guard(deviceControls().mutex);
    deviceControls().modes = 0xFFFFFFFFu;
    deviceControls().beginFrame = true;
    deviceControls().fencePolls = 0;
    deviceControls().pacing = false;
    deviceControls().recordCapacity = kDefaultRecordCapacity;
}

}  // namespace platform
