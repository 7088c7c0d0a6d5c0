#include "game/item/ItemUnit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "engine/core/Random.h"
#include "game/battle/AttDataManager.h"
#include "game/item/ItemData.h"
#include "game/item/ItemInc.h"
#include "game/item/ItemList.h"
#include "game/item/ItemXml.h"
#include "game/mix/RangeCheckCast.h"
#include "game/save/UserDataItem.h"
#include "game/save/UserDataKnowledge.h"

namespace {

constexpr std::int32_t kActAddCategory = 238;
constexpr std::int32_t kActAddElement = 417;
constexpr std::int32_t kActAddElementPoint = 418;
constexpr std::int32_t kActAddExpansion = 416;
constexpr std::int32_t kActChangeRange = 190;
constexpr std::int32_t kActCoreChargeDown = 356;
constexpr std::int32_t kActChangeCC = 424;
constexpr std::int32_t kQualityMax = 999;

constexpr std::int32_t kElementAddend[6] = {-1, 0, 0, 1, 2, 3};
constexpr std::int32_t kReductionFactor[6] = {1, 2, 3, 4, 6, 10};
constexpr std::int32_t kGemCostFactor[6] = {1, 3, 4, 6, 9, 15};
constexpr std::int32_t kEvolveLinkAddend[6] = {3, 6, 9, 12, 18, 30};

bool noQualityKind(const ITEM_DATA* d) {
    return d && (d->kindTag == std::uint32_t(itemdata::kKindBook) ||
                 d->kindTag == std::uint32_t(itemdata::kKindExpendable));
}

bool validPotential(std::int32_t tag) { return tag >= 0 && tag < itemdata::kPotentialCount; }

// A value of an act entry's first range, scaled by quality where the act
// says so; second-range values are never scaled.
std::int32_t scaled(std::int32_t v, std::int32_t act, std::int32_t quality) {
    if (!ItemList::isQualityScaledAct(act, 0, float(quality))) return v;
    return ItemList::calcEffQualityValue(v, act, quality);
}

std::int32_t draw(const ITEM_EFFECT_ACT& a, std::int32_t range) {
    return range == 0 ? randRange(a.min1, a.max1) : randRange(a.min2, a.max2);
}

}  // namespace

// ---- ring-field state

bool ItemUnitMixFieldState::getOpenFlag(std::uint32_t ring) const {
    if (!VEXA_ASSERT(ring < kRingCount)) return false;
    return (openFlags >> ring) & 1u;
}
void ItemUnitMixFieldState::setOpenFlag(std::uint32_t ring, bool on) {
    if (!VEXA_ASSERT(ring < kRingCount)) return;
    openFlags = on ? (openFlags | (1u << ring)) : (openFlags & ~(1u << ring));
}
bool ItemUnitMixFieldState::getPutFlag(std::uint32_t ring) const {
    if (!VEXA_ASSERT(ring < kRingCount)) return false;
    return (putFlags >> ring) & 1u;
}
void ItemUnitMixFieldState::setPutFlag(std::uint32_t ring, bool on) {
    if (!VEXA_ASSERT(ring < kRingCount)) return;
    putFlags = on ? (putFlags | (1u << ring)) : (putFlags & ~(1u << ring));
}

bool ItemUnitMixFieldState::addEssence(std::int32_t kind, std::uint32_t ring) {
    if (!VEXA_ASSERT(ring < kEssenceRings)) return false;
    for (int s = 0; s < 4; ++s) {
        if (essenceRing[s] < kEssenceRings) continue;
        essenceRing[s] = std::uint16_t(Mix::RangeCheckCastInner<int, short>::Cast(std::int32_t(ring)));
        essenceKind[s] = std::uint8_t(Mix::RangeCheckCastInner<int, char>::Cast(kind));
        return true;
    }
    vexa::ReportAssertion(__FILE__, __LINE__, "ItemUnitMixFieldState::addEssence");
    return false;
}

bool ItemUnitMixFieldState::getEssence(std::uint32_t slot, std::int32_t& kind, std::int32_t& ring) const {
    if (slot > 3) {
        kind = -1;
        ring = -1;
        return false;
    }
    kind = essenceKind[slot] == 0xFF ? -1 : essenceKind[slot];
    ring = essenceRing[slot];
    return (essenceKind[slot] == 0xFF || essenceKind[slot] <= 31) && essenceRing[slot] < kEssenceRings;
}

