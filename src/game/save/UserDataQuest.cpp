#include "game/save/UserDataQuest.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/save/UserDataEvent.h"

namespace {

using Q = UserDataQuest;
constexpr const char* kQuestFile = "Src\\UserDataQuest";

static_assert(sizeof(Q::QuestStateData) == 8);
static_assert(sizeof(Q::SpontaneousQuestData) == 16);
static_assert(sizeof(Q::ReceivedQuestData) == 32);
static_assert(sizeof(Q::QuestBoardData) == 40);
static_assert(sizeof(Q::ReceivedBoardQuestData) == 72);

struct QuestData {
    Q::QuestStateData btl[Q::kBtlQuestCount];
    Q::QuestStateData dlv[Q::kDlvQuestCount];
    Q::QuestStateData onlyTalk[Q::kOnlyTalkQuestCount];
    Q::QuestStateData talkToSeveral[Q::kTalkToSeveralQuestCount];
    Q::SpontaneousQuestData spontaneous[Q::kSpontaneousQuestCount];
    Q::ReceivedQuestData received[Q::kReceivedCount];
    std::uint8_t clearedBtl[Q::kBtlQuestCount];
    std::uint8_t clearedDlv[Q::kDlvQuestCount];
    std::uint8_t clearedOnlyTalk[Q::kOnlyTalkQuestCount];
    std::uint8_t clearedTalkToSeveral[Q::kTalkToSeveralQuestCount];
    std::uint8_t clearedSpontaneous[Q::kSpontaneousQuestCount];
    Q::QuestStateData btlOnBoard[Q::kBtlQuestOnBoardCount];
    Q::QuestStateData dlvOnBoard[Q::kDlvQuestOnBoardCount];
    Q::QuestBoardData board[Q::kBoardSlots];
    Q::ReceivedBoardQuestData receivedBoard[Q::kReceivedOnBoardCount];
    std::uint8_t clearedBtlOnBoard[Q::kBtlQuestOnBoardCount];
    std::uint8_t clearedDlvOnBoard[Q::kDlvQuestOnBoardCount];
    std::uint32_t receiveBtlOnBoard[Q::kBtlQuestOnBoardCount];
    std::uint32_t receiveDlvOnBoard[Q::kDlvQuestOnBoardCount];
    std::uint32_t clearedBtlOnBoardNum[Q::kBtlQuestOnBoardCount];
    std::uint32_t clearedDlvOnBoardNum[Q::kDlvQuestOnBoardCount];
    std::uint8_t dispReputation[Q::kReputationAreas];
    std::int32_t reputationLv[Q::kReputationAreas];
    std::int32_t reputationPoint[Q::kReputationSources];
};

QuestData g;
Q::Services g_questServices;
std::vector<Q::ReputationArea> g_areas;

// The stored fields in save order: key, bytes, element size.
struct Field {
    const char* key;
    void* data;
    std::uint32_t size;
    std::uint32_t element;
};

#define QUEST_FIELD(key, member, element) Field{key, &g.member, sizeof g.member, element}
const Field kFields[] = {
    QUEST_FIELD("BtlQuest", btl, 4),
    QUEST_FIELD("DlvQuest", dlv, 4),
    QUEST_FIELD("OnlyTalkQuest", onlyTalk, 4),
    QUEST_FIELD("TalkToSeveralPeopleQuest", talkToSeveral, 4),
    QUEST_FIELD("SpontaneousQuest", spontaneous, 4),
    QUEST_FIELD("RcvQuest", received, 4),
    QUEST_FIELD("isClearedBtl", clearedBtl, 1),
    QUEST_FIELD("isClearedDlv", clearedDlv, 1),
    QUEST_FIELD("isClearedOnlyTalk", clearedOnlyTalk, 1),
    QUEST_FIELD("isClearedTalkToSeveralPeople", clearedTalkToSeveral, 1),
    QUEST_FIELD("isClearedSpontaneousQuest", clearedSpontaneous, 1),
    QUEST_FIELD("BtlQuestOnBoard", btlOnBoard, 4),
    QUEST_FIELD("DlvQuestOnBoard", dlvOnBoard, 4),
    QUEST_FIELD("BoardData", board, 4),
    QUEST_FIELD("ReceivedBoardData", receivedBoard, 4),
    QUEST_FIELD("isClearedBtlOnBoard", clearedBtlOnBoard, 1),
    QUEST_FIELD("isClearedDlvOnBoard", clearedDlvOnBoard, 1),
    QUEST_FIELD("NumReceiveBtlOnBoard", receiveBtlOnBoard, 4),
    QUEST_FIELD("NumReceiveDlvOnBoard", receiveDlvOnBoard, 4),
    QUEST_FIELD("NumClearedBtlOnBoard", clearedBtlOnBoardNum, 4),
    QUEST_FIELD("NumClearedDlvOnBoard", clearedDlvOnBoardNum, 4),
    QUEST_FIELD("isDispReputation", dispReputation, 1),
    QUEST_FIELD("ReputationLv", reputationLv, 4),
    QUEST_FIELD("ReputationPoint", reputationPoint, 4),
};
#undef QUEST_FIELD

bool inBounds(std::int32_t n, std::int32_t count) {
    return static_cast<std::uint32_t>(n) < static_cast<std::uint32_t>(count);
}

void questAssertion(const char* function) { vexa::ReportAssertion(kQuestFile, 0, function); }

// The state records of kinds 0..3, 5, 6 (null for spontaneous and others).
Q::QuestStateData* stateArray(std::int32_t kind, std::int32_t& count) {
    switch (kind) {
        case Q::kKindBattle: count = Q::kBtlQuestCount; return g.btl;
        case Q::kKindDelivery: count = Q::kDlvQuestCount; return g.dlv;
        case Q::kKindTalk: count = Q::kOnlyTalkQuestCount; return g.onlyTalk;
        case Q::kKindTalkToSeveral: count = Q::kTalkToSeveralQuestCount; return g.talkToSeveral;
        case Q::kKindBoardBattle: count = Q::kBtlQuestOnBoardCount; return g.btlOnBoard;
        case Q::kKindBoardDelivery: count = Q::kDlvQuestOnBoardCount; return g.dlvOnBoard;
        default: count = 0; return nullptr;
    }
}

Q::QuestStateData* stateRecord(std::int32_t kind, std::int32_t quest) {
    std::int32_t count = 0;
    Q::QuestStateData* a = stateArray(kind, count);
    return a && inBounds(quest, count) ? &a[quest] : nullptr;
}

std::uint8_t* clearedFlag(std::int32_t kind, std::int32_t quest) {
    std::uint8_t* a = nullptr;
    std::int32_t count = 0;
    switch (kind) {
        case Q::kKindBattle: a = g.clearedBtl; count = Q::kBtlQuestCount; break;
        case Q::kKindDelivery: a = g.clearedDlv; count = Q::kDlvQuestCount; break;
        case Q::kKindTalk: a = g.clearedOnlyTalk; count = Q::kOnlyTalkQuestCount; break;
        case Q::kKindTalkToSeveral: a = g.clearedTalkToSeveral; count = Q::kTalkToSeveralQuestCount; break;
        case Q::kKindSpontaneous: a = g.clearedSpontaneous; count = Q::kSpontaneousQuestCount; break;
        case Q::kKindBoardBattle: a = g.clearedBtlOnBoard; count = Q::kBtlQuestOnBoardCount; break;
        case Q::kKindBoardDelivery: a = g.clearedDlvOnBoard; count = Q::kDlvQuestOnBoardCount; break;
        default: break;
    }
    return a && inBounds(quest, count) ? &a[quest] : nullptr;
}

void clearEntry(Q::ReceivedQuestData& e) { std::memset(&e, 0xFF, sizeof e); }
void clearEntry(Q::ReceivedBoardQuestData& e) { std::memset(&e, 0xFF, sizeof e); }
bool isBoardKind(std::int32_t kind) { return kind == Q::kKindBoardBattle || kind == Q::kKindBoardDelivery; }

Q::QuestBoardData* boardSlotOf(std::uint32_t quest, std::uint32_t kind) {
    for (Q::QuestBoardData& b : g.board)
        if (b.questNo == quest && b.kind == kind) return &b;
    return nullptr;
}

std::uint32_t* boardCounter(std::uint32_t* array, std::int32_t count, std::int32_t quest, const char* function) {
    if (!inBounds(quest, count)) {
        questAssertion(function);
        return nullptr;  // a number past the counters is never written
    }
    return &array[quest];
}

bool areaHolds(const Q::ReputationArea& area, std::int32_t source) {
    return std::find(std::begin(area.sources), std::end(area.sources), std::uint32_t(source)) != std::end(area.sources);
}

struct InitOnStart {
    InitOnStart() { UserDataQuest::initialize(); }
} g_initOnStart;

}  // namespace

