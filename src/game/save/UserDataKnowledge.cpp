#include "game/save/UserDataKnowledge.h"

#include <array>

#include "game/item/ItemData.h"
#include "game/item/ItemList.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"

namespace {

std::array<std::int32_t, itemdata::kItemCount> g_item{};
std::array<std::int32_t, itemdata::kPotentialCount> g_potential{};
std::array<std::int32_t, itemdata::kEffectCount> g_effect{};
std::array<std::int32_t, itemdata::kEvEffectCount> g_evEffect{};
std::array<std::int32_t, itemdata::kBookCount> g_book{};
UserDataKnowledge::ItemKnownListener g_itemKnown = nullptr;
std::array<std::int32_t, itemdata::kRecipeCount> g_recipe{};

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

void UserDataKnowledge::clear() {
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
            for (std::uint32_t item : book->itemTag)
                if (item < std::uint32_t(itemdata::kItemCount) && itemLevel(std::int32_t(item)) < 1)
                    setItemKnowledge(std::int32_t(item), 1);
        }
    }
    return true;
}
bool UserDataKnowledge::setRecipeKnowledge(std::int32_t t, std::int32_t lv, bool force) {
    return raise(g_recipe, t, lv, force);
}

void UserDataKnowledge::setItemUnitKnowledge(const ItemUnit& unit, std::int32_t level) {
    setItemKnowledge(unit.getItemTag(), level);
    for (std::uint32_t i = 0; i < 4; ++i) setEffectKnowledge(unit.getEff(i), level);
    for (std::uint32_t s = 0; s < 3; ++s) setPotentialKnowledge(unit.getPotentialTag(s, true), level);
    setEvEffectKnowledge(unit.getEvEff(), level);
}

void UserDataKnowledge::setBookKnowledgeFromItem(std::int32_t itemTag) {
    const std::int32_t book = ItemList::getBookNo(itemTag);
    if (book >= 0 && bookLevel(book) < kBookLevel) setBookKnowledge(book, kBookLevel);
}
