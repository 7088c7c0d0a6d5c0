// The list and string routines of choice menus: choice lines from text ids
// (ids without text are skipped), from id arrays ended by -1 and from
// null-ended text arrays. The balloon choice and the choice text builder
// share them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace BalloonChoiceText {

// Appends the text of every id that has one, in order.
void appendIdTexts(std::vector<std::string>& lines, const std::vector<std::uint32_t>& ids);
// The ids of an array ended by -1 (a null array gives none).
std::vector<std::uint32_t> idsUntilEnd(const std::int32_t* ids);
// Appends every text of a null-ended array (a null array adds none).
void appendTexts(std::vector<std::string>& lines, const char* const* texts);

}  // namespace BalloonChoiceText
