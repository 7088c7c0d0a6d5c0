#include "game/mix/MixFieldState.h"

#include <vector>

#include "engine/core/Assert.h"
#include "game/item/ItemData.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/mix/MixEssence.h"
#include "game/mix/MixFieldData.h"
#include "game/mix/MixXml.h"
#include "game/mix/RangeCheckCast.h"

namespace Mix {

namespace {

bool sameBonus(const RingBonus& a, const RingBonus& b) {
    if (a.levelLimitExtension != b.levelLimitExtension || a.element != b.element || a.fill != b.fill ||
        a.qualityUnlock != b.qualityUnlock)
        return false;
    for (int i = 0; i < RingBonus::kConditionCount; ++i)
        if (a.condition[i] != b.condition[i]) return false;
    for (int i = 0; i < RingBonus::kPairCount; ++i)
        if (a.values[i].add != b.values[i].add || a.values[i].percent != b.values[i].percent) return false;
    return true;
}

BonusValue sum(BonusValue a, const BonusValue& b) {
    a.add += b.add;
    a.percent += b.percent;
    return a;
}

bool isElement(std::int32_t e) { return e >= 0 && e <= 3; }

}  // namespace

std::int32_t RingData::GetLevelLimit(const RingState& state) const {
    const std::int32_t limit = limitedLevel + state.bonus.levelLimitExtension;
    return limit < maxLevel ? limit : maxLevel;
}

std::int32_t ApplyBonusValue(const BonusValue& bonus, std::int32_t x) {
    std::int32_t d = 0;
    if (bonus.percent != 0) {
        const std::int64_t product = std::int64_t(bonus.percent) * x;
        d = std::int32_t(product / 100);
        if (d == 0 && product != 0) d = product > 0 ? 1 : -1;
    }
    return bonus.add + d;
}

// ---- RingState

void RingState::CalcBonusAddValue(const ItemUnit* item, const ITEM_RECIPE_DATA* recipe, const RingData* ring,
                                  std::int32_t* quality, std::int32_t* value, std::int32_t* range) const {
    if (!item) return;
    std::uint8_t carried[4] = {0, 0, 0, 0};
    item->getElementFlags(carried);
    const std::int32_t e = bonus.element;
    bool alone = true;
    std::int32_t others = 0;
    for (std::int32_t k = 0; k < 4; ++k) {
        if (k == e || !carried[k]) continue;
        alone = false;
        ++others;
    }

    bool matchMaterial = false;
    if (ring && ring->exMaterial >= 0 && ring->exMaterial < itemdata::kItemCount) {
        matchMaterial = true;
    } else if (!recipe) {
        VEXA_ASSERT(false);
    } else if (ring && ring->restrictSlot >= 0 && ring->restrictSlot <= 3) {
        const ITEM_RECIPE_MATERIAL& slot = recipe->material[ring->restrictSlot];
        if (!slot.IsCategory && slot.tag < std::uint32_t(itemdata::kItemCount)) {
            matchMaterial = true;
        } else if (slot.IsCategory && slot.tag < std::uint32_t(itemdata::kCategoryCount)) {
            std::vector<std::int32_t> categories;
            item->listupCategory(categories, true);
            matchMaterial = categories.size() == 1;
        }
    }

    // Intensify, boost and quality: base, has element, match element, match material.
    BonusValue sums[3];
    for (std::int32_t kind = 0; kind < 3; ++kind) {
        const BonusValue* v = &bonus.values[kind * 4];
        const std::int32_t cond = bonus.condition[kind];
        if (!isElement(cond) || carried[cond]) sums[kind] = sum(sums[kind], v[0]);
        if (alone) sums[kind] = sum(sums[kind], v[2]);
        if (matchMaterial) sums[kind] = sum(sums[kind], v[3]);
    }
    if (value) *value += ApplyBonusValue(sums[0], *value);
    if (range) *range += ApplyBonusValue(sums[1], *range);
    if (quality) *quality += ApplyBonusValue(sums[2], *quality);
    // The add part of a has-element value counts even without other elements.
    if (value) *value += ApplyBonusValue(bonus.values[RingBonus::kIntensifyHasElement], others);
    if (range) *range += ApplyBonusValue(bonus.values[RingBonus::kBoostHasElement], others);
    if (quality) *quality += ApplyBonusValue(bonus.values[RingBonus::kQualityHasElement], others);
}

// ---- LoopAdapter

bool LoopAdapter::CanReceiveValue(const std::uint8_t elements[4], std::int32_t depth) const {
    if (!data) return false;
    const std::int32_t e = state ? state->bonus.element : data->elem;
    if (isElement(e) && !elements[e]) return false;
    if (depth == 0) return true;
    return data->exMaterial < 0 && !data->IsRecipeRing();
}

// ---- FieldState

namespace {

class UpdateQualityLockTraverser : public RingData::Traverser {
public:
    UpdateQualityLockTraverser(FieldState& state, std::int32_t quality) : state_(state), quality_(quality) {}
    bool enter(const RingData& ring) override {
        RingState& s = state_.rings[ring.index];
        bool passed;
        if (quality_ >= 0) {
            if (ring.connect.qual > quality_) stack_.push_back(ring.index);
            passed = stack_.empty();
        } else {
            passed = s.Has(RingState::kActive);
        }
        const bool active = passed || s.bonus.qualityUnlock;
        const std::uint32_t bit = 1u << std::uint32_t(ring.index);
        if (active != s.Has(RingState::kActive))
            mask |= bit;
        else
            mask &= ~bit;
        s.Set(RingState::kActive, active);
        return true;
    }
    bool leave(const RingData& ring) override {
        if (!stack_.empty() && stack_.back() == ring.index) stack_.pop_back();
        return true;
    }
    std::uint32_t mask = 0;

private:
    FieldState& state_;
    std::int32_t quality_;
    std::vector<std::int32_t> stack_;
};

}  // namespace

FieldState::FieldState() {
    for (RingState& r : rings) r.Clear();
    Reset();
    openRoot();
}

void FieldState::openRoot() { rings[0].flags |= RingState::kSeen | RingState::kOpen | RingState::kActive; }

void FieldState::Reset() {
    for (RingState& r : rings) r.Clear();
    recipeTag = -1;
    recipeData = nullptr;
    field = nullptr;
    lastItem = -1;
    lastRing = -1;
    overflowTotal = 0;
    essentialRule = true;
    treeEssence = -1;
    for (auto& p : wholeField) p[0] = p[1] = 0;
    essences.clear();
    essences.reserve(4);
    UpdateEssenceBonus();
}

void FieldState::Initialize() {
    Reset();
    openRoot();
}

void FieldState::Initialize(const FieldData* f) {
    Reset();
    if (!f) return;
    for (RingState& r : rings) r.Clear();
    f->Traverse([&](const RingData& ring) {
        if (ring.isEssential)
            rings[ring.index].flags |= RingState::kSeen | RingState::kOpen | RingState::kActive;
    });
    field = f;
    UpdateEssenceBonus();
}

LoopAdapter FieldState::GetLoopAdapter(std::int32_t ring) {
    if (!IsValidRingIndex(ring) || !field) {
        VEXA_ASSERT(false);
        return {nullptr, IsValidRingIndex(ring) ? &rings[ring] : nullptr};
    }
    return {&field->rings[ring], &rings[ring]};
}

std::int32_t FieldState::GetRingElement(std::int32_t ring) const {
    if (!IsValidRingIndex(ring) || !field) return -1;
    return rings[ring].bonus.element;
}

void FieldState::CalcBonusAddValue(std::int32_t ring, const ItemUnit* item, std::int32_t* quality,
                                   std::int32_t* value, std::int32_t* range) const {
    if (!IsValidRingIndex(ring)) return;
    rings[ring].CalcBonusAddValue(item, recipeData, field ? &field->rings[ring] : nullptr, quality, value,
                                  range);
}

void FieldState::UpdateEssenceBonus() {
    for (RingState& r : rings) r.Set(RingState::kEssence, false);
    treeEssence = -1;
    std::vector<EssenceBaseData> list;
    for (const EssenceEntry& e : essences) {
        if (e.ring != -1 && !IsValidRingIndex(e.ring)) continue;
        EssenceDataManager::AddEssenceBaseDataList(e.ring, e.essence, list);
        if (IsValidRingIndex(e.ring))
            rings[e.ring].Set(RingState::kEssence, true);
        else
            treeEssence = e.essence;
    }
    for (auto& p : wholeField) p[0] = p[1] = 0;
    EssenceDataManager::GetEssenceAllParameter(list, wholeField);
    RingBonus* bonuses[32];
    for (std::int32_t i = 0; i < kRingCount; ++i) {
        rings[i].bonus.Clear(field ? field->rings[i].elem : -1);
        bonuses[i] = &rings[i].bonus;
    }
    EssenceDataManager::GetEssenceBonusParameter(list, bonuses);
    if (field) {
        UpdateQualityLockTraverser walk(*this, -1);
        field->Traverse(walk);
    } else {
        for (RingState& r : rings) r.Set(RingState::kActive, true);
    }
}

void FieldState::UpdateQualityLock(std::int32_t quality, std::uint32_t* changed) {
    if (!field) {
        for (RingState& r : rings) r.Set(RingState::kActive, true);
        return;
    }
    UpdateQualityLockTraverser walk(*this, quality);
    field->Traverse(walk);
    if (changed) *changed = walk.mask;
}

bool FieldState::IsFilledEssentialLoops() const {
    if (!essentialRule) return true;
    // Without a field nothing may go on; with no essential ring in reach there
    // is nothing to wait for.
    if (!field) {
        VEXA_SUPER_WARNING(false, "no field\n");
        return false;
    }
    bool found = false;
    bool all = true;
    field->Traverse([&](const RingData& ring) {
        if (!ring.isEssential) return;
        found = true;
        if (!rings[ring.index].Has(RingState::kPut)) all = false;
    });
    if (!found) {
        VEXA_SUPER_WARNING(false, "no essential loop\n");
        return true;
    }
    return all;
}

bool FieldState::IsPutMaterialWithoutEssentialLoops() const {
    if (!field) {
        VEXA_WARNING(false);
        return false;
    }
    bool any = false;
    field->Traverse([&](const RingData& ring) {
        if (essentialRule && ring.isEssential) return;
        if (rings[ring.index].Has(RingState::kPut)) any = true;
    });
    return any;
}

void FieldState::LoadFieldState(const ItemUnit& item) {
    Reset();
    essentialRule = false;
    const ItemUnitMixFieldState& stored = item.m_mixField;
    for (std::uint32_t i = 0; i < ItemUnitMixFieldState::kRingCount; ++i) {
        RingState& r = rings[i];
        r.Clear();
        r.Set(RingState::kSeen, true);
        r.Set(RingState::kOpen, (stored.openFlags >> i) & 1u);
        r.Set(RingState::kPut, (stored.putFlags >> i) & 1u);
        // -128 marks a ring that was disabled when saved; it loads as a
        // value and the ring is not marked again.
        r.value = stored.elementValue[i];
    }
    const std::int32_t tag = item.getItemTag();
    recipeTag = ItemXml::getRecipeTagByItemTag(tag);
    recipeData = ItemXml::getRecipeData(recipeTag);
    VEXA_ASSERT(recipeData);
    field = MixXml::getInstance()->getMixFieldData(tag);
    VEXA_ASSERT(field);
    if (!field)
        for (RingState& r : rings) r.Set(RingState::kActive, true);
    else
        UpdateQualityLock(item.getBaseQuality(), nullptr);
    for (std::uint32_t s = 0; s < 4; ++s) {
        // The stored slot keeps the ring in its kind byte and the essence id
        // in its ring word.
        std::int32_t ring = -1, essence = -1;
        if (!stored.getEssence(s, ring, essence)) continue;
        if (ring != -1 && !IsValidRingIndex(ring)) continue;
        AddEssence(ring, essence);
    }
    UpdateEssenceBonus();
}

void FieldState::SaveFieldState(ItemUnit& item) const {
    ItemUnitMixFieldState& stored = item.m_mixField;
    for (std::uint32_t i = 0; i < ItemUnitMixFieldState::kRingCount; ++i) {
        const RingState& r = rings[i];
        stored.setPutFlag(i, r.Has(RingState::kPut));
        stored.setOpenFlag(i, r.Has(RingState::kOpen));
        stored.elementValue[i] =
            r.Has(RingState::kDisabled) ? std::int8_t(-128) : RangeCheckCastInner<int, char>::Cast(r.value);
    }
    stored.clearEssence();
    for (const EssenceEntry& e : essences) stored.addEssence(e.ring, std::uint32_t(e.essence));
}

bool FieldState::operator==(const FieldState& o) const {
    for (std::int32_t i = 0; i < kRingCount; ++i)
        if (rings[i].flags != o.rings[i].flags || rings[i].value != o.rings[i].value ||
            !sameBonus(rings[i].bonus, o.rings[i].bonus))
            return false;
    for (std::int32_t i = 0; i < kWholeFieldPairs; ++i)
        if (wholeField[i][0] != o.wholeField[i][0] || wholeField[i][1] != o.wholeField[i][1]) return false;
    return recipeTag == o.recipeTag && recipeData == o.recipeData && field == o.field &&
           lastItem == o.lastItem && lastRing == o.lastRing && overflowTotal == o.overflowTotal &&
           essentialRule == o.essentialRule && treeEssence == o.treeEssence && essences == o.essences;
}

}  // namespace Mix
