#include "game/quest/QuestXml.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/GameDiag.h"
#include "game/data/TextData.h"
#include "game/data/XmlLoader.h"

namespace {

using brisal::QVXmlLoader;
using namespace convertTagName;

QuestXml* g_questXmlInstance = nullptr;

constexpr std::uint32_t kQuestXmlBufferHint = 0x40000;
constexpr std::uint32_t kQxStr = QVXmlLoader::kColumnString;
constexpr std::uint32_t kQxInt = QVXmlLoader::kColumnInt;
constexpr std::uint32_t kQxIntM1 = QVXmlLoader::kColumnIntDefault;
constexpr std::uint32_t kQxBool = QVXmlLoader::kColumnBool;

std::int32_t questXmlStr(const std::string& tag) { return getStrId(tag.c_str()); }

// Declares a column whose name holds one number (n) through `format`.
void questXmlColumn(FileXmlLoader& l, std::uint32_t type, std::size_t offset, const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    l.addColumn(type, offset, name);
}
void questXmlColumn2(FileXmlLoader& l, std::uint32_t type, std::size_t offset, const char* format, int a, int b) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    l.addColumn(type, offset, name);
}

struct QuestXmlQuestRow {
    std::string questTag;
    std::int32_t isValid = 0;
    std::string title, flavorPre, flavor, fieldMap, condTag, prizeTag, startEv, endEv, revoEv;
    std::int32_t difficulty = 0;
    std::string town;
    std::int32_t relocation = -1;
    std::string people, endSysMes;
    std::int32_t autoReceiveDistance = -1;
    std::string boardCondTag, reputationPointTag;
    std::int32_t subReputationPointNum = 0, reputationLevel = -1, validDays = -1, textTypeId = -1, boardKind = -1;
    std::int32_t needMoney = 0, judgeKnowledge = 0;
    std::string targetName[2], targetRace[2];
    std::int32_t targetNum[2] = {};
    bool unique[2] = {};
    std::string btlDetailText, deliveryItemTag;
    std::int32_t deliveryItemNum = 0, isPickUp = 0;
    std::string targetFriend;
    std::int32_t prizePoint = 0;
    std::string subConditionEv[3], conditionEv, talkDetailText;
    std::string startAchievement, clearAchievement, partyDetailText, partyAddCondText, partyTag;
    std::int32_t condCharaLv = -1, partyIconNo = -1;
    std::string btlTargetGroup, dlvTargetGroup;
};

struct QuestXmlDeliveryRow {
    std::string tag;
    std::int32_t qualityMin = 0, qualityMax = 0;
    std::string item, category, eff[4], pot[3];
};

struct QuestXmlPrizeSlotRow {
    std::int32_t money = -1;
    std::string itemTag;
    std::int32_t num = 0, border = 0, exp = -1, goldCoin = -1;
    std::string eventTag;
    std::int32_t treasureMap = -1;
    std::string detailText, reputationPoint, reputation;
};
struct QuestXmlPrizeRow {
    std::string tag;
    QuestXmlPrizeSlotRow slot[2];
};

struct QuestXmlPrizeItemRow {
    std::string tag;
    std::int32_t quality = 0, potNumMin = 0, potNumMax = 0, potGradeMin = 0, potGradeMax = 0, useNum = 0;
    std::string item, eff[4], pot[3];
};

struct QuestXmlCondGroupRow {
    std::string quest;
    std::int32_t days = 0;
    std::string item;
    std::int32_t knowledge = 0;
    std::string fieldMap, event, recipe, reputation;
    std::int32_t reputationLevel = 0, partyLevel = -1;
};
struct QuestXmlCondRow {
    QuestXmlCondGroupRow group[4];
};

struct QuestXmlBoardTextRow {
    std::string tag, title, flavor;
    std::int32_t textType = -1;
    std::string client;
};

struct QuestXmlBattleGroupRow {
    std::string tag;
    struct Target {
        std::string monster;
        std::int32_t num = -1;
        std::string prize, detail;
    } target[5];
};

struct QuestXmlDeliveryGroupRow {
    std::string tag;
    struct Target {
        std::string item;
        std::int32_t numMin = -1, numMax = -1;
        std::string prize;
    } target[5];
};

struct QuestXmlBoardCondRow {
    std::string tag, event, recipe, field;
    std::int32_t minLevel = -1, maxLevel = -1;
};

struct QuestXmlReputationRow {
    std::string tag, groupStr, pointGroup;
    std::int32_t useBoardCalc = 0;
    struct Level {
        std::string content, detail;
        std::int32_t needPoint = 0;
        std::string event, name;
    } level[3];
    std::string effect[6], effectContent[6];
};

struct QuestXmlPointRow {
    std::string tag, name;
};

struct QuestXmlPointGroupRow {
    std::string tag, point[5];
};

std::int32_t questXmlQuestNo(int kind, const char* tag) {
    switch (kind) {
        case 0: return convertNormalQuestBattle(tag);
        case 1: return convertNormalQuestDelivery(tag);
        case 2: return convertNormalQuestOnlyTalk(tag);
        case 3: return convertNormalQuestTalkToSeveralPeople(tag);
        case 4: return convertNormalQuestSpontaneous(tag);
        case 5: return convertBoardQuestBattle(tag);
        case 6: return convertBoardQuestDelivery(tag);
        default: return -1;
    }
}

void questXmlReportParse(const char* function) { gamediag::assertion(__FILE__, __LINE__, function); }

