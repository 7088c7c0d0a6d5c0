#include "game/battle/MonsterDrop.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/EnemyXml.h"
#include "game/data/battle/MonsterDataManager.h"
#include "game/item/ItemData.h"
#include "game/item/ItemList.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"

namespace MonsterDrop {

namespace {

constexpr std::int32_t kMonsterDropPotentialSlots = 3;
constexpr std::int32_t kMonsterDropEffSlots = 4;

const TreasureEntry* monsterDropTreasureRow(std::int32_t treasure) {
    if (!isTreasureIndex(treasure)) return nullptr;
    const EnemyXml* xml = EnemyXml::peekInstance();
    return xml ? xml->getTreasureData(treasure) : nullptr;
}

}  // namespace

bool getTreasureMoney(std::int32_t treasure, std::int32_t* money) {
    const TreasureEntry* row = monsterDropTreasureRow(treasure);
    if (!row) return false;
    if (money) *money = randRange(row->moneyMin, row->moneyMax);
    return true;
}

void chooseTreasureItem(const TreasureEntry* row, std::vector<std::int32_t>& out) {
    if (!row) {
        gamediag::assertion(__FILE__, __LINE__, "MonsterDrop::chooseTreasureItem");
        return;
    }
    std::vector<std::int32_t> candidates;
    std::int32_t total = 0;
    for (std::int32_t i = 0; i < 10; ++i) {
        if (row->slots[i].item == -1) continue;
        candidates.push_back(i);
        // Negative weights would walk past every candidate: they count as 0.
        total += std::max(0, row->slots[i].rate);
    }
    const std::int32_t draws = randRange(row->numMin, row->numMax);
    for (std::int32_t d = 0; d < draws; ++d) {
        if (total <= 0) break;
        std::int32_t r = randRaw() % total;
        for (std::int32_t i : candidates) {
            const std::int32_t rate = std::max(0, row->slots[i].rate);
            if (r < rate) {
                out.push_back(i);
                break;
            }
            r -= rate;
        }
    }
}

void addTreasureItems(std::int32_t treasure, std::vector<ItemUnit>& list) {
    const TreasureEntry* row = monsterDropTreasureRow(treasure);
    if (!row) return;
    std::vector<std::int32_t> drawn;
    chooseTreasureItem(row, drawn);
    for (std::int32_t i : drawn) addItem(&row->slots[i], list);
}

void addTreasure(std::int32_t item, std::vector<ItemUnit>& list, std::int32_t* money) {
    const std::int32_t treasure = item - kFirstTreasureItem;
    if (item >= kFirstTreasureItem && item <= kLastTreasureItem) getTreasureMoney(treasure, money);
    addTreasureItems(treasure, list);
}

bool dropItem(std::int32_t monster, std::int32_t status, std::int32_t slot, std::vector<ItemUnit>& list,
              std::vector<ItemUnit>& treasureList, std::int32_t* money) {
    if (slot < 0) return false;
    const DropSlot* entry =
        MonsterDataManager::getDropItemData(std::uint32_t(monster), status, std::uint32_t(slot));
    if (!entry || entry->item == -1) return false;
    if (entry->item < kFirstTreasureItem)
        addItem(entry, list);
    else
        addTreasure(entry->item, treasureList, money);
    return true;
}

bool createSpDrop(std::int32_t monster, std::int32_t status, std::int32_t rank, std::vector<ItemUnit>& list,
                  std::int32_t* money) {
    const std::int32_t item = MonsterDataManager::getSpDropItemTag(std::uint32_t(monster), status, rank);
    if (item == -1) return false;
    if (item >= kFirstTreasureItem) {
        gamediag::print("createSpDrop itemTag=%d, rank = %d\n", item, rank);
        const std::size_t before = list.size();
        addTreasure(item, list, money);
        return list.size() > before;
    }
    gamediag::superAssertion(__FILE__, __LINE__, "MonsterDrop::createSpDrop", "SpDrop is not TreasureTag.");
    return false;
}

void addItem(const DropSlot* entry, std::vector<ItemUnit>& list) {
    if (!entry) {
        gamediag::assertion(__FILE__, __LINE__, "MonsterDrop::addItem");
        return;
    }
    const std::int32_t quality = randRange(entry->qualityMin, entry->qualityMax);
    list.emplace_back(entry->item);
    ItemUnit& item = list.back();
    item.setQuality(quality, true);
    if (entry->eff != -1) {
        setDropEff(item, entry->eff);
    } else {
        const ITEM_RECIPE_DATA* recipe = ItemXml::findRecipeDataByItemTag(entry->item);
        for (std::int32_t slot = 0; slot < kMonsterDropEffSlots; ++slot) {
            std::vector<std::int32_t> candidates;
            if (recipe)
                for (std::uint32_t e : recipe->effect[slot])
                    if (std::int32_t(e) != -1) candidates.push_back(std::int32_t(e));
            const std::int32_t eff =
                candidates.empty() ? -1 : candidates[std::size_t(randRaw()) % candidates.size()];
            item.setEff(std::uint32_t(slot), eff, false);
        }
    }
    addPotential(item, *entry, true);
}

void setDropEff(ItemUnit& item, std::int32_t row) {
    const EnemyXml* xml = EnemyXml::peekInstance();
    const DropEffRow* set = xml ? xml->getDropEff(row) : nullptr;
    if (!set) return;
    for (std::int32_t slot = 0; slot < kMonsterDropEffSlots; ++slot) {
        const std::int32_t* candidates = set->eff + slot * 4;
        std::int32_t count = 0;
        for (std::int32_t i = 0; i < 4; ++i) count += candidates[i] != -1;
        const std::int32_t k = randRange(-1, count - 1);
        if (k == -1) continue;
        // Candidate k counted among the present ones, from the first.
        for (std::int32_t i = 0, n = 0; i < 4; ++i) {
            if (candidates[i] == -1) continue;
            if (n++ == k) {
                item.setEff(std::uint32_t(slot), candidates[i], false);
                break;
            }
        }
    }
}

void addPotentialGroup(std::vector<std::int32_t>& list, std::int32_t group, const ItemUnit& item,
                       bool filter) {
    if (group == -1) return;
    const std::int32_t* numbers = MonsterDataManager::getDropPotentialGroup(std::uint32_t(group));
    if (!numbers) return;
    for (std::int32_t i = 0; i < 10; ++i) {
        const std::int32_t p = numbers[i];
        if (p > kPotentialLast) continue;
        if (filter && item.getItemTag() != -1 && !ItemData::isInherit(p, item.getItemTag())) continue;
        list.push_back(p);
    }
}

void addPotential(ItemUnit& item, const DropSlot& entry, bool filter) {
    std::vector<std::int32_t> candidates;
    ItemList::listupPotential(candidates, item.getItemTag(), entry.potentialMin, entry.potentialMax, filter,
                              -1);
    addPotentialGroup(candidates, entry.potentialGroup, item, filter);
    if (candidates.empty()) return;
    std::int32_t next = 0;
    for (; next < kMonsterDropPotentialSlots; ++next) {
        const std::int32_t present = item.getPotentialTag(std::uint32_t(next), true);
        if (present == -1) break;
        const auto it = std::find(candidates.begin(), candidates.end(), present);
        if (it != candidates.end()) candidates.erase(it);
    }
    const std::int32_t n = randRange(entry.potentialNumMin, entry.potentialNumMax);
    for (std::int32_t i = 0; i < n; ++i) {
        if (next >= kMonsterDropPotentialSlots || candidates.empty()) break;
        const std::int32_t k = randRange(0, std::int32_t(candidates.size()) - 1);
        const std::int32_t level = std::clamp(randRange(entry.potentialLvMin, entry.potentialLvMax), 1, 99);
        item.setPotential(std::uint32_t(next), candidates[std::size_t(k)], level);
        ++next;
        candidates.erase(candidates.begin() + k);
    }
}

}  // namespace MonsterDrop
