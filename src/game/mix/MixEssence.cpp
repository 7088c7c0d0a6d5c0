#include "game/mix/MixEssence.h"

#include <algorithm>
#include <deque>

#include "engine/core/Assert.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemXml.h"
#include "game/mix/MixFieldData.h"
#include "game/mix/MixRingBonus.h"
#include "game/mix/MixSaveDataAccessor.h"
#include "game/mix/MixXml.h"
#include "game/mix/MixingItem.h"

namespace Mix {

namespace {

// Base kinds of the essence effects.
enum : std::int32_t {
    kRemoveLimit = 1,
    kChangeElement = 2,
    kFill = 3,
    kUnlockQuality = 4,
    kIntensify = 5,  // 5..8: base, has element, match element, match material
    kBoost = 9,      // 9..12
    kQuality = 13,   // 13..16
    kFixFirst = 17,  // 17..25: the whole-field pairs
    kFixLast = 25,
};

const MixEssenceEffectData* effectData(std::int32_t index) {
    if (index < 0 || index >= EssenceDataManager::kEssenceCount) return nullptr;
    return MixXml::getInstance()->getMixEssenceEffectData(std::uint32_t(index));
}

bool sameItem(const ItemBoxUnit& a, const ItemBoxUnit& b) { return a.unit && a.unit == b.unit; }

void applyToRing(const EssenceBaseData& e, RingBonus& bonus, std::int32_t elementBefore) {
    switch (e.kind) {
        case kRemoveLimit:
            // An element condition other than the ring's own blocks it.
            if (e.param1 >= 0 && e.param1 <= 3 && e.param1 != elementBefore) return;
            bonus.levelLimitExtension += 1;
            return;
        case kChangeElement:
            bonus.element = e.param1;
            return;
        case kFill:
            bonus.fill += e.param1;
            bonus.qualityUnlock = true;
            return;
        case kUnlockQuality:
            bonus.qualityUnlock = true;
            return;
        default:
            break;
    }
    if (e.kind < kIntensify || e.kind > kQuality + 3) return;
    const std::int32_t pair = e.kind - kIntensify;
    bonus.values[pair].add += e.param1;
    bonus.values[pair].percent += e.param2;
    // The base value of each kind carries its condition element.
    if (pair % 4 == 0) bonus.condition[pair / 4] = e.param3;
}

}  // namespace

Essence::Essence(const ItemBoxUnit& entry, std::int32_t usedCount, std::int32_t index,
                 const MixEssenceEffectData* data)
    : m_box(entry), m_used_count(usedCount), m_index(index), m_data(data) {
    VEXA_ASSERT(m_data != nullptr);
}

Essence::Essence(const Essence& o)
    : m_box(o.m_box), m_used_count(o.m_used_count), m_index(o.m_index), m_data(o.m_data) {
    if (!m_data) vexa::ReportAssertion(__FILE__, __LINE__, "Mix::Essence::Essence");
}

EssenceDataManager::EssenceDataManager(const MixingItem* owner) : m_owner(owner) {
    if (!owner)
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "Mix::EssenceDataManager::EssenceDataManager",
                                   "!!! FATAL_ERROR : ArgumentException !!!");
}

void EssenceDataManager::MakeEssenceList(const void* reserved) {
    if (reserved)
        vexa::ReportSuperWarning(__FILE__, __LINE__, "Mix::EssenceDataManager::MakeEssenceList",
                                 "ArgumentException");
    m_list.clear();
    const auto isEssence = [](const ItemUnit& u) {
        const std::int32_t tag = u.getItemTag();
        if (tag < 0 || tag >= kFieldItemCount) return false;
        const ITEM_DATA* d = ItemXml::getItemData(tag);
        return d && d->essence < std::uint32_t(kEssenceCount);
    };
    std::vector<ItemBoxUnit> entries;
    itembox::container().listupIf(isEssence, entries);
    if (SaveDataAccessor::IsOpeningStretch()) itembox::basket().listupIf(isEssence, entries);
    m_list.reserve(entries.size());
    for (const ItemBoxUnit& entry : entries) {
        const std::int32_t index = std::int32_t(ItemXml::getItemData(entry.unit->getItemTag())->essence);
        m_list.emplace_back(entry, 0, index, effectData(index));
    }
    std::sort(m_list.begin(), m_list.end(), [](const Essence& a, const Essence& b) {
        const std::int32_t pa = a.m_data ? a.m_data->pri : 0x7FFFFFFF;
        const std::int32_t pb = b.m_data ? b.m_data->pri : 0x7FFFFFFF;
        if (pa != pb) return pa < pb;
        return a.m_box.unit->getItemTag() < b.m_box.unit->getItemTag();
    });
}

bool EssenceDataManager::passes(const Essence& e, bool hasRing, bool recipeRing,
                                bool wholeFieldAllowed) const {
    const bool isAll = e.m_data && e.m_data->isAll;
    if (!hasRing) return isAll;
    if (isAll) return wholeFieldAllowed;
    return !recipeRing;
}

void EssenceDataManager::listFiltered(bool hasRing, bool recipeRing, bool wholeFieldAllowed,
                                      const std::int32_t& itemTag, std::vector<Essence>& out) const {
    out.clear();
    if (itemTag < 0 || itemTag >= kFieldItemCount || !ItemXml::getItemData(itemTag)) return;
    for (const Essence& e : m_list)
        if (passes(e, hasRing, recipeRing, wholeFieldAllowed)) out.push_back(e);
    if (!m_owner) return;
    m_owner->forEachMaterial(
        [&out](const Material& m) {
            auto it = std::find_if(out.begin(), out.end(),
                                   [&m](const Essence& e) { return sameItem(e.m_box, m.box); });
            if (it == out.end()) return;
            ++it->m_used_count;
            if (it->m_box.unit->getNum() <= it->m_used_count) out.erase(it);
        },
        false);
}

