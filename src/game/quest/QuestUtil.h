// Small quest queries beside the quest manager: the limits the quest windows
// test before receiving, the auto-receive test and the cleared counts. They
// read the quest tables and the quest user data and change nothing.
#pragma once

#include <cstdint>

namespace QuestUtil {

// Fewer than 20 entries of the received list are in use.
bool canReceiveQuest();
// Fewer than 10 board quests are received.
bool canReceiveQuestOnBoard();
// The quest (kinds 0..4) has an "AutoReceiveDistance" above 0; false
// without a record.
bool isAutoReceiveQuest(std::int32_t kind, std::int32_t quest);
// Quests of kinds 0..3 whose cleared-once flag is set.
std::int32_t getClearedQuestNum();
// Board quests (battle 0..31, delivery 0..47) whose cleared-once flag is set.
std::int32_t getClearedQuestNumOnBoard();

}  // namespace QuestUtil
