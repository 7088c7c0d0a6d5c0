#include "framework/resource/QVResourceManager.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Assert.h"
#include "engine/core/CCriticalSection.h"
#include "engine/core/CResource.h"
#include "engine/core/CSystem.h"
#include "engine/core/CThread.h"
#include "engine/core/DebugPrint.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/CFileStreams.h"
#include "framework/file/QVBufferedFileInputStreamMemory.h"
#include "framework/resource/QVResourceInputStream.h"
#include "platform/CriticalSection.h"
#include "platform/Event.h"
#include "platform/Sleep.h"

namespace brisal {

namespace {

constexpr char kResourceMount[] = "RES:";
constexpr std::size_t kPathSize = 128;
constexpr std::size_t kReservedNames = 2000;
constexpr std::uint32_t kWorkerStack = 0x40000;
constexpr char kWorkerName[] = "S_IO_RSC_LOAD_CHANNEL::pThread";
constexpr std::uint16_t kAllocTagRequest = 57;
constexpr std::uint16_t kAllocTagUserData = 3;
constexpr std::uint32_t kCacheOpenFlag = 0x40;
constexpr std::uint32_t kRequestIdWrap = 0xFFFFFFFEu;
constexpr std::uint32_t kRequestIdRestart = 10001;
constexpr std::uint32_t kEndWaitSteps = 3000;

struct S_IO_RSC_REQUEST {
    QVBufferedFileInputStreamMemory memoryStream;
    vexa::IInputStream* compressedReader = nullptr;
    char path[kPathSize] = {};
    CreateCallback callback = nullptr;
    QVResourceNode* node = nullptr;
    void* userData = nullptr;
    std::uint32_t userSize = 0;
    std::uint8_t cacheFlag = 0;
};

struct S_IO_RSC_LOAD_CHANNEL {
    std::uint32_t index = 0;
    std::unique_ptr<QVResourceInputStream> stream;
    vexa::CThread* thread = nullptr;
    platform::Event wake{false, false};
    std::uint32_t capacity = 64;
    std::atomic<std::uint32_t> workerState{0};
    std::atomic<std::uint32_t> pending{0};
    std::deque<S_IO_RSC_REQUEST*> queue;
};

struct ResourceManagerManagerState {
    vexa::IMemoryAllocator* allocator = nullptr;
    std::unique_ptr<std::unordered_map<std::string, QVResourceNode>> table;
    vexa::CCriticalSection* systemLock = nullptr;
    platform::CriticalSection ownLock;
    S_IO_RSC_LOAD_CHANNEL channels[QVResourceManager::kChannelCount];
    std::uint32_t requestCounter = 0;
    std::atomic<bool> ending{false};
    std::atomic<bool> initialized{false};
    bool workers = false;
};

ResourceManagerManagerState& state() {
    static ResourceManagerManagerState* s = new ResourceManagerManagerState();  // lives to process end: workers may outlast statics
    return *s;
}

// Made while static objects are built, before a game heap serves operator
// new: those heaps go with the framework, and the state (its queues'
// first blocks too) must outlive them.
[[maybe_unused]] ResourceManagerManagerState& g_stateMadeAtStart = state();

std::atomic<QVResourceManager::QuitQuery> gQuitQuery{nullptr};

class ManagerLock {
public:
    ManagerLock() { QVResourceManager::lock(); }
    ~ManagerLock() { QVResourceManager::unlock(); }
    ManagerLock(const ManagerLock&) = delete;
    ManagerLock& operator=(const ManagerLock&) = delete;
};

std::uint32_t nextRequestId(ResourceManagerManagerState& s) {
    if (s.requestCounter >= kRequestIdWrap) {
        s.requestCounter = kRequestIdRestart;
    } else {
        ++s.requestCounter;
    }
    return s.requestCounter;
}

const char* baseName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/') name = p + 1;
    }
    return name;
}

void freeRequest(ResourceManagerManagerState& s, S_IO_RSC_REQUEST* request) {
    if (request->userData) s.allocator->Free(request->userData);
    request->userData = nullptr;
    if (request->compressedReader) getResourceDecompressor()->destroy(request->compressedReader);
    request->compressedReader = nullptr;
    request->memoryStream.Close();
    vexa::DeleteObject(s.allocator, request);
}

