#include "game/save/UserDataFields.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace userdatafield {

namespace {

// Moves the read position to the content start of the innermost entry being
// read (the block's chunk), so that every field search starts there.
void rewindToChunkContent(SaveStream& s) {
    if (s.readEntries.empty()) return;
    const auto [start, end] = s.readEntries.back();
    if (start + 4 >= end) return;
    const auto* first = s.data.data() + start + 4;
    const auto* last = s.data.data() + end;
    const auto* nul = std::find(first, last, std::uint8_t(0));
    if (nul != last) s.readPos = std::size_t(nul - s.data.data()) + 1;
}

void reversedInto(std::uint8_t* to, const std::uint8_t* from, std::uint32_t bytes,
                  std::uint32_t elementSize) {
    const std::uint32_t e = elementSize ? elementSize : 1;
    std::uint32_t i = 0;
    for (; i + e <= bytes; i += e)
        for (std::uint32_t k = 0; k < e; ++k) to[i + k] = from[i + e - 1 - k];
    std::memcpy(to + i, from + i, bytes - i);
}

}  // namespace

void putV(SaveStream& s, const char* key, const void* data, std::uint32_t bytes, std::uint32_t elementSize) {
    UserDataBase::openEntry(s, key);
    UserDataBase::saveDataV(s, data, bytes, elementSize);
    UserDataBase::closeEntry(s);
}

bool getV(SaveStream& s, const char* key, void* destination, std::uint32_t bytes, std::uint32_t elementSize,
          std::uint32_t* storedSize) {
    const std::size_t resume = s.readPos;
    rewindToChunkContent(s);
    if (!UserDataBase::findEntry(s, key)) {
        s.readPos = resume;
        return false;
    }
    // Read into a scratch copy first: a damaged field leaves the block's data as it was.
    std::vector<std::uint8_t> scratch(bytes);
    std::uint32_t stored = 0;
    const bool ok = UserDataBase::loadDataV(s, scratch.data(), bytes, elementSize, &stored);
    UserDataBase::closeFoundEntry(s);
    if (!ok) return false;
    if (bytes) std::memcpy(destination, scratch.data(), bytes);
    if (storedSize) *storedSize = stored;
    return true;
}

void putPlain(SaveStream& s, const char* key, const void* data, std::uint32_t bytes,
              std::uint32_t elementSize) {
    UserDataBase::openEntry(s, key);
    const std::size_t at = s.data.size();
    s.data.resize(at + bytes);
    if (bytes) reversedInto(&s.data[at], static_cast<const std::uint8_t*>(data), bytes, elementSize);
    UserDataBase::closeEntry(s);
}

bool getPlain(SaveStream& s, const char* key, void* destination, std::uint32_t bytes,
              std::uint32_t elementSize) {
    const std::size_t resume = s.readPos;
    rewindToChunkContent(s);
    if (!UserDataBase::findEntry(s, key)) {
        s.readPos = resume;
        return false;
    }
    const std::size_t available = s.readLimit() - s.readPos;
    const bool exact = available == bytes;
    if (exact && bytes)
        reversedInto(static_cast<std::uint8_t*>(destination), &s.data[s.readPos], bytes, elementSize);
    UserDataBase::closeFoundEntry(s);
    return exact;
}

}  // namespace userdatafield
