// The achievement block of the save data: one record per achievement and
// the NPC message flags, stored in the chunk "achievement".
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "game/save/UserDataBase.h"

struct AchievementSaveData {
    std::int32_t value;
    std::int32_t baseValue;
    std::int32_t state;
    std::int32_t progress;
};

class UserDataAchievement : public UserDataBase {
public:
    static constexpr const char* kChunkName = "achievement";
    const char* getChunkName() const override { return kChunkName; }
    static constexpr std::int32_t kAchievementCount = 391;
    static constexpr std::int32_t kMessageFlagCount = 346;
    static constexpr std::uint32_t kMessageFlagBytes = 44;
    static constexpr std::uint32_t kRecordBytes = kAchievementCount * sizeof(AchievementSaveData);
    using MessageFlags = std::bitset<kMessageFlagCount>;

    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;

    static void clear();
    // Outside 0..390 (achievement) or 0..3 (field) the readers give 0 and the
    // writers change nothing.
    static void resetAchievement(std::int32_t achievement);
    static std::int32_t getValue(std::int32_t achievement, std::int32_t field);
    static std::int32_t getState(std::int32_t achievement);
    static std::int32_t getProgress(std::int32_t achievement);
    static void setValue(std::int32_t achievement, std::int32_t field, std::int32_t value);
    static void setState(std::int32_t achievement, std::int32_t value);
    static void setProgress(std::int32_t achievement, std::int32_t value);

    // A message number outside 0..345 is reported: the test answers false,
    // the setter changes nothing (negative numbers are ignored quietly).
    static bool isMessageFlag(std::int32_t message);
    static void setMessageFlag(std::int32_t message);
    static std::uint64_t countMessageFlags();

    static void saveMessageFlags(SaveStream& stream, const MessageFlags& flags);
    static bool loadMessageFlags(SaveStream& stream, MessageFlags& flags, std::uint32_t elementSize,
                                 std::uint32_t* size);
    static void packMessageFlags(const MessageFlags& flags, std::vector<std::uint8_t>& out);
    static std::uint32_t getMessageFlagsSize() { return kMessageFlagBytes; }

    static AchievementSaveData* records();
    static MessageFlags& messageFlags();

    // The save block's names for the same data: record r, word w (0 value,
    // 1 base value, 2 state, 3 progress).
    static void initialize() { clear(); }
    static std::int32_t getWord(std::int32_t r, std::int32_t w) { return getValue(r, w); }
    static void setWord(std::int32_t r, std::int32_t w, std::int32_t v) { setValue(r, w, v); }
    static std::int32_t getWord2(std::int32_t r) { return getState(r); }
    static void setWord2(std::int32_t r, std::int32_t v) { setState(r, v); }
    static std::int32_t getWord3(std::int32_t r) { return getProgress(r); }
    static void setWord3(std::int32_t r, std::int32_t v) { setProgress(r, v); }
    static void clearRecord(std::int32_t r) { resetAchievement(r); }
    static bool getMessageFlag(std::int32_t n) { return isMessageFlag(n); }
};