// One request from the front of the channel's queue: opened, created, and
// its node's final state stored. False when the queue was empty.
bool serveOne(ResourceManagerManagerState& s, S_IO_RSC_LOAD_CHANNEL& channel) {
    S_IO_RSC_REQUEST* request = nullptr;
    {
        ManagerLock lock;
        if (channel.queue.empty()) return false;
        request = channel.queue.front();
        channel.queue.pop_front();
        QVResourceNode* node = request->node;
        if (node->getState() != QVResourceNode::RSC_STATE_QUEUED) {
            vexa::ReportAssertion(__FILE__, __LINE__, "brisal::S_IO_RSC_LOAD_CHANNEL_WORKER_THREAD");
        }
        node->setState(QVResourceNode::RSC_STATE_LOADING);
    }

    QVResourceNode* node = request->node;
    QVResourceInputStream& stream = *channel.stream;
    std::uint32_t finalState = QVResourceNode::RSC_STATE_READY;
    bool opened = false;
    try {
        opened = stream.Open(request->path, node, &request->memoryStream, &request->compressedReader,
                             request->cacheFlag ? kCacheOpenFlag : 0);
        if (opened) {
            vexa::CResource* object =
                request->callback
                    ? request->callback(stream.getSource(), node, request->userSize, request->userData)
                    : nullptr;
            if (object) {
                node->creator = request->callback;
                node->setData(object);
            }
            node->size = node->compressed ? stream.end : request->memoryStream.size;
            stream.Close();
        }
    } catch (const std::bad_alloc&) {
        // A damaged file can ask for more than there is: that resource fails
        // to load, the channel and the process go on.
        vexa::DebugPrint("resource load failed (out of memory): %s\n", request->path);
        stream.Close();
        node->entries.clear();
        node->entries.shrink_to_fit();
        opened = true;  // nothing more to try
        finalState = QVResourceNode::RSC_STATE_FAILED;
    }
    if (!opened) {
        static const std::uint8_t kNothing[1] = {0};
        vexa::CMemoryInputStream empty;
        empty.Open(kNothing, 0, 0);
        vexa::CResource* object =
            request->callback ? request->callback(&empty, nullptr, request->userSize, request->userData)
                              : nullptr;
        if (object) {
            node->creator = request->callback;
            node->setData(object);
        }
        finalState = QVResourceNode::RSC_STATE_FAILED;
    }
    node->setState(finalState);
    node->Release();

    freeRequest(s, request);
    {
        ManagerLock lock;
        // Once the stop marker is set the count no longer counts requests.
        const std::uint32_t pending = channel.pending.load();
        if (pending != QVResourceManager::kStopMarker && pending != 0) channel.pending.store(pending - 1);
    }
    return true;
}

std::uint32_t channelWorker(vexa::CThread*, void* argument) {
    ResourceManagerManagerState& s = state();
    S_IO_RSC_LOAD_CHANNEL& channel = *static_cast<S_IO_RSC_LOAD_CHANNEL*>(argument);
    channel.workerState.store(1);
    for (;;) {
        if (QVResourceManager::isApplicationQuitting()) {
            channel.pending.store(0);
            return 0;
        }
        channel.wake.wait(platform::Event::kInfinite);
        channel.workerState.store(2);
        for (;;) {
            const std::uint32_t pending = channel.pending.load();
            if (pending == 0) break;
            if (pending == QVResourceManager::kStopMarker) return 0;
            if (QVResourceManager::isApplicationQuitting()) {
                channel.pending.store(0);
                return 0;
            }
            if (!serveOne(s, channel)) break;
            platform::sleepMs(0);
        }
    }
}

}  // namespace

void QVResourceManager::setQuitQuery(QuitQuery query) { gQuitQuery.store(query); }

bool QVResourceManager::isApplicationQuitting() {
    QuitQuery query = gQuitQuery.load();
    return query && query();
}

void QVResourceManager::lock() {
    ResourceManagerManagerState& s = state();
    if (s.systemLock) {
        s.systemLock->Enter();
    } else {
        s.ownLock.enter();
    }
}

void QVResourceManager::unlock() {
    ResourceManagerManagerState& s = state();
    if (s.systemLock) {
        s.systemLock->Leave();
    } else {
        s.ownLock.leave();
    }
}

