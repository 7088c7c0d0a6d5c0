#include "game/save/UserDataBase.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/core/Assert.h"

namespace {

void putLE32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

std::uint32_t getLE32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Copies `bytes` bytes, each element of `elementSize` bytes reversed; a
// trailing partial element is copied as it is.
void copyReversed(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes, std::uint32_t elementSize) {
    const std::size_t e = elementSize ? elementSize : 1;
    std::size_t i = 0;
    for (; i + e <= bytes; i += e)
        for (std::size_t k = 0; k < e; ++k) to[i + k] = from[i + e - 1 - k];
    std::memcpy(to + i, from + i, bytes - i);
}

}  // namespace

void UserDataBase::openEntry(SaveStream& s, const char* key) {
    s.writeStarts.push_back(s.data.size());
    s.data.resize(s.data.size() + 4, 0);
    const std::string_view k(key ? key : "");
    s.data.insert(s.data.end(), k.begin(), k.end());
    s.data.push_back(0);
}

void UserDataBase::closeEntry(SaveStream& s) {
    if (s.writeStarts.empty()) return;
    const std::size_t start = s.writeStarts.back();
    s.writeStarts.pop_back();
    putLE32(s.data, start, std::uint32_t(s.data.size() - start));
}

bool UserDataBase::findEntry(SaveStream& s, const char* key) {
    const std::size_t limit = s.readLimit();
    const std::string_view wanted(key ? key : "");
    std::size_t p = s.readPos;
    while (p + 4 <= limit) {
        const std::uint32_t length = getLE32(&s.data[p]);
        if (length == 0 || length > limit - p) break;
        const std::size_t end = p + length;
        const std::uint8_t* keyStart = s.data.data() + p + 4;
        const std::uint8_t* keyEnd =
            std::find(keyStart, static_cast<const std::uint8_t*>(s.data.data() + end), std::uint8_t(0));
        if (keyEnd == s.data.data() + end || keyEnd == keyStart) break;  // no terminator or empty key
        const std::string_view found(reinterpret_cast<const char*>(keyStart), std::size_t(keyEnd - keyStart));
        if (found == wanted) {
            s.readEntries.emplace_back(p, end);
            s.readPos = std::size_t(keyEnd - s.data.data()) + 1;
            return true;
        }
        p = end;
    }
    return false;
}

void UserDataBase::closeFoundEntry(SaveStream& s) {
    if (s.readEntries.empty()) return;
    const std::size_t end = s.readEntries.back().second;
    s.readEntries.pop_back();
    if (s.readPos != end) s.readPos = end;
}

void UserDataBase::saveDataV(SaveStream& s, const void* data, std::uint32_t bytes,
                             std::uint32_t elementSize) {
    const std::uint8_t count[4] = {std::uint8_t(bytes >> 24), std::uint8_t(bytes >> 16),
                                   std::uint8_t(bytes >> 8), std::uint8_t(bytes)};
    s.data.insert(s.data.end(), count, count + 4);
    const std::size_t at = s.data.size();
    s.data.resize(at + bytes);
    if (bytes) copyReversed(&s.data[at], static_cast<const std::uint8_t*>(data), bytes, elementSize);
}

bool UserDataBase::loadDataV(SaveStream& s, void* destination, std::uint32_t expected,
                             std::uint32_t elementSize, std::uint32_t* storedSize) {
    const std::size_t limit = s.readLimit();
    if (s.readPos + 4 > limit) return false;
    const std::uint8_t* c = &s.data[s.readPos];
    const std::uint32_t stored =
        std::uint32_t(c[0]) << 24 | std::uint32_t(c[1]) << 16 | std::uint32_t(c[2]) << 8 | c[3];
    if (stored >= kMaxPayload) {
        vexa::ReportAssertion(__FILE__, __LINE__, "UserDataBase::loadDataV");
        return false;
    }
    s.readPos += 4;
    if (storedSize) *storedSize = stored;
    const std::size_t available = limit - s.readPos;
    const bool within = stored <= available;
    const std::size_t present = std::min<std::size_t>(stored, available);
    const std::size_t copied = std::min<std::size_t>(present, expected);
    auto* to = static_cast<std::uint8_t*>(destination);
    if (copied) copyReversed(to, &s.data[s.readPos], copied, elementSize);
    if (copied < expected) std::memset(to + copied, 0, expected - copied);
    s.readPos += present;
    return within;
}
