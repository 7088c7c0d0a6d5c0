#include "game/app/costume/CostumeUtility.h"

#include <atomic>

#include "game/save/UserDataEvent.h"

namespace {

using C = CostumeUtility;
constexpr std::int32_t kNone = 0;
constexpr std::int32_t kPast = C::kCondPastAppData;

// Name text id, character, base model tag, the two conditions, order key.
constexpr C::CostumeData kCostumes[C::kCostumeCount] = {
    {0x60001, 0, 0, {kNone, kNone}, {0, 0}, 1},     {0x60002, 1, 1, {kNone, kNone}, {0, 0}, 20},
    {0x60003, 2, 2, {kNone, kNone}, {0, 0}, 40},    {0x60004, 3, 3, {kNone, kNone}, {0, 0}, 60},
    {0x60005, 4, 4, {kNone, kNone}, {0, 0}, 80},    {0x60006, 5, 5, {kNone, kNone}, {0, 0}, 100},
    {0x60007, 6, 6, {kNone, kNone}, {0, 0}, 120},   {0x60008, 0, 287, {kNone, kNone}, {0, 0}, 2},
    {0x60009, 0, 547, {kNone, kNone}, {0, 0}, 3},   {0x6000A, 0, 548, {kNone, kNone}, {0, 0}, 4},
    {0x6000B, 0, 549, {kNone, kNone}, {0, 0}, 5},   {0x6000C, 1, 561, {kNone, kNone}, {0, 0}, 21},
    {0x6000D, 1, 562, {kNone, kNone}, {0, 0}, 22},  {0x6000E, 1, 563, {kNone, kNone}, {0, 0}, 23},
    {0x6000F, 5, 596, {kNone, kNone}, {0, 0}, 101}, {0x60010, 5, 597, {kNone, kNone}, {0, 0}, 102},
    {0x60011, 5, 598, {kNone, kNone}, {0, 0}, 103}, {0x60012, 3, 581, {kNone, kNone}, {0, 0}, 61},
    {0x60013, 3, 582, {kNone, kNone}, {0, 0}, 62},  {0x60014, 3, 583, {kNone, kNone}, {0, 0}, 63},
    {0x60015, 4, 591, {kNone, kNone}, {0, 0}, 81},  {0x60016, 4, 592, {kNone, kNone}, {0, 0}, 82},
    {0x60017, 4, 593, {kNone, kNone}, {0, 0}, 83},  {0x60018, 6, 601, {kNone, kNone}, {0, 0}, 121},
    {0x60019, 6, 602, {kNone, kNone}, {0, 0}, 122}, {0x6001A, 6, 603, {kNone, kNone}, {0, 0}, 123},
    {0x6001B, 2, 571, {kNone, kNone}, {0, 0}, 41},  {0x6001C, 2, 572, {kNone, kNone}, {0, 0}, 42},
    {0x6001D, 2, 573, {kNone, kNone}, {0, 0}, 43},  {0x6001E, 0, 546, {kNone, kNone}, {0, 0}, 6},
    {0x6001F, 1, 560, {kNone, kNone}, {0, 0}, 24},  {0x60020, 2, 570, {kNone, kNone}, {0, 0}, 44},
    {0x60021, 3, 580, {kNone, kNone}, {0, 0}, 64},  {0x60022, 4, 590, {kNone, kNone}, {0, 0}, 84},
    {0x60023, 5, 595, {kNone, kNone}, {0, 0}, 104}, {0x60024, 6, 600, {kNone, kNone}, {0, 0}, 124},
    {0x60025, 0, 551, {kNone, kNone}, {0, 0}, 7},   {0x60026, 1, 565, {kNone, kNone}, {0, 0}, 25},
    {0x60027, 2, 575, {kNone, kNone}, {0, 0}, 45},  {0x60028, 3, 585, {kNone, kNone}, {0, 0}, 65},
    {0x60045, 0, 552, {kNone, kNone}, {0, 0}, 8},   {0x60046, 0, 553, {kNone, kNone}, {0, 0}, 9},
    {0x60047, 0, 554, {kNone, kNone}, {0, 0}, 10},  {0x60029, 0, 559, {kNone, kNone}, {0, 0}, 11},
    {0x6002A, 0, 558, {kNone, kNone}, {0, 0}, 12},  {0x6002B, 0, 556, {kNone, kNone}, {0, 0}, 13},
    {0x60048, 1, 566, {kNone, kNone}, {0, 0}, 26},  {0x60049, 1, 567, {kNone, kNone}, {0, 0}, 27},
    {0x6004A, 1, 568, {kNone, kNone}, {0, 0}, 28},  {0x6004B, 2, 576, {kNone, kNone}, {0, 0}, 46},
    {0x6004C, 2, 577, {kNone, kNone}, {0, 0}, 47},  {0x6004D, 2, 578, {kNone, kNone}, {0, 0}, 48},
    {0x6004E, 3, 586, {kNone, kNone}, {0, 0}, 66},  {0x6004F, 3, 587, {kNone, kNone}, {0, 0}, 67},
    {0x60050, 3, 588, {kNone, kNone}, {0, 0}, 68},  {0x60051, 0, 555, {kPast, kNone}, {0, 0}, 14},
    {0x60052, 1, 569, {kPast, kNone}, {0, 0}, 29},  {0x60053, 2, 579, {kPast, kNone}, {0, 0}, 49},
    {0x60054, 3, 589, {kPast, kNone}, {0, 0}, 69},  {0x60055, 0, 557, {kNone, kNone}, {0, 0}, 15},
    {0x60007, 9, 6, {kNone, kNone}, {0, 0}, 60},    {0x60007, 9, 6, {kNone, kNone}, {0, 0}, 60},
    {0x60007, 7, -1, {kNone, kNone}, {0, 0}, 70},   {0x60007, 8, -1, {kNone, kNone}, {0, 0}, 80},
    {0x60007, 9, -1, {kNone, kNone}, {0, 0}, 80},   {0x60007, 10, -1, {kNone, kNone}, {0, 0}, 80},
    {0x60007, 11, -1, {kNone, kNone}, {0, 0}, 80},
};

// Name text id, character tag, default costume, joining event.
constexpr C::CharaData kCharas[C::kCharaCount] = {
    {0x40004, 0, 0, 1},       {0x40005, 1, 1, 76},     {0x40006, 2, 2, 138},    {0x40007, 3, 3, 17},
    {0x40009, 4, 4, 28},      {0x4000A, 5, 5, 76},     {0x40008, 6, 6, 118},    {0x40008, 195, 62, 1803},
    {0x40008, 196, 63, 1803}, {0x40002, -1, 64, 1803}, {0x40002, -1, 65, 1803}, {0x40002, -1, 66, 1803},
};

std::atomic<bool> g_pastAppData{false};

bool satisfied(std::int32_t kind, std::int32_t value) {
    switch (kind) {
        case C::kCondEvent:
            return UserDataEvent::getExecFlag(value) != 0;
        case C::kCondPastAppData:
            return g_pastAppData.load();
        default:
            return true;
    }
}

}  // namespace