void ItemUnitMixFieldState::clearEssence() {
    for (int s = 0; s < 4; ++s) {
        essenceRing[s] = 0xFFFF;
        essenceKind[s] = 0xFF;
    }
}

// ---- construction

ItemUnit::ItemUnit(std::int32_t tag) {
    clear();
    if (tag != -1) setItemTag(tag);
}

void ItemUnit::clear() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    m_id = -1;
    m_itemTag = -1;
    m_level = 1;
    m_baseLevel = -1;
    clearPotential();
    for (auto& e : m_effTag) e = -1;
    m_evEffTag = -1;
    for (auto& r : m_mixField.essenceRing) r = 0xFFFF;
}

void ItemUnit::setItemTag(std::int32_t tag) {
    m_quality = 50;
    m_itemTag = std::int16_t(tag);
    clearEff(true);
    if (const ITEM_STATUS_DATA* s = ItemXml::getStatusData(tag)) {
        for (std::uint32_t i = 0; i < 3; ++i) setPotentialDirect(i, std::int32_t(s->pot[i]), 1);
        for (int i = 0; i < 3; ++i)
            if (s->eff[i] != std::uint32_t(itemdata::kEffectNone)) m_effTag[i] = std::int16_t(s->eff[i]);
    }
    if (const ITEM_DATA* d = ItemXml::getItemData(tag)) {
        m_level = d->lv;
        m_baseLevel = d->lv;
        m_num = 1;
        if (noQualityKind(d)) m_quality = m_baseQuality = -1;
    } else {
        m_num = 1;
    }
}

void ItemUnit::assignID() { m_id = UserDataItem::generateItemUnitID(); }

void ItemUnit::setBonusElementValue(std::int32_t v) {
    m_bonusElementValue = Mix::RangeCheckCastInner<int, char>::Cast(v);
}

// ---- quality

namespace {
std::int16_t clampQuality(std::int32_t q, const ITEM_DATA* d) {
    if (q < 0 || q > kQualityMax) {
        vexa::ReportWarning(__FILE__, __LINE__, "ItemUnit::setQuality");
        q = std::clamp(q, 0, kQualityMax);
    }
    return noQualityKind(d) ? std::int16_t(-1) : std::int16_t(q);
}
}  // namespace

void ItemUnit::setQuality(std::int32_t q, bool alsoBase) {
    m_quality = clampQuality(q, ItemXml::getItemData(m_itemTag));
    if (alsoBase) m_baseQuality = m_quality;
}

void ItemUnit::setBaseQuality(std::int32_t q) {
    m_baseQuality = clampQuality(q, ItemXml::getItemData(m_itemTag));
}

// ---- effects

std::int32_t ItemUnit::getEff(std::uint32_t i) const {
    if (i < 4) return m_effTag[i];
    if (i < 7) {
        if (m_evEffTag == -1) return -1;
        const ITEM_EV_EFFECT_DATA* ev = ItemXml::getEvEffectData(m_evEffTag);
        if (!VEXA_ASSERT(ev)) return -1;
        return std::int32_t(ev->effTag[i - 4]);
    }
    vexa::ReportAssertion(__FILE__, __LINE__, "ItemUnit::getEff");
    return -1;
}

bool ItemUnit::setEff(std::int32_t tag) {
    for (int i = 0; i < 4; ++i) {
        if (m_effTag[i] == tag) return false;
        if (m_effTag[i] == -1) {
            if (tag != itemdata::kEffectNone) m_effTag[i] = std::int16_t(tag);
            return true;
        }
    }
    return false;
}

void ItemUnit::setEff(std::uint32_t slot, std::int32_t tag, bool warn) {
    if (warn) vexa::ReportWarning(__FILE__, __LINE__, "ItemUnit::setEff");
    if (tag == itemdata::kEffectNone) return;
    if (!VEXA_ASSERT(slot < 4)) return;
    m_effTag[slot] = std::int16_t(tag);
}

void ItemUnit::clearEff(bool withEv) {
    for (auto& e : m_effTag) e = -1;
    if (withEv) m_evEffTag = -1;
}

std::int32_t ItemUnit::getValidEff(std::int32_t i, bool withEv) const {
    const std::uint32_t end = withEv ? 7 : 4;
    std::int32_t n = 0;
    for (std::uint32_t s = 0; s < end; ++s) {
        const std::int32_t e = getEff(s);
        if (e == -1 || e == itemdata::kEffectNone) continue;
        if (n++ == i) return e;
    }
    return -1;
}

