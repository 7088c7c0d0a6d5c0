#include "game/save/SaveDataInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Assert.h"
#include "framework/multilang/MLSetting.h"
#include "game/chara/Party.h"
#include "game/save/SaveLoadMisc.h"
#include "game/save/UserDataAlchemyTree.h"
#include "game/save/UserDataDate.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataInfo.h"
#include "game/save/UserDataMoney.h"
#include "game/save/UserDataParty.h"
#include "platform/SystemTime.h"

namespace SaveData {

namespace {
// The tree bonus shown on a slot, and the event that makes it known.
constexpr int kSlotSkillBonus = 2;
constexpr std::int32_t kSkillBonusEvent = 245;
}  // namespace

SaveDataInfo::SaveDataInfo(const char* entryName, const void* block, std::uint32_t size) {
    SetName(entryName);
    SetParam(block, size);
}

void SaveDataInfo::SetName(const char* n) {
    std::memset(name, 0, sizeof name);
    if (n) std::strncpy(name, n, sizeof name - 1);
}

void SaveDataInfo::SetNo(int number) {
    char text[32];
    std::snprintf(text, sizeof text, "GameData%02d", number);
    SetName(text);
}

int SaveDataInfo::GetNo() const {
    if (!isEntryName(name) || std::strncmp(name, "GameData", 8) != 0) return -1;
    return (name[8] - '0') * 10 + (name[9] - '0');
}

void SaveDataInfo::SetParam(const void* block, std::uint32_t size) {
    if (size != kParamSize) vexa::ReportAssertion(__FILE__, __LINE__, "SaveDataInfo::SetParam");
    std::memset(params, 0, sizeof params);
    if (block) std::memcpy(params, block, size < kParamSize ? size : kParamSize);
}

bool SaveDataInfo::GetFlag(int bit) const {
    if (bit < 0 || bit > 31) {
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveDataInfo::GetFlag");
        return false;
    }
    return flags >> bit & 1u;
}

void SaveDataInfo::SetFlag(int bit, bool on) {
    if (bit < 0 || bit > 31) {
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveDataInfo::SetFlag");
        return;
    }
    flags = on ? flags | 1u << bit : flags & ~(1u << bit);
}

int SaveDataInfo::GetPartyTag(int index) const {
    if (index < 0 || index >= kPartyPlaces) {
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveDataInfo::GetPartyTag");
        return -1;
    }
    return static_cast<std::int8_t>(params[77 + 2 * index]);
}

int SaveDataInfo::GetPartyLv(int index) const {
    if (index < 0 || index >= kPartyPlaces) {
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveDataInfo::GetPartyLv");
        return -1;
    }
    return static_cast<std::int8_t>(params[78 + 2 * index]);
}

void SaveDataInfo::GetPlayTimeString(std::string& out) const {
    const std::uint32_t s = GetPlayTime();
    const std::uint32_t hours = s / 3600 > 999 ? 999 : s / 3600;
    char text[32];
    std::snprintf(text, sizeof text, "%03u:%02u:%02u", hours, s % 3600 / 60, s % 60);
    out = text;
}

void SaveDataInfo::GetDateString(std::string& out) const {
    platform::LocalTime t{};
    if (!platform::fileTimeToLocalTime(GetDate(), &t)) t = platform::LocalTime{1601, 1, 1, 0, 0, 0};
    const int lang = MLSetting::getLangType();
    char text[64];
    if (lang == 2 || lang == 6)
        std::snprintf(text, sizeof text, "%u/%u/%u %2u:%02u", t.month, t.day, t.year, t.hour, t.minute);
    else
        std::snprintf(text, sizeof text, "%u/%u/%u %2u:%02u", t.year, t.month, t.day, t.hour, t.minute);
    out = text;
}

void SaveDataInfo::clearForSetup() {
    flags = 0;
    std::memset(name, 0, sizeof name);
    std::memset(params, 0, sizeof params);
    put64(0, kBlockVersion);
    put32(40, std::uint32_t(UserDataInfo::getMajor()));
    put32(44, std::uint32_t(UserDataInfo::getMinor()));
}

void SaveDataInfo::SetupUserData(bool autoSave) {
    clearForSetup();
    put64(48, platform::systemTimeAsFileTime());
    put32(56, SaveLoadMisc::GetChapterMessageStrID());
    put32(60, UserDataTime::getPlayTime());
    put32(64, std::uint32_t(UserDataMoney::getMoney()));
    // Before the tree's bonus is announced the slot shows it as a negative value.
    std::int32_t bonus = UserDataAlchemyTree::getSkillBonus(kSlotSkillBonus);
    if (UserDataEvent::getExecFlag(kSkillBonusEvent) == 0) bonus = -std::abs(bonus);
    params[68] = std::uint8_t(std::int8_t(std::clamp(bonus, -128, 127)));
    params[69] = autoSave ? 2 : 0;
    put32(72, std::uint32_t(UserDataMoney::getGoldCoin()));
    const std::uint32_t progress = std::uint32_t(UserDataEvent::getEventFlag(1));
    params[76] = progress != 0 && progress != 0xFFFFFFFFu ? 1 : 0;

    std::vector<std::int32_t> squad;
    for (std::int32_t place = 0; place < UserDataParty::kSquadSlots; ++place) {
        const std::int32_t slot = UserDataParty::getSquadSlot(place);
        if (slot >= 0) squad.push_back(slot);
    }
    std::sort(squad.begin(), squad.end());
    for (int place = 0; place < kPartyPlaces; ++place) {
        std::uint8_t tag = 0xFF;
        std::uint8_t level = 0xFF;
        if (std::size_t(place) < squad.size()) {
            const std::int32_t slot = squad[std::size_t(place)];
            const std::int32_t index = Party::getPartyIndex(UserDataParty::getParty(slot)->chara);
            tag = index >= 0 && index <= 9 ? std::uint8_t(index) : 0xFF;
            level = std::uint8_t(UserDataParty::getLevel(slot));
        }
        params[77 + 2 * place] = tag;
        params[78 + 2 * place] = level;
    }
}

void SaveDataInfo::SetupSystemData() {
    clearForSetup();
    SetName("SystemData");
}

void SaveDataInfo::put32(int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) params[at + i] = std::uint8_t(v >> (8 * i));
}

void SaveDataInfo::put64(int at, std::uint64_t v) {
    put32(at, std::uint32_t(v));
    put32(at + 4, std::uint32_t(v >> 32));
}

std::uint32_t SaveDataInfo::get32(int at) const {
    return std::uint32_t(params[at]) | std::uint32_t(params[at + 1]) << 8 | std::uint32_t(params[at + 2]) << 16 |
           std::uint32_t(params[at + 3]) << 24;
}

std::uint64_t SaveDataInfo::get64(int at) const { return get32(at) | std::uint64_t(get32(at + 4)) << 32; }

bool isEntryName(const char* n) {
    if (!n) return false;
    if (std::strcmp(n, "SystemData") == 0 || std::strcmp(n, "AutoSave") == 0) return true;
    if (std::strlen(n) != 10 || std::strncmp(n, "GameData", 8) != 0) return false;
    if (n[8] < '0' || n[8] > '9' || n[9] < '0' || n[9] > '9') return false;
    return (n[8] - '0') * 10 + (n[9] - '0') < SaveDataInfo::kSlotCount;
}

}  // namespace SaveData
