// Data-table fixtures: files held in memory behind the file reader, encoded
// the way the build encodes data files, and XML tables written row by row.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "game/data/FileIO.h"
#include "game/save/EncDec.h"
#include "support/XmlTableWriter.h"

namespace tablefixture {

using Bytes = std::vector<std::uint8_t>;

class MemoryReader : public FileIO::IReader {
public:
    MemoryReader() { previous_ = FileIO::setReader(this); }
    ~MemoryReader() override { FileIO::setReader(previous_); }

    void put(const std::string& path, const Bytes& bytes) {
        std::lock_guard<std::mutex> guard(lock_);
        files_[path] = bytes;
    }
    void put(const std::string& path, const std::string& text) { put(path, Bytes(text.begin(), text.end())); }
    void remove(const std::string& path) {
        std::lock_guard<std::mutex> guard(lock_);
        files_.erase(path);
    }
    // Every path asked for, in order.
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> guard(lock_);
        return requests_;
    }

    std::uint32_t getFileSize(const char* path) override {
        std::lock_guard<std::mutex> guard(lock_);
        requests_.push_back(path);
        auto it = files_.find(path);
        return it == files_.end() ? 0 : std::uint32_t(it->second.size());
    }
    bool read(const char* path, void* destination, std::uint32_t count, std::uint32_t* readCount) override {
        std::lock_guard<std::mutex> guard(lock_);
        auto it = files_.find(path);
        if (it == files_.end()) return false;
        const std::uint32_t n = std::min<std::uint32_t>(count, std::uint32_t(it->second.size()));
        std::memcpy(destination, it->second.data(), n);
        *readCount = n;
        return true;
    }
    std::int32_t getOpenError(const char* path) override {
        std::lock_guard<std::mutex> guard(lock_);
        return files_.count(path) ? 0 : -4;
    }

private:
    std::mutex lock_;
    std::map<std::string, Bytes> files_;
    std::vector<std::string> requests_;
    FileIO::IReader* previous_ = nullptr;
};

inline Bytes encode(const std::string& plain, EncDec::FileHeader header = EncDec::FileHeader::Version2) {
    Bytes buf(plain.begin(), plain.end());
    buf.resize(plain.size() * 2 + 256, 0);
    EncDec codec;
    std::uint32_t size = 0;
    if (!codec.fileEncodeData(buf.data(), std::uint32_t(plain.size()), std::uint32_t(buf.size()), 0x1234,
                              header, &size))
        return {};
    buf.resize(size);
    return buf;
}

// One element per row, attributes in the given order.
using Row = testsupport::XmlRow;

inline std::string xmlTable(const std::vector<Row>& rows, const char* root = "Root",
                            const char* element = "Row") {
    return testsupport::writeXmlTable(rows, root, element, "  ");
}

// A text table with the given {String_No, Text} rows.
inline std::string textTable(const std::vector<std::pair<std::int64_t, std::string>>& texts) {
    std::vector<Row> rows;
    for (const auto& [id, text] : texts) rows.push_back({{"String_No", std::to_string(id)}, {"Text", text}});
    return xmlTable(rows, "strCombineAll", "str");
}

}  // namespace tablefixture