bool ItemUnit::hasEff(std::int32_t tag, bool withEv) const {
    const std::uint32_t end = withEv ? 7 : 4;
    for (std::uint32_t s = 0; s < end; ++s)
        if (getEff(s) == tag) return true;
    return false;
}

std::int32_t ItemUnit::convertPotential2Effect(std::int32_t tag) {
    if (!validPotential(tag)) return -1;
    const ITEM_POTENTIAL_DATA* p = ItemXml::getPotentialData(tag);
    if (!p) return -1;
    for (const ITEM_POTENTIAL_SUB& s : p->sub) {
        if (s.subTag != std::uint32_t(itemdata::kSubUseEffect)) continue;
        if (ItemXml::isLevelPotential(p)) vexa::DebugPrint("bad potential data (tag=%d)! \n", tag);
        return s.min;
    }
    return -1;
}

template <class F>
void ItemUnit::forEachEffect(F&& f) const {
    for (std::uint32_t s = 0; s < 7; ++s) {
        const std::int32_t e = getEff(s);
        if (e != -1) f(e);
    }
    for (std::uint32_t s = 0; s < 3; ++s) {
        const std::int32_t e = convertPotential2Effect(getPotentialTag(s, true));
        if (e != -1) f(e);
    }
}

bool ItemUnit::hasEffAtt(std::int32_t act) const {
    bool found = false;
    forEachEffect([&](std::int32_t e) {
        if (const ITEM_EFFECT_DATA* d = ItemXml::getEffectData(e))
            for (const ITEM_EFFECT_ACT& a : d->act) found = found || std::int32_t(a.actTag) == act;
    });
    return found;
}

std::int32_t ItemUnit::getHitSe() const {
    for (std::uint32_t s = 0; s < 7; ++s) {
        const ITEM_EFFECT_DATA* d = ItemXml::getEffectData(getEff(s));
        if (d && d->hitSe < 20002u) return std::int32_t(d->hitSe);
    }
    return -1;
}

void ItemUnit::getEffValue(std::int32_t act, std::int32_t& a, std::int32_t& b) const {
    std::vector<EffectValueRecord> list;
    listupEffData(list, 0);
    for (const EffectValueRecord& r : list) {
        if (r.act != act) continue;
        switch (act) {
            case 132:
            case 162:
                a = r.range1[0];
                b = r.range2[0];
                break;
            case 154:
            case 163:
                a = r.range1[0];
                break;
            case 161:
                a = 1;
                break;
            default:
                a = randRange(r.range1[0], r.range1[1]);
                b = randRange(r.range2[0], r.range2[1]);
                break;
        }
    }
}

// ---- potentials

bool ItemUnit::getIsLockedPotential(std::uint32_t slot) const {
    if (!VEXA_ASSERT(slot < 3)) return false;
    return (m_flags >> (3 + slot)) & 1u;
}

void ItemUnit::setIsLockedPotential(std::uint32_t slot, bool on) {
    if (!VEXA_ASSERT(slot < 3)) return;
    setFlag(std::uint8_t(kFlagLock0 << slot), on);
}

std::int32_t ItemUnit::getPotentialTag(std::uint32_t slot, bool skipLocked) const {
    if (!VEXA_ASSERT(slot < 3)) return -1;
    if (skipLocked && getIsLockedPotential(slot)) return -1;
    return m_potentialTag[slot] == itemdata::kPotentialEmpty ? -1 : m_potentialTag[slot];
}

std::int32_t ItemUnit::getPotentialLevel(std::uint32_t slot, bool skipLocked) const {
    if (getPotentialTag(slot, skipLocked) == -1) return -1;
    return m_potentialLevel[slot];
}

void ItemUnit::getPotentialData(std::uint32_t slot, std::int32_t& tag, std::int32_t& level,
                                bool skipLocked) const {
    tag = -1;
    level = -1;
    if (slot >= 3 || (skipLocked && getIsLockedPotential(slot))) return;
    tag = m_potentialTag[slot] == itemdata::kPotentialEmpty ? -1 : m_potentialTag[slot];
    level = m_potentialLevel[slot];
}

