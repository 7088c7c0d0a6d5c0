// Character data records by character tag index ("CHARA_" list), as far as
// the data tables read them: the base model of each character. The character
// tables fill the records when they load; until then every base model is
// unset (-1).
#pragma once

#include <cstdint>

struct CharaData {
    std::int32_t baseModel = -1;  // "CHARA_BASE_" index
    float height = 0.0f;
    // What a battle character takes from its record: the model scale, the
    // model variant (the second one while alternative costumes are on; -1
    // keeps the first) and the name text.
    float scale = 0.5f;
    std::int32_t variant = 0;
    std::int32_t altVariant = -1;
    std::int32_t nameStrId = -1;
};

class CharaCreator {
public:
    static constexpr std::int32_t kCharaCount = 1600;

    // The record of a character tag; null outside 0..1599. Costume
    // replacement, once the costume system exists, happens here.
    static const CharaData* getCharaData(std::int32_t chara);
    static void setBaseModel(std::int32_t chara, std::int32_t baseModel);
    // 0 for a character without a record.
    static float getCharaHeight(std::int32_t chara);
    static void setCharaHeight(std::int32_t chara, float height);
    // The whole record, for the character tables; ignored outside 0..1599.
    static void setCharaData(std::int32_t chara, const CharaData& data);
    static void clear();
};
