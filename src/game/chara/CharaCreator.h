// Character data records by character tag index ("CHARA_" list), as far as
// the data tables read them: the base model of each character. The character
// tables fill the records when they load; until then every base model is
// unset (-1).
#pragma once

#include <cstdint>

struct CharaData {
    std::int32_t baseModel = -1;  // "CHARA_BASE_" index
};

class CharaCreator {
public:
    static constexpr std::int32_t kCharaCount = 1600;

    // The record of a character tag; null outside 0..1599. Costume
    // replacement, once the costume system exists, happens here.
    static const CharaData* getCharaData(std::int32_t chara);
    static void setBaseModel(std::int32_t chara, std::int32_t baseModel);
    static void clear();
};
