#include "engine/graphics/CFigure.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/math/MathUtil.h"

namespace vexa {

namespace {

constexpr std::uint32_t kFigureStride = 28, kLineStride = 16, kPlaneStride = 36;

// Position (three floats), normal (three floats), colour at 24; the plane
// adds a texture coordinate at 28; the line has position and colour at 12.
const S_VERTEX_ELEMENT kFigureElements[4] = {
    {0, 0, 2, 0, 0, 0}, {0, 12, 2, 0, 3, 0}, {0, 24, 13, 0, 10, 0}, {0, 28, 1, 0, 5, 0}};
const S_VERTEX_ELEMENT kLineElements[2] = {{0, 0, 2, 0, 0, 0}, {0, 12, 13, 0, 10, 0}};

struct FigureVertex {
    float p[3];
    float n[3];
    std::uint32_t color;
};
static_assert(sizeof(FigureVertex) == 28, "figure vertex");

struct PlaneVertex {
    FigureVertex v;
    float uv[2];
};
static_assert(sizeof(PlaneVertex) == 36, "plane vertex");

struct LineVertex {
    float p[3];
    std::uint32_t color;
};
static_assert(sizeof(LineVertex) == 16, "line vertex");

const AllocInfo kFigureAlloc{kAllocTagObject, 0, nullptr};

}  // namespace

CFigure::CFigure(CGraphicsDevice* device, IMemoryAllocator* allocator) : device_(device), allocator_(allocator) {}

CFigure::~CFigure() {
    if (vertices_) vertices_->Release();
    if (indices_) indices_->Release();
    if (declaration_) declaration_->Release();
    if (holdsDevice_ && device_) device_->Release();
}

void CFigure::Destroy() {
    IMemoryAllocator* owner = allocator_;
    this->~CFigure();
    if (owner) owner->Free(this);
}

template <class T>
T* CFigure::Allocate(CGraphicsDevice* device, IMemoryAllocator*& allocator) {
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    if (!allocator || !device) return nullptr;
    void* memory = allocator->Alloc(sizeof(T), &kFigureAlloc);
    if (!memory) return nullptr;
    return new (memory) T(device, allocator);
}

bool CFigure::CreateBuffers(const void* vertices, std::uint32_t vertexBytes, const std::uint32_t* indices,
                            std::uint32_t indexCount, IMemoryAllocator* temporary) {
    const std::uint32_t indexBytes = indexCount * 4;
    if (temporary) {
        void* block = temporary->Alloc(vertexBytes + indexBytes, &kFigureAlloc);
        if (!block) return false;
        std::memcpy(block, vertices, vertexBytes);
        if (indexBytes) std::memcpy(static_cast<std::uint8_t*>(block) + vertexBytes, indices, indexBytes);
        vertices_ = device_->CreateVertexBuffer(block, vertexBytes, false);
        if (indexBytes)
            indices_ = device_->CreateIndexBuffer(static_cast<std::uint8_t*>(block) + vertexBytes, indexBytes, kIndex32, 0);
        temporary->Free(block);
    } else {
        vertices_ = device_->CreateVertexBuffer(nullptr, vertexBytes, false);
        if (vertices_) {
            void* data = nullptr;
            vertices_->Lock(&data, 1);
            if (!data) return false;
            std::memcpy(data, vertices, vertexBytes);
            vertices_->Unlock();
        }
        if (indexBytes) {
            indices_ = device_->CreateIndexBuffer(nullptr, indexBytes, kIndex32, 0);
            if (indices_) {
                void* data = nullptr;
                indices_->Lock(&data, 1);
                if (!data) return false;
                std::memcpy(data, indices, indexBytes);
                indices_->Unlock();
            }
        }
    }
    return vertices_ && (indexBytes == 0 || indices_);
}

bool CFigure::MakeDeclaration(const void* elements, std::uint32_t count) {
    declaration_ = device_->GetVertexDeclaration(static_cast<const S_VERTEX_ELEMENT*>(elements), count);
    if (!declaration_) return false;
    device_->AddRef();
    holdsDevice_ = true;
    return true;
}

bool CFigure::Draw(CDisplayList* device) {
    if (!device) return false;
    device->SetVertexDeclaration(declaration_);
    device->SetVertexBuffer(0, vertices_, stride_, 0);
    device->Draw(GetPrimitiveType(), 0, drawCount_);
    return true;
}

// ---- line --------------------------------------------------------------------------

CFigureLine* CFigureLine::Create(CGraphicsDevice* device, IMemoryAllocator* allocator, std::uint32_t color,
                                 const float start[3], const float end[3], IMemoryAllocator* temporary) {
    CFigureLine* f = Allocate<CFigureLine>(device, allocator);
    if (!f) return nullptr;
    f->color_ = color;
    f->stride_ = kLineStride;
    f->drawCount_ = 2;
    LineVertex v[2] = {{{start[0], start[1], start[2]}, color}, {{end[0], end[1], end[2]}, color}};
    if (!f->CreateBuffers(v, sizeof v, nullptr, 0, temporary) || !f->MakeDeclaration(kLineElements, 2)) {
        f->Release();
        return nullptr;
    }
    return f;
}

// ---- cylinder ----------------------------------------------------------------------

void CFigureCylinder::BuildVertices(void* out, std::uint32_t color, float r, float h, std::uint32_t s,
                                    std::uint32_t t) {
    FigureVertex* v = static_cast<FigureVertex*>(out);
    const float twoPi = 6.2831855f;
    auto put = [&](float x, float y, float z, float nx, float ny, float nz) {
        *v++ = FigureVertex{{x, y, z}, {nx, ny, nz}, color};
    };
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? h * 0.5f : -h * 0.5f;
        const float ny = cap == 0 ? 1.0f : -1.0f;
        for (std::uint32_t i = 0; i < s; ++i) {
            const float a = twoPi * float(i) / float(s);
            put(MathUtil::fastCos(a) * r, y, MathUtil::fastSin(a) * r, 0.0f, ny, 0.0f);
        }
        put(0.0f, y, 0.0f, 0.0f, ny, 0.0f);
    }
    for (std::uint32_t k = 0; k <= t; ++k) {
        const float y = h * 0.5f - float(k) * (h / float(t));
        for (std::uint32_t i = 0; i < s; ++i) {
            const float a = twoPi * float(i) / float(s);
            float sn, cs;
            sinCos(a, &sn, &cs);
            put(MathUtil::fastCos(a) * r, y, MathUtil::fastSin(a) * r, cs, 0.0f, sn);
        }
    }
}

