#pragma once
// Capture and replay of pad polls over a stream: the capture pad appends one
// 16-byte entry per poll of a connected pad, the replay pad feeds a pad from
// such entries in place of the hardware. Each holds its own lock so that a
// stream can be attached or detached from another thread while the game
// thread polls.
#include <cstdint>

#include "engine/input/PadRecord.h"

namespace vexa {

class CCriticalSection;
class IInputStream;
class IOutputStream;

class CCapturePad {
public:
    CCapturePad() = default;
    CCapturePad(const CCapturePad&) = delete;
    CCapturePad& operator=(const CCapturePad&) = delete;
    virtual ~CCapturePad();
    // True when true; false without an engine system to take the lock from.
    bool initialize();
    void terminate();
    // Null detaches. The stream stays the caller's.
    void setStream(IOutputStream* stream);
    bool hasStream();
    // True when the whole entry was written.
    virtual bool capture(uint32_t slotIndex, const PadRecord& record);

private:
    CCriticalSection* lock_ = nullptr;
    IOutputStream* stream_ = nullptr;
};

class CReplayPad {
public:
    CReplayPad() = default;
    CReplayPad(const CReplayPad&) = delete;
    CReplayPad& operator=(const CReplayPad&) = delete;
    virtual ~CReplayPad();
    bool initialize();
    void terminate();
    void setStream(IInputStream* stream);
    bool hasStream();
    // True when a whole entry was read; the stored slot index is not
    // compared with the asking pad's.
    virtual bool replay(uint32_t slotIndex, PadRecord* record);

private:
    CCriticalSection* lock_ = nullptr;
    IInputStream* stream_ = nullptr;
};

}  // namespace vexa
