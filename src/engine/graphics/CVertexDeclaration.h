#pragma once
// A vertex declaration: an immutable list of vertex elements that the device
// shares between all users of the same list, and by which the input-layout
// cache keys its layouts.
#include <cstdint>

#include "engine/core/CResource.h"

namespace vexa {

class CGraphicsDevice;

struct S_VERTEX_ELEMENT {
    int16_t stream = 0;  // vertex-buffer slot
    int16_t offset = 0;  // byte offset in the vertex
    uint8_t type = 0;    // element type code
    uint8_t method = 0;  // unused here
    uint8_t usage = 0;   // usage code (semantic)
    uint8_t usageIndex = 0;
    bool operator==(const S_VERTEX_ELEMENT&) const = default;
};
static_assert(sizeof(S_VERTEX_ELEMENT) == 8, "elements are compared and hashed as 8 bytes");

constexpr uint32_t kMaxVertexElements = 32;

class CVertexDeclaration : public CThreadSafeResource {
public:
    // The elements trail the object (GetObjectSize).
    CVertexDeclaration(CGraphicsDevice* device, const S_VERTEX_ELEMENT* elements, uint32_t count,
                       uint32_t hash);
    ~CVertexDeclaration() override;
    void Destroy() override;

    // b0 + sum of b_i x 31^(i+1) over the element bytes taken as signed, in
    // wrapping 32-bit arithmetic.
    static uint32_t HashElements(const S_VERTEX_ELEMENT* elements, uint32_t count);
    static uint64_t GetObjectSize(uint32_t count) { return sizeof(CVertexDeclaration) + 8ull * count; }
    uint32_t GetElements(S_VERTEX_ELEMENT* out) const;

    const S_VERTEX_ELEMENT* elements() const { return reinterpret_cast<const S_VERTEX_ELEMENT*>(this + 1); }
    uint32_t count() const { return count_; }
    uint32_t hash() const { return hash_; }
    uint32_t streamCount() const { return streamCount_; }
    uint8_t stream(uint32_t i) const { return streams_[i & 31]; }

    CVertexDeclaration* next = nullptr;

private:
    CGraphicsDevice* device_;
    uint32_t hash_;
    uint32_t streamCount_ = 0;
    uint8_t streams_[32] = {};
    uint32_t count_;
};

}  // namespace vexa
