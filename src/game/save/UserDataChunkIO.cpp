#include "game/save/UserDataChunkIO.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "framework/core/PushBackArray.h"
#include "game/save/EncDec.h"

namespace {

std::uint32_t getLE32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

}  // namespace

bool UserDataChunkIO::writeImageHeader(PushBackArray& image) {
    if (image.size + kImageHeaderSize > image.capacity || !image.data) return false;
    const std::uint32_t at = image.size;
    image.resize(at + kImageHeaderSize, 0);
    image.data[at + 0] = std::uint8_t(kImageHeader >> 24);
    image.data[at + 1] = std::uint8_t(kImageHeader >> 16);
    image.data[at + 2] = std::uint8_t(kImageHeader >> 8);
    image.data[at + 3] = std::uint8_t(kImageHeader);
    return true;
}

int UserDataChunkIO::checkImageHeader(const PushBackArray& image) {
    if (!image.data || image.size == 0) return -1;
    std::uint8_t head[kImageHeaderSize] = {};
    std::memcpy(head, image.data, std::min(image.size, kImageHeaderSize));
    const std::uint32_t value = std::uint32_t(head[0]) << 24 | std::uint32_t(head[1]) << 16 |
                                std::uint32_t(head[2]) << 8 | head[3];
    if (value == kImageHeader) return 0;
    vexa::DebugPrint("___ invalid Header!!! %d(data), %d(app)\n", int(value), int(kImageHeader));
    const bool allZero = std::all_of(head, head + kImageHeaderSize, [](std::uint8_t b) { return b == 0; });
    if (allZero || value < 20130722u || value > 21000000u) return -3;
    vexa::ReportAssertion(__FILE__, __LINE__, "UserDataChunkIO::checkImageHeader");
    return 0;
}

std::uint32_t UserDataChunkIO::imageSize() const {
    if (m_bytes) return std::uint32_t(m_bytes->size());
    return m_image && m_image->data ? m_image->size : 0;
}

const std::uint8_t* UserDataChunkIO::imageData() const {
    if (m_bytes) return m_bytes->data();
    return m_image ? m_image->data : nullptr;
}

std::uint8_t* UserDataChunkIO::imageData() {
    if (m_bytes) return m_bytes->data();
    return m_image ? m_image->data : nullptr;
}

// ---- Write side -----------------------------------------------------------

void UserDataChunkIO::attachBuffer(PushBackArray* image) {
    m_image = image;
    m_bytes = nullptr;
    m_position = imageSize();
    m_openChunks.clear();
    m_writeFailed = false;
}

void UserDataChunkIO::attachBuffer(std::vector<std::uint8_t>* bytes) {
    m_image = nullptr;
    m_bytes = bytes;
    m_position = imageSize();
    m_openChunks.clear();
    m_writeFailed = false;
}

bool UserDataChunkIO::append(const void* data, std::uint32_t size) {
    if (m_bytes) {
        // Images never reach 4 GiB; one that would is refused like a full one.
        if (size > 0xFFFFFFFFu - m_bytes->size()) {
            m_writeFailed = true;
            return false;
        }
        const auto* from = static_cast<const std::uint8_t*>(data);
        if (from && size)
            m_bytes->insert(m_bytes->end(), from, from + size);
        else
            m_bytes->resize(m_bytes->size() + size, 0);
        m_position = std::uint32_t(m_bytes->size());
        return true;
    }
    if (!m_image || !m_image->data || size > m_image->capacity - m_image->size) {
        vexa::ReportAssertion(__FILE__, __LINE__, "UserDataChunkIO::append");
        m_writeFailed = true;
        return false;
    }
    const std::uint32_t at = m_image->size;
    m_image->resize(at + size, 0);
    if (size && data) std::memcpy(m_image->data + at, data, size);
    m_position = m_image->size;
    return true;
}

bool UserDataChunkIO::beginChunk(const char* key) {
    const char* k = key ? key : "";
    const std::uint32_t keyBytes = std::uint32_t(std::strlen(k)) + 1;
    // Header and key go in as one piece so a refused chunk leaves nothing half written.
    std::vector<std::uint8_t> head(4 + keyBytes, 0);
    std::memcpy(head.data() + 4, k, keyBytes);
    const std::uint32_t start = imageSize();
    m_openChunks.push_back(start);
    return append(head.data(), std::uint32_t(head.size()));
}

