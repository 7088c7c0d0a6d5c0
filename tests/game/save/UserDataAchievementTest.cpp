#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/save/UserDataAchievement.h"
#include "platform/DebugOutput.h"
#include "support/ItemTableWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class AchievementTest : public ::testing::Test {
protected:
    platform::DebugCapture capture;
    void SetUp() override { UserDataAchievement::clear(); }
};

TEST_F(AchievementTest, ClearTracksEveryRecord) {
    UserDataAchievement::setValue(5, 0, 77);
    UserDataAchievement::setMessageFlag(3);
    UserDataAchievement::clear();
    for (std::int32_t a : {0, 200, 390}) {
        EXPECT_EQ(UserDataAchievement::getValue(a, 0), 0);
        EXPECT_EQ(UserDataAchievement::getState(a), 2);
        EXPECT_EQ(UserDataAchievement::getProgress(a), 0);
    }
    EXPECT_EQ(UserDataAchievement::countMessageFlags(), 0u);
    UserDataAchievement::resetAchievement(4);
    EXPECT_EQ(UserDataAchievement::getState(4), 0);
}

TEST_F(AchievementTest, OutOfRangeNumbersReadZeroAndWriteNothing) {
    UserDataAchievement::setValue(391, 0, 5);
    UserDataAchievement::setValue(-1, 2, 5);
    UserDataAchievement::setValue(0, 4, 5);
    UserDataAchievement::setState(1000, 5);
    UserDataAchievement::resetAchievement(391);
    EXPECT_EQ(UserDataAchievement::getValue(391, 0), 0);
    EXPECT_EQ(UserDataAchievement::getValue(0, -1), 0);
    EXPECT_EQ(UserDataAchievement::getProgress(-5), 0);
    EXPECT_EQ(UserDataAchievement::getValue(0, 2), 2);

    // Message numbers outside 0..345 are reported and answered false.
    EXPECT_FALSE(UserDataAchievement::isMessageFlag(-1));
    EXPECT_FALSE(UserDataAchievement::isMessageFlag(346));
    UserDataAchievement::setMessageFlag(346);
    UserDataAchievement::setMessageFlag(-3);
    EXPECT_EQ(UserDataAchievement::countMessageFlags(), 0u);
    std::size_t reports = 0;
    for (std::size_t at = capture.text().find("out of range"); at != std::string::npos;
         at = capture.text().find("out of range", at + 1))
        ++reports;
    EXPECT_EQ(reports, 3u);
    UserDataAchievement::setMessageFlag(345);
    EXPECT_TRUE(UserDataAchievement::isMessageFlag(345));
}

TEST_F(AchievementTest, FlagsPackIntoFortyFourBytes) {
    UserDataAchievement::MessageFlags flags;
    for (int n : {0, 7, 8, 345}) flags.set(std::size_t(n));
    Bytes packed;
    UserDataAchievement::packMessageFlags(flags, packed);
    Bytes expected(44, 0);
    expected[0] = 0x81;
    expected[1] = 0x01;
    expected[43] = 0x02;
    EXPECT_EQ(packed, expected);
    EXPECT_EQ(UserDataAchievement::getMessageFlagsSize(), 44u);

    // Unpacking gives the four flags back; stray bits of byte 43 are ignored.
    Bytes stored;
    itemwriter::putBE32(stored, 44);
    stored.insert(stored.end(), expected.begin(), expected.end());
    stored[4 + 43] = 0xFF;
    SaveStream s(stored);
    UserDataAchievement::MessageFlags out;
    out.set(100);
    std::uint32_t size = 0;
    EXPECT_TRUE(UserDataAchievement::loadMessageFlags(s, out, 1, &size));
    EXPECT_EQ(size, 44u);
    EXPECT_EQ(out.count(), 5u);
    for (int n : {0, 7, 8, 344, 345}) EXPECT_TRUE(out.test(std::size_t(n))) << n;
}

TEST_F(AchievementTest, SaveLoadRoundTripWithItsByteOrders) {
    for (int a = 0; a < 391; ++a) {
        UserDataAchievement::setValue(a, 0, a * 3);
        UserDataAchievement::setValue(a, 1, std::int32_t(0x80000000u | std::uint32_t(a)));
        UserDataAchievement::setState(a, a % 2 ? 3 : 2);
        UserDataAchievement::setProgress(a, 10000 - a);
    }
    UserDataAchievement::setValue(0, 0, 0x01020304);
    for (int n : {1, 100, 345}) UserDataAchievement::setMessageFlag(n);
    UserDataAchievement block;
    SaveStream out;
    ASSERT_TRUE(block.save(out));

    // "saveSpace": little-endian length, key, big-endian count and values.
    const Bytes& d = out.data;
    const std::uint32_t length = std::uint32_t(d[0]) | std::uint32_t(d[1]) << 8 | std::uint32_t(d[2]) << 16 |
                                 std::uint32_t(d[3]) << 24;
    EXPECT_EQ(length, 4u + 10u + 4u + 6256u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&d[4])), "saveSpace");
    EXPECT_EQ((Bytes{d[14], d[15], d[16], d[17]}), (Bytes{0x00, 0x00, 0x18, 0x70}));
    EXPECT_EQ((Bytes{d[18], d[19], d[20], d[21]}), (Bytes{0x01, 0x02, 0x03, 0x04}));
    const std::size_t message = length;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&d[message + 4])), "message");
    EXPECT_EQ(d.size(), message + 4 + 8 + 4 + 44);

    UserDataAchievement::clear();
    SaveStream in(out.data);
    ASSERT_TRUE(block.load(in));
    EXPECT_EQ(UserDataAchievement::getValue(0, 0), 0x01020304);
    EXPECT_EQ(UserDataAchievement::getValue(390, 0), 390 * 3);
    EXPECT_EQ(UserDataAchievement::getValue(17, 1), std::int32_t(0x80000011u));
    EXPECT_EQ(UserDataAchievement::getState(17), 3);
    EXPECT_EQ(UserDataAchievement::getProgress(390), 10000 - 390);
    EXPECT_EQ(UserDataAchievement::countMessageFlags(), 3u);
    EXPECT_TRUE(UserDataAchievement::isMessageFlag(100));
}

