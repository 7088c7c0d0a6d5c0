// Every battle-enemy table: monster records with their status variants and
// reactions, the status index, think patterns, skill sets, drop lists,
// treasure contents, drop factors, drop effects and mist drops. Ten files
// under "Saves/enemy/", each with its own loader, read in a fixed order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/FileXmlLoader.h"

struct MonsterReaction {
    std::int32_t skillIndex;
    std::int32_t type;
    std::int32_t cond0;
    std::int32_t cond1;
    std::int32_t num;
};

struct MonsterStatus {
    std::int32_t lv = 0;
    std::int32_t hp = 0;
    std::int32_t atk = 0;
    std::int32_t def = 0;
    std::int32_t spd = 0;
    std::int32_t stun = 0;  // 0: the default of the level
    std::int32_t exp = 0;
    std::int32_t money = 0;
    std::int32_t goldCoin = 0;
    std::int32_t goldCoinRate = 0;
    std::int32_t atkNum = 0;
    std::int32_t burstUp = 0;
    std::int32_t burstMax = 0;
    std::int32_t drop = -1;
    std::int32_t skillSet = -1;
    std::int32_t att[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::int32_t badResist[10] = {};
    std::vector<MonsterReaction> reactions;
    std::int32_t dropMist = -1;
};

struct MonsterRecord {
    std::uint32_t nameStrId = 0;
    std::int32_t chara = 0;
    std::int32_t race = 0;
    std::int32_t size = 0;
    std::int32_t division = 0;
    std::string common;
    std::string charge;
    std::vector<MonsterStatus> statuses;
    bool isDLC = false;
    std::int32_t libraryRank[4] = {};
};

struct StatusIndexEntry {
    std::int32_t monster;
    std::int32_t variant;
};

struct MonsterSkillSet {
    std::int32_t pattern = 0;
    std::int32_t patternAdv = 0;
    std::int32_t movement[9] = {};
    std::vector<std::int32_t> skills;            // 14 slots, -1 empty
    std::vector<std::int32_t> difficultySkills;  // 3
};

struct ThinkEntry {
    std::int32_t target;
    std::int32_t targetCond;
    std::int32_t targetParam;
    std::int32_t set;
    std::int32_t rate[9];
    std::int32_t movementCond[2][2];  // {kind, parameter}
    bool heavyAttack;
};

struct DropSlot {
    std::int32_t item;
    std::int32_t rate;
    std::int32_t qualityMin;
    std::int32_t qualityMax;
    std::int32_t potentialMin;
    std::int32_t potentialMax;
    std::int32_t potentialNumMin;
    std::int32_t potentialNumMax;
    std::int32_t potentialLvMin;
    std::int32_t potentialLvMax;
    std::int32_t potentialGroup;
    std::int32_t factor;
    std::int32_t eff;
};

struct DropEntry {
    std::vector<DropSlot> slots;        // 3
    std::vector<std::int32_t> spItems;  // 5
};

struct TreasureEntry {
    std::int32_t moneyMin;
    std::int32_t moneyMax;
    std::int32_t numMin;
    std::int32_t numMax;
    DropSlot slots[10];
};

struct DropFactorRow {
    std::int32_t min;
    std::int32_t max;
    std::int32_t factor[8];
};

struct DropEffRow {
    std::int32_t eff[16];  // four groups of four
};

struct DropMistRow {
    std::int32_t num[5];
    std::int32_t rate[5];
};

class EnemyXml {
public:
    static constexpr int kFileCount = 10;
    static const char* const kFiles[kFileCount];
    static constexpr std::size_t kMonsterCount = 140;
    static constexpr std::size_t kStatusRowCount = 217;
    static constexpr std::size_t kPatternCount = 37;
    static constexpr std::size_t kSkillSetCount = 131;
    static constexpr std::size_t kDropCount = 217;
    static constexpr std::size_t kTreasureCount = 215;
    static constexpr std::int32_t kFirstTreasureItem = 908;
    static constexpr std::size_t kSkillSlots = 14;
    static constexpr std::size_t kDifficultySkills = 3;

    static void createInstance();
    static EnemyXml* getInstance();  // created on first use
    static EnemyXml* peekInstance();
    static void destroyInstance();
    static void registerLoadStep();

    // Reads and parses the ten files at once (the reload entry).
    bool loadAll();
    // Reads the ten files and queues their parse (the boot entry).
    bool readAll();
    // The ten parse steps in order. A step whose file bytes are missing or
    // broken still builds its table (empty or default entries); the result
    // then reports the failure.
    bool parseAll();
    bool parse() { return parseAll(); }
    bool loadByIndex(int index);

    bool readFile(int index);
    bool parseFile(int index);

    const MonsterRecord* getMonsterData(std::int32_t i) const;
    const StatusIndexEntry* getStatusIndex(std::int32_t i) const;
    const MonsterSkillSet* getSkillSet(std::int32_t i) const;
    const std::vector<ThinkEntry>* getThinkPattern(std::int32_t i) const;
    const DropEntry* getDropData(std::int32_t i) const;
    const TreasureEntry* getTreasureData(std::int32_t i) const;
    const DropFactorRow* getDropFactor(std::int32_t i) const;
    const DropEffRow* getDropEff(std::int32_t i) const;
    const DropMistRow* getDropMistData(std::int32_t i) const;

    std::vector<MonsterRecord> monsters;
    std::vector<StatusIndexEntry> statusIndex;
    std::vector<std::vector<ThinkEntry>> thinkPatterns;
    std::vector<MonsterSkillSet> skillSets;
    std::vector<DropEntry> drops;
    std::vector<TreasureEntry> treasures;
    std::vector<DropFactorRow> dropFactors;
    std::vector<DropEffRow> dropEffs;
    std::vector<DropMistRow> dropMists;

private:
    bool parseEnemyData();
    bool parseEnemyStatus();
    bool parseThinkData();
    bool parseSkillData();
    bool parseReactionData();
    bool parseDropData();
    bool parseTreasureData();
    bool parseDropFactor();
    bool parseDropEff();
    bool parseDropMistData();

    FileXmlLoader loaders_[kFileCount];
};
