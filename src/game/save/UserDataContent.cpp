#include "game/save/UserDataContent.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::uint8_t g_playGo = 0;

std::uint8_t g_dlc[UserDataDLC::kFlagCount] = {};
UserDataDLC::AddOnFlags g_addOns = nullptr;

UserDataDLCBgm::Slot g_bgm[UserDataDLCBgm::kSlotCount];
UserDataDLCBgm::Slot g_bgmBackup[UserDataDLCBgm::kSlotCount];
UserDataDLCBgm::PackKnown g_packKnown = nullptr;

UserDataSystem::Unlocks g_unlocks{};

UserDataGlobal::Record g_global{};
bool g_actionToggle = false;

bool validContentSlot(std::int32_t n) {
    return static_cast<std::uint32_t>(n) < std::uint32_t(UserDataDLCBgm::kSlotCount);
}
bool present(const UserDataDLCBgm::Entry& e) {
    return e.pack != UserDataDLCBgm::kNone || e.track != UserDataDLCBgm::kNone;
}
bool complete(const UserDataDLCBgm::Entry& e) {
    return e.pack != UserDataDLCBgm::kNone && e.track != UserDataDLCBgm::kNone;
}
constexpr UserDataDLCBgm::Entry kEmpty{UserDataDLCBgm::kNone, UserDataDLCBgm::kNone};

// A tally grows by n, stops at 0x7FFFFFFF and never goes below 0.
void addTally(std::uint32_t& tally, std::int32_t n) {
    const std::int64_t limit = 0x7FFFFFFF;
    if (std::int64_t(tally) >= limit - n) {
        tally = std::uint32_t(limit);
        return;
    }
    tally = std::uint32_t(std::max<std::int64_t>(std::int64_t(tally) + n, 0));
}

void loadContentGroupBits(SaveStream& s, const char* key, std::uint32_t* words, std::uint32_t bits) {
    if (!s.searchChunk(key)) return;
    s.loadBitset(words, bits);
    s.leaveChunk();
}

void saveGroupBits(SaveStream& s, const char* key, const std::uint32_t* words, std::uint32_t bits) {
    s.beginChunk(key);
    s.saveBitset(words, bits);
    s.endChunk();
}

}  // namespace

// ---- PlayGo ---------------------------------------------------------------

bool UserDataPlayGo::save(SaveStream& s) {
    g_playGo = 0;
    return s.writeData(&g_playGo, 1, 4);
}
bool UserDataPlayGo::load(SaveStream& s) {
    s.readData(&g_playGo, 1, 4);
    return true;
}
void UserDataPlayGo::initialize() { g_playGo = 0; }
std::uint8_t UserDataPlayGo::getValue() { return g_playGo; }

// ---- Add-on flags ---------------------------------------------------------

bool UserDataDLC::save(SaveStream& s) {
    for (std::uint32_t i = 0; i < kFlagCount; ++i) g_dlc[i] = i != 0 && g_addOns && g_addOns(i) ? 1 : 0;
    return s.writeDataV(g_dlc, kFlagCount, 1);
}
bool UserDataDLC::load(SaveStream& s) {
    s.loadDataV(g_dlc, kFlagCount, 1);
    return true;
}
void UserDataDLC::initialize() { std::memset(g_dlc, 0, sizeof g_dlc); }
std::uint8_t UserDataDLC::getFlag(std::uint32_t n) { return n < kFlagCount ? g_dlc[n] : 0; }
void UserDataDLC::setAddOnSource(AddOnFlags source) { g_addOns = source; }

// ---- Music replacement ----------------------------------------------------

bool UserDataDLCBgm::save(SaveStream& s) { return s.saveDataV("m_dlcbgm_data", g_bgm, sizeof g_bgm, 4); }

bool UserDataDLCBgm::load(SaveStream& s) {
    s.loadDataV("m_dlcbgm_data", g_bgm, sizeof g_bgm, 4);
    for (Slot& slot : g_bgm)
        for (Entry& e : slot)
            if (g_packKnown && !g_packKnown(e.pack)) e = kEmpty;
    return true;
}

void UserDataDLCBgm::initialize() { std::memset(g_bgm, 0xFF, sizeof g_bgm); }