bool UserDataChunkIO::writeData(const void* data, std::uint32_t size, std::uint32_t elementSize) {
    const std::uint32_t at = imageSize();
    if (!append(data, size)) return false;
    if (size) endianConvert(imageData() + at, size, elementSize);
    return true;
}

bool UserDataChunkIO::writeDataV(const void* data, std::uint32_t size, std::uint32_t elementSize) {
    if (m_image && m_image->data && (4u > m_image->capacity - m_image->size ||
                                     size > m_image->capacity - m_image->size - 4u)) {
        vexa::ReportAssertion(__FILE__, __LINE__, "UserDataChunkIO::writeDataV");
        m_writeFailed = true;
        return false;
    }
    return writeData(&size, 4, 4) && writeData(data, size, elementSize);
}

void UserDataChunkIO::endChunk() {
    if (m_openChunks.empty()) {
        vexa::ReportAssertion(__FILE__, __LINE__, "UserDataChunkIO::endChunk");
        return;
    }
    const std::uint32_t start = m_openChunks.back();
    m_openChunks.pop_back();
    const std::uint32_t size = imageSize();
    // A chunk whose head was refused has nothing to close.
    if (start > size || size - start < 5) return;
    const std::uint32_t length = size - start;
    for (int i = 0; i < 4; ++i) imageData()[start + std::uint32_t(i)] = std::uint8_t(length >> (8 * i));
}

bool UserDataChunkIO::saveData(const char* key, const void* data, std::uint32_t size,
                               std::uint32_t elementSize) {
    bool ok = beginChunk(key);
    ok = ok && writeData(data, size, elementSize);
    endChunk();
    return ok;
}

bool UserDataChunkIO::saveDataV(const char* key, const void* data, std::uint32_t size,
                                std::uint32_t elementSize) {
    bool ok = beginChunk(key);
    ok = ok && writeDataV(data, size, elementSize);
    endChunk();
    return ok;
}

bool UserDataChunkIO::saveBitset(const std::uint32_t* words, std::uint32_t bitCount) {
    std::vector<std::uint8_t> bytes((bitCount + 7) / 8, 0);
    for (std::uint32_t i = 0; i < bitCount; ++i)
        if (words[i / 32] >> (i % 32) & 1u) bytes[i / 8] |= std::uint8_t(1u << (i % 8));
    return writeDataV(bytes.data(), std::uint32_t(bytes.size()), 1);
}

// ---- Read side ------------------------------------------------------------

void UserDataChunkIO::setBuffer(PushBackArray* image, std::uint32_t position) {
    m_image = image;
    m_bytes = nullptr;
    m_position = position;
    m_openChunks.clear();
}

void UserDataChunkIO::setBuffer(std::vector<std::uint8_t>* bytes, std::uint32_t position) {
    m_image = nullptr;
    m_bytes = bytes;
    m_position = position;
    m_openChunks.clear();
}

bool UserDataChunkIO::searchChunk(const char* key) {
    const std::uint32_t restore = m_position;
    const std::uint32_t total = imageSize();
    const std::uint8_t* bytes = imageData();
    const char* wanted = key ? key : "";
    const std::size_t wantedLength = std::strlen(wanted);
    std::uint32_t at = m_position;
    while (at < total && total - at >= 4) {
        const std::uint32_t size = getLE32(bytes + at);
        // A zero size ends the scan; a size past the image or too small to
        // hold a key makes the rest unreadable.
        if (size < 5 || size > total - at) break;
        const std::uint8_t* keyStart = bytes + at + 4;
        const std::uint8_t* chunkEnd = bytes + at + size;
        const std::uint8_t* nul = std::find(keyStart, chunkEnd, std::uint8_t(0));
        if (nul == chunkEnd || nul == keyStart) break;
        const std::size_t keyLength = std::size_t(nul - keyStart);
        if (keyLength == wantedLength && std::memcmp(keyStart, wanted, keyLength) == 0) {
            m_openChunks.push_back(at);
            m_position = std::uint32_t(nul - bytes) + 1;
            return true;
        }
        at += size;
    }
    m_position = restore;
    return false;
}

