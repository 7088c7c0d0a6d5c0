#pragma once
// Builds pad-log bytes ("ROOT:padlog.dat"): 16-byte entries of a u32 slot
// index and a 12-byte pad record (four i16 stick values, y bit-inverted,
// then a u32 button mask), little-endian.
#include <cstdint>
#include <vector>

class PadLogWriter {
public:
    // Record button bits.
    enum Bit : uint32_t {
        kView = 1u << 0,
        kMenu = 1u << 1,
        kUp = 1u << 2,
        kRight = 1u << 3,
        kDown = 1u << 4,
        kLeft = 1u << 5,
        kLT = 1u << 6,
        kRT = 1u << 7,
        kLB = 1u << 8,
        kRB = 1u << 9,
        kY = 1u << 10,
        kB = 1u << 11,
        kA = 1u << 12,
        kX = 1u << 13,
        kL3 = 1u << 14,
        kR3 = 1u << 15,
    };

    // Stick values as the pad state holds them (y grows downwards); the
    // writer stores the y values bit-inverted as the log does.
    PadLogWriter& entry(uint32_t slot, uint32_t buttons, int16_t lx = 0, int16_t ly = 0, int16_t rx = 0,
                        int16_t ry = 0);
    // Raw bytes, for cut or damaged logs.
    PadLogWriter& raw(const std::vector<uint8_t>& bytes);
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    void put16(uint16_t v);
    void put32(uint32_t v);
    std::vector<uint8_t> bytes_;
};
