#include "game/chara/Squad.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/chara/Party.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataParty.h"

namespace Squad {

namespace {

std::int32_t squadAt(std::int32_t slot) { return UserDataParty::getSquadSlot(slot); }
void setSquadAt(std::int32_t slot, std::int32_t member) { UserDataParty::setSquadSlot(slot, member); }
std::int32_t battleAt(std::int32_t slot) { return UserDataParty::getBattleMember(slot); }
void setBattleAt(std::int32_t slot, std::int32_t member) { UserDataParty::setBattleMember(slot, member); }
bool validMember(std::int32_t m) { return m >= 0 && m < kMembers; }
bool validSlot(std::int32_t s) { return s >= 0 && s < kSquadSlots; }
bool validBattleSlot(std::int32_t s) { return s >= 0 && s < kBattleSlots; }
// The first squad slot holding the value (-1 finds a free slot); -1 none.
std::int32_t getSquadSlotOf(std::int32_t value) {
    for (std::int32_t i = 0; i < kSquadSlots; ++i)
        if (squadAt(i) == value) return i;
    return -1;
}

}  // namespace

std::int32_t getLeader() { return Party::getPartyIndex(0); }

bool isInSquad(std::int32_t member) { return validMember(member) && UserDataParty::isInSquad(member); }

bool join(std::int32_t member) {
    if (!validMember(member) || countSquad() >= kSquadSlots || isInSquad(member)) return false;
    const std::int32_t slot = getSquadSlotOf(-1);
    if (slot < 0) return false;
    setSquadAt(slot, member);
    UserDataParty::setJoined(member, true);
    if (Party* p = UserDataParty::getParty(member))
        for (const ItemUnit& unit : p->equip)
            if (unit.getItemTag() >= 0) UserDataKnowledge::setItemUnitKnowledge(unit, 10);
    return true;
}

void pack() {
    for (std::int32_t i = 0; i + 1 < kSquadSlots; ++i)
        if (squadAt(i) == -1) {
            setSquadAt(i, squadAt(i + 1));
            setSquadAt(i + 1, -1);
        }
}

bool leave(std::int32_t member) {
    if (!validMember(member) || member == getLeader()) return false;
    const std::int32_t slot = getSquadSlot(member);
    if (slot < 0) return false;
    setSquadAt(slot, -1);
    UserDataParty::setJoined(member, false);
    pack();
    return true;
}

bool resetToLeader() {
    const std::int32_t leader = getLeader();
    for (std::int32_t i = 0; i < kSquadSlots; ++i)
        if (squadAt(i) != leader) setSquadAt(i, -1);
    return true;
}

void replaceParty(std::int32_t a, std::int32_t b) {
    if (!validSlot(a) || !validSlot(b)) {
        vexa::DebugPrint("SUPER WARNING -> Squad(329) Squad::replaceParty SQUAD INDEX IS RANGE OUT\n");
        return;
    }
    const std::int32_t held = squadAt(a);
    setSquadAt(a, squadAt(b));
    setSquadAt(b, held);
}

std::int32_t getSquadMember(std::int32_t slot) { return validSlot(slot) ? squadAt(slot) : -1; }

std::int32_t getNthMember(std::int32_t n) {
    for (std::int32_t i = 0; i < kSquadSlots; ++i)
        if (squadAt(i) != -1 && n-- == 0) return squadAt(i);
    return -1;
}

std::int32_t getSquadSlot(std::int32_t member) {
    return validMember(member) ? getSquadSlotOf(member) : -1;
}

std::int32_t countSquad() {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < kSquadSlots; ++i) count += squadAt(i) != -1;
    return count;
}

bool canJoin(std::int32_t member, std::int32_t count) {
    if (validMember(member) && isInSquad(member)) return false;
    return count < kSquadSlots;
}

std::vector<std::int32_t> getMembers() {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < kSquadSlots; ++i)
        if (squadAt(i) != -1) out.push_back(squadAt(i));
    return out;
}

std::vector<std::int32_t> getMembersWithoutLeader() {
    std::vector<std::int32_t> out = getMembers();
    out.erase(std::remove(out.begin(), out.end(), getLeader()), out.end());
    return out;
}

std::array<std::int32_t, kSquadSlots> getSlots() {
    std::array<std::int32_t, kSquadSlots> out;
    for (std::int32_t i = 0; i < kSquadSlots; ++i) out[std::size_t(i)] = squadAt(i);
    return out;
}

std::array<Party*, kSquadSlots> getPartyRecords() {
    std::array<Party*, kSquadSlots> out{};
    for (std::int32_t i = 0; i < kSquadSlots; ++i) out[i] = getPartyOfSlot(i);
    return out;
}

std::vector<Party*> getOccupiedPartyRecords() {
    std::vector<Party*> out;
    for (Party* p : getPartyRecords())
        if (p) out.push_back(p);
    return out;
}

Party* getPartyOfSlot(std::int32_t slot) {
    const std::int32_t m = getSquadMember(slot);
    return m == -1 ? nullptr : UserDataParty::getParty(m);
}

