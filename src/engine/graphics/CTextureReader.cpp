// The texture-file reader: header, offset table, extension-record table and
// the texture records, described and loaded into immutable GPU textures.
// Every count, size and offset read from the file is checked against the
// bytes the file may hold before it moves the stream or sizes a buffer.
#include "engine/graphics/CTextureReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/IInputStream.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/EngineFormat.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

constexpr uint32_t kVersion0500 = 0x30303530;
constexpr uint32_t kVersion0600 = 0x30303630;
constexpr uint32_t kVersionLast = 0x30303634;  // "4600" as stored
// One level (all its faces or slices) above this is refused: no GPU
// resource may be that large.
constexpr uint64_t kMaxLevelBytes = 1ull << 30;
// Buffers of file-stated sizes grow by this much per read, so a short file
// fails before the stated size is allocated whole.
constexpr uint64_t kReadStep = 1ull << 20;
constexpr uint32_t kMaxDimension = 0xFFFF;

bool acceptedVersion(uint32_t v) {
    return v == 0x30303230 || v == 0x30303330 || v == 0x30303430 || v == kVersion0500 ||
           (v >= kVersion0600 && v <= kVersionLast);
}

uint32_t textureLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Reads and skips inside the bytes the file may hold, keeping the position.
class Cursor {
public:
    Cursor(IInputStream* stream, S_TEXTURE_FILE_HEADER* header) : stream_(stream), header_(header) {}
    uint64_t remaining() const {
        return header_->fileSize > header_->position ? header_->fileSize - header_->position : 0;
    }
    bool read(void* dst, uint64_t n) {
        if (n > remaining()) return false;
        uint64_t done = 0;
        while (done < n) {
            const uint64_t got = stream_->Read(dst, done, n - done);
            if (got == 0 || got > n - done) break;
            done += got;
        }
        header_->position += done;
        return done == n;
    }
    bool skip(uint64_t n) {
        if (n > remaining()) return false;
        uint64_t done = 0;
        while (done < n) {
            const uint64_t got = stream_->Skip(n - done);
            if (got == 0 || got > n - done) break;
            done += got;
        }
        header_->position += done;
        return done == n;
    }
    // n bytes appended to `out`, which grows step by step as they arrive.
    template <class Bytes>
    bool append(Bytes& out, uint64_t n) {
        if (n > remaining()) return false;
        while (n > 0) {
            const uint64_t step = std::min(n, kReadStep);
            const size_t at = out.size();
            out.resize(at + size_t(step));
            if (!read(out.data() + at, step)) return false;
            n -= step;
        }
        return true;
    }

private:
    IInputStream* stream_;
    S_TEXTURE_FILE_HEADER* header_;
};

// A texture record's head and extended header, unpacked.
struct Record {
    uint8_t bytes[8] = {};
    uint32_t type = 0, mips = 0, format = 0;
    uint32_t widthExp = 0, heightExp = 0, depthExp = 0, extensionCount = 0;
    bool extended = false;
    uint32_t extendedSize = 0;
    float lodBias = 0;
    uint32_t extendedFlags = 0;  // minimum LOD, array size, sRGB bit
    bool hasWidth = false, hasHeight = false;
    uint32_t width = 0, height = 0;

    uint32_t arraySize() const { return (extendedFlags >> 4) & 0xFFF; }
    bool srgb() const { return (extendedFlags >> 24) & 1; }
    bool isCube() const { return type == kTextureCube || type == kTextureCubeArray; }
    bool explicitSize() const { return type == kTexture2D || type == kTexture2DArray; }
    uint32_t baseWidth() const { return explicitSize() && hasWidth ? width : 1u << widthExp; }
    uint32_t baseHeight() const {
        if (isCube()) return 1u << widthExp;
        return explicitSize() && hasHeight ? height : 1u << heightExp;
    }
    uint32_t baseDepth() const { return type == kTextureVolume ? 1u << depthExp : 1u; }
    // Faces or slices per level, each a separate subresource.
    uint32_t slices() const {
        switch (type) {
            case kTextureCube: return 6;
            case kTextureCubeArray: return 6 * std::max(1u, arraySize());
            case kTexture2DArray: return arraySize();
            default: return 1;
        }
    }
    bool roundedLevels() const { return type == kTexture2D || type == kTexture2DArray; }
};

