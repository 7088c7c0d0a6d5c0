#include "game/save/UserDataLibrary.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "game/save/UserDataEvent.h"
#include "game/save/UserDataFields.h"

namespace {

using Lib = UserDataLibrary;
constexpr std::uint32_t kItemWords = 30;
constexpr std::uint32_t kMonsterWords = 6;

std::uint32_t g_items[kItemWords];
std::uint32_t g_monsters[kMonsterWords];
std::uint32_t g_pages[(Lib::kPageCount + 31) / 32];
Lib::History g_history[Lib::kHistoryCount];
std::vector<std::int32_t>& pageEvents() {
    static std::vector<std::int32_t> events;
    return events;
}

bool test(const std::uint32_t* words, std::int32_t i, std::int32_t bits) {
    return static_cast<std::uint32_t>(i) < std::uint32_t(bits) && (words[i / 32] >> (i % 32) & 1u);
}
void put(std::uint32_t* words, std::int32_t i, std::int32_t bits, bool on) {
    if (static_cast<std::uint32_t>(i) >= std::uint32_t(bits)) return;
    words[i / 32] = on ? words[i / 32] | 1u << (i % 32) : words[i / 32] & ~(1u << (i % 32));
}

}  // namespace

bool UserDataLibrary::save(SaveStream& s) {
    userdatafield::putV(s, "checkLibraryItem", g_items, sizeof g_items, 4);
    userdatafield::putV(s, "checkLibraryMonster", g_monsters, sizeof g_monsters, 4);
    return true;
}

bool UserDataLibrary::load(SaveStream& s) {
    userdatafield::getV(s, "checkLibraryItem", g_items, sizeof g_items, 4);
    userdatafield::getV(s, "checkLibraryMonster", g_monsters, sizeof g_monsters, 4);
    // Bits past the item and monster counts belong to nothing.
    g_items[kItemWords - 1] &= (1u << (kItemCount % 32)) - 1u;
    g_monsters[kMonsterWords - 1] &= (1u << (kMonsterCount % 32)) - 1u;
    rebuildOpenPages();
    return true;
}

void UserDataLibrary::initialize() {
    std::memset(g_items, 0, sizeof g_items);
    std::memset(g_monsters, 0, sizeof g_monsters);
    std::memset(g_pages, 0, sizeof g_pages);
    std::fill(std::begin(g_history), std::end(g_history), History{});
}

bool UserDataLibrary::isCheckedItem(std::int32_t i) { return test(g_items, i, kItemCount); }
void UserDataLibrary::setCheckedItem(std::int32_t i, bool on) { put(g_items, i, kItemCount, on); }
bool UserDataLibrary::isCheckedMonster(std::int32_t m) { return test(g_monsters, m, kMonsterCount); }
void UserDataLibrary::setCheckedMonster(std::int32_t m, bool on) { put(g_monsters, m, kMonsterCount, on); }

void UserDataLibrary::setPageEvents(const std::vector<std::int32_t>& events) {
    pageEvents().assign(events.begin(), events.begin() + std::min<std::size_t>(events.size(), kPageCount));
}

void UserDataLibrary::rebuildOpenPages() {
    std::memset(g_pages, 0, sizeof g_pages);
    const std::vector<std::int32_t>& events = pageEvents();
    for (std::size_t n = 0; n < events.size(); ++n)
        put(g_pages, std::int32_t(n), kPageCount,
            events[n] >= 0 && UserDataEvent::getExecFlag(events[n]) != 0);
}

bool UserDataLibrary::isPageOpen(std::int32_t page) { return test(g_pages, page, kPageCount); }

UserDataLibrary::History* UserDataLibrary::getHistory(std::int32_t index) {
    return index >= 0 && index < kHistoryCount ? &g_history[index] : nullptr;
}
