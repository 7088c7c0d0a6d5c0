#include "engine/graphics/CQuadBuffer.h"

#include <new>
#include <vector>

#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"

namespace vexa {

namespace {
constexpr std::uint16_t kQuadBufferTag = 27;
static_assert(sizeof(CQuadBuffer) % 8 == 0, "the vertex buffers follow the object");
// Element types: four floats (3); usages: position 0, colour 10, texture
// coordinate 5.
constexpr S_VERTEX_ELEMENT kQuadElements[kQuadVertexElements] = {
    {0, 0, 3, 0, 0, 0}, {0, 16, 3, 0, 10, 0}, {0, 32, 3, 0, 5, 0}};
}  // namespace

CVertexBuffer* CQuadBuffer::GetVertexBuffer(std::uint32_t i) const {
    return i < bufferCount ? vertexBuffers()[i] : nullptr;
}

bool CQuadBuffer::Initialize(CGraphicsDevice* target, std::uint32_t quads, std::uint32_t flags) {
    device = target;
    quadCapacity = quads;
    if (!device || quads > kMaxQuadCapacity) return false;
    vertexLayout = device->GetVertexDeclaration(kQuadElements, kQuadVertexElements);
    if (!vertexLayout) return false;
    std::vector<std::uint16_t> indices(static_cast<std::size_t>(quads) * 6);
    for (std::uint32_t q = 0; q < quads; ++q) {
        const auto base = static_cast<std::uint16_t>(q * 4);
        std::uint16_t* out = &indices[q * 6];
        out[0] = base;
        out[1] = base + 2;
        out[2] = base + 1;
        out[3] = base + 1;
        out[4] = base + 2;
        out[5] = base + 3;
    }
    indexBuffer = device->CreateIndexBuffer(indices.data(), static_cast<std::uint32_t>(indices.size() * 2), kIndex16, 0);
    if (!indexBuffer) return false;
    for (std::uint32_t i = 0; i < bufferCount; ++i) {
        vertexBuffers()[i] = device->CreateVertexBuffer(nullptr, quads * 4 * kQuadVertexSize, (flags & 1) != 0);
        if (!vertexBuffers()[i]) return false;
    }
    return true;
}

void CQuadBuffer::Destroy() {
    for (std::uint32_t i = 0; i < bufferCount; ++i)
        if (vertexBuffers()[i]) vertexBuffers()[i]->Release();
    if (indexBuffer) indexBuffer->Release();
    if (vertexLayout) vertexLayout->Release();
    IMemoryAllocator* owner = allocator;
    this->~CQuadBuffer();
    if (owner) owner->Free(this);
}

CQuadBuffer* CreateQuadBuffers(std::uint32_t quadCapacity, std::uint32_t bufferCount, std::uint32_t flags,
                               CGraphicsDevice* device, IMemoryAllocator* allocator) {
    if (quadCapacity == 0 || bufferCount == 0 || !allocator) return nullptr;
    const AllocInfo info{kQuadBufferTag, 0, nullptr};
    void* memory = allocator->AllocZero(sizeof(CQuadBuffer) + 8ull * bufferCount, &info);
    if (!memory) return nullptr;
    auto* quads = new (memory) CQuadBuffer;
    quads->allocator = allocator;
    quads->bufferCount = bufferCount;
    if (!quads->Initialize(device, quadCapacity, flags)) {
        quads->Release();
        return nullptr;
    }
    return quads;
}

}  // namespace vexa
