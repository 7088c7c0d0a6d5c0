#include "engine/graphics/TgaImageReader.h"

#include <algorithm>
#include <cstring>

#include "engine/fs/IInputStream.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"

namespace vexa {

namespace {

constexpr uint64_t kChunk = 1024;

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// n bytes appended to `out`, growing a chunk at a time so a short stream
// fails before a stated size is allocated whole.
bool readAppend(IInputStream* s, std::vector<uint8_t>& out, uint64_t n) {
    while (n > 0) {
        const uint64_t step = std::min<uint64_t>(n, 1u << 20);
        const size_t at = out.size();
        out.resize(at + size_t(step));
        uint64_t done = 0;
        while (done < step) {
            const uint64_t got = s->Read(out.data() + at, done, step - done);
            if (got == 0 || got > step - done) return false;
            done += got;
        }
        n -= step;
    }
    return true;
}

bool skip(IInputStream* s, uint64_t n) {
    uint64_t done = 0;
    while (done < n) {
        const uint64_t got = s->Skip(n - done);
        if (got == 0 || got > n - done) return false;
        done += got;
    }
    return true;
}

uint32_t baseType(const S_TGA_HEADER& h) { return h.imageType & 7u; }
bool runLength(const S_TGA_HEADER& h) { return (h.imageType & 8u) != 0; }
uint32_t pixelBytes(const S_TGA_HEADER& h) { return h.pixelBits / 8u; }
uint32_t entryBytes(const S_TGA_HEADER& h) { return h.mapEntryBits / 8u; }

// What the decoder can read without leaving a pixel or a map entry:
// 16-bit true-colour pixels and 16-bit map entries are refused, as the
// channels are taken from three bytes.
bool supported(const S_TGA_HEADER& h) {
    const uint32_t bpp = pixelBytes(h);
    switch (baseType(h)) {
        case 1:
            return (bpp == 1 || bpp == 2) && h.colourMapType == 1 && h.mapLength > 0 &&
                   (entryBytes(h) == 3 || entryBytes(h) == 4) && h.pixelBits % 8 == 0;
        case 2:
            return (bpp == 3 || bpp == 4) && h.pixelBits % 8 == 0;
        case 3:
            return (bpp == 1 || bpp == 2) && h.pixelBits % 8 == 0;
        default:
            return false;
    }
}

}  // namespace

CTgaImageReader::~CTgaImageReader() { Reset(); }

void CTgaImageReader::Reset() {
    if (ownsStream_ && stream_) stream_->Close();
    stream_ = nullptr;
    ownsStream_ = false;
    valid_ = false;
    loaded_ = false;
    map_.clear();
    pixels_.clear();
    header_ = S_TGA_HEADER{};
}

bool CTgaImageReader::LoadSource() {
    if (loaded_) return true;
    if (!valid_ || !supported(header_)) return false;
    map_.clear();
    pixels_.clear();
    loaded_ = ReadSource(&map_, &pixels_);
    return loaded_;
}

bool CTgaImageReader::OpenImage(IInputStream* stream, bool ownsStream) {
    Reset();
    if (!stream) return false;
    stream_ = stream;
    ownsStream_ = ownsStream;
    uint8_t b[18];
    uint64_t done = 0;
    while (done < 18) {
        const uint64_t got = stream->Read(b, done, 18 - done);
        if (got == 0 || got > 18 - done) break;
        done += got;
    }
    if (done != 18) return false;
    header_.idLength = b[0];
    header_.colourMapType = b[1];
    header_.imageType = b[2];
    header_.firstEntry = le16(b + 3);
    header_.mapLength = le16(b + 5);
    header_.mapEntryBits = b[7];
    header_.originX = le16(b + 8);
    header_.originY = le16(b + 10);
    header_.width = int16_t(le16(b + 12));
    header_.height = int16_t(le16(b + 14));
    header_.pixelBits = b[16];
    header_.descriptor = b[17];
    if (header_.width < 1 || header_.height < 1) return false;
    valid_ = true;
    return true;
}

uint64_t CTgaImageReader::GetImageDataSize() const {
    const uint64_t pixels = uint64_t(header_.width > 0 ? header_.width : 0) * uint64_t(header_.height > 0 ? header_.height : 0);
    switch (baseType(header_)) {
        case 1: return pixels * pixelBytes(header_) + uint64_t(header_.mapLength) * entryBytes(header_);
        case 2:
        case 3: return pixels * pixelBytes(header_);
        default: return 0;
    }
}

// The colour map and the image's pixels, run-length data expanded.
bool CTgaImageReader::ReadSource(std::vector<uint8_t>* map, std::vector<uint8_t>* pixels) {
    const S_TGA_HEADER& h = header_;
    const uint32_t bpp = pixelBytes(h);
    const uint64_t pixelCount = uint64_t(h.width) * uint64_t(h.height);
    const uint64_t mapBytes = uint64_t(h.mapLength) * entryBytes(h);
    if (!skip(stream_, h.idLength)) return false;
    // A colour map the pixels do not use is passed over.
    if (baseType(h) != 1 && h.colourMapType == 1 &&
        !skip(stream_, uint64_t(h.mapLength) * ((h.mapEntryBits + 7u) / 8u)))
        return false;
    if (!runLength(h)) {
        if (baseType(h) == 1 && !readAppend(stream_, *map, mapBytes)) return false;
        return readAppend(stream_, *pixels, pixelCount * bpp);
    }
    // Run-length data: the rest of the stream, at most 1.3 times the raw
    // size, read in chunks as it arrives.
    const uint64_t limit = GetImageDataSize() * 13 / 10;
    std::vector<uint8_t> packed;
    uint8_t chunk[kChunk];
    for (;;) {
        const uint64_t got = stream_->Read(chunk, 0, kChunk);
        if (got == 0 || got > kChunk) break;
        if (packed.size() + got > limit) return false;
        packed.insert(packed.end(), chunk, chunk + got);
    }
    size_t at = 0;
    if (baseType(h) == 1) {
        if (packed.size() < mapBytes) return false;
        map->assign(packed.begin(), packed.begin() + ptrdiff_t(mapBytes));
        at = size_t(mapBytes);
    }
    // Expansion stops at the image size: a packet reaching past it is cut.
    const size_t total = size_t(pixelCount * bpp);
    pixels->assign(total, 0);
    size_t out = 0;
    while (out < total) {
        if (at >= packed.size()) return false;  // the packets end before the image
        const uint8_t head = packed[at++];
        const size_t n = size_t(head & 127) + 1;
        const size_t take = std::min(n, (total - out) / bpp);
        if (head < 128) {
            if (packed.size() - at < n * bpp) return false;
            std::memcpy(pixels->data() + out, packed.data() + at, take * bpp);
            at += n * bpp;
        } else {
            if (packed.size() - at < bpp) return false;
            for (size_t i = 0; i < take; ++i) std::memcpy(pixels->data() + out + i * bpp, packed.data() + at, bpp);
            at += bpp;
        }
        out += take * bpp;
    }
    return true;
}

bool CTgaImageReader::DecodeImage(void* destination, uint64_t destinationSize, uint32_t rowPitch, uint32_t order) {
    const S_TGA_HEADER& h = header_;
    const bool ok = [&] {
        if (!valid_ || !destination || order > kTgaARGB) return false;
        const uint64_t width = uint64_t(h.width), height = uint64_t(h.height);
        if (rowPitch < width * 4 || destinationSize < width * height * 4 ||
            destinationSize < uint64_t(rowPitch) * (height - 1) + width * 4)
            return false;
        if (!LoadSource()) return false;
        const std::vector<uint8_t>& map = map_;
        const std::vector<uint8_t>& pixels = pixels_;
        const uint32_t bpp = pixelBytes(h), entry = entryBytes(h), type = baseType(h);
        const bool topDown = (h.descriptor & 0x20) != 0, rightToLeft = (h.descriptor & 0x10) != 0;
        auto* dst = static_cast<uint8_t*>(destination);
        const uint8_t* src = pixels.data();
        for (uint64_t row = 0; row < height; ++row) {
            uint8_t* line = dst + (topDown ? row : height - 1 - row) * rowPitch;
            for (uint64_t i = 0; i < width; ++i, src += bpp) {
                uint8_t c[4] = {0, 0, 0, 255};
                if (type == 1) {
                    const uint32_t index = bpp == 2 ? le16(src) : src[0];
                    if (index >= h.mapLength) return false;  // outside the map
                    std::memcpy(c, map.data() + size_t(index) * entry, 3);
                    if (entry == 4) c[3] = map[size_t(index) * entry + 3];
                } else if (type == 2) {
                    std::memcpy(c, src, 3);
                    if (bpp == 4) c[3] = src[3];
                } else {
                    c[0] = c[1] = c[2] = src[0];
                    if (bpp == 2) c[3] = src[1];
                }
                uint8_t* p = line + (rightToLeft ? width - 1 - i : i) * 4;
                if (order == kTgaBGRA) {
                    p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = c[3];
                } else if (order == kTgaRGBA) {
                    p[0] = c[2], p[1] = c[1], p[2] = c[0], p[3] = c[3];
                } else {
                    p[0] = c[3], p[1] = c[2], p[2] = c[1], p[3] = c[0];
                }
            }
        }
        return true;
    }();
    if (ownsStream_ && stream_) {
        stream_->Close();
        ownsStream_ = false;
    }
    return ok;
}

CTexture* CreateTextureFromImage(CGraphicsDevice* device, IInputStream* stream) {
    if (!device) return nullptr;
    CTgaImageReader reader;
    if (!reader.OpenImage(stream, false)) return nullptr;
    const S_TGA_HEADER& h = reader.Header();
    // The data is read first, so a header alone makes nothing.
    if (!reader.LoadSource()) return nullptr;
    CTexture* texture = device->CreateTexture2D(uint32_t(h.width), uint32_t(h.height), 1, 1, 0);
    if (!texture) return nullptr;
    texture->SetSRGB(true);
    texture->body.sampling = uint16_t((texture->body.sampling & 0x3F0) | 0x9405);
    void* data = nullptr;
    const uint32_t pitch = texture->Lock(&data, 0, kLockWrite);
    bool ok = data != nullptr;
    if (ok) {
        ok = reader.DecodeImage(data, uint64_t(pitch) * uint32_t(h.height), pitch, kTgaBGRA);
        texture->Unlock(0);
    }
    if (!ok) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

}  // namespace vexa
