// Category tabs above an item list: which entries each tab type lets
// through, and the icon and caption each type shows.
#pragma once

#include <cstdint>

class ItemBoxUnit;

class ItemTab {
public:
    // Tab states.
    static constexpr std::int32_t kShown = 0, kShownDisabled = 1, kHidden = 2;
    static constexpr std::int32_t kTabCount = 6;

    // Whether an entry passes tab type `type`. `argument` is the tab filter
    // mode, `flag` the entry's protect mark (read by type 18), `equipCheck`
    // whether a party member may equip the item (no tab consults it).
    static bool checkFilterPass(std::int32_t type, std::int32_t argument, std::int32_t boxKind,
                                std::int32_t itemTag, bool flag, bool equipCheck);
    // List-entry form: box kind, item tag and protect mark of the entry;
    // an entry without a unit fails.
    static bool checkFilterPass(std::int32_t type, std::int32_t argument, const ItemBoxUnit& entry,
                                bool equipCheck = false);

    // Icon image number of a tab type; -1 (with an assertion) for the types
    // without an icon and for types outside 0..22.
    static std::int32_t getImageNo(std::int32_t type);
    // Caption text id of a tab type, -1 when the caption is hidden.
    static std::int32_t getCaptionIdOf(std::int32_t type);

private:
    static bool checkFilterPass_Kind(std::int32_t type, std::int32_t itemTag);
    static bool checkFilterPass_Box(std::int32_t type, std::int32_t boxKind);
    static bool checkFilterPass_Mix(std::int32_t type, std::int32_t itemTag, bool flag);
};
