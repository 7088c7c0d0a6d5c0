#include "game/chara/SpeakerNameTable.h"

namespace {

constexpr SpeakerNameRecord kSpeakerNameRows[] = {
#include "game/chara/SpeakerNameRows.inc"
};
static_assert(sizeof(kSpeakerNameRows) / sizeof(kSpeakerNameRows[0]) == SpeakerNameTable::kCount);

}  // namespace

namespace SpeakerNameTable {

const SpeakerNameRecord* get(std::int32_t id) {
    if (id < 0 || id >= kCount) return nullptr;
    return &kSpeakerNameRows[id];
}

}  // namespace SpeakerNameTable
