// Packing of pointers and floats into the display list's 32-bit command words,
// shared by the recorder and the player.
#pragma once

#include <cstdint>
#include <cstring>

namespace vexa::dlword {

inline void putPointer(uint32_t* w, const void* p) {
    const uint64_t v = reinterpret_cast<uintptr_t>(p);
    w[0] = uint32_t(v);
    w[1] = uint32_t(v >> 32);
}
template <class T>
T* pointerAt(const uint32_t* w) {
    return reinterpret_cast<T*>(uintptr_t(uint64_t(w[0]) | uint64_t(w[1]) << 32));
}
inline uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
inline float real(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

}  // namespace vexa::dlword
