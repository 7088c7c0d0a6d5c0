#pragma once
// Loads resource files in the background on three load channels, each with
// its own worker thread and first-in-first-out queue, and shares the result
// by file name through reference-counted nodes.
#include <cstdint>
#include <vector>

#include "framework/resource/QVResourceNode.h"

namespace vexa {
class IMemoryAllocator;
}

namespace brisal {

class QVResourceManager {
public:
    static constexpr std::uint32_t kChannelCount = 3;
    static constexpr std::uint32_t kStopMarker = 0xFFFFFFFFu;
    // A missing file is tried this many times, 100 ms apart, before its
    // load ends as failed.
    static constexpr std::uint32_t kOpenAttempts = 20;
    static constexpr std::uint32_t kOpenRetryMs = 100;

    // Whether the application has been asked to quit; the framework installs
    // its own. Without one the application never quits.
    using QuitQuery = bool (*)();
    static void setQuitQuery(QuitQuery query);
    static bool isApplicationQuitting();

    // Starts the manager. With `startWorkers` false no threads run: requests
    // wait in their queues until serviceChannel serves them on the caller's
    // thread (a deterministic mode for tests and tools).
    static bool initialize(vexa::IMemoryAllocator* allocator, std::uint32_t basePriority,
                           std::uint32_t capacity, bool startWorkers = true);
    static void end();
    static bool isInitialized();
    // True from the first step of end until the manager has ended.
    static bool isEnding();

    // `path` is relative to "RES:"; channel 0, 1 or 2. The node carries one
    // reference for the caller; null while ending or when the queue is full.
    static QVResourceNode* enqCreateResource(const char* path, std::uint32_t channel, CreateCallback callback,
                                             const void* userData, std::uint32_t userSize,
                                             std::uint8_t cacheFlag);
    // Publishes an object under `name` (one reference for the caller).
    static QVResourceNode* insertResource(const char* name, std::uint64_t size, vexa::CResource* object,
                                          std::uint32_t channel);
    static QVResourceNode* findResource(const char* name);
    // The first resource whose name ends in "/" + fileName or equals it (one
    // reference for the caller); null when none is published.
    static QVResourceNode* findResourceByFileName(const char* fileName);
    static bool cancel(QVResourceNode* node);
    static void removeNode(QVResourceNode* node);
    // True when no channel has pending requests; else wakes the first busy one.
    static bool kickBusyChannel();
    static void waitAllChannels();
    static void dump();
    static void collectNodeInfo(std::vector<S_IO_RSC_INFO>* out);

    // Deterministic mode: serves channel `channel`'s queue on the calling
    // thread until it is empty; returns the requests served.
    static std::uint32_t serviceChannel(std::uint32_t channel);
    static bool hasWorkers();
    // Requests queued or loading on a channel.
    static std::uint32_t getPending(std::uint32_t channel);
    static vexa::IMemoryAllocator* getAllocator();

    // The manager lock, for the node operations.
    static void lock();
    static void unlock();
};

}  // namespace brisal
