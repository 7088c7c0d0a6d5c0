// Narrowing of synthesis values into the small fields of the item records:
// a value the field cannot hold is reported and keeps its low bits, as the
// stored records have always done.
#pragma once

#include <cstdint>
#include <limits>

namespace Mix {

void reportRangeCheckCast(const char* cast);

template <class From, class To>
struct RangeCheckCastInner;

template <>
struct RangeCheckCastInner<int, char> {
    static std::int8_t Cast(int v) {
        if (v < std::numeric_limits<std::int8_t>::min() || v > std::numeric_limits<std::int8_t>::max())
            reportRangeCheckCast("Mix::RangeCheckCastInner<int,char>::Cast");
        return static_cast<std::int8_t>(v);
    }
};

template <>
struct RangeCheckCastInner<int, short> {
    static std::int16_t Cast(int v) {
        if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
            reportRangeCheckCast("Mix::RangeCheckCastInner<int,short>::Cast");
        return static_cast<std::int16_t>(v);
    }
};

}  // namespace Mix
