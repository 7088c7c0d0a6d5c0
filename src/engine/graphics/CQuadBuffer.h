#pragma once
// Quad buffers: a shared 16-bit index buffer of two triangles per quad and
// one or more vertex buffers of four 48-byte vertices per quad, for sprites
// written by the CPU each frame (the sky's cloud pieces).
#include <cstdint>

#include "engine/core/CResource.h"

namespace vexa {

class CGraphicsDevice;
class CIndexBuffer;
class CVertexBuffer;
class CVertexDeclaration;
class IMemoryAllocator;

constexpr std::uint32_t kQuadVertexSize = 48;
constexpr std::uint32_t kQuadVertexElements = 3;
// Four vertices per quad must stay addressable by 16-bit indices.
constexpr std::uint32_t kMaxQuadCapacity = 0x10000 / 4;

class CQuadBuffer : public CResource {
public:
    std::uint32_t GetBufferCount() const { return bufferCount; }
    // Vertex buffer i (null for i out of range).
    CVertexBuffer* GetVertexBuffer(std::uint32_t i) const;

    void Destroy() override;

    IMemoryAllocator* allocator = nullptr;
    CGraphicsDevice* device = nullptr;
    std::uint32_t bufferCount = 0;
    std::uint32_t quadCapacity = 0;
    // Position, colour and texture coordinate, four floats each.
    CVertexDeclaration* vertexLayout = nullptr;
    CIndexBuffer* indexBuffer = nullptr;

private:
    friend CQuadBuffer* CreateQuadBuffers(std::uint32_t, std::uint32_t, std::uint32_t, CGraphicsDevice*,
                                          IMemoryAllocator*);
    bool Initialize(CGraphicsDevice* device, std::uint32_t quads, std::uint32_t flags);
    // The vertex buffers follow the object, 8 bytes each.
    CVertexBuffer** vertexBuffers() { return reinterpret_cast<CVertexBuffer**>(this + 1); }
    CVertexBuffer* const* vertexBuffers() const { return reinterpret_cast<CVertexBuffer* const*>(this + 1); }
};

// None when either count is 0, the allocation fails or the device cannot
// make the buffers (the object is released then). Flags bit 0 makes the
// vertex buffers dynamic.
CQuadBuffer* CreateQuadBuffers(std::uint32_t quadCapacity, std::uint32_t bufferCount, std::uint32_t flags,
                               CGraphicsDevice* device, IMemoryAllocator* allocator);

}  // namespace vexa
