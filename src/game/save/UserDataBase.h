// The frame every user-data block writes its chunk in and reads it back
// from. A block object holds no game data: its data lives in the block's
// static record, and the block only names its fields through the stream it
// is handed (one chunk layer for all of them, see UserDataChunkIO).
#pragma once

#include <cstdint>
#include <vector>

#include "game/save/UserDataChunkIO.h"

// The serializer state a block writes through: attached to a binder's image,
// or to bytes of its own for a block exercised alone. Reads start at the
// first byte; writes append at the end.
class SaveStream : public UserDataChunkIO {
public:
    explicit SaveStream(std::vector<std::uint8_t> bytes = {}) : data(std::move(bytes)) { setBuffer(&data, 0); }
    SaveStream(const SaveStream&) = delete;
    SaveStream& operator=(const SaveStream&) = delete;

    // Reads its own bytes again from the start.
    void rewind() { setBuffer(&data, 0); }

    std::vector<std::uint8_t> data;
};

class UserDataBase {
public:
    static constexpr std::uint32_t kMaxPayload = UserDataChunkIO::kMaxSizedField;

    virtual ~UserDataBase() = default;
    // The name of the block's top-level chunk.
    virtual const char* getChunkName() const = 0;
    // Writes the block's fields into the chunk the caller opened.
    virtual bool save(SaveStream& stream) = 0;
    // Reads them from the chunk the caller opened; false refuses the chunk.
    virtual bool load(SaveStream& stream) = 0;
    // Looks at the block's chunk before any block of the image is loaded,
    // changing no game data: false refuses the whole image (a save written
    // by a newer program).
    virtual bool accepts(SaveStream& stream) { return true; }

    // The names the first blocks were written with; each is the stream's own
    // operation of the same meaning.
    static void openEntry(SaveStream& stream, const char* key) { stream.beginChunk(key); }
    static void closeEntry(SaveStream& stream) { stream.endChunk(); }
    static bool findEntry(SaveStream& stream, const char* key) { return stream.searchChunk(key); }
    static void closeFoundEntry(SaveStream& stream) { stream.leaveChunk(); }
    // Unkeyed sized field at the end of the image / at the read position.
    static void saveDataV(SaveStream& stream, const void* data, std::uint32_t bytes, std::uint32_t elementSize) {
        stream.writeDataV(data, bytes, elementSize);
    }
    static bool loadDataV(SaveStream& stream, void* destination, std::uint32_t expected,
                          std::uint32_t elementSize, std::uint32_t* storedSize = nullptr) {
        return stream.loadDataV(destination, expected, elementSize, storedSize);
    }
};
