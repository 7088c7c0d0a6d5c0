#pragma once
// "PAC0" pose animations: three channels of keys {pose, weight, duration}
// that blend each channel's base pose towards poses of a caller's pose
// library, into node matrices or local pose records.
#include <cstdint>

#include "engine/core/CResource.h"

struct Matrix4;

namespace vexa {

class IInputStream;
class IMemoryAllocator;
struct S_G1M_SKELETON;
struct S_JOINT;

// Poses as the library stores them: u32, u32 record count, 8 bytes, then
// records from byte 16; the byte at 31 is the kind (13: 32-byte rigid
// records, 12: 48-byte records with scale). Sizes bound every record read.
struct S_POSE_LIBRARY {
    const std::uint8_t* const* poses = nullptr;
    const std::uint32_t* sizes = nullptr;
    std::uint32_t count = 0;
};

struct S_POSE_ANIMATION_STATE {
    struct Channel {
        std::uint16_t key;
        std::uint32_t frames;
    } channels[3];
};

class CPoseAnimationData : public CResource {
public:
    // Null for a short file, another magic or version, or no memory.
    static CPoseAnimationData* Create(IInputStream* stream, IMemoryAllocator* allocator);
    void Destroy() override;

    float GetLength() const;
    void InitState(S_POSE_ANIMATION_STATE* state) const;
    void EvaluateToMatrices(S_POSE_ANIMATION_STATE* state, Matrix4* nodes, std::uint32_t nodeCount,
                            const S_G1M_SKELETON& skeleton, const S_POSE_LIBRARY& library, float t) const;
    void EvaluateToPoses(S_POSE_ANIMATION_STATE* state, S_JOINT* locals, std::uint32_t nodeCount,
                         const S_G1M_SKELETON& skeleton, const S_POSE_LIBRARY& library, float t) const;

    std::uint32_t KeyCount(int channel) const;
    // Key i of a channel: {pose, weight 0..127, duration}.
    const std::uint8_t* Key(int channel, std::uint32_t i) const;

    IMemoryAllocator* allocator = nullptr;
    const std::uint8_t* image = nullptr;  // 32 header bytes, then the keys
    float frameRate = 30.0f;

private:
    CPoseAnimationData() : CResource(0) {}
    ~CPoseAnimationData() override;
    void Evaluate(S_POSE_ANIMATION_STATE* state, Matrix4* nodes, S_JOINT* locals, std::uint32_t nodeCount,
                  const S_G1M_SKELETON& skeleton, const S_POSE_LIBRARY& library, float t) const;
};

}  // namespace vexa