void questXmlReportIndex(const char* table, std::int32_t i, std::size_t rows) {
    gamediag::superAssertion(__FILE__, __LINE__, "QuestXml::record", "%s has no record %d (%zu loaded)\n", table, i,
                             rows);
}

template <class T>
const T* questXmlAt(const std::vector<T>& v, std::int32_t i, const char* table) {
    if (i >= 0 && std::size_t(i) < v.size()) return &v[std::size_t(i)];
    questXmlReportIndex(table, i, v.size());
    return nullptr;
}

}  // namespace

const char* const QuestXml::kFileNames[kTableCount] = {
    "NormalQuest_Battle",
    "NormalQuest_Delivery",
    "NormalQuest_OnlyTalk",
    "NormalQuest_TalkToSeveralPeople",
    "NormalQuest_Spontaneous",
    "BoardQuest_Battle",
    "BoardQuest_Delivery",
    "DeliveryItem",
    "QuestPrize",
    "PrizeItem",
    "QuestCond",
    "BoardQuest_Text",
    "BoardQuest_BattleTargetGroup",
    "BoardQuest_DeliveryTargetGroup",
    "BoardQuest_Cond",
    "Reputation",
    "Reputation_Point",
    "Reputation_Point_Group",
};

QuestXml::QuestXml() {
    for (auto& l : loaders_) l = std::make_unique<FileXmlLoader>();
}

QuestXml::~QuestXml() {
    for (int i = kTableCount - 1; i >= 0; --i) loaders_[std::size_t(i)].reset();
}

void QuestXml::createInstance() {
    if (!g_questXmlInstance) g_questXmlInstance = new QuestXml();
}
QuestXml* QuestXml::getInstance() { return g_questXmlInstance; }
void QuestXml::destroyInstance() {
    delete g_questXmlInstance;
    g_questXmlInstance = nullptr;
}

void QuestXml::registerLoadStep() {
    XmlLoader::registerStep(
        XmlLoader::kStepQuest,
        [] {
            createInstance();
            return getInstance()->readXml();
        },
        [] {
            createInstance();
            return getInstance()->loadXml();
        });
    XmlLoader::registerRelease(XmlLoader::kReleaseQuest, &destroyInstance);
}

int QuestXml::getQuestKindFromTag(const char* tag) {
    if (!tag) return -1;
    static const struct {
        const char* prefix;
        int kind;
    } kPrefixes[] = {
        {"NORMAL_QUEST_BATTLE_", 0},
        {"CHARA_QUEST_BATTLE_", 0},
        {"ADD_QUEST_BATTLE_", 0},
        {"NORMAL_QUEST_DELIVERY_", 1},
        {"CHARA_QUEST_DELIVERY_", 1},
        {"ADD_QUEST_DELIVERY_", 1},
        {"NORMAL_QUEST_ONLY_TALK_", 2},
        {"CHARA_QUEST_ONLY_TALK_", 2},
        {"ADD_QUEST_ONLY_TALK_", 2},
        {"NORMAL_QUEST_TALK_TO_SEVERAL_PEOPLE_", 3},
        {"CHARA_QUEST_TALK_TO_SEVERAL_PEOPLE_", 3},
        {"ADD_QUEST_TALK_TO_SEVERAL_PEOPLE_", 3},
        {"NORMAL_QUEST_SPONTANEOUS_", 4},
        {"CHARA_QUEST_SPONTANEOUS_", 4},
        {"ADD_QUEST_SPONTANEOUS_", 4},
        {"BOARD_QUEST_BATTLE_", 5},
        {"BOARD_QUEST_DELIVERY_", 6},
    };
    for (const auto& p : kPrefixes)
        if (std::strncmp(tag, p.prefix, std::strlen(p.prefix)) == 0) return p.kind;
    return -1;
}

std::int32_t QuestXml::getQuestNoFromTag(int kind, const char* tag) { return questXmlQuestNo(kind, tag); }

const QuestData* QuestXml::findQuest(int kind, std::int32_t questNo) const {
    if (kind < 0 || kind >= kKindCount) return nullptr;
    for (const QuestData& q : quests[kind])
        if (q.questNo == questNo) return &q;
    return nullptr;
}

void QuestXml::computeMaxQuestNo() {
    for (int k = 0; k < kKindCount; ++k) {
        std::int32_t m = 0;
        for (const QuestData& q : quests[k]) m = q.questNo > m ? q.questNo : m;
        maxQuestNo_[std::size_t(k)] = m;
    }
}

// ---- quest tables