void ItemUnit::setPotentialDirect(std::uint32_t slot, std::int32_t tag, std::int32_t level) {
    if (!VEXA_ASSERT(slot < 3)) return;
    if (tag == -1) {
        m_potentialTag[slot] = itemdata::kPotentialEmpty;
        m_potentialLevel[slot] = 1;
        return;
    }
    const ITEM_POTENTIAL_DATA* p = ItemXml::getPotentialData(tag);
    std::int32_t stored = 1;
    if (p && std::uint8_t(p->max_level) < 255)
        stored = std::max(1, std::min(level, std::int32_t(p->max_level)));
    m_potentialTag[slot] = std::int16_t(tag);
    m_potentialLevel[slot] = std::uint8_t(stored);
}

void ItemUnit::setPotential(std::uint32_t slot, std::int32_t tag, std::int32_t level) {
    setPotentialDirect(slot, tag, level);
    if (validPotential(tag)) UserDataKnowledge::setPotentialKnowledge(tag, UserDataKnowledge::kItemLevelMax);
}

bool ItemUnit::addPotentialDirect(std::int32_t tag, std::int32_t level) {
    for (std::uint32_t s = 0; s < 3; ++s) {
        if (getIsLockedPotential(s)) continue;  // a locked trait is occupied
        const std::int32_t t = getPotentialTag(s, true);
        if (t == tag) return false;
        if (t == -1) {
            setPotentialDirect(s, tag, level);
            return true;
        }
    }
    return false;
}

bool ItemUnit::addPotential(std::int32_t tag, std::int32_t level) {
    const bool added = addPotentialDirect(tag, level);
    if (added && validPotential(tag))
        UserDataKnowledge::setPotentialKnowledge(tag, UserDataKnowledge::kItemLevelMax);
    return added;
}

void ItemUnit::clearPotential() {
    for (int s = 0; s < 3; ++s) {
        m_potentialTag[s] = itemdata::kPotentialEmpty;
        m_potentialLevel[s] = 1;
    }
}

bool ItemUnit::hasPotential(std::int32_t tag, bool skipLocked) const {
    for (std::uint32_t s = 0; s < 3; ++s)
        if (getPotentialTag(s, skipLocked) == tag) return true;
    return false;
}

bool ItemUnit::hasPotentialSubTag(std::int32_t sub) const {
    for (std::uint32_t s = 0; s < 3; ++s) {
        const ITEM_POTENTIAL_DATA* p = ItemXml::getPotentialData(getPotentialTag(s, true));
        if (!p) continue;
        for (const ITEM_POTENTIAL_SUB& e : p->sub)
            if (std::int32_t(e.subTag) == sub) return true;
    }
    return false;
}

std::int32_t ItemUnit::countPotential() const {
    std::int32_t n = 0;
    for (std::int16_t t : m_potentialTag) n += validPotential(t) ? 1 : 0;
    return n;
}

// ---- categories and elements

bool ItemUnit::hasCategory(std::int32_t cat) const {
    if (static_cast<std::uint32_t>(cat) >= std::uint32_t(itemdata::kCategoryCount)) return false;
    const ITEM_DATA* d = ItemXml::getItemData(m_itemTag);
    if (!d) {
        vexa::DebugPrint("!? WARNING: fail to get base_data. ?!\n");
        return false;
    }
    for (std::uint32_t c : d->cat)
        if (c == std::uint32_t(cat)) return true;
    for (std::uint32_t s = 0; s < 7; ++s)
        if (const ITEM_EFFECT_DATA* e = ItemXml::getEffectData(getEff(s)))
            for (const ITEM_EFFECT_ACT& a : e->act)
                if (a.actTag == std::uint32_t(kActAddCategory) && a.max1 == cat) return true;
    return false;
}

bool ItemUnit::hasCategoryFirst(std::int32_t cat) const {
    if (static_cast<std::uint32_t>(cat) >= std::uint32_t(itemdata::kCategoryCount)) return false;
    const ITEM_DATA* d = ItemXml::getItemData(m_itemTag);
    if (!d) {
        vexa::DebugPrint("!? WARNING: fail to get base_data. ?!\n");
        return false;
    }
    return d->cat[0] == std::uint32_t(cat);
}

void ItemUnit::listupCategory(std::vector<std::int32_t>& out, bool withEff) const {
    out.clear();
    auto add = [&](std::int32_t c) {
        if (static_cast<std::uint32_t>(c) >= std::uint32_t(itemdata::kCategoryCount)) return;
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    };
    if (const ITEM_DATA* d = ItemXml::getItemData(m_itemTag))
        for (std::uint32_t c : d->cat) add(std::int32_t(c));
    if (!withEff) return;
    for (std::uint32_t s = 0; s < 7; ++s)
        if (const ITEM_EFFECT_DATA* e = ItemXml::getEffectData(getEff(s)))
            for (const ITEM_EFFECT_ACT& a : e->act)
                if (a.actTag == std::uint32_t(kActAddCategory)) add(a.max1);
}

