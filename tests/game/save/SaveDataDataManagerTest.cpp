// The dialog's slot data: the lowest free slot number, removing a slot and
// the three display orders with the new-data and auto-save entries first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/save/SaveDataDataManager.h"

namespace {

using SlotDataManager = SaveData::DataManager;
using SaveData::SaveDataInfo;

SaveDataInfo slotRecord(const char* name, std::uint64_t date, std::uint32_t playSeconds,
                        std::uint32_t kind = SlotDataManager::kKindSlot) {
    SaveDataInfo info;
    info.SetName(name);
    for (int i = 0; i < 8; ++i) info.params[48 + i] = std::uint8_t(date >> (8 * i));
    for (int i = 0; i < 4; ++i) info.params[60 + i] = std::uint8_t(playSeconds >> (8 * i));
    info.kind = kind;
    return info;
}

std::vector<std::string> names(const std::vector<SaveDataInfo*>& list) {
    std::vector<std::string> out;
    for (const SaveDataInfo* info : list) out.push_back(info->HasName() ? info->name : "<new>");
    return out;
}

class DataManagerTest : public ::testing::Test {
protected:
    void TearDown() override { SlotDataManager::ResetSortType(); }
    void fillDisplay() {
        data.GetDisplayList().clear();
        for (SaveDataInfo& info : data.GetUserList()) data.GetDisplayList().push_back(&info);
        data.GetDisplayList().push_back(&data.GetNewData());
    }
    SlotDataManager data;
};

TEST_F(DataManagerTest, FreeSlotIsTheLowestNumberNoRecordHas) {
    data.CalcFreeSaveDataNo();
    EXPECT_EQ(data.GetFreeSaveDataNo(), 0) << "an empty list";

    for (const char* name : {"AutoSave", "GameData00", "GameData01", "GameData03"})
        data.GetUserList().push_back(slotRecord(name, 1, 1));
    data.CalcFreeSaveDataNo();
    EXPECT_EQ(data.GetFreeSaveDataNo(), 2) << "the auto-save entry takes no number";

    data.GetUserList().clear();
    for (int i = 98; i >= 0; --i) {
        SaveDataInfo info;
        info.SetNo(i);
        data.GetUserList().push_back(info);
    }
    data.CalcFreeSaveDataNo();
    EXPECT_EQ(data.GetFreeSaveDataNo(), -1) << "all 99 taken";

    data.RemoveSaveData(57);
    EXPECT_EQ(data.GetFreeSaveDataNo(), 57);
    EXPECT_EQ(data.GetUserList().size(), 98u);
}

TEST_F(DataManagerTest, RemovingAMissingNumberKeepsTheListButEmptiesTheDisplay) {
    for (const char* name : {"GameData00", "AutoSave", "GameData02"})
        data.GetUserList().push_back(slotRecord(name, 1, 1));
    fillDisplay();
    data.RemoveSaveData(5);
    EXPECT_TRUE(data.GetDisplayList().empty());
    ASSERT_EQ(data.GetUserList().size(), 3u);
    EXPECT_EQ(data.GetFreeSaveDataNo(), 1);

    data.RemoveSaveData(-1);  // the auto-save entry has no number
    ASSERT_EQ(data.GetUserList().size(), 2u);
    EXPECT_STREQ(data.GetUserList()[0].name, "GameData00");
    EXPECT_STREQ(data.GetUserList()[1].name, "GameData02");
}

TEST_F(DataManagerTest, SortOrdersKeepNewDataAndAutoSaveFirst) {
    auto& user = data.GetUserList();
    user.push_back(slotRecord("GameData00", 300, 50));
    user.push_back(slotRecord("GameData05", 100, 90));
    user.push_back(slotRecord("AutoSave", 50, 10, SlotDataManager::kKindAutoSave));
    user.push_back(slotRecord("GameData03", 300, 90));
    user.push_back(slotRecord("GameData98", 200, 20));
    data.GetNewData().kind = SlotDataManager::kKindNewData;

    struct Case {
        int kind;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {SlotDataManager::kSortDate,
         {"<new>", "AutoSave", "GameData03", "GameData00", "GameData98", "GameData05"}},
        {SlotDataManager::kSortNumber,
         {"<new>", "AutoSave", "GameData98", "GameData05", "GameData03", "GameData00"}},
        {SlotDataManager::kSortPlayTime,
         {"<new>", "AutoSave", "GameData05", "GameData03", "GameData00", "GameData98"}},
    };
    for (const Case& c : cases) {
        fillDisplay();
        data.Sort(c.kind);
        EXPECT_EQ(names(data.GetDisplayList()), c.order) << "sort kind " << c.kind;
        EXPECT_EQ(SlotDataManager::GetSortType(), c.kind);
    }

    // An unknown order is stored but leaves the list as it was.
    fillDisplay();
    const auto before = names(data.GetDisplayList());
    data.Sort(7);
    EXPECT_EQ(names(data.GetDisplayList()), before);
    EXPECT_EQ(SlotDataManager::GetSortType(), 7);
}

TEST_F(DataManagerTest, TheSortOrderIsSharedByLaterDialogs) {
    SlotDataManager first;
    first.Sort(SlotDataManager::kSortPlayTime);
    SlotDataManager second;
    EXPECT_EQ(second.GetSortType(), SlotDataManager::kSortPlayTime);

    // Equal times order by number; equal time and number keep their order.
    auto& user = second.GetUserList();
    user.push_back(slotRecord("GameData04", 7, 1));
    user.push_back(slotRecord("GameData09", 7, 1));
    SaveDataInfo twin = slotRecord("GameData04", 7, 1);
    twin.params[100] = 1;  // told apart only by a byte the order ignores
    user.push_back(twin);
    for (SaveDataInfo& info : user) second.GetDisplayList().push_back(&info);
    second.Sort(SlotDataManager::kSortDate);
    const auto& list = second.GetDisplayList();
    EXPECT_STREQ(list[0]->name, "GameData09");
    EXPECT_EQ(list[1]->params[100], 0) << "stable among equals";
    EXPECT_EQ(list[2]->params[100], 1);
}

}  // namespace
