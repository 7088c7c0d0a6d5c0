#include "game/data/party/PartyDataManager.h"

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/battle/SkillUtil.h"
#include "game/chara/Party.h"
#include "game/data/tags/TagLists.h"
#include "game/save/UserDataItem.h"

namespace {

constexpr std::int32_t kEquipQuality = 30;

bool partyDataManagerValidSlot(std::int32_t slot) {
    return static_cast<std::uint32_t>(slot) < std::uint32_t(PartyXml::kSlotCount);
}

PartyXml& xml() { return *PartyXml::getInstance(); }

const PartyData kDefaultPartyData{};

}  // namespace

const PartyData* PartyDataManager::getPartyData(std::int32_t slot) {
    if (!partyDataManagerValidSlot(slot)) return &kDefaultPartyData;
    const PartyData* d = xml().getPartyData(slot);
    return d ? d : &kDefaultPartyData;
}

std::int32_t PartyDataManager::getPartyCharaTag(std::int32_t slot) {
    return partyDataManagerValidSlot(slot) ? getPartyData(slot)->chara : -1;
}
std::int32_t PartyDataManager::getGenderTag(std::int32_t slot) {
    return partyDataManagerValidSlot(slot) ? getPartyData(slot)->gender : -1;
}
std::int32_t PartyDataManager::getPartyRangeTag(std::int32_t slot) {
    return partyDataManagerValidSlot(slot) ? getPartyData(slot)->partyRange : -1;
}
bool PartyDataManager::isAlchemist(std::int32_t slot) {
    return partyDataManagerValidSlot(slot) && getPartyData(slot)->alchemist;
}

const char* PartyDataManager::getPartyTagName(std::int32_t slot) {
    if (!partyDataManagerValidSlot(slot) || slot >= convertTagName::lists::Party.count) return "MissingNumber";
    return convertTagName::lists::Party.names[slot];
}

void PartyDataManager::getAttList(std::int32_t slot, std::vector<std::int32_t>& out) {
    const PartyData* d = xml().getPartyData(slot);
    if (!d) return;
    for (std::int32_t a : d->att)
        if (a != -1) out.push_back(a);
}

std::int32_t PartyDataManager::getPartyTagFromChara(std::int32_t chara) {
    for (std::int32_t s = 0; s < PartyXml::kSlotCount; ++s)
        if (getPartyData(s)->chara == chara) return s;
    return -1;
}

std::int32_t PartyDataManager::getBaseParam(std::int32_t slot, std::int32_t level, std::int32_t id) {
    if (!partyDataManagerValidSlot(slot) || level < 1 || level > PartyParamData::kLevels || id < 2 || id > 7) return 0;
    const PartyParamData* p = xml().getPartyParam(slot);
    return p ? p->value[level - 1][id - 2] : 0;
}

const PartyReactionData* PartyDataManager::getReactionList(std::int32_t slot) {
    static const PartyReactionData kEmpty[1] = {{{-1, 0, 0, 0}}};
    if (!partyDataManagerValidSlot(slot) || slot <= 1) return kEmpty;
    return nullptr;
}

const PartySkillData* PartyDataManager::getSkillData(std::int32_t slot, std::int32_t n) {
    if (!partyDataManagerValidSlot(slot)) return nullptr;
    const auto& list = xml().partySkill[std::size_t(slot)];
    return static_cast<std::uint32_t>(n) < list.size() ? &list[std::size_t(n)] : nullptr;
}

std::int32_t PartyDataManager::getSkillNum(std::int32_t slot) {
    return partyDataManagerValidSlot(slot) ? std::int32_t(xml().partySkill[std::size_t(slot)].size()) : 0;
}

void PartyDataManager::getSkillTagList(std::int32_t slot, std::vector<std::int32_t>& out) {
    if (!partyDataManagerValidSlot(slot)) return;
    for (const PartySkillData& d : xml().partySkill[std::size_t(slot)]) out.push_back(d.skill);
}

bool PartyDataManager::checkSkillEnable(std::int32_t slot, std::int32_t n, std::int32_t level) {
    const PartySkillData* d = getSkillData(slot, n);
    return d && SkillUtil::isSkillEnable(*d, level);
}

