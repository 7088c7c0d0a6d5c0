// The feeding chunk and its rules: allowance, levels, points cap, species.
#include <gtest/gtest.h>

#include <vector>

#include "game/chara/Party.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataDate.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataFeeding.h"
#include "game/save/UserDataParty.h"
#include "support/SaveImageWriter.h"
#include "support/UserDataEntry.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using F = UserDataFeeding;

F::Species species(std::int32_t chara, std::int32_t lo, std::int32_t hi) {
    F::Species s;
    s.chara = chara;
    for (auto& r : s.range) r[0] = lo, r[1] = hi;
    return s;
}

class FeedingBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        F::setTable({species(300, 0, 10), species(301, 11, 30), species(302, 0, 100)},
                    {{1, 0}, {2, 10}, {3, 30}, {4, 60}});
        F::initialize();
        UserDataEvent::clear();
        UserDataParty::reset();
    }
    void TearDown() override {
        F::setTable({}, {});
        F::initialize();
        UserDataEvent::clear();
        UserDataParty::reset();
        ItemXml::deleteInstance();
    }
};

TEST_F(FeedingBlockTest, NewGameAndSpecies) {
    EXPECT_EQ(F::getLevel(), 1);
    EXPECT_EQ(F::getFeedLimitDate(), -1);
    EXPECT_EQ(F::getWubbCharaTag(), 301) << "20, 20, 20 lies in the second species' ranges";
    EXPECT_EQ(F::getDefSpeciesIndex(), 1);
    const ItemUnit nut(12);
    F::feed({&nut}, {15, 15, 15});
    EXPECT_EQ(F::getWubbCharaTag(), 302);
    EXPECT_EQ(F::getFedItem(0)->getItemTag(), 12);
    EXPECT_EQ(F::getFeedNum(), 1);
}

TEST_F(FeedingBlockTest, ChunkRoundTripsAndShortRecordsKeepFreeSlots) {
    const ItemUnit nut(12);
    F::feed({&nut, &nut}, {-15, -15, -15});
    F::addPoints(25, 1000);
    F::setLevel(7);
    const Bytes first = saveBlockEntry<F>();
    F::initialize();
    ASSERT_TRUE(loadBlockEntry<F>(first));
    EXPECT_EQ(F::getGrowth(2), 5);
    EXPECT_EQ(F::getWubbCharaTag(), 300) << "the species follows the loaded growth";
    EXPECT_EQ(F::getFedItem(1)->getItemTag(), 12);
    EXPECT_EQ(F::getPoints(), 25);
    EXPECT_EQ(F::getLevel(), 7);
    EXPECT_EQ(saveBlockEntry<F>(), first);

    // A record cut inside the fed items: the slots it lacks stay free.
    Bytes record(28 + 150, 0);
    record[0] = 9;  // growth A, stored big-endian in 4-byte units: byte 3
    ASSERT_TRUE(loadBlockEntry<F>(SaveImageWriter(0, false)
                                      .begin("Feeding")
                                      .sized("feeding_data", record.data(), 178, 1)
                                      .end()
                                      .bytes()));
    EXPECT_EQ(F::getFedItem(1)->getItemTag(), -1);
    EXPECT_EQ(F::getFedItem(23)->getItemTag(), -1);
    EXPECT_EQ(F::getLevel(), 0) << "the missing tail reads as zero";
}

TEST_F(FeedingBlockTest, AllowanceLevelsAndPoints) {
    struct Case {
        std::int32_t level;
        std::int32_t allowed;
    };
    for (const Case& c : {Case{0, 1}, Case{3, 1}, Case{4, 2}, Case{25, 4}}) {  // four level rows
        F::setLevel(c.level);
        EXPECT_EQ(F::getFeedNumMax(), c.allowed) << c.level;
    }
    F::setTable({}, {});
    F::setLevel(0);
    EXPECT_EQ(F::getFeedNumMax(), 2) << "an empty level table adds one";
    F::setTable({species(302, 0, 100)}, {{1, 0}, {2, 10}, {3, 30}, {4, 60}});

    F::addPoints(50, 40);
    EXPECT_EQ(F::getPoints(), 40);
    EXPECT_EQ(F::getLevelByPoints(40), 3);
    F::setLevel(1);
    EXPECT_EQ(F::getLevelUpNum(), 2);
    EXPECT_EQ(F::getAllowanceValue(2), 10);
    EXPECT_EQ(F::getAllowanceValue(0), 0);
    EXPECT_TRUE(F::levelUp(30));
    EXPECT_FALSE(F::levelUp(41));
    F::setLevel(19);
    F::levelUp(0);
    EXPECT_TRUE(F::isLevelTensChanged(19));
    EXPECT_FALSE(F::isLevelTensChanged(20));

    // The cap follows party character 0's level.
    EXPECT_EQ(F::getPointsCap(), 0) << "not in the party";
    UserDataParty::getParty(0)->chara = 0;
    UserDataParty::setJoined(0, true);
    UserDataParty::setLevel(0, 2);
    EXPECT_EQ(F::getPointsCap(), 29);
    F::setLevel(2);
    EXPECT_TRUE(F::isLevelAtCharaLevel());
}

TEST_F(FeedingBlockTest, ADayLaterTheAllowanceOpensAgain) {
    int refreshed = 0;
    static int* counter = nullptr;
    counter = &refreshed;
    F::setServices({[] { ++*counter; }, nullptr});
    UserDataEvent::setExecFlag(F::kDoneEvent, 1);
    UserDataDate::setDay(10);
    F::setFeedLimitDate();
    F::passDay(1);
    EXPECT_EQ(UserDataEvent::getExecFlag(F::kDoneEvent), 1) << "still the same day";
    UserDataDate::setDay(11);
    F::passDay(1);
    EXPECT_EQ(UserDataEvent::getExecFlag(F::kDoneEvent), 0);
    EXPECT_EQ(refreshed, 1);
    F::setServices({});
    UserDataDate::initialize();
}

}  // namespace