bool QuestXml::readQuestData(int kind, int fileNo) {
    (void)fileNo;
    if (kind < 0 || kind >= kKindCount) return false;
    FileXmlLoader& l = *loaders_[std::size_t(kind)];
    l.reset();
    using R = QuestXmlQuestRow;
    l.addColumn(kQxStr, offsetof(R, questTag), "QuestTag");
    l.addColumn(kQxInt, offsetof(R, isValid), "isValid");
    l.addColumn(kQxStr, offsetof(R, title), "QuestTitle");
    l.addColumn(kQxStr, offsetof(R, flavorPre), "QuestFlavorPre");
    l.addColumn(kQxStr, offsetof(R, flavor), "QuestFlavor");
    l.addColumn(kQxStr, offsetof(R, fieldMap), "FieldMap");
    l.addColumn(kQxStr, offsetof(R, condTag), "QuestCondTag");
    l.addColumn(kQxStr, offsetof(R, prizeTag), "PrizeTag");
    l.addColumn(kQxStr, offsetof(R, startEv), "StartExecEv");
    l.addColumn(kQxStr, offsetof(R, endEv), "EndExecEv");
    l.addColumn(kQxStr, offsetof(R, revoEv), "RevoExecEv");
    l.addColumn(kQxInt, offsetof(R, difficulty), "Difficulty");
    l.addColumn(kQxStr, offsetof(R, town), "Town");
    l.addColumn(kQxIntM1, offsetof(R, relocation), "Relocation");
    l.addColumn(kQxStr, offsetof(R, people), "peopleTag");
    l.addColumn(kQxStr, offsetof(R, endSysMes), "EndSysMes");
    l.addColumn(kQxIntM1, offsetof(R, autoReceiveDistance), "AutoReceiveDistance");
    l.addColumn(kQxStr, offsetof(R, boardCondTag), "BoardQuestCondTag");
    l.addColumn(kQxStr, offsetof(R, reputationPointTag), "ReputationPointTag");
    l.addColumn(kQxInt, offsetof(R, subReputationPointNum), "SubReputationPointNum");
    l.addColumn(kQxIntM1, offsetof(R, reputationLevel), "ReputationLevel");
    l.addColumn(kQxIntM1, offsetof(R, validDays), "ValidDays");
    l.addColumn(kQxIntM1, offsetof(R, textTypeId), "TextTypeID");
    l.addColumn(kQxIntM1, offsetof(R, boardKind), "QuestBoardKind");
    l.addColumn(kQxInt, offsetof(R, needMoney), "NeedMoney");
    l.addColumn(kQxInt, offsetof(R, judgeKnowledge), "JudgeKnowledge");
    for (int n = 0; n < 2; ++n) {
        questXmlColumn(l, kQxStr, offsetof(R, targetName) + sizeof(std::string) * std::size_t(n), "TargetName%02d", n);
        questXmlColumn(l, kQxStr, offsetof(R, targetRace) + sizeof(std::string) * std::size_t(n), "TargetRace%02d", n);
        questXmlColumn(l, kQxInt, offsetof(R, targetNum) + 4 * std::size_t(n), "TargetNum%02d", n);
        questXmlColumn(l, kQxBool, offsetof(R, unique) + sizeof(bool) * std::size_t(n), "isUniqueTarget%02d", n);
    }
    l.addColumn(kQxStr, offsetof(R, btlDetailText), "BtlDetailText");
    l.addColumn(kQxStr, offsetof(R, deliveryItemTag), "DeliveryItemTag");
    l.addColumn(kQxInt, offsetof(R, deliveryItemNum), "DeliveryItemNum");
    l.addColumn(kQxInt, offsetof(R, isPickUp), "isPickUp");
    l.addColumn(kQxStr, offsetof(R, targetFriend), "TargetFriend");
    l.addColumn(kQxInt, offsetof(R, prizePoint), "PrizePoint");
    for (int n = 0; n < 3; ++n)
        questXmlColumn(l, kQxStr, offsetof(R, subConditionEv) + sizeof(std::string) * std::size_t(n),
                       "SubConditionEv%02d", n);
    l.addColumn(kQxStr, offsetof(R, conditionEv), "ConditionEv");
    l.addColumn(kQxStr, offsetof(R, talkDetailText), "TalkDetailText");
    l.addColumn(kQxStr, offsetof(R, startAchievement), "StartAchivementTag");
    l.addColumn(kQxStr, offsetof(R, clearAchievement), "ClearAchivementTag");
    l.addColumn(kQxStr, offsetof(R, partyDetailText), "PartyDetailText");
    l.addColumn(kQxStr, offsetof(R, partyAddCondText), "PartyAddCondText");
    l.addColumn(kQxStr, offsetof(R, partyTag), "PartyTag");
    l.addColumn(kQxIntM1, offsetof(R, condCharaLv), "CondCharaLv");
    l.addColumn(kQxIntM1, offsetof(R, partyIconNo), "PartyIconNo");
    l.addColumn(kQxStr, offsetof(R, btlTargetGroup), "BtlTargetGroupTag");
    l.addColumn(kQxStr, offsetof(R, dlvTargetGroup), "DlvTargetGroupTag");
    const std::string path = std::string("Saves/Quest/") + kFileNames[kind] + ".xml";
    return l.readFile(path.c_str(), kQuestXmlBufferHint);
}

