#include "game/save/UserDataParty.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "game/chara/Party.h"
#include "game/chara/Squad.h"
#include "game/data/party/PartyDataManager.h"

namespace {

// Member words the record does not model, stored at their places so that a
// load followed by a save gives the same bytes.
struct MemberExtra {
    std::int32_t reserved[6] = {};
};

struct PartyState {
    std::array<Party, UserDataParty::kMemberCount> members;
    std::array<MemberExtra, UserDataParty::kMemberCount> extra;
    std::array<std::uint8_t, UserDataParty::kMemberCount> present{};
    std::array<std::uint8_t, UserDataParty::kMemberCount> joined{};
    std::array<std::uint8_t, UserDataParty::kMemberCount> snapshot{};
    std::int32_t squad[UserDataParty::kSquadSlots];
    std::int32_t battle[UserDataParty::kBattleSlots];
    std::uint32_t controller = 0;
    std::uint32_t lifePoint = 100;
    std::uint32_t coreShard = 0;
    std::int32_t partyCounter = UserDataParty::kPartyCounterMax;
    float speed = 1.0f;
    std::int32_t cc = 0;
};

PartyState& state() {
    static PartyState s;
    return s;
}

bool validPartySlot(std::int32_t slot) {
    return static_cast<std::uint32_t>(slot) < std::uint32_t(UserDataParty::kMemberCount);
}

// A stored slot value: a party slot or -1.
std::int32_t slotOrNone(std::int32_t slot) { return validPartySlot(slot) ? slot : -1; }

void resetSlots() {
    PartyState& s = state();
    std::fill(std::begin(s.squad), std::end(s.squad), -1);
    std::fill(std::begin(s.battle), std::end(s.battle), -1);
    s.battle[0] = 0;
    s.controller = 0;
    s.lifePoint = 100;
    s.coreShard = 0;
    s.partyCounter = UserDataParty::kPartyCounterMax;
    s.speed = 1.0f;
    s.cc = 0;
    s.present.fill(0);
    s.joined.fill(0);
    s.snapshot.fill(0);
}

void initRecord(std::int32_t slot) {
    PartyState& s = state();
    Party& m = s.members[std::size_t(slot)];
    m = Party();
    m.chara = PartyDataManager::getPartyData(slot)->chara;
    PartyDataManager::setPartyData(slot, m);
    s.extra[std::size_t(slot)] = MemberExtra();
    s.present[std::size_t(slot)] = 0;
    s.joined[std::size_t(slot)] = 0;
}

// The stored member: three head words, the parameter block, eight 100-byte
// equipment records, three words, the present and joined flags, then four
// and fourteen further words. Written as the fourteen raw words first and
// the four in a sized field after them.
constexpr std::uint32_t kEquipBytes = Party::kEquipCount * sizeof(ItemUnit);
constexpr std::uint32_t kTailWords = 14;

void tailWords(const Party& m, const MemberExtra& x, std::int32_t (&w)[kTailWords]) {
    std::copy(std::begin(m.coreElementShard), std::end(m.coreElementShard), w);
    w[4] = m.coreElementSlot;
    std::copy(std::begin(x.reserved), std::end(x.reserved), w + 5);
    w[11] = m.coreElementTag[0];
    w[12] = m.coreElementTag[1];
    w[13] = m.coreDrive;
}

void setTailWords(Party& m, MemberExtra& x, const std::int32_t (&w)[kTailWords]) {
    std::copy(w, w + 4, m.coreElementShard);
    m.coreElementSlot = w[4];
    std::copy(w + 5, w + 11, x.reserved);
    m.coreElementTag[0] = w[11];
    m.coreElementTag[1] = w[12];
    m.coreDrive = w[13];
}

void saveMember(SaveStream& s, std::int32_t slot) {
    const PartyState& st = state();
    const Party& m = st.members[std::size_t(slot)];
    const MemberExtra& x = st.extra[std::size_t(slot)];
    s.beginChunk("Party");
    const std::int32_t head[3] = {m.chara, m.level, m.exp};
    s.writeData(head, sizeof head, 4);
    s.writeDataV(m.param, sizeof m.param, 4);
    std::uint8_t equip[kEquipBytes];
    std::memcpy(equip, m.equip, kEquipBytes);
    s.writeDataV(equip, kEquipBytes, 1);
    const std::int32_t mid[3] = {m.equipQuality, m.coreChargeLevel, m.coreChargeShard};
    s.writeData(mid, sizeof mid, 4);
    s.writeData(&st.present[std::size_t(slot)], 1, 1);
    s.writeData(&st.joined[std::size_t(slot)], 1, 1);
    std::int32_t tail[kTailWords];
    tailWords(m, x, tail);
    s.writeData(tail, sizeof tail, 4);
    s.writeDataV(m.coreElementLevel, sizeof m.coreElementLevel, 4);
    s.endChunk();
}

// Reads one member group the stream has just opened; what the group lacks
// keeps the values of a fresh record.
void loadMember(SaveStream& s, std::int32_t slot, std::uint16_t version) {
    PartyState& st = state();
    Party& m = st.members[std::size_t(slot)];
    MemberExtra& x = st.extra[std::size_t(slot)];
    m = Party();
    x = MemberExtra();
    std::int32_t head[3] = {-1, 1, 0};
    s.readData(head, sizeof head, 4);
    m.chara = head[0];
    m.level = head[1];
    m.exp = head[2];
    s.loadDataV(m.param, sizeof m.param, 4);
    std::uint8_t equip[kEquipBytes] = {};
    std::uint32_t stored = 0;
    const bool equipRead = s.loadDataV(equip, kEquipBytes, version < 2 ? 2 : 1, &stored);
    const std::uint32_t whole = equipRead ? std::min(stored, kEquipBytes) / std::uint32_t(sizeof(ItemUnit)) : 0;
    std::memcpy(static_cast<void*>(m.equip), equip, kEquipBytes);
    for (std::uint32_t k = whole; k < std::uint32_t(Party::kEquipCount); ++k) m.equip[k].clear();
    std::int32_t mid[3] = {};
    s.readData(mid, sizeof mid, 4);
    m.equipQuality = mid[0];
    m.coreChargeLevel = mid[1];
    m.coreChargeShard = mid[2];
    std::uint8_t flags[2] = {};
    s.readData(flags, 2, 1);
    st.present[std::size_t(slot)] = flags[0] != 0;
    st.joined[std::size_t(slot)] = flags[1] != 0;
    std::int32_t tail[kTailWords] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1};
    s.readData(tail, sizeof tail, 4);
    setTailWords(m, x, tail);
    s.loadDataV(m.coreElementLevel, sizeof m.coreElementLevel, 4);
}

}  // namespace

