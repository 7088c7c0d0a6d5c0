#pragma once
// Builds "_A2G" compressed animations: entries of tracks whose keys hold four
// coefficient words of a 4-bit exponent and three signed 20-bit integers.
// With exponent 15 an integer is its own value, so fixtures can be exact.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// One coefficient word: value of each component = integer x 2^(e - 15).
std::uint64_t a2gWord(std::uint32_t exponent, std::int32_t x, std::int32_t y, std::int32_t z);

struct A2gKey {
    std::uint64_t words[4] = {};  // coefficients of s^0 .. s^3
};
// A key holding (x, y, z) with exponent 15.
A2gKey a2gConstant(std::int32_t x, std::int32_t y, std::int32_t z);
// A key going from a to a + d over its segment (exponent 15).
A2gKey a2gLinear(const std::int32_t a[3], const std::int32_t d[3]);

struct A2gTrack {
    std::uint16_t type = 0;
    std::vector<std::uint16_t> frames;
    std::vector<A2gKey> keys;  // one per frame (at least one written for a track without frames)
};

struct A2gEntry {
    std::uint32_t id = 0;
    std::vector<A2gTrack> tracks;
};

struct A2gFile {
    std::string version = "0500";
    float fps = 30.0f;
    std::uint16_t frameCount = 30;
    std::uint16_t idFlags = 0;
    std::vector<A2gEntry> entries;
    std::int32_t keyCountDelta = 0;     // added to the stored key count
    std::uint32_t firstKeyOverride = 0;  // non-zero: written as every track's first key index
};

std::vector<std::uint8_t> writeA2g(const A2gFile& file);

}  // namespace testsupport