bool QuestXml::parseQuestData(int kind, int fileNo) {
    if (kind < 0 || kind >= kKindCount) return false;
    std::vector<QuestData>& table = quests[kind];
    table.clear();
    FileXmlLoader& l = *loaders_[std::size_t(kind)];
    std::vector<QuestXmlQuestRow> rows;
    const bool parsed = l.parseBuffer<QuestXmlQuestRow>(rows);
    l.reset();
    for (const QuestXmlQuestRow& r : rows) {
        if (r.isValid == 0) continue;
        QuestData q;
        q.fileNo = fileNo;
        q.kind = kind;
        q.titleStrId = questXmlStr(r.title);
        q.flavorPreStrId = questXmlStr(r.flavorPre);
        q.flavorStrId = questXmlStr(r.flavor);
        q.fieldMap = convertFieldMap(r.fieldMap.c_str());
        q.cond = convertQuestCond(r.condTag.c_str());
        q.prize = convertQuestPrize(r.prizeTag.c_str());
        q.startEvent = convertEvent(r.startEv.c_str());
        q.endEvent = convertEvent(r.endEv.c_str());
        q.revoEvent = convertEvent(r.revoEv.c_str());
        q.town = convertQuestTown(r.town.c_str());
        q.relocation = r.relocation;
        q.people = convertFmNpcPeople(r.people.c_str());
        q.endSysMes = convertSystemMessage(r.endSysMes.c_str());
        q.autoReceiveDistance = r.autoReceiveDistance;
        q.boardCond = convertBoardQuestCond(r.boardCondTag.c_str());
        q.reputationPoint = convertReputationPoint(r.reputationPointTag.c_str());
        q.subReputationPointNum = r.subReputationPointNum;
        q.reputationLevel = r.reputationLevel;
        q.validDays = r.validDays;
        q.textTypeId = r.textTypeId;
        q.boardKind = r.boardKind;
        q.needMoney = r.needMoney;
        q.judgeKnowledge = r.judgeKnowledge != 0 ? 1 : 0;
        q.questNo = questXmlQuestNo(kind, r.questTag.c_str());
        switch (kind) {
            case 0:
                for (int n = 0; n < 2; ++n) {
                    const bool hasName = !r.targetName[n].empty();
                    const bool hasRace = !r.targetRace[n].empty();
                    if (hasName) {
                        if (hasRace) questXmlReportParse("QuestXml::parseQuestData");
                        q.battle.target[n] = convertMonster(r.targetName[n].c_str());
                        q.battle.targetIsMonster[n] = 1;
                    } else if (hasRace || n == 0) {
                        if (!hasRace) questXmlReportParse("QuestXml::parseQuestData");
                        q.battle.target[n] = convertRace(r.targetRace[n].c_str());
                        q.battle.targetIsMonster[n] = 0;
                    } else {
                        continue;  // no second target
                    }
                    q.battle.count[n] = r.targetNum[n];
                    q.battle.unique[n] = r.unique[n] ? 1 : 0;
                }
                q.battle.detailStrId = questXmlStr(r.btlDetailText);
                break;
            case 1:
                q.delivery.item = convertQuestDelivery(r.deliveryItemTag.c_str());
                q.delivery.num = r.deliveryItemNum;
                q.delivery.pickUp = r.isPickUp != 0 ? 1 : 0;
                break;
            case 3:
                for (int n = 0; n < 3; ++n) q.talk.subEvent[n] = convertEvent(r.subConditionEv[n].c_str());
                q.talk.condEvent = convertEvent(r.conditionEv.c_str());
                q.talk.detailStrId = questXmlStr(r.talkDetailText);
                break;
            case 4:
                q.spontaneous.startAchievement = convertAchievement(r.startAchievement.c_str());
                q.spontaneous.clearAchievement = convertAchievement(r.clearAchievement.c_str());
                q.spontaneous.detailStrId = questXmlStr(r.partyDetailText);
                q.spontaneous.condStrId = questXmlStr(r.partyAddCondText);
                q.spontaneous.party = convertParty(r.partyTag.c_str());
                q.spontaneous.charaLevel = r.condCharaLv;
                q.spontaneous.iconNo = r.partyIconNo;
                break;
            case 5: q.btlTargetGroup = convertBoardQuestBattleTargetGroup(r.btlTargetGroup.c_str()); break;
            case 6: q.dlvTargetGroup = convertBoardQuestDeliveryTargetGroup(r.dlvTargetGroup.c_str()); break;
            default: break;
        }
        table.push_back(q);
    }
    return parsed;
}

bool QuestXml::loadQuestData() {
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (!readQuestData(kind, 0)) continue;  // unreadable: the kind keeps what it held
        if (!parseQuestData(kind, 0)) return false;
    }
    computeMaxQuestNo();
    return true;
}

// ---- tables 7..17

