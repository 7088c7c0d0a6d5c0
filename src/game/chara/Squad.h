// Who travels with the player and who fights: up to nine of the ten party
// members in the squad slots, four battle slots (0..2 trade places among
// themselves, 3 with none) and the battle slot the player steers. The data
// live in the party save data; these are free operations over them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class Party;

namespace Squad {

constexpr std::int32_t kSquadSlots = 9;
constexpr std::int32_t kBattleSlots = 4;
constexpr std::int32_t kMembers = 10;

// The party index of character 0; it can never leave.
std::int32_t getLeader();

bool join(std::int32_t member);
bool leave(std::int32_t member);
bool resetToLeader();
void pack();
void replaceParty(std::int32_t slotA, std::int32_t slotB);
std::int32_t getSquadMember(std::int32_t slot);
std::int32_t getNthMember(std::int32_t n);
std::int32_t getSquadSlot(std::int32_t member);
std::int32_t countSquad();
bool canJoin(std::int32_t member, std::int32_t count);
std::vector<std::int32_t> getMembers();
std::vector<std::int32_t> getMembersWithoutLeader();
std::array<std::int32_t, kSquadSlots> getSlots();
std::array<Party*, kSquadSlots> getPartyRecords();
std::vector<Party*> getOccupiedPartyRecords();
Party* getPartyOfSlot(std::int32_t slot);
std::vector<std::int32_t> getMembersInOrder();
bool isInSquad(std::int32_t member);

bool addBattleMember(std::int32_t member);
bool setBattleMember(std::int32_t member, std::int32_t slot);
bool setBattleMemberFromSquad(std::int32_t squadSlot, std::int32_t slot);
bool swapBattleSlots(std::int32_t a, std::int32_t b);
bool clearBattleSlot(std::int32_t slot);
bool removeBattleMember(std::int32_t member);
void clearBattleSlotsExceptFirst();
std::int32_t getBattleMember(std::int32_t slot);
std::int32_t getBattleSlot(std::int32_t member);
std::int32_t countBattleMembers();
bool isBattleFull();
std::vector<std::int32_t> getBattleMembers();
std::array<std::int32_t, kBattleSlots> getBattleSlots();
std::array<Party*, kBattleSlots> getBattlePartyRecords();
bool isExistBattleMember(std::int32_t member);
bool isExistBattleSlot(std::int32_t slot);

std::int32_t getControllerIndex();
void setControllerIndex(std::int32_t value);
std::int32_t getControlledMember();
void setControllerByMember(std::int32_t member);

// Truncated average level of the squad members with a party record; 0 (and
// the assertion) without any.
std::int32_t getAverageLevel();
void reviveFainted();
void fullRecoverAll();

}  // namespace Squad
