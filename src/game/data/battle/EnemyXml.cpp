#include "game/data/battle/EnemyXml.h"

#include <cstddef>
#include <cstdio>

#include "game/data/ConvertTagName.h"
#include "game/data/GameDiag.h"
#include "game/data/TextData.h"
#include "game/data/XmlLoader.h"

namespace {

using brisal::QVXmlLoader;
using namespace convertTagName;

EnemyXml* g_enemyXmlInstance = nullptr;

// Adds `count` columns named by `format` with d = 0.., `stride` bytes apart.
void addNumbered(FileXmlLoader& l, std::uint32_t type, std::size_t offset, std::size_t stride, const char* format,
                 int count) {
    for (int d = 0; d < count; ++d) {
        char name[32];
        std::snprintf(name, sizeof name, format, d);
        l.addColumn(type, offset + stride * std::size_t(d), name);
    }
}

struct EnemyDataRow {
    std::string nameId, monster, chara, race, division, size, common, charge;
    bool isDLC = false;
    std::int32_t libraryRank[4] = {};
};

struct StatusRow {
    std::string monster;
    std::int32_t exp = 0, money = 0, goldCoin = 0, goldCoinRate = 0;
    std::string drop, dropMist, skill;
    std::int32_t lv = 0, hp = 0, atk = 0, def = 0, spd = 0, stun = 0;
    std::int32_t atkNum = 0, burstUp = 0, burstMax = 0;
    std::string att[8];
    std::int32_t badResist[10] = {};
};

struct ThinkRow {
    std::string pattern, target, targetParam, targetCond;
    std::int32_t set = 0;
    bool heavyAttack = false;
    std::int32_t rate[9] = {};
    std::string condTag[2];
    std::string condParam[2];
};

struct SkillRow {
    std::string pattern, patternAdv;
    std::int32_t movement[9] = {};
    std::string skill[14];
    std::string difficultySkill[3];
};

struct ReactionRow {
    std::string monster;
    std::int32_t mode = 0, skillIndex = 0;
    std::string reaction;
    std::int32_t num = 0;
    std::string cond0, cond1;
};

struct SlotRow {
    std::string item;
    std::int32_t rate = 0, qualityMin = 0, qualityMax = 0, potentialMin = 0, potentialMax = 0;
    std::int32_t potentialNumMin = 0, potentialNumMax = 0, potentialLvMin = 0, potentialLvMax = 0;
    std::string potentialGroup, factor, eff;
};

struct DropRow {
    SlotRow slots[3];
    std::string spItems[5];
};

struct TreasureRow {
    std::int32_t moneyMin = 0, moneyMax = 0, numMin = 0, numMax = 0;
    SlotRow slots[10];
};

struct DropEffTextRow {
    std::string eff[16];
};

void addSlotColumns(FileXmlLoader& l, std::size_t base, int k) {
    auto add = [&](std::uint32_t type, std::size_t field, const char* format) {
        char name[32];
        std::snprintf(name, sizeof name, format, k);
        l.addColumn(type, base + field, name);
    };
    add(QVXmlLoader::kColumnString, offsetof(SlotRow, item), "item_tag_%d");
    add(QVXmlLoader::kColumnInt, offsetof(SlotRow, rate), "rate_%d");
    add(QVXmlLoader::kColumnInt, offsetof(SlotRow, qualityMin), "quality_min_%d");
    add(QVXmlLoader::kColumnInt, offsetof(SlotRow, qualityMax), "quality_max_%d");
    add(QVXmlLoader::kColumnInt, offsetof(SlotRow, potentialMin), "potential_min_%d");
    add(QVXmlLoader::kColumnInt, offsetof(SlotRow, potentialMax), "potential_max_%d");
    add(QVXmlLoader::kColumnInt, offsetof(SlotRow, potentialNumMin), "potential_num_min_%d");
    add(QVXmlLoader::kColumnInt, offsetof(SlotRow, potentialNumMax), "potential_num_max_%d");
    add(QVXmlLoader::kColumnInt, offsetof(SlotRow, potentialLvMin), "potential_lv_min_%d");
    add(QVXmlLoader::kColumnInt, offsetof(SlotRow, potentialLvMax), "potential_lv_max_%d");
    add(QVXmlLoader::kColumnString, offsetof(SlotRow, potentialGroup), "potential_group_%d");
    add(QVXmlLoader::kColumnString, offsetof(SlotRow, factor), "factor_%d");
    add(QVXmlLoader::kColumnString, offsetof(SlotRow, eff), "eff_%d");
}

DropSlot convertSlot(const SlotRow& r) {
    return {convertItem(r.item.c_str()), r.rate, r.qualityMin, r.qualityMax, r.potentialMin, r.potentialMax,
            r.potentialNumMin, r.potentialNumMax, r.potentialLvMin, r.potentialLvMax,
            convertDropPotentialGroup(r.potentialGroup.c_str()), convertDropFactorBase(r.factor.c_str()),
            convertDropEff(r.eff.c_str())};
}

// Rows past a fixed-size table have no entry to fill.
void reportExtraRows(const char* function, const char* file, std::size_t rows, std::size_t capacity) {
    gamediag::superAssertion(__FILE__, __LINE__, function, "%s has %zu rows, the table holds %zu; rows from %zu on are skipped\n",
                             file, rows, capacity, capacity);
}

}  // namespace