bool UserDataDLCBgm::add(std::int32_t n, std::uint32_t pack, std::uint32_t track) {
    if (!validContentSlot(n) || contains(n, pack, track)) return false;
    for (Entry& e : g_bgm[n])
        if (!present(e)) {
            e = Entry{pack, track};
            return true;
        }
    return false;
}

bool UserDataDLCBgm::remove(std::int32_t n, std::uint32_t pack, std::uint32_t track) {
    if (!validContentSlot(n)) return false;
    for (Entry& e : g_bgm[n])
        if (e.pack == pack && e.track == track) {
            e = kEmpty;
            compact(n);
            return true;
        }
    return false;
}

bool UserDataDLCBgm::contains(std::int32_t n, std::uint32_t pack, std::uint32_t track) {
    if (!validContentSlot(n)) return false;
    return std::any_of(g_bgm[n].begin(), g_bgm[n].end(),
                       [&](const Entry& e) { return e.pack == pack && e.track == track; });
}

bool UserDataDLCBgm::hasEntry(std::int32_t n, std::int32_t k) {
    return validContentSlot(n) && static_cast<std::uint32_t>(k) < std::uint32_t(kEntryCount) &&
           present(g_bgm[n][k]);
}

bool UserDataDLCBgm::hasAny(std::int32_t n) {
    return validContentSlot(n) && std::any_of(g_bgm[n].begin(), g_bgm[n].end(), present);
}

bool UserDataDLCBgm::hasAnyAtAll() {
    for (std::int32_t n = 0; n < kSlotCount; ++n)
        if (hasAny(n)) return true;
    return false;
}

std::int32_t UserDataDLCBgm::count(std::int32_t n) {
    if (!validContentSlot(n)) return 0;
    return std::int32_t(std::count_if(g_bgm[n].begin(), g_bgm[n].end(), complete));
}

bool UserDataDLCBgm::isEmpty(std::int32_t n) { return count(n) == 0; }

const UserDataDLCBgm::Entry* UserDataDLCBgm::pickRandom(std::int32_t n, std::uint32_t random15) {
    if (!validContentSlot(n)) return nullptr;
    std::vector<const Entry*> found;
    for (const Entry& e : g_bgm[n])
        if (complete(e)) found.push_back(&e);
    if (found.empty()) return nullptr;
    return found[random15 % found.size()];
}

const UserDataDLCBgm::Entry* UserDataDLCBgm::getSlot(std::int32_t n) {
    return validContentSlot(n) ? g_bgm[n].data() : nullptr;
}

void UserDataDLCBgm::clearSlot(std::int32_t n) {
    if (validContentSlot(n)) g_bgm[n].fill(kEmpty);
}

void UserDataDLCBgm::eraseEntry(std::int32_t n, std::int32_t k) {
    if (validContentSlot(n) && static_cast<std::uint32_t>(k) < std::uint32_t(kEntryCount))
        g_bgm[n][k] = kEmpty;
}

void UserDataDLCBgm::removePack(std::uint32_t pack) {
    for (Slot& slot : g_bgm)
        for (Entry& e : slot)
            if (e.pack == pack) e = kEmpty;
}

void UserDataDLCBgm::compact(std::int32_t n) {
    if (!validContentSlot(n)) return;
    Slot packed;
    packed.fill(kEmpty);
    std::size_t at = 0;
    for (const Entry& e : g_bgm[n])
        if (e.track != kNone) packed[at++] = e;
    g_bgm[n] = packed;
}

void UserDataDLCBgm::backup() { std::memcpy(g_bgmBackup, g_bgm, sizeof g_bgm); }
void UserDataDLCBgm::restore() { std::memcpy(g_bgm, g_bgmBackup, sizeof g_bgm); }
bool UserDataDLCBgm::isChanged() { return std::memcmp(g_bgm, g_bgmBackup, sizeof g_bgm) != 0; }
void UserDataDLCBgm::setPackTable(PackKnown known) { g_packKnown = known; }

// ---- Extras unlocked in this play-through ---------------------------------

