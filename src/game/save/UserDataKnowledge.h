// What the player knows ("knowledge"): one level per item, recipe, book,
// field map, monster, potential, effect and ev-effect. Levels only rise
// through the setters unless a write is forced.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class ItemUnit;

class UserDataKnowledge : public UserDataBase {
public:
    static constexpr const char* kChunkName = "knowledge";
    static constexpr std::int16_t kVersion = 2;
    static constexpr std::int32_t kFieldMapCount = 353;
    static constexpr std::int32_t kMonsterCount = 140;
    static constexpr std::int32_t kItemLevelMax = 10;
    static constexpr std::int32_t kBookLevel = 3;
    // Items, recipes and books count as known (read) from this level.
    static constexpr std::int32_t kKnownLevel = 3;

    // Told when an item's knowledge rises to the known level or beyond; the
    // achievement side checks its item achievements there. None by default.
    using ItemKnownListener = void (*)(std::int32_t itemTag);
    static void setItemKnownListener(ItemKnownListener listener);

    const char* getChunkName() const override { return kChunkName; }
    bool save(SaveStream& stream) override;
    // Reads the levels, then rebuilds the new-recipe marks from them.
    bool load(SaveStream& stream) override;

    // All levels 0, at the present version.
    static void clear();
    static void initialize() { clear(); }
    // Brings a loaded save of an older version up to date: version 1 knew
    // nothing of the items added with two events, so those items become at
    // least seen when their event has run.
    static void convertVersion();
    static std::int16_t getVersion();

    // Out of range: -1.
    static std::int32_t itemLevel(std::int32_t itemTag);
    static std::int32_t potentialLevel(std::int32_t potTag);
    static std::int32_t effectLevel(std::int32_t effTag);
    static std::int32_t evEffectLevel(std::int32_t evEffTag);
    static std::int32_t bookLevel(std::int32_t bookNo);
    static std::int32_t recipeLevel(std::int32_t recipeTag);
    static std::int32_t fieldMapLevel(std::int32_t map);
    static std::int32_t monsterLevel(std::int32_t monster);

    // Raise to level unless already higher (force writes it as given); false
    // when nothing changed or the tag is out of range.
    static bool setItemKnowledge(std::int32_t itemTag, std::int32_t level, bool force = false);
    static bool setPotentialKnowledge(std::int32_t potTag, std::int32_t level, bool force = false);
    static bool setEffectKnowledge(std::int32_t effTag, std::int32_t level, bool force = false);
    static bool setEvEffectKnowledge(std::int32_t evEffTag, std::int32_t level, bool force = false);
    static bool setBookKnowledge(std::int32_t bookNo, std::int32_t level, bool force = false);
    // A recipe mastered (level 10) reveals its effects: each rises to level
    // 10 and is marked open in the recipe's effect bits.
    static bool setRecipeKnowledge(std::int32_t recipeTag, std::int32_t level, bool force = false);
    // The recipe that makes the item; false without one.
    static bool setRecipeKnowledgeByItem(std::int32_t itemTag, std::int32_t level, bool force = false);
    // The knowledge of the recipe that makes the item (0 without one).
    static std::int32_t getItemMixKnowledge(std::int32_t itemTag);
    static std::int32_t countMasteredItems();
    static std::int32_t countKnownMonsters(std::int32_t level);
    static std::int32_t countKnownRecipes();
    static bool setFieldMapKnowledge(std::int32_t map, std::int32_t level, bool force = false);
    static bool setMonsterKnowledge(std::int32_t monster, std::int32_t level, bool force = false);

    // The unit's item, its effects, unlocked potentials and ev-effect.
    static void setItemUnitKnowledge(const ItemUnit& unit, std::int32_t level);
    // A book read (level 3 or more) makes each item it names at least
    // seen (level 1).
    // Books the item is one of rise to level 3.
    static void setBookKnowledgeFromItem(std::int32_t itemTag);
};
