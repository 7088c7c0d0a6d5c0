// The quest data: eighteen read-only tables loaded from "Saves/Quest/" at boot.
// Every row becomes a record of 32-bit numbers (tags are turned into indices,
// text tags into text ids, -1 for none), so the quest code never touches text.
//
// The boot reads every file on the loading thread (readXml) and queues one
// parse job that converts them on the parse thread (parseXml); a development
// reload reads and parses at once (loadXml).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class FileXmlLoader;

struct QuestData {
    std::int32_t fileNo = -1;
    std::int32_t kind = -1;
    std::int32_t titleStrId = -1, flavorPreStrId = -1, flavorStrId = -1;
    std::int32_t fieldMap = -1, cond = -1, prize = -1;
    std::int32_t startEvent = -1, endEvent = -1, revoEvent = -1;
    std::int32_t town = -1, relocation = -1;
    std::int32_t people = -1, endSysMes = -1, autoReceiveDistance = -1;
    std::int32_t boardCond = -1, reputationPoint = -1, subReputationPointNum = 0, reputationLevel = -1;
    std::int32_t validDays = -1, textTypeId = -1, boardKind = -1, needMoney = 0;
    std::uint8_t judgeKnowledge = 0;
    std::int32_t questNo = -1;

    struct Battle {  // kind 0
        std::int32_t target[2] = {-1, -1};
        std::uint8_t targetIsMonster[2] = {0, 0};
        std::int32_t count[2] = {-1, -1};
        std::uint8_t unique[2] = {0, 0};
        std::int32_t detailStrId = -1;
    } battle;
    struct Delivery {  // kind 1
        std::int32_t item = -1, num = -1;
        std::uint8_t pickUp = 0;
    } delivery;
    struct Talk {  // kind 3
        std::int32_t subEvent[3] = {-1, -1, -1};
        std::int32_t condEvent = -1;
        std::int32_t detailStrId = -1;
    } talk;
    struct Spontaneous {  // kind 4
        std::int32_t startAchievement = -1, clearAchievement = -1;
        std::int32_t detailStrId = -1, condStrId = -1;
        std::int32_t party = -1, charaLevel = -1, iconNo = -1;
    } spontaneous;
    std::int32_t btlTargetGroup = -1;  // kind 5
    std::int32_t dlvTargetGroup = -1;  // kind 6
};

struct DeliveryItemData {
    std::int32_t index = -1;
    std::int32_t target = -1;
    std::uint8_t isItem = 0;
    std::int32_t qualityMin = 0, qualityMax = 0;
    std::int32_t eff[4] = {-1, -1, -1, -1};
    std::int32_t pot[3] = {-1, -1, -1};
};

struct QuestPrizeData {
    std::int32_t index = -1;
    std::int32_t value[2] = {-1, -1};
    std::int32_t kind[2] = {-1, -1};
    std::int32_t count[2] = {-1, -1};
    std::int32_t border[2] = {-1, -1};
    std::int32_t detailStrId[2] = {-1, -1};
};

struct PrizeItemData {
    std::int32_t index = -1;
    std::int32_t quality = 0, potNumMin = 0, potNumMax = 0, potGradeMin = 0, potGradeMax = 0, useNum = 0;
    std::int32_t item = -1;
    std::int32_t eff[4] = {-1, -1, -1, -1};
    std::int32_t pot[3] = {-1, -1, -1};
};

struct QuestCondGroup {
    std::int32_t quest[7] = {-1, -1, -1, -1, -1, -1, -1};  // by the required quest's kind
    std::int32_t days = 0;
    std::int32_t item = -1;
    std::int32_t knowledge = 0;
    std::int32_t fieldMap = -1, event = -1, recipe = -1, reputation = -1;
    std::int32_t reputationLevel = 0;
    std::int32_t partyLevel = -1;
};

struct QuestCondData {
    // Acceptable 0, Acceptable 1, Disappear 0, Disappear 1.
    QuestCondGroup group[4];
};

struct BoardQuestTextData {
    std::int32_t index = -1, titleStrId = -1, flavorStrId = -1, clientStrId = -1, textType = -1;
};

struct BoardQuestBattleTargetGroupData {
    struct Target {
        std::int32_t monster = -1, count = -1, prize = -1, detailStrId = -1;
    };
    std::int32_t index = -1;
    Target target[5];
};

struct BoardQuestDeliveryTargetGroupData {
    struct Target {
        std::int32_t deliveryItem = -1, countMin = -1, countMax = -1, prize = -1;
    };
    std::int32_t index = -1;
    Target target[5];
};

struct BoardQuestCondData {
    std::int32_t index = -1, event = -1, recipe = -1, fieldMap = -1, minLevel = -1, maxLevel = -1;
};

