#include "game/save/UserDataQuest.h"

namespace {

struct Received {
    std::int32_t quest;
    std::int32_t kind;
};

std::int8_t gBtlState[UserDataQuest::kBtlQuestCount];
std::int8_t gBoardState[UserDataQuest::kBtlQuestOnBoardCount];
Received gReceived[UserDataQuest::kReceivedCount];
Received gReceivedOnBoard[UserDataQuest::kReceivedOnBoardCount];

bool inRange(std::int32_t n, std::int32_t count) { return static_cast<std::uint32_t>(n) < static_cast<std::uint32_t>(count); }

template <std::int32_t N>
bool holds(const Received (&list)[N], std::int32_t quest, std::int32_t kind) {
    for (const Received& r : list)
        if (r.quest == quest && r.kind == kind) return true;
    return false;
}

struct ClearOnStart {
    ClearOnStart() { UserDataQuest::clear(); }
} gClearOnStart;

}  // namespace

std::int8_t UserDataQuest::getBtlQuestState(std::int32_t quest) {
    return inRange(quest, kBtlQuestCount) ? gBtlState[quest] : 0;
}
std::int8_t UserDataQuest::getBtlQuestOnBoardState(std::int32_t quest) {
    return inRange(quest, kBtlQuestOnBoardCount) ? gBoardState[quest] : 0;
}
void UserDataQuest::setBtlQuestState(std::int32_t quest, std::int8_t state) {
    if (inRange(quest, kBtlQuestCount)) gBtlState[quest] = state;
}
void UserDataQuest::setBtlQuestOnBoardState(std::int32_t quest, std::int8_t state) {
    if (inRange(quest, kBtlQuestOnBoardCount)) gBoardState[quest] = state;
}
bool UserDataQuest::isReceivedBtlQuest(std::int32_t quest) { return holds(gReceived, quest, kKindBattle); }
bool UserDataQuest::isReceivedBtlQuestOnBoard(std::int32_t quest) {
    return holds(gReceivedOnBoard, quest, kKindBoardBattle);
}
void UserDataQuest::setReceived(std::int32_t slot, std::int32_t quest, std::int32_t kind) {
    if (inRange(slot, kReceivedCount)) gReceived[slot] = {quest, kind};
}
void UserDataQuest::setReceivedOnBoard(std::int32_t slot, std::int32_t quest, std::int32_t kind) {
    if (inRange(slot, kReceivedOnBoardCount)) gReceivedOnBoard[slot] = {quest, kind};
}
void UserDataQuest::clear() {
    for (auto& s : gBtlState) s = 0;
    for (auto& s : gBoardState) s = 0;
    // An empty entry names no quest.
    for (auto& r : gReceived) r = {-1, -1};
    for (auto& r : gReceivedOnBoard) r = {-1, -1};
}
