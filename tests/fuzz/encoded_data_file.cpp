// Encoded data files (a table path with ".e"): decoded in a buffer sized the
// way the file reader sizes it, from the file's length and the header's
// stated decoded size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/data/FileIO.h"
#include "game/save/EncDec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    const auto fileSize = static_cast<std::uint32_t>(size);
    const std::uint32_t capacity =
        FileIO::encodedCapacity(fileSize, EncDec::getDecodedSize(data, fileSize), 0);
    if (capacity == 0 || capacity > (64u << 20)) return 0;
    std::vector<std::uint8_t> buffer(data, data + size);
    buffer.resize(capacity, 0);
    EncDec codec;
    std::uint32_t decoded = 0;
    if (codec.fileReadWriteEncodeDecodeData(buffer.data(), fileSize, capacity, &decoded) &&
        decoded > capacity)
        __builtin_trap();  // a decoded size past the buffer would be a lie
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    const char* texts[] = {"<?xml version=\"1.0\"?>\n<Root><Row a=\"1\" b=\"two\"/></Root>\n",
                           "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"};
    for (const char* text : texts) {
        for (auto header : {EncDec::FileHeader::None, EncDec::FileHeader::Version2}) {
            std::size_t length = 0;
            while (text[length]) ++length;
            std::vector<std::uint8_t> plain(text, text + length);
            std::vector<std::uint8_t> buffer = plain;
            buffer.resize(plain.size() * 2 + 256, 0);
            EncDec codec;
            std::uint32_t encoded = 0;
            if (codec.fileEncodeData(buffer.data(), static_cast<std::uint32_t>(plain.size()),
                                     static_cast<std::uint32_t>(buffer.size()), 0x1234, header, &encoded)) {
                buffer.resize(encoded);
                seeds.push_back(buffer);
            }
        }
    }
    return seeds;
}
