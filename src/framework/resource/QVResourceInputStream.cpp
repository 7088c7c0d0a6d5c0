#include "framework/resource/QVResourceInputStream.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/core/Assert.h"
#include "engine/core/CSystem.h"
#include "engine/core/DebugPrint.h"
#include "engine/fs/CFileSystem.h"
#include "engine/fs/FileSystemTypes.h"
#include "framework/file/QVBufferedFileInputStreamMemory.h"
#include "framework/resource/QVResourceManager.h"
#include "framework/resource/QVResourceNode.h"
#include "platform/Sleep.h"

namespace brisal {

namespace {

constexpr std::uint32_t kOpenModeRead = 1;
constexpr std::uint32_t kResourceInputStreamOpenPriority = 2;
// Entries reserved up front for a compressed container's table.
constexpr std::uint64_t kCompressedEntryReserve = 256;

class NoDecompressor final : public IResourceDecompressor {
public:
    vexa::IInputStream* open(vexa::IInputStream*, vexa::IMemoryAllocator*) override { return nullptr; }
    void destroy(vexa::IInputStream*) override {}
};

NoDecompressor gNoDecompressor;
std::atomic<IResourceDecompressor*> gDecompressor{nullptr};

std::uint32_t resourceInputStreamReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The engine file system's result for opening the path, for the log.
std::int32_t checkOpen(const char* path) {
    vexa::CSystem* system = vexa::CSystem::Get();
    vexa::CFileSystem* fs = system ? system->GetFileSystem() : nullptr;
    if (!fs) return vexa::FS_ERR_NOT_RUNNING;
    std::uint64_t handle = 0;
    const std::int32_t result = fs->Open(path, vexa::FS_MODE_READ, kResourceInputStreamOpenPriority, &handle, nullptr);
    if (result == vexa::FS_OK && handle) fs->Close(&handle);
    return result;
}

bool readFully(vexa::IInputStream* source, void* dst, std::uint64_t n) {
    std::uint64_t got = 0;
    while (got < n) {
        const std::uint64_t r = source->Read(dst, got, n - got);
        if (r == 0) break;
        got += r;
    }
    return got == n;
}

}  // namespace

IResourceDecompressor::~IResourceDecompressor() = default;

void setResourceDecompressor(IResourceDecompressor* decompressor) { gDecompressor.store(decompressor); }

IResourceDecompressor* getResourceDecompressor() {
    IResourceDecompressor* d = gDecompressor.load();
    return d ? d : &gNoDecompressor;
}

QVResourceInputStream::QVResourceInputStream() = default;

QVResourceInputStream::~QVResourceInputStream() = default;

bool QVResourceInputStream::Open(const char* path, QVResourceNode* node,
                                 QVBufferedFileInputStreamMemory* memoryStream,
                                 vexa::IInputStream** compressedReader, std::uint32_t openFlags) {
    source = nullptr;
    headerWord = 0;
    start = position = end = 0;
    if (compressedReader) *compressedReader = nullptr;

    // A missing file is retried while it may still appear (a pack being
    // mounted, a file being written), but not for ever: after a bounded
    // number of tries, or once the manager ends or the application quits,
    // the load ends as not openable.
    std::uint32_t attempt = 0;
    while (memoryStream->Open(path, kOpenModeRead | openFlags, kResourceInputStreamOpenPriority, nullptr) == 0) {
        vexa::DebugPrint("FileOpenError=%d\n", static_cast<int>(checkOpen(path)));
        if (++attempt >= QVResourceManager::kOpenAttempts || QVResourceManager::isEnding() ||
            QVResourceManager::isApplicationQuitting()) {
            return false;
        }
        platform::sleepMs(QVResourceManager::kOpenRetryMs);
    }
    if (openFlags) vexa::DebugPrint("[cache open] %s\n", path);

    if (node->container) {
        std::uint8_t head[8];
        if (memoryStream->Read(head, 0, sizeof(head)) == sizeof(head) &&
            resourceInputStreamReadU32(head) == kResourceContainerMagic && resourceInputStreamReadU32(head + 4) <= 1) {
            node->compressed = 0;
        }
        memoryStream->SetPosition(0);
    }

    source = memoryStream;
    if (node->compressed) {
        vexa::IInputStream* reader =
            getResourceDecompressor()->open(memoryStream, QVResourceManager::getAllocator());
        if (!reader) {
            memoryStream->Close();
            source = nullptr;
            return false;
        }
        if (compressedReader) *compressedReader = reader;
        source = reader;
    }

    if (node->container) {
        std::uint8_t header[kResourceContainerHeaderSize] = {};
        if (!readFully(source, header, sizeof(header))) {
            vexa::ReportAssertion(__FILE__, __LINE__, "brisal::QVResourceInputStream::Open");
        }
        for (int i = 0; i < 7; ++i) node->header[i] = resourceInputStreamReadU32(header + 4 * i);
        const std::uint32_t version = node->header[1];
        const std::uint32_t count = node->header[5];
        const std::uint32_t entrySize = version == 0 ? kResourceEntrySizeV0 : kResourceEntrySize;
        // The count comes from the file: reserve no more than the bytes in
        // hand could hold. A decompressed size is not known before the data
        // arrives, so there the table grows as entries are actually read.
        std::uint64_t reserve = count;
        if (node->compressed) {
            reserve = std::min<std::uint64_t>(reserve, kCompressedEntryReserve);
        } else {
            reserve = std::min<std::uint64_t>(reserve, memoryStream->size / entrySize);
        }
        node->entries.reserve(reserve);
        node->children.reserve(reserve);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint8_t raw[kResourceEntrySize] = {};
            if (!readFully(source, raw, entrySize)) {
                // Nothing more can be read: keep the entries that arrived.
                vexa::ReportAssertion(__FILE__, __LINE__, "brisal::QVResourceInputStream::Open");
                break;
            }
            QVResourceNode::Entry entry{};
            entry.firstWord = resourceInputStreamReadU32(raw);
            entry.size = resourceInputStreamReadU32(raw + 4);
            std::memcpy(entry.name, raw + 8, entrySize - 8);
            node->entries.push_back(entry);
        }
        headerWord = node->header[0];
        position = static_cast<std::uint32_t>(node->header[3] + node->header[4]);
        end = static_cast<std::uint32_t>(node->header[2] + node->header[3] + node->header[4]);
    }
    return true;
}

void QVResourceInputStream::Close() {
    if (source) source->Close();
    source = nullptr;
}

std::uint64_t QVResourceInputStream::Skip(std::uint64_t n) {
    if (!source) return 0;
    const std::uint64_t skipped = source->Skip(n);
    position += skipped;
    return skipped;
}

std::uint64_t QVResourceInputStream::ReadByte(std::uint8_t* dst) {
    if (!source || position >= end) return 0;
    const std::uint64_t r = source->ReadByte(dst);
    position += r;
    return r;
}

std::uint64_t QVResourceInputStream::Read(void* dst, std::uint64_t offset, std::uint64_t n) {
    if (!source || position >= end) return 0;
    const std::uint64_t r = source->Read(dst, offset, std::min(n, end - position));
    position += r;
    return r;
}

}  // namespace brisal
