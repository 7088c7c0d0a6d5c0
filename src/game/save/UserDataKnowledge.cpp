#include "game/save/UserDataKnowledge.h"

#include <algorithm>
#include <array>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/item/ItemData.h"
#include "game/item/ItemList.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/mix/NewRecipeNotice.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataMixRecipe.h"
#include "game/store/AchievementManager.h"
#include "game/data/field/FMDataFieldMapXml.h"

namespace {

std::array<std::int32_t, itemdata::kItemCount> g_item{};
std::array<std::int32_t, itemdata::kPotentialCount> g_potential{};
std::array<std::int32_t, itemdata::kEffectCount> g_effect{};
std::array<std::int32_t, itemdata::kEvEffectCount> g_evEffect{};
std::array<std::int32_t, itemdata::kBookCount> g_book{};
UserDataKnowledge::ItemKnownListener g_itemKnown = nullptr;
std::array<std::int32_t, itemdata::kRecipeCount> g_recipe{};
std::array<std::int32_t, UserDataKnowledge::kFieldMapCount> g_fieldMap{};
std::array<std::int32_t, UserDataKnowledge::kMonsterCount> g_monster{};
std::int16_t g_knowledgeVersion = UserDataKnowledge::kVersion;
UserDataKnowledge::Services g_services;
constexpr std::int32_t kAreaCount = 51;
constexpr std::int32_t kRecipeGroups = 4;
constexpr std::int32_t kRecipeSlots = 6;

void updateQuests() {
    if (g_services.updateQuestState) g_services.updateQuestState();
}

void notifyAchievements(AchievementManager::Notice notice) { AchievementManager::getInstance()->notify(notice); }

// The effect entries of the recipe that makes the item: 4 x 6 and the four
// extra ones.
template <typename F>
void forEachRecipeEffect(std::int32_t itemTag, F f) {
    const std::int32_t recipe = ItemXml::getRecipeTagByItemTag(itemTag);
    const ITEM_RECIPE_DATA* r = recipe >= 0 ? ItemXml::getRecipeData(recipe) : nullptr;
    if (!r) return;
    for (std::int32_t group = 0; group < kRecipeGroups; ++group) {
        for (std::int32_t slot = 0; slot < kRecipeSlots; ++slot) f(r->effect[group][slot]);
        f(r->massEffect[group]);
    }
}

// The stored arrays in save order.
struct KnowledgeField {
    const char* key;
    std::int32_t* data;
    std::uint32_t count;
};
const KnowledgeField kKnowledgeFields[] = {
    {"item", g_item.data(), std::uint32_t(g_item.size())},
    {"recipe", g_recipe.data(), std::uint32_t(g_recipe.size())},
    {"book", g_book.data(), std::uint32_t(g_book.size())},
    {"fieldMap", g_fieldMap.data(), std::uint32_t(g_fieldMap.size())},
    {"monster", g_monster.data(), std::uint32_t(g_monster.size())},
    {"potential", g_potential.data(), std::uint32_t(g_potential.size())},
    {"eff", g_effect.data(), std::uint32_t(g_effect.size())},
    {"evEff", g_evEffect.data(), std::uint32_t(g_evEffect.size())},
};

// Items added after the first version, with the event that brings them.
struct AddedItems {
    std::int32_t first;
    std::int32_t last;
    std::int32_t event;
};
constexpr AddedItems kAddedItems[] = {{674, 677, 258}, {678, 680, 277}};

template <std::size_t N>
std::int32_t get(const std::array<std::int32_t, N>& a, std::int32_t i) {
    return static_cast<std::uint32_t>(i) < N ? a[std::size_t(i)] : -1;
}

template <std::size_t N>
bool raise(std::array<std::int32_t, N>& a, std::int32_t i, std::int32_t level, bool force) {
    if (static_cast<std::uint32_t>(i) >= N) return false;
    std::int32_t& v = a[std::size_t(i)];
    if (v == level || (v > level && !force)) return false;
    v = level;
    return true;
}

}  // namespace

bool UserDataKnowledge::save(SaveStream& s) {
    const std::int16_t version = kVersion;
    bool ok = s.saveDataV("ver", &version, 2, 2);
    for (const KnowledgeField& f : kKnowledgeFields) ok = s.saveDataV(f.key, f.data, f.count * 4, 4) && ok;
    return ok;
}

