#include "engine/fs/CCompressedInputStream.h"

#include <zlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/Assert.h"
#include "engine/core/CSystem.h"
#include "engine/core/CThread.h"
#include "engine/core/IMemoryAllocator.h"
#include "platform/Event.h"
#include "platform/Sleep.h"

namespace vexa {

namespace {

// The inflate is called as the format was written against: zlib 1.2.3's
// interface, which every later 1.x accepts.
constexpr char kZlibVersion[] = "1.2.3";
constexpr std::uint16_t kPoolTag = 3;
constexpr std::uint32_t kLengthBytes = 4;
constexpr std::uint64_t kInflateWorkSlack = 10240;

std::atomic<bool> gInlineWorkers{false};

std::uint32_t readLength(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Reads until n bytes came or the source delivers nothing more.
std::uint64_t readFully(IInputStream* source, void* dst, std::uint64_t n) {
    std::uint64_t got = 0;
    while (got < n) {
        const std::uint64_t r = source->Read(dst, got, n - got);
        if (r == 0) break;
        got += r;
    }
    return got;
}

voidpf crtAlloc(voidpf, uInt items, uInt size) { return std::calloc(items, size); }
void crtFree(voidpf, voidpf p) { std::free(p); }

// Inflates the slot's stored block into its output; true on a whole zlib
// stream that fits the block size.
bool inflateSlot(S_ZLIB_WORKER& slot) {
    z_stream z{};
    z.next_in = slot.compressed;
    z.avail_in = slot.storedLength;
    z.next_out = slot.output;
    z.avail_out = slot.blockSize;
    z.zalloc = &crtAlloc;
    z.zfree = &crtFree;
    bool ok = false;
    if (inflateInit_(&z, kZlibVersion, static_cast<int>(sizeof(z_stream))) == Z_OK) {
        if (inflate(&z, Z_FINISH) == Z_STREAM_END) {
            slot.available = z.total_out;
            ok = true;
        }
        inflateEnd(&z);
    }
    return ok;
}

std::uint32_t workerMain(CThread* thread, void* argument) {
    auto* slot = static_cast<S_ZLIB_WORKER*>(argument);
    for (;;) {
        thread->GetStartEvent()->wait(platform::Event::kInfinite);
        const std::uint32_t state = slot->state.load();
        if (state == S_ZLIB_WORKER::POSTED) {
            slot->failed.store(inflateSlot(*slot) ? 0 : 1);
            slot->state.exchange(S_ZLIB_WORKER::INFLATED);
        } else if (state == S_ZLIB_WORKER::STOP) {
            break;
        }
    }
    slot->state.exchange(S_ZLIB_WORKER::ENDED);
    return 0;
}

std::uint32_t roundUpTo16(std::uint64_t v) { return static_cast<std::uint32_t>((v + 15) / 16 * 16); }

}  // namespace

void CCompressedInputStream::SetInlineWorkersForTest(bool inlineWorkers) {
    gInlineWorkers.store(inlineWorkers);
}

std::uint32_t CCompressedInputStream::RoundedBlockSize(std::uint32_t maxBlockSize) {
    return roundUpTo16(maxBlockSize);
}

std::uint32_t CCompressedInputStream::CompressedCapacity(std::uint32_t maxBlockSize) {
    return roundUpTo16(std::uint64_t{RoundedBlockSize(maxBlockSize)} * 12 / 10);
}

std::uint64_t CCompressedInputStream::GetRequiredMemorySize(std::uint32_t maxBlockSize,
                                                            std::uint32_t workers) {
    const std::uint64_t perWorker =
        std::uint64_t{RoundedBlockSize(maxBlockSize)} + CompressedCapacity(maxBlockSize);
    return workers * perWorker + (std::uint64_t{workers} + 2) * sizeof(S_ZLIB_WORKER);
}

CCompressedInputStream::~CCompressedInputStream() {
    Close();
    ReleasePool();
}

void CCompressedInputStream::Report(std::uint32_t code, const char* format, ...) {
    error = code;
    char message[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    ReportSuperWarning(__FILE__, __LINE__, "vexa::CCompressedInputStream", "%s", message);
}

bool CCompressedInputStream::Initialize(std::uint32_t maxBlockSize, std::uint32_t workers,
                                        IMemoryAllocator* newAllocator, const S_ZLIB_THREAD_PARAM* params) {
    Close();
    ReleasePool();
    CSystem* system = CSystem::Get();
    if (!newAllocator) newAllocator = system ? system->GetAllocator() : nullptr;
    if (!newAllocator) return false;

    const std::uint32_t m = RoundedBlockSize(maxBlockSize);
    const std::uint32_t c = CompressedCapacity(maxBlockSize);
    const AllocInfo info{kPoolTag, 0, nullptr};
    auto* block = static_cast<std::uint8_t*>(
        newAllocator->AllocZero(GetRequiredMemorySize(maxBlockSize, workers), &info));
    if (!block) return false;

    allocator = newAllocator;
    memory = block;
    maxBlock = maxBlockSize;
    perWorker = m + c;
    workerCount = workers;
    slots = reinterpret_cast<S_ZLIB_WORKER*>(block + std::uint64_t{workers} * perWorker);
    for (std::uint32_t i = 0; i < workers; ++i) {
        S_ZLIB_WORKER* slot = new (&slots[i]) S_ZLIB_WORKER{};
        slot->output = block + std::uint64_t{i} * perWorker;
        slot->compressed = slot->output + m;
        slot->compressedCapacity = c;
    }

    const std::uint32_t priority = params ? params->priority : kDefaultPriority;
    const std::uint64_t stack = params ? params->stackSize : kDefaultStack;
    if (gInlineWorkers.load()) return true;
    for (std::uint32_t i = 0; i < workers; ++i) {
        const std::uint32_t processor =
            params ? (params->processors ? params->processors[i] : params->firstProcessor + i) : 0;
        CThread* thread =
            system ? system->CreateThread(&workerMain, &slots[i], static_cast<std::uint32_t>(stack),
                                          static_cast<int>(priority), processor, kWorkerName)
                   : nullptr;
        if (!thread) {
            ReleasePool();
            return false;
        }
        slots[i].thread = thread;
        thread->Start();
    }
    return true;
}

void CCompressedInputStream::ReleasePool() {
    if (!allocator) return;
    for (std::uint32_t i = 0; i < workerCount; ++i) {
        S_ZLIB_WORKER& slot = slots[i];
        if (slot.thread) {
            WaitSlot(slot);
            // The stop request only replaces a state the worker has not yet
            // ended in: writing it over ENDED would leave the loop waiting
            // for a worker that has already gone.
            std::uint32_t state = slot.state.load();
            while (state != S_ZLIB_WORKER::ENDED) {
                if (state != S_ZLIB_WORKER::STOP)
                    slot.state.compare_exchange_strong(state, S_ZLIB_WORKER::STOP);
                slot.thread->Start();
                platform::sleepMs(0);
                state = slot.state.load();
            }
            slot.thread->Join();
            CResource::LockedRelease(slot.thread);
        }
        slot.~S_ZLIB_WORKER();
    }
    allocator->Free(memory);
    allocator = nullptr;
    memory = nullptr;
    slots = nullptr;
    workerCount = 0;
}

void CCompressedInputStream::WaitSlot(S_ZLIB_WORKER& slot) {
    if (!slot.thread) {
        std::uint32_t expected = S_ZLIB_WORKER::INFLATED;
        slot.state.compare_exchange_strong(expected, S_ZLIB_WORKER::IDLE);
    } else {
        for (;;) {
            const std::uint32_t state = slot.state.load();
            if (state == S_ZLIB_WORKER::INFLATED) {
                slot.state.exchange(S_ZLIB_WORKER::IDLE);
                break;
            }
            if (state != S_ZLIB_WORKER::POSTED && state != S_ZLIB_WORKER::STOP) break;
            slot.thread->Start();
            platform::sleepMs(0);
        }
    }
    if (slot.failed.exchange(0)) {
        Report(
            ERROR_BAD_BLOCK,
            "vexa::CCompressedInputStream: a block of %u stored bytes does not inflate to at most %u bytes\n",
            slot.storedLength, slot.blockSize);
    }
}

bool CCompressedInputStream::LoadBlock(S_ZLIB_WORKER& slot, std::uint32_t length, std::uint32_t* next) {
    *next = 0;
    if (length > slot.compressedCapacity - kLengthBytes) {
        Report(ERROR_OVERSIZE_BLOCK,
               "vexa::CCompressedInputStream: a block of %u stored bytes exceeds the %u-byte buffer\n",
               length, slot.compressedCapacity - kLengthBytes);
        return false;
    }
    slot.source = source;
    slot.storedLength = length;
    slot.blockSize = blockSize;
    slot.readPosition = 0;
    slot.available = 0;
    const std::uint64_t got = readFully(source, slot.compressed, std::uint64_t{length} + kLengthBytes);
    if (got < length) {
        slot.storedLength = 0;
        Report(ERROR_TRUNCATED_BLOCK,
               "vexa::CCompressedInputStream: the source ends inside a block of %u bytes\n", length);
        return false;
    }
    if (got < std::uint64_t{length} + kLengthBytes) {
        // The block is whole; only the chain's end is missing. It is
        // delivered as the last block rather than lost.
        Report(ERROR_NO_END_MARKER, "vexa::CCompressedInputStream: the stream has no end marker\n");
    } else {
        *next = readLength(slot.compressed + length);
    }
    return true;
}

void CCompressedInputStream::PostBlock(S_ZLIB_WORKER& slot) {
    slot.state.exchange(S_ZLIB_WORKER::POSTED);
    if (slot.thread) {
        slot.thread->Start();
    } else {
        slot.failed.store(inflateSlot(slot) ? 0 : 1);
        slot.state.exchange(S_ZLIB_WORKER::INFLATED);
    }
}

std::uint32_t CCompressedInputStream::HandBlock(S_ZLIB_WORKER& slot, std::uint32_t length) {
    if (slot.readPosition != slot.available || length == 0) return 0;
    std::uint32_t next = 0;
    if (!LoadBlock(slot, length, &next)) return 0;
    PostBlock(slot);
    return next;
}

bool CCompressedInputStream::Open(IInputStream* newSource, std::uint32_t newBlockSize) {
    if (!slots || workerCount == 0 || !newSource || newBlockSize == 0 || newBlockSize > maxBlock)
        return false;
    Close();
    error = ERROR_NONE;
    std::uint8_t lengthBytes[kLengthBytes];
    if (readFully(newSource, lengthBytes, kLengthBytes) != kLengthBytes) return false;
    source = newSource;
    blockSize = newBlockSize;
    current = 0;
    std::uint32_t length = readLength(lengthBytes);
    for (std::uint32_t i = 0; i < workerCount; ++i) length = HandBlock(slots[i], length);
    pending = length;
    return true;
}

// Hands a fully delivered slot the pending block and moves to the next slot.
void CCompressedInputStream::Advance(S_ZLIB_WORKER& slot) {
    if (slot.readPosition != slot.available) return;
    pending = HandBlock(slot, pending);
    current = (current + 1) % workerCount;
}

std::uint64_t CCompressedInputStream::Read(void* dst, std::uint64_t offset, std::uint64_t n) {
    if (!source || !dst) return 0;
    auto* out = static_cast<std::uint8_t*>(dst) + offset;
    std::uint64_t total = 0;
    std::uint64_t copied;
    do {
        S_ZLIB_WORKER& slot = slots[current];
        WaitSlot(slot);
        const std::uint64_t left = slot.available - slot.readPosition;
        copied = n - total < left ? n - total : left;
        std::memcpy(out + total, slot.output + slot.readPosition, copied);
        slot.readPosition += copied;
        total += copied;
        Advance(slot);
    } while (total < n && copied > 0);
    return total;
}

std::uint64_t CCompressedInputStream::ReadByte(std::uint8_t* dst) { return Read(dst, 0, 1); }

std::uint64_t CCompressedInputStream::Skip(std::uint64_t n) {
    if (!source) return 0;
    std::uint64_t skipped = 0;
    {
        S_ZLIB_WORKER& slot = slots[current];
        WaitSlot(slot);
        const std::uint64_t left = slot.available - slot.readPosition;
        const std::uint64_t c = n < left ? n : left;
        slot.readPosition += c;
        skipped += c;
        if (skipped == n) {
            Advance(slot);
            return skipped;
        }
    }
    std::uint64_t blocks = (n - skipped) / blockSize;
    // Whole blocks beyond the ones in flight are passed in the source without
    // inflating them: the current slot is fully delivered and idle here, so
    // its buffer takes each one. Only the last block of the chain is
    // inflated, since only then is its size known.
    while (blocks >= workerCount && pending != 0) {
        S_ZLIB_WORKER& slot = slots[current];
        std::uint32_t next = 0;
        if (!LoadBlock(slot, pending, &next)) {
            Close();
            return skipped;
        }
        if (next == 0) {
            PostBlock(slot);
            pending = 0;
            break;
        }
        slot.storedLength = 0;
        pending = next;
        skipped += blockSize;
        --blocks;
    }
    WaitSlot(slots[current]);
    Advance(slots[current]);
    for (; blocks > 0; --blocks) {
        S_ZLIB_WORKER& slot = slots[current];
        WaitSlot(slot);
        // Counts what the slot really holds, so a skip past the end reports
        // only the bytes that were there.
        const std::uint64_t left = slot.available - slot.readPosition;
        if (left == 0) return skipped;
        skipped += left;
        slot.readPosition = slot.available;
        Advance(slot);
    }
    const std::uint64_t rest = n - skipped;
    S_ZLIB_WORKER& slot = slots[current];
    WaitSlot(slot);
    const std::uint64_t left = slot.available - slot.readPosition;
    const std::uint64_t c = rest < left ? rest : left;
    slot.readPosition += c;
    skipped += c;
    Advance(slot);
    return skipped;
}

void CCompressedInputStream::Close() {
    if (!source) return;
    for (std::uint32_t i = 0; i < workerCount; ++i) {
        S_ZLIB_WORKER& slot = slots[i];
        WaitSlot(slot);
        slot.readPosition = 0;
        slot.available = 0;
        slot.storedLength = 0;
        slot.blockSize = 0;
        slot.source = nullptr;
    }
    source->Close();
    source = nullptr;
    blockSize = 0;
    current = 0;
    pending = 0;
}

// ---------------------------------------------------------------- one-shot

namespace {

struct BumpArea {
    std::uint8_t* base;
    std::uint64_t size;
    std::uint64_t used;
    void* take(std::uint64_t n) {
        const std::uint64_t at = (used + 15) / 16 * 16;
        if (at > size || n > size - at) return nullptr;
        used = at + n;
        std::memset(base + at, 0, n);
        return base + at;
    }
};

voidpf bumpAlloc(voidpf opaque, uInt items, uInt size) {
    return static_cast<BumpArea*>(opaque)->take(std::uint64_t{items} * size);
}
void bumpFree(voidpf, voidpf) {}

}  // namespace

std::uint64_t GetInflateWorkAreaSize(std::uint64_t storedBytes) {
    return storedBytes * 12 / 10 + kInflateWorkSlack;
}

bool InflateBlock(void* destination, std::uint32_t* capacity, IInputStream* source, std::uint64_t* consumed,
                  void* workArea, std::uint64_t workAreaSize) {
    if (!capacity || !consumed || !source) return false;
    const std::uint32_t room = *capacity;
    *capacity = 0;
    *consumed = 0;
    std::uint8_t lengthBytes[kLengthBytes];
    const std::uint64_t got = readFully(source, lengthBytes, kLengthBytes);
    *consumed = got;
    if (got != kLengthBytes) return false;
    const std::uint32_t length = readLength(lengthBytes);
    if (length == 0) return true;
    if (!workArea || !destination) return false;
    BumpArea area{static_cast<std::uint8_t*>(workArea), workAreaSize, 0};
    auto* stored = static_cast<std::uint8_t*>(area.take(length));
    if (!stored) return false;
    *consumed += readFully(source, stored, length);
    if (*consumed != kLengthBytes + std::uint64_t{length}) return false;

    z_stream z{};
    z.next_in = stored;
    z.avail_in = length;
    z.next_out = static_cast<Bytef*>(destination);
    z.avail_out = room;
    z.zalloc = &bumpAlloc;
    z.zfree = &bumpFree;
    z.opaque = &area;
    if (inflateInit_(&z, kZlibVersion, static_cast<int>(sizeof(z_stream))) != Z_OK) return false;
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) {
        inflateEnd(&z);
        return false;
    }
    *capacity = static_cast<std::uint32_t>(z.total_out);
    inflateEnd(&z);
    return true;
}

std::int64_t SkipBlocks(std::uint32_t count, IInputStream* source, std::uint64_t* consumed) {
    std::uint64_t taken = 0;
    std::int64_t passed = 0;
    for (; passed < count; ++passed) {
        std::uint8_t lengthBytes[kLengthBytes];
        const std::uint64_t got = source ? readFully(source, lengthBytes, kLengthBytes) : 0;
        taken += got;
        if (got != kLengthBytes) {
            passed = -1;
            break;
        }
        const std::uint32_t length = readLength(lengthBytes);
        if (length == 0) break;
        const std::uint64_t skipped = source->Skip(length);
        taken += skipped;
        if (skipped != length) {
            passed = -1;
            break;
        }
    }
    if (consumed) *consumed = taken;
    return passed;
}

}  // namespace vexa
