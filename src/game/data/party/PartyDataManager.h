// Queries over the party tables by party slot 0..9 (compared unsigned: a
// negative slot counts as above 9), and the initialisation of a party
// member from them.
#pragma once

#include <cstdint>
#include <vector>

#include "game/data/party/PartyXml.h"

class Party;

// One entry of a battle reaction list: four integers; a first integer of -1
// ends the list.
struct PartyReactionData {
    std::int32_t value[4];
};

class PartyDataManager {
public:
    virtual ~PartyDataManager() = default;

    static const PartyData* getPartyData(std::int32_t slot);  // default record above 9
    static std::int32_t getPartyCharaTag(std::int32_t slot);
    static std::int32_t getGenderTag(std::int32_t slot);
    static std::int32_t getPartyRangeTag(std::int32_t slot);
    static bool isAlchemist(std::int32_t slot);
    static const char* getPartyTagName(std::int32_t slot);
    static void getAttList(std::int32_t slot, std::vector<std::int32_t>& out);
    static std::int32_t getPartyTagFromChara(std::int32_t chara);
    static std::int32_t getBaseParam(std::int32_t slot, std::int32_t level, std::int32_t paramId);
    // The slot's battle reaction list, read up to its end entry. No party
    // character reacts: slots 0 and 1 and every slot above 9 answer an empty
    // list, slots 2..9 none at all (null).
    static const PartyReactionData* getReactionList(std::int32_t slot);

    static const PartySkillData* getSkillData(std::int32_t slot, std::int32_t n);
    static std::int32_t getSkillNum(std::int32_t slot);
    static void getSkillTagList(std::int32_t slot, std::vector<std::int32_t>& out);
    static bool checkSkillEnable(std::int32_t slot, std::int32_t n, std::int32_t level);
    static std::int32_t calcSkillLevel(std::int32_t slot, std::int32_t n);
    static std::int32_t getReplaceSkill(std::int32_t slot, std::int32_t n);
    static std::int32_t getNextSkill(std::int32_t slot, std::int32_t n);
    static std::int32_t getMaxLevelSkillIndex(std::int32_t slot, std::int32_t n);
    static bool isTacticsSkill(std::int32_t slot, std::int32_t n, std::int32_t tacticsLevel);
    static bool isExtraSkill(std::int32_t slot, std::int32_t n);
    static bool isShiftSkill(std::int32_t slot, std::int32_t n);
    static bool isAnyShiftSkill(std::int32_t skill);
    static const PartyExtraSkillData* getExtraSkillData(std::int32_t slot);
    static const PartyChainSkillData* getChainSkill(std::int32_t slot);

    static void getActionOrderDataList(std::int32_t slot, std::vector<const PartyActionOrderData*>& out);
    static bool isActionOrderSkill(std::int32_t slot, std::int32_t skillNo);
    static const PartyActionOrderCondData* getActionOrderCondData(std::int32_t index);

    static const CoreChargeData* getCoreChargeData(std::int32_t n);
    static std::int32_t getCoreChargeMax(std::int32_t slot, std::int32_t n);
    static std::int32_t getCoreChargeInit(std::int32_t slot, std::int32_t n);
    static const CoreLevelData* getCoreLevelData(std::int32_t n);
    static const CoreCrystalParam* getCoreCrystalParam(std::int32_t slot);
    static const CoreDriveData* getCoreDriveData(std::int32_t drive);
    static std::int32_t getSpSkillTag(std::int32_t drive);
    static std::int32_t getTacticsMaxSkillTag(std::int32_t drive);
    static const CoreDriveCondData* getCoreDriveCondData(std::int32_t cond);
    static const CoreDriveCondData* getCoreDriveCondDataByDrive(std::int32_t drive);

    // Fills the member from the slot's party data and core-crystal record:
    // parameters, eight equipment units of quality 30 with fresh ids,
    // experience and the core crystal. A slot above 9 is reported and the
    // member left as it was.
    static void setPartyData(std::int32_t slot, Party& member);
};
