// Attribute ids and resistance lists. Ids 0..7 are attack attributes, ids
// 8..31 resistances (nullify, halve or double one attribute or, for 8..10,
// the four elements). A resistance list keeps at most one resistance per
// attribute; items, party members and battle characters fill such lists.
#pragma once

#include <cstdint>
#include <vector>

class AttDataManager {
public:
    using ResistList = std::vector<std::uint32_t>;

    // The rate of resistance id (8..31) for attribute (0..7); 1 when the id
    // does not cover it.
    static float getRate(std::int32_t attribute, std::uint32_t id);
    // The lowest attribute whose rate under the id differs from 1; -1 for
    // ids below 8 (or beyond the table).
    static std::int32_t getElement(std::uint32_t id);
    // 2 nullify, 1 halve, -1 double; 0 for ids below 8.
    static std::int32_t getRank(std::uint32_t id);

    // Adds resistance id to the list as a rank change of its attribute; ids
    // below 8 are ignored. The element group 8..10 acts on its lowest
    // element only.
    static void addAttD(std::uint32_t id, ResistList& list);
    // Moves the attribute's rank in the list by steps, up or down, limited
    // to 2 (nullify) and -1 (double); rank 0 removes the entry. Nothing for
    // steps below 1 or an attribute without resistance ids (7 and above).
    static void changeResistRank(ResistList& list, std::int32_t attribute, std::int32_t steps, bool upward);

    static bool isEqual(float a, float b);
};
