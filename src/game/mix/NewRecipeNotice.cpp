#include "game/mix/NewRecipeNotice.h"

#include <utility>

#include "game/item/ItemData.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataKnowledge.h"

NewRecipeNotice* NewRecipeNotice::getInstance() {
    static NewRecipeNotice instance;
    return &instance;
}

void NewRecipeNotice::initialize() {
    for (std::int32_t r = 0; r < kRecipeCount; ++r)
        m_marks[r] = UserDataKnowledge::recipeLevel(r) >= kKnownLevel ? kSeen : kNone;
    m_hasNew = false;
}

void NewRecipeNotice::update(bool quiet) {
    for (std::int32_t r = 0; r < kRecipeCount; ++r) {
        if (m_marks[r] != kNone || UserDataKnowledge::recipeLevel(r) < kKnownLevel) continue;
        m_marks[r] = quiet ? kSeen : kNew;
        if (!quiet) m_hasNew = true;
    }
}

void NewRecipeNotice::markRecipe(std::int32_t recipe) {
    if (recipe < 0 || recipe >= kRecipeCount || m_marks[recipe] != kNone) return;
    m_marks[recipe] = kNew;
    m_hasNew = true;
}

void NewRecipeNotice::markByBook(std::int32_t bookNo) {
    if (bookNo < 0 || bookNo >= itemdata::kBookCount) return;
    const ITEM_BOOK_DATA* book = ItemXml::getBookDataByIndex(bookNo);
    if (!book) return;
    for (std::uint32_t item : book->itemTag) markByItem(std::int32_t(item));
}

void NewRecipeNotice::markByItem(std::int32_t itemTag) {
    if (itemTag < 0 || itemTag >= itemdata::kItemCount) return;
    markRecipe(ItemXml::getRecipeTagByItemTag(itemTag));
}

void NewRecipeNotice::flushNewRecipes() {
    for (std::int32_t r = 0; r < kRecipeCount; ++r) {
        if (m_marks[r] != kNew) continue;
        m_marks[r] = kSeen;
        m_announcements.push_back(r);
    }
    m_hasNew = false;
}

std::uint8_t NewRecipeNotice::getMark(std::int32_t recipe) const {
    return recipe >= 0 && recipe < kRecipeCount ? m_marks[recipe] : std::uint8_t(kNone);
}

std::vector<std::int32_t> NewRecipeNotice::takeAnnouncements() { return std::exchange(m_announcements, {}); }
