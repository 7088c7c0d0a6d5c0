#include "support/PackWriter.h"

#include <algorithm>
#include <cstring>

#include "support/FileBytes.h"

namespace testsupport {

namespace {

void packWriterPutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void putU64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

PackWriter::Key PackWriter::makeKey(std::uint32_t seed) {
    Key key{};
    std::uint32_t x = seed * 2654435761u + 0x9E3779B9u;
    for (auto& b : key) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x | 1);
    }
    return key;
}

void PackWriter::scramble(std::uint8_t* bytes, std::size_t n, const Key& key) {
    for (std::size_t j = 0; j < n; ++j) bytes[j] ^= key[j % kKeySize];
}

PackWriter::Entry& PackWriter::add(const std::string& name, const std::vector<std::uint8_t>& data,
                                   const Key& key) {
    Entry e;
    e.name = name;
    e.data = data;
    e.key = key;
    entries_.push_back(std::move(e));
    return entries_.back();
}

PackWriter::Entry& PackWriter::add(const std::string& name, const std::vector<std::uint8_t>& data) {
    return add(name, data, makeKey(static_cast<std::uint32_t>(entries_.size()) + 1));
}

PackWriter::Entry& PackWriter::add(const std::string& name, const std::string& data) {
    return add(name, std::vector<std::uint8_t>(data.begin(), data.end()));
}

std::vector<std::uint8_t> PackWriter::build() const {
    const std::size_t n = entries_.size();
    std::vector<std::uint8_t> out(kHeaderSize + kEntrySize * n, 0);
    packWriterPutU32(&out[kCountOffset], storedCount_ ? *storedCount_ : static_cast<std::uint32_t>(n));
    packWriterPutU32(&out[kFlagsOffset], scrambleData_ ? kFlagScrambled : 0);

    std::uint64_t dataOffset = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        std::uint8_t* rec = &out[kHeaderSize + kEntrySize * i];
        if (e.unterminatedName) {
            for (std::size_t j = 0; j < kNameSize; ++j)
                rec[j] = e.name.empty() ? 'x' : static_cast<std::uint8_t>(e.name[j % e.name.size()]);
        } else {
            std::memcpy(rec, e.name.data(), std::min(e.name.size(), kNameSize - 1));
        }
        scramble(rec, kNameSize, e.key);
        packWriterPutU32(rec + kLengthOffset,
               e.storedLength ? *e.storedLength : static_cast<std::uint32_t>(e.data.size()));
        std::memcpy(rec + kKeyOffset, e.key.data(), kKeySize);
        putU64(rec + kDataOffsetOffset, e.storedOffset ? *e.storedOffset : dataOffset);
        dataOffset += e.data.size();
    }
    for (const Entry& e : entries_) {
        std::vector<std::uint8_t> data = e.data;
        if (scrambleData_) scramble(data.data(), data.size(), e.key);
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

bool PackWriter::writeFile(const std::string& nativePath) const {
    return writeFileBytes(nativePath, build());
}

}  // namespace testsupport
