#include "game/app/DebugTimeCountHud.h"

void DebugTimeCountHud::add(std::uint64_t key, std::uint32_t amount) {
    for (Entry& e : entries_) {
        if (e.key != key) continue;
        ++e.count;
        e.total += amount;
        return;
    }
    entries_.emplace_back(key, amount);
}
