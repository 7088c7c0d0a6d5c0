// The development value of an item for shop development.
#pragma once

#include <cstdint>

class ItemUnit;

// 0 for null, else trunc(level x factor[grade rank]), at least 1.
std::int32_t calcDevelopPoint(const ItemUnit* unit);
