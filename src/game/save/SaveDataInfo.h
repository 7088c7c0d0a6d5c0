// The information record of one save entry: its folder name, list kind and
// the 256-byte parameter block stored at the front of every save file.
#pragma once

#include <cstdint>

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

    std::uint32_t kind = 0;
    std::uint32_t flags = 0;
    char name[32] = {};
    std::uint8_t params[kParamSize] = {};

private:
    std::uint32_t get32(int at) const;
    std::uint64_t get64(int at) const;
};

// True for the entry names the game makes: "SystemData", "AutoSave" and
// "GameData" with a two-digit slot number 00..98. Only these name folders.
bool isEntryName(const char* name);

}  // namespace SaveData
