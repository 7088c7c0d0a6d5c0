#pragma once
// A draw object: a counted, self-contained drawable the layout system makes
// on request. One allocation holds the object, its instance record (the
// texture corners of its source, per layer) and its draw-parameter record
// (model matrix and flag bytes the layout renderer reads).
#include <cstdint>

#include "engine/core/CResource.h"

namespace vexa {
class IMemoryAllocator;
}

namespace vexa::scl {

// What an instance record reads of the object it is bound to.
class IDrawSource {
public:
    virtual ~IDrawSource() = default;
    virtual std::uint32_t Value() const = 0;
    virtual std::uint8_t Byte() const = 0;
    virtual std::uint32_t LayerCount() const = 0;
    // Top-left, top-right, bottom-left, bottom-right texture points.
    virtual void Points(std::uint32_t layer, float out[4][2]) const = 0;
};

struct SDrawCorners {
    float points[4][2];
};

class CDrawInstance {
public:
    static constexpr std::uint32_t kMaxLayers = 4;
    void Bind(const IDrawSource* source) {
        source_ = source;
        flags_ = 0;
    }
    void Unbind() { Bind(nullptr); }
    void SetSwap(bool on) { swap_ = on; }
    // Builds the block of corners of every layer (at most kMaxLayers).
    bool BuildCorners();
    // The four points of every layer: from the source until the block is
    // built; the number of layers written.
    std::uint32_t FillCorners(SDrawCorners* out, std::uint32_t room) const;
    bool built() const { return flags_ & 1; }
    std::uint32_t blockValue() const { return value_; }
    std::uint8_t blockByte() const { return byte_; }

private:
    const IDrawSource* source_ = nullptr;
    std::uint32_t flags_ = 0;
    bool swap_ = false;
    std::uint32_t value_ = 0;
    std::uint8_t byte_ = 0;
    std::uint32_t layers_ = 0;
    SDrawCorners block_[kMaxLayers] = {};
};

struct SDrawParameters {
    float value[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // word 1 is 0xFFFFFFFF in a draw object
    std::uint32_t valueWord1 = 0xFFFFFFFFu;
    CDrawInstance* instance = nullptr;
    void* texture = nullptr;                     // first of the three 16-byte values
    std::uint16_t textureKind = 0;
    std::uint64_t wide = 0;
    std::uint8_t flags[7] = {0, 0, 2, 0, 0, 0, 0};
    std::uint32_t word = 0xFFFFFFFFu;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float* Row(std::uint32_t i) const { return i < 4 ? matrix + 4 * i : nullptr; }
    // The alpha of the packed colour word (byte 3 / 255).
    float Alpha() const { return float(word >> 24) / 255.0f; }
};

// The 32 bytes after the (100, 100) pair.
struct SDrawFactors {
    std::uint64_t wide = 0;
    float scale = 1.0f;
    std::uint32_t word = 0;
    float colour[3] = {1.0f, 1.0f, 1.0f};
    std::uint32_t pad = 0;
};
static_assert(sizeof(SDrawFactors) == 32, "draw factors are 32 bytes");

class CDrawObject : public CResource {
public:
    static constexpr std::uint32_t kKind = 17;
    // Aligned, zero-filled, from the allocator; null when it refuses.
    static CDrawObject* Create(IMemoryAllocator* allocator);
    // Built in caller memory (null gives null); nothing is freed on release.
    static CDrawObject* Construct(void* memory);
    static std::uint32_t GetDrawObjectSize() { return 336; }

    void Destroy() override;
    // Releases the records' bindings and restores every default.
    void Reset();
    // Model matrix = scale (1, 1, 1) x rotation (degrees) x translation.
    void UpdateMatrix();
    void SetFlag(std::uint8_t value) { params_.flags[6] = value; }
    void SetParameterTexture(void* texture);
    void SetFactors(const SDrawFactors& factors) { factors_ = factors; }
    void SetMatrix(const float m[16]);

    float position[3] = {};
    float rotation[3] = {};
    const SDrawParameters& params() const { return params_; }
    SDrawParameters& params() { return params_; }
    CDrawInstance& instance() { return instance_; }
    const SDrawFactors& factors() const { return factors_; }
    std::uint32_t kind() const { return kind_; }

private:
    CDrawObject();
    IMemoryAllocator* owner_ = nullptr;
    std::uint32_t kind_ = kKind;
    float unit_ = 1.0f;
    std::uint16_t pair_[2] = {100, 100};
    SDrawFactors factors_;
    CDrawInstance instance_;
    SDrawParameters params_;
    bool constructed_ = false;
};

// A copy of the source's values, matrix and flags built in target memory.
SDrawParameters* CopyDrawParameters(const SDrawParameters& source, void* target);

}  // namespace vexa::scl