bool UserDataParty::save(SaveStream& s) {
    PartyState& st = state();
    const std::uint16_t version = kVersion;
    s.saveData("version", &version, 2, 2);
    const std::uint32_t count = kMemberCount;
    s.writeData(&count, 4, 4);
    for (std::int32_t slot = 0; slot < kMemberCount; ++slot) saveMember(s, slot);
    s.saveDataV("m_squad", st.squad, sizeof st.squad, 4);
    s.saveDataV("m_battleMember", st.battle, sizeof st.battle, 4);
    s.saveDataV("m_btlControllerIndex", &st.controller, 4, 4);
    s.saveDataV("m_nLifePoint", &st.lifePoint, 4, 4);
    return s.saveDataV("m_coreShard", &st.coreShard, 4, 4);
}

bool UserDataParty::load(SaveStream& s) {
    PartyState& st = state();
    std::uint16_t version = 1;
    if (!s.loadData("version", &version, 2, 2)) version = 1;
    // The count follows the version field; without that field it is the
    // chunk's first value.
    std::uint32_t count = 0;
    if (!s.readData(&count, 4, 4)) count = 0;
    std::int32_t loaded = 0;
    for (std::uint32_t n = 0; n < count; ++n) {
        if (!s.searchChunk("Party")) break;
        if (loaded < kMemberCount) loadMember(s, loaded++, version);
        s.leaveChunk();  // surplus groups are only stepped over
    }
    for (std::int32_t slot = loaded; slot < kMemberCount; ++slot) initRecord(slot);

    // The keyed fields follow the members in any order. The raw count before
    // the members would be read as a chunk size, so every search starts
    // after the members.
    const std::uint32_t afterMembers = s.position();
    std::uint32_t stored = 0;
    std::int32_t squad[kSquadSlots];
    std::copy(std::begin(st.squad), std::end(st.squad), squad);
    if (s.loadDataV("m_squad", squad, sizeof squad, 4, &stored)) {
        for (std::uint32_t k = 0; k < std::uint32_t(kSquadSlots); ++k)
            st.squad[k] = k < stored / 4 ? slotOrNone(squad[k]) : -1;
    }
    s.setPosition(afterMembers);
    std::int32_t battle[kBattleSlots];
    std::copy(std::begin(st.battle), std::end(st.battle), battle);
    if (s.loadDataV("m_battleMember", battle, sizeof battle, 4, &stored)) {
        for (std::uint32_t k = 0; k < std::uint32_t(kBattleSlots); ++k) st.battle[k] = slotOrNone(battle[k]);
    }
    s.setPosition(afterMembers);
    std::uint32_t value = 0;
    if (s.loadDataV("m_btlControllerIndex", &value, 4, 4))
        st.controller = value < std::uint32_t(kBattleSlots) ? value : 0;
    s.setPosition(afterMembers);
    if (s.loadDataV("m_nLifePoint", &value, 4, 4)) st.lifePoint = value;
    s.setPosition(afterMembers);
    if (s.loadDataV("m_coreShard", &value, 4, 4)) st.coreShard = std::min(value, kCoreShardMax);
    return true;
}

