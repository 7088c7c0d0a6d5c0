#include "game/event/EventModeSet.h"

namespace {

constexpr int32_t kModeSetRows = 16;
constexpr int32_t kWords = 8;

const int32_t kModeSets[kModeSetRows][kWords] = {
    {2, 3, 4, 7, 8, 12, 9, -1},      {2, -1, -1, -1, -1, -1, -1, -1}, {2, 3, -1, -1, -1, -1, -1, -1},
    {2, 4, -1, -1, -1, -1, -1, -1},  {2, 7, -1, -1, -1, -1, -1, -1},  {2, 8, -1, -1, -1, -1, -1, -1},
    {2, 12, -1, -1, -1, -1, -1, -1}, {2, 9, -1, -1, -1, -1, -1, -1},  {2, 22, -1, -1, -1, -1, -1, -1},
    {2, 20, -1, -1, -1, -1, -1, -1}, {2, 10, -1, -1, -1, -1, -1, -1}, {2, 24, -1, -1, -1, -1, -1, -1},
    {2, 33, -1, -1, -1, -1, -1, -1}, {2, 36, -1, -1, -1, -1, -1, -1}, {2, 37, -1, -1, -1, -1, -1, -1},
    {2, 38, -1, -1, -1, -1, -1, -1},
};

}  // namespace

void getEventModeSet(int32_t row, std::vector<uint32_t>& out) {
    out.clear();
    if (row < 0 || row >= kModeSetRows) return;
    for (int32_t type : kModeSets[row])
        if (type != -1) out.push_back(uint32_t(type));
}