bool UserDataQuest::save(SaveStream& s) {
    bool ok = true;
    for (const Field& f : kFields) ok = s.saveDataV(f.key, f.data, f.size, f.element) && ok;
    return ok;
}

bool UserDataQuest::load(SaveStream& s) {
    initialize();
    for (const Field& f : kFields) {
        s.rewindToChunkContent();
        s.loadDataV(f.key, f.data, f.size, f.element);
    }
    return true;
}

void UserDataQuest::setServices(const Services& services) { g_questServices = services; }
void UserDataQuest::setReputationAreas(const std::vector<ReputationArea>& areas) { g_areas = areas; }

void UserDataQuest::initialize() {
    std::memset(static_cast<void*>(&g), 0, sizeof g);
    for (ReceivedQuestData& e : g.received) clearEntry(e);
    for (ReceivedBoardQuestData& e : g.receivedBoard) clearEntry(e);
    std::memset(g.board, 0xFF, sizeof g.board);
}

std::int32_t UserDataQuest::getQuestState(std::int32_t kind, std::int32_t quest) {
    if (kind == kKindSpontaneous)
        return inBounds(quest, kSpontaneousQuestCount) ? g.spontaneous[quest].state : 0;
    std::int32_t count = 0;
    if (!stateArray(kind, count)) {
        questAssertion("UserDataQuest::getQuestState");
        return -1;
    }
    const QuestStateData* r = stateRecord(kind, quest);
    return r ? r->state : 0;
}

