#include "game/field/world/FieldMapStateTable.h"

#include <atomic>

namespace {
std::atomic<std::int32_t> g_fieldMapStates[FieldMapStateTable::kMapCount];
}

std::int32_t FieldMapStateTable::get(std::int32_t map) {
    if (map < 0 || map >= kMapCount) return 0;
    return g_fieldMapStates[map].load();
}

void FieldMapStateTable::set(std::int32_t map, std::int32_t value) {
    if (map < 0 || map >= kMapCount) return;
    g_fieldMapStates[map].store(value);
}

void FieldMapStateTable::clear() {
    for (auto& v : g_fieldMapStates) v.store(0);
}
