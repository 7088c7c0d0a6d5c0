// A party member's record (ten of them in the saved party table), as far as
// the party tables fill it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "framework/core/QVSpinLock.h"
#include "game/item/ItemUnit.h"

struct ITEM_EFFECT_ACT;
struct CoreLevelData;

class Party {
public:
    static constexpr std::int32_t kParamCount = 95;
    static constexpr std::int32_t kEquipCount = 8;
    // Parameter layout: present HP and MP, 31 base values from 2, their
    // bonus values from 33 and their totals from 64 (max HP, max MP, ...).
    static constexpr std::int32_t kParamHp = 0;
    static constexpr std::int32_t kParamMp = 1;
    static constexpr std::int32_t kParamBase = 2;
    static constexpr std::int32_t kParamBonus = 33;
    static constexpr std::int32_t kParamTotal = 64;
    static constexpr std::int32_t kParamMaxHp = kParamTotal;
    static constexpr std::int32_t kParamMaxMp = kParamTotal + 1;
    static constexpr std::int32_t kCoreLevelMax = 5;
    static constexpr std::int32_t kStatLast = 30;
    // Stat 6's total is the equip quality, computed rather than summed.
    static constexpr std::int32_t kStatEquipQuality = 6;

    // The first slot 0..9 whose party data names the character; -1 none.
    static std::int32_t getPartyIndex(std::int32_t chara);
    // floor(sum of the qualities of equipment slots 0..3 x 0.05 + 0.5), not
    // below 0.
    static void setEquipQuality(Party& member);

    // Hit and magic points to their maximum; the held core charge to its
    // maximum when asked.
    void fullRecover(bool restoreCC);

    // Raises the level (capped at 100; a level at or below the present one
    // changes nothing): experience to match, base values of the new level,
    // recalculation, then a full recovery.
    void raiseLevel(std::int32_t target);
    // Base values 2..7 from the party data's level table (left as they are
    // when the member's slot has no table), then the recalculation.
    void setBaseParam();

    // Experience within 0 .. the level-100 threshold (and the ceiling).
    void addExp(std::int32_t n);
    // Present HP within 1 .. max HP; present MP within 0 .. max MP.
    void addHp(std::int32_t n);
    void addMp(std::int32_t n);
    // Indices 0..94; others are ignored.
    void addParam(std::int32_t index, std::int32_t n);
    // Only the bonus values of parameters 0..4 (indices 33..37).
    void addBonusParam(std::int32_t index, std::int32_t n);
    // At most one level per call; true when the level rose. A negative
    // balance lowers the level, but never below 0.
    bool addCoreChargeShard(std::int32_t n);
    bool addCoreElementShard(std::int32_t slot, std::int32_t n);
    // Switching on also raises the change notice.
    void setStateFlag(bool on);
    std::int32_t getCounter() const { return counter; }

    // Equipment rules of the parameter recalculation over totals 2, 3, 4
    // (indices 66..68) and max HP / max MP.
    void applyAveragingRule();
    void applyTransferRule(std::int32_t percent, std::int32_t selector);
    void applyBlendRule(std::int32_t v);

    // Effects the equipment rules look for.
    static constexpr std::int32_t kEffCopy = 132;
    static constexpr std::int32_t kEffBlend = 154;
    static constexpr std::int32_t kEffAverage = 161;
    static constexpr std::int32_t kEffTransfer = 162;
    static constexpr std::int32_t kEffLevel = 163;
    static constexpr std::int32_t kEffConvertFirst = 225;  // 225..227: maps 0..2

    // The first of equipment slots 2 and 3 whose item carries the effect
    // with a value; false when no slot does, a value is negative, or (for
    // the averaging and blend effects) a slot with a zero value but a second
    // value ends the search.
    bool findEquipRule(std::int32_t effect, std::int32_t& value, std::int32_t& second) const;
    // The averaging rule from the equipment, or the transfer rule when the
    // averaging rule does not apply; then, later in the recalculation, the
    // blend rule. True when a rule was applied.
    bool applyEquipAveragingOrTransfer();
    bool applyEquipBlend();

