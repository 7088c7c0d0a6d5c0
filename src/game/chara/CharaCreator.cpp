#include "game/chara/CharaCreator.h"

namespace {
CharaData gRecords[CharaCreator::kCharaCount];
}

const CharaData* CharaCreator::getCharaData(std::int32_t chara) {
    return static_cast<std::uint32_t>(chara) < kCharaCount ? &gRecords[chara] : nullptr;
}
void CharaCreator::setBaseModel(std::int32_t chara, std::int32_t baseModel) {
    if (static_cast<std::uint32_t>(chara) < kCharaCount) gRecords[chara].baseModel = baseModel;
}
void CharaCreator::clear() {
    for (CharaData& r : gRecords) r = CharaData{};
}
float CharaCreator::getCharaHeight(std::int32_t chara) {
    const CharaData* d = getCharaData(chara);
    return d ? d->height : 0.0f;
}
void CharaCreator::setCharaHeight(std::int32_t chara, float height) {
    if (static_cast<std::uint32_t>(chara) < kCharaCount) gRecords[chara].height = height;
}
void CharaCreator::setCharaData(std::int32_t chara, const CharaData& data) {
    if (static_cast<std::uint32_t>(chara) < kCharaCount) gRecords[chara] = data;
}