void UserDataQuest::setQuestState(std::int32_t kind, std::int32_t quest, std::int8_t state) {
    if (kind == kKindSpontaneous) {
        if (inBounds(quest, kSpontaneousQuestCount)) g.spontaneous[quest].state = state;
    } else if (QuestStateData* r = stateRecord(kind, quest)) {
        r->state = state;
    }
}

void UserDataQuest::resetQuestState(std::int32_t kind, std::int32_t quest) {
    if (kind == kKindSpontaneous) {
        if (inBounds(quest, kSpontaneousQuestCount)) g.spontaneous[quest] = SpontaneousQuestData();
    } else if (QuestStateData* r = stateRecord(kind, quest)) {
        *r = QuestStateData();
    }
}

void UserDataQuest::setQuestClearDate(std::int32_t kind, std::int32_t quest, std::uint32_t date) {
    QuestStateData* r = stateRecord(kind, quest);
    if (!r) return;
    if (r->state != 4) questAssertion("UserDataQuest::setQuestClearDate");
    r->clearDate = date;
}

void UserDataQuest::setQuestClearDateDirect(std::int32_t kind, std::int32_t quest, std::uint32_t date) {
    if (QuestStateData* r = stateRecord(kind, quest)) r->clearDate = date;
}

std::uint32_t UserDataQuest::getQuestClearDate(std::int32_t kind, std::int32_t quest) {
    const QuestStateData* r = stateRecord(kind, quest);
    return r ? r->clearDate : 0;
}

bool UserDataQuest::isClearedQuest(std::int32_t kind, std::int32_t quest) {
    const std::uint8_t* f = clearedFlag(kind, quest);
    return f && *f != 0;
}

void UserDataQuest::setClearedQuest(std::int32_t kind, std::int32_t quest) {
    if (std::uint8_t* f = clearedFlag(kind, quest)) *f = 1;
}

void UserDataQuest::receiveSpontaneousQuest(std::int32_t quest) {
    if (!inBounds(quest, kSpontaneousQuestCount)) return;
    g.spontaneous[quest] = SpontaneousQuestData();
    g.spontaneous[quest].state = 2;
}

std::uint32_t UserDataQuest::getSpontaneousProgress(std::int32_t quest) {
    if (!inBounds(quest, kSpontaneousQuestCount)) {
        questAssertion("UserDataQuest::getSpontaneousProgress");
        return 0;
    }
    return g.spontaneous[quest].progress;
}

void UserDataQuest::setSpontaneousProgress(std::int32_t quest, std::uint32_t progress) {
    if (!inBounds(quest, kSpontaneousQuestCount)) {
        questAssertion("UserDataQuest::setSpontaneousProgress");
        return;
    }
    g.spontaneous[quest].progress = progress;
}