const char* const EnemyXml::kFiles[kFileCount] = {
    "Saves/enemy/enemy_data.xml",    "Saves/enemy/enemy_status.xml",   "Saves/enemy/think_data.xml",
    "Saves/enemy/monster_skill.xml", "Saves/enemy/reaction_data.xml",  "Saves/enemy/drop_data.xml",
    "Saves/enemy/treasure_data.xml", "Saves/enemy/drop_factor.xml",    "Saves/enemy/drop_eff.xml",
    "Saves/enemy/drop_mist_data.xml"};

void EnemyXml::createInstance() {
    if (!g_enemyXmlInstance) g_enemyXmlInstance = new EnemyXml();
}
EnemyXml* EnemyXml::getInstance() {
    createInstance();
    return g_enemyXmlInstance;
}
EnemyXml* EnemyXml::peekInstance() { return g_enemyXmlInstance; }
void EnemyXml::destroyInstance() {
    delete g_enemyXmlInstance;
    g_enemyXmlInstance = nullptr;
}

void EnemyXml::registerLoadStep() {
    XmlLoader::registerStep(
        XmlLoader::kStepEnemy, [] { return getInstance()->readAll(); }, [] { return getInstance()->loadAll(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseEnemy, &destroyInstance);
}

bool EnemyXml::loadAll() {
    bool parsed = true;
    for (int i = 0; i < kFileCount; ++i) {
        if (!readFile(i)) return false;
        parsed = parseFile(i) && parsed;
    }
    return parsed;
}

bool EnemyXml::readAll() {
    for (int i = 0; i < kFileCount; ++i)
        if (!readFile(i)) return false;
    return XmlLoader::queueParse(this);
}

bool EnemyXml::parseAll() {
    // Every step runs so that each table reaches its fixed size even after a
    // broken file; the queue still learns of the failure.
    bool ok = true;
    for (int i = 0; i < kFileCount; ++i) ok = parseFile(i) && ok;
    return ok;
}

bool EnemyXml::loadByIndex(int index) {
    if (index < 0 || index >= kFileCount) return false;
    return readFile(index) && parseFile(index);
}

bool EnemyXml::readFile(int index) {
    FileXmlLoader& l = loaders_[index];
    l.reset();
    constexpr auto S = QVXmlLoader::kColumnString;
    constexpr auto I = QVXmlLoader::kColumnInt;
    switch (index) {
        case 0:
            l.addColumn(S, offsetof(EnemyDataRow, nameId), "name_id");
            l.addColumn(S, offsetof(EnemyDataRow, monster), "monster_tag");
            l.addColumn(S, offsetof(EnemyDataRow, chara), "chara_tag");
            l.addColumn(S, offsetof(EnemyDataRow, race), "race_tag");
            l.addColumn(S, offsetof(EnemyDataRow, division), "division");
            l.addColumn(S, offsetof(EnemyDataRow, size), "size");
            l.addColumn(S, offsetof(EnemyDataRow, common), "common");
            l.addColumn(S, offsetof(EnemyDataRow, charge), "charge");
            l.addColumn(QVXmlLoader::kColumnBool, offsetof(EnemyDataRow, isDLC), "isDLC");
            addNumbered(l, I, offsetof(EnemyDataRow, libraryRank), 4, "library_rank_%02d", 4);
            break;
        case 1:
            l.addColumn(S, offsetof(StatusRow, monster), "monster_tag");
            l.addColumn(I, offsetof(StatusRow, exp), "exp");
            l.addColumn(I, offsetof(StatusRow, money), "money");
            l.addColumn(I, offsetof(StatusRow, goldCoin), "gold_coin");
            l.addColumn(I, offsetof(StatusRow, goldCoinRate), "gold_coin_rate");
            l.addColumn(S, offsetof(StatusRow, drop), "drop_tag");
            l.addColumn(S, offsetof(StatusRow, dropMist), "drop_mist_tag");
            l.addColumn(S, offsetof(StatusRow, skill), "skill_tag");
            l.addColumn(I, offsetof(StatusRow, lv), "lv");
            l.addColumn(I, offsetof(StatusRow, hp), "hp");
            l.addColumn(I, offsetof(StatusRow, atk), "atk");
            l.addColumn(I, offsetof(StatusRow, def), "def");
            l.addColumn(I, offsetof(StatusRow, spd), "spd");
            l.addColumn(I, offsetof(StatusRow, stun), "stun");
            l.addColumn(I, offsetof(StatusRow, atkNum), "atk_num");
            l.addColumn(I, offsetof(StatusRow, burstUp), "burst_up");
            l.addColumn(I, offsetof(StatusRow, burstMax), "burst_max");
            addNumbered(l, S, offsetof(StatusRow, att), sizeof(std::string), "att_%d", 8);
            addNumbered(l, I, offsetof(StatusRow, badResist), 4, "bad_resist_%d", 10);
            break;
        case 2:
            l.addColumn(S, offsetof(ThinkRow, pattern), "pattern_tag");
            l.addColumn(S, offsetof(ThinkRow, target), "target");
            l.addColumn(S, offsetof(ThinkRow, targetParam), "target_param");
            l.addColumn(S, offsetof(ThinkRow, targetCond), "target_cond");
            l.addColumn(I, offsetof(ThinkRow, set), "set");
            l.addColumn(QVXmlLoader::kColumnBool, offsetof(ThinkRow, heavyAttack), "heavy_attack");
            addNumbered(l, I, offsetof(ThinkRow, rate), 4, "rate_%d", 9);
            l.addColumn(S, offsetof(ThinkRow, condTag), "cond_tag_0");
            l.addColumn(S, offsetof(ThinkRow, condParam), "cond_param_0");
            l.addColumn(S, offsetof(ThinkRow, condTag) + sizeof(std::string), "cond_tag_1");
            l.addColumn(S, offsetof(ThinkRow, condParam) + sizeof(std::string), "cond_param_1");
            break;
        case 3:
            l.addColumn(S, offsetof(SkillRow, pattern), "pattern");
            l.addColumn(S, offsetof(SkillRow, patternAdv), "pattern_adv");
            addNumbered(l, I, offsetof(SkillRow, movement), 4, "movement_%d", 9);
            addNumbered(l, S, offsetof(SkillRow, skill), sizeof(std::string), "skill_tag_%d", 14);
            addNumbered(l, S, offsetof(SkillRow, difficultySkill), sizeof(std::string), "difficulty_skill_%d", 3);
            break;
        case 4:
            l.addColumn(S, offsetof(ReactionRow, monster), "monster_tag");
            l.addColumn(I, offsetof(ReactionRow, mode), "mode");
            l.addColumn(I, offsetof(ReactionRow, skillIndex), "skill_index");
            l.addColumn(S, offsetof(ReactionRow, reaction), "reaction_tag");
            l.addColumn(I, offsetof(ReactionRow, num), "num");
            l.addColumn(S, offsetof(ReactionRow, cond0), "cond_0");
            l.addColumn(S, offsetof(ReactionRow, cond1), "cond_1");
            break;
        case 5:
            for (int k = 0; k < 3; ++k) addSlotColumns(l, offsetof(DropRow, slots) + sizeof(SlotRow) * std::size_t(k), k);
            addNumbered(l, S, offsetof(DropRow, spItems), sizeof(std::string), "sp_item_tag_%d", 5);
            break;
        case 6:
            l.addColumn(I, offsetof(TreasureRow, moneyMin), "money_min");
            l.addColumn(I, offsetof(TreasureRow, moneyMax), "money_max");
            l.addColumn(I, offsetof(TreasureRow, numMin), "num_min");
            l.addColumn(I, offsetof(TreasureRow, numMax), "num_max");
            for (int k = 0; k < 10; ++k)
                addSlotColumns(l, offsetof(TreasureRow, slots) + sizeof(SlotRow) * std::size_t(k), k);
            break;
        case 7:
            l.addColumn(I, offsetof(DropFactorRow, min), "min");
            l.addColumn(I, offsetof(DropFactorRow, max), "max");
            addNumbered(l, I, offsetof(DropFactorRow, factor), 4, "factor_%d", 8);
            break;
        case 8:
            addNumbered(l, S, offsetof(DropEffTextRow, eff), sizeof(std::string), "eff_%d", 16);
            break;
        case 9:
            for (int k = 0; k < 5; ++k) {
                char name[32];
                std::snprintf(name, sizeof name, "drop_mist_num_%02d", k);
                l.addColumn(I, offsetof(DropMistRow, num) + 4 * std::size_t(k), name);
                std::snprintf(name, sizeof name, "drop_mist_rate_%02d", k);
                l.addColumn(I, offsetof(DropMistRow, rate) + 4 * std::size_t(k), name);
            }
            break;
        default:
            return false;
    }
    return l.readFile(kFiles[index], FileXmlLoader::kDefaultSizeHint);
}

bool EnemyXml::parseFile(int index) {
    switch (index) {
        case 0: return parseEnemyData();
        case 1: return parseEnemyStatus();
        case 2: return parseThinkData();
        case 3: return parseSkillData();
        case 4: return parseReactionData();
        case 5: return parseDropData();
        case 6: return parseTreasureData();
        case 7: return parseDropFactor();
        case 8: return parseDropEff();
        case 9: return parseDropMistData();
        default: return false;
    }
}

bool EnemyXml::parseEnemyData() {
    std::vector<EnemyDataRow> rows;
    const bool ok = loaders_[0].parseBuffer<EnemyDataRow>(rows);
    loaders_[0].release();
    monsters.clear();
    monsters.resize(kMonsterCount);
    for (const EnemyDataRow& r : rows) {
        const std::int32_t m = convertMonster(r.monster.c_str());
        if (m < 0 || std::size_t(m) >= kMonsterCount) continue;
        MonsterRecord& rec = monsters[std::size_t(m)];
        rec.nameStrId = std::uint32_t(getStrId(r.nameId.c_str()));
        rec.chara = convertChara(r.chara.c_str());
        rec.race = convertRace(r.race.c_str());
        rec.division = convertMonsterDivision(r.division.c_str());
        rec.size = convertSize(r.size.c_str());
        rec.common = r.common;
        rec.charge = r.charge;
        rec.isDLC = r.isDLC;
        for (int k = 0; k < 4; ++k) rec.libraryRank[k] = r.libraryRank[k];
    }
    return ok;
}

bool EnemyXml::parseEnemyStatus() {
    std::vector<StatusRow> rows;
    const bool ok = loaders_[1].parseBuffer<StatusRow>(rows);
    loaders_[1].release();
    statusIndex.assign(kStatusRowCount, StatusIndexEntry{0, 0});
    if (monsters.size() < kMonsterCount) monsters.resize(kMonsterCount);
    for (MonsterRecord& rec : monsters) rec.statuses.clear();
    std::int32_t active = -1;
    if (rows.size() > kStatusRowCount)
        reportExtraRows("EnemyXml::parseEnemyStatus", kFiles[1], rows.size(), kStatusRowCount);
    for (std::size_t r = 0; r < rows.size() && r < kStatusRowCount; ++r) {
        const StatusRow& row = rows[r];
        const std::int32_t m = convertMonster(row.monster.c_str());
        if (m >= 0 && std::size_t(m) < kMonsterCount) active = m;
        if (active < 0) {
            // Its index entry keeps naming variant 0 of monster 0, as every
            // row the file does not have.
            gamediag::superAssertion(__FILE__, __LINE__, "EnemyXml::parseEnemyStatus",
                                     "%s row %zu names no monster and follows none; skipped\n", kFiles[1], r);
            continue;
        }
        MonsterStatus s;
        s.lv = row.lv;
        s.hp = row.hp;
        s.atk = row.atk;
        s.def = row.def;
        s.spd = row.spd;
        s.stun = row.stun;
        s.exp = row.exp;
        s.money = row.money;
        s.goldCoin = row.goldCoin;
        s.goldCoinRate = row.goldCoinRate;
        s.atkNum = row.atkNum;
        s.burstUp = row.burstUp;
        s.burstMax = row.burstMax;
        s.drop = convertDrop(row.drop.c_str());
        s.skillSet = convertMonsterSkill(row.skill.c_str());
        for (int k = 0; k < 8; ++k) s.att[k] = convertAtt(row.att[k].c_str());
        for (int k = 0; k < 10; ++k) s.badResist[k] = row.badResist[k];
        s.dropMist = convertDropMist(row.dropMist.c_str());
        auto& statuses = monsters[std::size_t(active)].statuses;
        statuses.push_back(std::move(s));
        statusIndex[r] = {active, std::int32_t(statuses.size()) - 1};
    }
    return ok;
}

bool EnemyXml::parseThinkData() {
    std::vector<ThinkRow> rows;
    const bool ok = loaders_[2].parseBuffer<ThinkRow>(rows);
    loaders_[2].release();
    thinkPatterns.clear();
    thinkPatterns.resize(kPatternCount);
    std::int32_t active = -1;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const ThinkRow& row = rows[r];
        const std::int32_t p = convertPattern(row.pattern.c_str());
        if (p >= 0 && std::size_t(p) < kPatternCount) active = p;
        if (active < 0) {
            gamediag::superAssertion(__FILE__, __LINE__, "EnemyXml::parseThinkData",
                                     "%s row %zu names no pattern and follows none; skipped\n", kFiles[2], r);
            continue;
        }
        ThinkEntry e{};
        e.target = convertSkillTarget(row.target.c_str());
        e.targetCond = convertTargetCondition(row.targetCond.c_str());
        e.targetParam = convertAutoRecog(row.targetParam.c_str());
        e.set = row.set;
        for (int k = 0; k < 9; ++k) e.rate[k] = row.rate[k];
        for (int k = 0; k < 2; ++k) {
            e.movementCond[k][0] = convertMovementCondition(row.condTag[k].c_str());
            e.movementCond[k][1] = convertAutoRecog(row.condParam[k].c_str());
        }
        e.heavyAttack = row.heavyAttack;
        thinkPatterns[std::size_t(active)].push_back(e);
    }
    return ok;
}

bool EnemyXml::parseSkillData() {
    std::vector<SkillRow> rows;
    const bool ok = loaders_[3].parseBuffer<SkillRow>(rows);
    loaders_[3].release();
    skillSets.clear();
    skillSets.resize(kSkillSetCount);
    if (rows.size() > kSkillSetCount)
        reportExtraRows("EnemyXml::parseSkillData", kFiles[3], rows.size(), kSkillSetCount);
    for (std::size_t n = 0; n < rows.size() && n < kSkillSetCount; ++n) {
        const SkillRow& row = rows[n];
        MonsterSkillSet& set = skillSets[n];
        set.pattern = convertPattern(row.pattern.c_str());
        set.patternAdv = convertPattern(row.patternAdv.c_str());
        for (int k = 0; k < 9; ++k) set.movement[k] = row.movement[k];
        set.skills.reserve(kSkillSlots);
        for (const std::string& s : row.skill) set.skills.push_back(convertSkill(s.c_str()));
        for (const std::string& s : row.difficultySkill) set.difficultySkills.push_back(convertSkill(s.c_str()));
        if (set.skills.size() != kSkillSlots) gamediag::assertion(__FILE__, __LINE__, "EnemyXml::parseSkillData");
        if (set.difficultySkills.size() != kDifficultySkills)
            gamediag::assertion(__FILE__, __LINE__, "EnemyXml::parseSkillData");
    }
    return ok;
}

bool EnemyXml::parseReactionData() {
    std::vector<ReactionRow> rows;
    const bool ok = loaders_[4].parseBuffer<ReactionRow>(rows);
    loaders_[4].release();
    std::int32_t active = -1;
    std::int32_t counter = 0;
    for (const ReactionRow& row : rows) {
        const std::int32_t m = convertMonster(row.monster.c_str());
        if (m >= 0 && std::size_t(m) < kMonsterCount && m != active) {
            active = m;
            counter = 0;
        }
        if (active < 0 || std::size_t(active) >= monsters.size()) continue;
        if (row.mode > counter) counter = row.mode;
        auto& statuses = monsters[std::size_t(active)].statuses;
        if (counter < 0 || std::size_t(counter) >= statuses.size()) continue;
        statuses[std::size_t(counter)].reactions.push_back({row.skillIndex, convertReaction(row.reaction.c_str()),
                                                            convertAutoRecog(row.cond0.c_str()),
                                                            convertAutoRecog(row.cond1.c_str()), row.num});
    }
    return ok;
}

bool EnemyXml::parseDropData() {
    std::vector<DropRow> rows;
    const bool ok = loaders_[5].parseBuffer<DropRow>(rows);
    loaders_[5].release();
    drops.clear();
    drops.resize(kDropCount);
    if (rows.size() > kDropCount) reportExtraRows("EnemyXml::parseDropData", kFiles[5], rows.size(), kDropCount);
    for (std::size_t n = 0; n < rows.size() && n < kDropCount; ++n) {
        DropEntry& e = drops[n];
        for (const SlotRow& s : rows[n].slots) e.slots.push_back(convertSlot(s));
        for (const std::string& s : rows[n].spItems) e.spItems.push_back(convertItem(s.c_str()));
    }
    return ok;
}

bool EnemyXml::parseTreasureData() {
    std::vector<TreasureRow> rows;
    const bool ok = loaders_[6].parseBuffer<TreasureRow>(rows);
    loaders_[6].release();
    treasures.assign(kTreasureCount, TreasureEntry{});
    if (rows.size() > kTreasureCount)
        reportExtraRows("EnemyXml::parseTreasureData", kFiles[6], rows.size(), kTreasureCount);
    for (std::size_t n = 0; n < rows.size() && n < kTreasureCount; ++n) {
        const TreasureRow& r = rows[n];
        TreasureEntry& e = treasures[n];
        e.moneyMin = r.moneyMin;
        e.moneyMax = r.moneyMax;
        e.numMin = r.numMin;
        e.numMax = r.numMax;
        for (int k = 0; k < 10; ++k) e.slots[k] = convertSlot(r.slots[k]);
    }
    return ok;
}

bool EnemyXml::parseDropFactor() {
    dropFactors.clear();
    const bool ok = loaders_[7].parseBuffer<DropFactorRow>(dropFactors);
    loaders_[7].release();
    return ok;
}

bool EnemyXml::parseDropEff() {
    std::vector<DropEffTextRow> rows;
    const bool ok = loaders_[8].parseBuffer<DropEffTextRow>(rows);
    dropEffs.assign(rows.size(), DropEffRow{});
    for (std::size_t n = 0; n < rows.size(); ++n)
        for (int k = 0; k < 16; ++k) dropEffs[n].eff[k] = convertItemEff(rows[n].eff[k].c_str());
    loaders_[8].release();
    return ok;
}

bool EnemyXml::parseDropMistData() {
    std::vector<DropMistRow> rows;
    const bool ok = loaders_[9].parseBuffer<DropMistRow>(rows);
    dropMists = std::move(rows);
    loaders_[9].release();
    return ok;
}

namespace {
template <class T>
const T* at(const std::vector<T>& v, std::int32_t i) {
    return i < 0 || std::size_t(i) >= v.size() ? nullptr : &v[std::size_t(i)];
}
}  // namespace

const MonsterRecord* EnemyXml::getMonsterData(std::int32_t i) const { return at(monsters, i); }
const StatusIndexEntry* EnemyXml::getStatusIndex(std::int32_t i) const { return at(statusIndex, i); }
const MonsterSkillSet* EnemyXml::getSkillSet(std::int32_t i) const { return at(skillSets, i); }
const std::vector<ThinkEntry>* EnemyXml::getThinkPattern(std::int32_t i) const { return at(thinkPatterns, i); }
const DropEntry* EnemyXml::getDropData(std::int32_t i) const { return at(drops, i); }
const TreasureEntry* EnemyXml::getTreasureData(std::int32_t i) const { return at(treasures, i); }
const DropFactorRow* EnemyXml::getDropFactor(std::int32_t i) const { return at(dropFactors, i); }
const DropEffRow* EnemyXml::getDropEff(std::int32_t i) const { return at(dropEffs, i); }
const DropMistRow* EnemyXml::getDropMistData(std::int32_t i) const { return at(dropMists, i); }
