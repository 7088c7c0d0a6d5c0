// Writers of the item, party and achievement data the item tests and fuzz
// targets feed to the readers: XML tables row by row (encoded the way the
// build encodes data files) and save-stream entries.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/data/FileIO.h"
#include "game/save/EncDec.h"

namespace itemwriter {

using Bytes = std::vector<std::uint8_t>;
// One element per row, attributes in the given order.
using Row = std::vector<std::pair<std::string, std::string>>;

inline std::string xmlTable(const std::vector<Row>& rows, const char* root = "root") {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<";
    text += root;
    text += ">\n";
    for (const Row& row : rows) {
        text += "<row";
        for (const auto& [name, value] : row) text += " " + name + "=\"" + value + "\"";
        text += "/>\n";
    }
    text += "</";
    text += root;
    text += ">\n";
    return text;
}

inline Bytes encode(const std::string& plain) {
    Bytes buf(plain.begin(), plain.end());
    buf.resize(plain.size() * 2 + 256, 0);
    EncDec codec;
    std::uint32_t size = 0;
    if (!codec.fileEncodeData(buf.data(), std::uint32_t(plain.size()), std::uint32_t(buf.size()), 0x1234,
                              EncDec::FileHeader::Version2, &size))
        return {};
    buf.resize(size);
    return buf;
}

// The ten item tables, in slot order, each filled with as many empty rows
// as the table holds records (the recipe table: one undefined recipe per
// row). Tests overwrite the rows they need.
struct ItemTables {
    static constexpr int kSlots = 10;
    std::vector<Row> table[kSlots];

    ItemTables() {
        static constexpr int kRows[kSlots] = {908, 908, 426, 0, 65, 2402, 454, 0, 341, 8};
        for (int s = 0; s < kSlots; ++s) table[s].assign(std::size_t(kRows[s]), Row{});
    }
    std::string xml(int slot) const { return xmlTable(table[slot]); }
};

// Big-endian 32-bit number, as the save stream stores payload numbers.
inline void putBE32(Bytes& out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// One named entry of the save stream: little-endian length, key, payload.
inline Bytes saveEntry(const std::string& key, const Bytes& payload) {
    Bytes out;
    const std::uint32_t length = std::uint32_t(4 + key.size() + 1 + payload.size());
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(length >> (8 * i)));
    out.insert(out.end(), key.begin(), key.end());
    out.push_back(0);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A file reader that serves the same bytes for every path (fuzz targets
// feed one input to every table a reader loads); installs itself.
class SameBytesReader : public FileIO::IReader {
public:
    explicit SameBytesReader(Bytes bytes) : bytes_(std::move(bytes)) { previous_ = FileIO::setReader(this); }
    ~SameBytesReader() override { FileIO::setReader(previous_); }
    SameBytesReader(const SameBytesReader&) = delete;
    SameBytesReader& operator=(const SameBytesReader&) = delete;

    std::uint32_t getFileSize(const char*) override { return std::uint32_t(bytes_.size()); }
    bool read(const char*, void* destination, std::uint32_t count, std::uint32_t* readCount) override {
        const std::uint32_t n = count < bytes_.size() ? count : std::uint32_t(bytes_.size());
        auto* to = static_cast<std::uint8_t*>(destination);
        for (std::uint32_t i = 0; i < n; ++i) to[i] = bytes_[i];
        *readCount = n;
        return true;
    }
    std::int32_t getOpenError(const char*) override { return bytes_.empty() ? -4 : 0; }

private:
    Bytes bytes_;
    FileIO::IReader* previous_ = nullptr;
};

}  // namespace itemwriter
