// Passive skills shared by party characters that attack the same enemy: a
// passive applies to its owner and to every other party character whose
// present target is the owner's, while at least two such characters are
// alive on the field, and only inside its tactics-level range. The manager
// gathers every passive effect at battle start, keeps each member's applied
// list, answers the passive part of effect queries and hands out the link
// status effects (57 + party index).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/data/battle/SkillXml.h"

class BtlChara;
class GameModeBattle;

struct BtlPassiveRecord {
    BtlChara* owner = nullptr;
    std::uint32_t skillIndex = 0;
    EffectValueRange range{};
};

class BtlSharePassiveMgr {
public:
    static constexpr std::uint32_t kEffectLimit = 546;
    static constexpr std::int32_t kLinkFirst = 57;
    static constexpr std::int32_t kLinkLast = 63;
    static constexpr std::int32_t kGroupParty = 25;

    explicit BtlSharePassiveMgr(GameModeBattle* battle = nullptr) : battle(battle) {}
    virtual ~BtlSharePassiveMgr() = default;

    void initPassive();
    void updatePassive();
    void addPassiveTarget(BtlChara* target, BtlChara* source);

    bool isLinked(const BtlChara* target, const BtlChara* source) const;
    bool hasPassive(const BtlChara* chara, std::int32_t effect) const;
    std::int32_t getPassiveValue(const BtlChara* chara, std::int32_t effect, std::int32_t range) const;
    void collectPassiveValueMap(std::map<std::int32_t, std::int32_t>& map, const BtlChara* chara,
                                std::int32_t effect) const;
    void collectPassiveRange(std::vector<EffectValueRange>& out, const BtlChara* chara,
                             std::int32_t effect) const;
    void collectPassiveRecord(std::vector<const EffectValueRange*>& out, const BtlChara* chara,
                              std::int32_t effect) const;
    void collectAllPassive(const BtlChara* chara, std::vector<const BtlPassiveRecord*>& out) const;
    bool hasAnyPassive(const BtlChara* chara) const;
    // Adds the applied passives into parameters 5..35 of a character on the field.
    void addPassiveParam(std::int32_t* param, const BtlChara* chara) const;

    // 0..9 for a party character, -1 otherwise.
    virtual std::int32_t getPartyIndex(const BtlChara* chara) const;
    std::int32_t getLinkEffectId(const BtlChara* chara) const;

    const std::vector<std::unique_ptr<BtlPassiveRecord>>& getRecords() const { return records; }

protected:
    // The passive effects of a party character's skills: one entry per act
    // of each enabled passive skill.
    virtual void collectSkillRecords(BtlChara* owner, std::vector<BtlPassiveRecord>& out) const;
    // The passive of the member's skill is active at the tactics level.
    virtual bool isEnablePassive(std::int32_t partyIndex, std::uint32_t skillIndex, std::int32_t level) const;
    // The effect ids that feed parameter kind 0..30.
    virtual void getParamEffectList(std::int32_t kind, std::vector<std::int32_t>& out) const;

private:
    const std::vector<const BtlPassiveRecord*>* listOf(const BtlChara* chara) const;
    bool listHoldsOwner(const BtlChara* chara, const BtlChara* owner) const;

    GameModeBattle* battle;
    std::vector<std::unique_ptr<BtlPassiveRecord>> records;
    std::map<std::int32_t, std::vector<const BtlPassiveRecord*>> applied;
};
