#include "game/save/UserDataParty.h"

#include <algorithm>
#include <array>

#include "game/chara/Party.h"
#include "game/data/party/PartyDataManager.h"

namespace {

std::array<Party, UserDataParty::kMemberCount>& members() {
    static std::array<Party, UserDataParty::kMemberCount> m;
    return m;
}
std::array<std::uint8_t, UserDataParty::kMemberCount> g_joined{};
std::int32_t g_cc = 0;

bool validSlot(std::int32_t slot) {
    return static_cast<std::uint32_t>(slot) < std::uint32_t(UserDataParty::kMemberCount);
}

}  // namespace

void UserDataParty::initialize() {
    for (std::int32_t slot = 0; slot < kMemberCount; ++slot) {
        Party& m = members()[std::size_t(slot)];
        m = Party();
        m.chara = PartyDataManager::getPartyData(slot)->chara;
        PartyDataManager::setPartyData(slot, m);
    }
    g_joined.fill(0);
    g_cc = 0;
}

void UserDataParty::reset() {
    members().fill(Party());
    g_joined.fill(0);
    g_cc = 0;
}

UserDataParty::SquadData& UserDataParty::getSquadData() {
    static SquadData data;
    return data;
}

Party* UserDataParty::getParty(std::int32_t slot) {
    return validSlot(slot) ? &members()[std::size_t(slot)] : nullptr;
}

Party* UserDataParty::getPartyByCharaTag(std::int32_t chara) {
    return getParty(PartyDataManager::getPartyTagFromChara(chara));
}

bool UserDataParty::isJoined(std::int32_t slot) {
    return validSlot(slot) && g_joined[std::size_t(slot)] != 0;
}

void UserDataParty::setJoined(std::int32_t slot, bool joined) {
    if (validSlot(slot)) g_joined[std::size_t(slot)] = joined;
}

void UserDataParty::getJoinedPartyList(std::vector<Party*>& out) {
    for (std::int32_t slot = 0; slot < kMemberCount; ++slot)
        if (isJoined(slot)) out.push_back(getParty(slot));
}

std::int32_t UserDataParty::getCC() { return g_cc; }
void UserDataParty::setCC(std::int32_t cc) { g_cc = std::clamp(cc, 0, kCCMax); }
