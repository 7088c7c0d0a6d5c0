// The information record of one save entry: its folder name, list kind and
// the 256-byte parameter block stored at the front of every save file.
#pragma once

#include <cstdint>
#include <string>

namespace SaveData {

class SaveDataInfo {
public:
    static constexpr std::uint32_t kParamSize = 256;
    static constexpr int kSlotCount = 99;  // "GameData00" .. "GameData98"

    SaveDataInfo() = default;
    // A record read back from the save folder (kind 0).
    SaveDataInfo(const char* entryName, const void* params, std::uint32_t size);

    void SetName(const char* name);
    void SetNo(int number);
    // The slot number of a "GameDataNN" name, else -1.
    int GetNo() const;
    bool HasName() const { return name[0] != 0; }
    void SetParam(const void* params, std::uint32_t size);

    std::uint64_t GetDate() const { return get64(48); }
    std::uint32_t GetPlayTime() const { return get32(60); }
    std::uint32_t GetMoney() const { return get32(64); }
    std::uint32_t GetGoldCoin() const { return get32(72); }
    std::uint32_t GetChapterMessageStrID() const { return get32(56); }
    int GetSkillBonus() const { return static_cast<std::int8_t>(params[68]); }
    int GetSaveKind() const { return params[69]; }
    bool HasProgress() const { return params[76] == 1; }
    bool GetFlag(int bit) const;
    void SetFlag(int bit, bool on);
    // Party place 0..9: the character index and level, -1 for an empty place.
    int GetPartyTag(int index) const;
    int GetPartyLv(int index) const;
    // "HHH:MM:SS", hours capped at 999.
    void GetPlayTimeString(std::string& out) const;
    // The save time in local time: month/day/year for language types 2 and
    // 6, year/month/day otherwise, then the hour padded with a space.
    void GetDateString(std::string& out) const;

    // Fills the parameters from the running game; kind and name are left to
    // the caller. The auto-save marks its records.
    void SetupUserData(bool autoSave);
    // The system-data record: block version, program version, "SystemData".
    void SetupSystemData();

    std::uint32_t kind = 0;
    std::uint32_t flags = 0;
    char name[32] = {};
    std::uint8_t params[kParamSize] = {};

    static constexpr int kPartyPlaces = 10;
    static constexpr std::uint64_t kBlockVersion = 1;

private:
    void clearForSetup();
    void put32(int at, std::uint32_t v);
    void put64(int at, std::uint64_t v);
    std::uint32_t get32(int at) const;
    std::uint64_t get64(int at) const;
};

// True for the entry names the game makes: "SystemData", "AutoSave" and
// "GameData" with a two-digit slot number 00..98. Only these name folders.
bool isEntryName(const char* name);

}  // namespace SaveData