void parseHead(Record* r) {
    const uint8_t* b = r->bytes;
    r->type = b[0] & 15;
    r->mips = b[0] >> 4;
    r->format = b[1] & 0x7F;
    r->widthExp = b[2] & 15;
    r->heightExp = b[2] >> 4;
    r->depthExp = b[3] & 15;
    r->extensionCount = b[3] >> 4;
}

bool readRecord(Cursor& c, uint32_t version, Record* r, uint64_t* headerLength) {
    if (!c.read(r->bytes, 8)) return false;
    parseHead(r);
    const uint8_t* b = r->bytes;
    *headerLength = 8;
    if ((b[7] >> 4) == 0 || version < kVersion0600) return true;
    uint8_t fixed[12];
    if (!c.read(fixed, 12)) return false;
    r->extended = true;
    r->extendedSize = textureLe32(fixed);
    if (r->extendedSize < 12) return false;  // would make the rest negative
    std::memcpy(&r->lodBias, fixed + 4, 4);
    r->extendedFlags = textureLe32(fixed + 8);
    uint64_t rest = r->extendedSize - 12;
    uint8_t size[8];
    const uint64_t known = std::min<uint64_t>(rest, 8);
    if (!c.read(size, known)) return false;
    if (known >= 4) {
        r->hasWidth = true;
        r->width = textureLe32(size);
    }
    if (known >= 8) {
        r->hasHeight = true;
        r->height = textureLe32(size + 4);
    }
    if (!c.skip(rest - known)) return false;
    *headerLength = 8 + uint64_t(r->extendedSize);
    return true;
}

// Sizes a texture the GPU could never hold, or that the description's 16-bit
// fields cannot carry, are refused before anything is sized from them.
bool plausible(const Record& r) {
    if (r.type > kTextureCubeArray) return true;  // counted, never made
    if (r.hasWidth && (r.width == 0 || r.width > kMaxDimension)) return false;
    if (r.hasHeight && (r.height == 0 || r.height > kMaxDimension)) return false;
    return r.type != kTexture2DArray || r.arraySize() > 0;
}

uint32_t ceilLog2(uint32_t v) {
    uint32_t e = 0;
    while (e < 32 && (uint64_t(1) << e) < v) ++e;
    return e;
}

// Drops top levels of a copy of the record; gives the number dropped.
uint32_t applyLevelLimits(Record* r, uint32_t dropLevels, uint32_t maxExponent) {
    uint32_t dropped = 0;
    auto dropOne = [&](uint32_t d) {
        r->widthExp = r->widthExp > d ? r->widthExp - d : 0;
        r->heightExp = r->heightExp > d ? r->heightExp - d : 0;
        r->depthExp = r->depthExp > d ? r->depthExp - d : 0;
        r->width = std::max(1u, r->width >> d);
        r->height = std::max(1u, r->height >> d);
        r->mips -= d;
        dropped += d;
    };
    for (uint32_t i = 0; i < dropLevels && r->mips > 1; ++i) dropOne(1);
    if (maxExponent < kNoExponentLimit && r->mips > 0) {
        uint32_t largest = std::max(r->widthExp, r->heightExp);
        if (r->extended) {
            const uint32_t w = r->hasWidth ? r->width : 1u << r->widthExp;
            const uint32_t h = r->hasHeight ? r->height : 1u << r->heightExp;
            largest = ceilLog2(std::max(w, h));
        }
        if (largest > maxExponent) dropOne(std::min(largest - maxExponent, r->mips - 1));
    }
    return dropped;
}