void ItemUnit::getElementFlags(std::uint8_t out[4]) const {
    if (const ITEM_DATA* d = ItemXml::getItemData(m_itemTag)) {
        out[0] = d->elemFire;
        out[1] = d->elemIce;
        out[2] = d->elemThunder;
        out[3] = d->elemAir;
    }
    std::vector<ITEM_EFFECT_ACT> list;
    addEffElements(list, kActAddElement, 0);
    for (const ITEM_EFFECT_ACT& a : list) {
        if (!VEXA_ASSERT(static_cast<std::uint32_t>(a.min1) <= 3)) continue;
        out[a.min1] = 1;
    }
}

bool ItemUnit::hasElement(std::uint32_t e) const {
    if (!VEXA_ASSERT(e <= 3)) return false;
    std::uint8_t flags[4] = {0, 0, 0, 0};
    getElementFlags(flags);
    return flags[e] != 0;
}

std::int32_t ItemUnit::calcElementValue() const {
    const ITEM_DATA* d = ItemXml::getItemData(m_itemTag);
    std::int32_t v = m_bonusElementValue + (d ? d->elemValue : 0) +
                     calcEffParamTotal(kActAddElementPoint, 0) + kElementAddend[getGradeRank()];
    return v < 0 ? 0 : v;
}

// ---- parameters

std::int32_t ItemUnit::calcEffParamTotal(std::int32_t act, std::int32_t range) const {
    std::int32_t sum = 0;
    forEachEffect([&](std::int32_t e) {
        const ITEM_EFFECT_DATA* d = ItemXml::getEffectData(e);
        if (!d) return;
        for (const ITEM_EFFECT_ACT& a : d->act) {
            if (std::int32_t(a.actTag) != act) continue;
            const std::int32_t v = draw(a, range);
            sum += range == 0 ? scaled(v, act, m_quality) : v;
        }
    });
    return sum;
}

void ItemUnit::addEffParams(std::map<std::int32_t, std::int32_t>& out, std::int32_t act) const {
    forEachEffect([&](std::int32_t e) {
        const ITEM_EFFECT_DATA* d = ItemXml::getEffectData(e);
        if (!d) return;
        for (const ITEM_EFFECT_ACT& a : d->act)
            if (std::int32_t(a.actTag) == act) out[draw(a, 0)] += draw(a, 1);
    });
}

void ItemUnit::addEffElements(std::vector<ITEM_EFFECT_ACT>& out, std::int32_t act, std::int32_t range) const {
    forEachEffect([&](std::int32_t e) {
        const ITEM_EFFECT_DATA* d = ItemXml::getEffectData(e);
        if (!d) return;
        for (const ITEM_EFFECT_ACT& a : d->act) {
            if (std::int32_t(a.actTag) != act) continue;
            ITEM_EFFECT_ACT copy = a;
            std::int32_t v = draw(a, range);
            if (range == 0) {
                v = scaled(v, act, m_quality);
                copy.min1 = copy.max1 = v;
            } else {
                copy.min2 = copy.max2 = v;
            }
            out.push_back(copy);
        }
    });
}

std::int32_t ItemUnit::calcPotentialParam(std::int32_t subTag, bool average) const {
    std::int32_t sum = 0;
    for (std::uint32_t s = 0; s < 3; ++s) {
        const std::int32_t t = getPotentialTag(s, true);
        if (!validPotential(t)) continue;
        sum += ItemList::calcSub(t, m_potentialLevel[s], subTag, average);
    }
    return sum;
}

std::int32_t ItemUnit::calcExpansion() const { return calcEffParamTotal(kActAddExpansion, 0); }