void UserDataQuest::addReceivedQuestSaveData(std::int32_t kind, std::int32_t quest) {
    if (isBoardKind(kind)) {
        for (ReceivedBoardQuestData& e : g.receivedBoard) {
            if (e.head.questNo != kNone) continue;
            e.head.questNo = std::uint32_t(quest);
            e.head.kind = std::uint32_t(kind);
            const std::uint8_t counters = kind == kKindBoardBattle ? 0 : 0xFF;
            e.head.killed[0] = e.head.killed[1] = counters;
            e.head.talkProgress = 0xFF;
            if (const QuestBoardData* slot = boardSlotOf(std::uint32_t(quest), std::uint32_t(kind))) e.board = *slot;
            e.head.possessNum = kind == kKindBoardBattle || !g_questServices.possessItemNumOnBoard
                                    ? (kind == kKindBoardBattle ? kNone : 0)
                                    : g_questServices.possessItemNumOnBoard(e.board);
            return;
        }
        questAssertion("UserDataQuest::addReceivedQuestSaveData");
        return;
    }
    if (!inBounds(kind, kKindSpontaneous)) {
        questAssertion("UserDataQuest::addReceivedQuestSaveData");
        return;
    }
    for (ReceivedQuestData& e : g.received) {
        if (e.questNo != kNone) continue;
        e.questNo = std::uint32_t(quest);
        e.kind = std::uint32_t(kind);
        e.killed[0] = e.killed[1] = kind == kKindBattle ? 0 : 0xFF;
        e.talkProgress = kind == kKindTalkToSeveral ? 0 : 0xFF;
        if (kind == kKindDelivery)
            e.possessNum =
                g_questServices.possessItemNum ? g_questServices.possessItemNum(std::uint32_t(quest)) : 0;
        else
            e.possessNum = kNone;
        return;
    }
    questAssertion("UserDataQuest::addReceivedQuestSaveData");
}

void UserDataQuest::removeReceivedQuestSaveData(std::int32_t kind, std::int32_t quest) {
    if (isBoardKind(kind)) {
        for (ReceivedBoardQuestData& e : g.receivedBoard)
            if (e.head.questNo == std::uint32_t(quest) && e.head.kind == std::uint32_t(kind)) {
                clearEntry(e);
                return;
            }
        return;
    }
    for (ReceivedQuestData& e : g.received)
        if (e.questNo == std::uint32_t(quest) && e.kind == std::uint32_t(kind)) {
            clearEntry(e);
            return;
        }
}

bool UserDataQuest::isReceivedQuest(std::int32_t kind, std::int32_t quest) {
    if (quest < 0) return false;  // the free entries' number
    if (isBoardKind(kind)) {
        for (const ReceivedBoardQuestData& e : g.receivedBoard)
            if (e.head.questNo == std::uint32_t(quest) && e.head.kind == std::uint32_t(kind)) return true;
        return false;
    }
    for (const ReceivedQuestData& e : g.received)
        if (e.questNo == std::uint32_t(quest) && e.kind == std::uint32_t(kind)) return true;
    return false;
}

void UserDataQuest::resetReceivedQuestSaveData(std::int32_t entry) {
    if (inBounds(entry, kReceivedCount)) clearEntry(g.received[entry]);
}

void UserDataQuest::resetReceivedBoardQuestSaveData(std::int32_t entry) {
    if (inBounds(entry, kReceivedOnBoardCount)) clearEntry(g.receivedBoard[entry]);
}

UserDataQuest::ReceivedQuestData* UserDataQuest::getReceivedQuestSaveData(std::int32_t entry) {
    return inBounds(entry, kReceivedCount) ? &g.received[entry] : nullptr;
}

UserDataQuest::ReceivedBoardQuestData* UserDataQuest::getReceivedBoardQuestSaveData(std::int32_t entry) {
    return inBounds(entry, kReceivedOnBoardCount) ? &g.receivedBoard[entry] : nullptr;
}

UserDataQuest::ReceivedQuestData* UserDataQuest::findReceivedBtlQuestSaveData(std::int32_t quest) {
    ReceivedQuestData* found = nullptr;
    for (ReceivedQuestData& e : g.received)
        if (e.questNo == std::uint32_t(quest) && e.kind == std::uint32_t(kKindBattle)) found = &e;
    return found;
}

