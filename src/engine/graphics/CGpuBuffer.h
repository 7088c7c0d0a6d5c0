#pragma once
// Device objects that own a GPU buffer and give the CPU access to it: the
// generic GPU buffer (typed, raw or structured, with its views), the
// constant buffer with its CPU copy, and the vertex list of 24-byte
// vertices.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/graphics/BufferLock.h"

namespace platform {
class GpuBuffer;
class GpuView;
}  // namespace platform

namespace vexa {

class CGraphicsDevice;
class CVertexBuffer;

class CGpuBuffer : public CResource {
public:
    // `usage` is the GPU usage (0 default, 1 immutable, 2 dynamic, 3
    // staging). References to the buffer and views are the device's to give.
    CGpuBuffer(CGraphicsDevice* device, uint64_t size, uint32_t usage, platform::GpuBuffer* buffer,
               platform::GpuView* view, platform::GpuView* accessView, bool uncounted);
    ~CGpuBuffer() override;
    void Destroy() override;

    uint32_t Lock(void** data, uint32_t mode) { return LockRange(data, mode, 0, 0); }
    // The locked byte count, 0 on failure (then *data is null).
    uint32_t LockRange(void** data, uint32_t mode, uint64_t offset, uint64_t size);
    void Unlock();
    void GetSize(uint32_t* size) const { *size = uint32_t(size_); }

    uint64_t size() const { return size_; }
    uint32_t usage() const { return usage_; }
    bool isUncounted() const { return uncounted_; }
    platform::GpuBuffer* buffer() const { return buffer_; }
    platform::GpuView* view() const { return view_; }
    platform::GpuView* accessView() const { return accessView_; }
    const SBufferLock& lockState() const { return lock_; }
    // Released with the buffer (the vertex-buffer object of a buffer made
    // with the vertex bind flag).
    CResource* attached = nullptr;

private:
    CGraphicsDevice* device_;
    uint64_t size_;
    platform::GpuBuffer* buffer_;
    platform::GpuView* view_;
    platform::GpuView* accessView_;
    SBufferLock lock_;
    uint32_t usage_;
    bool uncounted_;
};

// A dynamic constant buffer and its CPU copy (which trails the object in
// the same block); callers fill the copy between Map and Unmap and the
// display list sends it when it changed.
class CConstantBuffer : public CResource {
public:
    CConstantBuffer(CGraphicsDevice* device, uint64_t size, platform::GpuBuffer* buffer, void* copy);
    ~CConstantBuffer() override;
    void Destroy() override;

    uint32_t Map(void** data, uint32_t mode);
    void Unmap() {
        if (mapMode_ != 4) mapMode_ = 4;
    }

    uint64_t size() const { return size_; }
    platform::GpuBuffer* buffer() const { return buffer_; }
    const void* cpuCopy() const { return copy_; }
    uint32_t updateCount() const { return updateCount_; }
    uint32_t mapMode() const { return mapMode_; }
    // The update count the display list sent last.
    uint32_t sentCount = 0;
    CResource* second = nullptr;

private:
    CGraphicsDevice* device_;
    uint64_t size_;
    platform::GpuBuffer* buffer_;
    void* copy_;
    uint32_t updateCount_ = 0;
    uint32_t mapMode_ = 4;
};

// A vertex buffer of `capacity` 24-byte vertices: kind 0 is written through
// a staging copy, kind 1 (dynamic) is mapped directly.
class CVertexList : public CResource {
public:
    CVertexList(CGraphicsDevice* device, CVertexBuffer* vertices, uint32_t capacity, uint32_t value,
                uint32_t kind);
    ~CVertexList() override;
    void Destroy() override;

    bool Lock(uint32_t first);
    // Stores a, b, f, e, c, d in that order at the write cursor.
    void AddVertex(float a, float b, float c, uint32_t d, uint32_t e, uint32_t f);
    void Unlock();

    CVertexBuffer* vertices() const { return vertices_; }
    uint32_t capacity() const { return capacity_; }
    uint32_t value() const { return value_; }
    uint32_t kind() const { return kind_; }
    uint32_t first() const { return first_; }
    uint32_t next() const { return next_; }
    bool isLocked() const { return mapped_ != nullptr; }

private:
    CGraphicsDevice* device_;
    CVertexBuffer* vertices_;
    platform::GpuBuffer* staging_ = nullptr;
    uint32_t capacity_;
    uint32_t value_;
    uint32_t kind_;
    uint8_t* mapped_ = nullptr;
    uint32_t first_ = 0xFFFFFFFFu, next_ = 0xFFFFFFFFu;
};

}  // namespace vexa
