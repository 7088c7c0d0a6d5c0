// Field helpers of the blocks on the named-entry frame: a field is an entry
// of its own inside the block's chunk, searched from the start of the chunk
// so that a block may read its fields in any order.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

namespace userdatafield {

// A sized field: the stored byte count, then the elements.
void putV(SaveStream& stream, const char* key, const void* data, std::uint32_t bytes,
          std::uint32_t elementSize);
// Tolerant read of a sized field (shorter zero-filled, longer cut). False
// when the field is absent or damaged; the destination is then untouched.
bool getV(SaveStream& stream, const char* key, void* destination, std::uint32_t bytes,
          std::uint32_t elementSize, std::uint32_t* storedSize = nullptr);

// A plain field: the elements alone, their count given by the entry size.
void putPlain(SaveStream& stream, const char* key, const void* data, std::uint32_t bytes,
              std::uint32_t elementSize);
// Strict read of a plain field: false (destination untouched) unless the
// field exists and holds exactly `bytes` bytes.
bool getPlain(SaveStream& stream, const char* key, void* destination, std::uint32_t bytes,
              std::uint32_t elementSize);

// Clamps a counter to lo..hi.
template <class T>
T clampTo(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return static_cast<T>(v < lo ? lo : v > hi ? hi : v);
}

}  // namespace userdatafield