UserDataQuest::ReceivedBoardQuestData* UserDataQuest::findReceivedBoardBtlQuestSaveData(std::int32_t quest) {
    ReceivedBoardQuestData* found = nullptr;
    for (ReceivedBoardQuestData& e : g.receivedBoard)
        if (e.head.questNo == std::uint32_t(quest) && e.head.kind == std::uint32_t(kKindBoardBattle)) found = &e;
    return found;
}

void UserDataQuest::getReceivedQuestSaveDataList(std::vector<ReceivedQuestData>& out) {
    for (const ReceivedQuestData& e : g.received)
        if (e.questNo != kNone) out.push_back(e);
}

void UserDataQuest::getReceivedBoardQuestSaveDataList(std::vector<ReceivedBoardQuestData>& out) {
    for (const ReceivedBoardQuestData& e : g.receivedBoard)
        if (e.head.questNo != kNone) out.push_back(e);
}

std::int32_t UserDataQuest::getReceivedBoardQuestNum() {
    return std::int32_t(std::count_if(std::begin(g.receivedBoard), std::end(g.receivedBoard),
                                      [](const ReceivedBoardQuestData& e) { return e.head.questNo != kNone; }));
}

void UserDataQuest::setReceived(std::int32_t entry, std::int32_t quest, std::int32_t kind) {
    if (!inBounds(entry, kReceivedCount)) return;
    g.received[entry].questNo = std::uint32_t(quest);
    g.received[entry].kind = std::uint32_t(kind);
}

void UserDataQuest::setReceivedOnBoard(std::int32_t entry, std::int32_t quest, std::int32_t kind) {
    if (!inBounds(entry, kReceivedOnBoardCount)) return;
    g.receivedBoard[entry].head.questNo = std::uint32_t(quest);
    g.receivedBoard[entry].head.kind = std::uint32_t(kind);
}

void UserDataQuest::addKilledEnemyNum(std::int32_t entry, std::int32_t counter) {
    if (!inBounds(entry, kReceivedCount) || !inBounds(counter, 2) || g.received[entry].kind != kKindBattle) {
        questAssertion("UserDataQuest::addKilledEnemyNum");
        return;
    }
    ++g.received[entry].killed[counter];
}

void UserDataQuest::addKilledEnemyNumOnBoard(std::int32_t entry, std::int32_t counter) {
    if (!inBounds(entry, kReceivedOnBoardCount) || !inBounds(counter, 2) ||
        g.receivedBoard[entry].head.kind != kKindBoardBattle) {
        questAssertion("UserDataQuest::addKilledEnemyNumOnBoard");
        return;
    }
    ++g.receivedBoard[entry].head.killed[counter];
}

void UserDataQuest::addKilledEnemyNumByQuestNo(std::int32_t quest, std::int32_t counter) {
    if (!inBounds(counter, 2)) return;
    for (ReceivedQuestData& e : g.received)
        if (e.questNo == std::uint32_t(quest) && e.kind == std::uint32_t(kKindBattle)) ++e.killed[counter];
}

void UserDataQuest::addKilledEnemyNumOnBoardByQuestNo(std::int32_t quest, std::int32_t counter) {
    if (!inBounds(counter, 2)) return;
    for (ReceivedBoardQuestData& e : g.receivedBoard)
        if (e.head.questNo == std::uint32_t(quest) && e.head.kind == std::uint32_t(kKindBoardBattle))
            ++e.head.killed[counter];
}

void UserDataQuest::setPossessItemNum(std::int32_t entry, std::uint32_t count) {
    if (!inBounds(entry, kReceivedCount) || g.received[entry].kind != kKindDelivery) {
        questAssertion("UserDataQuest::setPossessItemNum");
        return;
    }
    g.received[entry].possessNum = count;
}

void UserDataQuest::setPossessItemNumOnBoard(std::int32_t entry, std::uint32_t count) {
    if (!inBounds(entry, kReceivedOnBoardCount) || g.receivedBoard[entry].head.kind != kKindBoardDelivery) {
        questAssertion("UserDataQuest::setPossessItemNumOnBoard");
        return;
    }
    g.receivedBoard[entry].head.possessNum = count;
}

std::uint8_t UserDataQuest::getTalkProgress(std::int32_t entry) {
    if (!inBounds(entry, kReceivedCount) || g.received[entry].kind != kKindTalkToSeveral) {
        questAssertion("UserDataQuest::getTalkProgress");
        return 0xFF;
    }
    return g.received[entry].talkProgress;
}

