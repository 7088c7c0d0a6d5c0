// Which encyclopedia entries of items and monsters the player has looked
// at, and the encyclopedia's state for the running game (open pages, history
// records) that is rebuilt rather than saved.
#pragma once

#include <cstdint>
#include <vector>

#include "game/save/UserDataBase.h"

class UserDataLibrary : public UserDataBase {
public:
    static constexpr const char* kChunkName = "library";
    const char* getChunkName() const override { return kChunkName; }
    static constexpr std::int32_t kItemCount = 908;
    static constexpr std::int32_t kMonsterCount = 140;
    static constexpr std::int32_t kPageCount = 150;
    static constexpr std::int32_t kHistoryCount = 30;

    struct History {
        std::int32_t first = -1;
        std::int32_t second = -1;
        std::int32_t reserved[2] = {};
    };

    bool save(SaveStream& stream) override;
    // Reads both sets, then rebuilds the open pages.
    bool load(SaveStream& stream) override;
    static void initialize();

    static bool isCheckedItem(std::int32_t item);
    static void setCheckedItem(std::int32_t item, bool on);
    static bool isCheckedMonster(std::int32_t monster);
    static void setCheckedMonster(std::int32_t monster, bool on);

    // Page n is open when its opening event has run. The encyclopedia data
    // gives each page's event (-1: none, and such a page stays closed).
    static void setPageEvents(const std::vector<std::int32_t>& events);
    static void rebuildOpenPages();
    static bool isPageOpen(std::int32_t page);
    static History* getHistory(std::int32_t index);
};