std::int32_t PartyDataManager::calcSkillLevel(std::int32_t slot, std::int32_t n) {
    const PartySkillData* d = getSkillData(slot, n);
    if (!d) return 0;
    const std::int32_t o = d->original;
    if (o == -1 || !partyDataManagerValidSlot(slot)) return 0;
    const auto& list = xml().partySkill[std::size_t(slot)];
    std::int32_t c = 0;
    for (std::int32_t i = 0; i < std::int32_t(list.size()); ++i) {
        if (i == o && list[std::size_t(i)].original == -1) {
            ++c;
        } else if (list[std::size_t(i)].original == o) {
            if (i == n) break;
            ++c;
        }
    }
    if (c >= 3) vexa::ReportAssertion(__FILE__, __LINE__, "PartyDataManager::calcSkillLevel");
    return c;
}

std::int32_t PartyDataManager::getReplaceSkill(std::int32_t slot, std::int32_t n) {
    const PartySkillData* d = getSkillData(slot, n);
    return d && d->original != -1 ? d->original : n;
}

std::int32_t PartyDataManager::getNextSkill(std::int32_t slot, std::int32_t n) {
    const PartySkillData* d = getSkillData(slot, n);
    return d && d->nextIndex != -1 ? d->nextIndex : n;
}

std::int32_t PartyDataManager::getMaxLevelSkillIndex(std::int32_t slot, std::int32_t n) {
    const PartySkillData* d = getSkillData(slot, n);
    const std::int32_t b = d && d->original != -1 ? d->original : n;
    const PartySkillData* base = getSkillData(slot, b);
    if (!base) return n;
    std::int32_t x = base->nextIndex;
    if (x == -1 || x == b) return n;
    const std::int32_t limit = getSkillNum(slot);
    std::int32_t cur = b;
    std::int32_t steps = 0;
    while (x >= 0 && x != cur) {
        cur = x;
        const PartySkillData* r = getSkillData(slot, x);
        if (r && r->nextIndex != -1) x = r->nextIndex;
        if (++steps > limit) {
            vexa::ReportAssertion(__FILE__, __LINE__, "PartyDataManager::getMaxLevelSkillIndex");
            return n;
        }
    }
    return x;
}

bool PartyDataManager::isTacticsSkill(std::int32_t slot, std::int32_t n, std::int32_t lv) {
    const PartySkillData* d = getSkillData(slot, n);
    if (!d) return false;
    return (d->tacticsStart == -1 || d->tacticsStart <= lv) && (d->tacticsEnd == -1 || d->tacticsEnd >= lv);
}

bool PartyDataManager::isExtraSkill(std::int32_t slot, std::int32_t n) {
    const PartySkillData* d = getSkillData(slot, n);
    const PartyExtraSkillData* e = d ? xml().getPartyExtraSkillData(slot) : nullptr;
    return e && d->skill == e->extraSkill;
}

bool PartyDataManager::isShiftSkill(std::int32_t slot, std::int32_t n) {
    const PartySkillData* d = getSkillData(slot, n);
    const PartyExtraSkillData* e = d ? xml().getPartyExtraSkillData(slot) : nullptr;
    return e && d->skill == e->shiftSkill;
}

bool PartyDataManager::isAnyShiftSkill(std::int32_t skill) {
    for (std::int32_t s = 0; s < PartyXml::kSlotCount; ++s) {
        const PartyExtraSkillData* e = xml().getPartyExtraSkillData(s);
        if (e && e->shiftSkill == skill) return true;
    }
    return false;
}

const PartyExtraSkillData* PartyDataManager::getExtraSkillData(std::int32_t slot) {
    return xml().getPartyExtraSkillData(slot);
}
const PartyChainSkillData* PartyDataManager::getChainSkill(std::int32_t slot) {
    return xml().getPartyChainSkill(slot);
}

void PartyDataManager::getActionOrderDataList(std::int32_t slot,
                                              std::vector<const PartyActionOrderData*>& out) {
    if (!partyDataManagerValidSlot(slot)) return;
    out.clear();
    for (const PartyActionOrderData& d : xml().actionOrder[std::size_t(slot)]) out.push_back(&d);
}

