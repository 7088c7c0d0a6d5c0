// The chunk layer of save images: nested searches, strict and tolerant reads
// and bit sets over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/core/PushBackArray.h"
#include "game/save/UserDataChunkIO.h"
#include "support/SaveImageWriter.h"
#include "support/TestHeaps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TestHeaps heaps(2u << 20);
    if (size > (1u << 20)) return 0;
    PushBackArray image;
    image.reserve(std::uint32_t(size) + 1);
    image.resize(std::uint32_t(size), 0);
    for (size_t i = 0; i < size; ++i) image.data[i] = data[i];
    UserDataChunkIO io;
    io.setBuffer(&image, size >= 32 ? 32 : 0);
    const char* keys[] = {"info", "f", "group", "bits", "after"};
    std::uint8_t dest[64];
    std::uint32_t bits[3] = {};
    for (const char* key : keys) {
        if (io.searchChunk(key)) {
            (void)io.getChunkSize();
            (void)io.loadDataV(dest, sizeof dest, 4);
            if (io.searchChunk("bits")) (void)io.loadBitset(bits, 70);
            (void)io.leaveChunk();
            (void)io.readData(dest, 16, 8);
            (void)io.leaveChunk();
        }
        (void)io.loadData(key, dest, 12, 4);
        (void)io.loadDataV(key, dest, 8, 2);
    }
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    const std::uint32_t v = 0x01020304;
    const std::uint8_t set[9] = {0xFF, 0, 1, 2, 3, 4, 5, 6, 0x3F};
    SaveImageWriter nested;
    nested.begin("info").u32("f", v).begin("group").begin("bits").dataV(set, 9, 1).end().end().end().u32("after", v);
    return {
        SaveImageWriter().u32("info", v).bytes(),
        nested.bytes(),
        SaveImageWriter().begin("info", 400u).data(&v, 4, 4).end().bytes(),
        SaveImageWriter().sized("f", set, 9, 1, 0x100000u).bytes(),
        SaveImageWriter().sized("f", set, 9, 1, 60u).u32("after", v).bytes(),
    };
}
