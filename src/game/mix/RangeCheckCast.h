// Narrowing of synthesis values into the small fields of the item records:
// the value keeps its low bits, silently, as the stored records have always
// done.
#pragma once

#include <cstdint>

namespace Mix {

template <class From, class To>
struct RangeCheckCastInner;

template <>
struct RangeCheckCastInner<int, char> {
    static std::int8_t Cast(int v) { return static_cast<std::int8_t>(v); }
};

template <>
struct RangeCheckCastInner<int, short> {
    static std::int16_t Cast(int v) { return static_cast<std::int16_t>(v); }
};

}  // namespace Mix
