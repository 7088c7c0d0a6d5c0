#include "game/save/SaveDataDataManager.h"

#include <algorithm>
#include <bitset>

#include "engine/core/Assert.h"

namespace SaveData {

namespace {
int gSaveDataSortType = DataManager::kSortDate;

// Whether a goes before b in the display list of the given order.
bool saveDataGoesBefore(const SaveDataInfo* a, const SaveDataInfo* b, int kind) {
    if (a->kind == DataManager::kKindNewData) return true;
    if (b->kind == DataManager::kKindNewData) return false;
    if (a->kind == DataManager::kKindAutoSave) return true;
    if (b->kind == DataManager::kKindAutoSave) return false;
    switch (kind) {
        case DataManager::kSortDate: {
            const auto ta = std::int64_t(a->GetDate()), tb = std::int64_t(b->GetDate());
            if (ta != tb) return ta > tb;
            return a->GetNo() > b->GetNo();
        }
        case DataManager::kSortPlayTime: {
            const auto pa = std::int32_t(a->GetPlayTime()), pb = std::int32_t(b->GetPlayTime());
            if (pa != pb) return pa > pb;
            return a->GetNo() > b->GetNo();
        }
        default:
            return a->GetNo() > b->GetNo();
    }
}
}  // namespace

DataManager::DataManager() {
    m_display.reserve(100);
    m_user.reserve(100);
    m_system.reserve(1);
}

void DataManager::ResetList() {
    m_display.clear();
    m_user.clear();
    m_system.clear();
}

void DataManager::CalcFreeSaveDataNo() {
    std::bitset<SaveDataInfo::kSlotCount> used;
    for (const SaveDataInfo& info : m_user) {
        const int no = info.GetNo();
        if (no == -1) continue;
        if (no < 0 || no >= SaveDataInfo::kSlotCount) {
            vexa::ReportAssertion(__FILE__, __LINE__, "SaveData::DataManager::CalcFreeSaveDataNo");
            continue;
        }
        used.set(std::size_t(no));
    }
    m_freeNo = -1;
    for (int i = 0; i < SaveDataInfo::kSlotCount; ++i) {
        if (!used.test(std::size_t(i))) {
            m_freeNo = i;
            break;
        }
    }
}

void DataManager::RemoveSaveData(int number) {
    m_display.clear();
    auto it = std::find_if(m_user.begin(), m_user.end(),
                           [number](const SaveDataInfo& info) { return info.GetNo() == number; });
    if (it != m_user.end()) m_user.erase(it);
    CalcFreeSaveDataNo();
}

void DataManager::Sort(int kind) {
    gSaveDataSortType = kind;
    if (kind < kSortDate || kind > kSortPlayTime) {
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveData::DataManager::Sort");
        return;
    }
    std::stable_sort(
        m_display.begin(), m_display.end(),
        [kind](const SaveDataInfo* a, const SaveDataInfo* b) { return saveDataGoesBefore(a, b, kind); });
}

int DataManager::GetSortType() { return gSaveDataSortType; }

void DataManager::ResetSortType() { gSaveDataSortType = kSortDate; }

}  // namespace SaveData
