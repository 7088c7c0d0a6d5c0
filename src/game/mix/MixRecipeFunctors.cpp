#include "game/mix/MixRecipeFunctors.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "game/chara/Party.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemData.h"
#include "game/item/ItemXml.h"
#include "game/mix/MixFieldData.h"
#include "game/mix/MixXml.h"
#include "game/mix/RangeCheckCast.h"
#include "game/save/UserDataParty.h"
#include "game/skilltree/AlchemyTreeXml.h"

namespace Mix {

namespace {

constexpr std::int32_t kFunctorCategoryCount = 45;
constexpr std::int32_t kFunctorPcFlags = 10;
constexpr std::int32_t kNodeTypeRecipe = 0;

bool slotValid(const ITEM_RECIPE_MATERIAL& m) {
    return m.IsCategory ? m.tag < std::uint32_t(kFunctorCategoryCount)
                        : m.tag < std::uint32_t(kFieldItemCount);
}

bool unitMatchesSlot(const ItemUnit& unit, const ITEM_RECIPE_MATERIAL& m) {
    if (!slotValid(m)) return false;
    return m.IsCategory ? unit.hasCategory(std::int32_t(m.tag)) : unit.getItemTag() == std::int32_t(m.tag);
}

std::vector<const ItemUnit*> gatherUnits(const std::vector<ItemBox*>& boxes) {
    std::vector<const ItemUnit*> units;
    for (ItemBox* box : boxes)
        if (box) box->forEach([&units](ItemUnit& u) { units.push_back(&u); });
    return units;
}

}  // namespace

// ---- ItemCountFunctor

ItemCountFunctor::ItemCountFunctor(const std::vector<ItemBox*>& boxes) : m_boxes(boxes) {
    VEXA_ASSERT(!m_boxes.empty());
}

std::int16_t ItemCountFunctor::operator()(const std::int32_t& itemTag) const {
    std::int32_t sum = 0;
    for (ItemBox* box : m_boxes)
        if (box)
            box->forEach([&](ItemUnit& u) {
                if (u.getItemTag() == itemTag) sum += u.getNum();
            });
    VEXA_ASSERT(sum >= -32768 && sum <= 32767);
    return RangeCheckCastInner<int, short>::Cast(sum);
}

// ---- HaveItemFunctor

HaveItemFunctor::HaveItemFunctor(const std::vector<ItemBox*>& boxes) : m_units(gatherUnits(boxes)) {}

bool HaveItemFunctor::HasItem(const std::int32_t& itemTag) const {
    return std::any_of(m_units.begin(), m_units.end(),
                       [&](const ItemUnit* u) { return u->getItemTag() == itemTag; });
}

bool HaveItemFunctor::HasCategory(const std::int32_t& category) const {
    return std::any_of(m_units.begin(), m_units.end(),
                       [&](const ItemUnit* u) { return u->hasCategory(category); });
}

void HaveItemFunctor::operator()(const ITEM_RECIPE_DATA& recipe, bool slots[4], bool rings[32]) const {
    for (std::int32_t k = 0; k < 4; ++k) {
        const ITEM_RECIPE_MATERIAL& m = recipe.material[k];
        slots[k] = slotValid(m) && std::any_of(m_units.begin(), m_units.end(),
                                               [&](const ItemUnit* u) { return unitMatchesSlot(*u, m); });
    }
    for (std::int32_t r = 0; r < kRingCount; ++r) rings[r] = false;
    const FieldData* field = MixXml::getInstance()->getMixFieldData(std::int32_t(recipe.ItemTag));
    if (!field) return;
    field->Traverse([&](const RingData& ring) {
        bool have;
        if (ring.exMaterial >= 0 && ring.exMaterial < kFieldItemCount)
            have = HasItem(ring.exMaterial);
        else if (ring.restrictSlot >= 0 && ring.restrictSlot <= 3)
            have = slots[ring.restrictSlot];
        else
            have = slots[0] || slots[1] || slots[2] || slots[3];
        if (ring.index >= 0 && ring.index < kRingCount) rings[ring.index] = have;
    });
}

// ---- EquipableFunctor

EquipableFunctor::EquipableFunctor() { UserDataParty::getPresentPartyList(m_members); }

EquipableFunctor::EquipableFunctor(const std::vector<Party*>& members) : m_members(members) {}

bool EquipableFunctor::operator()(const ITEM_DATA& item) const {
    for (const Party* member : m_members) {
        if (!member) continue;
        const std::int32_t index = Party::getPartyIndex(member->chara);
        if (index < 0 || index >= kFunctorPcFlags) continue;
        if (item.pc[index]) return true;
    }
    return false;
}

// ---- AlchemyTreeReleaseFunctor

AlchemyTreeReleaseFunctor::AlchemyTreeReleaseFunctor() {
    AlchemyTreeXml* tree = AlchemyTreeXml::getInstance();
    for (std::uint32_t row = 0; row < std::uint32_t(AlchemyTreeXml::kGridSize); ++row)
        for (std::uint32_t column = 0; column < std::uint32_t(AlchemyTreeXml::kGridSize); ++column) {
            const AlchemyTreeNodeData* node = tree->getNodeData(std::uint32_t(tree->cell(row, column)->tag));
            if (!node || node->nodeType != kNodeTypeRecipe) continue;
            for (std::int32_t item : node->releaseItem)
                if (item >= 0 && item < kFieldItemCount) m_items.push_back(item);
        }
}

bool AlchemyTreeReleaseFunctor::operator()(const std::int32_t& itemTag) const {
    if (itemTag < 0 || itemTag >= kFieldItemCount) return false;
    return std::find(m_items.begin(), m_items.end(), itemTag) != m_items.end();
}

// ---- CheckMixibleFunctor2

CheckMixibleFunctor2::CheckMixibleFunctor2(const std::vector<ItemBox*>& boxes) {
    const std::vector<const ItemUnit*> units = gatherUnits(boxes);
    m_items.reserve(units.size());
    for (const ItemUnit* u : units) {
        Item item;
        item.unit = u;
        std::vector<std::int32_t> categories;
        u->listupCategory(categories, true);
        for (std::int32_t c : categories)
            if (c >= 0 && c < kFunctorCategoryCount) item.categories.set(std::size_t(c));
        m_items.push_back(item);
    }
}

bool CheckMixibleFunctor2::operator()(const std::int32_t& recipeTag) {
    const ITEM_RECIPE_DATA* recipe = ItemXml::getRecipeData(recipeTag);
    if (!recipe || !recipe->HasData) return false;
    const FieldData* field = MixXml::getInstance()->getMixFieldData(std::int32_t(recipe->ItemTag));
    if (!field) {
        vexa::ReportSuperWarning(__FILE__, __LINE__, "Mix::CheckMixibleFunctor2",
                                 "!!! FATAL_ERROR : This recipe has NONE tree data. (tag=\"%d\") !!!\n",
                                 recipeTag);
        return false;
    }

    for (Ring& r : m_rings) r = Ring();
    m_essentialCount = 0;
    field->Traverse([this](const RingData& ring) {
        if (!ring.isEssential || ring.index < 0 || ring.index >= kRingCount) return;
        Ring& r = m_rings[ring.index];
        if (r.essential) return;
        r.item = RangeCheckCastInner<int, short>::Cast(ring.exMaterial);
        r.slot = RangeCheckCastInner<int, char>::Cast(ring.restrictSlot);
        r.essential = true;
        ++m_essentialCount;
    });

    std::int32_t need = 0;
    for (const ITEM_RECIPE_MATERIAL& m : recipe->material) need += std::max(0, std::int32_t(m.NeedNum));
    VEXA_ASSERT(need >= m_essentialCount);
    if (m_essentialCount == 0) {
        vexa::ReportSuperWarning(__FILE__, __LINE__, "Mix::CheckMixibleFunctor2",
                                 "no essential ring (tag=\"%d\")\n", recipeTag);
        return false;
    }

    // Candidates: owned units that fit at least one essential ring.
    m_candidates.clear();
    for (const Item& item : m_items) {
        bool slot[4];
        for (std::int32_t k = 0; k < 4; ++k) slot[k] = unitMatchesSlot(*item.unit, recipe->material[k]);
        std::uint32_t mask = 0;
        for (std::int32_t i = 0; i < kRingCount; ++i) {
            const Ring& r = m_rings[i];
            if (!r.essential) continue;
            bool fits;
            if (r.item >= 0 && r.item < kFieldItemCount)
                fits = item.unit->getItemTag() == r.item;
            else if (r.slot >= 0 && r.slot <= 3)
                fits = slot[r.slot];
            else
                fits = slot[0] || slot[1] || slot[2] || slot[3];
            if (fits) mask |= 1u << i;
        }
        if (mask) m_candidates.push_back({item.unit, false, item.categories, mask});
    }

    // Phase one: units that fit one ring only go there first.
    struct Pending {
        std::int32_t ring;
        std::int32_t assigned;  // candidate index, -1 none
        std::vector<std::size_t> choices;
    };
    std::vector<Pending> pending;
    std::uint32_t settled = 0;
    for (std::int32_t i = 0; i < kRingCount; ++i) {
        if (!m_rings[i].essential) continue;
        const std::uint32_t bit = 1u << i;
        bool placed = false;
        for (Candidate& c : m_candidates)
            if (!c.used && c.rings == bit) {
                c.used = true;
                settled |= bit;
                placed = true;
                break;
            }
        if (placed) continue;
        Pending p{i, -1, {}};
        for (std::size_t k = 0; k < m_candidates.size(); ++k)
            if (!m_candidates[k].used && (m_candidates[k].rings & bit)) p.choices.push_back(k);
        if (p.choices.empty()) return false;
        pending.push_back(std::move(p));
    }
    if (pending.empty()) return true;

    // Phase two: greedy passes preferring units with the fewest other rings.
    for (;;) {
        std::stable_partition(pending.begin(), pending.end(),
                              [](const Pending& p) { return p.assigned >= 0; });
        VEXA_ASSERT(pending.back().assigned < 0);
        std::uint32_t mask = settled | (1u << pending.back().ring);
        bool progress = false;
        for (Pending& p : pending) {
            mask |= 1u << p.ring;
            if (p.assigned >= 0) continue;
            for (std::size_t k : p.choices) {
                Candidate& c = m_candidates[k];
                if (c.used || (c.rings & ~mask) != 0) continue;
                c.used = true;
                p.assigned = std::int32_t(k);
                progress = true;
                break;
            }
            if (progress) break;
        }
        if (!progress) return false;
        if (std::all_of(pending.begin(), pending.end(), [](const Pending& p) { return p.assigned >= 0; }))
            return true;
    }
}

}  // namespace Mix
