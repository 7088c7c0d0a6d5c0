#include "game/store/Trophy.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <utility>

#include "engine/core/DebugPrint.h"
#include "game/item/ItemData.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataRecord.h"

namespace {
std::mutex g_trophyLock;
std::vector<std::int32_t> g_reported;

bool hasCategory(const ITEM_DATA& d, std::uint32_t category) {
    return std::find(std::begin(d.cat), std::end(d.cat), category) != std::end(d.cat);
}

bool hasBaseEffect(std::int32_t item, std::uint32_t effect) {
    const ITEM_STATUS_DATA* s = ItemXml::getStatusData(item);
    return s && std::find(std::begin(s->eff), std::end(s->eff), effect) != std::end(s->eff);
}

// Whether the item must be known for the achievement.
bool asks(std::int32_t achievement, std::int32_t item, const ITEM_DATA& d) {
    switch (achievement) {
        case 27: return hasCategory(d, 42) && hasBaseEffect(item, 2370);
        case 28: return hasCategory(d, 42) && hasBaseEffect(item, 2371);
        case 29: return d.useTag == 2 && (d.kindTag == 6 || d.kindTag == 13);
        case 38: return hasCategory(d, 44);
        default: return false;
    }
}

void onItemKnown(std::int32_t) { Trophy::checkItemAchievements(); }

}  // namespace

bool Trophy::isUnlocked(std::int32_t id) { return UserDataRecord::isTrophyUnlock(id); }

void Trophy::unlock(std::int32_t id) {
    if (id < 0 || id >= kTrophyCount || UserDataRecord::isTrophyUnlock(id)) return;
    UserDataRecord::setTrophyUnlock(id, true);
    vexa::DebugPrint("Trophy::unlock %d\n", id);
    std::lock_guard<std::mutex> guard(g_trophyLock);
    g_reported.push_back(id);
}

void Trophy::checkItemAchievements() {
    // Without item data no item can be tested, and nothing is unlocked.
    if (!ItemXml::getItemData(0)) return;
    for (std::int32_t achievement : {27, 28, 29, 38}) {
        if (isUnlocked(achievement)) continue;
        bool all = true;
        for (std::int32_t item = 0; item < itemdata::kItemCount && all; ++item) {
            const ITEM_DATA* d = ItemXml::getItemData(item);
            // Add-on items are not asked for.
            if (!d || d->isDlc) continue;
            if (asks(achievement, item, *d) && UserDataKnowledge::itemLevel(item) < UserDataKnowledge::kKnownLevel)
                all = false;
        }
        if (all) unlock(achievement);
    }
}

void Trophy::listenToItemKnowledge() { UserDataKnowledge::setItemKnownListener(&onItemKnown); }

std::vector<std::int32_t> Trophy::takeReported() {
    std::lock_guard<std::mutex> guard(g_trophyLock);
    return std::exchange(g_reported, {});
}