bool QuestXml::readTable(int table) {
    if (table < kTableDeliveryItem || table >= kTableCount) return false;
    FileXmlLoader& l = *loaders_[std::size_t(table)];
    l.reset();
    switch (table) {
        case kTableDeliveryItem: {
            using R = QuestXmlDeliveryRow;
            l.addColumn(kQxStr, offsetof(R, tag), "DeliveryItemTag");
            l.addColumn(kQxInt, offsetof(R, qualityMin), "QualityMin");
            l.addColumn(kQxInt, offsetof(R, qualityMax), "QualityMax");
            l.addColumn(kQxStr, offsetof(R, item), "ItemTag");
            l.addColumn(kQxStr, offsetof(R, category), "ItemCategoryTag");
            for (int n = 0; n < 4; ++n)
                questXmlColumn(l, kQxStr, offsetof(R, eff) + sizeof(std::string) * std::size_t(n), "Eff%02d", n);
            for (int n = 0; n < 3; ++n)
                questXmlColumn(l, kQxStr, offsetof(R, pot) + sizeof(std::string) * std::size_t(n), "Pot%02d", n);
            break;
        }
        case kTableQuestPrize: {
            using R = QuestXmlPrizeRow;
            using S = QuestXmlPrizeSlotRow;
            l.addColumn(kQxStr, offsetof(R, tag), "PrizeTag");
            for (int n = 0; n < 2; ++n) {
                const std::size_t b = offsetof(R, slot) + sizeof(S) * std::size_t(n);
                questXmlColumn(l, kQxIntM1, b + offsetof(S, money), "PrizeMoney%02d", n);
                questXmlColumn(l, kQxStr, b + offsetof(S, itemTag), "PrizeItemTag%02d", n);
                questXmlColumn(l, kQxInt, b + offsetof(S, num), "PrizeNum%02d", n);
                questXmlColumn(l, kQxInt, b + offsetof(S, border), "PrizeBorder%02d", n);
                questXmlColumn(l, kQxIntM1, b + offsetof(S, exp), "PrizeExp%02d", n);
                questXmlColumn(l, kQxIntM1, b + offsetof(S, goldCoin), "PrizeGoldCoin%02d", n);
                questXmlColumn(l, kQxStr, b + offsetof(S, eventTag), "PrizeEventTag%02d", n);
                questXmlColumn(l, kQxIntM1, b + offsetof(S, treasureMap), "PrizeTreasureMap%02d", n);
                questXmlColumn(l, kQxStr, b + offsetof(S, detailText), "DetailText%02d", n);
                questXmlColumn(l, kQxStr, b + offsetof(S, reputationPoint), "ReputationPoint%02d", n);
                questXmlColumn(l, kQxStr, b + offsetof(S, reputation), "Reputation%02d", n);
            }
            break;
        }
        case kTablePrizeItem: {
            using R = QuestXmlPrizeItemRow;
            l.addColumn(kQxStr, offsetof(R, tag), "PrizeItemTag");
            l.addColumn(kQxInt, offsetof(R, quality), "Quality");
            l.addColumn(kQxInt, offsetof(R, potNumMin), "PotNumMin");
            l.addColumn(kQxInt, offsetof(R, potNumMax), "PotNumMax");
            l.addColumn(kQxInt, offsetof(R, potGradeMin), "PotGradeMin");
            l.addColumn(kQxInt, offsetof(R, potGradeMax), "PotGradeMax");
            l.addColumn(kQxInt, offsetof(R, useNum), "UseNum");
            l.addColumn(kQxStr, offsetof(R, item), "ItemTag");
            for (int n = 0; n < 4; ++n)
                questXmlColumn(l, kQxStr, offsetof(R, eff) + sizeof(std::string) * std::size_t(n), "Eff%02d", n);
            for (int n = 0; n < 3; ++n)
                questXmlColumn(l, kQxStr, offsetof(R, pot) + sizeof(std::string) * std::size_t(n), "Pot%02d", n);
            break;
        }
        case kTableQuestCond: {
            using R = QuestXmlCondRow;
            using G = QuestXmlCondGroupRow;
            for (int g = 0; g < 4; ++g) {
                const std::size_t b = offsetof(R, group) + sizeof(G) * std::size_t(g);
                const char* pre = g < 2 ? "Acceptable" : "Disappear";
                const int d = g % 2;
                char f[64];
                auto col = [&](std::uint32_t type, std::size_t off, const char* suffix) {
                    std::snprintf(f, sizeof f, "%sCond%s%%d", pre, suffix);
                    questXmlColumn(l, type, b + off, f, d);
                };
                col(kQxStr, offsetof(G, quest), "Quest");
                col(kQxInt, offsetof(G, days), "Days");
                col(kQxStr, offsetof(G, item), "Item");
                col(kQxInt, offsetof(G, knowledge), "Knowledge");
                col(kQxStr, offsetof(G, fieldMap), "FieldMap");
                col(kQxStr, offsetof(G, event), "Event");
                col(kQxStr, offsetof(G, recipe), "Recipe");
                col(kQxStr, offsetof(G, reputation), "Reputation");
                col(kQxInt, offsetof(G, reputationLevel), "ReputationLevel");
                col(kQxIntM1, offsetof(G, partyLevel), "PartyLevel");
            }
            break;
        }
        case kTableBoardQuestText: {
            using R = QuestXmlBoardTextRow;
            l.addColumn(kQxStr, offsetof(R, tag), "QuestTag");
            l.addColumn(kQxStr, offsetof(R, title), "QuestTitle");
            l.addColumn(kQxStr, offsetof(R, flavor), "QuestFlavor");
            l.addColumn(kQxIntM1, offsetof(R, textType), "TextTypeID");
            l.addColumn(kQxStr, offsetof(R, client), "Client");
            break;
        }
        case kTableBoardQuestBattleTargetGroup: {
            using R = QuestXmlBattleGroupRow;
            using T = R::Target;
            l.addColumn(kQxStr, offsetof(R, tag), "QuestTag");
            for (int n = 0; n < 5; ++n) {
                const std::size_t b = offsetof(R, target) + sizeof(T) * std::size_t(n);
                questXmlColumn(l, kQxStr, b + offsetof(T, monster), "TargetTag%02d", n);
                questXmlColumn(l, kQxIntM1, b + offsetof(T, num), "TargetNum%02d", n);
                questXmlColumn(l, kQxStr, b + offsetof(T, prize), "Prize%02d", n);
                questXmlColumn(l, kQxStr, b + offsetof(T, detail), "DetailStr%02d", n);
            }
            break;
        }
        case kTableBoardQuestDeliveryTargetGroup: {
            using R = QuestXmlDeliveryGroupRow;
            using T = R::Target;
            l.addColumn(kQxStr, offsetof(R, tag), "QuestTag");
            for (int n = 0; n < 5; ++n) {
                const std::size_t b = offsetof(R, target) + sizeof(T) * std::size_t(n);
                questXmlColumn(l, kQxStr, b + offsetof(T, item), "TargetTag%02d", n);
                questXmlColumn(l, kQxIntM1, b + offsetof(T, numMin), "TargetNumMin%02d", n);
                questXmlColumn(l, kQxIntM1, b + offsetof(T, numMax), "TargetNumMax%02d", n);
                questXmlColumn(l, kQxStr, b + offsetof(T, prize), "Prize%02d", n);
            }
            break;
        }
        case kTableBoardQuestCond: {
            using R = QuestXmlBoardCondRow;
            l.addColumn(kQxStr, offsetof(R, tag), "BoardQuestCondTag");
            l.addColumn(kQxStr, offsetof(R, event), "Event");
            l.addColumn(kQxStr, offsetof(R, recipe), "Recipe");
            l.addColumn(kQxStr, offsetof(R, field), "Field");
            l.addColumn(kQxIntM1, offsetof(R, minLevel), "MinLevel");
            l.addColumn(kQxIntM1, offsetof(R, maxLevel), "MaxLevel");
            break;
        }
        case kTableReputation: {
            using R = QuestXmlReputationRow;
            using L = R::Level;
            l.addColumn(kQxStr, offsetof(R, tag), "ReputationTag");
            l.addColumn(kQxStr, offsetof(R, groupStr), "ReputationGroupStr");
            l.addColumn(kQxStr, offsetof(R, pointGroup), "ReputationPointGroupTag");
            l.addColumn(kQxInt, offsetof(R, useBoardCalc), "UseBoardCalcFlag");
            for (int v = 1; v <= 3; ++v) {
                const std::size_t b = offsetof(R, level) + sizeof(L) * std::size_t(v - 1);
                questXmlColumn(l, kQxStr, b + offsetof(L, content), "ContentLv%dStr", v);
                questXmlColumn(l, kQxStr, b + offsetof(L, detail), "DetailLv%dStr", v);
                questXmlColumn(l, kQxInt, b + offsetof(L, needPoint), "needPointLv%d", v);
                questXmlColumn(l, kQxStr, b + offsetof(L, event), "Lv%dEventTag", v);
                questXmlColumn(l, kQxStr, b + offsetof(L, name), "ReputationLv%dStr", v);
            }
            for (int v = 1; v <= 3; ++v)
                for (int e = 1; e <= 2; ++e) {
                    const std::size_t i = std::size_t((v - 1) * 2 + (e - 1));
                    questXmlColumn2(l, kQxStr, offsetof(R, effect) + sizeof(std::string) * i, "Lv%dEffectStr%d", v, e);
                    questXmlColumn2(l, kQxStr, offsetof(R, effectContent) + sizeof(std::string) * i,
                                    "Lv%dEffectContentStr%d", v, e);
                }
            break;
        }
        case kTableReputationPoint: {
            using R = QuestXmlPointRow;
            l.addColumn(kQxStr, offsetof(R, tag), "ReputationPointTag");
            l.addColumn(kQxStr, offsetof(R, name), "ReputationPointStr");
            break;
        }
        case kTableReputationPointGroup: {
            using R = QuestXmlPointGroupRow;
            l.addColumn(kQxStr, offsetof(R, tag), "ReputationPointGroupTag");
            for (int n = 0; n < 5; ++n)
                questXmlColumn(l, kQxStr, offsetof(R, point) + sizeof(std::string) * std::size_t(n),
                               "ReputationPoint%02d", n);
            break;
        }
        default: return false;
    }
    const std::string path = std::string("Saves/Quest/") + kFileNames[table] + ".xml";
    return l.readFile(path.c_str(), kQuestXmlBufferHint);
}