bool QVResourceManager::isInitialized() { return state().initialized.load(); }
bool QVResourceManager::isEnding() { return state().ending.load(); }
bool QVResourceManager::hasWorkers() { return state().workers; }
vexa::IMemoryAllocator* QVResourceManager::getAllocator() { return state().allocator; }

std::uint32_t QVResourceManager::getPending(std::uint32_t channel) {
    if (channel >= kChannelCount) return 0;
    return state().channels[channel].pending.load();
}

bool QVResourceManager::initialize(vexa::IMemoryAllocator* allocator, std::uint32_t basePriority,
                                   std::uint32_t capacity, bool startWorkers) {
    ResourceManagerManagerState& s = state();
    s.allocator = allocator;
    if (!allocator || !allocator->IsThreadSafe()) {
        vexa::ReportAssertion(__FILE__, __LINE__, "brisal::QVResourceManager::initialize");
    }
    s.table = std::make_unique<std::unordered_map<std::string, QVResourceNode>>();
    s.table->max_load_factor(1.0f);
    s.table->reserve(kReservedNames);

    vexa::CSystem* system = vexa::CSystem::Get();
    s.systemLock = system ? system->CreateCriticalSection() : nullptr;
    if (system && !s.systemLock) {
        vexa::ReportAssertion(__FILE__, __LINE__, "brisal::QVResourceManager::S_IO_RSC_LNK::initialize");
    }
    s.requestCounter = 0;
    s.ending.store(false);
    s.workers = startWorkers;

    bool ok = true;
    for (std::uint32_t i = 0; i < kChannelCount; ++i) {
        S_IO_RSC_LOAD_CHANNEL& channel = s.channels[i];
        channel.index = i;
        channel.stream = std::make_unique<QVResourceInputStream>();
        channel.queue.clear();
        channel.capacity = capacity;
        channel.pending.store(0);
        channel.workerState.store(0);
        channel.wake.reset();
        channel.thread = nullptr;
        if (!startWorkers) continue;
        const int priorityIndex = static_cast<int>(basePriority) - 2 + static_cast<int>(i);
        channel.thread = system ? system->CreateThread(channelWorker, &channel, kWorkerStack, priorityIndex,
                                                       0, kWorkerName)
                                : nullptr;
        if (!channel.thread) {
            ok = false;
            continue;
        }
        channel.thread->Start();
        channel.wake.set();
        while (channel.workerState.load() == 0) {
            if (isApplicationQuitting()) {
                ok = false;
                break;
            }
            platform::sleepMs(1);
        }
    }
    s.initialized.store(true);
    return ok;
}

void QVResourceManager::end() {
    ResourceManagerManagerState& s = state();
    if (!s.initialized.load()) return;
    {
        ManagerLock lock;
        s.ending.store(true);
    }
    for (S_IO_RSC_LOAD_CHANNEL& channel : s.channels) {
        if (channel.thread) {
            for (std::uint32_t step = 0; step < kEndWaitSteps && channel.pending.load() != 0; ++step) {
                platform::sleepMs(1);
            }
        }
        {
            ManagerLock lock;
            channel.pending.store(kStopMarker);
        }
        channel.wake.set();
        if (channel.thread) {
            channel.thread->Join();
            vexa::CResource::LockedRelease(channel.thread);
            channel.thread = nullptr;
        }
    }
    for (S_IO_RSC_LOAD_CHANNEL& channel : s.channels) {
        // Requests the workers never reached: their nodes stay as queued and
        // are swept with the table below.
        for (S_IO_RSC_REQUEST* request : channel.queue) freeRequest(s, request);
        channel.queue.clear();
        channel.stream.reset();
        channel.pending.store(0);
        channel.workerState.store(0);
    }
    {
        ManagerLock lock;
        for (auto& entry : *s.table) entry.second.releaseNoRemove(true);
        s.table->clear();
    }
    s.table.reset();
    if (s.systemLock) vexa::CResource::LockedRelease(s.systemLock);
    s.systemLock = nullptr;
    s.allocator = nullptr;
    s.initialized.store(false);
    s.workers = false;
}

