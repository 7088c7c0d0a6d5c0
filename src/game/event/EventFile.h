#pragma once
// Readers of the event files under "ROOT:Event/": sequence files (".ebd")
// into an event's data, message files (".ebm") into balloon records, and the
// little-endian word reader the check and process tables share. Counts and
// lengths are checked against the bytes left before anything is sized by
// them; a count that cannot fit is logged and ends the read as a failure.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/event/BalloonData.h"

class EventData;

constexpr const char* kEventRoot = "ROOT:Event/";

// A scenario motion entry of an extended message file.
struct EventMessageMotion {
    int32_t message = 0;
    int32_t chara = 0;
    int32_t motion = 0;
    int32_t face = 0;
    int32_t waitMs = 0;
    int32_t lookTarget = 0;
};

// Little-endian 32-bit words; a read past the end yields 0.
class EventWordReader {
public:
    EventWordReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int32_t readI32();
    uint32_t readU32() { return uint32_t(readI32()); }
    size_t bytesLeft() const { return size_ - pos_; }
    // True when `count` items of `unit` bytes are left; otherwise logs the
    // misfit under `what` and returns false.
    bool fits(int64_t count, size_t unit, const char* what);
    // Words into `out` (appended); the caller checked they fit.
    void readWords(std::vector<uint32_t>& out, size_t count);
    std::string readBytes(size_t count);

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Parses a sequence file image into the event data; false when a count or
// length does not fit the bytes (what was read before it is kept).
bool parseEventSequence(const uint8_t* data, size_t size, EventData& out);
bool parseEventMessage(const uint8_t* data, size_t size, std::vector<BalloonData>& records,
                       std::vector<EventMessageMotion>& motions);

// "ROOT:Event/" + name in the language in use; when that is missing, the
// Japanese event folder stands in for the language's.
std::string eventSequencePath(const char* name);
// Clears both vectors, then reads the message file; false when it cannot be
// read or does not parse.
bool fileReadEventMessage(const char* name, std::vector<BalloonData>& records,
                          std::vector<EventMessageMotion>& motions);
bool fileReadEventMessage(int32_t eventNo, std::vector<BalloonData>& records,
                          std::vector<EventMessageMotion>& motions);