bool UserDataKnowledge::load(SaveStream& s) {
    g_knowledgeVersion = 0;
    s.loadDataV("ver", &g_knowledgeVersion, 2, 2);
    for (const KnowledgeField& f : kKnowledgeFields) {
        s.rewindToChunkContent();
        s.loadDataV(f.key, f.data, f.count * 4, 4);
    }
    NewRecipeNotice::getInstance()->initialize();
    return true;
}

void UserDataKnowledge::convertVersion() {
    if (g_knowledgeVersion < 2) {
        for (const AddedItems& added : kAddedItems) {
            if (UserDataEvent::getExecFlag(added.event) == 0) continue;
            for (std::int32_t item = added.first; item <= added.last; ++item)
                if (g_item[std::size_t(item)] < 1) g_item[std::size_t(item)] = 1;
        }
    }
    g_knowledgeVersion = kVersion;
}

std::int16_t UserDataKnowledge::getVersion() { return g_knowledgeVersion; }

void UserDataKnowledge::clear() {
    g_knowledgeVersion = kVersion;
    g_fieldMap.fill(0);
    g_monster.fill(0);
    g_item.fill(0);
    g_potential.fill(0);
    g_effect.fill(0);
    g_evEffect.fill(0);
    g_book.fill(0);
    g_recipe.fill(0);
}

std::int32_t UserDataKnowledge::itemLevel(std::int32_t t) { return get(g_item, t); }
std::int32_t UserDataKnowledge::potentialLevel(std::int32_t t) { return get(g_potential, t); }
std::int32_t UserDataKnowledge::effectLevel(std::int32_t t) { return get(g_effect, t); }
std::int32_t UserDataKnowledge::evEffectLevel(std::int32_t t) { return get(g_evEffect, t); }
std::int32_t UserDataKnowledge::bookLevel(std::int32_t n) { return get(g_book, n); }
std::int32_t UserDataKnowledge::recipeLevel(std::int32_t t) { return get(g_recipe, t); }
std::int32_t UserDataKnowledge::fieldMapLevel(std::int32_t t) { return get(g_fieldMap, t); }
std::int32_t UserDataKnowledge::monsterLevel(std::int32_t t) { return get(g_monster, t); }

bool UserDataKnowledge::setFieldMapKnowledge(std::int32_t t, std::int32_t lv, bool force) {
    if (static_cast<std::uint32_t>(t) >= g_fieldMap.size()) {
        vexa::DebugPrint("UserDataKnowledge::setFieldMapKnowledge error %d\n", int(t));
        vexa::ReportAssertion("UserDataKnowledge", __LINE__, "UserDataKnowledge::setFieldMapKnowledge");
        return false;
    }
    if (!raise(g_fieldMap, t, lv, force)) return false;
    updateQuests();
    return true;
}
bool UserDataKnowledge::setMonsterKnowledge(std::int32_t t, std::int32_t lv, bool force) {
    if (static_cast<std::uint32_t>(t) >= g_monster.size()) {
        vexa::DebugPrint("UserDataKnowledge::setMonsterKnowledge error %d\n", int(t));
        vexa::ReportAssertion("UserDataKnowledge", __LINE__, "UserDataKnowledge::setMonsterKnowledge");
        return false;
    }
    const bool changed = raise(g_monster, t, lv, force);
    notifyAchievements(AchievementManager::Notice::kMonsterKnowledge);
    return changed;
}

void UserDataKnowledge::setServices(const Services& services) { g_services = services; }

void UserDataKnowledge::setItemKnownListener(ItemKnownListener listener) { g_itemKnown = listener; }

