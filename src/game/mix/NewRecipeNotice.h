// Which recipes the player has newly learned: one mark per recipe (0 none,
// 1 new, 2 seen) and a has-new flag. The knowledge block rebuilds the marks
// after a load; the field announces new recipes when it flushes them.
#pragma once

#include <cstdint>
#include <vector>

class NewRecipeNotice {
public:
    static constexpr std::int32_t kRecipeCount = 426;
    static constexpr std::int32_t kKnownLevel = 3;
    enum Mark : std::uint8_t { kNone = 0, kNew = 1, kSeen = 2 };

    static NewRecipeNotice* getInstance();

    // Known recipes (knowledge level 3 or more) seen, every other none.
    void initialize();
    // Recipes not yet marked whose knowledge reached 3 become new, or seen
    // when quiet.
    void update(bool quiet);
    // Recipes still unmarked that make one of the book's items (or the item)
    // become new. Out of range: nothing.
    void markByBook(std::int32_t bookNo);
    void markByItem(std::int32_t itemTag);
    // New recipes become seen and are queued for the field's announcement
    // (in recipe order); clears the has-new flag.
    void flushNewRecipes();
    bool hasNew() const { return m_hasNew; }

    std::uint8_t getMark(std::int32_t recipe) const;
    // The announcements queued by flushNewRecipes and not yet taken.
    std::vector<std::int32_t> takeAnnouncements();

private:
    void markRecipe(std::int32_t recipe);

    std::uint8_t m_marks[kRecipeCount] = {};
    bool m_hasNew = false;
    std::vector<std::int32_t> m_announcements;
};
