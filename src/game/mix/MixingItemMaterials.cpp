// The made item's material bookkeeping, essence limits, material lists and
// trait candidates.
#include <algorithm>
#include <utility>

#include "engine/core/Assert.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemData.h"
#include "game/item/ItemList.h"
#include "game/item/ItemXml.h"
#include "game/mix/MixFieldData.h"
#include "game/mix/MixFieldState.h"
#include "game/mix/MixSaveDataAccessor.h"
#include "game/mix/MixingItem.h"
#include "game/save/UserDataAlchemyTree.h"
#include "game/save/UserDataMixLv.h"

namespace {

constexpr std::int32_t kMaterialPotentialCount = 341;
constexpr std::int32_t kMaterialCategoryCount = 45;
constexpr std::int32_t kActInheritPotential = 318;
constexpr std::int32_t kMaxEssences = 4;
constexpr std::int32_t kMaxLoopEssences = 2;
constexpr std::int32_t kMaxTreeEssences = 1;
constexpr std::int32_t kRecoveryPair = 8;  // the whole-field pair read as the material-count bonus

bool materialPotentialValid(std::int32_t tag) { return tag >= 0 && tag < kMaterialPotentialCount; }

// An ingredient slot is valid when its item or category exists.
bool materialSlotValid(const ITEM_RECIPE_MATERIAL& m) {
    return m.IsCategory ? m.tag < std::uint32_t(kMaterialCategoryCount)
                        : m.tag < std::uint32_t(Mix::kFieldItemCount);
}

bool matchesSlot(const ItemUnit& unit, const ITEM_RECIPE_MATERIAL& m) {
    if (!materialSlotValid(m)) return false;
    return m.IsCategory ? unit.hasCategory(std::int32_t(m.tag)) : unit.getItemTag() == std::int32_t(m.tag);
}

}  // namespace

Mix::Material MixingItem::rebuildMaterial() const {
    return {m_rebuild_item, Mix::Material::kRingRebuildItem, 0};
}

void MixingItem::addMat(const ItemBoxUnit& entry, const std::int32_t& ring) {
    if (!VEXA_ASSERT(!m_history.empty())) return;
    m_history.back().m_materials.push_back({entry, std::uint8_t(ring), 0});
}

void MixingItem::addEssenceMat(const ItemBoxUnit& entry, const std::int32_t& ring) {
    if (!VEXA_ASSERT(!m_history.empty())) return;
    m_history.back().m_materials.push_back({entry, std::uint8_t(ring), Mix::Material::kFlagEssence});
}

void MixingItem::removeLastMat() {
    if (m_history.empty() || m_history.back().m_materials.empty()) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "MixingItem::removeLastMat",
                                   "!!! FATAL_ERROR : Unexpected process. !!!");
        return;
    }
    m_history.back().m_materials.pop_back();
}

void MixingItem::clearMat() {
    for (History& h : m_history) h.m_materials.clear();
}

std::int32_t MixingItem::getSelectMatNum() const {
    std::int32_t n = 0;
    forEachMaterial([&n](const Mix::Material& m) { n += m.IsEssence() ? 0 : 1; }, false);
    return n;
}

std::int32_t MixingItem::getAllMatNum() const {
    std::int32_t n = 0;
    for (const History& h : m_history) n += std::int32_t(h.m_materials.size());
    return n;
}

std::int32_t MixingItem::calcNeedMatNum() const {
    if (m_history.empty()) return 0;
    const Mix::FieldState& last = m_history.back().GetFieldState();
    const std::int32_t a = last.wholeField[kRecoveryPair][0];
    const std::int32_t b = last.wholeField[kRecoveryPair][1];
    const std::int32_t bonus = UserDataAlchemyTree::getSkillBonus(0);
    std::int32_t total = 0;
    for (const History& h : m_history) {
        std::int32_t n = bonus;
        if (h.m_recipe_data)
            for (const ITEM_RECIPE_MATERIAL& m : h.m_recipe_data->material)
                if (std::int32_t(m.NeedNum) > 0) n += std::int32_t(m.NeedNum);
        // A stage reached by a recipe change needs half, corrected by the
        // essences' material-count bonus.
        if (total > 0) n = (b + 50) * n / 100 + a;
        total += n;
    }
    return total;
}

