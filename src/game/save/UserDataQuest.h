// Quest progress kept with the save data ("quest"): the state and clear date
// of every quest of the seven kinds, the quests taken from townspeople and
// from the board, the board's slots and counters, and the reputation areas.
// The block stores and answers; the quest rules that decide what changes
// live with the quest system, which reaches this block's neighbours through
// the services below.
#pragma once

#include <cstdint>
#include <vector>

#include "game/save/UserDataBase.h"

class UserDataQuest : public UserDataBase {
public:
    static constexpr const char* kChunkName = "quest";

    // Quest kinds (also stored in taken entries).
    enum Kind : std::int32_t {
        kKindBattle = 0,
        kKindDelivery = 1,
        kKindTalk = 2,
        kKindTalkToSeveral = 3,
        kKindSpontaneous = 4,
        kKindBoardBattle = 5,
        kKindBoardDelivery = 6,
        kKindCount = 7,
    };
    static constexpr std::int32_t kBtlQuestCount = 256;
    static constexpr std::int32_t kDlvQuestCount = 256;
    static constexpr std::int32_t kOnlyTalkQuestCount = 257;
    static constexpr std::int32_t kTalkToSeveralQuestCount = 256;
    static constexpr std::int32_t kSpontaneousQuestCount = 256;
    static constexpr std::int32_t kBtlQuestOnBoardCount = 32;
    static constexpr std::int32_t kDlvQuestOnBoardCount = 48;
    static constexpr std::int32_t kReceivedCount = 20;
    static constexpr std::int32_t kReceivedOnBoardCount = 10;
    static constexpr std::int32_t kBoardSlots = 10;
    static constexpr std::int32_t kReputationAreas = 8;
    static constexpr std::int32_t kReputationSources = 7;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr std::int32_t kUnlockEvent = 43;

    struct QuestStateData {
        std::int8_t state = 0;
        std::uint8_t pad[3] = {};
        std::uint32_t clearDate = 0;
    };
    struct SpontaneousQuestData {
        std::int8_t state = 0;
        std::uint8_t pad[3] = {};
        std::uint32_t word[2] = {};
        std::uint32_t progress = 0;
    };
    struct ReceivedQuestData {
        std::uint32_t questNo;
        std::uint32_t kind;
        std::uint8_t killed[2];
        std::uint8_t talkProgress;
        std::uint8_t pad;
        std::uint32_t possessNum;
        std::uint8_t trailing[16];
    };
    struct QuestBoardData {
        std::uint32_t questNo;
        std::uint32_t kind;
        std::uint32_t word[8];
    };
    struct ReceivedBoardQuestData {
        ReceivedQuestData head;
        QuestBoardData board;
    };
    // A quest of the lists of an NPC or of the to-do memo.
    struct QuestPair {
        std::uint32_t questNo;
        std::uint32_t kind;
    };
    // What the quest data gives each reputation area.
    struct ReputationArea {
        std::uint32_t sources[5] = {kNone, kNone, kNone, kNone, kNone};
        std::int32_t threshold[3] = {};  // levels 1..3
    };
    // One quest link of an NPC: two quests, each a kind code (2 battle,
    // 3 delivery, 4 talk, 5 several-people talk, 6 spontaneous; 0 or
    // 0xFFFFFFFF none) and a number.
    struct NpcQuestLink {
        std::uint32_t kindCode[2];
        std::uint32_t questNo[2];
    };
    static constexpr std::uint32_t kNpcMax = 647;
    static constexpr std::size_t kNpcLinkMax = 10;
    // The quest system's parts this block calls; each may be left empty.
    struct Services {
        // The NPC's quest links (at most ten are used); false without data.
        bool (*npcQuestLinks)(std::uint32_t npc, std::vector<NpcQuestLink>& out) = nullptr;
        std::uint32_t (*possessItemNum)(std::uint32_t questNo) = nullptr;
        std::uint32_t (*possessItemNumOnBoard)(const QuestBoardData& record) = nullptr;
        void (*updateReputationLv)() = nullptr;
        // A shown area's value changed by a gain: area, present and previous value.
        void (*reputationGained)(std::int32_t area, std::int32_t value, std::int32_t before) = nullptr;
    };

