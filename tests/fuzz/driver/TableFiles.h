#pragma once
// Serves one fuzz input as every file a table loader reads: as it is, and
// in the stored encoded form for the ".e" paths. Installed for the lifetime
// of the object as the game's file reader and the framework's XML access.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/xml/QVXmlFileAccess.h"
#include "game/data/FileIO.h"
#include "game/save/EncDec.h"

namespace fuzzenv {

class TableFiles : public FileIO::IReader, public brisal::IXmlFileAccess {
public:
    TableFiles(const std::uint8_t* data, std::size_t size) : plain_(data, data + size), encoded_(encode(plain_)) {
        previousReader_ = FileIO::setReader(this);
        previousAccess_ = brisal::setXmlFileAccess(this);
    }
    ~TableFiles() override {
        brisal::setXmlFileAccess(previousAccess_);
        FileIO::setReader(previousReader_);
    }
    TableFiles(const TableFiles&) = delete;
    TableFiles& operator=(const TableFiles&) = delete;

    std::uint32_t getFileSize(const char* path) override { return std::uint32_t(pick(path).size()); }
    bool read(const char* path, void* destination, std::uint32_t count, std::uint32_t* readCount) override {
        const std::vector<std::uint8_t>& b = pick(path);
        const std::uint32_t n = count < b.size() ? count : std::uint32_t(b.size());
        for (std::uint32_t i = 0; i < n; ++i) static_cast<std::uint8_t*>(destination)[i] = b[i];
        *readCount = n;
        return true;
    }
    std::int32_t getOpenError(const char*) override { return 0; }
    bool readWholeFile(const std::string&, std::vector<char>* out) override {
        out->assign(plain_.begin(), plain_.end());
        return true;
    }
    std::unique_ptr<brisal::IXmlFileWriter> openForWrite(const std::string&) override { return nullptr; }

private:
    static std::vector<std::uint8_t> encode(const std::vector<std::uint8_t>& plain) {
        std::vector<std::uint8_t> buffer = plain;
        buffer.resize(plain.size() * 2 + 256, 0);
        EncDec codec;
        std::uint32_t size = 0;
        if (!codec.fileEncodeData(buffer.data(), std::uint32_t(plain.size()), std::uint32_t(buffer.size()),
                                  0x1234, EncDec::FileHeader::Version2, &size))
            return {};
        buffer.resize(size);
        return buffer;
    }
    const std::vector<std::uint8_t>& pick(const char* path) const {
        std::size_t n = 0;
        while (path && path[n]) ++n;
        return n >= 2 && path[n - 2] == '.' && path[n - 1] == 'e' ? encoded_ : plain_;
    }

    std::vector<std::uint8_t> plain_;
    std::vector<std::uint8_t> encoded_;
    FileIO::IReader* previousReader_ = nullptr;
    brisal::IXmlFileAccess* previousAccess_ = nullptr;
};

}  // namespace fuzzenv
