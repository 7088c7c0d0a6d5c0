#pragma once
// The presentation-mode sets: the game modes an event brings up together.
#include <cstdint>
#include <vector>

// Clears out and, for a row 0..15, appends the row's mode types in order.
void getEventModeSet(int32_t row, std::vector<uint32_t>& out);
