#include "game/field/hud/FMDiscoveryLog.h"

void FMDiscoveryLog::addEntry(std::int32_t kind, std::int32_t value) {
    if (entries_.size() >= kMaxPending) entries_.pop_front();
    entries_.push_back({kind, value});
}

std::vector<FMDiscoveryLog::Entry> FMDiscoveryLog::takeEntries() {
    std::vector<Entry> out(entries_.begin(), entries_.end());
    entries_.clear();
    return out;
}