    // Per source (totals 2, 3, 4): parameter key 2..11 -> percentage moved.
    struct ConversionMaps {
        std::map<std::int32_t, std::int32_t> map[3];
    };
    // One entry of a passive skill's effect list acting on parameter j.
    struct PassiveEntry {
        std::int32_t code = 0;
        std::int32_t a = 0;
        std::int32_t b = 0;
    };
    void applySkillEntry(std::int32_t parameter, const PassiveEntry& entry, ConversionMaps& maps);
    // Conversion entries of the equipped items' effects join the maps, then
    // every mapped share moves from its source total to its target total.
    void applyTraitConversionRule(ConversionMaps& maps);
    // Level-scaled gains of the items with the level effect.
    void applyLevelRule();
    // Shares of a parameter copied to totals 2, 3 and 4 by slots 2 and 3.
    void applyCopyRule();

    // Passive skills (counted, of the automatic target kind) add to the
    // totals of the parameters their acts feed; their conversion entries
    // join the maps.
    void applySkillRule(ConversionMaps& maps);

    // Rebuilds the skill list and every total from the base and bonus
    // values, the equipment and the rules above, each total within its
    // bounds, then keeps the present values within the new maxima. Runs under
    // the member lock.
    void calcParam();
    // Bounds of a stat's total: 1 .. upper for stats 0..4, -upper .. upper
    // for the others; 0 for a stat outside 0..30.
    static std::int32_t getTotalUpperLimit(std::int32_t stat);

    // ---- skill list: the party data's learnable skills of the member, in
    // the party data's order (rebuilt, never saved).
    void rebuildSkillList();
    // -1 beyond the end of the list.
    std::int32_t getSkill(std::int32_t i) const;
    std::int32_t getSkillCount() const { return std::int32_t(skills.size()); }
    // Entry 0 always counts; the others once the party data unlocks them for
    // the member's party slot at its level.
    bool isSkillCounted(std::int32_t i) const;

    // ---- battle effects of the counted skills and the equipped items
    std::int32_t getBattleEffect(std::int32_t kind, std::int32_t sub) const;
    void addBattleEffectParams(std::map<std::int32_t, std::int32_t>& block, std::int32_t kind) const;
    // The skills' acts of the kind as listed (ranges kept), then each
    // equipped item's acts of the kind with range x drawn.
    void collectBattleActs(std::vector<ITEM_EFFECT_ACT>& out, std::int32_t kind, std::int32_t x) const;
    // Sum over the eight items' unlocked potentials of their value for the
    // potential sub tag.
    std::int32_t getPotentialTotal(std::int32_t parameter) const;
    // The core level record of an element's present level (elements 2..5:
    // fire, ice, thunder, wind); null for other elements or a missing row.
    const CoreLevelData* getCoreElementLevelData(std::int32_t element) const;

    // Shards needed from a core level to the next; the party tables give it.
    using ShardRequirement = std::int32_t (*)(std::int32_t level);
    static void setShardRequirements(ShardRequirement charge, ShardRequirement element);

    std::int32_t chara = -1;
    std::int32_t level = 1;
    std::int32_t param[kParamCount] = {};
    std::int32_t exp = 0;
    ItemUnit equip[kEquipCount];
    std::int32_t equipQuality = 0;
    std::int32_t coreChargeLevel = 0;
    std::int32_t coreChargeShard = 0;
    std::int32_t coreElementLevel[4] = {};  // fire, ice, thunder, wind
    std::int32_t coreElementShard[4] = {};
    std::int32_t coreElementSlot = 0;
    std::int32_t coreElementTag[2] = {-1, -1};
    std::int32_t coreDrive = -1;
    bool stateFlag = false;
    bool changeNotice = false;
    std::int32_t counter = 0;
    std::vector<std::int32_t> skills;

    // A copied record gets a lock of its own, never the source's state.
    struct MemberLock {
        brisal::QVSpinLock lock{10, 0};
        MemberLock() = default;
        MemberLock(const MemberLock&) {}
        MemberLock& operator=(const MemberLock&) { return *this; }
    };
    MemberLock memberLock;
    // Readers on other threads take it to see whole recalculations only.
    brisal::QVSpinLock& getLock() { return memberLock.lock; }
};