    const char* getChunkName() const override { return kChunkName; }
    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;

    static void setServices(const Services& services);
    static void setReputationAreas(const std::vector<ReputationArea>& areas);

    // Every state, date, flag, counter and reputation value 0; taken entries
    // and board slots free.
    static void initialize();
    static void clear() { initialize(); }

    // ---- States (numbers outside a kind's array read 0 and write nothing) --
    static std::int32_t getQuestState(std::int32_t kind, std::int32_t quest);
    static void setQuestState(std::int32_t kind, std::int32_t quest, std::int8_t state);
    static void resetQuestState(std::int32_t kind, std::int32_t quest);
    static std::int8_t getBtlQuestState(std::int32_t quest) { return std::int8_t(getQuestState(kKindBattle, quest)); }
    static std::int8_t getBtlQuestOnBoardState(std::int32_t quest) {
        return std::int8_t(getQuestState(kKindBoardBattle, quest));
    }
    static void setBtlQuestState(std::int32_t quest, std::int8_t state) { setQuestState(kKindBattle, quest, state); }
    static void setBtlQuestOnBoardState(std::int32_t quest, std::int8_t state) {
        setQuestState(kKindBoardBattle, quest, state);
    }
    // Kinds other than spontaneous; the checked form asserts unless the
    // quest is cleared (state 4) and stores anyway.
    static void setQuestClearDate(std::int32_t kind, std::int32_t quest, std::uint32_t date);
    static void setQuestClearDateDirect(std::int32_t kind, std::int32_t quest, std::uint32_t date);
    static std::uint32_t getQuestClearDate(std::int32_t kind, std::int32_t quest);
    // Ever-cleared flags (kinds 0..6).
    static bool isClearedQuest(std::int32_t kind, std::int32_t quest);
    static void setClearedQuest(std::int32_t kind, std::int32_t quest);
    static void receiveSpontaneousQuest(std::int32_t quest);
    static std::uint32_t getSpontaneousProgress(std::int32_t quest);
    static void setSpontaneousProgress(std::int32_t quest, std::uint32_t progress);

    // ---- Taken quests -------------------------------------------------------
    // Kinds 0..3 go to the townspeople's list, 5 and 6 to the board's.
    static void addReceivedQuestSaveData(std::int32_t kind, std::int32_t quest);
    static void removeReceivedQuestSaveData(std::int32_t kind, std::int32_t quest);
    static bool isReceivedQuest(std::int32_t kind, std::int32_t quest);
    static bool isReceivedBtlQuest(std::int32_t quest) { return isReceivedQuest(kKindBattle, quest); }
    static bool isReceivedBtlQuestOnBoard(std::int32_t quest) { return isReceivedQuest(kKindBoardBattle, quest); }
    static void resetReceivedQuestSaveData(std::int32_t entry);
    static void resetReceivedBoardQuestSaveData(std::int32_t entry);
    // Null outside the list.
    static ReceivedQuestData* getReceivedQuestSaveData(std::int32_t entry);
    static ReceivedBoardQuestData* getReceivedBoardQuestSaveData(std::int32_t entry);
    static ReceivedQuestData* findReceivedBtlQuestSaveData(std::int32_t quest);
    static ReceivedBoardQuestData* findReceivedBoardBtlQuestSaveData(std::int32_t quest);
    static void getReceivedQuestSaveDataList(std::vector<ReceivedQuestData>& out);
    static void getReceivedBoardQuestSaveDataList(std::vector<ReceivedBoardQuestData>& out);
    static std::int32_t getReceivedBoardQuestNum();
    // Sets an entry's number and kind alone (field tests and event commands).
    static void setReceived(std::int32_t entry, std::int32_t quest, std::int32_t kind);
    static void setReceivedOnBoard(std::int32_t entry, std::int32_t quest, std::int32_t kind);
    static void addKilledEnemyNum(std::int32_t entry, std::int32_t counter);
    static void addKilledEnemyNumOnBoard(std::int32_t entry, std::int32_t counter);
    static void addKilledEnemyNumByQuestNo(std::int32_t quest, std::int32_t counter);
    static void addKilledEnemyNumOnBoardByQuestNo(std::int32_t quest, std::int32_t counter);
    static void setPossessItemNum(std::int32_t entry, std::uint32_t count);
    static void setPossessItemNumOnBoard(std::int32_t entry, std::uint32_t count);
    static std::uint8_t getTalkProgress(std::int32_t entry);
    static void setTalkProgress(std::int32_t entry, std::uint8_t progress);

