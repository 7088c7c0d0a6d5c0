#include "game/save/UserDataFeeding.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/core/Assert.h"
#include "game/item/ItemUnit.h"
#include "game/save/UserDataDate.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataParty.h"

namespace {

using F = UserDataFeeding;
constexpr const char* kFeedingFile = "Src\\UserDataFeeding";
constexpr std::int32_t kFeedItemTagMax = 907;
constexpr std::int32_t kSpeciesMax = 15;

struct FeedingData {
    std::int32_t growth[3];
    std::int32_t reserved;
    std::int32_t unused;
    std::int32_t feedCount;
    std::int32_t limitDate;
    ItemUnit fed[F::kFedSlots];
    std::int32_t level;
    std::int32_t points;
};
static_assert(sizeof(FeedingData) == F::kRecordBytes);

FeedingData gFeed;
std::int32_t g_species = -1;
std::int32_t g_defSpecies = -1;
std::vector<F::Species> g_speciesTable;
std::vector<F::LevelRow> g_levels;
F::Services g_feedingServices;

void assertion(const char* function) { vexa::ReportAssertion(kFeedingFile, 0, function); }

bool isFree(const ItemUnit& u) { return u.getItemTag() < 0 || u.getItemTag() > kFeedItemTagMax; }

bool contains(const F::Species& s, std::int32_t a, std::int32_t b, std::int32_t c) {
    const std::int32_t v[3] = {a, b, c};
    for (int k = 0; k < 3; ++k)
        if (v[k] < s.range[k][0] || v[k] > s.range[k][1]) return false;
    return true;
}

void resetRecord(bool keepLevel) {
    const std::int32_t level = gFeed.level;
    const std::int32_t points = gFeed.points;
    std::memset(static_cast<void*>(&gFeed), 0, sizeof gFeed);
    for (std::int32_t& v : gFeed.growth) v = 20;
    gFeed.unused = -1;
    gFeed.limitDate = -1;
    for (ItemUnit& u : gFeed.fed) u.clear();
    gFeed.level = keepLevel ? level : 1;
    gFeed.points = keepLevel ? points : 0;
    F::updateSpeciesTag();
    F::updateDefSpeciesTag();
}

// The level of party character 0, or -1 when it is not in the party.
std::int32_t charaLevel() {
    const std::int32_t slot = UserDataParty::getProtagonistIndex();
    return UserDataParty::isJoined(slot) ? UserDataParty::getLevel(slot) : -1;
}

}  // namespace

bool UserDataFeeding::save(SaveStream& s) {
    const std::uint16_t version = 1;
    s.saveData("version", &version, 2, 2);
    return s.saveDataV("feeding_data", &gFeed, sizeof gFeed, 4);
}

bool UserDataFeeding::load(SaveStream& s) {
    std::uint16_t version = 1;
    s.loadData("version", &version, 2, 2);
    s.rewindToChunkContent();
    FeedingData read;
    std::memcpy(static_cast<void*>(&read), &gFeed, sizeof gFeed);
    std::uint32_t stored = 0;
    if (s.loadDataV("feeding_data", &read, sizeof read, 4, &stored)) {
        std::memcpy(static_cast<void*>(&gFeed), &read, sizeof gFeed);
        // Fed-item slots the save did not hold stay free.
        for (std::uint32_t k = 0; k < std::uint32_t(kFedSlots); ++k)
            if (offsetof(FeedingData, fed) + (k + 1) * sizeof(ItemUnit) > stored) gFeed.fed[k].clear();
    }
    updateSpeciesTag();
    return true;
}

void UserDataFeeding::setTable(const std::vector<Species>& species, const std::vector<LevelRow>& levels) {
    g_speciesTable = species;
    if (g_speciesTable.size() > std::size_t(kSpeciesMax)) g_speciesTable.resize(std::size_t(kSpeciesMax));
    g_levels = levels;
}

void UserDataFeeding::setServices(const Services& services) { g_feedingServices = services; }
void UserDataFeeding::initialize() { resetRecord(false); }
void UserDataFeeding::reset() { resetRecord(true); }

void UserDataFeeding::feed(const std::vector<const ItemUnit*>& items, const std::int32_t (&growth)[3]) {
    if (gFeed.feedCount >= getFeedNumMax()) assertion("UserDataFeeding::feed");
    for (const ItemUnit* item : items) {
        if (!item) continue;
        ItemUnit* slot = std::find_if(std::begin(gFeed.fed), std::end(gFeed.fed), isFree);
        if (slot == std::end(gFeed.fed))
            assertion("UserDataFeeding::feed");
        else
            *slot = *item;
    }
    for (int k = 0; k < 3; ++k) {
        gFeed.growth[k] += growth[k];
        if (gFeed.growth[k] > kGrowthMax) assertion("UserDataFeeding::feed");
    }
    gFeed.feedCount += std::int32_t(items.size());
    if (gFeed.feedCount >= getFeedNumMax()) setFeedLimitDate();
    updateSpeciesTag();
}

std::int32_t UserDataFeeding::getGrowth(std::int32_t n) { return n >= 0 && n < 3 ? gFeed.growth[n] : 0; }

