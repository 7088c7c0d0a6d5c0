#include "engine/graphics/CVertexDeclaration.h"

#include <cstring>

#include "engine/graphics/CGraphicsDevice.h"

namespace vexa {

CVertexDeclaration::CVertexDeclaration(CGraphicsDevice* device, const S_VERTEX_ELEMENT* elements,
                                       uint32_t count, uint32_t hash)
    : device_(device), hash_(hash), count_(count) {
    if (count) std::memcpy(static_cast<void*>(this + 1), elements, 8ull * count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t s = uint8_t(elements[i].stream & 0xFF);
        bool seen = false;
        for (uint32_t j = 0; j < streamCount_; ++j) seen = seen || streams_[j] == s;
        if (!seen && streamCount_ < 32) streams_[streamCount_++] = s;
    }
}

CVertexDeclaration::~CVertexDeclaration() = default;

void CVertexDeclaration::Destroy() { device_->DestroyVertexDeclaration(this); }

uint32_t CVertexDeclaration::HashElements(const S_VERTEX_ELEMENT* elements, uint32_t count) {
    const auto* bytes = reinterpret_cast<const int8_t*>(elements);
    const uint32_t n = 8 * count;
    if (n == 0) return 0;
    uint32_t hash = uint32_t(int32_t(bytes[0]));
    uint32_t power = 31;
    for (uint32_t i = 0; i < n; ++i) {
        hash += uint32_t(int32_t(bytes[i])) * power;
        power *= 31;
    }
    return hash;
}

uint32_t CVertexDeclaration::GetElements(S_VERTEX_ELEMENT* out) const {
    if (out && count_) std::memcpy(out, elements(), 8ull * count_);
    return count_;
}

}  // namespace vexa
