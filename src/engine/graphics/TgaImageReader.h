#pragma once
// TGA (Truevision) images: uncompressed and run-length-encoded colour-mapped,
// true-colour and greyscale images decoded into 8-bit-per-channel pixels,
// and the texture made from one (the layout system's image textures).
#include <cstdint>
#include <vector>

namespace vexa {

class CGraphicsDevice;
class CTexture;
class IInputStream;

struct S_TGA_HEADER {
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;  // 1 colour-mapped, 2 true colour, 3 greyscale; +8 run-length encoded
    uint16_t firstEntry = 0;
    uint16_t mapLength = 0;
    uint8_t mapEntryBits = 0;
    uint16_t originX = 0, originY = 0;
    int16_t width = 0, height = 0;
    uint8_t pixelBits = 0;
    uint8_t descriptor = 0;  // bit 4 right-to-left, bit 5 top-to-bottom
};

// Output channel orders of the 4-byte pixels.
enum TgaChannelOrder : uint32_t { kTgaBGRA = 0, kTgaRGBA = 1, kTgaARGB = 2 };

class CTgaImageReader {
public:
    ~CTgaImageReader();
    // Reads the 18-byte header; width and height must be at least 1. With
    // `ownsStream` the stream is closed once the image is decoded or the
    // reader is reset.
    bool OpenImage(IInputStream* stream, bool ownsStream);
    // Raw bytes of the image data (and colour map); 0 for unknown types.
    uint64_t GetImageDataSize() const;
    // Decodes into `destination` (at least width x height x 4 bytes, rows
    // `rowPitch` apart). False for bad arguments, unsupported or malformed
    // data; the destination may then hold part of the image.
    bool DecodeImage(void* destination, uint64_t destinationSize, uint32_t rowPitch, uint32_t order);
    // Reads the colour map and the pixels (run-length data expanded) ahead
    // of decoding, so the bytes are known to be there before a texture of
    // the stated size is made. DecodeImage does it when not done yet.
    bool LoadSource();
    void Reset();
    bool IsValid() const { return valid_; }
    const S_TGA_HEADER& Header() const { return header_; }

private:
    bool ReadSource(std::vector<uint8_t>* map, std::vector<uint8_t>* pixels);
    S_TGA_HEADER header_;
    std::vector<uint8_t> map_, pixels_;
    bool loaded_ = false;
    IInputStream* stream_ = nullptr;
    bool valid_ = false;
    bool ownsStream_ = false;
};

// A 2D texture (format code 1, one level, sampled through sRGB) holding the
// image; null on any failure.
CTexture* CreateTextureFromImage(CGraphicsDevice* device, IInputStream* stream);

}  // namespace vexa
