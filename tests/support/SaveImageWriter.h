// Builds save images byte by byte for tests and fuzz seeds: the 32-byte header
// (any value), chunks in any order with any key, plain and sized fields in
// file byte order, and forged chunk or field sizes for damaged images.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SaveImageWriter {
public:
    static constexpr std::uint32_t kHeader = 20150729u;

    // Starts the image with a header holding `header`; `withHeader` false
    // starts with no bytes at all.
    explicit SaveImageWriter(std::uint32_t header = kHeader, bool withHeader = true);

    // Opens a chunk; its size is filled in at end() unless forged here.
    SaveImageWriter& begin(const std::string& key, std::optional<std::uint32_t> forgedSize = {});
    SaveImageWriter& end();
    // Content bytes with each element of `elementSize` bytes reversed.
    SaveImageWriter& data(const void* bytes, std::uint32_t size, std::uint32_t elementSize);
    // Bytes exactly as given (no key, no conversion).
    SaveImageWriter& raw(const std::vector<std::uint8_t>& bytes);
    // A sized field's content: the stored size (or a forged one), then the data.
    SaveImageWriter& dataV(const void* bytes, std::uint32_t size, std::uint32_t elementSize,
                           std::optional<std::uint32_t> forgedStored = {});

    // A chunk holding one plain field / one sized field.
    SaveImageWriter& plain(const std::string& key, const void* bytes, std::uint32_t size,
                           std::uint32_t elementSize);
    SaveImageWriter& sized(const std::string& key, const void* bytes, std::uint32_t size,
                           std::uint32_t elementSize, std::optional<std::uint32_t> forgedStored = {});
    SaveImageWriter& u32(const std::string& key, std::uint32_t value) { return plain(key, &value, 4, 4); }

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::vector<std::pair<std::size_t, std::optional<std::uint32_t>>> m_open;
};
