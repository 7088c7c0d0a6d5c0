// The achievement block of the save data: named entries, record payload and
// packed message flags.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/save/UserDataAchievement.h"
#include "support/ItemTableWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveStream stream(std::vector<std::uint8_t>(data, data + size));
    UserDataAchievement block;
    block.load(stream);
    (void)UserDataAchievement::countMessageFlags();
    SaveStream again;
    block.save(again);
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    UserDataAchievement::clear();
    UserDataAchievement::setValue(3, 1, 42);
    UserDataAchievement::setMessageFlag(345);
    UserDataAchievement block;
    SaveStream saved;
    block.save(saved);
    seeds.push_back(saved.data);
    std::vector<std::uint8_t> payload;
    itemwriter::putBE32(payload, 6256);
    itemwriter::putBE32(payload, 7);
    seeds.push_back(itemwriter::saveEntry("saveSpace", payload));
    std::vector<std::uint8_t> huge;
    itemwriter::putBE32(huge, 0x100000);
    seeds.push_back(itemwriter::saveEntry("message", huge));
    return seeds;
}