QVResourceNode* QVResourceManager::enqCreateResource(const char* path, std::uint32_t channel,
                                                     CreateCallback callback, const void* userData,
                                                     std::uint32_t userSize, std::uint8_t cacheFlag) {
    ResourceManagerManagerState& s = state();
    if (channel >= kChannelCount) {
        vexa::ReportAssertion(__FILE__, __LINE__, "brisal::QVResourceManager::enqCreateResource");
        return nullptr;
    }
    if (!path || !s.initialized.load()) return nullptr;

    ManagerLock lock;
    if (s.ending.load()) return nullptr;
    const std::string name = baseName(path);
    auto found = s.table->find(name);
    if (found != s.table->end()) {
        ++found->second.refCount;
        return &found->second;
    }

    const std::size_t mountLength = sizeof(kResourceMount) - 1;
    const std::size_t pathLength = std::strlen(path);
    if (mountLength + pathLength >= kPathSize) {
        // The request keeps the full path in a fixed buffer.
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "brisal::QVResourceManager::enqCreateResource",
                                   "path too long: %s\n", path);
        return nullptr;
    }

    const std::uint32_t requestId = nextRequestId(s);
    auto inserted = s.table->emplace(std::piecewise_construct, std::forward_as_tuple(name),
                                     std::forward_as_tuple(name, channel, requestId));
    QVResourceNode* node = &inserted.first->second;
    node->setState(QVResourceNode::RSC_STATE_QUEUED);
    node->container = name.find(".brisal") != std::string::npos ? 1 : 0;
    node->compressed = name.find(".gz") != std::string::npos ? 1 : 0;

    S_IO_RSC_REQUEST* request = vexa::NewObject<S_IO_RSC_REQUEST>(s.allocator, kAllocTagRequest);
    if (request) {
        std::memcpy(request->path, kResourceMount, mountLength);
        std::memcpy(request->path + mountLength, path, pathLength + 1);
        request->callback = callback;
        request->node = node;
        request->cacheFlag = cacheFlag;
        request->userSize = userSize;
        if (userSize && userData) {
            const vexa::AllocInfo info{kAllocTagUserData, 0, nullptr};
            request->userData = s.allocator->AllocZero(userSize, &info);
            if (request->userData) std::memcpy(request->userData, userData, userSize);
        }
    }

    S_IO_RSC_LOAD_CHANNEL& target = s.channels[channel];
    const bool accepted = request && target.pending.load() + 1 < target.capacity;
    if (!accepted) {
        if (request) freeRequest(s, request);
        s.table->erase(inserted.first);
        vexa::ReportAssertion(__FILE__, __LINE__, "brisal::QVResourceManager::enqCreateResource");
        return nullptr;
    }
    target.queue.push_back(request);
    target.pending.fetch_add(1);
    target.wake.set();
    ++node->refCount;
    vexa::DebugPrint("requestNewResource=%s[%d]\n", request->path, static_cast<int>(requestId));
    return node;
}

QVResourceNode* QVResourceManager::insertResource(const char* name, std::uint64_t size,
                                                  vexa::CResource* object, std::uint32_t channel) {
    ResourceManagerManagerState& s = state();
    if (!object) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "brisal::QVResourceManager::insertResource",
                                   "insertErr>%s\n", name ? name : "");
    }
    char key[kPathSize + 1] = {};
    if (name) std::strncpy(key, name, kPathSize - 1);

    ManagerLock lock;
    if (!s.initialized.load() || s.ending.load()) return nullptr;
    auto found = s.table->find(key);
    if (found != s.table->end()) {
        if (object) object->Release();
        ++found->second.refCount;
        return &found->second;
    }
    const std::uint32_t requestId = ++s.requestCounter;
    auto inserted = s.table->emplace(std::piecewise_construct, std::forward_as_tuple(key),
                                     std::forward_as_tuple(key, channel, requestId));
    QVResourceNode* node = &inserted.first->second;
    node->compressed = std::strstr(key, ".gz") ? 1 : 0;
    if (object) node->setData(object);
    node->setState(QVResourceNode::RSC_STATE_READY);
    node->size = size;
    return node;
}

QVResourceNode* QVResourceManager::findResource(const char* name) {
    ResourceManagerManagerState& s = state();
    if (!name) return nullptr;
    ManagerLock lock;
    if (!s.initialized.load() || s.ending.load()) return nullptr;
    auto found = s.table->find(name);
    if (found == s.table->end()) return nullptr;
    ++found->second.refCount;
    return &found->second;
}