bool MixingItem::IsEnoughSelectMat() const {
    const std::int32_t selected = getSelectMatNum();
    const std::int32_t need = calcNeedMatNum();
    VEXA_ASSERT(selected <= need);
    return selected == need;
}

std::int32_t MixingItem::countUsedEssence() const {
    if (m_history.empty()) return 0;
    const std::int32_t n = std::int32_t(m_history.back().GetFieldState().essences.size());
    VEXA_ASSERT(n <= kMaxEssences);
    return n;
}

std::int32_t MixingItem::countUsedLoopEssence() const {
    if (m_history.empty()) return 0;
    std::int32_t n = 0;
    for (const Mix::EssenceEntry& e : m_history.back().GetFieldState().essences) n += e.ring != -1 ? 1 : 0;
    VEXA_ASSERT(n <= kMaxLoopEssences);
    return n;
}

std::int32_t MixingItem::countUsedTreeEssence() const {
    if (m_history.empty()) return 0;
    std::int32_t n = 0;
    for (const Mix::EssenceEntry& e : m_history.back().GetFieldState().essences) n += e.ring == -1 ? 1 : 0;
    VEXA_ASSERT(n <= kMaxTreeEssences);
    return n;
}

bool MixingItem::canUseLoopEssence(const std::int32_t& ring) const {
    if (ring < 0 || ring >= Mix::kRingCount) return false;
    if (m_history.empty()) return true;
    if (countUsedEssence() >= kMaxEssences || countUsedLoopEssence() >= kMaxLoopEssences) return false;
    for (const Mix::Material& m : m_history.back().m_materials)
        if (m.IsEssence() && m.ring == ring) return false;
    return true;
}

bool MixingItem::canUseTreeEssence() const {
    return countUsedEssence() < kMaxEssences && countUsedTreeEssence() < kMaxTreeEssences;
}

void MixingItem::listupMaterial(const std::int32_t& slot, const std::int32_t& itemTag,
                                std::vector<ItemBoxUnit>& out) const {
    const ITEM_RECIPE_DATA* recipe = getRecipeData();
    const bool givenItem = itemTag >= 0 && itemTag < Mix::kFieldItemCount;
    // What is listed: any ingredient of the recipe, an item, or a category.
    enum class By { kAny, kItem, kCategory } by = givenItem ? By::kItem : By::kAny;
    std::int32_t tag = itemTag;
    if (recipe && slot >= 0 && slot < 4) {
        const ITEM_RECIPE_MATERIAL& m = recipe->material[slot];
        if (!materialSlotValid(m)) {
            by = By::kAny;
        } else if (!givenItem) {
            by = m.IsCategory ? By::kCategory : By::kItem;
            tag = std::int32_t(m.tag);
        }
    }
    const auto matches = [&](const ItemUnit& unit) {
        switch (by) {
            case By::kItem:
                return unit.getItemTag() == tag;
            case By::kCategory:
                return unit.hasCategory(tag);
            case By::kAny:
                if (!recipe) return false;
                for (const ITEM_RECIPE_MATERIAL& m : recipe->material)
                    if (matchesSlot(unit, m)) return true;
                return false;
        }
        return false;
    };
    itembox::container().listupIf(matches, out);
    if (Mix::SaveDataAccessor::IsOpeningStretch()) itembox::basket().listupIf(matches, out);

    const auto onBoard = [this](const ItemBoxUnit& e) {
        if (!e.unit) return false;
        if (m_create_mode == kCreateModeRebuild && e.unit == m_rebuild_item.unit) return true;
        bool used = false;
        forEachMaterial(
            [&](const Mix::Material& m) { used = used || (!m.IsEssence() && m.GetItem() == e.unit); }, false);
        return used;
    };
    out.erase(std::remove_if(out.begin(), out.end(), onBoard), out.end());
}