void describe(S_TEXTURE_DESC* d, const Record& r, uint32_t dropped) {
    *d = S_TEXTURE_DESC{};
    CTextureBody& body = d->body;
    body.width = uint16_t(r.baseWidth());
    body.height = uint16_t(r.baseHeight());
    switch (r.type) {
        case kTextureVolume: body.depth = uint16_t(r.baseDepth()); break;
        case kTexture2DArray: body.depth = uint16_t(r.arraySize()); break;
        case kTextureCubeArray: body.depth = uint16_t(std::max(1u, r.arraySize())); break;
        default: body.depth = 1; break;
    }
    body.desc = CTextureBody::PackDesc(r.format, r.type, r.mips, r.srgb());
    const uint8_t* b = r.bytes;
    const bool clampW = r.type == kTexture2D || r.type == kTextureCube || r.type == kTextureCubeArray;
    const uint32_t addressW = clampW ? 1u : (b[5] & 3u);
    const uint32_t mipFilter = r.mips >= 2 ? (b[6] >> 4) & 3u : 0u;
    body.sampling = uint16_t((b[4] & 3u) | ((b[4] >> 4) & 3u) << 2 | addressW << 4 | (r.extendedFlags & 15u) << 6 |
                             ((b[5] >> 4) & 3u) << 10 | (b[6] & 3u) << 12 | mipFilter << 14);
    body.flags = uint16_t((b[7] & 7u) | 3u << 4);  // comparison LESS_EQUAL, off
    body.lodBias = r.lodBias;
    d->droppedLevels = uint8_t(dropped);
}

// The pixels of one texture: per subresource a buffer laid out as the GPU
// reads it (whole blocks), filled from the file's own level sizes.
// The pixels of the described levels, one buffer per subresource (slice x
// mips + level) laid out as the GPU reads it (whole blocks), filled from the
// file's own level sizes; the dropped levels are passed over first.
bool readPixels(Cursor& c, const S_TEXTURE_DESC& d, const Record& file, IMemoryAllocator* heap,
                std::vector<S_TEXTURE_LEVEL_DATA>* out) {
    const CTextureBody& body = d.body;
    const uint32_t code = body.Format(), mips = body.MipCount(), type = body.Kind();
    const EngineFormatInfo info = GetEngineFormat(code);
    const bool rounded = file.roundedLevels();
    const uint32_t slices = file.slices();
    if (slices == 0 || mips == 0 || !info.resource) return false;

    for (uint32_t level = 0; level < d.droppedLevels; ++level) {
        const uint32_t w = std::max(1u, file.baseWidth() >> level), h = std::max(1u, file.baseHeight() >> level);
        const uint32_t z = std::max(1u, file.baseDepth() >> level);
        const uint64_t bytes = TextureFileLevelBytes(code, w, h, rounded) * slices * z;
        if (!c.skip(bytes)) return false;
    }

    const uint32_t width = body.width, height = body.height;
    const uint32_t depth = type == kTextureVolume ? body.depth : 1;
    out->assign(size_t(slices) * mips, S_TEXTURE_LEVEL_DATA{});
    for (uint32_t level = 0; level < mips; ++level) {
        const uint32_t w = std::max(1u, width >> level), h = std::max(1u, height >> level);
        const uint32_t z = std::max(1u, depth >> level);
        const uint64_t fileBytes = TextureFileLevelBytes(code, w, h, rounded);
        const uint64_t rowPitch = platform::gpuRowPitch(info.resource, w);
        const uint64_t gpuBytes = rowPitch * platform::gpuBlockRows(info.resource, h);
        if (fileBytes * slices * z > kMaxLevelBytes || gpuBytes * slices * z > kMaxLevelBytes) return false;
        for (uint32_t slice = 0; slice < slices; ++slice) {
            S_TEXTURE_LEVEL_DATA& entry = (*out)[size_t(slice) * mips + level];
            entry.bytes = LoaderBytes(LoaderAllocator<uint8_t>(heap));
            LoaderBytes& buffer = entry.bytes;
            if (!c.append(buffer, fileBytes * z)) return false;
            if (fileBytes != gpuBytes) {
                // Levels narrower than a block take fewer bytes in the file
                // than the GPU reads: each depth slice goes to the start of
                // its whole-block place.
                LoaderBytes padded(size_t(gpuBytes * z), 0, LoaderAllocator<uint8_t>(heap));
                // A level with no file bytes stays all zero (and an empty
                // buffer has no data pointer to copy from).
                const uint64_t keep = std::min(fileBytes, gpuBytes);
                for (uint32_t s = 0; keep && s < z; ++s)
                    std::memcpy(padded.data() + s * gpuBytes, buffer.data() + s * fileBytes, size_t(keep));
                buffer.swap(padded);
            }
            entry.rowPitch = uint32_t(rowPitch);
            entry.slicePitch = uint32_t(gpuBytes);
        }
    }
    return true;
}

