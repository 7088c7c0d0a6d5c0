#include "game/save/UserDataRuin.h"

#include <cstring>

#include "engine/core/Assert.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataFields.h"

namespace {

using R = UserDataRuin;

template <std::int32_t Bits>
struct Bitset {
    static constexpr std::uint32_t kWords = (Bits + 31) / 32;
    std::uint32_t words[kWords];
    bool test(std::int32_t i) const {
        return static_cast<std::uint32_t>(i) < std::uint32_t(Bits) && (words[i / 32] >> (i % 32) & 1u);
    }
    void set(std::int32_t i) {
        if (static_cast<std::uint32_t>(i) < std::uint32_t(Bits)) words[i / 32] |= 1u << (i % 32);
    }
};

struct RuinData {
    Bitset<R::kPointCount> appeared;
    Bitset<R::kPieceCount> accessedPiece;
    Bitset<R::kCrystalCount> accessedCrystal;
    Bitset<R::kRuinCount> accessedRuin;
    Bitset<R::kPieceCount> unlockedPiece;
    Bitset<R::kCrystalCount> unlockedCrystal;
    Bitset<R::kSlotCount> addedPoint;
    Bitset<R::kSlotCount> animated;
    std::uint8_t firstUnlock;
    Bitset<R::kTutorialCount> tutorial;
    std::int32_t deployed[R::kMemoryPieceCount];
    std::int32_t prevRuin;
    std::int16_t knowledge[R::kKnowledgeCount];
    std::int16_t quality[R::kQualityCount];
    std::int16_t memoState;
    std::uint8_t version;
    Bitset<R::kPieceCount> discoveredPiece;
    Bitset<R::kCrystalCount> discoveredCrystal;
    Bitset<R::kMemoryPieceCount> discoveredMemory;
};

RuinData g_ruin;
std::uint8_t g_runtimeFlag = 0;

constexpr std::int32_t kKnowledgeRuins[R::kKnowledgeCount] = {10, 9, 8, 12, 11, 7};
constexpr std::int32_t kPieceNameCategory = 163;
constexpr std::int32_t kCrystalNameCategory = 162;
constexpr std::int32_t kMemoryNameCategory = 164;
constexpr std::int32_t kVoiceFirst = 8646;
constexpr std::int32_t kVoiceLast = 8775;

bool ruinInRange(std::int32_t n, std::int32_t count) {
    return static_cast<std::uint32_t>(n) < std::uint32_t(count);
}

template <std::int32_t Bits>
bool testChecked(const Bitset<Bits>& set, std::int32_t n) {
    if (!ruinInRange(n, Bits)) {
        vexa::ReportAssertion(__FILE__, __LINE__, "Src\\UserDataRuin");
        return false;
    }
    return set.test(n);
}

template <std::int32_t Bits>
void setChecked(Bitset<Bits>& set, std::int32_t n) {
    if (!ruinInRange(n, Bits)) {
        vexa::ReportAssertion(__FILE__, __LINE__, "Src\\UserDataRuin");
        return;
    }
    set.set(n);
}

template <std::int32_t Bits>
void putSet(SaveStream& s, const char* key, const Bitset<Bits>& set) {
    userdatafield::putV(s, key, set.words, sizeof set.words, 4);
}
template <std::int32_t Bits>
void getSet(SaveStream& s, const char* key, Bitset<Bits>& set) {
    userdatafield::getV(s, key, set.words, sizeof set.words, 4);
    // Bits past the set's size are not ours to keep.
    if (Bits % 32) set.words[Bitset<Bits>::kWords - 1] &= (1u << (Bits % 32)) - 1u;
}

std::int32_t nameId(std::int32_t category, std::int32_t n, std::int32_t count) {
    return ruinInRange(n, count) ? (category << 16 | (n + 1)) : -1;
}

}  // namespace

bool UserDataRuin::save(SaveStream& s) {
    const RuinData& d = g_ruin;
    const std::uint8_t version = kVersion;
    putSet(s, "appeared", d.appeared);
    putSet(s, "acsessed_piece", d.accessedPiece);
    putSet(s, "acsessed_crystal", d.accessedCrystal);
    putSet(s, "acsessed_ruin", d.accessedRuin);
    putSet(s, "unlocked_piece", d.unlockedPiece);
    putSet(s, "unlocked_crystal", d.unlockedCrystal);
    putSet(s, "addedPoint", d.addedPoint);
    putSet(s, "animated", d.animated);
    userdatafield::putV(s, "isfirstunlock", &d.firstUnlock, 1, 4);
    putSet(s, "tutorial", d.tutorial);
    userdatafield::putV(s, "deployedpiece", d.deployed, sizeof d.deployed, 4);
    userdatafield::putV(s, "prevruin", &d.prevRuin, 4, 4);
    userdatafield::putV(s, "knowledge", d.knowledge, sizeof d.knowledge, 2);
    userdatafield::putV(s, "quality", d.quality, sizeof d.quality, 2);
    userdatafield::putV(s, "memostate", &d.memoState, 2, 2);
    userdatafield::putV(s, "version", &version, 1, 4);
    putSet(s, "s_isDiscoveredRuinPiece", d.discoveredPiece);
    putSet(s, "s_isDiscoveredRuinCrystal", d.discoveredCrystal);
    putSet(s, "s_isDiscoveredMemoryPiece", d.discoveredMemory);
    return true;
}

