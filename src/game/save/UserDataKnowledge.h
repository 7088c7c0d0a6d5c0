// What the player knows about items: one level per item, effect, ev-effect,
// potential and book. Levels only rise through the setters.
#pragma once

#include <cstdint>

class ItemUnit;

class UserDataKnowledge {
public:
    static constexpr std::int32_t kItemLevelMax = 10;
    static constexpr std::int32_t kBookLevel = 3;
    // Items, recipes and books count as known (read) from this level.
    static constexpr std::int32_t kKnownLevel = 3;

    // Told when an item's knowledge rises to the known level or beyond; the
    // achievement side checks its item achievements there. None by default.
    using ItemKnownListener = void (*)(std::int32_t itemTag);
    static void setItemKnownListener(ItemKnownListener listener);

    static void clear();

    // Out of range: -1.
    static std::int32_t itemLevel(std::int32_t itemTag);
    static std::int32_t potentialLevel(std::int32_t potTag);
    static std::int32_t effectLevel(std::int32_t effTag);
    static std::int32_t evEffectLevel(std::int32_t evEffTag);
    static std::int32_t bookLevel(std::int32_t bookNo);
    static std::int32_t recipeLevel(std::int32_t recipeTag);

    // Raise to level unless already higher (force writes it as given); false
    // when nothing changed or the tag is out of range.
    static bool setItemKnowledge(std::int32_t itemTag, std::int32_t level, bool force = false);
    static bool setPotentialKnowledge(std::int32_t potTag, std::int32_t level, bool force = false);
    static bool setEffectKnowledge(std::int32_t effTag, std::int32_t level, bool force = false);
    static bool setEvEffectKnowledge(std::int32_t evEffTag, std::int32_t level, bool force = false);
    static bool setBookKnowledge(std::int32_t bookNo, std::int32_t level, bool force = false);
    static bool setRecipeKnowledge(std::int32_t recipeTag, std::int32_t level, bool force = false);

    // The unit's item, its effects, unlocked potentials and ev-effect.
    static void setItemUnitKnowledge(const ItemUnit& unit, std::int32_t level);
    // A book read (level 3 or more) makes each item it names at least
    // seen (level 1).
    // Books the item is one of rise to level 3.
    static void setBookKnowledgeFromItem(std::int32_t itemTag);
};
