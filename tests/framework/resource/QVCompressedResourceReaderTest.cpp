#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/fs/CCompressedInputStream.h"
#include "engine/fs/CFileStreams.h"
#include "framework/core/HeapMgrFixture.h"
#include "framework/resource/QVCompressedResourceReader.h"
#include "support/ChunkedZlibWriter.h"

namespace {

std::vector<std::uint8_t> compressedPattern(std::size_t n) {
    std::vector<std::uint8_t> data(n);
    std::uint32_t x = 12345;
    for (auto& b : data) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>((x >> 16) % 7);  // compressible, not trivial
    }
    return data;
}

TEST(QVCompressedResourceReader, InflatesResourceBlocksOnOneTimeCriticalWorker) {
    heapmgrtest::EngineSystem engine;
    ASSERT_NE(engine.system, nullptr);
    const std::vector<std::uint8_t> data = compressedPattern(50000);
    testsupport::ChunkedZlibWriter writer(brisal::QVCompressedResourceReader::kBlockSize);
    writer.addData(data);
    const std::vector<std::uint8_t> stored = writer.build();
    vexa::CMemoryInputStream source;
    ASSERT_TRUE(source.Open(stored.data(), 0, stored.size()));

    brisal::QVCompressedResourceReader& reader = brisal::QVCompressedResourceReader::instance();
    vexa::IInputStream* stream = reader.open(&source, engine.system->GetAllocator());
    ASSERT_NE(stream, nullptr);
    auto* compressed = static_cast<vexa::CCompressedInputStream*>(stream);
    ASSERT_EQ(compressed->GetWorkerCount(), 1u);
    const vexa::CThread* worker = compressed->GetSlot(0)->thread;
    ASSERT_NE(worker, nullptr);
    EXPECT_STREQ(const_cast<vexa::CThread*>(worker)->GetName(), "zlib_worker");
    EXPECT_EQ(const_cast<vexa::CThread*>(worker)->GetHandle().priority(), vexa::CThread::kPriorities[6]);

    std::vector<std::uint8_t> out(data.size() + 16);
    std::uint64_t got = 0;
    while (got < out.size()) {
        const std::uint64_t r = stream->Read(out.data(), got, out.size() - got);
        if (r == 0) break;
        got += r;
    }
    EXPECT_EQ(got, data.size());
    out.resize(got);
    EXPECT_EQ(out, data);
    reader.destroy(stream);
}

TEST(QVCompressedResourceReader, ATruncatedSourceIsRefusedAndLeftToTheCaller) {
    heapmgrtest::EngineSystem engine;
    const std::vector<std::uint8_t> cut = {0x10, 0x00};
    vexa::CMemoryInputStream source;
    ASSERT_TRUE(source.Open(cut.data(), 0, cut.size()));
    // A source that ends inside the first length cannot be opened; the
    // caller keeps its source.
    EXPECT_EQ(brisal::QVCompressedResourceReader::instance().open(&source, engine.system->GetAllocator()),
              nullptr);
}

}  // namespace
