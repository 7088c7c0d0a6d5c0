// The field's discovery log: short notices (a recipe learned, ...) that the
// field HUD shows one after the other. Entries wait here until the HUD takes
// them; the oldest give way when too many pile up unseen.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

class FMDiscoveryLog {
public:
    static constexpr std::int32_t kKindRecipe = 2;
    static constexpr std::size_t kMaxPending = 128;

    struct Entry {
        std::int32_t kind;
        std::int32_t value;
    };

    void addEntry(std::int32_t kind, std::int32_t value);
    // The entries not yet shown, oldest first; the log is then empty.
    std::vector<Entry> takeEntries();
    std::size_t pending() const { return entries_.size(); }

private:
    std::deque<Entry> entries_;
};