std::int32_t MixingItem::calcPotentialList() {
    m_mat_potential_list.clear();
    m_potential_list.clear();
    const std::int32_t made = getItemTag();
    const auto inheritable = [made](std::int32_t tag) {
        return materialPotentialValid(tag) && ItemData::isInherit(tag, made);
    };
    forEachMaterial(
        [&](const Mix::Material& m) {
            if (m.IsEssence() || !m.GetItem()) return;
            const ItemUnit& item = *m.GetItem();
            for (std::uint32_t s = 0; s < 3; ++s) {
                const std::int32_t tag = item.getPotentialTag(s, false);
                if (!inheritable(tag)) continue;
                PotentialCandidate c;
                c.tag = tag;
                c.matLevel = item.getPotentialLevel(s, false);
                m_mat_potential_list.push_back(c);
            }
            if (item.hasEffAtt(kActInheritPotential)) {
                const std::int32_t p = item.calcEffParamTotal(kActInheritPotential, 0);
                if (inheritable(p)) {
                    PotentialCandidate c;
                    c.tag = p;
                    c.matLevel = 1;
                    m_mat_potential_list.push_back(c);
                }
            }
        },
        true);

    const std::int32_t cap = std::min<std::int32_t>(std::int32_t(UserDataMixLv::getMixLv()), kMaxLevel);
    std::vector<PotentialCandidate> merged = m_mat_potential_list;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        if (!materialPotentialValid(merged[i].tag)) continue;
        const ITEM_POTENTIAL_DATA* data = ItemXml::getPotentialData(merged[i].tag);
        if (!data || data->max_level == -1) continue;
        for (std::size_t j = i + 1; j < merged.size(); ++j) {
            if (merged[j].tag != merged[i].tag) continue;
            const std::int32_t li = merged[i].matLevel;
            const std::int32_t lj = merged[j].matLevel;
            std::int32_t level = li + lj;
            const std::int32_t limit = std::min(std::max({cap, li, lj}), std::int32_t(data->max_level));
            if (level > limit) level = limit;
            if (level < 1) level = 1;
            merged[i].matLevel = level;
            merged[j].tag = -1;
        }
    }

    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    pairs.reserve(merged.size());
    for (const PotentialCandidate& c : merged)
        if (c.tag != -1) pairs.emplace_back(c.tag, c.matLevel);
    ItemList::checkPotentialTagChange(pairs, made);
    for (const auto& [tag, level] : pairs) {
        PotentialCandidate c;
        c.tag = tag;
        c.matLevel = level;
        m_potential_list.push_back(c);
    }
    for (std::size_t i = 0; i < m_potential_list.size(); ++i)
        for (std::size_t j = i + 1; j < m_potential_list.size(); ++j)
            if (m_potential_list[j].tag == m_potential_list[i].tag) m_potential_list[j].tag = -1;
    m_potential_list.erase(
        std::remove_if(m_potential_list.begin(), m_potential_list.end(),
                       [](const PotentialCandidate& c) { return !materialPotentialValid(c.tag); }),
        m_potential_list.end());
    return std::int32_t(m_potential_list.size());
}

void MixingItem::createPotList(const std::vector<PotentialCandidate>& chosen) {
    constexpr std::size_t kSlots = 3;
    if (chosen.size() > kSlots)
        vexa::ReportSuperWarning(
            __FILE__, __LINE__, "MixingItem::createPotList",
            "!? WARNING: potList has too many ITEM_POTENTIAL_TAG. program use only top %d tag. ?!",
            int(kSlots));
    for (std::size_t s = 0; s < kSlots; ++s) {
        if (s < chosen.size())
            setPotential(std::uint32_t(s), chosen[s].tag, chosen[s].level);
        else
            setPotentialDirect(std::uint32_t(s), -1, 1);
    }
}

void MixingItem::getAdvancedPotentialList(std::vector<PotentialCandidate>& out) const {
    vexa::ReportWarning(__FILE__, __LINE__, "MixingItem::getAdvancedPotentialList");
    out.clear();
    for (const PotentialCandidate& c : m_potential_list) {
        const bool offered = std::any_of(m_mat_potential_list.begin(), m_mat_potential_list.end(),
                                         [&c](const PotentialCandidate& m) { return m.tag == c.tag; });
        PotentialCandidate e;
        e.tag = c.tag;
        e.change0 = 0;
        e.change1 = offered ? 0 : 1;
        e.level = c.matLevel;
        out.push_back(e);
    }
}

std::int32_t MixingItem::getPotentialPoint() const {
    vexa::ReportWarning(__FILE__, __LINE__, "MixingItem::getPotentialPoint");
    return 0;
}
