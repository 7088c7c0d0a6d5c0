// The slot information record: names and numbers, the parameter getters,
// play-time and date texts, and the system-data record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/multilang/MLSetting.h"
#include "game/save/SaveDataInfo.h"
#include "game/save/UserDataInfo.h"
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

}  // namespace
