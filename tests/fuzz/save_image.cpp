// Save images: decoded back to the plain image in a buffer of the largest
// plain size a save may have.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/save/EncDec.h"

namespace {
constexpr std::uint32_t kCapacity = 1u << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kCapacity) return 0;
    std::vector<std::uint8_t> buffer(data, data + size);
    buffer.resize(kCapacity, 0);
    EncDec codec;
    std::uint32_t plain = 0;
    if (codec.saveReadWriteEncodeDecodeData(buffer.data(), static_cast<std::uint32_t>(size), kCapacity,
                                            &plain, false) &&
        plain > kCapacity)
        __builtin_trap();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    for (std::uint32_t n : {16u, 300u, 4096u}) {
        std::vector<std::uint8_t> buffer(kCapacity, 0);
        for (std::uint32_t i = 0; i < n; ++i) buffer[i] = static_cast<std::uint8_t>(i * 7 + (i >> 5));
        EncDec codec;
        codec.setSaveKey(0x5eed0000u + n);
        std::uint32_t stored = 0;
        if (codec.saveReadWriteEncodeDecodeData(buffer.data(), n, kCapacity, &stored, true)) {
            buffer.resize(stored);
            seeds.push_back(buffer);
        }
    }
    return seeds;
}