void UserDataSystem::saveUnlocks(SaveStream& s, const Unlocks& u) {
    saveGroupBits(s, "ipu", u.illustration, kIllustrationBits);
    saveGroupBits(s, "bgm", u.music, kMusicBits);
    saveGroupBits(s, "movie", u.movie, kMovieBits);
    saveGroupBits(s, "buc", u.portrait, kPortraitBits);
}

void UserDataSystem::loadUnlocks(SaveStream& s, Unlocks& u) {
    loadContentGroupBits(s, "ipu", u.illustration, kIllustrationBits);
    loadContentGroupBits(s, "bgm", u.music, kMusicBits);
    loadContentGroupBits(s, "movie", u.movie, kMovieBits);
    loadContentGroupBits(s, "buc", u.portrait, kPortraitBits);
}

bool UserDataSystem::save(SaveStream& s) {
    saveUnlocks(s, g_unlocks);
    return true;
}
bool UserDataSystem::load(SaveStream& s) {
    loadUnlocks(s, g_unlocks);
    return true;
}
void UserDataSystem::initialize() { g_unlocks = Unlocks{}; }
UserDataSystem::Unlocks& UserDataSystem::unlocks() { return g_unlocks; }

// ---- Global record --------------------------------------------------------

bool UserDataGlobal::save(SaveStream& s) { return s.writeDataV(&g_global, sizeof g_global, 4); }
bool UserDataGlobal::load(SaveStream& s) { return s.loadDataV(&g_global, sizeof g_global, 4); }

void UserDataGlobal::initialize() {
    g_global = Record{};
    g_global.kind = -1;
    g_global.position.map = -1;
    g_global.value64 = 1000;
    g_actionToggle = false;
}

const UserDataGlobal::Record& UserDataGlobal::record() { return g_global; }

void UserDataGlobal::setPosition(const Position& p) {
    g_global.kind = 0;
    g_global.position = p;
}
void UserDataGlobal::setPositionKind1(const Position& p) {
    g_global.kind = 1;
    g_global.position = p;
}
std::int32_t UserDataGlobal::getPosition(Position* out) {
    if (out) *out = g_global.position;
    return g_global.kind;
}

UserDataGlobal::Position UserDataGlobal::getResumePosition() {
    const Position& p = g_global.position;
    if (g_global.kind == 0 && p.map > 0) return p;
    Position start = g_global.kind == 0 ? p : Position{0, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0};
    start.map = 0;
    start.facing = 0.0f;
    start.x = 43.067f;
    start.y = 50.364f;
    start.z = 51.538f;
    return start;
}

void UserDataGlobal::addTallyA(std::int32_t n) { addTally(g_global.tallyA, n); }
void UserDataGlobal::addTallyB(std::int32_t n) { addTally(g_global.tallyB, n); }
void UserDataGlobal::addTallyC(std::int32_t n) { addTally(g_global.tallyC, n); }
void UserDataGlobal::addTallyD(std::int32_t n) { addTally(g_global.tallyD, n); }
void UserDataGlobal::addClearCount(std::int32_t n) { addTally(g_global.clearCount, n); }
void UserDataGlobal::subClearCount(std::int32_t n) {
    g_global.clearCount = std::uint32_t(std::max<std::int64_t>(std::int64_t(g_global.clearCount) - n, 0));
}
std::uint32_t UserDataGlobal::getTallyA() { return g_global.tallyA; }
std::uint32_t UserDataGlobal::getTallyB() { return g_global.tallyB; }
std::uint32_t UserDataGlobal::getTallyC() { return g_global.tallyC; }
std::uint32_t UserDataGlobal::getTallyD() { return g_global.tallyD; }
std::uint32_t UserDataGlobal::getClearCount() { return g_global.clearCount; }
void UserDataGlobal::setFieldSwitch(bool on) { g_global.fieldSwitch = on; }
bool UserDataGlobal::getFieldSwitch() { return g_global.fieldSwitch != 0; }
void UserDataGlobal::setFieldValue(std::uint32_t v) { g_global.fieldValue = v; }
std::uint32_t UserDataGlobal::getFieldValue() { return g_global.fieldValue; }
bool UserDataGlobal::getActionToggle() { return g_actionToggle; }
void UserDataGlobal::setActionToggle(bool on) { g_actionToggle = on; }
