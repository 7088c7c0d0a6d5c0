// The slot information record: names and numbers, the parameter getters,
// play-time and date texts, and the system-data record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/multilang/MLSetting.h"
#include "game/chara/Party.h"
#include "game/save/SaveDataInfo.h"
#include "game/save/SaveLoadMisc.h"
#include "game/save/UserDataAlchemyTree.h"
#include "game/save/UserDataDate.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataInfo.h"
#include "game/save/UserDataMoney.h"
#include "game/save/UserDataParty.h"
#include "platform/Clock.h"
#include "platform/SystemTime.h"

namespace {

using SaveData::SaveDataInfo;

class SaveDataInfoTest : public ::testing::Test {
protected:
    void TearDown() override {
        platform::clearLocalOffsetOverride();
        MLSetting::setLangType(2);
        UserDataInfo::initialize();
    }
    static void put32(SaveDataInfo& info, int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) info.params[at + i] = std::uint8_t(v >> (8 * i));
    }
};

TEST_F(SaveDataInfoTest, SlotNumbersComeOnlyFromSlotNames) {
    const std::pair<const char*, int> names[] = {{"AutoSave", -1}, {"SystemData", -1}, {"GameData07", 7},
                                                 {"GameData", -1}, {"GameData98", 98}, {"GameData99", -1}};
    for (auto [name, number] : names) {
        SaveDataInfo info;
        info.SetName(name);
        EXPECT_EQ(info.GetNo(), number) << name;
    }
    SaveDataInfo info;
    EXPECT_FALSE(info.HasName());
    info.SetNo(3);
    EXPECT_STREQ(info.name, "GameData03");
}

TEST_F(SaveDataInfoTest, PlayTimeTexts) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "000:00:00"}, {3599, "000:59:59"}, {3725, "001:02:05"}, {1000u * 3600 + 61, "999:01:01"}};
    for (auto [seconds, text] : cases) {
        SaveDataInfo info;
        put32(info, 60, seconds);
        std::string out;
        info.GetPlayTimeString(out);
        EXPECT_EQ(out, text) << seconds;
    }
}

TEST_F(SaveDataInfoTest, DateTextOrderFollowsTheLanguage) {
    // 31 December 2020, 09:05 local time, saved at 00:05 UTC nine hours east.
    platform::setLocalOffsetOverride(9 * 60);
    const std::uint64_t time = platform::fileTimeFromUtc({2020, 12, 31, 0, 5, 0});
    SaveDataInfo info;
    put32(info, 48, std::uint32_t(time));
    put32(info, 52, std::uint32_t(time >> 32));
    EXPECT_EQ(info.GetDate(), time);
    for (int lang = 1; lang <= 6; ++lang) {
        MLSetting::setLangType(lang);
        std::string out;
        info.GetDateString(out);
        EXPECT_EQ(out, lang == 2 || lang == 6 ? "12/31/2020  9:05" : "2020/12/31  9:05") << lang;
    }
}

TEST_F(SaveDataInfoTest, PartyPlacesAndSystemRecord) {
    SaveDataInfo info;
    std::memset(info.params + 77, 0xFF, 20);
    info.params[77] = 3;
    info.params[78] = 45;
    info.params[79] = 0;
    info.params[80] = 12;
    EXPECT_EQ(info.GetPartyTag(0), 3);
    EXPECT_EQ(info.GetPartyLv(0), 45);
    EXPECT_EQ(info.GetPartyTag(1), 0);
    for (int i = 2; i < 10; ++i) {
        EXPECT_EQ(info.GetPartyTag(i), -1) << i;
        EXPECT_EQ(info.GetPartyLv(i), -1) << i;
    }
    EXPECT_EQ(info.GetPartyTag(10), -1);  // reported

    UserDataInfo::setVersion(1, 5);
    info.SetFlag(4, true);
    info.SetupSystemData();
    EXPECT_STREQ(info.name, "SystemData");
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(info.params[0], 1);
    EXPECT_EQ(info.params[40], 1);
    EXPECT_EQ(info.params[44], 5);
    EXPECT_EQ(info.params[77], 0);  // everything else 0
    EXPECT_EQ(info.GetMoney(), 0u);
}

// The record a save writes, from the running game: the squad in party slot
// order, the tree bonus hidden until its event, the auto-save mark.
TEST_F(SaveDataInfoTest, SetupUserDataSummarisesTheGame) {
    UserDataEvent::clear();
    UserDataParty::reset();
    UserDataAlchemyTree::resetData();
    UserDataInfo::setVersion(2, 1);
    UserDataMoney::setMoney(4567);
    UserDataMoney::setGoldCoin(8);
    UserDataTime::setPlaySeconds(3725);
    UserDataEvent::setEventFlag(1, int(SaveLoadMisc::kChapterProgress));
    UserDataAlchemyTree::addSkillBonus(2, 3);
    platform::setSystemTimeOverride(133000000000000000ull);
    platform::ManualClock clock;
    platform::installClock(&clock);
    UserDataTime::setPlaySeconds(3725);
    UserDataParty::getParty(7)->chara = 999;
    UserDataParty::getParty(2)->chara = 999;
    UserDataParty::setLevel(7, 31);
    UserDataParty::setLevel(2, 12);
    UserDataParty::setSquadSlot(0, 7);
    UserDataParty::setSquadSlot(4, 2);

    struct Case {
        bool autoSave;
        bool bonusAnnounced;
        int kind;
        int bonus;
    };
    for (const Case& c : {Case{false, false, 0, -3}, Case{true, true, 2, 3}}) {
        UserDataEvent::setExecFlag(245, c.bonusAnnounced ? 1 : 0);
        SaveDataInfo info;
        info.SetName("GameData03");
        info.SetupUserData(c.autoSave);
        EXPECT_EQ(info.GetSaveKind(), c.kind);
        EXPECT_EQ(info.GetSkillBonus(), c.bonus);
        EXPECT_EQ(info.GetMoney(), 4567u);
        EXPECT_EQ(info.GetGoldCoin(), 8u);
        EXPECT_EQ(info.GetPlayTime(), 3725u);
        EXPECT_EQ(info.GetDate(), 133000000000000000ull);
        EXPECT_EQ(info.GetChapterMessageStrID(), SaveLoadMisc::kChapterMessageId);
        EXPECT_TRUE(info.HasProgress());
        EXPECT_EQ(info.params[40], 2);
        EXPECT_EQ(info.GetPartyLv(0), 12) << "party slot 2 comes first";
        EXPECT_EQ(info.GetPartyLv(1), 31);
        EXPECT_EQ(info.GetPartyTag(0), -1) << "a character outside the party table";
        EXPECT_EQ(info.GetPartyLv(2), -1);
        EXPECT_FALSE(info.HasName()) << "the setup clears the name";
    }
    platform::clearSystemTimeOverride();
    UserDataTime::initialize();
    platform::installClock(nullptr);
    UserDataEvent::clear();
    UserDataParty::reset();
    UserDataAlchemyTree::resetData();
    UserDataMoney::initialize();
    UserDataTime::initialize();
}

}  // namespace
