// Queries over the enemy tables by monster index (0..139) and status variant,
// and the built-in level curve, race and difficulty tables. Out-of-range
// arguments answer a fixed value instead of an error.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct BtlDamageEffect;
struct MonsterRecord;
struct MonsterStatus;
struct MonsterReaction;
struct StatusIndexEntry;
struct DropSlot;
struct DropMistRow;
struct MonsterSkillSet;
struct ThinkEntry;

struct MonsterRaceData {
    std::uint32_t nameStrId;
    std::int32_t imageNo;
};

class MonsterDataManager {
public:
    static constexpr std::uint32_t kMonsterCount = 140;
    static constexpr std::uint32_t kRaceCount = 25;
    static constexpr std::uint32_t kStatusRowCount = 217;
    static constexpr std::int32_t kLevelMax = 200;
    static constexpr std::uint32_t kDifficultyCount = 5;
    static constexpr std::int32_t kFirstTreasureItem = 908;
    static constexpr std::int32_t kLastTreasureItem = 1122;
    static constexpr std::uint32_t kFieldMapCount = 353;
    static constexpr std::uint32_t kPotentialGroupCount = 37;

    virtual ~MonsterDataManager() = default;

    // ---- monster records
    static const MonsterRecord* getMonsterData(std::uint32_t monster);
    static std::uint32_t getNameStrID(std::uint32_t monster);
    static std::int32_t getCharaIndex(std::uint32_t monster);
    static std::int32_t getRace(std::uint32_t monster);
    static std::int32_t getSize(std::uint32_t monster);
    static std::int32_t getDivision(std::uint32_t monster);
    static const char* getCommonFile(std::uint32_t monster);
    static const char* getChargeFile(std::uint32_t monster);
    static bool isDLC(std::uint32_t monster);
    static std::int32_t getStatusNum(std::uint32_t monster);
    static std::int32_t getLibraryRank(std::uint32_t monster, std::uint32_t rank);
    static const char* getMonsterTagName(std::uint32_t monster);
    // The name, or four full-width question marks while the player knows the
    // monster below level 10.
    static std::string getDisplayName(std::uint32_t monster);

    // ---- status rows of enemy_status.xml
    static const StatusIndexEntry* getStatusIndex(std::int32_t row);
    static std::int32_t getStatusMonster(std::int32_t row);

    // ---- variants
    static bool isValidStatus(std::uint32_t monster, std::int32_t variant);
    static const MonsterStatus* getStatus(std::uint32_t monster, std::int32_t variant);
    static std::int32_t getLv(std::uint32_t monster, std::int32_t variant);
    static std::int32_t getExp(std::uint32_t monster, std::int32_t variant);
    static std::int32_t getMoney(std::uint32_t monster, std::int32_t variant);
    static std::int32_t getAtkNum(std::uint32_t monster, std::int32_t variant);
    static std::int32_t getBurstUp(std::uint32_t monster, std::int32_t variant);
    static std::int32_t getBurstMax(std::uint32_t monster, std::int32_t variant);
    static std::int32_t getBadResist(std::uint32_t monster, std::int32_t variant, std::uint32_t kind);
    static void getAttList(std::uint32_t monster, std::int32_t variant, std::vector<std::int32_t>& out);
    static const std::vector<MonsterReaction>* getReactions(std::uint32_t monster, std::int32_t variant);
    static const DropMistRow* getDropMistData(std::uint32_t monster, std::int32_t variant);

    // ---- drops (a variant without its drop list answers as invalid)
    static const DropSlot* getDropItemData(std::uint32_t monster, std::int32_t variant, std::uint32_t slot);
    static std::int32_t getDropItemRate(std::uint32_t monster, std::int32_t variant, std::uint32_t slot);
    static std::int32_t getDropItemTag(std::uint32_t monster, std::int32_t variant, std::uint32_t slot);
    static const std::int32_t* getSpDropItemData(std::uint32_t monster, std::int32_t variant, std::int32_t slot);
    static std::int32_t getSpDropItemTag(std::uint32_t monster, std::int32_t variant, std::int32_t slot);

