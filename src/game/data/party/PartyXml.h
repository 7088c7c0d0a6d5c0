// The party and core-crystal tables: thirteen files under "Saves/party/" and
// "Saves/CoreCrystal/", loaded at boot (step 24) into plain records. Tags
// are turned into indices while loading. A party slot is the PARTY_ index
// 0..9.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FileXmlLoader;

struct PartyData {
    std::int32_t chara = -1;
    std::int32_t gender = 0;
    bool alchemist = false;
    std::int32_t partyRange = -1;
    std::int32_t lv = -1;
    std::int32_t exp = 0;
    std::int32_t maxCC = 0;
    std::int32_t param[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::int32_t spParam[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::int32_t equip[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::int32_t att[8] = {};
};

struct PartyParamData {
    static constexpr std::int32_t kLevels = 100;
    static constexpr std::int32_t kKinds = 6;  // member parameter ids 2..7
    std::int32_t value[kLevels][kKinds];
};

struct PartySkillData {
    std::int32_t skill = -1;
    bool special = false;
    std::uint8_t lv = 0;
    std::uint8_t endLv = 0;
    std::int32_t original = -1;
    std::int32_t nextIndex = -1;
    std::int32_t tacticsStart = -1;
    std::int32_t tacticsEnd = -1;
    std::int32_t startEv = -1;
    std::int32_t endEv = -1;
    std::int32_t dispSequence = -1;
};

struct PartyExtraSkillData {
    std::int32_t party = -1;
    std::int32_t extraSkill = -1;
    std::int32_t shiftSkill = -1;
    std::int32_t changeSkillAlive = -1;
    std::int32_t changeSkillDead = -1;
    std::int32_t enableTactics = -1;
};

struct PartyChainSkillData {
    std::int32_t party = 0;
    std::string macro[5];
    std::int32_t strID[5] = {};
};

struct PartyActionOrderData {
    std::int32_t skillNo = 0;
    std::int32_t orderRate = 0;
    std::int32_t orderUseNum = 0;
    std::int32_t orderKind = -1;
    struct Group {
        std::int32_t rate[3];
        std::int32_t condition[3];
    } group[10] = {};
};

struct PartyActionOrderCondData {
    std::int32_t comment = -1;
    std::int32_t condKind[3] = {-1, -1, -1};
    std::int32_t prm[3] = {};
};

struct CoreLevelData {
    float ccBonus = 0;
    float damageRate = 0;
    std::int32_t coreShard = 0;
};

struct CoreChargeData {
    struct Slot {
        std::int32_t ccMax, ccInit, coreShard;
    } slot[10] = {};
};

struct CoreDriveData {
    std::int32_t skill = -1;
    std::int32_t tacticsMaxSkill = 0;
    std::int32_t cond = -1;
    std::int32_t event = -1;
};

struct CoreDriveCondData {
    std::int32_t kind = 0;
    std::int32_t useNum = 0;
    std::int32_t prm[4] = {-1, -1, -1, -1};
};

struct CoreCrystalParam {
    std::int32_t coreElemSlot = 0;
    std::int32_t coreElemSlotMax = 0;
    std::int32_t requiredShard = 0;
    std::int32_t elemFire = 0;
    std::int32_t elemIce = 0;
    std::int32_t elemThun = 0;
    std::int32_t elemWind = 0;
};

class PartyXml {
public:
    static constexpr std::int32_t kSlotCount = 10;
    static constexpr std::int32_t kCondCount = 165;
    static constexpr std::int32_t kCoreDriveCount = 10;
    static constexpr int kFileCount = 13;
    static const char* const kFiles[kFileCount];
    static constexpr std::uint32_t kSizeHint = 0x40000;

    static PartyXml* getInstance();
    static void createInstance();
    static void deleteInstance();
    static PartyXml* peekInstance();
    static void registerLoadStep();

    PartyXml();
    ~PartyXml();
    PartyXml(const PartyXml&) = delete;
    PartyXml& operator=(const PartyXml&) = delete;

    // Load indices 0..12 in order; false at the first that fails.
    bool loadAll();
    bool loadStep(int index);

    // Slot getters: a slot outside 0..9 is reported (assertion naming the
    // getter) and gives null; so does a fixed table not loaded yet, quietly.
    const PartyData* getPartyData(std::int32_t slot) const;
    const PartyParamData* getPartyParam(std::int32_t slot) const;
    const std::vector<PartySkillData>* getPartySkill(std::int32_t slot) const;
    const PartyExtraSkillData* getPartyExtraSkillData(std::int32_t slot) const;
    const PartyChainSkillData* getPartyChainSkill(std::int32_t slot) const;
    const std::vector<PartyActionOrderData>* getPartyActionOrderData(std::int32_t slot) const;
    const CoreCrystalParam* getCoreCrystalParam(std::int32_t slot) const;
    const PartyActionOrderCondData* getPartyActionOrderCondData(std::int32_t index) const;
    const CoreLevelData* getCoreLevelData(std::int32_t n) const;
    const CoreChargeData* getCoreChargeData(std::int32_t n) const;
    const CoreDriveData* getCoreDriveData(std::int32_t n) const;
    const CoreDriveCondData* getCoreDriveCondData(std::int32_t n) const;
    void findPartySkillByStartEvent(std::int32_t event, std::int32_t& skill, std::int32_t& slot) const;

    std::vector<PartyData> partyData;
    std::vector<PartyParamData> partyParam;
    std::array<std::vector<PartySkillData>, kSlotCount> partySkill;
    std::vector<PartyExtraSkillData> extraSkill;
    std::vector<PartyChainSkillData> chainSkill;
    std::array<std::vector<PartyActionOrderData>, kSlotCount> actionOrder;
    std::vector<PartyActionOrderCondData> actionOrderCond;
    std::vector<CoreLevelData> coreLevel;
    std::vector<CoreChargeData> coreCharge;
    std::vector<CoreDriveData> coreDrive;
    std::vector<CoreDriveCondData> coreDriveCond;
    std::vector<CoreCrystalParam> coreCrystal;

private:
    std::array<std::unique_ptr<FileXmlLoader>, kFileCount> loaders_;
};
