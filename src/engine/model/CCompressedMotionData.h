#pragma once
// "_A2G" compressed animations: entries of up to fifteen tracks of cubic
// keys at integer frames, coefficients quantised to 20 bits with a shared
// exponent, rotations as rotation vectors, time as 16.16 frame numbers. The
// entry table, track stream and keys live in one block behind the object;
// every track position and key index is checked at load.
#include <cstdint>

#include "engine/core/CResource.h"

struct Matrix4;
struct Quaternion;
struct Vector4;

namespace vexa {

class IInputStream;
class IMemoryAllocator;
struct S_JOINT;

// A local pose as the samplers write it: scale, rotation, translation.
struct S_COMPRESSED_POSE {
    float scale[4] = {1, 1, 1, 0};
    float rotation[4] = {0, 0, 0, 1};
    float translation[4] = {0, 0, 0, 1};
};

class CCompressedMotionData : public CResource {
public:
    static CCompressedMotionData* Create(IInputStream* stream, IMemoryAllocator* allocator);
    void Destroy() override;

    // 0 for "0400"; 2 for "0100", "0200", "0300", "0500"; 1 otherwise.
    static std::uint32_t GetVersionClass(std::uint32_t versionWord);
    // The 16.16 frame time of t seconds, clamped to [0, frame count].
    std::uint32_t FrameTime(float seconds) const;

    // Component values of one key at numerator / denominator.
    static void DecodeKey(float out[3], const std::uint64_t key[4], float numerator, float denominator);
    void EvaluateTrack(float out[3], const std::uint8_t* track, std::uint32_t t) const;

    // Samplers of entry e at frame time t.
    void SampleMatrix(Matrix4* out, std::uint32_t e, std::uint32_t t) const;
    void SampleMatrixWithBind(Matrix4* out, std::uint32_t e, std::uint32_t t, const S_JOINT& bind) const;
    // Quaternion form; without a rotation track the rotation is the identity.
    void SampleLocal(S_COMPRESSED_POSE* out, std::uint32_t e, std::uint32_t t) const;
    void SampleLocalWithBind(S_COMPRESSED_POSE* out, std::uint32_t e, std::uint32_t t, const S_JOINT& bind) const;
    void SampleLocalRotationVector(S_COMPRESSED_POSE* out, std::uint32_t e, std::uint32_t t) const;
    void BlendLocal(S_COMPRESSED_POSE* io, std::uint32_t e, std::uint32_t t, float w) const;
    void AddLocal(S_COMPRESSED_POSE* io, std::uint32_t e, std::uint32_t t, float w, const S_JOINT* bind) const;
    // Eye and target as (x, y, z, 1); null outputs are skipped.
    void SampleCamera(std::uint32_t e, float* eye, float* target, float* roll, float* fov, float* extra,
                      std::uint32_t t) const;
    void SampleEntryValues(float* out, std::int32_t n, std::uint32_t t) const;
    // By entry id (seconds); false when no entry has the id (or the part).
    bool SampleMatrixById(Matrix4* out, std::uint32_t id, float seconds) const;
    bool SampleRotationById(Quaternion* out, std::uint32_t id, float seconds) const;
    bool SampleTranslationById(Vector4* out, std::uint32_t id, float seconds) const;

    std::uint32_t EntryCount() const { return entryCount; }
    std::uint32_t EntryId(std::uint32_t e) const { return (entries[e] >> 4) & 0x3FF; }
    std::uint32_t TrackCountOf(std::uint32_t e) const { return entries[e] & 0xF; }
    // Track j of entry e (checked at load), or null.
    const std::uint8_t* TrackOf(std::uint32_t e, std::uint32_t j) const;

    IMemoryAllocator* allocator = nullptr;
    float framesPerSecond = 0;
    std::uint16_t frameCount = 0;
    std::uint16_t idFlags = 0;
    std::uint16_t entryCount = 0;
    std::uint32_t idMode = 0;
    std::uint16_t extraFlags = 0;
    const std::uint32_t* entries = nullptr;
    const std::uint8_t* tracks = nullptr;
    const std::uint64_t* keys = nullptr;
    std::uint32_t trackBytes = 0;
    std::uint32_t keyCount = 0;

private:
    CCompressedMotionData() : CResource(0) {}
    ~CCompressedMotionData() override;
    // Present parts of entry e: rotation vector, translation, scale.
    unsigned SampleParts(std::uint32_t e, std::uint32_t t, float rotation[3], float translation[3],
                         float scale[3]) const;
};

Quaternion* RotationVectorToQuaternion(Quaternion* out, const float v[3]);
void QuaternionToRotationVector(float out[4], const Quaternion& q);
void SlerpRotationVectors(float out[4], const float a[3], const float b[3], float w);
Matrix4* RotationVectorToMatrix(Matrix4* out, const float v[3]);

}  // namespace vexa