namespace {

// Parses the loader's buffer into rows of R, releases the loader and appends
// one converted record per row.
template <class R, class T, class F>
bool questXmlParseRows(FileXmlLoader& l, std::vector<T>& table, F convert) {
    table.clear();
    std::vector<R> rows;
    const bool parsed = l.parseBuffer<R>(rows);
    l.reset();
    for (const R& r : rows) table.push_back(convert(r));
    return parsed;
}

void questXmlFillPrizeSlot(const QuestXmlPrizeSlotRow& s, int n, QuestPrizeData& d) {
    const std::int32_t event = convertEvent(s.eventTag.c_str());
    const std::int32_t point = convertReputationPoint(s.reputationPoint.c_str());
    const std::int32_t area = convertReputation(s.reputation.c_str());
    const bool hasItem = !s.itemTag.empty();
    if (s.money > 0) {
        if (hasItem) questXmlReportParse("QuestXml::parseQuestPrizeData");
        d.kind[n] = 0;
        d.value[n] = s.money;
        d.count[n] = -1;
    } else if (!hasItem && s.exp <= 0 && s.goldCoin <= 0 && event == -1 && s.treasureMap == -1 && point == -1 &&
               area == -1) {
        if (n == 1) return;  // an empty second slot keeps every field -1
        questXmlReportParse("QuestXml::parseQuestPrizeData");
    } else if (hasItem) {
        if (s.num < 1) questXmlReportParse("QuestXml::parseQuestPrizeData");
        d.kind[n] = 1;
        d.value[n] = convertQuestPrizeItem(s.itemTag.c_str());
        d.count[n] = s.num;
    } else if (s.exp > 0) {
        d.kind[n] = 2;
        d.value[n] = s.exp;
    } else if (s.goldCoin > 0) {
        d.kind[n] = 3;
        d.value[n] = s.goldCoin;
    } else if (event != -1) {
        d.kind[n] = 4;
        d.value[n] = event;
    } else if (s.treasureMap != -1) {
        d.kind[n] = 5;
        d.value[n] = s.treasureMap;
    } else if (point != -1) {
        if (s.num < 1) questXmlReportParse("QuestXml::parseQuestPrizeData");
        d.kind[n] = 6;
        d.value[n] = point;
        d.count[n] = s.num;
    } else {
        d.kind[n] = 7;
        d.value[n] = area;
    }
    d.detailStrId[n] = questXmlStr(s.detailText);
    d.border[n] = s.border;
}

}  // namespace

