#include "game/data/FileIO.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "engine/core/DebugPrint.h"
#include "framework/multilang/MLSetting.h"
#include "game/data/GameDiag.h"
#include "game/save/EncDec.h"

namespace FileIO {
namespace {

std::atomic<IReader*> g_reader{nullptr};

// Every lookup goes to the current language's variant of the path.
std::string localized(const char* path) { return MLSetting::convertPath(path); }

// Stated decoded sizes below this are not trusted to size the buffer.
constexpr std::uint32_t kMinStatedSize = 1024;
// No encoded file expands by more than this factor (a 64-byte copy costs at
// least seven bits of operation stream); a larger stated size is damage.
constexpr std::uint64_t kMaxExpansion = 128;

}  // namespace

IReader* setReader(IReader* reader) { return g_reader.exchange(reader, std::memory_order_acq_rel); }

std::uint32_t getFileSize(const char* path) {
    IReader* reader = g_reader.load(std::memory_order_acquire);
    return (reader && path) ? reader->getFileSize(localized(path).c_str()) : 0;
}

bool read(const char* path, void* destination, std::uint32_t count, std::uint32_t* readCount) {
    IReader* reader = g_reader.load(std::memory_order_acquire);
    std::uint32_t got = 0;
    const bool opened = reader && path && reader->read(localized(path).c_str(), destination, count, &got);
    if (readCount) *readCount = opened ? std::min(got, count) : 0;
    return opened;
}

std::int32_t getOpenError(const char* path) {
    IReader* reader = g_reader.load(std::memory_order_acquire);
    return (reader && path) ? reader->getOpenError(localized(path).c_str()) : kNoReader;
}

bool readV(const char* path, std::vector<std::uint8_t>& destination) {
    const std::uint32_t size = getFileSize(path);
    destination.assign(size, 0);
    std::uint32_t got = 0;
    const bool opened = read(path, destination.data(), size, &got);
    if (got != size) GAME_ASSERTION();
    return opened;
}

std::uint32_t encodedCapacity(std::uint32_t fileSize, std::uint32_t decodedSize, std::uint32_t spare) {
    std::uint64_t want = decodedSize;
    if (decodedSize >= kMinStatedSize) {
        if (want > std::uint64_t(fileSize) * kMaxExpansion) return 0;
    } else {
        want = std::uint64_t(spare) + std::uint64_t(fileSize) * 8;
    }
    want = std::max<std::uint64_t>(want, fileSize);
    want = (want + 15) & ~std::uint64_t(15);
    return want > 0xFFFFFFF0u ? 0 : std::uint32_t(want);
}

bool readEncodedV(const char* path, std::vector<std::uint8_t>& destination, std::uint32_t spare) {
    if (!path) return false;
    const std::string encodedPath = std::string(path) + ".e";
    const std::uint32_t fileSize = getFileSize(encodedPath.c_str());
    if (fileSize == 0) {
        vexa::DebugPrint("FileIO :: %s is missing or empty\n", encodedPath.c_str());
        return false;
    }

    std::vector<std::uint8_t> file(fileSize, 0);
    std::uint32_t got = 0;
    if (!read(encodedPath.c_str(), file.data(), fileSize, &got)) {
        vexa::DebugPrint("FileIO :: %s cannot be read\n", encodedPath.c_str());
        return false;
    }

    const std::uint32_t capacity = encodedCapacity(fileSize, EncDec::getDecodedSize(file.data(), got), spare);
    if (capacity == 0) {
        GAME_ASSERTION();
        destination.clear();
        return false;
    }
    destination.assign(capacity, 0);
    std::copy(file.begin(), file.begin() + got, destination.begin());
    file = {};

    EncDec codec;
    std::uint32_t decoded = 0;
    const bool ok = codec.fileReadWriteEncodeDecodeData(destination.data(), got, capacity, &decoded);
    destination.resize(ok ? decoded : 0);
    if (!ok) vexa::DebugPrint("FileIO :: %s is damaged (it does not decode)\n", encodedPath.c_str());
    return ok;
}

}  // namespace FileIO