bool UserDataRuin::load(SaveStream& s) {
    RuinData& d = g_ruin;
    getSet(s, "appeared", d.appeared);
    getSet(s, "acsessed_piece", d.accessedPiece);
    getSet(s, "acsessed_crystal", d.accessedCrystal);
    getSet(s, "acsessed_ruin", d.accessedRuin);
    getSet(s, "unlocked_piece", d.unlockedPiece);
    getSet(s, "unlocked_crystal", d.unlockedCrystal);
    getSet(s, "addedPoint", d.addedPoint);
    getSet(s, "animated", d.animated);
    userdatafield::getV(s, "isfirstunlock", &d.firstUnlock, 1, 4);
    getSet(s, "tutorial", d.tutorial);
    userdatafield::getV(s, "deployedpiece", d.deployed, sizeof d.deployed, 4);
    userdatafield::getV(s, "prevruin", &d.prevRuin, 4, 4);
    userdatafield::getV(s, "knowledge", d.knowledge, sizeof d.knowledge, 2);
    userdatafield::getV(s, "quality", d.quality, sizeof d.quality, 2);
    userdatafield::getV(s, "memostate", &d.memoState, 2, 2);
    userdatafield::getV(s, "version", &d.version, 1, 4);
    getSet(s, "s_isDiscoveredRuinPiece", d.discoveredPiece);
    getSet(s, "s_isDiscoveredRuinCrystal", d.discoveredCrystal);
    getSet(s, "s_isDiscoveredMemoryPiece", d.discoveredMemory);
    // Board positions outside -1..293 would point nowhere.
    for (std::int32_t& p : d.deployed)
        if (p < -1 || p >= kMemoryPieceCount) p = -1;
    if (d.version == 0) {
        d.tutorial.set(0);
        d.tutorial.set(1);
        UserDataEvent::setExecFlag(kConvertEvent, 1);
    }
    d.version = kVersion;
    return true;
}

void UserDataRuin::initialize() {
    std::memset(&g_ruin, 0, sizeof g_ruin);
    for (std::int32_t& p : g_ruin.deployed) p = -1;
    g_ruin.memoState = -1;
    g_ruin.prevRuin = -1;
    g_ruin.version = kVersion;
}

bool R::getRuinPieceDiscoveredFlag(std::int32_t n) { return testChecked(g_ruin.discoveredPiece, n); }
bool R::getRuinCrystalDiscoveredFlag(std::int32_t n) { return testChecked(g_ruin.discoveredCrystal, n); }
bool R::getMemoryPieceDiscoveredFlag(std::int32_t n) { return testChecked(g_ruin.discoveredMemory, n); }
void R::setRuinPieceDiscoveredFlag(std::int32_t n, bool) { setChecked(g_ruin.discoveredPiece, n); }
void R::setRuinCrystalDiscoveredFlag(std::int32_t n, bool) { setChecked(g_ruin.discoveredCrystal, n); }
void R::setMemoryPieceDiscoveredFlag(std::int32_t n, bool) { setChecked(g_ruin.discoveredMemory, n); }

bool R::isAppeared(std::int32_t n) { return g_ruin.appeared.test(n); }
void R::setAppeared(std::int32_t n) { g_ruin.appeared.set(n); }
bool R::isAccessedPiece(std::int32_t n) { return g_ruin.accessedPiece.test(n); }
void R::setAccessedPiece(std::int32_t n) { g_ruin.accessedPiece.set(n); }
bool R::isAccessedCrystal(std::int32_t n) { return g_ruin.accessedCrystal.test(n); }
void R::setAccessedCrystal(std::int32_t n) { g_ruin.accessedCrystal.set(n); }
bool R::isUnlockedPiece(std::int32_t n) { return g_ruin.unlockedPiece.test(n); }
void R::setUnlockedPiece(std::int32_t n) { g_ruin.unlockedPiece.set(n); }
bool R::isUnlockedCrystal(std::int32_t n) { return g_ruin.unlockedCrystal.test(n); }
void R::setUnlockedCrystal(std::int32_t n) { g_ruin.unlockedCrystal.set(n); }
bool R::isAccessedRuin(std::int32_t n) { return g_ruin.accessedRuin.test(n); }
void R::setAccessedRuin(std::int32_t n) { g_ruin.accessedRuin.set(n); }
bool R::isAddedPoint(std::int32_t n) { return g_ruin.addedPoint.test(n); }
void R::setAddedPoint(std::int32_t n) { g_ruin.addedPoint.set(n); }
bool R::isAnimated(std::int32_t n) { return g_ruin.animated.test(n); }
void R::setAnimated(std::int32_t n) { g_ruin.animated.set(n); }
bool R::isTutorialDone(std::int32_t n) { return g_ruin.tutorial.test(n); }
void R::setTutorialDone(std::int32_t n) { g_ruin.tutorial.set(n); }
bool R::isFirstUnlock() { return g_ruin.firstUnlock == 0; }
void R::setFirstUnlockDone() { g_ruin.firstUnlock = 1; }

