// The saved party table: ten member records in the fixed slot order, with
// their joined flags and the held core charge.
#pragma once

#include <cstdint>
#include <vector>

#include "game/save/UserDataMoney.h"

class Party;

class UserDataParty {
public:
    static constexpr std::int32_t kMemberCount = 10;
    static constexpr std::int32_t kCCMax = 10;

    // Every member from the party tables: character, then parameters,
    // equipment and core crystal; nobody has joined.
    static void initialize();
    // Empty records (no character, no equipment), nobody joined.
    static void reset();
    // Null above 9.
    static Party* getParty(std::int32_t slot);
    static Party* getPartyByCharaTag(std::int32_t chara);
    static bool isJoined(std::int32_t slot);
    static void setJoined(std::int32_t slot, bool joined);
    static void getJoinedPartyList(std::vector<Party*>& out);
    static std::int32_t getCC();
    static std::int32_t getCCMax() { return kCCMax; }
    static void setCC(std::int32_t cc);

    // The squad slots ("m_squad"), battle slots ("m_battleMember") and the
    // steered battle slot ("m_btlControllerIndex") that Squad works on.
    struct SquadData {
        std::int32_t squad[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
        std::int32_t battleMember[4] = {0, -1, -1, -1};
        std::int32_t btlControllerIndex = 0;
    };
    static SquadData& getSquadData();
};
