#pragma once
// Simple figures in the 3D scene for debug displays and the height fog: a
// line, a closed cylinder and a flat textured plane. Each builds a static
// vertex buffer (the cylinder also a 32-bit index buffer) once and records
// one draw.
#include <cstdint>

#include "engine/core/CResource.h"

namespace vexa {

class CDisplayList;
class CGraphicsDevice;
class CIndexBuffer;
class CVertexBuffer;
class CVertexDeclaration;
class IMemoryAllocator;

class CFigure : public CResource {
public:
    void Destroy() override;
    // Records the buffers, the declaration and one draw; true.
    virtual bool Draw(CDisplayList* device);
    // 1 line list, 3 triangle list.
    virtual std::uint32_t GetPrimitiveType() const = 0;

    CVertexBuffer* vertexBuffer() const { return vertices_; }
    CIndexBuffer* indexBuffer() const { return indices_; }
    CVertexDeclaration* declaration() const { return declaration_; }
    std::uint32_t color() const { return color_; }

protected:
    CFigure(CGraphicsDevice* device, IMemoryAllocator* allocator);
    ~CFigure() override;
    // Allocates and constructs T from the allocator (the system's default
    // when null); null when there is no memory.
    template <class T>
    static T* Allocate(CGraphicsDevice* device, IMemoryAllocator*& allocator);
    // Creates the buffers from the bytes: through a block of the temporary
    // allocator when given, else empty and filled by a write lock. Then
    // gets the declaration. False on any failure.
    bool CreateBuffers(const void* vertices, std::uint32_t vertexBytes, const std::uint32_t* indices,
                       std::uint32_t indexCount, IMemoryAllocator* temporary);
    bool MakeDeclaration(const void* elements, std::uint32_t count);

    CGraphicsDevice* device_;
    IMemoryAllocator* allocator_;
    CVertexDeclaration* declaration_ = nullptr;
    CVertexBuffer* vertices_ = nullptr;
    CIndexBuffer* indices_ = nullptr;
    std::uint32_t color_ = 0xFF000000u;
    std::uint32_t slices_ = 0, stacks_ = 0;
    std::uint32_t stride_ = 0;
    std::uint32_t drawCount_ = 0;
    bool holdsDevice_ = false;
};

class CFigureLine : public CFigure {
public:
    static CFigureLine* Create(CGraphicsDevice* device, IMemoryAllocator* allocator, std::uint32_t color,
                               const float start[3], const float end[3], IMemoryAllocator* temporary = nullptr);
    std::uint32_t GetPrimitiveType() const override { return 1; }

private:
    using CFigure::CFigure;
    friend class CFigure;
};

class CFigureCylinder : public CFigure {
public:
    static constexpr std::uint32_t VertexCount(std::uint32_t s, std::uint32_t t) { return (t + 3) * s + 2; }
    static constexpr std::uint32_t IndexCount(std::uint32_t s, std::uint32_t t) { return 6 * s * (t + 1); }
    // Slices are raised to at least 3 and stacks to at least 1.
    static CFigureCylinder* Create(CGraphicsDevice* device, IMemoryAllocator* allocator, std::uint32_t color,
                                   float radius, float height, std::uint32_t slices, std::uint32_t stacks,
                                   IMemoryAllocator* temporary = nullptr);
    // Refills the vertex buffer; false (nothing changed) when the buffer was
    // made for another vertex count.
    bool Rebuild(std::uint32_t color, float radius, float height, std::uint32_t slices, std::uint32_t stacks);
    bool Draw(CDisplayList* device) override;
    std::uint32_t GetPrimitiveType() const override { return 3; }
    std::uint32_t slices() const { return slices_; }
    std::uint32_t stacks() const { return stacks_; }

    // The 28-byte vertices (position, normal, colour) and the indices.
    static void BuildVertices(void* out, std::uint32_t color, float radius, float height, std::uint32_t s,
                              std::uint32_t t);
    static void BuildIndices(std::uint32_t* out, std::uint32_t s, std::uint32_t t);

private:
    using CFigure::CFigure;
    friend class CFigure;
};

class CFigurePlane : public CFigure {
public:
    static CFigurePlane* Create(CGraphicsDevice* device, IMemoryAllocator* allocator, std::uint32_t color,
                                float width, float height, IMemoryAllocator* temporary = nullptr);
    std::uint32_t GetPrimitiveType() const override { return 3; }

private:
    using CFigure::CFigure;
    friend class CFigure;
};

}  // namespace vexa