std::vector<std::int32_t> getMembersInOrder() {
    std::vector<std::int32_t> out;
    for (std::int32_t m = 0; m < kMembers; ++m)
        if (isInSquad(m)) out.push_back(m);
    return out;
}

bool addBattleMember(std::int32_t member) {
    if (!validMember(member) || isBattleFull() || getBattleSlot(member) != -1) return false;
    for (std::int32_t s = 0; s < kBattleSlots; ++s)
        if (battleAt(s) == -1) {
            setBattleAt(s, member);
            return true;
        }
    return false;
}

bool setBattleMember(std::int32_t member, std::int32_t slot) {
    if (!validMember(member) || !validBattleSlot(slot)) return false;
    if (getBattleSlot(member) != -1 || isBattleFull()) return false;
    setBattleAt(slot, member);
    return true;
}

bool setBattleMemberFromSquad(std::int32_t squadSlot, std::int32_t slot) {
    const std::int32_t m = getSquadMember(squadSlot);
    return m != -1 && setBattleMember(m, slot);
}

bool swapBattleSlots(std::int32_t a, std::int32_t b) {
    if (!validBattleSlot(a) || !validBattleSlot(b)) return false;
    if ((a < 3) != (b < 3)) return false;
    const std::int32_t held = battleAt(a);
    setBattleAt(a, battleAt(b));
    setBattleAt(b, held);
    return true;
}

bool clearBattleSlot(std::int32_t slot) {
    if (!validBattleSlot(slot)) return false;
    setBattleAt(slot, -1);
    return true;
}

bool removeBattleMember(std::int32_t member) {
    const std::int32_t slot = getBattleSlot(member);
    return slot != -1 && clearBattleSlot(slot);
}

void clearBattleSlotsExceptFirst() {
    for (std::int32_t s = 1; s < kBattleSlots; ++s) setBattleAt(s, -1);
}

std::int32_t getBattleMember(std::int32_t slot) {
    return validBattleSlot(slot) ? battleAt(slot) : -1;
}

std::int32_t getBattleSlot(std::int32_t member) {
    if (!validMember(member)) return -1;
    for (std::int32_t s = 0; s < kBattleSlots; ++s)
        if (battleAt(s) == member) return s;
    return -1;
}

std::int32_t countBattleMembers() {
    std::int32_t count = 0;
    for (std::int32_t s = 0; s < kBattleSlots; ++s) count += battleAt(s) != -1;
    return count;
}

bool isBattleFull() { return countBattleMembers() == kBattleSlots; }

std::vector<std::int32_t> getBattleMembers() {
    std::vector<std::int32_t> out;
    for (std::int32_t s = 0; s < kBattleSlots; ++s)
        if (battleAt(s) != -1) out.push_back(battleAt(s));
    return out;
}

std::array<std::int32_t, kBattleSlots> getBattleSlots() {
    std::array<std::int32_t, kBattleSlots> out;
    for (std::int32_t s = 0; s < kBattleSlots; ++s) out[std::size_t(s)] = battleAt(s);
    return out;
}

std::array<Party*, kBattleSlots> getBattlePartyRecords() {
    std::array<Party*, kBattleSlots> out{};
    for (std::int32_t s = 0; s < kBattleSlots; ++s)
        out[std::size_t(s)] = battleAt(s) == -1 ? nullptr : UserDataParty::getParty(battleAt(s));
    return out;
}

bool isExistBattleMember(std::int32_t member) {
    if (member > 9) {
        vexa::ReportAssertion("Squad", 596, "Squad::isExistBattleMember");
        return false;
    }
    return getBattleSlot(member) != -1;
}

bool isExistBattleSlot(std::int32_t slot) {
    if (!validBattleSlot(slot)) {
        vexa::ReportAssertion("Squad", 587, "Squad::isExistBattleMember");
        return false;
    }
    return battleAt(slot) != -1;
}

std::int32_t getControllerIndex() { return std::int32_t(UserDataParty::getBattleController()); }
void setControllerIndex(std::int32_t value) { UserDataParty::setBattleController(std::uint32_t(value)); }

std::int32_t getControlledMember() { return getBattleMember(getControllerIndex()); }

void setControllerByMember(std::int32_t member) {
    const std::int32_t slot = getBattleSlot(member);
    if (slot != -1) UserDataParty::setBattleController(std::uint32_t(slot));
}

std::int32_t getAverageLevel() {
    std::int64_t sum = 0;
    std::int32_t count = 0;
    for (Party* p : getOccupiedPartyRecords()) {
        sum += p->level;
        ++count;
    }
    if (count == 0) {
        vexa::ReportAssertion("Squad", 697, "Squad::getAverageLevel");
        return 0;
    }
    return std::int32_t(sum / count);
}

void reviveFainted() {
    for (Party* p : getOccupiedPartyRecords())
        if (p->param[Party::kParamHp] < 1)
            p->param[Party::kParamHp] = std::min(1, p->param[Party::kParamMaxHp]);
}

void fullRecoverAll() {
    for (Party* p : getOccupiedPartyRecords()) p->fullRecover(true);
}

}  // namespace Squad
