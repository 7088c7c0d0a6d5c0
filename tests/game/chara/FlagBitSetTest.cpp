// Save-data flag sets to bytes and back.
#include <gtest/gtest.h>

#include "game/chara/FlagBitSet.h"

namespace {

template <std::size_t N>
void roundTrip(std::initializer_list<std::size_t> bits, std::size_t bytes) {
    std::bitset<N> set;
    for (std::size_t b : bits) set.set(b);
    std::vector<std::uint8_t> packed;
    FlagBitSet::pack(set, packed);
    EXPECT_EQ(packed.size(), bytes) << N;
    std::bitset<N> back;
    std::size_t taken = 0;
    FlagBitSet::read(packed.data(), packed.size(), back, &taken);
    EXPECT_EQ(back, set) << N;
    EXPECT_EQ(taken, bytes);
}

TEST(FlagBitSet, EverySizeRoundTrips) {
    roundTrip<1>({0}, 1);
    roundTrip<3>({0, 2}, 1);
    roundTrip<277>({0, 9, 276}, FlagBitSet::kIpuBytes);
    roundTrip<2079>({1, 2078}, FlagBitSet::kEventDataBytes);
    roundTrip<20002>({7, 8, 20001}, FlagBitSet::kBgmBytes);
}

TEST(FlagBitSet, LastByteLayoutAndBitsAboveTheSet) {
    std::bitset<277> set;
    set.set(276);
    std::vector<std::uint8_t> packed;
    FlagBitSet::pack(set, packed);
    EXPECT_EQ(packed.back(), 0x10);
    packed.back() = 0xFF;  // bits 277..279 do not exist
    std::bitset<277> back;
    FlagBitSet::read(packed.data(), packed.size(), back);
    EXPECT_EQ(back.count(), 5u);
    std::bitset<3> small;
    FlagBitSet::unpack(0xFD, small);
    EXPECT_EQ(small.to_ulong(), 5u);
}

}  // namespace
