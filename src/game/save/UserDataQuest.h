// Quest progress kept with the save data, as far as the field's enemy
// placements read it: battle quest states and the two received-quest lists.
#pragma once

#include <cstdint>

class UserDataQuest {
public:
    static constexpr std::int32_t kBtlQuestCount = 256;
    static constexpr std::int32_t kBtlQuestOnBoardCount = 32;
    static constexpr std::int32_t kReceivedCount = 20;
    static constexpr std::int32_t kReceivedOnBoardCount = 10;
    // Kinds of a received-list entry.
    static constexpr std::int32_t kKindBattle = 0;
    static constexpr std::int32_t kKindBoardBattle = 5;

    // State bytes, read as signed values; 0 for numbers outside the table.
    static std::int8_t getBtlQuestState(std::int32_t quest);
    static std::int8_t getBtlQuestOnBoardState(std::int32_t quest);
    static void setBtlQuestState(std::int32_t quest, std::int8_t state);
    static void setBtlQuestOnBoardState(std::int32_t quest, std::int8_t state);

    // True when an entry of the received list holds the quest as a battle
    // quest (board list: as a board battle quest).
    static bool isReceivedBtlQuest(std::int32_t quest);
    static bool isReceivedBtlQuestOnBoard(std::int32_t quest);
    // Entry `slot` of a received list; slots outside the list are ignored.
    static void setReceived(std::int32_t slot, std::int32_t quest, std::int32_t kind);
    static void setReceivedOnBoard(std::int32_t slot, std::int32_t quest, std::int32_t kind);

    static void clear();
};