    // ---- Board ----------------------------------------------------------------
    static void addQuestBoardSaveData(const QuestBoardData& record);
    static QuestBoardData* getQuestBoardSaveData(std::int32_t slot);
    // The board slot of kind 5 (6) with this number when `board`; else, or
    // when absent, the copy inside the taken entry when `received`.
    static QuestBoardData* findBoardBtlQuestSaveData(std::int32_t quest, bool board, bool received);
    static QuestBoardData* findBoardDlvQuestSaveData(std::int32_t quest, bool board, bool received);
    static void getQuestBoardSaveDataList(std::vector<QuestBoardData>& out);
    static void clearQuestBoardSaveData(std::int32_t slot);
    static void removeQuestBoardSaveData(std::int32_t kind, std::int32_t quest);
    static void clearQuestBoard();
    // Board counters of battle (32) and delivery (48) quests.
    static void addReceiveBtlOnBoard(std::int32_t quest, std::uint32_t amount);
    static void addReceiveDlvOnBoard(std::int32_t quest, std::uint32_t amount);
    static void addClearedBtlOnBoard(std::int32_t quest, std::uint32_t amount);
    static void addClearedDlvOnBoard(std::int32_t quest, std::uint32_t amount);
    static std::uint32_t getReceiveBtlOnBoardNum(std::int32_t quest);
    static std::uint32_t getReceiveDlvOnBoardNum(std::int32_t quest);
    static std::uint32_t getClearedBtlOnBoardNum(std::int32_t quest);
    static std::uint32_t getClearedDlvOnBoardNum(std::int32_t quest);

    // ---- NPCs -------------------------------------------------------------------
    // Appends, once each, the NPC's quests that are acceptable (state 1)
    // and/or under way (states 2, 3) when asked for.
    static void getAppearQuestSaveData(std::vector<QuestPair>& out, std::uint32_t npc, bool acceptable,
                                       bool taken);
    // 3 when any of the NPC's quests is at state 3, else 1 for state 1,
    // else 2 for state 2; -1 none.
    static std::int32_t getNpcQuestMark(std::uint32_t npc);

    // ---- To-do memo -------------------------------------------------------------
    // Quests taken or cleared, battle, delivery, talk and several-people
    // talk in this order, each up to `highest[kind]` (the quest data's
    // highest number of the kind); spontaneous ones up to `highest`.
    static void getDispMemoQuestSaveData(std::vector<QuestPair>& out, const std::int32_t (&highest)[4]);
    static void getDispMemoSpontaneousQuestSaveData(std::vector<QuestPair>& out, std::int32_t highest);

    // ---- Reputation -------------------------------------------------------------
    static void addReputationPoint(std::int32_t source, std::int32_t points);
    static std::int32_t getReputationPoint(std::int32_t source);
    // Sum of the area's sources' points.
    static std::int32_t calcReputationValue(std::int32_t area);
    static std::int32_t getReputationLv(std::int32_t area);
    static void setReputationLv(std::int32_t area, std::int32_t level);
    static void setDispReputation(std::int32_t area, bool shown);
    static bool isDispReputation(std::int32_t area);
    static bool isDispReputation();
    // Open once event 43 has run.
    static bool isQuestUnlocked();
};
