#include "game/data/party/ExpTable.h"

namespace {

constexpr std::int32_t kChara[100] = {
    0,      10,     20,     40,     70,     110,    160,    220,    300,    380,      //
    490,    630,    790,    980,    1190,   1420,   1680,   1950,   2250,   2570,     //
    2990,   3510,   4140,   4890,   5760,   6750,   7870,   9130,   10530,  12070,    //
    13770,  15610,  17620,  19790,  22140,  24660,  27350,  30240,  33310,  36650,    //
    40370,  44470,  48990,  53950,  59370,  65570,  72610,  80600,  89620,  99999,    //
    110598, 121422, 132476, 143765, 155294, 167068, 179092, 191371, 203911, 216717,   //
    229795, 243151, 256791, 270721, 284947, 299475, 314311, 329462, 344935, 360737,   //
    376874, 393354, 410184, 427371, 444923, 462848, 481154, 499849, 518941, 538438,   //
    558349, 578683, 599449, 620656, 642313, 664430, 687017, 710084, 733641, 757698,   //
    782266, 807356, 832979, 859146, 885869, 913159, 941028, 969489, 999999, 1031157,  //
};

constexpr std::int32_t kAlchemist[99] = {
    0,    1,    4,    8,    14,   21,   30,   40,   52,   66,    //
    81,   98,   116,  136,  157,  180,  204,  230,  257,  287,   //
    317,  350,  383,  419,  455,  494,  534,  575,  618,  663,   //
    709,  757,  806,  857,  910,  964,  1019, 1076, 1135, 1195,  //
    1257, 1320, 1385, 1452, 1519, 1589, 1660, 1733, 1807, 1883,  //
    1960, 2039, 2119, 2201, 2285, 2370, 2457, 2545, 2634, 2726,  //
    2819, 2913, 3009, 3107, 3206, 3307, 3409, 3512, 3618, 3725,  //
    3833, 3943, 4054, 4168, 4282, 4399, 4516, 4636, 4756, 4879,  //
    5003, 5128, 5255, 5384, 5514, 5646, 5779, 5914, 6051, 6189,  //
    6328, 6469, 6612, 6756, 6902, 7049, 7198, 7349, 7500,        //
};

constexpr bool risesStrictly(const std::int32_t* v, int n) {
    for (int i = 1; i < n; ++i)
        if (v[i] <= v[i - 1]) return false;
    return true;
}
static_assert(risesStrictly(kChara, 100) && risesStrictly(kAlchemist, 99));

std::int32_t levelOf(const std::int32_t* column, std::int32_t rows, std::int32_t exp) {
    if (exp < column[0]) return 0;
    std::int32_t level = 1;
    while (level < rows && exp >= column[level]) ++level;
    return level;
}

}  // namespace

std::int32_t ExpTable::getExp(std::int32_t kind, std::int32_t level) {
    if (kind == 0) return level >= 1 && level <= kCharaLevelMax ? kChara[level - 1] : -1;
    return level >= 1 && level <= kAlchemistLevelMax ? kAlchemist[level - 1] : -1;
}

std::int32_t ExpTable::getCharaLevel(std::int32_t exp) { return levelOf(kChara, kCharaLevelMax, exp); }

std::int32_t ExpTable::getAlchemistLevel(std::int32_t exp) {
    return levelOf(kAlchemist, kAlchemistLevelMax, exp);
}