const ItemUnit* UserDataFeeding::getFedItem(std::int32_t slot) {
    return slot >= 0 && slot < kFedSlots ? &gFeed.fed[slot] : nullptr;
}

std::int32_t UserDataFeeding::getFeedNum() { return gFeed.feedCount; }

std::int32_t UserDataFeeding::getFeedNumMax() {
    std::int32_t allowed = gFeed.level / 10 + 1;
    if (gFeed.level >= std::int32_t(g_levels.size())) ++allowed;
    return allowed;
}

std::int32_t UserDataFeeding::getRestFeedNum() {
    const std::int32_t rest = getFeedNumMax() - gFeed.feedCount;
    if (rest < 0) assertion("UserDataFeeding::getRestFeedNum");
    return rest;
}

std::int32_t UserDataFeeding::getAllowanceValue(std::int32_t level) {
    std::int32_t value = 0;
    for (const LevelRow& row : g_levels) {
        if (row.level > level) break;
        value = row.points;
    }
    return value;
}

std::int32_t UserDataFeeding::getLevelByPoints(std::int32_t points) {
    std::int32_t level = 0;
    for (const LevelRow& row : g_levels) {
        if (row.points > points) break;
        ++level;
    }
    return level;
}

std::int32_t UserDataFeeding::getLevelUpNum() {
    return std::max(0, getLevelByPoints(gFeed.points) - gFeed.level);
}

void UserDataFeeding::addPoints(std::int32_t amount, std::int32_t cap) {
    const std::int64_t v = std::int64_t(gFeed.points) + amount;
    gFeed.points = v >= cap ? cap : std::int32_t(std::max<std::int64_t>(v, INT32_MIN));
}

bool UserDataFeeding::levelUp(std::int32_t pointsNeeded) {
    if (pointsNeeded > gFeed.points) return false;
    gFeed.level = std::min(gFeed.level + 1, kMaxLevel);
    return true;
}

bool UserDataFeeding::isLevelTensChanged(std::int32_t oldLevel) {
    return oldLevel < gFeed.level && oldLevel / 10 < gFeed.level / 10;
}

bool UserDataFeeding::isMaxLevel() { return gFeed.level == kMaxLevel; }

bool UserDataFeeding::isLevelAtCharaLevel() {
    const std::int32_t level = charaLevel();
    return level >= 0 && level == gFeed.level;
}

std::int32_t UserDataFeeding::getPointsCap() {
    const std::int32_t level = charaLevel();
    if (level < 0) return 0;
    const std::int32_t target = std::min(level + 1, kMaxLevel);
    for (const LevelRow& row : g_levels)
        if (row.level == target) return target == kMaxLevel && level + 1 > kMaxLevel ? row.points : row.points - 1;
    return 0;
}

std::int32_t UserDataFeeding::getLevel() { return gFeed.level; }
void UserDataFeeding::setLevel(std::int32_t level) { gFeed.level = std::clamp(level, 0, kMaxLevel); }
std::int32_t UserDataFeeding::getPoints() { return gFeed.points; }
std::int32_t UserDataFeeding::getFeedLimitDate() { return gFeed.limitDate; }
void UserDataFeeding::setFeedLimitDate() { gFeed.limitDate = UserDataDate::getDay(); }

void UserDataFeeding::passDay(std::int32_t days) {
    if (days <= 0 || UserDataEvent::getExecFlag(kDoneEvent) == 0 || gFeed.limitDate == -1) return;
    if (gFeed.limitDate == UserDataDate::getDay()) return;
    UserDataEvent::riseEvent(kDoneEvent, 0, 0);
    if (g_feedingServices.refreshHud) g_feedingServices.refreshHud();
    if (g_feedingServices.postFieldMessage) g_feedingServices.postFieldMessage(4);
}

std::int32_t UserDataFeeding::getWubbCharaTag() {
    if (g_species < 0 || g_species >= std::int32_t(g_speciesTable.size())) {
        assertion("UserDataFeeding::getWubbCharaTag");
        return -1;
    }
    return g_speciesTable[std::size_t(g_species)].chara;
}

std::int32_t UserDataFeeding::getSpeciesIndex() { return g_species; }
std::int32_t UserDataFeeding::getDefSpeciesIndex() { return g_defSpecies; }

bool UserDataFeeding::updateSpeciesTag() {
    std::int32_t found = -1;
    for (std::size_t i = 0; i < g_speciesTable.size(); ++i)
        if (contains(g_speciesTable[i], gFeed.growth[0], gFeed.growth[1], gFeed.growth[2])) {
            found = std::int32_t(i);
            break;
        }
    // Before the feeding table is loaded there is nothing to select.
    if (found < 0 && !g_speciesTable.empty()) assertion("UserDataFeeding::updateSpeciesTag");
    const bool changed = found != g_species;
    g_species = found;
    return changed;
}

void UserDataFeeding::updateDefSpeciesTag() {
    g_defSpecies = -1;
    for (std::size_t i = 0; i < g_speciesTable.size(); ++i)
        if (contains(g_speciesTable[i], 20, 20, 20)) {
            g_defSpecies = std::int32_t(i);
            return;
        }
    if (!g_speciesTable.empty()) assertion("UserDataFeeding::updateDefSpeciesTag");
}