bool UserDataKnowledge::setItemKnowledge(std::int32_t t, std::int32_t lv, bool force) {
    if (!raise(g_item, t, lv, force)) return false;
    if (lv >= kKnownLevel && g_itemKnown != nullptr) g_itemKnown(t);
    return true;
}
bool UserDataKnowledge::setPotentialKnowledge(std::int32_t t, std::int32_t lv, bool force) {
    return raise(g_potential, t, lv, force);
}
bool UserDataKnowledge::setEffectKnowledge(std::int32_t t, std::int32_t lv, bool force) {
    return raise(g_effect, t, lv, force);
}
bool UserDataKnowledge::setEvEffectKnowledge(std::int32_t t, std::int32_t lv, bool force) {
    return raise(g_evEffect, t, lv, force);
}
bool UserDataKnowledge::setBookKnowledge(std::int32_t n, std::int32_t lv, bool force) {
    if (!raise(g_book, n, lv, force)) return false;
    if (lv >= kKnownLevel) {
        if (const ITEM_BOOK_DATA* book = ItemXml::getBookDataByIndex(n)) {
            // Entries of 908 or more are empty.
            for (std::uint32_t item : book->itemTag) {
                if (item >= std::uint32_t(itemdata::kItemCount)) continue;
                if (itemLevel(std::int32_t(item)) < 1) setItemKnowledge(std::int32_t(item), 1);
                // A read book teaches the recipes of its items.
                const std::int32_t recipe = ItemXml::getRecipeTagByItemTag(std::int32_t(item));
                if (recipe >= 0) setRecipeKnowledge(recipe, kKnownLevel);
            }
        }
    }
    return true;
}
bool UserDataKnowledge::setRecipeKnowledge(std::int32_t t, std::int32_t lv, bool force) {
    if (static_cast<std::uint32_t>(t) >= g_recipe.size()) {
        vexa::DebugPrint("UserDataKnowledge:setRecipeKnowledge error %d\n", int(t));
        vexa::ReportAssertion("UserDataKnowledge", __LINE__, "UserDataKnowledge::setRecipeKnowledge");
        return false;
    }
    if (g_recipe[std::size_t(t)] >= lv && !force) {
        vexa::DebugPrint("UserDataKnowledge::setRecipeKnowledge not rewrite %d %d %d\n", int(t),
                         int(g_recipe[std::size_t(t)]), int(lv));
        return false;
    }
    g_recipe[std::size_t(t)] = lv;
    // A mastered recipe shows every effect it can give.
    if (lv >= kItemLevelMax) {
        if (const ITEM_RECIPE_DATA* r = ItemXml::getRecipeData(t)) {
            for (std::int32_t group = 0; group < 4; ++group) {
                for (std::int32_t slot = 0; slot < 6; ++slot) {
                    const std::uint32_t effect = r->effect[group][slot];
                    if (effect < g_effect.size() && g_effect[effect] < kItemLevelMax) g_effect[effect] = kItemLevelMax;
                    UserDataMixRecipe::setRecipeEffectOpenFlag(t, group, slot, true);
                }
                const std::uint32_t extra = r->massEffect[group];
                if (extra < g_effect.size() && g_effect[extra] < kItemLevelMax) g_effect[extra] = kItemLevelMax;
                UserDataMixRecipe::setRecipeEffectOpenFlag(t, group, UserDataMixRecipe::kExtraSlot, true);
            }
        }
    }
    updateQuests();
    notifyAchievements(AchievementManager::Notice::kRecipeKnowledge);
    return true;
}

bool UserDataKnowledge::setRecipeKnowledgeByItem(std::int32_t itemTag, std::int32_t level, bool force) {
    const std::int32_t recipe = ItemXml::getRecipeTagByItemTag(itemTag);
    return recipe >= 0 && setRecipeKnowledge(recipe, level, force);
}

std::int32_t UserDataKnowledge::getItemMixKnowledge(std::int32_t itemTag) {
    if (static_cast<std::uint32_t>(itemTag) >= g_item.size()) {
        vexa::ReportAssertion("UserDataKnowledge", __LINE__, "UserDataKnowledge::getItemMixKnowledge");
        return 0;
    }
    const std::int32_t recipe = ItemXml::getRecipeTagByItemTag(itemTag);
    return recipe >= 0 && static_cast<std::uint32_t>(recipe) < g_recipe.size() ? g_recipe[std::size_t(recipe)] : 0;
}

std::int32_t UserDataKnowledge::countMasteredItems() {
    return std::int32_t(std::count_if(g_item.begin(), g_item.end(), [](std::int32_t v) { return v >= kItemLevelMax; }));
}

std::int32_t UserDataKnowledge::countKnownMonsters(std::int32_t level) {
    return std::int32_t(std::count_if(g_monster.begin(), g_monster.end(), [&](std::int32_t v) { return v >= level; }));
}

