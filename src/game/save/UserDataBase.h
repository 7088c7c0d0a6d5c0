// The named-entry frame of the save stream that every user-data block writes
// its chunk in. An entry is a 32-bit little-endian length (from the start of
// the length field to the end of the entry), the zero-terminated key, then
// the payload. Payload numbers are stored with their bytes reversed
// (big-endian); a payload starts with its byte count.
//
// Save data is outside input: every read stays inside the bytes of the
// entry it belongs to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SaveStream {
    std::vector<std::uint8_t> data;
    std::size_t readPos = 0;
    std::vector<std::size_t> writeStarts;                          // open entries being written
    std::vector<std::pair<std::size_t, std::size_t>> readEntries;  // {start, end} of entries being read

    explicit SaveStream(std::vector<std::uint8_t> bytes = {}) : data(std::move(bytes)) {}
    // The end of the innermost entry being read, else of the data.
    std::size_t readLimit() const { return readEntries.empty() ? data.size() : readEntries.back().second; }
};

class UserDataBase {
public:
    static constexpr std::uint32_t kMaxPayload = 0x100000;

    virtual ~UserDataBase() = default;
    virtual bool save(SaveStream& stream) = 0;
    virtual bool load(SaveStream& stream) = 0;

    static void openEntry(SaveStream& stream, const char* key);
    static void closeEntry(SaveStream& stream);
    // Searches forward from the read position; found, the position is after
    // the key. Not found (zero length, empty key, end of data), the position
    // is restored and the result is false.
    static bool findEntry(SaveStream& stream, const char* key);
    // Moves the read position to the end of the entry found last.
    static void closeFoundEntry(SaveStream& stream);

    static void saveDataV(SaveStream& stream, const void* data, std::uint32_t bytes,
                          std::uint32_t elementSize);
    // Reads a stored payload into `destination` (expected bytes): a shorter
    // payload leaves the rest zero, a longer one has its excess skipped. A
    // stored count of 0x100000 or more is reported and leaves the destination
    // untouched. True when the payload lay within the entry.
    static bool loadDataV(SaveStream& stream, void* destination, std::uint32_t expected,
                          std::uint32_t elementSize, std::uint32_t* storedSize = nullptr);
};
