#include "game/save/UserDataMixRecipe.h"

#include <cstring>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/item/ItemData.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataFields.h"

namespace {

using M = UserDataMixRecipe;
constexpr std::uint32_t kBookmarkBytes = 54;
constexpr std::uint32_t kTutorialBytes = 4;
constexpr int kExtraBit = 24;

std::uint32_t g_status[M::kRecipeCount];
std::uint8_t g_bookmark[kBookmarkBytes];
std::uint8_t g_tutorial[kTutorialBytes];

bool recipeInRange(std::int32_t n, std::int32_t count) {
    return static_cast<std::uint32_t>(n) < std::uint32_t(count);
}

void rangeError(std::int32_t value, std::int32_t range) {
    vexa::ReportAssertion(__FILE__, __LINE__, "UserDataMixRecipe");
    vexa::DebugPrint("!! ERROR : argument pointed out of range. (augument = %d, range = %d) !!\n", value,
                     range);
}
void rangeWarning(std::int32_t value, std::int32_t range) {
    vexa::ReportWarning(__FILE__, __LINE__, "UserDataMixRecipe");
    vexa::DebugPrint("?? WARNING : argument pointed out of range. (augument = %d, range = %d) ??\n", value,
                     range);
}

// The bit of (group, slot); -1 when the access is refused, -2 when it reads
// bit 0 but must not be written (a slot out of range).
int bitOf(std::int32_t recipe, std::int32_t group, std::int32_t slot) {
    if (!recipeInRange(recipe, M::kRecipeCount)) {
        rangeError(recipe, M::kRecipeCount - 1);
        return -1;
    }
    if (!recipeInRange(group, M::kGroupCount)) {
        rangeWarning(group, M::kGroupCount - 1);
        return -1;
    }
    if (slot == M::kExtraSlot) return kExtraBit + group;
    if (!recipeInRange(slot, M::kSlotCount)) {
        rangeWarning(slot, M::kSlotCount - 1);
        return -2;
    }
    return group * M::kSlotCount + slot;
}

bool testByte(const std::uint8_t* bytes, std::int32_t i) { return bytes[i / 8] >> (i % 8) & 1; }
void setByte(std::uint8_t* bytes, std::int32_t i, bool on) {
    const std::uint8_t bit = std::uint8_t(1u << (i % 8));
    bytes[i / 8] = std::uint8_t(on ? bytes[i / 8] | bit : bytes[i / 8] & ~bit);
}

}  // namespace

bool UserDataMixRecipe::save(SaveStream& s) {
    userdatafield::putV(s, "mix_recipe_status", g_status, sizeof g_status, 4);
    userdatafield::putV(s, "mix_recipe_bookmark", g_bookmark, sizeof g_bookmark, 1);
    userdatafield::putV(s, "mix_tutorial", g_tutorial, sizeof g_tutorial, 1);
    return true;
}

bool UserDataMixRecipe::load(SaveStream& s) {
    std::uint32_t stored = sizeof g_status;
    userdatafield::getV(s, "mix_recipe_status", g_status, sizeof g_status, 4, &stored);
    userdatafield::getV(s, "mix_recipe_bookmark", g_bookmark, sizeof g_bookmark, 1);
    userdatafield::getV(s, "mix_tutorial", g_tutorial, sizeof g_tutorial, 1);
    // Recipes past the stored status words are new to this save: no bookmark.
    for (std::int32_t r = std::int32_t(stored / 4); r < kRecipeCount; ++r) setByte(g_bookmark, r, false);
    g_bookmark[kBookmarkBytes - 1] &= 0x03;  // 426 bits end in bit 1 of the last byte
    return true;
}

void UserDataMixRecipe::initialize() {
    std::memset(g_status, 0, sizeof g_status);
    std::memset(g_bookmark, 0, sizeof g_bookmark);
    std::memset(g_tutorial, 0, sizeof g_tutorial);
}

bool UserDataMixRecipe::getRecipeEffectOpenFlag(std::int32_t recipe, std::int32_t group, std::int32_t slot) {
    const int bit = bitOf(recipe, group, slot);
    if (bit == -1) return false;
    return g_status[recipe] >> (bit == -2 ? 0 : bit) & 1u;
}

void UserDataMixRecipe::setRecipeEffectOpenFlag(std::int32_t recipe, std::int32_t group, std::int32_t slot,
                                                bool flag) {
    const int bit = bitOf(recipe, group, slot);
    if (bit < 0) return;
    g_status[recipe] = flag ? g_status[recipe] | 1u << bit : g_status[recipe] & ~(1u << bit);
}

std::int32_t UserDataMixRecipe::convertEffectTag2EffectIndex(std::int32_t recipe, std::int32_t tag,
                                                             std::int32_t* group, std::int32_t* slot) {
    *group = -1;
    *slot = -1;
    if (!recipeInRange(recipe, kRecipeCount)) {
        rangeError(recipe, kRecipeCount - 1);
        return 0;
    }
    if (!recipeInRange(tag, kEffectTagCount)) {
        rangeError(tag, kEffectTagCount - 1);
        return 0;
    }
    const ITEM_RECIPE_DATA* data = ItemXml::getRecipeData(recipe);
    if (!data) return 0;
    for (std::int32_t g = 0; g < kGroupCount; ++g) {
        if (data->massEffect[g] == std::uint32_t(tag)) {
            *group = g;
            return 1;
        }
        for (std::int32_t k = 0; k < kSlotCount; ++k)
            if (data->effect[g][k] == std::uint32_t(tag)) {
                *group = g;
                *slot = k;
                return 0;
            }
    }
    return 0;
}

bool UserDataMixRecipe::isEffectOpenByTag(std::int32_t recipe, std::int32_t tag) {
    std::int32_t group = -1;
    std::int32_t slot = -1;
    if (convertEffectTag2EffectIndex(recipe, tag, &group, &slot) == 1)
        return getRecipeEffectOpenFlag(recipe, group, kExtraSlot);
    return getRecipeEffectOpenFlag(recipe, group, slot);
}

bool UserDataMixRecipe::getBookmarkFlag(std::int32_t recipe) {
    if (!recipeInRange(recipe, kRecipeCount)) {
        rangeError(recipe, kRecipeCount - 1);
        return false;
    }
    return testByte(g_bookmark, recipe);
}

void UserDataMixRecipe::setBookmarkFlag(std::int32_t recipe, bool flag) {
    if (!recipeInRange(recipe, kRecipeCount)) {
        rangeError(recipe, kRecipeCount - 1);
        return;
    }
    setByte(g_bookmark, recipe, flag);
}

bool UserDataMixRecipe::getTutorialExecFlag(std::int32_t flag) {
    if (!recipeInRange(flag, kTutorialCount)) {
        rangeError(flag, kTutorialCount - 1);
        return false;
    }
    return testByte(g_tutorial, flag);
}

void UserDataMixRecipe::setTutorialExecFlag(std::int32_t flag, bool value) {
    if (!recipeInRange(flag, kTutorialCount)) {
        rangeError(flag, kTutorialCount - 1);
        return;
    }
    setByte(g_tutorial, flag, value);
}

std::uint32_t UserDataMixRecipe::getStatusWord(std::int32_t recipe) {
    return recipeInRange(recipe, kRecipeCount) ? g_status[recipe] : 0;
}