void UserDataParty::initialize() {
    resetSlots();
    for (std::int32_t slot = 0; slot < kMemberCount; ++slot) initRecord(slot);
}

void UserDataParty::reset() {
    resetSlots();
    state().members.fill(Party());
    state().extra.fill(MemberExtra());
}

Party* UserDataParty::getParty(std::int32_t slot) {
    return validPartySlot(slot) ? &state().members[std::size_t(slot)] : nullptr;
}

Party* UserDataParty::getPartyByCharaTag(std::int32_t chara) {
    return getParty(PartyDataManager::getPartyTagFromChara(chara));
}

std::int32_t UserDataParty::getProtagonistIndex() {
    for (std::int32_t slot = 0; slot < kMemberCount; ++slot)
        if (state().members[std::size_t(slot)].chara == 0) return slot;
    return -1;
}

void UserDataParty::getJoinedPartyList(std::vector<Party*>& out) {
    for (std::int32_t slot = 0; slot < kMemberCount; ++slot)
        if (isJoined(slot)) out.push_back(getParty(slot));
}

void UserDataParty::getAllPartyList(std::vector<Party*>& out) {
    for (std::int32_t slot = 0; slot < kMemberCount; ++slot) out.push_back(getParty(slot));
}

void UserDataParty::getPresentPartyList(std::vector<Party*>& out) {
    for (std::int32_t slot = 0; slot < kMemberCount; ++slot)
        if (isPresent(slot)) out.push_back(getParty(slot));
}

void UserDataParty::getJoinedPartyListWithoutProtagonist(std::vector<Party*>& out) {
    for (std::int32_t slot = 0; slot < kMemberCount; ++slot)
        if (isJoined(slot) && getParty(slot)->chara != 0) out.push_back(getParty(slot));
}

bool UserDataParty::isJoined(std::int32_t slot) {
    return validPartySlot(slot) && state().joined[std::size_t(slot)] != 0;
}

bool UserDataParty::isPresent(std::int32_t slot) {
    return validPartySlot(slot) && state().present[std::size_t(slot)] != 0;
}

void UserDataParty::setJoined(std::int32_t slot, bool joined) {
    if (!validPartySlot(slot)) return;
    if (!joined && getParty(slot)->chara == 0) return;
    PartyState& s = state();
    if ((s.joined[std::size_t(slot)] != 0) == joined) return;
    s.joined[std::size_t(slot)] = joined;
    if (joined) s.present[std::size_t(slot)] = 1;
}

void UserDataParty::reinitializeIfEmpty(std::int32_t slot) {
    if (!validPartySlot(slot) || isPresent(slot)) return;
    if (getParty(slot)->equip[0].getItemTag() >= 0) return;
    initRecord(slot);
}

std::int32_t UserDataParty::getSquadSlot(std::int32_t place) {
    return static_cast<std::uint32_t>(place) < std::uint32_t(kSquadSlots) ? state().squad[place] : -1;
}

void UserDataParty::setSquadSlot(std::int32_t place, std::int32_t slot) {
    if (static_cast<std::uint32_t>(place) >= std::uint32_t(kSquadSlots) || (slot != -1 && !validPartySlot(slot))) return;
    state().squad[place] = slot;
}

std::int32_t UserDataParty::getBattleMember(std::int32_t place) {
    return static_cast<std::uint32_t>(place) < std::uint32_t(kBattleSlots) ? state().battle[place] : -1;
}

void UserDataParty::setBattleMember(std::int32_t place, std::int32_t slot) {
    if (static_cast<std::uint32_t>(place) >= std::uint32_t(kBattleSlots) || (slot != -1 && !validPartySlot(slot))) return;
    state().battle[place] = slot;
}

void UserDataParty::clearSquad() { std::fill(std::begin(state().squad), std::end(state().squad), -1); }

void UserDataParty::getSquadList(std::vector<Party*>& out) {
    for (std::int32_t slot : state().squad)
        if (validPartySlot(slot)) out.push_back(getParty(slot));
}

void UserDataParty::getSquadTags(std::int32_t (&out)[kSquadSlots]) {
    for (std::int32_t k = 0; k < kSquadSlots; ++k) {
        const std::int32_t slot = state().squad[k];
        out[k] = validPartySlot(slot) ? getParty(slot)->chara : -1;
    }
}

