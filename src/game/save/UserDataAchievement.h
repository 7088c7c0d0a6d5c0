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
};