// A level buffer the loader allocator cannot give fails the load.
bool readPixelsNoThrow(Cursor& c, const S_TEXTURE_DESC& d, const Record& file, IMemoryAllocator* heap,
                       std::vector<S_TEXTURE_LEVEL_DATA>* out) {
    try {
        return readPixels(c, d, file, heap, out);
    } catch (const std::bad_alloc&) {
        out->clear();
        return false;
    }
}

bool loadTexture(CGraphicsDevice* device, Cursor& c, S_TEXTURE_DESC* d, const Record& file) {
    CTextureBody& body = d->body;
    const uint32_t code = body.Format(), mips = body.MipCount(), type = body.Kind();
    const EngineFormatInfo info = GetEngineFormat(code);
    if (mips == 0 || !info.resource || info.bitsPerPixel == 0) return false;
    if (type != file.type || code != file.format) return false;  // not the file it was described from
    body.ReleaseAll();  // loading the same container again replaces what it held
    std::vector<S_TEXTURE_LEVEL_DATA> levels;
    if (!readPixelsNoThrow(c, *d, file, device->LoaderAllocator(), &levels)) return false;
    std::vector<platform::GpuInitialData> initial(levels.size());
    for (size_t i = 0; i < levels.size(); ++i)
        initial[i] = {levels[i].bytes.data(), levels[i].rowPitch, levels[i].slicePitch};
    const uint32_t width = body.width, height = body.height;
    const uint32_t depth = type == kTextureVolume ? body.depth : 1;
    const uint32_t slices = file.slices();

    platform::GpuTextureDesc td;
    td.dimension = type == kTextureVolume ? platform::GpuTextureDimension::Texture3D
                                          : platform::GpuTextureDimension::Texture2D;
    td.width = width;
    td.height = height;
    td.depth = depth;
    td.mipLevels = mips;
    td.arraySize = slices;
    td.format = info.resource;
    td.usage = platform::GpuUsageImmutable;
    td.bindFlags = platform::GpuBindShaderResource;
    td.miscFlags = file.isCube() ? uint32_t(platform::GpuMiscTextureCube) : 0u;
    platform::GpuTexture* texture = nullptr;
    const int32_t hr = device->gpu()->createTexture(td, initial.data(), &texture);
    if (hr != platform::GPU_OK) {
        device->ReportError(hr);
        return false;
    }

    auto makeView = [&](bool srgb) -> platform::GpuView* {
        switch (type) {
            case kTextureCube:
            case kTextureCubeArray:
                return device->CreateCubeView(texture, code, srgb, mips, type == kTextureCubeArray);
            case kTextureVolume:
                return device->CreateVolumeView(texture, code, srgb, mips);
            default:
                return device->CreateTextureView(texture, srgb ? info.viewSrgb : info.view, 0, mips,
                                                 type == kTexture2DArray);
        }
    };
    const bool both = (device->DeviceDesc().keepBothViews & 1) != 0;
    const bool samplesSrgb = body.IsSRGB();
    platform::GpuView* linear = nullptr;
    platform::GpuView* srgb = nullptr;
    bool ok = true;
    if (both || !samplesSrgb) {
        linear = makeView(false);
        ok = linear || !info.view;
    }
    if (ok && (both || samplesSrgb)) {
        srgb = makeView(true);
        ok = srgb || !info.viewSrgb || !samplesSrgb;
    }
    if (!ok) {
        if (linear) linear->release();
        if (srgb) srgb->release();
        texture->release();
        return false;
    }
    body.resource = texture;
    body.linearView = linear;
    body.srgbView = srgb;
    return true;
}

// Hands the texture its k extension records, marking the k-th as the last.
bool attachExtensions(S_TEXTURE_DESC* d, std::vector<uint8_t>& table, size_t* at, uint32_t k) {
    if (k == 0) return true;
    const size_t first = *at;
    for (uint32_t j = 0; j < k; ++j) {
        if (table.size() - *at < 4) return false;
        const size_t bytes = 4 + size_t(table[*at + 2]) * 4;
        if (table.size() - *at < bytes) return false;
        table[*at + 3] = j + 1 == k ? 1 : 0;
        *at += bytes;
    }
    d->body.chunks = table.data() + first;
    d->body.chunkBytes = uint32_t(*at - first);
    return true;
}

