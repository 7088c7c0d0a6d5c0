#include "engine/input/CPadLog.h"

#include "engine/core/CCriticalSection.h"
#include "engine/core/CSystem.h"
#include "engine/fs/IInputStream.h"

namespace vexa {

namespace {

CCriticalSection* createLock() {
    CSystem* system = CSystem::Get();
    return system != nullptr ? system->CreateCriticalSection() : nullptr;
}

void dropLock(CCriticalSection*& lock) {
    if (lock != nullptr) lock->Release();
    lock = nullptr;
}

// Holds the pad's lock when it has one; a pad never initialised runs unlocked.
class PadLockGuard {
public:
    explicit PadLockGuard(CCriticalSection* lock) : lock_(lock) {
        if (lock_ != nullptr) lock_->Enter();
    }
    ~PadLockGuard() {
        if (lock_ != nullptr) lock_->Leave();
    }
    PadLockGuard(const PadLockGuard&) = delete;
    PadLockGuard& operator=(const PadLockGuard&) = delete;

private:
    CCriticalSection* lock_;
};

void putU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

CCapturePad::~CCapturePad() { terminate(); }

bool CCapturePad::initialize() {
    if (lock_ == nullptr) lock_ = createLock();
    return lock_ != nullptr;
}

void CCapturePad::terminate() { dropLock(lock_); }

void CCapturePad::setStream(IOutputStream* stream) {
    PadLockGuard guard(lock_);
    stream_ = stream;
}

bool CCapturePad::hasStream() {
    PadLockGuard guard(lock_);
    return stream_ != nullptr;
}

bool CCapturePad::capture(uint32_t slotIndex, const PadRecord& record) {
    PadLockGuard guard(lock_);
    if (stream_ == nullptr) return false;
    uint8_t entry[kPadLogEntrySize];
    putU32(entry, slotIndex);
    writePadRecord(record, entry + 4);
    return stream_->Write(entry, 0, kPadLogEntrySize) == kPadLogEntrySize;
}

CReplayPad::~CReplayPad() { terminate(); }

bool CReplayPad::initialize() {
    if (lock_ == nullptr) lock_ = createLock();
    return lock_ != nullptr;
}

void CReplayPad::terminate() { dropLock(lock_); }

void CReplayPad::setStream(IInputStream* stream) {
    PadLockGuard guard(lock_);
    stream_ = stream;
}

bool CReplayPad::hasStream() {
    PadLockGuard guard(lock_);
    return stream_ != nullptr;
}

bool CReplayPad::replay(uint32_t, PadRecord* record) {
    PadLockGuard guard(lock_);
    if (stream_ == nullptr) return false;
    uint8_t entry[kPadLogEntrySize];
    uint64_t got = 0;
    // Streams may deliver less than asked for; a short entry ends the log.
    while (got < kPadLogEntrySize) {
        const uint64_t n = stream_->Read(entry, got, kPadLogEntrySize - got);
        if (n == 0) return false;
        got += n;
    }
    *record = readPadRecord(entry + 4);
    return true;
}

}  // namespace vexa
