#include "game/save/SystemData.h"

#include <cstring>

#include "engine/core/Assert.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataParty.h"

namespace {

SystemData::Record g_systemRecord{};
bool g_initialised = false;

bool seenBit(const std::uint32_t* words, std::int32_t i) { return (words[i / 32] >> (i % 32)) & 1u; }

// Sets in `to` every seenBit of `from`; true when a seenBit was new.
bool mergeBits(std::uint32_t* to, const std::uint32_t* from, std::uint32_t bits) {
    bool changed = false;
    for (std::uint32_t w = 0; w < (bits + 31) / 32; ++w) {
        const std::uint32_t mask = w == bits / 32 ? (1u << (bits % 32)) - 1u : 0xFFFFFFFFu;
        const std::uint32_t add = from[w] & ~to[w] & mask;
        if (add) {
            to[w] |= add;
            changed = true;
        }
    }
    return changed;
}

bool raiseTo(std::int32_t& stored, std::int32_t value) {
    if (value <= stored) return false;
    stored = value;
    return true;
}

template <std::size_t N>
bool mergeLevels(std::int32_t (&stored)[N], std::int32_t (*level)(std::int32_t)) {
    bool changed = false;
    for (std::size_t i = 0; i < N; ++i) changed = raiseTo(stored[i], level(std::int32_t(i))) || changed;
    return changed;
}

void loadGroupBits(SaveStream& s, const char* key, std::uint32_t* words, std::uint32_t bits) {
    if (!s.searchChunk(key)) return;
    s.loadBitset(words, bits);
    s.leaveChunk();
}

}  // namespace

SystemData::SystemData() {
    if (g_initialised) return;
    initialize();
    g_systemRecord.hasPastAppData = 0;
    g_initialised = true;
}

bool SystemData::save(SaveStream& s) {
    Record& r = g_systemRecord;
    UserDataSystem::saveUnlocks(s, r.unlocks);
    s.beginChunk("eventData");
    s.saveBitset(r.eventsSeen, kEventCount);
    s.endChunk();
    s.saveDataV("eventFlag", r.eventFlag, sizeof r.eventFlag, 4);
    s.saveDataV("item", r.item, sizeof r.item, 4);
    s.saveDataV("recipe", r.recipe, sizeof r.recipe, 4);
    s.saveDataV("monster", r.monster, sizeof r.monster, 4);
    s.saveDataV("fieldMap", r.fieldMap, sizeof r.fieldMap, 4);
    s.saveDataV("potential", r.potential, sizeof r.potential, 4);
    s.saveDataV("eff", r.effect, sizeof r.effect, 4);
    s.saveDataV("party", r.party, sizeof r.party, 4);
    s.beginChunk("FLAG");
    s.writeData(&r.clearFlag, 1, 1);
    s.writeData(&r.secondFlag, 1, 1);
    s.endChunk();
    s.saveDataV("hasPastAppData", &r.hasPastAppData, 1, 4);
    return !s.writeFailed();
}

bool SystemData::load(SaveStream& s) {
    Record& r = g_systemRecord;
    UserDataSystem::loadUnlocks(s, r.unlocks);
    loadGroupBits(s, "eventData", r.eventsSeen, kEventCount);
    s.loadDataV("eventFlag", r.eventFlag, sizeof r.eventFlag, 4);
    s.loadDataV("item", r.item, sizeof r.item, 4);
    s.loadDataV("recipe", r.recipe, sizeof r.recipe, 4);
    s.loadDataV("monster", r.monster, sizeof r.monster, 4);
    s.loadDataV("fieldMap", r.fieldMap, sizeof r.fieldMap, 4);
    s.loadDataV("potential", r.potential, sizeof r.potential, 4);
    s.loadDataV("eff", r.effect, sizeof r.effect, 4);
    s.loadDataV("party", r.party, sizeof r.party, 4);
    if (s.searchChunk("FLAG")) {
        s.readData(&r.clearFlag, 1, 1);
        s.readData(&r.secondFlag, 1, 1);
        s.leaveChunk();
    }
    s.loadDataV("hasPastAppData", &r.hasPastAppData, 1, 4);
    return true;
}

void SystemData::initialize() {
    g_systemRecord = Record{};
    g_systemRecord.party[0] = 1;
}

SystemData::Record& SystemData::record() { return g_systemRecord; }
std::uint8_t SystemData::getClearFlag() { return g_systemRecord.clearFlag; }
void SystemData::setClearFlag(std::uint8_t value) { g_systemRecord.clearFlag = value; }

bool SystemData::getEventSeenFlag(std::int32_t n) {
    return static_cast<std::uint32_t>(n) < std::uint32_t(kEventCount) &&
           seenBit(g_systemRecord.eventsSeen, n);
}
bool SystemData::isEventSeen(std::int32_t n) { return g_systemRecord.clearFlag != 0 && getEventSeenFlag(n); }
bool SystemData::getHasPastAppDataFlag() { return g_systemRecord.hasPastAppData != 0; }

void SystemData::setHasPastAppDataflag(std::uint8_t value) {
    if (!(g_systemRecord.hasPastAppData == 0 && value == 1))
        vexa::ReportAssertion(__FILE__, __LINE__, "SystemData::setHasPastAppDataflag");
    g_systemRecord.hasPastAppData = value;
}

bool SystemData::updateExtraUserData() {
    Record& r = g_systemRecord;
    const UserDataSystem::Unlocks& u = UserDataSystem::unlocks();
    bool changed = false;
    changed = mergeBits(r.unlocks.illustration, u.illustration, UserDataSystem::kIllustrationBits) || changed;
    changed = mergeBits(r.unlocks.music, u.music, UserDataSystem::kMusicBits) || changed;
    changed = mergeBits(r.unlocks.movie, u.movie, UserDataSystem::kMovieBits) || changed;
    changed = mergeBits(r.unlocks.portrait, u.portrait, UserDataSystem::kPortraitBits) || changed;
    for (std::int32_t n = 0; n < kEventCount; ++n)
        if (UserDataEvent::getExecFlag(n) && !seenBit(r.eventsSeen, n)) {
            r.eventsSeen[n / 32] |= 1u << (n % 32);
            changed = true;
        }
    for (std::int32_t n = 0; n < kFlagCount; ++n) changed = raiseTo(r.eventFlag[n], UserDataEvent::getEventFlag(n)) || changed;
    // The knowledge block answers -1 for what it does not keep, which never
    // raises a stored level.
    changed = mergeLevels(r.item, &UserDataKnowledge::itemLevel) || changed;
    changed = mergeLevels(r.potential, &UserDataKnowledge::potentialLevel) || changed;
    changed = mergeLevels(r.effect, &UserDataKnowledge::effectLevel) || changed;
    for (std::int32_t n = 0; n < kPartyCount; ++n)
        if (UserDataParty::isJoined(n) && r.party[n] < 1) {
            r.party[n] = 1;
            changed = true;
        }
    return changed;
}
