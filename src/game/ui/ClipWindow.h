// The explanation clip window's lists: the encyclopedia entries (clips)
// that explain an item, its categories, effects, ev-effect and traits, and
// the text each entry shows.
#pragma once

#include <cstdint>
#include <vector>

#include "game/library/LibraryClip.h"

class ItemUnit;

class ClipWindow {
public:
    // Fills a caller's clip list from an item: the item, its categories
    // (each once), its effects, its ev-effect and its traits; a book lists
    // the items of its book record instead.
    static void setItem(std::vector<LibraryClip>& list, const ItemUnit& item);
    // The text id an entry shows in the list; -1 for kinds whose line stays
    // empty.
    static std::int32_t getClipNameId(const LibraryClip& clip);
};
