#include "game/store/Trophy.h"

#include <mutex>
#include <utility>

#include "engine/core/DebugPrint.h"
#include "game/save/UserDataRecord.h"

namespace {
std::mutex g_lock;
std::vector<std::int32_t> g_reported;
}  // namespace

bool Trophy::isUnlocked(std::int32_t id) { return UserDataRecord::isTrophyUnlock(id); }

void Trophy::unlock(std::int32_t id) {
    if (id < 0 || id >= kTrophyCount || UserDataRecord::isTrophyUnlock(id)) return;
    UserDataRecord::setTrophyUnlock(id, true);
    vexa::DebugPrint("Trophy::unlock %d\n", id);
    std::lock_guard<std::mutex> guard(g_lock);
    g_reported.push_back(id);
}

std::vector<std::int32_t> Trophy::takeReported() {
    std::lock_guard<std::mutex> guard(g_lock);
    return std::exchange(g_reported, {});
}
