#pragma once
// The synthesis tutorial text table built into the program: one record of up
// to 8 pages per tutorial number 0..31.
#include <cstdint>

struct MixTutorialPage {
    std::int32_t flag;    // 0 a cursor step, else a text page
    std::int32_t textId;  // -1 none
    std::int32_t x;
    std::int32_t y;
};

struct MixTutorialTextData {
    static constexpr int kPageMax = 8;
    std::int32_t count;
    MixTutorialPage pages[kPageMax];
};

namespace MixInc {
constexpr int kTutorialCount = 32;
constexpr std::int32_t kFirstTutorialText = 10027009;
// The record of a tutorial; an empty record (after a warning) from 32 on.
const MixTutorialTextData& GetTutorialTextData(std::uint32_t tutorial);
const MixTutorialTextData* GetTutorialTextTable();
const char* GetTutorialTag(std::uint32_t tutorial);
}  // namespace MixInc