bool UserDataParty::isInSquad(std::int32_t slot) {
    if (!validPartySlot(slot)) return false;
    return std::find(std::begin(state().squad), std::end(state().squad), slot) != std::end(state().squad);
}

bool UserDataParty::isInSquadByTag(std::int32_t chara) {
    for (std::int32_t slot : state().squad)
        if (validPartySlot(slot) && getParty(slot)->chara == chara) return true;
    return false;
}

void UserDataParty::setBattleControllerByIndex(std::int32_t slot) {
    if (!validPartySlot(slot)) return;
    for (std::int32_t k = 0; k < kBattleSlots; ++k)
        if (state().battle[k] == slot) {
            state().controller = std::uint32_t(k);
            return;
        }
}

void UserDataParty::setBattleControllerByTag(std::int32_t chara) {
    for (std::int32_t k = 0; k < kBattleSlots; ++k) {
        const std::int32_t slot = state().battle[k];
        if (validPartySlot(slot) && getParty(slot)->chara == chara) {
            state().controller = std::uint32_t(k);
            return;
        }
    }
}

std::uint32_t UserDataParty::getBattleController() { return state().controller; }
void UserDataParty::setBattleController(std::uint32_t place) { state().controller = place; }

void UserDataParty::takeJoinedSnapshot() { state().snapshot = state().joined; }

void UserDataParty::restoreJoinedSnapshot() {
    leaveAllButProtagonist();
    const auto kept = state().snapshot;
    for (std::int32_t slot = 0; slot < kMemberCount; ++slot) setJoined(slot, kept[std::size_t(slot)] != 0);
}

bool UserDataParty::joinSquad(std::int32_t slot) {
    Squad::join(slot);
    return true;
}

bool UserDataParty::joinSquadByTag(std::int32_t chara) { return joinSquad(Party::getPartyIndex(chara)); }

bool UserDataParty::leaveSquad(std::int32_t slot) {
    Squad::leave(slot);
    return true;
}

bool UserDataParty::leaveSquadByTag(std::int32_t chara) { return leaveSquad(Party::getPartyIndex(chara)); }

void UserDataParty::leaveAllButProtagonist() {
    const std::int32_t protagonist = getProtagonistIndex();
    for (std::int32_t slot = 0; slot < kMemberCount; ++slot)
        if (slot != protagonist && isJoined(slot)) leaveSquad(slot);
}

void UserDataParty::leaveAllJoined() {
    for (std::int32_t slot = 0; slot < kMemberCount; ++slot)
        if (isJoined(slot)) leaveSquad(slot);
}

void UserDataParty::resetSquad() {
    leaveAllJoined();
    joinSquadByTag(0);
    setBattleMember(0, 0);
}

void UserDataParty::recoverAll() {
    const std::int32_t protagonist = getProtagonistIndex();
    for (std::int32_t slot = 0; slot < kMemberCount; ++slot)
        if (slot == protagonist || isJoined(slot))
            if (Party* p = getParty(slot)) p->fullRecover(true);
}

bool UserDataParty::getJoinedSnapshot(std::int32_t slot) {
    return validPartySlot(slot) && state().snapshot[std::size_t(slot)] != 0;
}

std::uint32_t UserDataParty::getLifePoint() { return state().lifePoint; }
void UserDataParty::setLifePoint(std::uint32_t value) { state().lifePoint = value; }
std::uint32_t UserDataParty::getCoreShard() { return state().coreShard; }

void UserDataParty::addCoreShard(std::int32_t delta) {
    const std::int64_t v = std::int64_t(state().coreShard) + delta;
    state().coreShard = std::uint32_t(std::clamp<std::int64_t>(v, 0, kCoreShardMax));
}

std::int32_t UserDataParty::getPartyCounter() { return state().partyCounter; }
void UserDataParty::setPartyCounter(std::int32_t value) {
    state().partyCounter = std::clamp(value, 0, kPartyCounterMax);
}
void UserDataParty::addPartyCounter(std::int32_t delta) {
    const std::int64_t v = std::int64_t(state().partyCounter) + delta;
    state().partyCounter = std::int32_t(std::clamp<std::int64_t>(v, 0, kPartyCounterMax));
}
float UserDataParty::getSpeedFactor() { return state().speed; }
void UserDataParty::setSpeedFactor(float factor) { state().speed = factor; }

std::int32_t UserDataParty::getLevel(std::int32_t slot) {
    return validPartySlot(slot) ? state().members[std::size_t(slot)].level : 0;
}
void UserDataParty::setLevel(std::int32_t slot, std::int32_t level) {
    if (validPartySlot(slot)) state().members[std::size_t(slot)].level = level;
}

std::int32_t UserDataParty::getCC() { return state().cc; }
void UserDataParty::setCC(std::int32_t cc) { state().cc = std::clamp(cc, 0, kCCMax); }