TEST_F(AchievementTest, DamagedOrMissingEntries) {
    // A short record payload fills what it covers; the rest reads 0.
    Bytes payload;
    itemwriter::putBE32(payload, 8);
    itemwriter::putBE32(payload, 9);
    itemwriter::putBE32(payload, 10);
    SaveStream shortStream(itemwriter::saveEntry("saveSpace", payload));
    UserDataAchievement block;
    EXPECT_TRUE(block.load(shortStream));
    EXPECT_EQ(UserDataAchievement::getValue(0, 0), 9);
    EXPECT_EQ(UserDataAchievement::getValue(0, 1), 10);
    EXPECT_EQ(UserDataAchievement::getState(0), 0);
    EXPECT_EQ(UserDataAchievement::getState(1), 0);

    // A count of 0x100000 or more is refused: the records stay as cleared.
    Bytes huge;
    itemwriter::putBE32(huge, 0x100000);
    SaveStream hugeStream(itemwriter::saveEntry("saveSpace", huge));
    EXPECT_TRUE(block.load(hugeStream));
    EXPECT_EQ(UserDataAchievement::getState(0), 2);
    EXPECT_NE(capture.text().find("loadDataV"), std::string::npos);

    // A count larger than the entry holds reads only the entry's bytes.
    Bytes lying;
    itemwriter::putBE32(lying, 6256);
    itemwriter::putBE32(lying, 5);
    Bytes stream = itemwriter::saveEntry("saveSpace", lying);
    const Bytes flags = itemwriter::saveEntry("message", Bytes{0, 0, 0, 44, 0xFF});
    stream.insert(stream.end(), flags.begin(), flags.end());
    SaveStream lyingStream(stream);
    EXPECT_TRUE(block.load(lyingStream));
    EXPECT_EQ(UserDataAchievement::getValue(0, 0), 5);
    EXPECT_EQ(UserDataAchievement::getValue(0, 1), 0);
    EXPECT_EQ(UserDataAchievement::countMessageFlags(), 8u);

    // Nothing stored: a cleared block.
    SaveStream empty;
    EXPECT_TRUE(block.load(empty));
    EXPECT_EQ(UserDataAchievement::getState(390), 2);
}

TEST(SaveStreamTest, TheOlderEntryNamesUseTheChunkSearch) {
    SaveStream s;
    UserDataBase::openEntry(s, "a");
    const std::uint16_t v = 0x0102;
    UserDataBase::saveDataV(s, &v, 2, 2);
    UserDataBase::closeEntry(s);
    UserDataBase::openEntry(s, "b");
    UserDataBase::closeEntry(s);
    s.rewind();
    EXPECT_FALSE(UserDataBase::findEntry(s, "c"));
    EXPECT_EQ(s.position(), 0u);
    ASSERT_TRUE(UserDataBase::findEntry(s, "b"));
    UserDataBase::closeFoundEntry(s);
    EXPECT_EQ(s.position(), s.data.size());
    s.rewind();
    ASSERT_TRUE(UserDataBase::findEntry(s, "a"));
    std::uint16_t back = 0;
    std::uint32_t stored = 0;
    EXPECT_TRUE(UserDataBase::loadDataV(s, &back, 2, 2, &stored));
    EXPECT_EQ(back, 0x0102);
    EXPECT_EQ(stored, 2u);
    EXPECT_EQ(s.data[4 + 2 + 4], 0x01);  // big-endian payload
    UserDataBase::closeFoundEntry(s);

    // At the end of the content of "a" a search for "b" runs on past the
    // end of "a" (the scan is not bounded by the enclosing chunk).
    s.rewind();
    ASSERT_TRUE(UserDataBase::findEntry(s, "a"));
    UserDataBase::loadDataV(s, &back, 2, 2);
    EXPECT_TRUE(UserDataBase::findEntry(s, "b"));

    // A length running past the data ends the search.
    SaveStream broken(Bytes{0xFF, 0, 0, 0, 'a', 0});
    EXPECT_FALSE(UserDataBase::findEntry(broken, "a"));
}

}  // namespace