QVResourceNode* QVResourceManager::findResourceByFileName(const char* fileName) {
    ResourceManagerManagerState& s = state();
    if (!fileName || !*fileName) return nullptr;
    const std::string_view want(fileName);
    ManagerLock lock;
    if (!s.initialized.load() || s.ending.load()) return nullptr;
    for (auto& [name, node] : *s.table) {
        const std::size_t slash = name.rfind('/');
        const std::string_view file = slash == std::string::npos ? std::string_view(name)
                                                                 : std::string_view(name).substr(slash + 1);
        if (file != want) continue;
        ++node.refCount;
        return &node;
    }
    return nullptr;
}

bool QVResourceManager::cancel(QVResourceNode* node) {
    ResourceManagerManagerState& s = state();
    if (!node) {
        vexa::ReportAssertion(__FILE__, __LINE__, "brisal::QVResourceManager::cancel");
        return false;
    }
    ManagerLock lock;
    if (node->getState() == QVResourceNode::RSC_STATE_QUEUED && !s.ending.load() &&
        node->channel < kChannelCount) {
        S_IO_RSC_LOAD_CHANNEL& channel = s.channels[node->channel];
        for (auto it = channel.queue.begin(); it != channel.queue.end(); ++it) {
            if ((*it)->node != node) continue;
            S_IO_RSC_REQUEST* request = *it;
            channel.queue.erase(it);
            node->setState(QVResourceNode::RSC_STATE_NONE);
            vexa::DebugPrint("loading resource cancel.[%s]\n", node->name.c_str());
            // The request's reference; may free the node when its holder
            // has already let go.
            node->Release();
            freeRequest(s, request);
            const std::uint32_t pending = channel.pending.load();
            if (pending != kStopMarker && pending != 0) channel.pending.store(pending - 1);
            return true;
        }
    }
    vexa::DebugPrint("loading resource not cancel.[%s]\n", node->name.c_str());
    return false;
}

void QVResourceManager::removeNode(QVResourceNode* node) {
    ResourceManagerManagerState& s = state();
    if (!node) {
        vexa::ReportAssertion(__FILE__, __LINE__, "brisal::QVResourceManager::removeNode");
        return;
    }
    ManagerLock lock;
    if (!s.table) return;
    const std::uint32_t id = node->requestId;
    for (auto it = s.table->begin(); it != s.table->end(); ++it) {
        if (it->second.requestId == id) {
            s.table->erase(it);
            return;
        }
    }
}

bool QVResourceManager::kickBusyChannel() {
    ResourceManagerManagerState& s = state();
    for (S_IO_RSC_LOAD_CHANNEL& channel : s.channels) {
        ManagerLock lock;
        if (channel.pending.load() != 0) {
            channel.wake.set();
            return false;
        }
    }
    return true;
}

void QVResourceManager::waitAllChannels() {
    ResourceManagerManagerState& s = state();
    while (!kickBusyChannel()) {
        if (s.ending.load()) return;
        if (!s.workers) {
            for (std::uint32_t i = 0; i < kChannelCount; ++i) serviceChannel(i);
            continue;
        }
        platform::sleepMs(1);
    }
}

std::uint32_t QVResourceManager::serviceChannel(std::uint32_t channel) {
    ResourceManagerManagerState& s = state();
    if (channel >= kChannelCount || !s.initialized.load() || s.workers) return 0;
    std::uint32_t served = 0;
    while (serveOne(s, s.channels[channel])) ++served;
    return served;
}

void QVResourceManager::dump() {
    ManagerLock lock;
    vexa::DebugPrint("\nQVResourceManager:dump start...\n\n");
    vexa::DebugPrint("\nQVResourceManager:dump end...\n\n");
}

void QVResourceManager::collectNodeInfo(std::vector<S_IO_RSC_INFO>* out) {
    ResourceManagerManagerState& s = state();
    if (!out) return;
    ManagerLock lock;
    if (!s.table) return;
    for (const auto& entry : *s.table) {
        S_IO_RSC_INFO info;
        entry.second.getInfo(&info);
        out->push_back(std::move(info));
    }
}

}  // namespace brisal