bool QuestXml::parseTable(int table) {
    if (table < kTableDeliveryItem || table >= kTableCount) return false;
    FileXmlLoader& l = *loaders_[std::size_t(table)];
    switch (table) {
        case kTableDeliveryItem:
            return questXmlParseRows<QuestXmlDeliveryRow>(l, deliveryItems, [](const QuestXmlDeliveryRow& r) {
                DeliveryItemData d;
                d.index = convertQuestDelivery(r.tag.c_str());
                if (!r.item.empty()) {
                    if (!r.category.empty()) questXmlReportParse("QuestXml::parseDeliveryItemData");
                    d.target = convertItem(r.item.c_str());
                    d.isItem = 1;
                } else {
                    if (r.category.empty()) questXmlReportParse("QuestXml::parseDeliveryItemData");
                    d.target = convertItemCategory(r.category.c_str());
                    d.isItem = 0;
                }
                d.qualityMin = r.qualityMin;
                d.qualityMax = r.qualityMax;
                for (int n = 0; n < 4; ++n) d.eff[n] = convertItemEff(r.eff[n].c_str());
                for (int n = 0; n < 3; ++n) d.pot[n] = convertItemPotential(r.pot[n].c_str());
                return d;
            });
        case kTableQuestPrize:
            return questXmlParseRows<QuestXmlPrizeRow>(l, questPrizes, [](const QuestXmlPrizeRow& r) {
                QuestPrizeData d;
                d.index = convertQuestPrize(r.tag.c_str());
                for (int n = 0; n < 2; ++n) questXmlFillPrizeSlot(r.slot[n], n, d);
                return d;
            });
        case kTablePrizeItem:
            return questXmlParseRows<QuestXmlPrizeItemRow>(l, prizeItems, [](const QuestXmlPrizeItemRow& r) {
                PrizeItemData d;
                d.index = convertQuestPrizeItem(r.tag.c_str());
                d.quality = r.quality;
                d.potNumMin = r.potNumMin;
                d.potNumMax = r.potNumMax;
                d.potGradeMin = r.potGradeMin;
                d.potGradeMax = r.potGradeMax;
                d.useNum = r.useNum;
                d.item = convertItem(r.item.c_str());
                for (int n = 0; n < 4; ++n) d.eff[n] = convertItemEff(r.eff[n].c_str());
                for (int n = 0; n < 3; ++n) d.pot[n] = convertItemPotential(r.pot[n].c_str());
                return d;
            });
        case kTableQuestCond:
            return questXmlParseRows<QuestXmlCondRow>(l, questConds, [](const QuestXmlCondRow& r) {
                QuestCondData d;
                for (int g = 0; g < 4; ++g) {
                    const QuestXmlCondGroupRow& s = r.group[g];
                    QuestCondGroup& o = d.group[g];
                    const int kind = getQuestKindFromTag(s.quest.c_str());
                    if (kind >= 0) o.quest[kind] = questXmlQuestNo(kind, s.quest.c_str());
                    o.days = s.days;
                    o.item = convertItem(s.item.c_str());
                    o.knowledge = s.knowledge;
                    o.fieldMap = convertFieldMap(s.fieldMap.c_str());
                    o.event = convertEvent(s.event.c_str());
                    o.recipe = convertItemRecipe(s.recipe.c_str());
                    o.reputation = convertReputation(s.reputation.c_str());
                    o.reputationLevel = s.reputationLevel;
                    o.partyLevel = s.partyLevel;
                }
                return d;
            });
        case kTableBoardQuestText:
            return questXmlParseRows<QuestXmlBoardTextRow>(l, boardQuestTexts, [](const QuestXmlBoardTextRow& r) {
                return BoardQuestTextData{convertBoardQuestText(r.tag.c_str()), questXmlStr(r.title),
                                          questXmlStr(r.flavor), questXmlStr(r.client), r.textType};
            });
        case kTableBoardQuestBattleTargetGroup:
            return questXmlParseRows<QuestXmlBattleGroupRow>(
                l, battleTargetGroups, [](const QuestXmlBattleGroupRow& r) {
                    BoardQuestBattleTargetGroupData d;
                    d.index = convertBoardQuestBattleTargetGroup(r.tag.c_str());
                    for (int n = 0; n < 5; ++n)
                        d.target[n] = {convertMonster(r.target[n].monster.c_str()), r.target[n].num,
                                       convertQuestPrize(r.target[n].prize.c_str()), questXmlStr(r.target[n].detail)};
                    return d;
                });
        case kTableBoardQuestDeliveryTargetGroup:
            return questXmlParseRows<QuestXmlDeliveryGroupRow>(
                l, deliveryTargetGroups, [](const QuestXmlDeliveryGroupRow& r) {
                    BoardQuestDeliveryTargetGroupData d;
                    d.index = convertBoardQuestDeliveryTargetGroup(r.tag.c_str());
                    for (int n = 0; n < 5; ++n)
                        d.target[n] = {convertQuestDelivery(r.target[n].item.c_str()), r.target[n].numMin,
                                       r.target[n].numMax, convertQuestPrize(r.target[n].prize.c_str())};
                    return d;
                });
        case kTableBoardQuestCond:
            return questXmlParseRows<QuestXmlBoardCondRow>(l, boardQuestConds, [](const QuestXmlBoardCondRow& r) {
                return BoardQuestCondData{convertBoardQuestCond(r.tag.c_str()), convertEvent(r.event.c_str()),
                                          convertItemRecipe(r.recipe.c_str()), convertFieldMap(r.field.c_str()),
                                          r.minLevel, r.maxLevel};
            });
        case kTableReputation:
            return questXmlParseRows<QuestXmlReputationRow>(l, reputations, [](const QuestXmlReputationRow& r) {
                ReputationData d;
                d.index = convertReputation(r.tag.c_str());
                d.groupStrId = questXmlStr(r.groupStr);
                for (int v = 0; v < 3; ++v) {
                    d.contentStrId[v] = questXmlStr(r.level[v].content);
                    d.detailStrId[v] = questXmlStr(r.level[v].detail);
                    d.needPoint[v] = r.level[v].needPoint;
                    d.levelEvent[v] = convertEvent(r.level[v].event.c_str());
                    d.levelStrId[v] = questXmlStr(r.level[v].name);
                }
                d.pointGroup = convertReputationPointGroup(r.pointGroup.c_str());
                d.useBoardCalc = r.useBoardCalc == 1 ? 1 : 0;
                for (int i = 0; i < 6; ++i) {
                    d.effectStrId[i] = questXmlStr(r.effect[i]);
                    d.effectContentStrId[i] = questXmlStr(r.effectContent[i]);
                }
                return d;
            });
        case kTableReputationPoint:
            return questXmlParseRows<QuestXmlPointRow>(l, reputationPoints, [](const QuestXmlPointRow& r) {
                return ReputationPointData{convertReputationPoint(r.tag.c_str()), questXmlStr(r.name)};
            });
        case kTableReputationPointGroup:
            return questXmlParseRows<QuestXmlPointGroupRow>(
                l, reputationPointGroups, [](const QuestXmlPointGroupRow& r) {
                    ReputationPointGroupData d;
                    d.index = convertReputationPointGroup(r.tag.c_str());
                    for (int n = 0; n < 5; ++n) d.point[n] = convertReputationPoint(r.point[n].c_str());
                    return d;
                });
        default: return false;
    }
}