void EssenceDataManager::GetEssenceList(const RingData* ring, bool wholeFieldAllowed,
                                        const std::int32_t& itemTag, std::vector<Essence>& out) const {
    listFiltered(ring != nullptr, ring && ring->IsRecipeRing(), wholeFieldAllowed, itemTag, out);
}

void EssenceDataManager::GetEssenceListAsItem(const RingData* ring, bool wholeFieldAllowed,
                                              const std::int32_t& itemTag,
                                              std::vector<ItemBoxUnit>& out) const {
    std::vector<Essence> list;
    GetEssenceList(ring, wholeFieldAllowed, itemTag, list);
    out.clear();
    out.reserve(list.size());
    for (const Essence& e : list) out.push_back(e.m_box);
}

bool EssenceDataManager::hasUsable(bool hasRing, bool recipeRing, bool wholeFieldAllowed,
                                   const std::int32_t& itemTag) const {
    if (itemTag < 0 || itemTag >= kFieldItemCount || !ItemXml::getItemData(itemTag)) return false;
    std::vector<const Essence*> onBoard;
    for (const Essence& e : m_list) {
        if (!passes(e, hasRing, recipeRing, wholeFieldAllowed)) continue;
        bool placed = false;
        if (m_owner)
            m_owner->forEachMaterial([&](const Material& m) { placed = placed || sameItem(e.m_box, m.box); },
                                     false);
        if (!placed) return true;
        if (std::find(onBoard.begin(), onBoard.end(), &e) == onBoard.end()) onBoard.push_back(&e);
    }
    for (const Essence* e : onBoard)
        if (e->m_box.unit->getNum() > 1) return true;
    return false;
}

bool EssenceDataManager::HasUsableEssence(const RingData* ring, bool wholeFieldAllowed,
                                          const std::int32_t& itemTag) const {
    return hasUsable(ring != nullptr, ring && ring->IsRecipeRing(), wholeFieldAllowed, itemTag);
}

const Essence* EssenceDataManager::FindEssence(const std::int32_t& itemTag) const {
    for (const Essence& e : m_list)
        if (e.m_box.unit && e.m_box.unit->getItemTag() == itemTag) return &e;
    return nullptr;
}

void EssenceDataManager::AddEssenceBaseDataList(const std::int32_t& target, const std::int32_t& essence,
                                                std::vector<EssenceBaseData>& list) {
    if (essence < 0 || essence >= kEssenceCount) return;
    const MixEssenceEffectData* placed = effectData(essence);
    const bool wholeField = target == -1;
    if (placed && placed->isAll != wholeField)
        vexa::ReportAssertion(__FILE__, __LINE__, "Mix::EssenceDataManager::AddEssenceBaseDataList");
    // Joints expand breadth first. Effect data come from a file, so a joint
    // naming itself (or a ring of joints) must not queue forever: each effect
    // is expanded at most once per placed essence.
    std::deque<std::int32_t> queue{essence};
    bool expanded[kEssenceCount] = {};
    while (!queue.empty()) {
        const std::int32_t index = queue.front();
        queue.pop_front();
        const MixEssenceEffectData* d = effectData(index);
        if (!d) continue;
        if (std::int32_t(d->base) == EssenceBaseData::kKindJoint) {
            if (expanded[index]) continue;
            expanded[index] = true;
            for (std::uint32_t p : d->param) queue.push_back(std::int32_t(p));
            continue;
        }
        list.push_back({std::int32_t(d->base), std::int32_t(d->param[0]), std::int32_t(d->param[1]),
                        std::int32_t(d->param[2]), target});
    }
    list.push_back({EssenceBaseData::kKindEnd, 0, 0, 0, -1});
}

void EssenceDataManager::GetEssenceAllParameter(const std::vector<EssenceBaseData>& list,
                                                std::int32_t pairs[kWholeFieldPairs][2]) {
    for (const EssenceBaseData& e : list) {
        if (e.kind < kFixFirst || e.kind > kFixLast) continue;
        pairs[e.kind - kFixFirst][0] += e.param1;
        pairs[e.kind - kFixFirst][1] += e.param2;
    }
}

void EssenceDataManager::GetEssenceBonusParameter(const std::vector<EssenceBaseData>& list,
                                                  RingBonus* const rings[32]) {
    for (std::int32_t r = 0; r < kRingCount; ++r)
        if (!rings[r]) {
            vexa::ReportAssertion(__FILE__, __LINE__, "Mix::EssenceDataManager::GetEssenceBonusParameter");
            return;
        }
    std::int32_t snapshot[kRingCount];
    const auto takeSnapshot = [&] {
        for (std::int32_t r = 0; r < kRingCount; ++r) snapshot[r] = rings[r]->element;
    };
    takeSnapshot();
    for (const EssenceBaseData& e : list) {
        if (e.kind == EssenceBaseData::kKindEnd) {
            takeSnapshot();
            continue;
        }
        if (e.target >= 0 && e.target < kRingCount) {
            applyToRing(e, *rings[e.target], snapshot[e.target]);
            continue;
        }
        for (std::int32_t r = 0; r < kRingCount; ++r) applyToRing(e, *rings[r], snapshot[r]);
    }
}

}  // namespace Mix