// The common reader: flags bit 0 describes, bit 1 loads.
bool readTextureRecords(CGraphicsDevice* device, CTextureContainer* container, const std::vector<uint32_t>* offsets,
                        Cursor& c, uint32_t dropLevels, uint32_t maxExponent, const S_TEXTURE_FILE_HEADER& header,
                        uint32_t flags, uint32_t* counter) {
    if (counter) *counter = 0;
    const bool load = (flags & kTextureReadLoad) != 0;
    // A file without textures has no description array.
    if (!container->Array()) return container->Count() == 0 && c.skip(header.extensionBytes);
    std::vector<uint8_t>& table = container->Array()->extensions;
    if (load) {
        std::vector<uint8_t> read;
        if (!c.append(read, header.extensionBytes)) return false;
        table.swap(read);
    } else if (!c.skip(header.extensionBytes)) {
        return false;
    }
    size_t extensionAt = 0;
    const uint32_t n = container->Count();
    for (uint32_t i = 0; i < n; ++i) {
        S_TEXTURE_DESC* d = container->Desc(i);
        if (!d) return false;
        Record record;
        uint64_t headerLength = 0;
        if (!readRecord(c, header.version, &record, &headerLength) || !plausible(record)) return false;
        if (offsets && i + 1 < n) {
            const int64_t gap = int64_t((*offsets)[i + 1]) - int64_t((*offsets)[i]) - int64_t(headerLength);
            if (gap < 0 || !c.skip(uint64_t(gap))) return false;
        }
        if (record.type <= kTextureCubeArray) {
            if (flags & kTextureReadDescribe) {
                Record limited = record;
                const uint32_t dropped = applyLevelLimits(&limited, dropLevels, maxExponent);
                describe(d, limited, dropped);
            }
            if (load) {
                if (!loadTexture(device, c, d, record)) return false;
                if (!attachExtensions(d, table, &extensionAt, record.extensionCount)) return false;
            }
        }
        if (counter) ++*counter;
    }
    if (load) {
        uint64_t total = 0;
        for (uint32_t i = 0; i < n; ++i) total += container->Desc(i)->body.GetByteSize(0);
        device->AddUsage(DeviceUsage::StaticTexture, int64_t(total) - int64_t(container->recordedSize));
        container->recordedSize = total;
    }
    return true;
}

bool readHeaderAndCount(CGraphicsDevice* device, IInputStream* stream, S_TEXTURE_FILE_HEADER* header,
                        uint64_t fileSize) {
    *header = S_TEXTURE_FILE_HEADER{};
    header->fileSize = fileSize;
    return stream && device->ReadTextureFileHeader(stream, header) &&
           uint64_t(header->count) * 4 <= Cursor(stream, header).remaining();
}

}  // namespace

uint64_t TextureFileLevelBytes(uint32_t format, uint32_t width, uint32_t height, bool rounded) {
    const uint64_t bits = EngineFormatBits(format);
    if (!IsBlockCompressedEngineFormat(format)) return uint64_t(width) * bits / 8 * height;
    if (!rounded) return uint64_t(width) * bits / 2 * height / 4;
    const uint64_t w = (uint64_t(width) + 3) & ~uint64_t(3), h = (uint64_t(height) + 3) & ~uint64_t(3);
    return w * bits / 2 * h / 4;
}

bool IsBlockCompressedEngineFormat(uint32_t code) {
    return code == 6 || code == 7 || code == 8 || code == 16 || code == 17 || code == 18 || code == 71 ||
           code == 72 || (code >= 80 && code <= 83) || (code >= 86 && code <= 102);
}

void* AllocateLoaderBytes(IMemoryAllocator* heap, size_t bytes) {
    static constexpr AllocInfo kLoaderAlloc = {5, 0, nullptr};
    void* block = heap ? heap->Alloc(bytes, &kLoaderAlloc) : ::operator new(bytes, std::nothrow);
    if (!block) throw std::bad_alloc();
    return block;
}

void FreeLoaderBytes(IMemoryAllocator* heap, void* block) {
    if (heap)
        heap->Free(block);
    else
        ::operator delete(block);
}

