#include "game/mix/MixDataManager.h"

#include <vector>

#include "engine/core/Assert.h"
#include "game/chara/Party.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemList.h"
#include "game/mix/MixCoordinator.h"
#include "game/mix/MixEssence.h"
#include "game/mix/MixFieldStateManager.h"
#include "game/mix/MixRecipeDataManager.h"
#include "game/mix/MixingItem.h"
#include "game/mix/UndoHistory.h"
#include "game/save/UserDataExploreEquip.h"
#include "game/save/UserDataItem.h"
#include "game/save/UserDataParty.h"

namespace {

constexpr std::int32_t kExploreSlots = 15;
constexpr std::int32_t kAdventureSlots = 25;

// One consumed placement: the item as it was, where it lies and how many.
struct Consumption {
    ItemUnit before;
    ItemUnit* item = nullptr;
    std::int32_t boxKind = -1;
    std::int32_t index = -1;
    std::int32_t count = 0;
};

Consumption consumptionOf(const ItemBoxUnit& entry) {
    Consumption c;
    c.before = *entry.unit;
    c.item = entry.unit;
    c.boxKind = entry.boxKind;
    c.index = entry.index;
    const std::int32_t n = entry.unit->getNum();
    c.count = n >= 1 ? 1 : n;
    return c;
}

void reportMatDel() { vexa::ReportAssertion(__FILE__, __LINE__, "MixDataManager::makingItemMatDel"); }

}  // namespace

MixDataManager::MixDataManager(GameModeMix* mode) : m_mode(mode) {
    m_current = new Mix::Coordinator();
    m_preview = new Mix::Coordinator();
    m_recipe = new Mix::RecipeDataManager();
    m_essence = new Mix::EssenceDataManager(m_current->GetMixingItem());
    // The evolve link's data manager belongs to its own state; it joins here
    // once that state exists.
    m_undo = new Mix::UndoHistory();
}

MixDataManager::~MixDataManager() {
    delete m_undo;
    m_undo = nullptr;
    m_evolve = nullptr;
    delete m_essence;
    m_essence = nullptr;
    delete m_recipe;
    m_recipe = nullptr;
    delete m_preview;
    m_preview = nullptr;
    delete m_current;
    m_current = nullptr;
}

Mix::FieldStateManager* MixDataManager::getFieldStateManager() const {
    return m_current->GetFieldStateManager();
}

MixingItem* MixDataManager::getMixingItem() const { return m_current->GetMixingItem(); }

std::int32_t MixDataManager::getRecipeTag() const { return getMixingItem()->getRecipeTag(); }

void MixDataManager::initializeByRecipe(const std::int32_t& recipeTag) {
    m_current->InitializeByRecipe(recipeTag);
}

void MixDataManager::syncPreview() { *m_preview = *m_current; }

std::int32_t MixDataManager::getMakingMode() const { return m_making_mode; }

ItemBoxUnit MixDataManager::makingItemMatDel() {
    ItemBoxUnit result;
    m_made_item_equipped = false;
    const MixingItem made = *getMixingItem();
    if (!made.getRecipeData()) return result;

    std::vector<Consumption> records;
    std::int32_t price = 0;
    made.forEachMaterial(
        [&](const Mix::Material& m) {
            if (!m.GetItem()) return;
            records.push_back(consumptionOf(m.box));
            if (!m.IsEssence()) price += m.GetItem()->getPrice();
        },
        false);
    if (price != made.getMatPrice()) reportMatDel();

    if (getMakingMode() == kMakingModeRebuild) {
        const ItemBoxUnit& rebuilt = made.getRebuildItem();
        if (!rebuilt.unit)
            reportMatDel();
        else
            records.push_back(consumptionOf(rebuilt));
        UserDataItem::addMixGem(-price);
    }

    std::vector<ItemBox::NumChange> listA, listB, listC;
    const std::int32_t madeKind = ItemList::getKindTag(made.getItemTag());
    for (const Consumption& c : records) {
        switch (c.boxKind) {
            case ITEM_BOX_BASKET:
            case ITEM_BOX_CONTAINER:
                listA.push_back({c.index, c.boxKind, -c.count});
                continue;
            case ITEM_BOX_BASKET_IMPORTANT:
            case ITEM_BOX_CONTAINER_IMPORTANT:
                listC.push_back({c.index, c.boxKind, -c.count});
                continue;
            case ITEM_BOX_CONTAINER_EXPENDABLE:
                listB.push_back({c.index, c.boxKind, -c.count});
                continue;
            case ITEM_BOX_GHOST:
            case ITEM_BOX_NO_BOX:
                break;
            default:
                vexa::ReportSuperAssertion(
                    __FILE__, __LINE__, "MixDataManager::makingItemMatDel",
                    "!!! ERROR: Unsupported ITEM_BOX_TAG. (%d) !!!\nIt is enable to skip.", int(c.boxKind));
                continue;
        }

        // Equipment outside the boxes: the made item takes the place of a
        // worn material of its own kind; another kind is simply used up.
        bool found = false;
        std::vector<Party*> members;
        UserDataParty::getJoinedPartyList(members);
        for (Party* member : members) {
            for (std::int32_t slot = 0; slot < Party::kEquipCount; ++slot) {
                ItemUnit& worn = member->equip[slot];
                if (&worn != c.item) continue;
                if (found) reportMatDel();
                found = true;
                if (madeKind == ItemList::getKindTag(c.before.getItemTag())) {
                    worn = static_cast<const ItemUnit&>(made);
                    member->calcParam();
                    if (result.boxKind != -1) reportMatDel();
                    result = ItemBoxUnit(ITEM_BOX_GHOST, -1, &worn);
                    m_made_item_equipped = true;
                } else {
                    worn.clear();
                }
            }
        }
        if (found) continue;
        for (std::int32_t slot = 0; slot < kExploreSlots && !found; ++slot) {
            if (UserDataExploreEquip::getExploreEquipItem(slot) != c.item) continue;
            ItemUnit previous;
            UserDataExploreEquip::setExploreEquipItem(&previous, &made, slot);
            m_made_item_equipped = true;
            found = true;
        }
        for (std::int32_t slot = 0; slot < kAdventureSlots && !found; ++slot) {
            if (UserDataExploreEquip::getAdventureEquipItem(slot) != c.item) continue;
            UserDataExploreEquip::setAdventureEquipItem(&made, slot);
            m_made_item_equipped = true;
            found = true;
        }
        if (!found) reportMatDel();
    }

    ItemContainer& container = itembox::container();
    ItemBasket& basket = itembox::basket();
    // Every box ignores the records of other kinds, so each record is taken
    // from exactly one box.
    if (!listA.empty()) container.addItemNumList(listA);
    if (!listC.empty()) container.addItemNumList(listC);
    if (!listB.empty()) container.addItemNumList(listB);
    if (!listA.empty()) basket.addItemNumList(listA);
    if (!listC.empty()) basket.addItemNumList(listC);
    return result;
}

ItemBoxUnit MixDataManager::makingItemPut(std::int32_t n) {
    ItemUnit copy = *getMixingItem();
    const std::int32_t m = m_made_item_equipped ? n - 1 : n;
    if (m < 1) return ItemBoxUnit();
    copy.setNum(m);
    return itembox::container().add(copy, m, true);
}