    // ---- skill sets (a variant without its skill set answers as invalid)
    static const MonsterSkillSet* getSkillSet(std::uint32_t monster, std::int32_t variant);
    static std::int32_t getSkillTag(std::uint32_t monster, std::int32_t variant, std::uint32_t slot);
    static std::int32_t getSkillNum(std::uint32_t monster, std::int32_t variant);
    static std::int32_t findSkillSlot(std::uint32_t monster, std::int32_t variant, std::int32_t skill);
    static std::int32_t getMovement(std::uint32_t monster, std::int32_t variant, std::uint32_t index);
    static const std::int32_t* getMovementList(std::uint32_t monster, std::int32_t variant);
    static const ThinkEntry* getThinkEntry(std::uint32_t monster, std::int32_t variant, std::int32_t n);
    // The difficulty skills active at the present difficulty: none at 0 and
    // 1, one at 2, two at 3, three at 4.
    static std::vector<std::int32_t> getActiveDifficultySkills(std::uint32_t monster, std::int32_t variant);
    static const char* getSkillMacro(std::uint32_t monster, std::int32_t variant, std::uint32_t slot);
    // Target, range and hit check of the slot's skill; all -1 when there is none.
    static void getSkillTargetInfo(std::uint32_t monster, std::int32_t variant, std::uint32_t slot,
                                   std::int32_t out[3]);
    // Appends the effect entries of the slot's skill; nothing for an empty slot.
    static void getSkillActs(std::uint32_t monster, std::int32_t variant, std::uint32_t slot,
                             std::vector<BtlDamageEffect>& out);
    static std::int32_t findSkillSlotWithAct(std::uint32_t monster, std::int32_t variant, std::int32_t kind);
    static bool hasDifficultySkillAct(std::uint32_t monster, std::int32_t variant, std::int32_t kind);
    static bool hasSkillAct(std::uint32_t monster, std::int32_t variant, std::int32_t kind);
    // The acts of a kind over every skill slot and active difficulty skill:
    // their summed values of a range, or their values added into a map.
    static std::int32_t sumSkillActValue(std::uint32_t monster, std::int32_t kind, std::int32_t selector,
                                         std::int32_t variant);
    static void collectSkillActs(std::map<std::int32_t, std::int32_t>& values, std::uint32_t monster,
                                 std::int32_t kind, std::int32_t variant);

    // ---- searches
    static void getMonstersOfRace(std::uint32_t race, std::vector<std::int32_t>& out);
    static void getTreasureItems(std::int32_t item, std::vector<std::int32_t>& out);
    static void findMonstersByDropItem(std::int32_t item, std::vector<std::int32_t>& out, bool withSpecial);
    static bool isMonsterOnFieldMap(std::uint32_t monster, std::int32_t fieldMap, bool eventCheck, bool questCheck);
    static void getAppearFieldMaps(std::uint32_t monster, std::vector<std::int32_t>& out, bool eventCheck);
    static const std::int32_t* getDropPotentialGroup(std::uint32_t group);

    // ---- level, race and difficulty tables
    static std::int32_t getHp(std::uint32_t monster, std::int32_t variant, std::int32_t level);
    static std::int32_t getAtk(std::uint32_t monster, std::int32_t variant, std::int32_t level);
    static std::int32_t getDef(std::uint32_t monster, std::int32_t variant, std::int32_t level);
    static std::int32_t getSpd(std::uint32_t monster, std::int32_t variant, std::int32_t level);
    static std::int32_t getStun(std::uint32_t monster, std::int32_t variant, std::int32_t level);
    static const MonsterRaceData* getRaceData(std::uint32_t race);
    // {hp, atk, def, spd} of a level 1..200; null outside.
    static const float* getLevelCurve(std::int32_t level);

    static float getDifficultyHpRate(std::uint32_t difficulty);
    static float getDifficultyAtkRate(std::uint32_t difficulty);
    static float getDifficultyDefRate(std::uint32_t difficulty);
    static float getDifficultySpdRate(std::uint32_t difficulty);
    static float getDifficultyRewardRateA(std::uint32_t difficulty);
    static float getDifficultyExpRate(std::uint32_t difficulty);
    static float getDifficultyRewardRateB(std::uint32_t difficulty);
    static float getDifficultyTurnRate(std::uint32_t difficulty);
    static std::int32_t getDifficultyTurnValue(std::uint32_t difficulty);
    static std::int32_t getDifficultyAddAtkNum(std::uint32_t difficulty);
    static std::int32_t getDifficultyDropRateAdd(std::uint32_t difficulty);
    static std::int32_t getDifficultyResultBonusRate(std::uint32_t difficulty);
    // The encounter treasure's rate bonus: the drop-rate addition of the
    // difficulty (0 above 4).
    static std::int32_t getDifficultyTreasureRate(std::uint32_t difficulty) {
        return getDifficultyDropRateAdd(difficulty);
    }

    // Range tests.
    static bool isValidDropSlot(std::uint32_t slot) { return slot < 3; }
    static bool isValidMonster(std::uint32_t monster) { return monster < kMonsterCount; }
    static bool isValidPattern(std::uint32_t pattern) { return pattern < 37; }
    static bool isValidSkillSlot(std::uint32_t slot) { return slot < 14; }
    static bool isValidStatusRow(std::uint32_t row) { return row < kStatusRowCount; }
};
