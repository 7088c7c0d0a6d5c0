// The handle arithmetic of the user-interface scroll bar: handle size from
// the track and the visible share of the lines, handle position from the
// first visible line. Whole pixels and lines throughout.
#pragma once

#include <cstdint>

struct UIScrollState {
    std::int32_t id = 0;
    std::int32_t trackStart = 0;
    std::int32_t trackEnd = 0;
    std::int32_t totalLines = 0;
    std::int32_t dispLines = 0;
    std::int32_t topLine = 0;
    std::int32_t handleSize = 0;
    std::int32_t handlePos = 0;
    std::int32_t minHandleSize = 0;
};

namespace UIScrollBarMath {

void setup(UIScrollState& s, std::int32_t id, std::int32_t trackStart, std::int32_t trackEnd,
           std::int32_t totalLines, std::int32_t dispLines, std::int32_t minHandleSize);
// The computed size only when it reaches the minimum and `useSize` is set;
// the minimum otherwise.
void setupWithFlag(UIScrollState& s, std::int32_t id, std::int32_t trackStart, std::int32_t trackEnd,
                   std::int32_t totalLines, std::int32_t dispLines, std::int32_t minHandleSize, bool useSize);
// Scrolls so that the selected line is visible and places the handle.
void updatePosition(UIScrollState& s, std::int32_t selectedLine);

}  // namespace UIScrollBarMath
