#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "TypedResourceFixture.h"
#include "framework/resource/QVResourceData.h"

namespace {

// A stream over some bytes that notes the largest read asked of it: the
// size of the buffer the reader had ready.
class MeasuringStream : public vexa::IInputStream {
public:
    explicit MeasuringStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t ReadByte(std::uint8_t* dst) override { return Read(dst, 0, 1); }
    std::uint64_t Read(void* dst, std::uint64_t offset, std::uint64_t n) override {
        largestAsk = std::max(largestAsk, n);
        const std::uint64_t give = std::min<std::uint64_t>(n, bytes_.size() - at_);
        std::memcpy(static_cast<std::uint8_t*>(dst) + offset, bytes_.data() + at_, give);
        at_ += give;
        return give;
    }
    std::uint64_t largestAsk = 0;

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

std::vector<std::uint8_t> dataPattern(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 13 + (i >> 9));
    return v;
}

}  // namespace

TEST(ResourceData, AStatedSizeBeyondTheStreamFailsWithoutItsBuffer) {
    restest::CountingAllocator heap;
    for (std::uint64_t stated : {std::uint64_t{0xFFFFFFFFu}, std::uint64_t{3u << 20}, std::uint64_t{101}}) {
        MeasuringStream short100(dataPattern(100));
        EXPECT_EQ(brisal::QVResourceData::read(&short100, stated, &heap), nullptr) << stated;
        // The buffer grows with what arrives; it is never made at the stated size.
        EXPECT_LE(short100.largestAsk, std::uint64_t{1} << 20) << stated;
        EXPECT_EQ(heap.live, 0) << stated;
    }
}

TEST(ResourceData, EntriesOfAnySizeReadWhole) {
    restest::CountingAllocator heap;
    for (std::size_t n : {std::size_t{1}, std::size_t{1} << 20, (std::size_t{5} << 20) + 77}) {
        const auto bytes = dataPattern(n);
        MeasuringStream exact(bytes);
        brisal::QVResourceData* data = brisal::QVResourceData::read(&exact, n, &heap);
        ASSERT_NE(data, nullptr) << n;
        ASSERT_EQ(data->size, n);
        EXPECT_EQ(std::memcmp(data->buffer, bytes.data(), n), 0) << n;
        data->Release();
    }
    EXPECT_EQ(heap.live, 0);
}
