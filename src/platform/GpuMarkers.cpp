#include "platform/GpuMarkers.h"

#include <cstddef>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// What tests read is the recent past; a long run keeps flat memory.
constexpr std::size_t kMaxMarkerRecords = 4096;

void keep(std::vector<GpuMarkerRecord>& records, GpuMarkerRecord record) {
    if (records.size() >= kMaxMarkerRecords)
        records.erase(records.begin(), records.begin() + std::ptrdiff_t(kMaxMarkerRecords / 2));
    records.push_back(std::move(record));
}

}  // namespace

int GpuAnnotation::BeginEvent(const char16_t* name) {
    keep(records, {GpuMarkerRecord::Begin, 0, name ? name : u""});
    return ++depth_;
}

int GpuAnnotation::EndEvent() {
    keep(records, {GpuMarkerRecord::End, 0, {}});
    return depth_ > 0 ? --depth_ : -1;
}

namespace {

struct Library {
    std::mutex lock;
    bool available = true;
    bool loaded = false;
    int loads = 0;
    std::vector<GpuMarkerRecord> records;
};

Library& library() {
    static Library lib;
    return lib;
}

int libraryBegin(std::uint32_t colour, const char16_t* name) {
    Library& lib = library();
    std::lock_guard<std::mutex> guard(lib.lock);
    keep(lib.records, {GpuMarkerRecord::Begin, colour, name ? name : u""});
    return 0;
}

int libraryEnd() {
    Library& lib = library();
    std::lock_guard<std::mutex> guard(lib.lock);
    keep(lib.records, {GpuMarkerRecord::End, 0, {}});
    return 0;
}

}  // namespace

bool LoadGpuMarkerFunctions(GpuMarkerBeginFn* begin, GpuMarkerEndFn* end) {
    Library& lib = library();
    {
        std::lock_guard<std::mutex> guard(lib.lock);
        if (!lib.available) return false;
        if (!lib.loaded) {
            lib.loaded = true;
            ++lib.loads;
        }
    }
    if (begin) *begin = libraryBegin;
    if (end) *end = libraryEnd;
    return true;
}

void SetGpuMarkerLibraryAvailable(bool available) {
    Library& lib = library();
    std::lock_guard<std::mutex> guard(lib.lock);
    lib.available = available;
    if (!available) lib.loaded = false;
}

int GpuMarkerLibraryLoads() {
    Library& lib = library();
    std::lock_guard<std::mutex> guard(lib.lock);
    return lib.loads;
}

std::vector<GpuMarkerRecord>& GpuMarkerLibraryRecords() { return library().records; }

}  // namespace platform
