#pragma once
// Builds "PAC0" pose animations and the pose records of a pose library.
#include <array>
#include <cstdint>
#include <vector>

namespace testsupport {

struct Pac0Key {
    std::uint8_t pose = 0, weight = 127, duration = 10;
};

struct Pac0File {
    std::uint32_t frames = 30;
    std::uint16_t rateCode = 30;
    std::uint8_t basePoses[3] = {0, 0, 0};
    std::vector<Pac0Key> channels[3];
    std::size_t cut = 0;  // non-zero: bytes dropped from the end
};

std::vector<std::uint8_t> writePac0(const Pac0File& file);

struct PoseRecordDesc {
    std::int32_t id = 0;
    std::array<float, 3> scale{1, 1, 1};
    std::array<float, 4> translation{0, 0, 0, 1};
    std::array<float, 4> rotation{0, 0, 0, 1};
};

// A pose of kind 13 (rigid, 32-byte records) or 12 (48-byte records). The
// first record is a placeholder whose id holds the kind byte.
std::vector<std::uint8_t> writePose(std::uint8_t kind, const std::vector<PoseRecordDesc>& records);

}  // namespace testsupport