struct ReputationData {
    std::int32_t index = -1;
    std::int32_t groupStrId = -1;
    std::int32_t contentStrId[3] = {-1, -1, -1};
    std::int32_t detailStrId[3] = {-1, -1, -1};
    std::int32_t pointGroup = -1;
    std::uint8_t useBoardCalc = 0;
    std::int32_t needPoint[3] = {0, 0, 0};
    std::int32_t levelEvent[3] = {-1, -1, -1};
    std::int32_t levelStrId[3] = {-1, -1, -1};
    std::int32_t effectStrId[6] = {-1, -1, -1, -1, -1, -1};
    std::int32_t effectContentStrId[6] = {-1, -1, -1, -1, -1, -1};
};

struct ReputationPointData {
    std::int32_t index = -1, nameStrId = -1;
};

struct ReputationPointGroupData {
    std::int32_t index = -1;
    std::int32_t point[5] = {-1, -1, -1, -1, -1};
};

class QuestXml {
public:
    static constexpr int kKindCount = 7;
    static constexpr int kTableCount = 18;
    enum Table : int {
        kTableDeliveryItem = 7,
        kTableQuestPrize,
        kTablePrizeItem,
        kTableQuestCond,
        kTableBoardQuestText,
        kTableBoardQuestBattleTargetGroup,
        kTableBoardQuestDeliveryTargetGroup,
        kTableBoardQuestCond,
        kTableReputation,
        kTableReputationPoint,
        kTableReputationPointGroup,
    };
    // "Saves/Quest/<name>.xml" of every table, quest kinds first.
    static const char* const kFileNames[kTableCount];

    static void createInstance();
    static QuestXml* getInstance();  // null before createInstance
    static void destroyInstance();
    // Boot step, reload entry and release slot of the table load.
    static void registerLoadStep();

    bool readXml();
    void parseXml();
    bool parse() {  // the queued parse job
        parseXml();
        return true;
    }
    bool loadXml();

    bool readQuestData(int kind, int fileNo);
    bool parseQuestData(int kind, int fileNo);
    bool loadQuestData();
    // Read, parse and load steps of tables 7..17, by table number.
    bool readTable(int table);
    bool parseTable(int table);
    bool loadTable(int table);

    // The kind of a quest tag by its prefix; -1 for none or null.
    static int getQuestKindFromTag(const char* tag);
    // The quest number of a tag in its kind's list; -1 when unknown.
    static std::int32_t getQuestNoFromTag(int kind, const char* tag);

    // The first record of the kind with this quest number; null when none.
    const QuestData* findQuest(int kind, std::int32_t questNo) const;
    std::int32_t getMaxQuestNo(int kind) const {
        return kind >= 0 && kind < kKindCount ? maxQuestNo_[std::size_t(kind)] : 0;
    }

    // Records addressed by position. An index outside the loaded rows reports
    // an assertion and gives null; callers take their fallback.
    const DeliveryItemData* deliveryItem(std::int32_t i) const;
    const QuestPrizeData* questPrize(std::int32_t i) const;
    const PrizeItemData* prizeItem(std::int32_t i) const;
    const QuestCondData* questCond(std::int32_t i) const;
    const BoardQuestBattleTargetGroupData* battleTargetGroup(std::int32_t i) const;
    const BoardQuestDeliveryTargetGroupData* deliveryTargetGroup(std::int32_t i) const;
    const BoardQuestCondData* boardQuestCond(std::int32_t i) const;
    const ReputationData* reputation(std::int32_t i) const;
    const ReputationPointData* reputationPoint(std::int32_t i) const;
    const ReputationPointGroupData* reputationPointGroup(std::int32_t i) const;

    std::vector<QuestData> quests[kKindCount];
    std::vector<DeliveryItemData> deliveryItems;
    std::vector<QuestPrizeData> questPrizes;
    std::vector<PrizeItemData> prizeItems;
    std::vector<QuestCondData> questConds;
    std::vector<BoardQuestTextData> boardQuestTexts;
    std::vector<BoardQuestBattleTargetGroupData> battleTargetGroups;
    std::vector<BoardQuestDeliveryTargetGroupData> deliveryTargetGroups;
    std::vector<BoardQuestCondData> boardQuestConds;
    std::vector<ReputationData> reputations;
    std::vector<ReputationPointData> reputationPoints;
    std::vector<ReputationPointGroupData> reputationPointGroups;

    ~QuestXml();

private:
    QuestXml();
    void computeMaxQuestNo();

    std::array<std::unique_ptr<FileXmlLoader>, kTableCount> loaders_;
    std::array<std::int32_t, kKindCount> maxQuestNo_{};
};
