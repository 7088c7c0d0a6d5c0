#pragma once
// A development counter table: code under measurement adds an amount under
// a key (the address of the counter's name, compared by value), and the table
// keeps per key the sum and how often the key was added again, in the order
// the keys first came. Whoever shows the totals reads the table.
#include <cstdint>
#include <vector>

#include "framework/core/QVSingleton.h"

class DebugTimeCountHud : public brisal::QVSingleton<DebugTimeCountHud> {
public:
    struct Entry {
        Entry(std::uint64_t k, std::uint32_t amount) : key(k), total(amount) {}
        std::uint64_t key;
        std::uint32_t total;
        std::uint32_t count = 0;  // adds after the first
    };

    void add(std::uint64_t key, std::uint32_t amount);
    void add(const char* name, std::uint32_t amount) { add(std::uint64_t(reinterpret_cast<std::uintptr_t>(name)), amount); }
    const std::vector<Entry>& getEntries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};