std::int32_t R::getDeployedPiece(std::int32_t piece) {
    return ruinInRange(piece, kMemoryPieceCount) ? g_ruin.deployed[piece] : -1;
}
void R::setDeployedPiece(std::int32_t piece, std::int32_t position) {
    if (!ruinInRange(piece, kMemoryPieceCount) || position < -1 || position >= kMemoryPieceCount) return;
    g_ruin.deployed[piece] = position;
}
void R::removeDeployedPiece(std::int32_t piece) {
    if (ruinInRange(piece, kMemoryPieceCount)) g_ruin.deployed[piece] = -1;
}
std::int32_t R::findDeployedPiece(std::int32_t position) {
    if (position < 0) return -1;
    for (std::int32_t k = 0; k < kMemoryPieceCount; ++k)
        if (g_ruin.deployed[k] == position) return k;
    return -1;
}

std::int32_t R::getPrevRuin() { return g_ruin.prevRuin; }
void R::setPrevRuin(std::int32_t ruin) {
    if (ruin <= 5) g_ruin.prevRuin = ruin;
}
std::int32_t R::getKnowledge(std::int32_t e) { return ruinInRange(e, kKnowledgeCount) ? g_ruin.knowledge[e] : 0; }
void R::addKnowledge(std::int32_t e, std::int16_t amount) {
    if (!ruinInRange(e, kKnowledgeCount)) return;
    g_ruin.knowledge[e] =
        userdatafield::clampTo<std::int16_t>(std::int64_t(g_ruin.knowledge[e]) + amount, 0, 32767);
}
std::int32_t R::getKnowledgeIndex(std::int32_t ruinNo) {
    for (std::int32_t e = 0; e < kKnowledgeCount; ++e)
        if (kKnowledgeRuins[e] == ruinNo) return e;
    return -1;
}
std::int32_t R::getKnowledgeRuinNo(std::int32_t e) {
    return ruinInRange(e, kKnowledgeCount) ? kKnowledgeRuins[e] : -1;
}
std::int32_t R::getQuality(std::int32_t ruin) {
    return ruinInRange(ruin, kQualityCount) ? g_ruin.quality[ruin] : 0;
}
void R::addQuality(std::int32_t ruin, std::int32_t amount) {
    if (!ruinInRange(ruin, kQualityCount)) return;
    if (amount < 1 || amount > 32767) {
        vexa::ReportAssertion(__FILE__, __LINE__, "Src\\UserDataRuin");
        return;
    }
    g_ruin.quality[ruin] =
        static_cast<std::int16_t>(static_cast<std::uint16_t>(g_ruin.quality[ruin] + amount));
}
std::int16_t R::getMemoState() { return g_ruin.memoState; }
void R::setMemoState(std::int16_t state) {
    if (state < 0) vexa::ReportAssertion(__FILE__, __LINE__, "Src\\UserDataRuin");
    g_ruin.memoState = state;
}

std::int32_t R::getRuinPieceNameId(std::int32_t n) { return nameId(kPieceNameCategory, n, kPieceCount); }
std::int32_t R::getRuinCrystalNameId(std::int32_t n) {
    return nameId(kCrystalNameCategory, n, kCrystalCount);
}
std::int32_t R::getMemoryPieceNameId(std::int32_t n) {
    return nameId(kMemoryNameCategory, n, kMemoryPieceCount);
}
std::int32_t R::getMemoryPieceVoice(std::int32_t n) {
    // The voices are spread over their range in piece order.
    if (!ruinInRange(n, kMemoryPieceCount)) return -1;
    return kVoiceFirst + n * (kVoiceLast - kVoiceFirst + 1) / kMemoryPieceCount;
}

std::uint8_t R::getRuntimeFlag() { return g_runtimeFlag; }
void R::setRuntimeFlag(std::uint8_t value) { g_runtimeFlag = value; }

bool R::isInvestigationPeriod() {
    return UserDataEvent::getExecFlag(2066) != 0 && UserDataEvent::getExecFlag(220) == 0;
}
bool R::isBeforeEvent220() { return UserDataEvent::getExecFlag(220) == 0; }
bool R::isAfterEvent43() { return UserDataEvent::getExecFlag(43) != 0; }
