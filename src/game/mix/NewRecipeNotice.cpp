#include "game/mix/NewRecipeNotice.h"

#include "game/data/TextData.h"
#include "game/field/world/FMAdvertiseCore.h"
#include "game/field/world/FMEntityAccess.h"
#include "game/item/ItemData.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataKnowledge.h"

NewRecipeNotice* NewRecipeNotice::getInstance() {
    static NewRecipeNotice instance;
    return &instance;
}

void NewRecipeNotice::rebuildFromKnowledge() {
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

void NewRecipeNotice::markBookRecipes(std::int32_t bookNo) {
    if (bookNo < 0 || bookNo >= itemdata::kBookCount) return;
    const ITEM_BOOK_DATA* book = ItemXml::getBookDataByIndex(bookNo);
    if (!book) return;
    for (std::uint32_t item : book->itemTag) {
        if (item >= std::uint32_t(itemdata::kItemCount)) continue;
        markRecipe(ItemXml::getRecipeTagByItemTag(std::int32_t(item)));
    }
}

void NewRecipeNotice::reportNew() {
    FMAdvertiseCore* advertise = FMEntityAccess::getAdvertiseCore();
    for (std::int32_t r = 0; r < kRecipeCount; ++r) {
        if (m_marks[r] != kNew) continue;
        m_marks[r] = kSeen;
        if (advertise) advertise->getDiscoveryLog().addEntry(FMDiscoveryLog::kKindRecipe, r);
    }
    m_hasNew = false;
}

std::uint8_t NewRecipeNotice::getMark(std::int32_t recipe) const {
    return recipe >= 0 && recipe < kRecipeCount ? m_marks[recipe] : std::uint8_t(kNone);
}

std::string NewRecipeNotice::getRecipeName(std::int32_t recipe) {
    const ITEM_RECIPE_DATA* r = ItemXml::getRecipeData(recipe);
    if (!r || r->ItemTag >= std::uint32_t(itemdata::kItemCount)) return {};
    const ITEM_DATA* item = ItemXml::getItemData(std::int32_t(r->ItemTag));
    return item ? TextData::getStr(item->nameID) : std::string();
}
