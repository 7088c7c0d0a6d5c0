// The slot data of one save/load dialog: the records of the entries found
// on disk, the record of the data about to be written, the system-data
// record, the list in display order and the lowest free slot number. The
// sort order is one for the whole program, so a list opened later shows the
// order the player chose last.
#pragma once

#include <cstdint>
#include <vector>

#include "game/save/SaveDataInfo.h"

namespace SaveData {

class DataManager {
public:
    // Record kinds as the lists use them.
    static constexpr std::uint32_t kKindSlot = 0;
    static constexpr std::uint32_t kKindNewData = 1;
    static constexpr std::uint32_t kKindAutoSave = 2;
    // Sort orders: newest first, highest slot first, longest play first.
    enum SortType : std::int32_t { kSortDate = 0, kSortNumber = 1, kSortPlayTime = 2 };

    DataManager();

    void ResetList();
    void CalcFreeSaveDataNo();
    // Drops the first user record with that slot number (-1: the auto-save
    // or any record without a slot name) and empties the display list; the
    // caller rebuilds it.
    void RemoveSaveData(int number);
    void Sort(int kind);
    static int GetSortType();
    // Program start: newest first.
    static void ResetSortType();

    std::vector<SaveDataInfo*>& GetDisplayList() { return m_display; }
    std::vector<SaveDataInfo>& GetUserList() { return m_user; }
    std::vector<SaveDataInfo>& GetSystemList() { return m_system; }
    SaveDataInfo& GetNewData() { return m_newData; }
    SaveDataInfo& GetSystemData() { return m_systemData; }
    int GetFreeSaveDataNo() const { return m_freeNo; }

private:
    std::vector<SaveDataInfo*> m_display;
    SaveDataInfo m_newData;
    std::vector<SaveDataInfo> m_user;
    int m_freeNo = -1;
    SaveDataInfo m_systemData;
    std::vector<SaveDataInfo> m_system;
};

}  // namespace SaveData