std::int32_t UserDataKnowledge::countKnownRecipes() {
    return std::int32_t(std::count_if(g_recipe.begin(), g_recipe.end(), [](std::int32_t v) { return v >= kKnownLevel; }));
}

void UserDataKnowledge::setItemUnitKnowledge(const ItemUnit& unit, std::int32_t level) {
    setItemKnowledge(unit.getItemTag(), level);
    for (std::uint32_t i = 0; i < 4; ++i) setEffectKnowledge(unit.getEff(i), level);
    for (std::uint32_t s = 0; s < 3; ++s) setPotentialKnowledge(unit.getPotentialTag(s, true), level);
    setEvEffectKnowledge(unit.getEvEff(), level);
    updateQuests();
    notifyAchievements(AchievementManager::Notice::kItemKnowledge);
}

std::int32_t UserDataKnowledge::countKnownItems(std::int32_t level) {
    std::int32_t count = 0;
    for (std::int32_t item = 0; item < std::int32_t(g_item.size()); ++item) {
        if (g_item[std::size_t(item)] < level) continue;
        const ITEM_DATA* d = ItemXml::getItemData(item);
        if (!d || d->useTag > 1) continue;
        if (g_services.itemExists && !g_services.itemExists(item)) continue;
        ++count;
    }
    return count;
}

std::int32_t UserDataKnowledge::getCategoryKnowledge(std::int32_t category) {
    std::int32_t best = 0;
    for (std::int32_t item = 0; item < std::int32_t(g_item.size()) && best < kItemLevelMax; ++item) {
        const ITEM_DATA* d = ItemXml::getItemData(item);
        if (!d || std::find(std::begin(d->cat), std::end(d->cat), std::uint32_t(category)) == std::end(d->cat)) continue;
        best = std::max(best, g_item[std::size_t(item)]);
    }
    return best;
}

std::int32_t UserDataKnowledge::getFieldAreaKnowledge(std::int32_t area) {
    if (static_cast<std::uint32_t>(area) >= std::uint32_t(kAreaCount)) {
        vexa::DebugPrint("UserDataKnowledge::getFieldMapAreaKnowledge error %d\n", int(area));
        return 0;
    }
    const FMDataFieldMapXml* maps = FMDataFieldMapXml::peekInstance();
    if (!maps) return 0;
    std::int32_t best = 0;
    for (std::int32_t map = 0; map < kFieldMapCount; ++map) {
        const FMDataFieldMapXml::FieldMapInfo2* info = maps->getFieldMapInfo2(map);
        if (info && info->area == area) best = std::max(best, g_fieldMap[std::size_t(map)]);
    }
    return best;
}

void UserDataKnowledge::revealRecipeEvEffects(const ItemUnit& unit) {
    const bool third = g_services.thirdEvEffectFlag && g_services.thirdEvEffectFlag();
    forEachRecipeEffect(unit.getItemTag(), [&](std::uint32_t effect) {
        if (effect >= g_effect.size()) return;
        const std::array<std::uint32_t, 3>* links = ItemXml::getAppearEvEffect(std::int32_t(effect));
        if (!links) return;
        for (std::size_t k = 0; k < links->size(); ++k) {
            if (k == 2 && !third) break;
            const std::uint32_t ev = (*links)[k];
            if (ev < g_evEffect.size() && g_evEffect[ev] < kItemLevelMax) g_evEffect[ev] = kItemLevelMax;
        }
    });
}

void UserDataKnowledge::revealForgeEffects(const ItemUnit& unit) {
    if (!g_services.forgeEffect) return;
    forEachRecipeEffect(unit.getItemTag(), [&](std::uint32_t effect) {
        if (effect >= g_effect.size()) return;
        for (std::int32_t table = 0; table < 3; ++table) {
            const std::int32_t forged = g_services.forgeEffect(std::int32_t(effect), table);
            if (forged >= 0 && std::size_t(forged) < g_effect.size() && g_effect[std::size_t(forged)] < kItemLevelMax)
                g_effect[std::size_t(forged)] = kItemLevelMax;
        }
    });
}

void UserDataKnowledge::setBookKnowledgeFromItem(std::int32_t itemTag) {
    const std::int32_t book = ItemList::getBookNo(itemTag);
    if (book >= 0 && bookLevel(book) < kBookLevel) setBookKnowledge(book, kBookLevel);
}
