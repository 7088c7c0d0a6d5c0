// The chunk layer of a save image, shared by every save block: the image
// header, named chunks (32-bit little-endian size covering size, key and
// content; NUL-terminated key; content), plain and sized fields stored in file
// byte order (each element's bytes reversed), bit sets and groups.
//
// The write side appends at the end of the image and never grows it past the
// capacity the binder reserved: a write that would not fit is refused, leaves
// the image as it was and is remembered (writeFailed). The read side treats
// the image as outside input: a chunk whose size points past the image or
// whose key has no NUL inside the chunk counts as not found, and no read
// leaves the image.
#pragma once

#include <cstdint>
#include <vector>

class PushBackArray;

// An image is either a binder's PushBackArray (reserved capacity, writes past
// it refused) or a plain byte vector (grows as written; blocks exercised
// alone and fuzz inputs).

class UserDataChunkIO {
public:
    // Image header value, stored big-endian in the first 4 of 32 bytes.
    static constexpr std::uint32_t kImageHeader = 20150729u;
    static constexpr std::uint32_t kImageHeaderSize = 32;
    // Sized fields claiming this many bytes or more are refused.
    static constexpr std::uint32_t kMaxSizedField = 0x100000;

    // Appends the 32-byte header (false when it does not fit).
    static bool writeImageHeader(PushBackArray& image);
    // The parse's first check: 0 for a save header (a value other than the
    // present one inside 20130722..21000000 is accepted with a diagnostic),
    // -1 for an empty image, -3 for all-zero header bytes or a value outside
    // that range.
    static int checkImageHeader(const PushBackArray& image);

    // ---- Write side -------------------------------------------------------
    void attachBuffer(PushBackArray* image);
    void attachBuffer(std::vector<std::uint8_t>* bytes);
    bool beginChunk(const char* key);
    bool writeData(const void* data, std::uint32_t size, std::uint32_t elementSize);
    bool writeDataV(const void* data, std::uint32_t size, std::uint32_t elementSize);
    void endChunk();
    bool saveData(const char* key, const void* data, std::uint32_t size, std::uint32_t elementSize);
    bool saveDataV(const char* key, const void* data, std::uint32_t size, std::uint32_t elementSize);
    // Bit i of the set is bit (i mod 32) of words[i / 32].
    bool saveBitset(const std::uint32_t* words, std::uint32_t bitCount);
    // A write since attachBuffer was refused for lack of room.
    bool writeFailed() const { return m_writeFailed; }

    // ---- Read side --------------------------------------------------------
    void setBuffer(PushBackArray* image, std::uint32_t position);
    void setBuffer(std::vector<std::uint8_t>* bytes, std::uint32_t position);
    bool searchChunk(const char* key);
    std::uint32_t getChunkSize() const;
    bool readData(void* destination, std::uint32_t size, std::uint32_t elementSize);
    // Tolerant read of a sized field at the position: a shorter stored field
    // is zero-extended, a longer one cut (its excess skipped).
    bool loadDataV(void* destination, std::uint32_t expected, std::uint32_t elementSize,
                   std::uint32_t* storedSize = nullptr);
    bool leaveChunk();
    // Strict read: true only when the chunk exists and holds exactly `size` bytes.
    bool loadData(const char* key, void* destination, std::uint32_t size, std::uint32_t elementSize);
    bool loadDataV(const char* key, void* destination, std::uint32_t expected, std::uint32_t elementSize,
                   std::uint32_t* storedSize = nullptr);
    // Clears the first bitCount bits, then sets those stored; bits past the
    // stored set stay 0, stored bits past bitCount are dropped.
    bool loadBitset(std::uint32_t* words, std::uint32_t bitCount, std::uint32_t* storedSize = nullptr);

    // Moves the read position back to the first field of the innermost chunk
    // being read, so that a block may look its fields up in any order.
    // Nothing moves outside every chunk.
    void rewindToChunkContent();
    // Bytes between the read position and the end of the innermost chunk
    // being read (of the image outside every chunk).
    std::uint32_t remainingInChunk() const;
    std::uint32_t position() const { return m_position; }
    void setPosition(std::uint32_t position) { m_position = position; }
    std::uint32_t openChunkCount() const { return std::uint32_t(m_openChunks.size()); }

private:
    bool append(const void* data, std::uint32_t size);
    std::uint32_t imageSize() const;
    const std::uint8_t* imageData() const;
    std::uint8_t* imageData();

    PushBackArray* m_image = nullptr;
    std::vector<std::uint8_t>* m_bytes = nullptr;
    std::uint32_t m_position = 0;
    std::vector<std::uint32_t> m_openChunks;
    bool m_writeFailed = false;
};
