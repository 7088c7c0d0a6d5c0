#pragma once
// Builds "_A1G" typed-track animations: entries of tracks, each channel a
// list of cubic keys {a, b, c, d} with their segment end times, packed with
// the file's 16-byte alignment.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct A1gKey {
    float a = 0, b = 0, c = 0, d = 0;
    float end = 1.0f;
};

struct A1gTrack {
    std::uint32_t id = 0;
    std::uint32_t type = 401;
    std::vector<std::vector<A1gKey>> channels;  // one key list per channel
};

struct A1gFile {
    std::string version = "5400";
    std::uint8_t kind = 0;
    std::uint8_t flags = 0x20;
    std::uint8_t morphGroup = 0;
    float duration = 1.0f;
    std::vector<std::vector<A1gTrack>> entries;
    std::uint32_t forcedSize = 0;  // non-zero: written as the size in 16-byte units
};

// A channel going linearly from `from` to `to` over [0, end].
std::vector<A1gKey> a1gLinear(float from, float to, float end = 1.0f);
// A channel holding one value.
std::vector<A1gKey> a1gConstant(float value, float end = 1.0f);

std::vector<std::uint8_t> writeA1g(const A1gFile& file);

}  // namespace testsupport