const CostumeUtility::CostumeData* CostumeUtility::getCostumeData(std::int32_t costume) {
    return costume >= 0 && costume < kCostumeCount ? &kCostumes[costume] : nullptr;
}

const CostumeUtility::CharaData* CostumeUtility::getCharaData(std::int32_t chara) {
    return chara >= 0 && chara < kCharaCount ? &kCharas[chara] : nullptr;
}

std::int32_t CostumeUtility::getCharaIndex(std::int32_t charaTag) {
    if (charaTag < 0) return -1;
    for (std::int32_t i = 0; i < kCharaCount; ++i)
        if (kCharas[i].tag == charaTag) return i;
    return -1;
}

std::int32_t CostumeUtility::getDefaultCostume(std::int32_t chara) {
    const CharaData* d = getCharaData(chara);
    return d ? d->defaultCostume : -1;
}

std::int32_t CostumeUtility::getBaseModelTag(std::int32_t costume) {
    const CostumeData* d = getCostumeData(costume);
    return d ? d->baseModel : -1;
}

bool CostumeUtility::isAvailable(std::int32_t costume) {
    const CostumeData* d = getCostumeData(costume);
    return d && satisfied(d->condKind[0], d->condValue[0]) && satisfied(d->condKind[1], d->condValue[1]);
}

void CostumeUtility::setPastAppData(bool present) { g_pastAppData.store(present); }
bool CostumeUtility::hasPastAppData() { return g_pastAppData.load(); }