bool QuestXml::loadTable(int table) { return readTable(table) && parseTable(table); }

// ---- phases

bool QuestXml::readXml() {
    for (int kind = 0; kind < kKindCount; ++kind)
        if (!readQuestData(kind, 0)) return false;
    for (int t = kTableDeliveryItem; t < kTableCount; ++t)
        if (!readTable(t)) return false;
    return XmlLoader::queueParse(this);
}

void QuestXml::parseXml() {
    for (int kind = 0; kind < kKindCount; ++kind)
        if (!parseQuestData(kind, 0)) questXmlReportParse("QuestXml::parseXml");
    for (int t = kTableDeliveryItem; t < kTableCount; ++t)
        if (!parseTable(t)) questXmlReportParse("QuestXml::parseXml");
    computeMaxQuestNo();
}

bool QuestXml::loadXml() {
    maxQuestNo_.fill(0);
    if (!loadQuestData()) return false;
    for (int t = kTableDeliveryItem; t < kTableCount; ++t)
        if (!loadTable(t)) return false;
    return true;
}

// ---- positional access

const DeliveryItemData* QuestXml::deliveryItem(std::int32_t i) const {
    return questXmlAt(deliveryItems, i, "DeliveryItem");
}
const QuestPrizeData* QuestXml::questPrize(std::int32_t i) const { return questXmlAt(questPrizes, i, "QuestPrize"); }
const PrizeItemData* QuestXml::prizeItem(std::int32_t i) const { return questXmlAt(prizeItems, i, "PrizeItem"); }
const QuestCondData* QuestXml::questCond(std::int32_t i) const { return questXmlAt(questConds, i, "QuestCond"); }
const BoardQuestBattleTargetGroupData* QuestXml::battleTargetGroup(std::int32_t i) const {
    return questXmlAt(battleTargetGroups, i, "BoardQuest_BattleTargetGroup");
}
const BoardQuestDeliveryTargetGroupData* QuestXml::deliveryTargetGroup(std::int32_t i) const {
    return questXmlAt(deliveryTargetGroups, i, "BoardQuest_DeliveryTargetGroup");
}
const BoardQuestCondData* QuestXml::boardQuestCond(std::int32_t i) const {
    return questXmlAt(boardQuestConds, i, "BoardQuest_Cond");
}
const ReputationData* QuestXml::reputation(std::int32_t i) const { return questXmlAt(reputations, i, "Reputation"); }
const ReputationPointData* QuestXml::reputationPoint(std::int32_t i) const {
    return questXmlAt(reputationPoints, i, "Reputation_Point");
}
const ReputationPointGroupData* QuestXml::reputationPointGroup(std::int32_t i) const {
    return questXmlAt(reputationPointGroups, i, "Reputation_Point_Group");
}