std::int32_t ItemUnit::getEquipParam(std::int32_t p, std::int32_t percent) const {
    if (static_cast<std::uint32_t>(p) > 30) return 0;
    std::int32_t v = 0;
    if (p <= 4) {
        const ITEM_DATA* d = ItemXml::getItemData(m_itemTag);
        if (d && d->useTag == std::uint32_t(itemdata::kUseEquip)) {
            const std::int16_t base[5] = {d->hp, d->mp, d->atk, d->def, d->spd};
            v += base[p];
        }
        v += getBonusParam(std::uint32_t(p));
    }
    std::vector<std::int32_t> acts;
    getEquipParamActList(p, acts);
    auto effectPart = [&](std::int32_t eff) {
        const ITEM_EFFECT_DATA* d = ItemXml::getEffectData(eff);
        if (!d) return;
        for (std::int32_t act : acts)
            for (const ITEM_EFFECT_ACT& a : d->act)
                if (std::int32_t(a.actTag) == act) v += scaled(draw(a, 0), act, m_quality);
    };
    for (std::uint32_t s = 0; s < 7; ++s) {
        const std::int32_t e = getEff(s);
        if (e != -1) effectPart(e);
    }
    std::vector<std::int32_t> subs;
    getEquipParamSubTagList(p, subs);
    for (std::uint32_t s = 0; s < 3; ++s) {
        const std::int32_t t = getPotentialTag(s, true);
        const ITEM_POTENTIAL_DATA* pd = validPotential(t) ? ItemXml::getPotentialData(t) : nullptr;
        if (!pd) continue;
        for (std::int32_t sub : subs)
            for (const ITEM_POTENTIAL_SUB& e : pd->sub) {
                if (std::int32_t(e.subTag) != sub) continue;
                if (sub == itemdata::kSubUseEffect) {
                    if (ItemXml::isLevelPotential(pd)) vexa::DebugPrint("bad potential data! \n");
                    effectPart(e.min);
                    continue;
                }
                const std::int32_t value =
                    ItemList::calcSubValue(e, m_potentialLevel[s], pd->max_level, false);
                v += sub == itemdata::kSubEvolveStatus ? std::int32_t(std::int64_t(value) * percent / 100)
                                                       : value;
            }
    }
    return v;
}

namespace {

// Effects 0..6, then the effects granted by each unlocked potential (every
// sub entry of the use-effect sub tag, value at level 1).
template <class F>
void forEachAttributeEffect(const ItemUnit& unit, F&& visit) {
    for (std::uint32_t s = 0; s < 7; ++s) {
        const std::int32_t e = unit.getEff(s);
        if (e != -1) visit(e);
    }
    for (std::uint32_t s = 0; s < 3; ++s) {
        const ITEM_POTENTIAL_DATA* p = ItemXml::getPotentialData(unit.getPotentialTag(s, true));
        if (!p) continue;
        for (const ITEM_POTENTIAL_SUB& sub : p->sub) {
            if (sub.subTag != std::uint32_t(itemdata::kSubUseEffect)) continue;
            if (ItemXml::isLevelPotential(p)) vexa::DebugPrint("bad potential data! \n");
            visit(sub.min);
        }
    }
}

constexpr std::uint32_t kActPassiveAddAttribute = 133;
constexpr std::uint32_t kActPassiveResistRankUp = 297;

}  // namespace

void ItemUnit::getAttAList(std::vector<std::int32_t>& out) const {
    if (hasPotentialSubTag(itemdata::kSubChangeAttBlessing)) {
        out.push_back(7);
        return;
    }
    forEachAttributeEffect(*this, [&](std::int32_t eff) {
        const ITEM_EFFECT_DATA* d = ItemXml::getEffectData(eff);
        if (!d) return;
        out.push_back(std::int32_t(d->baseAttTag));
        for (const ITEM_EFFECT_ACT& a : d->act)
            if (std::int32_t(a.attTag) != -1) out.push_back(std::int32_t(a.attTag));
    });
}

void ItemUnit::getAttDList(std::vector<std::uint32_t>& out) const {
    forEachAttributeEffect(*this, [&](std::int32_t eff) {
        const ITEM_EFFECT_DATA* d = ItemXml::getEffectData(eff);
        if (!d) return;
        for (const ITEM_EFFECT_ACT& a : d->act) {
            if (a.actTag == kActPassiveAddAttribute) {
                AttDataManager::addAttD(a.attTag, out);
            } else if (a.actTag == kActPassiveResistRankUp && a.min1 != 0) {
                // The magnitude is a step count; a minimum of INT32_MIN
                // cannot be negated and is taken as the largest count.
                const std::int32_t steps = a.min1 == INT32_MIN ? INT32_MAX : std::abs(a.min1);
                AttDataManager::changeResistRank(out, std::int32_t(a.attTag), steps, a.min1 > 0);
            }
        }
    });
}

