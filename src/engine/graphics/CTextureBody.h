#pragma once
// The part every texture object shares: the GPU resource with its linear and
// sRGB shader views and a packed description (size, format, kind, mip
// count). Its byte size feeds the device's usage totals.
#include <cstdint>

namespace platform {
class GpuDevice;
class GpuObject;
class GpuResource;
class GpuView;
}  // namespace platform

namespace vexa {

enum TextureKind : uint32_t {
    kTexture2D = 0,
    kTextureCube = 1,
    kTextureVolume = 2,
    kTexture2DArray = 3,
    kTextureCubeArray = 4,
};

// Sampling words of textures made in memory: clamp on U, V and W, linear
// magnification and minification, and a linear mip filter with mips.
constexpr uint16_t kSamplingNoMips = 0x1415;
constexpr uint16_t kSamplingMips = 0x9415;
constexpr uint8_t kTextureBodyMarker = 0x7D;

struct CTextureBody {
    platform::GpuResource* resource = nullptr;
    platform::GpuView* linearView = nullptr;
    platform::GpuView* srgbView = nullptr;
    platform::GpuObject* derived = nullptr;  // cached view of the one in use
    platform::GpuObject* extra = nullptr;
    // Tagged data kept from the texture file (not owned) and its byte count:
    // the walk never leaves those bytes.
    const uint8_t* chunks = nullptr;
    uint32_t chunkBytes = 0;
    uint16_t width = 0, height = 0, depth = 1;
    uint16_t desc = 0;  // bits 0-6 format, 7-9 kind, 10-14 mips, 15 sRGB view in use
    uint16_t sampling = kSamplingNoMips;
    uint16_t flags = 0x30;
    float lodBias = 0.0f;  // of the texture's sampler
    uint8_t marker = kTextureBodyMarker;

    static uint16_t PackDesc(uint32_t format, uint32_t kind, uint32_t mips, bool srgb) {
        return uint16_t((format & 0x7F) | (kind & 7) << 7 | (mips & 31) << 10 | (srgb ? 0x8000u : 0u));
    }
    uint32_t Format() const { return desc & 0x7Fu; }
    uint32_t Kind() const { return (desc >> 7) & 7u; }
    uint32_t MipCount() const { return (desc >> 10) & 31u; }
    bool IsSRGB() const { return (desc & 0x8000u) != 0; }
    platform::GpuView* ViewInUse() const { return IsSRGB() ? srgbView : linearView; }

    // Sum over the mip levels by kind; 0 for an unknown kind.
    uint64_t GetByteSize(int32_t sampleShift) const;
    static uint64_t Size2D(uint32_t w, uint32_t h, uint32_t d, uint32_t mips, uint32_t bpp, int32_t shift);
    static uint64_t SizeCube(uint32_t w, uint32_t d, uint32_t mips, uint32_t bpp, int32_t shift);
    static uint64_t SizeVolume(uint32_t w, uint32_t h, uint32_t d, uint32_t mips, uint32_t bpp);

    // Selects the linear (0) or sRGB (1) view; without `keepBothViews` the
    // view of the other colour space is made on the device first. Nothing
    // changes when the view in use is missing or cannot be remade.
    void SetSRGB(uint32_t on, platform::GpuDevice* device, bool keepBothViews);
    // Remakes the views for mip levels first..last.
    bool SetMipRange(uint32_t first, uint32_t last, platform::GpuDevice* device, bool keepBothViews);
    void ReleaseAll();
    bool FindChunk(uint16_t tag, const void** data, uint32_t* byteSize) const;
    const void* GetChunk(uint16_t tag) const;
    bool AssignReferences(const CTextureBody& source, bool addRef, bool releaseOld);
};

}  // namespace vexa