std::uint32_t UserDataChunkIO::getChunkSize() const {
    if (m_openChunks.empty()) return 0;
    const std::uint32_t start = m_openChunks.back();
    if (start > imageSize() || imageSize() - start < 4) return 0;
    return getLE32(imageData() + start);
}

void UserDataChunkIO::rewindToChunkContent() {
    if (m_openChunks.empty()) return;
    const std::uint32_t start = m_openChunks.back();
    const std::uint32_t size = getChunkSize();
    if (size < 5) return;
    // The chunk was checked against the image and for its key's NUL when it was opened.
    const std::uint8_t* first = imageData() + start + 4;
    const std::uint8_t* last = imageData() + start + size;
    const std::uint8_t* nul = std::find(first, last, std::uint8_t(0));
    if (nul != last) m_position = std::uint32_t(nul - imageData()) + 1;
}

std::uint32_t UserDataChunkIO::remainingInChunk() const {
    const std::uint32_t end = m_openChunks.empty() ? imageSize() : m_openChunks.back() + getChunkSize();
    return m_position < end ? end - m_position : 0;
}

bool UserDataChunkIO::readData(void* destination, std::uint32_t size, std::uint32_t elementSize) {
    // Outside every chunk (a block's content read alone) the image bounds
    // the read; a chunk was checked against the image when it was opened.
    const std::uint32_t end = m_openChunks.empty() ? imageSize() : m_openChunks.back() + getChunkSize();
    const std::uint32_t left = m_position < end ? end - m_position : 0;
    const std::uint32_t count = std::min(size, left);
    if (count) {
        auto* to = static_cast<std::uint8_t*>(destination);
        std::memcpy(to, imageData() + m_position, count);
        endianConvert(to, count, elementSize);
        m_position += count;
    }
    return count == size;
}

bool UserDataChunkIO::loadDataV(void* destination, std::uint32_t expected, std::uint32_t elementSize,
                                std::uint32_t* storedSize) {
    std::uint32_t stored = 0;
    if (!readData(&stored, 4, 4)) return false;
    if (stored >= kMaxSizedField) {
        vexa::ReportSuperAssertion("UserDataBase", __LINE__, "loadDataV", "loadDataV:サイズが異常です");
        return false;
    }
    if (storedSize) *storedSize = stored;
    const std::uint32_t copied = std::min(stored, expected);
    const bool ok = readData(destination, copied, elementSize);
    if (stored > expected) {
        m_position += stored - expected;  // leaveChunk steps back when this passed the chunk
    } else if (stored < expected) {
        std::memset(static_cast<std::uint8_t*>(destination) + stored, 0, expected - stored);
    }
    return ok;
}

bool UserDataChunkIO::leaveChunk() {
    if (m_openChunks.empty()) return false;
    const std::uint32_t size = getChunkSize();
    const std::uint32_t start = m_openChunks.back();
    m_openChunks.pop_back();
    if (m_position - start == size && m_position >= start) return true;
    m_position = start + size;
    return false;
}

bool UserDataChunkIO::loadData(const char* key, void* destination, std::uint32_t size,
                               std::uint32_t elementSize) {
    if (!searchChunk(key)) return false;
    const bool whole = readData(destination, size, elementSize);
    const bool exact = leaveChunk();
    return whole && exact;
}

bool UserDataChunkIO::loadDataV(const char* key, void* destination, std::uint32_t expected,
                                std::uint32_t elementSize, std::uint32_t* storedSize) {
    if (!searchChunk(key)) return false;
    const bool ok = loadDataV(destination, expected, elementSize, storedSize);
    leaveChunk();
    return ok;
}

bool UserDataChunkIO::loadBitset(std::uint32_t* words, std::uint32_t bitCount, std::uint32_t* storedSize) {
    const std::uint32_t byteCount = (bitCount + 7) / 8;
    std::vector<std::uint8_t> bytes(byteCount, 0);
    const bool ok = loadDataV(bytes.data(), byteCount, 1, nullptr);
    for (std::uint32_t i = 0; i < bitCount; ++i) words[i / 32] &= ~(1u << (i % 32));
    for (std::uint32_t i = 0; i < bitCount; ++i)
        if (bytes[i / 8] >> (i % 8) & 1u) words[i / 32] |= 1u << (i % 32);
    if (storedSize) *storedSize = byteCount;
    return ok;
}
