#include "game/mix/MixTutorialText.h"

#include <array>

#include "game/data/GameDiag.h"

namespace {

struct MixTutorialRow {
    const char* tag;
    std::int32_t pages;
};

constexpr MixTutorialRow kMixTutorialRows[] = {
#define MIX_TUTORIAL_TEXT_ROW(tag, pages) {#tag, pages},
#include "game/mix/MixTutorialTextRows.inc"
#undef MIX_TUTORIAL_TEXT_ROW
};
static_assert(sizeof kMixTutorialRows / sizeof kMixTutorialRows[0] == MixInc::kTutorialCount);

std::array<MixTutorialTextData, MixInc::kTutorialCount> buildMixTutorialTable() {
    std::array<MixTutorialTextData, MixInc::kTutorialCount> table{};
    std::int32_t id = MixInc::kFirstTutorialText;
    for (int n = 0; n < MixInc::kTutorialCount; ++n) {
        MixTutorialTextData& record = table[std::size_t(n)];
        record.count = kMixTutorialRows[n].pages;
        for (int k = 0; k < MixTutorialTextData::kPageMax; ++k)
            record.pages[k] = k < record.count ? MixTutorialPage{1, id++, 0, 0} : MixTutorialPage{0, -1, 0, 0};
    }
    return table;
}

const std::array<MixTutorialTextData, MixInc::kTutorialCount>& mixTutorialTable() {
    static const auto table = buildMixTutorialTable();
    return table;
}

}  // namespace

namespace MixInc {

const MixTutorialTextData& GetTutorialTextData(std::uint32_t tutorial) {
    static const MixTutorialTextData empty{};
    if (tutorial >= std::uint32_t(kTutorialCount)) {
        gamediag::print("?? WARNING : argument pointed out of range. (augument = %d, range = %d) ??\n",
                        std::int32_t(tutorial), kTutorialCount);
        return empty;
    }
    return mixTutorialTable()[tutorial];
}

const MixTutorialTextData* GetTutorialTextTable() { return mixTutorialTable().data(); }

const char* GetTutorialTag(std::uint32_t tutorial) {
    return tutorial < std::uint32_t(kTutorialCount) ? kMixTutorialRows[tutorial].tag : "";
}

}  // namespace MixInc