void UserDataQuest::setTalkProgress(std::int32_t entry, std::uint8_t progress) {
    if (!inBounds(entry, kReceivedCount) || g.received[entry].kind != kKindTalkToSeveral) {
        questAssertion("UserDataQuest::setTalkProgress");
        return;
    }
    g.received[entry].talkProgress = progress;
}

void UserDataQuest::addQuestBoardSaveData(const QuestBoardData& record) {
    for (QuestBoardData& b : g.board) {
        if (b.questNo != kNone) continue;
        b = record;
        if (record.kind == std::uint32_t(kKindBoardBattle) || record.kind == std::uint32_t(kKindBoardDelivery))
            setQuestState(std::int32_t(record.kind), std::int32_t(record.questNo), 1);
        else
            questAssertion("UserDataQuest::addQuestBoardSaveData");
        return;
    }
    questAssertion("UserDataQuest::addQuestBoardSaveData");
    vexa::DebugPrint("UserDataQuest::addQuestSimpleSaveData() executed before QuestManager::refleshQuestBoard().\n");
}

UserDataQuest::QuestBoardData* UserDataQuest::getQuestBoardSaveData(std::int32_t slot) {
    return inBounds(slot, kBoardSlots) ? &g.board[slot] : nullptr;
}

namespace {
Q::QuestBoardData* findBoard(std::int32_t quest, std::uint32_t kind, bool board, bool received) {
    if (board)
        if (Q::QuestBoardData* b = boardSlotOf(std::uint32_t(quest), kind)) return b;
    if (received)
        for (Q::ReceivedBoardQuestData& e : g.receivedBoard)
            if (e.head.questNo == std::uint32_t(quest) && e.head.kind == kind) return &e.board;
    return nullptr;
}
}  // namespace

UserDataQuest::QuestBoardData* UserDataQuest::findBoardBtlQuestSaveData(std::int32_t quest, bool board,
                                                                        bool received) {
    return findBoard(quest, kKindBoardBattle, board, received);
}

UserDataQuest::QuestBoardData* UserDataQuest::findBoardDlvQuestSaveData(std::int32_t quest, bool board,
                                                                        bool received) {
    return findBoard(quest, kKindBoardDelivery, board, received);
}

void UserDataQuest::getQuestBoardSaveDataList(std::vector<QuestBoardData>& out) {
    for (const QuestBoardData& b : g.board)
        if (b.questNo != kNone) out.push_back(b);
}

void UserDataQuest::clearQuestBoardSaveData(std::int32_t slot) {
    if (inBounds(slot, kBoardSlots)) std::memset(&g.board[slot], 0xFF, sizeof g.board[slot]);
}

void UserDataQuest::removeQuestBoardSaveData(std::int32_t kind, std::int32_t quest) {
    if (QuestBoardData* b = boardSlotOf(std::uint32_t(quest), std::uint32_t(kind))) std::memset(b, 0xFF, sizeof *b);
}

void UserDataQuest::clearQuestBoard() { std::memset(g.board, 0xFF, sizeof g.board); }

void UserDataQuest::addReceiveBtlOnBoard(std::int32_t quest, std::uint32_t amount) {
    if (auto* c = boardCounter(g.receiveBtlOnBoard, kBtlQuestOnBoardCount, quest, "UserDataQuest::addReceiveBtlOnBoard"))
        *c += amount;
}
void UserDataQuest::addReceiveDlvOnBoard(std::int32_t quest, std::uint32_t amount) {
    if (auto* c = boardCounter(g.receiveDlvOnBoard, kDlvQuestOnBoardCount, quest, "UserDataQuest::addReceiveDlvOnBoard"))
        *c += amount;
}
void UserDataQuest::addClearedBtlOnBoard(std::int32_t quest, std::uint32_t amount) {
    if (auto* c = boardCounter(g.clearedBtlOnBoardNum, kBtlQuestOnBoardCount, quest, "UserDataQuest::addClearedBtlOnBoard"))
        *c += amount;
}
void UserDataQuest::addClearedDlvOnBoard(std::int32_t quest, std::uint32_t amount) {
    if (auto* c = boardCounter(g.clearedDlvOnBoardNum, kDlvQuestOnBoardCount, quest, "UserDataQuest::addClearedDlvOnBoard"))
        *c += amount;
}
std::uint32_t UserDataQuest::getReceiveBtlOnBoardNum(std::int32_t quest) {
    auto* c = boardCounter(g.receiveBtlOnBoard, kBtlQuestOnBoardCount, quest, "UserDataQuest::getReceiveBtlOnBoardNum");
    return c ? *c : 0;
}
std::uint32_t UserDataQuest::getReceiveDlvOnBoardNum(std::int32_t quest) {
    auto* c = boardCounter(g.receiveDlvOnBoard, kDlvQuestOnBoardCount, quest, "UserDataQuest::getReceiveDlvOnBoardNum");
    return c ? *c : 0;
}
std::uint32_t UserDataQuest::getClearedBtlOnBoardNum(std::int32_t quest) {
    auto* c = boardCounter(g.clearedBtlOnBoardNum, kBtlQuestOnBoardCount, quest, "UserDataQuest::getClearedBtlOnBoardNum");
    return c ? *c : 0;
}
std::uint32_t UserDataQuest::getClearedDlvOnBoardNum(std::int32_t quest) {
    auto* c = boardCounter(g.clearedDlvOnBoardNum, kDlvQuestOnBoardCount, quest, "UserDataQuest::getClearedDlvOnBoardNum");
    return c ? *c : 0;
}

