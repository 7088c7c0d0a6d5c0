#include "game/ui/UIScrollBarMath.h"

#include <algorithm>

namespace UIScrollBarMath {

namespace {

std::int32_t computedSize(UIScrollState& s, std::int32_t id, std::int32_t trackStart, std::int32_t trackEnd,
                          std::int32_t totalLines, std::int32_t dispLines, std::int32_t minHandleSize) {
    s.id = id;
    s.trackStart = trackStart;
    s.trackEnd = trackEnd;
    s.totalLines = totalLines;
    s.dispLines = dispLines;
    s.minHandleSize = minHandleSize;
    s.topLine = 0;
    s.handlePos = trackStart;
    std::int32_t size = trackEnd - trackStart;
    if (totalLines > dispLines) size = size / totalLines * dispLines;
    return size;
}

}  // namespace

void setup(UIScrollState& s, std::int32_t id, std::int32_t trackStart, std::int32_t trackEnd,
           std::int32_t totalLines, std::int32_t dispLines, std::int32_t minHandleSize) {
    s.handleSize = std::max(computedSize(s, id, trackStart, trackEnd, totalLines, dispLines, minHandleSize),
                            minHandleSize);
}

void setupWithFlag(UIScrollState& s, std::int32_t id, std::int32_t trackStart, std::int32_t trackEnd,
                   std::int32_t totalLines, std::int32_t dispLines, std::int32_t minHandleSize,
                   bool useSize) {
    const std::int32_t size = computedSize(s, id, trackStart, trackEnd, totalLines, dispLines, minHandleSize);
    s.handleSize = size >= minHandleSize && useSize ? size : minHandleSize;
}

void updatePosition(UIScrollState& s, std::int32_t selectedLine) {
    if (s.topLine > selectedLine) s.topLine = selectedLine;
    if (selectedLine - s.dispLines >= s.topLine) s.topLine = selectedLine - s.dispLines + 1;
    if (s.topLine < 0) s.topLine = 0;
    if (s.totalLines > s.dispLines)
        s.handlePos = s.trackStart +
                      (s.trackEnd - s.handleSize - s.trackStart) * s.topLine / (s.totalLines - s.dispLines);
    else
        s.handlePos = s.trackStart;
}

}  // namespace UIScrollBarMath
