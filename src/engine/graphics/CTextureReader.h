#pragma once
// Texture files (".g1t", magic "GT1G"): a set of textures, each with its own
// type (2D, cube, volume, 2D array, cube array), pixel format, mip chain and
// sampling state. The device reads a file into a texture container: one
// description per texture, each with its GPU resource and shader views, all
// kept in one reference-counted description array together with the file's
// extension-record table.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/CResource.h"
#include "engine/graphics/CTextureBody.h"

namespace vexa {

class CGraphicsDevice;
class IMemoryAllocator;

// Level buffers of the reader come from the device's loader allocator when
// it has one (a failed allocation throws std::bad_alloc, which the reader
// turns into a failed load), else from the general heap.
void* AllocateLoaderBytes(IMemoryAllocator* heap, size_t bytes);
void FreeLoaderBytes(IMemoryAllocator* heap, void* block);
template <class T>
struct LoaderAllocator {
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    IMemoryAllocator* heap = nullptr;
    LoaderAllocator() = default;
    explicit LoaderAllocator(IMemoryAllocator* h) : heap(h) {}
    template <class U>
    LoaderAllocator(const LoaderAllocator<U>& other) : heap(other.heap) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateLoaderBytes(heap, n * sizeof(T))); }
    void deallocate(T* p, size_t) { FreeLoaderBytes(heap, p); }
    template <class U>
    bool operator==(const LoaderAllocator<U>& other) const { return heap == other.heap; }
};
using LoaderBytes = std::vector<uint8_t, LoaderAllocator<uint8_t>>;

constexpr uint32_t kTextureFileMagic = 0x47315447;  // "GT1G" as stored
// The largest exponent meaning "no limit" for the level limits.
constexpr uint32_t kNoExponentLimit = 0x7FFFFFFF;
// Reader flags: bit 0 describes the textures, bit 1 loads their pixels.
constexpr uint32_t kTextureReadDescribe = 1;
constexpr uint32_t kTextureReadLoad = 2;

struct S_TEXTURE_FILE_HEADER {
    uint32_t magic = 0;
    uint32_t version = 0;
    uint32_t unused = 0;
    uint32_t headerSize = 0;
    uint32_t count = 0;
    uint32_t platformValue = 0;     // versions from "0500": 0 or 10
    uint32_t extensionBytes = 0;    // size of the extension-record table
    uint64_t fileSize = UINT64_MAX; // bytes the file may hold (unknown: all the stream gives)
    uint64_t position = 0;          // bytes read so far
};

// One subresource's pixels as read from a file, laid out as the GPU reads
// it.
struct S_TEXTURE_LEVEL_DATA {
    LoaderBytes bytes;
    uint32_t rowPitch = 0;
    uint32_t slicePitch = 0;
};

// One texture of a file. The body holds the resource, the views, the first
// extension record, the size, the packed description, both sampling words
// (`sampling` the first, `flags` the second) and the LOD bias.
struct S_TEXTURE_DESC {
    CTextureBody body;
    uint8_t droppedLevels = 0;
};

// The descriptions of a container and, behind them, the extension-record
// table; shared by the containers made over it.
class CTextureDescArray : public CThreadSafeResource {
public:
    // Linked into the device's list of description arrays (none: alone).
    CTextureDescArray(CGraphicsDevice* device, uint32_t count, uint32_t extensionBytes);
    ~CTextureDescArray() override;
    // Unlinks from the device's list, releases every description's resource
    // and views, and frees.
    void Destroy() override;
    CGraphicsDevice* Device() const { return device_; }
    // The device ends before the array: it stays, alone.
    void Detach() { device_ = nullptr; }

    std::vector<S_TEXTURE_DESC> descs;
    std::vector<uint8_t> extensions;

private:
    CGraphicsDevice* device_;
};

class CTextureContainer : public CThreadSafeResource {
public:
    CTextureContainer(CGraphicsDevice* device, uint32_t count, CTextureDescArray* array);
    ~CTextureContainer() override;
    // Takes the recorded size off the static-texture total and frees.
    void Destroy() override;

    uint32_t Count() const { return uint32_t(textures.size()); }
    S_TEXTURE_DESC* Desc(uint32_t i) const { return i < textures.size() ? textures[i] : nullptr; }
    CTextureDescArray* Array() const { return array_; }
    CGraphicsDevice* Device() const { return device_; }

    // One pointer per texture (null in empty and shared containers until
    // set by the owner).
    std::vector<S_TEXTURE_DESC*> textures;
    // Bytes of the loaded textures, counted as static textures.
    uint64_t recordedSize = 0;

private:
    CGraphicsDevice* device_;
    CTextureDescArray* array_;
};

// The byte size one level of a texture file takes: `rounded` sizes use
// whole 4 x 4 blocks (2D and 2D-array levels), the others not (cube, cube
// array and volume levels, per face or depth slice).
uint64_t TextureFileLevelBytes(uint32_t format, uint32_t width, uint32_t height, bool rounded);
bool IsBlockCompressedEngineFormat(uint32_t code);

}  // namespace vexa
