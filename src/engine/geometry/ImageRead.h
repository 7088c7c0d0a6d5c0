#pragma once
// Little-endian numbers read from an unaligned place in a loaded data image.
#include <cstdint>
#include <cstring>

namespace vexa::geom {

inline std::uint32_t readU32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline std::uint16_t readU16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

}  // namespace vexa::geom
