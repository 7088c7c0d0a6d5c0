#include "support/PadLogWriter.h"

void PadLogWriter::put16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void PadLogWriter::put32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

PadLogWriter& PadLogWriter::entry(uint32_t slot, uint32_t buttons, int16_t lx, int16_t ly, int16_t rx,
                                  int16_t ry) {
    put32(slot);
    put16(static_cast<uint16_t>(lx));
    put16(static_cast<uint16_t>(~ly));
    put16(static_cast<uint16_t>(rx));
    put16(static_cast<uint16_t>(~ry));
    put32(buttons);
    return *this;
}

PadLogWriter& PadLogWriter::raw(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}
