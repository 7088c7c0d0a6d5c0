#include "support/ResourceContainerWriter.h"

#include <algorithm>

#include "support/ChunkedZlibWriter.h"

namespace testsupport {

namespace {

void resourceContainerWriterPutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

ResourceContainerWriter& ResourceContainerWriter::add(const std::string& name, const std::string& data,
                                                      std::uint32_t firstWord) {
    entries_.push_back({name, data, firstWord});
    return *this;
}

ResourceContainerWriter& ResourceContainerWriter::claimCount(std::uint32_t count) {
    claimed_ = true;
    claimedCount_ = count;
    return *this;
}

std::uint32_t ResourceContainerWriter::dataOffset() const {
    return kHeaderSize + entrySize() * static_cast<std::uint32_t>(entries_.size());
}

std::uint32_t ResourceContainerWriter::dataSize() const {
    std::uint32_t total = 0;
    for (const Entry& e : entries_) total += static_cast<std::uint32_t>(e.data.size());
    return total;
}

std::string ResourceContainerWriter::build() const {
    std::string out;
    resourceContainerWriterPutU32(out, kMagic);
    resourceContainerWriterPutU32(out, version_);
    resourceContainerWriterPutU32(out, dataSize());                  // A: data section size
    resourceContainerWriterPutU32(out, kHeaderSize);                 // B
    resourceContainerWriterPutU32(out, dataOffset() - kHeaderSize);  // C: B + C is the data offset
    resourceContainerWriterPutU32(out, claimed_ ? claimedCount_ : static_cast<std::uint32_t>(entries_.size()));
    resourceContainerWriterPutU32(out, 0);
    for (const Entry& e : entries_) {
        resourceContainerWriterPutU32(out, e.firstWord);
        resourceContainerWriterPutU32(out, static_cast<std::uint32_t>(e.data.size()));
        std::string name = e.name.substr(0, nameSize() - 1);
        name.resize(nameSize(), '\0');
        out += name;
    }
    for (const Entry& e : entries_) out += e.data;
    return out;
}

std::string ResourceContainerWriter::buildCompressed(std::uint32_t blockSize) const {
    ChunkedZlibWriter chunks(blockSize);
    chunks.addData(build());
    const std::vector<std::uint8_t> bytes = chunks.build();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace testsupport
