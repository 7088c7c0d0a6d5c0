#include "game/chara/CharaCreator.h"

#include "game/data/TextData.h"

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
    if (static_cast<std::uint32_t>(chara) >= kCharaCount) return;
    gRecords[chara] = data;
    // Character names come from these records from now on.
    TextData::nameSources().charaName = [](std::int32_t tag) -> std::int32_t {
        const CharaData* d = getCharaData(tag);
        return d ? d->nameStrId : -1;
    };
}