CTextureDescArray::CTextureDescArray(CGraphicsDevice* device, uint32_t count, uint32_t extensionBytes)
    : descs(count), extensions(extensionBytes), device_(device) {
    if (device_) device_->LinkTextureDescArray(this);
}

CTextureDescArray::~CTextureDescArray() {
    if (device_) device_->UnlinkTextureDescArray(this);
    for (S_TEXTURE_DESC& d : descs) d.body.ReleaseAll();
}

void CTextureDescArray::Destroy() {
    this->~CTextureDescArray();
    ::operator delete(this);
}



CTextureContainer::CTextureContainer(CGraphicsDevice* device, uint32_t count, CTextureDescArray* array)
    : textures(count, nullptr), device_(device), array_(array) {}

CTextureContainer::~CTextureContainer() {
    if (array_) array_->Release();
}

void CTextureContainer::Destroy() {
    if (device_ && recordedSize) device_->AddUsage(DeviceUsage::StaticTexture, -int64_t(recordedSize));
    this->~CTextureContainer();
    ::operator delete(this);
}

bool CGraphicsDevice::ReadTextureFileHeader(IInputStream* stream, S_TEXTURE_FILE_HEADER* header) {
    if (!stream || !header) return false;
    header->position = 0;
    Cursor c(stream, header);
    uint8_t bytes[28];
    if (!c.read(bytes, 20)) return false;
    header->magic = textureLe32(bytes);
    header->version = textureLe32(bytes + 4);
    header->unused = textureLe32(bytes + 8);
    header->headerSize = textureLe32(bytes + 12);
    header->count = textureLe32(bytes + 16);
    header->platformValue = 0;
    header->extensionBytes = 0;
    if (header->magic != kTextureFileMagic || !acceptedVersion(header->version)) return false;
    uint32_t consumed = 20;
    if (header->version >= kVersion0500) {
        if (!c.read(bytes + 20, 8)) return false;
        header->platformValue = textureLe32(bytes + 20);
        header->extensionBytes = textureLe32(bytes + 24);
        if (header->platformValue != 0 && header->platformValue != 10) return false;
        consumed = 28;
    }
    // A header size inside what was read would make the skip negative.
    return header->headerSize >= consumed && c.skip(header->headerSize - consumed);
}

