#include "game/event/BalloonChoiceText.h"

#include "game/data/TextData.h"

namespace BalloonChoiceText {

void appendIdTexts(std::vector<std::string>& lines, const std::vector<std::uint32_t>& ids) {
    for (std::uint32_t id : ids) {
        const char* text = TextData::getStr(id);
        if (text && *text) lines.emplace_back(text);
    }
}

std::vector<std::uint32_t> idsUntilEnd(const std::int32_t* ids) {
    std::vector<std::uint32_t> list;
    for (; ids && *ids != -1; ++ids) list.push_back(std::uint32_t(*ids));
    return list;
}

void appendTexts(std::vector<std::string>& lines, const char* const* texts) {
    for (; texts && *texts; ++texts) lines.emplace_back(*texts);
}

}  // namespace BalloonChoiceText
