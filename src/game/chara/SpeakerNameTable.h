// The speaker-name records: which name a balloon's name plate and the event
// message log show for a record id. Built in; ids outside 0..325 have no
// record.
#pragma once

#include <cstdint>

struct SpeakerNameRecord {
    // Text-database string id of the name; 0: no name.
    std::uint32_t stringId;
    // The speaker's key ("KNIGHT" for the name tag "NAME_KNIGHT"); null for
    // records without one.
    const char* key;
};

namespace SpeakerNameTable {

constexpr std::int32_t kCount = 326;
// Records 0..39 carry a speaker key.
constexpr std::int32_t kKeyedCount = 40;

// Null for an id without a record.
const SpeakerNameRecord* get(std::int32_t id);

}  // namespace SpeakerNameTable