void ItemUnit::listupEffData(std::vector<EffectValueRecord>& out, std::int32_t use) const {
    auto listEffect = [&](std::int32_t eff, bool blessing) {
        const ITEM_EFFECT_DATA* d = ItemXml::getEffectData(eff);
        if (!d) return;
        for (const ITEM_EFFECT_ACT& a : d->act) {
            if (std::int32_t(a.actTag) < 0) continue;
            EffectValueRecord r;
            r.act = std::int32_t(a.actTag);
            r.att = blessing ? 7 : std::int32_t(a.attTag);
            r.range1[0] = scaled(a.min1, r.act, m_quality);
            r.range1[1] = scaled(a.max1, r.act, m_quality);
            r.range2[0] = a.min2;
            r.range2[1] = a.max2;
            r.baseAtt = std::int32_t(d->baseAttTag);
            out.push_back(r);
        }
    };
    const ItemInc::EffectChangeData* change = ItemInc::FindEffectChange(m_itemTag, use);
    const bool blessing = !change && hasPotentialSubTag(itemdata::kSubChangeAttBlessing);
    for (std::uint32_t s = 0; s < 7; ++s) {
        std::int32_t e = getEff(s);
        if (change && (e == change->sourceEffect || (s == 0 && change->sourceEffect == -1)))
            e = change->effect;
        if (e != -1) listEffect(e, blessing);
    }
    for (std::uint32_t s = 0; s < 3; ++s) {
        const std::int32_t e = convertPotential2Effect(getPotentialTag(s, true));
        if (e != -1) listEffect(e, false);
    }
    while (out.size() < 2) {
        EffectValueRecord empty;
        empty.act = -1;
        empty.att = -1;
        out.push_back(empty);
    }
}

void ItemUnit::getUseRange(std::int32_t out[3], std::int32_t use) const {
    const ITEM_USE_DATA* u = ItemXml::getUseData(m_itemTag);
    out[0] = u ? std::int32_t(u->TargetType) : -1;
    const ItemInc::EffectChangeData* change = ItemInc::FindEffectChange(m_itemTag, use);
    out[1] = change ? change->range : -1;
    if (hasEffAtt(kActChangeRange))
        out[1] = calcEffParamTotal(kActChangeRange, 0);
    else if (out[1] < 0 || out[1] > 6)
        out[1] = u ? std::int32_t(u->EffRange) : -1;
    out[2] = 2;
}

std::int32_t ItemUnit::calcCCCost() const {
    const ITEM_USE_DATA* u = ItemXml::getUseData(m_itemTag);
    if (!u) return 0;
    std::int64_t cost = u->CCCost;
    if (hasEffAtt(kActCoreChargeDown)) {
        const std::int32_t down = calcEffParamTotal(kActCoreChargeDown, 0);
        if (down > 0) cost -= down;
    }
    if (hasEffAtt(kActChangeCC)) cost += calcEffParamTotal(kActChangeCC, 0);
    cost += m_bonusCCCost;
    return std::int32_t(std::clamp<std::int64_t>(cost, 1, 99));
}

// ---- grade and costs

std::int32_t ItemUnit::getCalcGradPoint() const {
    const float q = m_quality > 0 ? float(m_quality) : 0.0f;
    const float Q = std::clamp(std::sqrt(q) * 10.0f, 1.0f, 200.0f);
    float sum = 0.0f;
    for (std::uint32_t s = 0; s < 3; ++s) {
        if (getIsLockedPotential(s)) continue;
        const std::int32_t t = m_potentialTag[s];
        const ITEM_POTENTIAL_DATA* p = validPotential(t) ? ItemXml::getPotentialData(t) : nullptr;
        if (!p) continue;
        sum += float(p->grade);
        if (p->max_level != -1) {
            const float grade = float(p->grade);
            // A grade below 1 cannot weigh a level; report it and leave the
            // level out rather than divide by it.
            if (!VEXA_ASSERT(grade >= 1.0f)) continue;
            sum += std::sqrt(float(p->max_level + 1) / grade) * float(m_potentialLevel[s]) * 0.1f;
        }
    }
    const float P = std::clamp(sum, 0.0f, 200.0f);
    return std::int32_t(P + Q);
}

std::int32_t ItemUnit::getGradeRank() const { return calcItemRank(getCalcGradPoint()); }

std::int32_t ItemUnit::getPotentialGradePoint() const {
    std::int32_t sum = 0;
    for (std::uint32_t s = 0; s < 3; ++s)
        if (const ITEM_POTENTIAL_DATA* p = ItemXml::getPotentialData(getPotentialTag(s, true)))
            sum += p->grade;
    return sum;
}

