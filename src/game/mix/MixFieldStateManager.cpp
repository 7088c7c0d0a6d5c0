#include "game/mix/MixFieldStateManager.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemData.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/mix/MixEssence.h"
#include "game/mix/MixFieldData.h"
#include "game/mix/MixSaveDataAccessor.h"
#include "game/mix/MixXml.h"

namespace Mix {

namespace {

constexpr std::int32_t kRangeEffect = 416;

bool isItemIndex(std::int32_t tag) { return tag >= 0 && tag < itemdata::kItemCount; }

const FieldData* fieldOfRecipe(const ITEM_RECIPE_DATA* recipe) {
    if (!recipe || recipe->ItemTag >= std::uint32_t(itemdata::kItemCount)) return nullptr;
    return MixXml::getInstance()->getMixFieldData(std::int32_t(recipe->ItemTag));
}

// Measures, inside the subtree of a ring whose lock changed, how far each
// ring that became active lies from it.
class DistanceTraverser : public RingData::Traverser {
public:
    DistanceTraverser(const FieldState& state, std::int32_t* distance) : state_(state), distance_(distance) {}
    bool enter(const RingData& ring) override {
        ++counter_;
        if (!state_.rings[ring.index].Has(RingState::kActive)) return false;
        distance_[ring.index] = counter_ - 1;
        return true;
    }
    bool leave(const RingData&) override {
        --counter_;
        return true;
    }

private:
    const FieldState& state_;
    std::int32_t* distance_;
    std::int32_t counter_ = 0;
};

}  // namespace

// ---- set-up

bool FieldStateManager::setupRecipe(std::int32_t recipeTag) {
    m_history.clear();
    const ITEM_RECIPE_DATA* recipe = ItemXml::getRecipeData(recipeTag);
    if (!recipe) {
        m_state.Initialize();
        return false;
    }
    const FieldData* field = fieldOfRecipe(recipe);
    if (!field) return false;
    m_state.Initialize(field);
    m_state.recipeTag = recipeTag;
    m_state.recipeData = recipe;
    m_state.lastItem = -1;
    if (field->itemTag < kFieldItemCount) setInitialValues();
    setupMaxElementValue();
    return true;
}

void FieldStateManager::setInitialValues() {
    const FieldData* field = m_state.field;
    if (!field) return;
    field->Traverse([&](const RingData& ring) {
        RingState& s = m_state.rings[ring.index];
        if (ring.HasValidUpper() && !ring.isEssential) s.value = -ring.connect.val;
        if (ring.IsRecipeRing()) {
            const ITEM_RECIPE_DATA* target = ItemXml::getRecipeData(ring.GetParam(0));
            const bool made = target && ItemXml::getItemData(std::int32_t(target->ItemTag)) != nullptr;
            s.Set(RingState::kDisabled, !made);
        }
    });
    m_state.UpdateQualityLock(0, nullptr);
}

bool FieldStateManager::InitializeByRecipe(std::int32_t recipeTag) {
    m_mode = kModeNone;
    if (!setupRecipe(recipeTag)) return false;
    m_mode = kModeNew;
    return true;
}

bool FieldStateManager::Initialize(const ItemUnit& item) {
    m_mode = kModeNone;
    if (!setupRecipe(ItemXml::getRecipeTagByItemTag(item.getItemTag()))) return false;
    m_state.LoadFieldState(item);
    setupMaxElementValue();
    if (const FieldData* field = m_state.field) {
        // Ring before children: a disabled mark runs down whole subtrees.
        field->Traverse([&](const RingData& ring) {
            if (!m_state.rings[ring.index].Has(RingState::kDisabled)) return;
            for (std::int32_t k = 0; k < 6; ++k)
                if (const std::int32_t c = ring.GetChild(k); c >= 0)
                    m_state.rings[c].Set(RingState::kDisabled, true);
        });
    } else {
        VEXA_ASSERT(false);
    }
    m_mode = kModeRebuild;
    return true;
}

void FieldStateManager::setupMaxElementValue() {
    const FieldData* field = m_state.field;
    if (!field) {
        VEXA_ASSERT(false);
        std::fill(std::begin(m_max), std::end(m_max), 0);
        return;
    }
    for (std::int32_t r = 0; r < kRingCount; ++r)
        m_max[r] = field->rings[r].CalcNeedTotal(field->rings[r].GetLevelLimit(m_state.rings[r]));
}

// ---- queries

bool FieldStateManager::IsOpenAndActive(std::int32_t ring) const {
    if (!IsValidRingIndex(ring)) return false;
    const RingState& s = m_state.rings[ring];
    return s.Has(RingState::kOpen) && s.Has(RingState::kActive);
}

std::int32_t FieldStateManager::GetMaxElementValue(std::int32_t ring) const {
    return IsValidRingIndex(ring) ? m_max[ring] : 0;
}

std::int32_t FieldStateManager::CountPutMaterial(std::int32_t ring) const {
    auto counts = [&](const FieldState& s) { return s.lastRing == ring && isItemIndex(s.lastItem); };
    std::int32_t n = counts(m_state) ? 1 : 0;
    for (const FieldState& h : m_history)
        if (counts(h) && h.recipeTag == m_state.recipeTag) ++n;
    return n;
}

// ---- steps

std::int32_t FieldStateManager::UpdateState(std::int32_t ring, const ItemBoxUnit& material,
                                            std::int32_t level, std::int32_t quality) {
    VEXA_ASSERT(m_mode != kModeNone);
    const FieldData* field = m_state.field;
    if (!field || !IsValidRingIndex(ring) || !field->rings[ring].IsInTree()) return 0;
    if (!material.unit) {
        VEXA_ASSERT(false);
        return 0;
    }
    m_history.push_back(m_state);
    const std::int32_t overflow = placement(ring, *material.unit, level);
    if (quality >= 0) UpdateQualityLock(quality);
    return overflow;
}

std::int32_t FieldStateManager::placement(std::int32_t ring, const ItemUnit& item, std::int32_t level) {
    m_state.lastItem = item.getItemTag();
    m_state.lastRing = ring;
    std::uint8_t flags[4] = {0, 0, 0, 0};
    item.getElementFlags(flags);
    std::int32_t value = item.calcElementValue();
    std::int32_t range = 1 + item.calcEffParamTotal(kRangeEffect, 0);
    if (m_mode == kModeRebuild) {
        level += value + 1;
        const std::int32_t cap = SaveDataAccessor::GetRebuildLevel();
        if (level > cap) value = std::max(0, value - (level - cap));
    }
    m_state.CalcBonusAddValue(ring, &item, nullptr, &value, &range);
    std::uint32_t visited = 0;
    const std::int32_t overflow = spread(ring, 0, range, -1, flags, value, visited);
    updateOpen();
    m_state.overflowTotal += overflow;
    return overflow;
}

std::int32_t FieldStateManager::spread(std::int32_t r, std::int32_t depth, std::int32_t range,
                                       std::int32_t fromDirection, const std::uint8_t flags[4],
                                       std::int32_t value, std::uint32_t& visited) {
    const FieldData* field = m_state.field;
    if (!IsValidRingIndex(r) || !field) {
        VEXA_ASSERT(false);
        return 0;
    }
    const LoopAdapter adapter = m_state.GetLoopAdapter(r);
    if (!adapter.data) {
        VEXA_ASSERT(false);
        return 0;
    }
    // Ring data comes from files: a ring reached a second time (a cycle in
    // the slots or links) is not spread into again.
    visited |= 1u << std::uint32_t(r);
    const RingData& data = *adapter.data;
    RingState& state = *adapter.state;
    const bool rebuild = m_mode == kModeRebuild;
    std::int32_t overflow = 0;
    if (depth < range) {
        if (data.IsAvailable() && !(rebuild && data.IsRecipeRing()) &&
            adapter.CanReceiveValue(flags, depth)) {
            state.value += value;
            if (state.value > m_max[r]) {
                overflow = state.value - m_max[r];
                state.value = m_max[r];
            }
        }
        if (depth == 0) {
            state.Set(RingState::kPut, true);
            addInfo(FieldUpdateInfo::kPut, r, depth, -1);
        }
    }
    for (std::int32_t k = 0; k < 6; ++k) {
        std::int32_t n = data.GetChild(k);
        if (n < 0 && k == data.connect.dir && data.HasValidUpper()) n = data.connect.idx;
        if (!IsValidRingIndex(n) || (visited & (1u << std::uint32_t(n)))) continue;
        const RingData& next = field->rings[n];
        RingState& ns = m_state.rings[n];
        if (!next.IsAvailable() || (rebuild && next.IsRecipeRing()) || ns.Has(RingState::kDisabled)) continue;
        const bool recurse = depth < range - 1 && k != fromDirection;
        if (!ns.Has(RingState::kOpen) && !ns.Has(RingState::kOpening)) {
            if (depth > 0 && isItemIndex(data.exMaterial)) continue;
            const std::int32_t need = next.connect.elem;
            if (need >= 0 && need <= 3 && !flags[need]) {
                addInfo(FieldUpdateInfo::kBlocked, n, depth + 1, r);
                continue;
            }
            ns.value += value;
            if (ns.value < 0) {
                if (value > 0) addInfo(FieldUpdateInfo::kFlow, n, depth + 1, r);
                continue;
            }
            ns.value = 0;
            ns.Set(RingState::kOpening, true);
            addInfo(FieldUpdateInfo::kOpening, n, depth + 1, r);
            if (recurse) overflow += spread(n, depth + 1, range, OppositeDirection(k), flags, value, visited);
        } else if (recurse) {
            overflow += spread(n, depth + 1, range, OppositeDirection(k), flags, value, visited);
            if (!(next.IsRecipeRing() && depth > 0)) addInfo(FieldUpdateInfo::kPass, n, depth + 1, r);
        }
    }
    return overflow;
}

bool FieldStateManager::recipeChangedSinceStart(const FieldData* field) const {
    if (m_history.empty() || !field) return false;
    const ITEM_RECIPE_DATA* first = m_history.front().recipeData;
    return first && first->ItemTag < std::uint32_t(itemdata::kItemCount) &&
           std::int32_t(first->ItemTag) != field->itemTag;
}

void FieldStateManager::updateOpen() {
    const bool fresh = m_mode == kModeNew;
    if (fresh && !recipeChangedSinceStart(m_state.field) && !m_state.IsFilledEssentialLoops()) return;
    for (RingState& s : m_state.rings) s.Set(RingState::kSeen, true);
    for (FieldUpdateInfo& info : m_updates) {
        if (info.kind != FieldUpdateInfo::kOpening) continue;
        info.kind = FieldUpdateInfo::kOpen;
        if (!IsValidRingIndex(info.ring)) continue;
        RingState& s = m_state.rings[info.ring];
        VEXA_ASSERT(s.Has(RingState::kOpening) && !s.Has(RingState::kOpen));
        s.Set(RingState::kOpening, false);
        s.Set(RingState::kOpen, true);
    }
    for (std::int32_t r = 0; r < kRingCount; ++r) {
        RingState& s = m_state.rings[r];
        if (!s.Has(RingState::kOpening)) continue;
        VEXA_ASSERT(!s.Has(RingState::kOpen));
        s.Set(RingState::kOpening, false);
        s.Set(RingState::kOpen, true);
        auto it = std::find_if(m_updates.begin(), m_updates.end(),
                               [r](const FieldUpdateInfo& i) { return i.ring == r; });
        if (it != m_updates.end() && it->kind == FieldUpdateInfo::kPass)
            it->kind = FieldUpdateInfo::kOpen;
        else
            addInfo(FieldUpdateInfo::kOpen, r, 1, -1);
    }
    if (!fresh || m_history.empty()) return;
    const FieldState& before = m_history.back();
    if (recipeChangedSinceStart(before.field) || before.IsFilledEssentialLoops()) return;
    // This step filled the last essential ring: the whole tree comes alive.
    const FieldData* field = m_state.field;
    if (!field) return;
    for (std::int32_t r = 0; r < kRingCount; ++r) {
        const RingData& ring = field->rings[r];
        if (!(r == 0 || ring.connect.idx >= 0) || !ring.IsAvailable()) continue;
        if (ring.isEssential) {
            addInfo(FieldUpdateInfo::kEssentialFilled, r, 0, -1);
            continue;
        }
        std::int32_t steps = 0;
        std::uint32_t seen = 1u << std::uint32_t(r);
        for (const RingData* cur = &ring; !cur->isEssential && cur->HasValidUpper();) {
            cur = &field->rings[cur->connect.idx];
            if (seen & (1u << std::uint32_t(cur->index))) break;
            seen |= 1u << std::uint32_t(cur->index);
            ++steps;
        }
        addInfo(FieldUpdateInfo::kTreeOpened, r, steps, ring.connect.idx);
    }
}

void FieldStateManager::UpdateQualityLock(std::int32_t quality) {
    const FieldData* field = m_state.field;
    if (!field) {
        VEXA_ASSERT(false);
        return;
    }
    std::uint32_t mask = 0;
    m_state.UpdateQualityLock(quality, &mask);
    std::int32_t distance[kRingCount] = {};
    for (std::int32_t r = 0; r < kRingCount; ++r) {
        if (!(mask & (1u << std::uint32_t(r))) || !field->rings[r].HasQualityLock() || distance[r] > 0)
            continue;
        DistanceTraverser walk(m_state, distance);
        field->rings[r].Traverse(walk);
    }
    for (std::int32_t r = 0; r < kRingCount; ++r)
        if (mask & (1u << std::uint32_t(r)))
            addInfo(FieldUpdateInfo::kQualityLock, r, distance[r], field->rings[r].connect.idx);
}

std::int32_t FieldStateManager::UpdateStateTemp(std::int32_t ring, const ItemBoxUnit& material,
                                                std::int32_t level, FieldState& out) {
    VEXA_ASSERT(m_mode != kModeNone);
    const FieldState state = m_state;
    const std::vector<FieldState> history = m_history;
    std::vector<FieldUpdateInfo> updates;
    updates.swap(m_updates);
    std::int32_t max[kRingCount];
    std::copy(std::begin(m_max), std::end(m_max), max);
    const std::int32_t r = UpdateState(ring, material, level, -1);
    out = m_state;
    m_state = state;
    m_history = history;
    m_updates.swap(updates);
    std::copy(std::begin(max), std::end(max), m_max);
    return r;
}

bool FieldStateManager::UpdateStateByEssence(EssenceList list) {
    VEXA_ASSERT(m_mode != kModeNone);
    const FieldData* field = m_state.field;
    m_history.push_back(m_state);
    std::int32_t fill[kRingCount];
    for (std::int32_t r = 0; r < kRingCount; ++r) fill[r] = m_state.rings[r].bonus.fill;
    m_state.lastItem = -1;
    m_state.ClearEssences();
    for (const auto& [essence, ring] : list) {
        if (!field || essence < 0 || essence >= EssenceDataManager::kEssenceCount) {
            VEXA_ASSERT(false);
            continue;
        }
        const std::int32_t before = m_state.GetRingElement(ring);
        m_state.AddEssence(ring, essence);
        m_state.UpdateEssenceBonus();
        const std::int32_t after = m_state.GetRingElement(ring);
        addInfo(FieldUpdateInfo::kEssence, ring, 0, before == after ? 0 : after + 1);
        setupMaxElementValue();
    }
    if (field) {
        field->Traverse([&](const RingData& ring) {
            RingState& s = m_state.rings[ring.index];
            if (s.bonus.fill == fill[ring.index]) return;
            s.value = ring.CalcNeedTotal(ring.CalcLevel(s.value) + s.bonus.fill - fill[ring.index]);
        });
    }
    return true;
}

bool FieldStateManager::ChangeRecipe(std::int32_t recipeTag) {
    const ITEM_RECIPE_DATA* recipe = ItemXml::getRecipeData(recipeTag);
    const FieldData* field = fieldOfRecipe(recipe);
    if (!recipe || !field) {
        VEXA_ASSERT(false);
        return false;
    }
    m_history.push_back(m_state);
    const std::int32_t overflow = m_state.overflowTotal;
    m_state.Initialize(field);
    m_state.overflowTotal = overflow;
    m_state.recipeTag = recipeTag;
    m_state.recipeData = recipe;
    m_state.lastItem = -1;
    m_state.essentialRule = false;
    // The essences already put stay counted, but ring essences no longer act.
    EssenceList list;
    for (const EssenceEntry& e : m_history.back().essences)
        list.push_back({e.essence, IsValidRingIndex(e.ring) ? e.ring + 64 : e.ring});
    UpdateStateByEssence(std::move(list));
    m_history.pop_back();  // the change is one step
    setupMaxElementValue();
    setInitialValues();
    return true;
}

bool FieldStateManager::Undo() {
    if (m_history.empty()) return false;
    if (!isItemIndex(m_state.lastItem) && m_history.back().recipeTag != m_state.recipeTag) {
        // Undoing a recipe change also undoes the step that preceded it.
        m_state = m_history.back();
        m_history.pop_back();
    }
    if (!m_history.empty()) {
        m_state = m_history.back();
        m_history.pop_back();
    }
    setupMaxElementValue();
    return true;
}

// ---- update records

void FieldStateManager::KeepUpdateInfoKinds(std::initializer_list<std::int32_t> kinds) {
    std::erase_if(m_updates, [&](const FieldUpdateInfo& i) {
        return std::find(kinds.begin(), kinds.end(), i.kind) == kinds.end();
    });
}

void FieldStateManager::RemoveUpdateInfoIf(const std::function<bool(const FieldUpdateInfo&)>& predicate) {
    if (predicate) std::erase_if(m_updates, predicate);
}

void FieldStateManager::AddRefreshAll() {
    if (const FieldData* field = m_state.field)
        field->Traverse([&](const RingData& ring) { addInfo(FieldUpdateInfo::kRefresh, ring.index, 0, -1); });
}

void FieldStateManager::UniqueUpdateInfo() {
    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        const std::int32_t ring = m_updates[i].ring;
        auto later = std::remove_if(
            m_updates.begin() + std::ptrdiff_t(i) + 1, m_updates.end(), [ring](const FieldUpdateInfo& u) {
                return u.ring == ring && u.kind != FieldUpdateInfo::kEssentialFilled &&
                       u.kind != FieldUpdateInfo::kTreeOpened;
            });
        m_updates.erase(later, m_updates.end());
    }
}

bool FieldStateManager::operator==(const FieldStateManager& o) const {
    return m_mode == o.m_mode && m_state == o.m_state && m_history == o.m_history &&
           m_updates == o.m_updates && std::equal(std::begin(m_max), std::end(m_max), std::begin(o.m_max));
}

}  // namespace Mix
