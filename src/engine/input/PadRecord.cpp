#include "engine/input/PadRecord.h"

#include "platform/InputDevices.h"

namespace vexa {

namespace {

// Record button bit -> canonical state button.
constexpr int kRecordButtons[16] = {
    kPadView, kPadMenu, kPadUp, kPadRight, kPadDown, kPadLeft, kPadLT, kPadRT,
    kPadLB,   kPadRB,   kPadY,  kPadB,     kPadA,    kPadX,    kPadL3, kPadR3,
};

int16_t banded(int32_t value, int32_t lo, int32_t hi) {
    return (value >= lo && value <= hi) ? 0 : static_cast<int16_t>(value);
}

void padPut16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void padPut32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t padGet16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t padGet32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

PadRecord encodePadRecord(const platform::JoyState& state, const PadDeadBands& bands) {
    PadRecord r;
    r.leftX = banded(state.x, bands.xMin, bands.xMax);
    r.leftY = static_cast<int16_t>(~banded(state.y, bands.yMin, bands.yMax));
    r.rightX = banded(state.z, bands.xMin, bands.xMax);
    r.rightY = static_cast<int16_t>(~banded(state.rz, bands.yMin, bands.yMax));
    for (int bit = 0; bit < 16; ++bit)
        if (state.buttons[kRecordButtons[bit]] != 0) r.buttons |= 1u << bit;
    return r;
}

void decodePadRecord(const PadRecord& record, platform::JoyState* state) {
    for (int bit = 0; bit < 16; ++bit)
        state->buttons[kRecordButtons[bit]] = (record.buttons >> bit) & 1u ? 0x80 : 0;
    state->x = record.leftX;
    state->y = ~static_cast<int32_t>(record.leftY);
    state->z = record.rightX;
    state->rz = ~static_cast<int32_t>(record.rightY);
}

void writePadRecord(const PadRecord& record, uint8_t out[kPadRecordSize]) {
    padPut16(out + 0, static_cast<uint16_t>(record.leftX));
    padPut16(out + 2, static_cast<uint16_t>(record.leftY));
    padPut16(out + 4, static_cast<uint16_t>(record.rightX));
    padPut16(out + 6, static_cast<uint16_t>(record.rightY));
    padPut32(out + 8, record.buttons);
}

PadRecord readPadRecord(const uint8_t in[kPadRecordSize]) {
    PadRecord r;
    r.leftX = static_cast<int16_t>(padGet16(in + 0));
    r.leftY = static_cast<int16_t>(padGet16(in + 2));
    r.rightX = static_cast<int16_t>(padGet16(in + 4));
    r.rightY = static_cast<int16_t>(padGet16(in + 6));
    r.buttons = padGet32(in + 8);
    return r;
}

bool PadLogReader::next(uint32_t* slotIndex, PadRecord* record) {
    if (offset_ > size_ || size_ - offset_ < kPadLogEntrySize) return false;
    *slotIndex = padGet32(data_ + offset_);
    *record = readPadRecord(data_ + offset_ + 4);
    offset_ += kPadLogEntrySize;
    return true;
}

}  // namespace vexa
