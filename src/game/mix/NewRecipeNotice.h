// Which recipes the player has newly learned: one mark per recipe (0 none,
// 1 new, 2 seen) and a has-new flag. The marks are not saved: the knowledge
// block rebuilds them after a load, so a recipe learned before saving is never
// announced again. New recipes are reported to the field's discovery log.
#pragma once

#include <cstdint>
#include <string>

class NewRecipeNotice {
public:
    static constexpr std::int32_t kRecipeCount = 426;
    static constexpr std::int32_t kKnownLevel = 3;
    enum Mark : std::uint8_t { kNone = 0, kNew = 1, kSeen = 2 };

    static NewRecipeNotice* getInstance();

    // Known recipes (knowledge level 3 or more) seen, every other none; the
    // has-new flag is cleared.
    void rebuildFromKnowledge();
    void initialize() { rebuildFromKnowledge(); }
    // Recipes not yet marked whose knowledge reached 3 become new, or seen
    // when quiet.
    void update(bool quiet);
    // Recipes still unmarked that make one of the book's items become new.
    // Out of range or without a record: nothing.
    void markBookRecipes(std::int32_t bookNo);
    // New recipes become seen and go to the field's discovery log (kind 2),
    // in recipe order; clears the has-new flag.
    void reportNew();
    bool hasNew() const { return m_hasNew; }

    std::uint8_t getMark(std::int32_t recipe) const;
    // The name of the item the recipe makes; empty past the recipes or
    // without item data.
    static std::string getRecipeName(std::int32_t recipe);

private:
    void markRecipe(std::int32_t recipe);

    std::uint8_t m_marks[kRecipeCount] = {};
    bool m_hasNew = false;
};