namespace {
// The list kind 0..3 of a link's kind code 2..5; -1 otherwise.
std::int32_t kindOfCode(std::uint32_t code) { return code >= 2 && code <= 5 ? std::int32_t(code) - 2 : -1; }

bool npcLinks(std::uint32_t npc, std::vector<Q::NpcQuestLink>& links) {
    if (npc > Q::kNpcMax || !g_questServices.npcQuestLinks || !g_questServices.npcQuestLinks(npc, links))
        return false;
    if (links.size() > Q::kNpcLinkMax) links.resize(Q::kNpcLinkMax);
    return true;
}
}  // namespace

void UserDataQuest::getAppearQuestSaveData(std::vector<QuestPair>& out, std::uint32_t npc, bool acceptable,
                                           bool taken) {
    std::vector<NpcQuestLink> links;
    if (!npcLinks(npc, links)) return;
    std::vector<QuestPair> produced;
    for (const NpcQuestLink& link : links) {
        for (int q = 0; q < 2; ++q) {
            const std::uint32_t code = link.kindCode[q];
            if (code == 6) {
                questAssertion("UserDataQuest::getAppearQuestSaveData");
                continue;
            }
            const std::int32_t kind = kindOfCode(code);
            if (kind < 0) continue;
            const std::int32_t state = getQuestState(kind, std::int32_t(link.questNo[q]));
            if (!((acceptable && state == 1) || (taken && (state == 2 || state == 3)))) continue;
            const QuestPair pair{link.questNo[q], std::uint32_t(kind)};
            const bool seen = std::any_of(produced.begin(), produced.end(), [&](const QuestPair& p) {
                return p.questNo == pair.questNo && p.kind == pair.kind;
            });
            if (seen) continue;
            produced.push_back(pair);
            out.push_back(pair);
        }
    }
    if (produced.size() >= 257) questAssertion("UserDataQuest::getAppearQuestSaveData");
}

std::int32_t UserDataQuest::getNpcQuestMark(std::uint32_t npc) {
    std::vector<NpcQuestLink> links;
    if (!npcLinks(npc, links)) return -1;
    bool acceptable = false;
    bool underWay = false;
    for (const NpcQuestLink& link : links) {
        for (int q = 0; q < 2; ++q) {
            const std::uint32_t code = link.kindCode[q];
            std::int32_t state = 0;
            if (code == 6)
                state = getQuestState(kKindSpontaneous, std::int32_t(link.questNo[q]));
            else if (kindOfCode(code) >= 0)
                state = getQuestState(kindOfCode(code), std::int32_t(link.questNo[q]));
            else
                continue;
            if (state == 3) return 3;
            acceptable = acceptable || state == 1;
            underWay = underWay || state == 2;
        }
    }
    return acceptable ? 1 : underWay ? 2 : -1;
}

void UserDataQuest::getDispMemoQuestSaveData(std::vector<QuestPair>& out, const std::int32_t (&highest)[4]) {
    std::size_t produced = 0;
    for (std::int32_t kind = 0; kind < 4; ++kind) {
        std::int32_t count = 0;
        const QuestStateData* a = stateArray(kind, count);
        const std::int32_t last = std::min(highest[kind], count - 1);
        for (std::int32_t n = 0; n <= last; ++n)
            if (a[n].state >= 2 && a[n].state <= 4) {
                out.push_back({std::uint32_t(n), std::uint32_t(kind)});
                ++produced;
            }
    }
    if (produced >= 257) questAssertion("UserDataQuest::getDispMemoQuestSaveData");
}

