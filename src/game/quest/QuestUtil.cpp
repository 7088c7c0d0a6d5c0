#include "game/quest/QuestUtil.h"

#include <vector>

#include "game/quest/QuestXml.h"
#include "game/save/UserDataQuest.h"

namespace QuestUtil {

bool canReceiveQuest() {
    std::vector<UserDataQuest::ReceivedQuestData> used;
    UserDataQuest::getReceivedQuestSaveDataList(used);
    return std::int32_t(used.size()) < UserDataQuest::kReceivedCount;
}

bool canReceiveQuestOnBoard() {
    return UserDataQuest::getReceivedBoardQuestNum() < UserDataQuest::kReceivedOnBoardCount;
}

bool isAutoReceiveQuest(std::int32_t kind, std::int32_t quest) {
    if (kind < 0 || kind > 4) return false;
    const QuestXml* xml = QuestXml::getInstance();
    const QuestData* record = xml ? xml->findQuest(kind, quest) : nullptr;
    return record && record->autoReceiveDistance > 0;
}

std::int32_t getClearedQuestNum() {
    std::int32_t count = 0;
    for (std::int32_t kind = 0; kind <= 3; ++kind) {
        const std::int32_t last = kind == 2 ? 256 : 255;
        for (std::int32_t n = 0; n <= last; ++n) count += UserDataQuest::isClearedQuest(kind, n) ? 1 : 0;
    }
    return count;
}

std::int32_t getClearedQuestNumOnBoard() {
    std::int32_t count = 0;
    for (std::int32_t n = 0; n < UserDataQuest::kBtlQuestOnBoardCount; ++n)
        count += UserDataQuest::isClearedQuest(5, n) ? 1 : 0;
    for (std::int32_t n = 0; n < UserDataQuest::kDlvQuestOnBoardCount; ++n)
        count += UserDataQuest::isClearedQuest(6, n) ? 1 : 0;
    return count;
}

}  // namespace QuestUtil