CTextureContainer* CGraphicsDevice::CreateTextureContainer(uint32_t count, uint32_t descCount,
                                                           uint32_t extensionBytes) {
    CTextureDescArray* array = nullptr;
    if (descCount > 0) {
        try {
            array = new CTextureDescArray(this, descCount, extensionBytes);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    auto* container = new (std::nothrow) CTextureContainer(this, count, array);
    if (!container) {
        if (array) array->Release();
        return nullptr;
    }
    if (array)
        for (uint32_t i = 0; i < count && i < descCount; ++i) container->textures[i] = &array->descs[i];
    return container;
}

CTextureContainer* CGraphicsDevice::CreateEmptyTextureContainer(uint32_t count) {
    return CreateTextureContainer(count, 0, 0);
}

CTextureContainer* CGraphicsDevice::CreateSharedTextureContainer(CTextureContainer* container) {
    if (!container) return nullptr;
    CTextureDescArray* array = container->Array();
    if (array) array->AddRef();
    auto* shared = new (std::nothrow) CTextureContainer(this, container->Count(), array);
    if (!shared && array) array->Release();
    return shared;
}

CTextureContainer* CGraphicsDevice::CreateTextureFromStream(IInputStream* stream, uint64_t fileSize) {
    return CreateTextureFromStreamEx(stream, 0, kNoExponentLimit, fileSize);
}

CTextureContainer* CGraphicsDevice::CreateTextureFromStreamEx(IInputStream* stream, uint32_t dropLevels,
                                                              uint32_t maxExponent, uint64_t fileSize) {
    S_TEXTURE_FILE_HEADER header;
    if (!readHeaderAndCount(this, stream, &header, fileSize)) return nullptr;
    Cursor c(stream, &header);
    // The offset table is passed over first: the container is sized only by
    // a count whose table the file really holds.
    if (!c.skip(uint64_t(header.count) * 4)) return nullptr;
    CTextureContainer* container = CreateTextureContainer(header.count, header.count, 0);
    if (!container) return nullptr;
    if (!readTextureRecords(this, container, nullptr, c, dropLevels, maxExponent, header,
                            kTextureReadDescribe | kTextureReadLoad, nullptr)) {
        container->Release();
        return nullptr;
    }
    return container;
}

CTextureContainer* CGraphicsDevice::CreateTextureDescsFromStream(IInputStream* stream, uint32_t dropLevels,
                                                                 uint32_t maxExponent, uint64_t fileSize) {
    S_TEXTURE_FILE_HEADER header;
    if (!readHeaderAndCount(this, stream, &header, fileSize)) return nullptr;
    Cursor c(stream, &header);
    std::vector<uint8_t> raw;
    if (!c.append(raw, uint64_t(header.count) * 4)) return nullptr;
    std::vector<uint32_t> offsets(header.count);
    for (uint32_t i = 0; i < header.count; ++i) offsets[i] = textureLe32(raw.data() + size_t(i) * 4);
    CTextureContainer* container = CreateTextureContainer(header.count, header.count, 0);
    if (!container) return nullptr;
    if (!readTextureRecords(this, container, &offsets, c, dropLevels, maxExponent, header, kTextureReadDescribe,
                            nullptr)) {
        container->Release();
        return nullptr;
    }
    return container;
}

CTextureContainer* CGraphicsDevice::LoadTextureData(CTextureContainer* container, IInputStream* stream,
                                                    uint64_t fileSize) {
    if (!container) return nullptr;
    S_TEXTURE_FILE_HEADER header;
    bool ok = readHeaderAndCount(this, stream, &header, fileSize) && header.count == container->Count() &&
              container->Array() != nullptr;
    if (ok) {
        Cursor c(stream, &header);
        ok = c.skip(uint64_t(header.count) * 4) &&
             readTextureRecords(this, container, nullptr, c, 0, kNoExponentLimit, header, kTextureReadLoad, nullptr);
    }
    if (!ok) {
        container->Release();
        return nullptr;
    }
    return container;
}

bool CGraphicsDevice::ReadTextureArrayLevels(IInputStream* stream, const S_TEXTURE_DESC& desc,
                                             std::vector<S_TEXTURE_LEVEL_DATA>& table, const uint8_t recordHead[8],
                                             const uint8_t* extendedHeader, uint32_t extendedBytes,
                                             uint32_t* sliceCounter) {
    if (!stream || !recordHead || !sliceCounter) return false;
    Record record;
    std::memcpy(record.bytes, recordHead, 8);
    parseHead(&record);
    if (extendedHeader && extendedBytes >= 12) {
        record.extended = true;
        record.extendedSize = std::min(textureLe32(extendedHeader), extendedBytes);
        std::memcpy(&record.lodBias, extendedHeader + 4, 4);
        record.extendedFlags = textureLe32(extendedHeader + 8);
        if (record.extendedSize >= 16)
            record.hasWidth = true, record.width = textureLe32(extendedHeader + 12);
        if (record.extendedSize >= 20)
            record.hasHeight = true, record.height = textureLe32(extendedHeader + 16);
    }
    if (record.type != kTexture2DArray || !plausible(record) || desc.body.Kind() != kTexture2DArray ||
        desc.body.Format() != record.format)
        return false;
    S_TEXTURE_FILE_HEADER position;
    Cursor c(stream, &position);
    std::vector<S_TEXTURE_LEVEL_DATA> levels;
    if (!readPixelsNoThrow(c, desc, record, LoaderAllocator(), &levels)) return false;
    // Entry (counter + slice) x mips + level, so several files fill one array.
    const uint32_t mips = desc.body.MipCount(), slices = record.slices();
    const size_t need = (size_t(*sliceCounter) + slices) * mips;
    if (table.size() < need) table.resize(need);
    for (uint32_t slice = 0; slice < slices; ++slice)
        for (uint32_t level = 0; level < mips; ++level)
            table[(size_t(*sliceCounter) + slice) * mips + level] = std::move(levels[size_t(slice) * mips + level]);
    *sliceCounter += slices;
    return true;
}

}  // namespace vexa
