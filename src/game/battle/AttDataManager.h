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

    // Classes of attribute ids.
    static bool isMainAtt(std::int32_t id) { return id < 8; }
    static bool isSubAtt(std::int32_t id) { return id >= 8; }
    static bool isPhyOrMagic(std::int32_t id) { return id == 0 || id == 1; }
    static bool isElementAtt(std::int32_t id) { return id >= 2 && id <= 5; }
    // A resistance id that nullifies or halves.
    static bool isResistSubAtt(std::int32_t id);
    // 0..5 to the display order 4, 5, 0, 1, 2, 3; anything else -1.
    static std::int32_t convertAttOrder(std::int32_t i);
    // One element id 2..5 drawn uniformly.
    static std::int32_t getRandomSubAttA();
    // How many attack attributes 0..7 the ids of the list resist.
    static std::int32_t countResistedAtts(const std::vector<std::int32_t>& ids);
    // The product of the rates the list's ids give the attribute.
    static float getListRate(std::int32_t attribute, const ResistList& list);
};
