#include "engine/graphics/CTextureBody.h"

#include <algorithm>

#include "engine/graphics/EngineFormat.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

uint32_t halve(uint32_t v, uint32_t level) { return std::max(1u, v >> level); }

// The product of the dimensions is formed in 32 bits, as stored sizes
// always were.
uint64_t levelBytes(uint32_t product, uint32_t bpp) { return uint64_t(product) * bpp / 8; }

template <class T>
void releaseRef(T*& p) {
    if (p) p->release();
    p = nullptr;
}

platform::GpuView* makeView(platform::GpuDevice* device, platform::GpuView* from, uint32_t format,
                            uint32_t firstLevel, uint32_t levelCount) {
    if (!device || !from || !from->resource()) return nullptr;
    platform::GpuViewDesc d = from->desc();
    using Dim = platform::GpuViewDimension;
    switch (d.dimension) {
        case Dim::Texture1D: case Dim::Texture1DArray: case Dim::Texture2D: case Dim::Texture2DArray:
        case Dim::Texture2DMS: case Dim::Texture2DMSArray: case Dim::Texture3D: case Dim::TextureCube:
        case Dim::TextureCubeArray:
            break;
        default:
            return nullptr;
    }
    if (format) d.format = format;
    d.firstLevel = firstLevel;
    d.levelCount = levelCount;
    platform::GpuView* out = nullptr;
    if (device->createShaderView(from->resource(), &d, &out) != platform::GPU_OK) return nullptr;
    return out;
}

}  // namespace

uint64_t CTextureBody::Size2D(uint32_t w, uint32_t h, uint32_t d, uint32_t mips, uint32_t bpp, int32_t shift) {
    uint64_t total = 0;
    for (uint32_t m = 0; m < mips; ++m) total += levelBytes((d << shift) * halve(h, m) * halve(w, m), bpp);
    return total;
}

uint64_t CTextureBody::SizeCube(uint32_t w, uint32_t d, uint32_t mips, uint32_t bpp, int32_t shift) {
    uint64_t total = 0;
    for (uint32_t m = 0; m < mips; ++m) total += levelBytes((d << shift) * halve(w, m) * halve(w, m) * 6, bpp);
    return total;
}

uint64_t CTextureBody::SizeVolume(uint32_t w, uint32_t h, uint32_t d, uint32_t mips, uint32_t bpp) {
    uint64_t total = 0;
    for (uint32_t m = 0; m < mips; ++m) total += levelBytes(halve(d, m) * halve(h, m) * halve(w, m), bpp);
    return total;
}

uint64_t CTextureBody::GetByteSize(int32_t sampleShift) const {
    const uint32_t bpp = EngineFormatBits(Format()), mips = MipCount();
    switch (Kind()) {
        case kTexture2D:
        case kTexture2DArray:
            return Size2D(width, height, depth, mips, bpp, sampleShift);
        case kTextureCube:
        case kTextureCubeArray:
            return SizeCube(width, depth, mips, bpp, sampleShift);
        case kTextureVolume:
            return SizeVolume(width, height, depth, mips, bpp);
        default:
            return 0;
    }
}

void CTextureBody::SetSRGB(uint32_t on, platform::GpuDevice* device, bool keepBothViews) {
    on = on ? 1 : 0;
    if (uint32_t(IsSRGB()) == on) return;
    if (!keepBothViews) {
        platform::GpuView* inUse = ViewInUse();
        if (!inUse) return;
        const EngineFormatInfo f = GetEngineFormat(Format());
        const uint32_t format = on ? f.viewSrgb : f.view;
        if (!format) return;
        platform::GpuView* made = makeView(device, inUse, format, 0, std::max(1u, MipCount()));
        if (!made) return;
        platform::GpuView*& slot = on ? srgbView : linearView;
        releaseRef(slot);
        slot = made;
    }
    desc = uint16_t(on ? (desc | 0x8000u) : (desc & 0x7FFFu));
    releaseRef(derived);
    marker = kTextureBodyMarker;
}

bool CTextureBody::SetMipRange(uint32_t first, uint32_t last, platform::GpuDevice* device, bool keepBothViews) {
    if (last < first) return false;
    const uint32_t count = last - first + 1;
    platform::GpuView* newLinear = nullptr;
    platform::GpuView* newSrgb = nullptr;
    if (keepBothViews || !IsSRGB()) {
        newLinear = makeView(device, linearView, 0, first, count);
        if (!newLinear) return false;
    }
    if ((keepBothViews || IsSRGB()) && srgbView) {
        newSrgb = makeView(device, srgbView, 0, first, count);
        if (!newSrgb) {
            releaseRef(newLinear);
            return false;
        }
    }
    releaseRef(linearView);
    releaseRef(srgbView);
    linearView = newLinear;
    srgbView = newSrgb;
    return true;
}

void CTextureBody::ReleaseAll() {
    releaseRef(derived);
    releaseRef(extra);
    releaseRef(srgbView);
    releaseRef(linearView);
    releaseRef(resource);
    marker = kTextureBodyMarker;
}

bool CTextureBody::FindChunk(uint16_t tag, const void** data, uint32_t* byteSize) const {
    if (!chunks) return false;
    uint32_t at = 0;
    while (chunkBytes - at >= 4 && at <= chunkBytes) {
        const uint16_t t = uint16_t(chunks[at] | chunks[at + 1] << 8);
        const uint32_t bytes = uint32_t(chunks[at + 2]) * 4;
        const bool last = chunks[at + 3] != 0;
        if (bytes > chunkBytes - at - 4) return false;
        if (t == tag) {
            if (data) *data = chunks + at + 4;
            if (byteSize) *byteSize = bytes;
            return true;
        }
        if (last) return false;
        at += 4 + bytes;
    }
    return false;
}

const void* CTextureBody::GetChunk(uint16_t tag) const {
    const void* data = nullptr;
    return FindChunk(tag, &data, nullptr) ? data : nullptr;
}

bool CTextureBody::AssignReferences(const CTextureBody& source, bool addRef, bool releaseOld) {
    platform::GpuObject* refs[5] = {source.resource, source.linearView, source.srgbView, source.derived,
                                    source.extra};
    if (addRef)
        for (platform::GpuObject* r : refs)
            if (r) r->addRef();
    if (releaseOld) {
        releaseRef(resource);
        releaseRef(linearView);
        releaseRef(srgbView);
        releaseRef(derived);
        releaseRef(extra);
    }
    resource = source.resource;
    linearView = source.linearView;
    srgbView = source.srgbView;
    derived = source.derived;
    extra = source.extra;
    return resource != nullptr;
}

}  // namespace vexa
