#include "game/save/UserDataFields.h"

#include <cstring>
#include <vector>

namespace userdatafield {

void putV(SaveStream& s, const char* key, const void* data, std::uint32_t bytes, std::uint32_t elementSize) {
    UserDataBase::openEntry(s, key);
    UserDataBase::saveDataV(s, data, bytes, elementSize);
    UserDataBase::closeEntry(s);
}

bool getV(SaveStream& s, const char* key, void* destination, std::uint32_t bytes, std::uint32_t elementSize,
          std::uint32_t* storedSize) {
    const std::uint32_t resume = s.position();
    s.rewindToChunkContent();
    if (!UserDataBase::findEntry(s, key)) {
        s.setPosition(resume);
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
    s.saveData(key, data, bytes, elementSize);
}

bool getPlain(SaveStream& s, const char* key, void* destination, std::uint32_t bytes,
              std::uint32_t elementSize) {
    const std::uint32_t resume = s.position();
    s.rewindToChunkContent();
    if (!UserDataBase::findEntry(s, key)) {
        s.setPosition(resume);
        return false;
    }
    const bool exact = s.remainingInChunk() == bytes;
    if (exact && bytes) s.readData(destination, bytes, elementSize);
    UserDataBase::closeFoundEntry(s);
    return exact;
}

}  // namespace userdatafield