bool PartyDataManager::isActionOrderSkill(std::int32_t slot, std::int32_t skillNo) {
    if (!partyDataManagerValidSlot(slot) || skillNo < 0) return false;
    for (const PartyActionOrderData& d : xml().actionOrder[std::size_t(slot)])
        if (d.skillNo == skillNo) return true;
    return false;
}

const PartyActionOrderCondData* PartyDataManager::getActionOrderCondData(std::int32_t index) {
    return xml().getPartyActionOrderCondData(index);
}

const CoreChargeData* PartyDataManager::getCoreChargeData(std::int32_t n) {
    return xml().getCoreChargeData(n);
}
std::int32_t PartyDataManager::getCoreChargeMax(std::int32_t slot, std::int32_t n) {
    const CoreChargeData* d = partyDataManagerValidSlot(slot) ? xml().getCoreChargeData(n) : nullptr;
    return d ? d->slot[slot].ccMax : 0;
}
std::int32_t PartyDataManager::getCoreChargeInit(std::int32_t slot, std::int32_t n) {
    const CoreChargeData* d = partyDataManagerValidSlot(slot) ? xml().getCoreChargeData(n) : nullptr;
    return d ? d->slot[slot].ccInit : 0;
}
const CoreLevelData* PartyDataManager::getCoreLevelData(std::int32_t n) { return xml().getCoreLevelData(n); }
const CoreCrystalParam* PartyDataManager::getCoreCrystalParam(std::int32_t slot) {
    return xml().getCoreCrystalParam(slot);
}
const CoreDriveData* PartyDataManager::getCoreDriveData(std::int32_t drive) {
    return xml().getCoreDriveData(drive);
}
std::int32_t PartyDataManager::getSpSkillTag(std::int32_t drive) {
    const CoreDriveData* d = xml().getCoreDriveData(drive);
    return d ? d->skill : -1;
}
std::int32_t PartyDataManager::getTacticsMaxSkillTag(std::int32_t drive) {
    const CoreDriveData* d = xml().getCoreDriveData(drive);
    return d ? d->tacticsMaxSkill : -1;
}
const CoreDriveCondData* PartyDataManager::getCoreDriveCondData(std::int32_t cond) {
    return xml().getCoreDriveCondData(cond);
}
const CoreDriveCondData* PartyDataManager::getCoreDriveCondDataByDrive(std::int32_t drive) {
    const CoreDriveData* d = xml().getCoreDriveData(drive);
    return d ? xml().getCoreDriveCondData(d->cond) : nullptr;
}

void PartyDataManager::setPartyData(std::int32_t slot, Party& m) {
    if (!partyDataManagerValidSlot(slot)) {
        vexa::DebugPrint("PartyDataManager::setPartyData error PARTY_TAG is out of range\n");
        return;
    }
    const PartyData d = *getPartyData(slot);
    for (std::int32_t& p : m.param) p = 0;
    for (int k = 0; k < 10; ++k) m.param[2 + k] = d.param[k];
    for (int k = 0; k < 16; ++k) m.param[12 + k] = d.spParam[k];
    m.param[0] = m.param[2];
    m.param[1] = m.param[3];
    if (d.lv > 0) m.level = d.lv;
    for (int k = 0; k < Party::kEquipCount; ++k) {
        m.equip[k] = ItemUnit(d.equip[k]);
        m.equip[k].setQuality(kEquipQuality, true);
        m.equip[k].setID(UserDataItem::generateItemUnitID());
    }
    Party::setEquipQuality(m);
    m.exp = d.exp;
    const CoreCrystalParam* c = xml().getCoreCrystalParam(slot);
    const CoreCrystalParam core = c ? *c : CoreCrystalParam{};
    m.coreChargeLevel = 0;
    m.coreChargeShard = 0;
    m.coreElementLevel[0] = core.elemFire;
    m.coreElementLevel[1] = core.elemIce;
    m.coreElementLevel[2] = core.elemThun;
    m.coreElementLevel[3] = core.elemWind;
    for (std::int32_t& s : m.coreElementShard) s = 0;
    m.coreElementSlot = core.coreElemSlot;
    m.coreElementTag[0] = m.coreElementTag[1] = -1;
    m.coreDrive = -1;
}
