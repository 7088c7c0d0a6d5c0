#pragma once
// The 12-byte pad record of the pad log ("ROOT:padlog.dat"): stick values
// with the dead bands applied (y bit-inverted so that up is positive) and a
// button mask. A log entry is the device slot index (u32) then the record,
// 16 bytes, little-endian.
#include <cstddef>
#include <cstdint>

namespace platform {
struct JoyState;
}

namespace vexa {

struct PadDeadBands {
    int32_t xMin = -38;
    int32_t xMax = 38;
    int32_t yMin = -37;
    int32_t yMax = 39;
};

struct PadRecord {
    int16_t leftX = 0;
    int16_t leftY = 0;
    int16_t rightX = 0;
    int16_t rightY = 0;
    uint32_t buttons = 0;

    friend bool operator==(const PadRecord&, const PadRecord&) = default;
};

constexpr std::size_t kPadRecordSize = 12;
constexpr std::size_t kPadLogEntrySize = 16;
constexpr const char* kPadLogPath = "ROOT:padlog.dat";

// Canonical button positions of the pad state.
enum PadButton : int {
    kPadX = 0,
    kPadY = 1,
    kPadA = 2,
    kPadB = 3,
    kPadLB = 4,
    kPadRB = 5,
    kPadLT = 6,
    kPadRT = 7,
    kPadL3 = 8,
    kPadR3 = 9,
    kPadView = 10,
    kPadMenu = 11,
    kPadUp = 21,
    kPadRight = 22,
    kPadDown = 23,
    kPadLeft = 24,
};

PadRecord encodePadRecord(const platform::JoyState& state, const PadDeadBands& bands);
// Buttons and the four stick axes of the state from the record; the rest of
// the state is left alone.
void decodePadRecord(const PadRecord& record, platform::JoyState* state);

void writePadRecord(const PadRecord& record, uint8_t out[kPadRecordSize]);
PadRecord readPadRecord(const uint8_t in[kPadRecordSize]);

// Walks a whole log held in memory. A trailing piece shorter than an entry
// is not an entry: next() answers false there and `truncated` tells why.
class PadLogReader {
public:
    PadLogReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool next(uint32_t* slotIndex, PadRecord* record);
    bool truncated() const { return offset_ < size_ && size_ - offset_ < kPadLogEntrySize; }
    std::size_t entryCount() const { return size_ / kPadLogEntrySize; }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

}  // namespace vexa
