// Chunked zlib streams: every block inflated through the stream the loaders
// use, with its blocks inflated on the reading thread.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/fs/CCompressedInputStream.h"
#include "engine/fs/CFileStreams.h"
#include "fuzz/driver/FuzzEnv.h"
#include "support/ChunkedZlibWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzenv::ready()) return 0;
    static const bool inlineWorkers = (vexa::CCompressedInputStream::SetInlineWorkersForTest(true), true);
    (void)inlineWorkers;
    vexa::CCompressedInputStream stream;
    if (!stream.Initialize(32768, 1, nullptr, nullptr)) return 0;
    vexa::CMemoryInputStream memory;
    memory.Open(data, 0, size);
    if (stream.Open(&memory, 20480)) {
        std::vector<std::uint8_t> chunk(7777);
        // Bounded: a stream of tiny blocks of endless zeros still ends.
        for (int i = 0; i < 4096 && stream.Read(chunk.data(), 0, chunk.size()) != 0; ++i) {
        }
    }
    stream.Close();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    std::vector<std::uint8_t> data(20480 * 2 + 100);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>((i / 3) % 251);
    testsupport::ChunkedZlibWriter full(20480);
    full.addData(data);
    seeds.push_back(full.build());
    testsupport::ChunkedZlibWriter small(20480);
    small.addData(std::string("a short block"));
    seeds.push_back(small.build());
    return seeds;
}