namespace {
std::int32_t levelCost(const ItemUnit& u, const std::int32_t (&factor)[6]) {
    const ITEM_DATA* d = ItemXml::getItemData(u.getItemTag());
    if (!d) return 0;
    const float root = std::sqrt(float(std::max(0, u.getLevel() + 1)));
    return std::int32_t(float(factor[u.getGradeRank()]) * root * float(d->element));
}
}  // namespace

std::int32_t ItemUnit::calcReductionValue() const { return levelCost(*this, kReductionFactor); }
std::int32_t ItemUnit::calcGemCost() const { return levelCost(*this, kGemCostFactor); }

std::int32_t ItemUnit::calcEvolveLinkCost(bool half) const {
    const ITEM_DATA* d = ItemXml::getItemData(m_itemTag);
    if (!d) return 0;
    std::int32_t v = (kEvolveLinkAddend[getGradeRank()] + m_level) * d->element;
    const std::uint32_t first = d->cat[0];
    if (first >= 32 && first <= 35) v *= 2;
    if (first == 40 && half) v *= 5;
    if (half) v /= 2;
    return v;
}

std::int32_t ItemUnit::getDuplicateCost() const { return ItemList::calcDuplicateCost(*this); }

std::int32_t ItemUnit::getPrice() const {
    const std::int32_t p = ItemList::calcPrice(*this);
    return p < 1 ? 0 : p;
}

std::int32_t ItemUnit::getBasePrice() const {
    const std::int32_t p = ItemList::getPrice(m_itemTag);
    return p < 1 ? 0 : p;
}

// ---- blocks

bool ItemUnit::isEquipment() const {
    const ITEM_DATA* d = ItemXml::getItemData(m_itemTag);
    return d && d->useTag == std::uint32_t(itemdata::kUseEquip);
}

bool ItemUnit::isWeapon() const {
    const ITEM_DATA* d = ItemXml::getItemData(m_itemTag);
    return d && d->kindTag == std::uint32_t(itemdata::kKindWeapon);
}

bool ItemUnit::isMixItem() const { return ItemXml::getRecipeTagByItemTag(m_itemTag) != -1; }

bool ItemUnit::hasUseData() const { return ItemXml::getUseData(m_itemTag) != nullptr; }

const ItemUnitWeaponData& ItemUnit::getWeaponData() const {
    if (!isEquipment())
        vexa::DebugPrint(
            "!? WARNING: item is NOT equipment, but program read weapon data from \"union\". ?!\n");
    return m_weapon;
}

ItemUnitWeaponData& ItemUnit::getWeaponData() {
    static_cast<const ItemUnit*>(this)->getWeaponData();
    return m_weapon;
}

std::int32_t ItemUnit::getBonusParam(std::uint32_t p) const {
    if (!VEXA_ASSERT(p <= 4)) return 0;
    return isEquipment() ? m_weapon.param[p] : 0;
}

bool ItemUnit::checkForgeLevel(const ItemUnitWeaponData& w) {
    return w.forgeLevel == 0 || (w.forgeLevel >= 22 && w.forgeLevel <= 41);
}

const ItemUnitMixFieldState& ItemUnit::getMixFieldState() const {
    if (!isMixItem())
        vexa::DebugPrint(
            "!? WARNING: item is NOT mixed item, but program read mix-field data from \"union\". ?!\n");
    return m_mixField;
}

ItemUnitMixFieldState& ItemUnit::getMixFieldState() {
    static_cast<const ItemUnit*>(this)->getMixFieldState();
    return m_mixField;
}

void ItemUnit::addUseNum(std::int32_t) const { vexa::DebugPrint("WARNING -> ItemUnit::addUseNum\n"); }
void ItemUnit::setUseNum(std::int32_t) const { vexa::DebugPrint("WARNING -> ItemUnit::setUseNum\n"); }
void ItemUnit::setMaxUseNum(std::int32_t) const { vexa::DebugPrint("WARNING -> ItemUnit::setMaxUseNum\n"); }
std::int32_t ItemUnit::getWeaponSlotNum() const {
    vexa::DebugPrint("!! NotImplemented !!\n");
    return 0;
}
std::int32_t ItemUnit::getEquipCost() const {
    vexa::ReportWarning(__FILE__, __LINE__, "ItemUnit::getEquipCost");
    return 5;
}
