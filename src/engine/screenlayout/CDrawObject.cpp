#include "engine/screenlayout/CDrawObject.h"

#include <cstring>
#include <new>

#include "engine/core/IMemoryAllocator.h"
#include "engine/screenlayout/LayoutHeap.h"
#include "engine/screenlayout/LayoutUtil.h"

namespace vexa::scl {

namespace {
constexpr AllocInfo kDrawObjectAllocInfo{kLayoutAllocTag, 0, nullptr};
}

bool CDrawInstance::BuildCorners() {
    if (!source_) return false;
    value_ = source_->Value();
    byte_ = source_->Byte();
    layers_ = source_->LayerCount();
    if (layers_ > kMaxLayers) layers_ = kMaxLayers;
    for (std::uint32_t l = 0; l < layers_; ++l) {
        source_->Points(l, block_[l].points);
        if (swap_) {
            for (int k = 0; k < 2; ++k) {
                for (int c = 0; c < 2; ++c) {
                    const float t = block_[l].points[k][c];
                    block_[l].points[k][c] = block_[l].points[k + 2][c];
                    block_[l].points[k + 2][c] = t;
                }
            }
        }
    }
    flags_ |= 1;
    return true;
}

std::uint32_t CDrawInstance::FillCorners(SDrawCorners* out, std::uint32_t room) const {
    if (!out) return 0;
    if (flags_ & 1) {
        const std::uint32_t n = layers_ < room ? layers_ : room;
        for (std::uint32_t l = 0; l < n; ++l) out[l] = block_[l];
        return n;
    }
    if (!source_) return 0;
    std::uint32_t n = source_->LayerCount();
    if (n > room) n = room;
    for (std::uint32_t l = 0; l < n; ++l) source_->Points(l, out[l].points);
    return n;
}

CDrawObject::CDrawObject() {
    params_.instance = &instance_;
    constructed_ = true;
}

CDrawObject* CDrawObject::Create(IMemoryAllocator* allocator) {
    if (!allocator) return nullptr;
    void* memory = allocator->AllocZero(sizeof(CDrawObject), &kDrawObjectAllocInfo);
    if (!memory) return nullptr;
    auto* object = new (memory) CDrawObject();
    object->owner_ = allocator;
    return object;
}

CDrawObject* CDrawObject::Construct(void* memory) { return memory ? new (memory) CDrawObject() : nullptr; }

void CDrawObject::Destroy() {
    IMemoryAllocator* owner = owner_;
    this->~CDrawObject();
    if (owner) owner->Free(this);
}

void CDrawObject::Reset() {
    if (constructed_) {
        params_.texture = nullptr;
        instance_.Unbind();
    }
    for (int i = 0; i < 3; ++i) position[i] = rotation[i] = 0.0f;
    kind_ = kKind;
    unit_ = 1.0f;
    pair_[0] = pair_[1] = 100;
    factors_ = SDrawFactors{};
    instance_ = CDrawInstance{};
    params_ = SDrawParameters{};
    params_.instance = &instance_;
}

void CDrawObject::UpdateMatrix() {
    float q[4];
    EulerDegreesToQuaternion(q, rotation);
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    float* m = params_.matrix;
    m[0] = 1 - 2 * (y * y + z * z), m[1] = 2 * (x * y + z * w), m[2] = 2 * (x * z - y * w), m[3] = 0;
    m[4] = 2 * (x * y - z * w), m[5] = 1 - 2 * (x * x + z * z), m[6] = 2 * (y * z + x * w), m[7] = 0;
    m[8] = 2 * (x * z + y * w), m[9] = 2 * (y * z - x * w), m[10] = 1 - 2 * (x * x + y * y), m[11] = 0;
    m[12] = position[0], m[13] = position[1], m[14] = position[2], m[15] = 1;
}

void CDrawObject::SetParameterTexture(void* texture) {
    params_.texture = texture;
    params_.textureKind = 4;
    params_.flags[3] = texture != nullptr;
}

void CDrawObject::SetMatrix(const float m[16]) { std::memcpy(params_.matrix, m, sizeof params_.matrix); }

SDrawParameters* CopyDrawParameters(const SDrawParameters& source, void* target) {
    if (!target) return nullptr;
    auto* copy = new (target) SDrawParameters(source);
    copy->word = source.word;
    return copy;
}

}  // namespace vexa::scl