void CFigureCylinder::BuildIndices(std::uint32_t* out, std::uint32_t s, std::uint32_t t) {
    for (std::uint32_t i = 0; i < s; ++i) {
        *out++ = s;
        *out++ = (i + 1) % s;
        *out++ = i;
    }
    for (std::uint32_t i = 0; i < s; ++i) {
        *out++ = 2 * s + 1;
        *out++ = s + 1 + i;
        *out++ = s + 1 + (i + 1) % s;
    }
    for (std::uint32_t k = 0; k < t; ++k) {
        const std::uint32_t a = 2 * s + 2 + k * s, b = a + s;
        for (std::uint32_t i = 0; i < s; ++i) {
            const std::uint32_t j = (i + 1) % s;
            *out++ = a + i, *out++ = a + j, *out++ = b + i;
            *out++ = a + j, *out++ = b + j, *out++ = b + i;
        }
    }
}

CFigureCylinder* CFigureCylinder::Create(CGraphicsDevice* device, IMemoryAllocator* allocator, std::uint32_t color,
                                         float radius, float height, std::uint32_t slices, std::uint32_t stacks,
                                         IMemoryAllocator* temporary) {
    if (slices < 3) slices = 3;
    if (stacks < 1) stacks = 1;
    CFigureCylinder* f = Allocate<CFigureCylinder>(device, allocator);
    if (!f) return nullptr;
    f->color_ = color;
    f->slices_ = slices;
    f->stacks_ = stacks;
    f->stride_ = kFigureStride;
    f->drawCount_ = IndexCount(slices, stacks);
    std::vector<FigureVertex> v(VertexCount(slices, stacks));
    std::vector<std::uint32_t> idx(IndexCount(slices, stacks));
    BuildVertices(v.data(), color, radius, height, slices, stacks);
    BuildIndices(idx.data(), slices, stacks);
    if (!f->CreateBuffers(v.data(), std::uint32_t(v.size() * sizeof(FigureVertex)), idx.data(),
                          std::uint32_t(idx.size()), temporary) ||
        !f->MakeDeclaration(kFigureElements, 3)) {
        f->Release();
        return nullptr;
    }
    return f;
}

bool CFigureCylinder::Rebuild(std::uint32_t color, float radius, float height, std::uint32_t slices,
                              std::uint32_t stacks) {
    if (slices < 3) slices = 3;
    if (stacks < 1) stacks = 1;
    // The buffer holds the vertex count it was made for; another count
    // would write past it (or leave the index buffer naming missing ones).
    if (!vertices_ || slices != slices_ || stacks != stacks_) return false;
    void* data = nullptr;
    vertices_->Lock(&data, 1);
    if (!data) return false;
    BuildVertices(data, color, radius, height, slices, stacks);
    vertices_->Unlock();
    color_ = color;
    return true;
}

bool CFigureCylinder::Draw(CDisplayList* device) {
    if (!device) return false;
    device->SetIndexBuffer(indices_);
    device->SetVertexDeclaration(declaration_);
    device->SetVertexBuffer(0, vertices_, stride_, 0);
    device->DrawIndexed(GetPrimitiveType(), 0, drawCount_);
    return true;
}

// ---- plane -------------------------------------------------------------------------

CFigurePlane* CFigurePlane::Create(CGraphicsDevice* device, IMemoryAllocator* allocator, std::uint32_t color,
                                   float width, float height, IMemoryAllocator* temporary) {
    CFigurePlane* f = Allocate<CFigurePlane>(device, allocator);
    if (!f) return nullptr;
    f->color_ = color;
    f->stride_ = kPlaneStride;
    f->drawCount_ = 6;
    const float w = width * 0.5f, h = height * 0.5f;
    auto pv = [&](float x, float y, float u, float v) {
        return PlaneVertex{{{x, y, 0.0f}, {0.0f, 0.0f, 1.0f}, color}, {u, v}};
    };
    const PlaneVertex v[6] = {pv(-w, h, 0, 0), pv(-w, -h, 0, 1), pv(w, -h, 1, 1),
                              pv(w, h, 1, 0),  pv(-w, h, 0, 0),  pv(w, -h, 1, 1)};
    if (!f->CreateBuffers(v, sizeof v, nullptr, 0, temporary) || !f->MakeDeclaration(kFigureElements, 4)) {
        f->Release();
        return nullptr;
    }
    return f;
}

}  // namespace vexa