void UserDataQuest::getDispMemoSpontaneousQuestSaveData(std::vector<QuestPair>& out, std::int32_t highest) {
    std::size_t produced = 0;
    const std::int32_t last = std::min(highest, kSpontaneousQuestCount - 1);
    for (std::int32_t n = 0; n <= last; ++n)
        if (g.spontaneous[n].state >= 2 && g.spontaneous[n].state <= 4) {
            out.push_back({std::uint32_t(n), std::uint32_t(kKindSpontaneous)});
            ++produced;
        }
    if (produced >= 257) questAssertion("UserDataQuest::getDispMemoSpontaneousQuestSaveData");
}

void UserDataQuest::addReputationPoint(std::int32_t source, std::int32_t points) {
    if (!inBounds(source, kReputationSources)) return;
    const std::int32_t areaCount = std::min<std::int32_t>(std::int32_t(g_areas.size()), kReputationAreas);
    // A gain counts only while every area that takes the source is shown.
    for (std::int32_t a = 0; a < std::min(areaCount, 7); ++a)
        if (areaHolds(g_areas[std::size_t(a)], source) && !g.dispReputation[a]) points = 0;
    std::int64_t total = std::int64_t(g.reputationPoint[source]) + points;
    if (total < 0) total = 0;
    if (points < 0) {
        for (std::int32_t a = 0; a < std::min(areaCount, 7); ++a) {
            if (!areaHolds(g_areas[std::size_t(a)], source)) continue;
            const std::int32_t level = g.reputationLv[a];
            if (level > 0 && level <= 3) total = std::max<std::int64_t>(total, g_areas[std::size_t(a)].threshold[level - 1]);
            break;
        }
    }
    g.reputationPoint[source] = std::int32_t(std::min<std::int64_t>(total, 0x7FFFFFFF));
    if (points < 1) return;
    if (g_questServices.updateReputationLv) g_questServices.updateReputationLv();
    if (!g_questServices.reputationGained) return;
    for (std::int32_t a = 0; a < areaCount; ++a)
        if (areaHolds(g_areas[std::size_t(a)], source)) {
            const std::int32_t value = calcReputationValue(a);
            g_questServices.reputationGained(a, value, value - points);
        }
}

std::int32_t UserDataQuest::getReputationPoint(std::int32_t source) {
    return inBounds(source, kReputationSources) ? g.reputationPoint[source] : 0;
}

std::int32_t UserDataQuest::calcReputationValue(std::int32_t area) {
    if (!inBounds(area, std::int32_t(g_areas.size()))) return 0;
    std::int64_t sum = 0;
    for (std::uint32_t s : g_areas[std::size_t(area)].sources)
        if (s < std::uint32_t(kReputationSources)) sum += g.reputationPoint[s];
    return std::int32_t(std::min<std::int64_t>(sum, 0x7FFFFFFF));
}

std::int32_t UserDataQuest::getReputationLv(std::int32_t area) {
    return inBounds(area, kReputationAreas) ? g.reputationLv[area] : 0;
}

void UserDataQuest::setReputationLv(std::int32_t area, std::int32_t level) {
    if (inBounds(area, kReputationAreas)) g.reputationLv[area] = std::clamp(level, 0, 3);
}

void UserDataQuest::setDispReputation(std::int32_t area, bool shown) {
    if (!inBounds(area, kReputationAreas)) return;
    g.dispReputation[area] = shown;
    if (shown && area != 7 && !g.dispReputation[7]) {
        g.dispReputation[7] = 1;
        g.reputationLv[7] = 1;
    }
}

bool UserDataQuest::isDispReputation(std::int32_t area) {
    return inBounds(area, kReputationAreas) && g.dispReputation[area] != 0;
}

bool UserDataQuest::isDispReputation() {
    return std::any_of(std::begin(g.dispReputation), std::end(g.dispReputation), [](std::uint8_t f) { return f != 0; });
}

bool UserDataQuest::isQuestUnlocked() { return UserDataEvent::getExecFlag(kUnlockEvent) != 0; }
