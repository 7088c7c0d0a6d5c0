#pragma once
// "_A1G" typed-track animations: the file image, kept whole in one block with
// the object, and its samplers. Entries list tracks by id; a track's type
// fixes its channels; every channel is a piecewise cubic over seconds. Every
// offset and count is checked against the image before it is followed.
#include <cstdint>

#include "engine/core/CResource.h"

namespace vexa {

class CModelData;
class IInputStream;
class IMemoryAllocator;
struct S_JOINT;
struct S_LOCAL_POSE;
struct S_MODEL_OBJECT;
struct S_MOTION_POSE;
struct S_DIRECTIONAL_LIGHT;
struct S_POINT_LIGHT;
struct S_SPOT_LIGHT;

class CMotionData : public CResource {
public:
    static constexpr std::uint32_t kHeaderBytes = 48;

    // Null for a short or foreign header, a version other than "2400",
    // "3400", "4400" and "5400", a duration of 0 or less, or a short body.
    static CMotionData* Create(IInputStream* stream, IMemoryAllocator* allocator);
    void Destroy() override;

    const std::uint8_t* Image() const { return image_; }
    std::uint32_t ImageSize() const { return size_; }
    // The stored duration, 1.1920929e-5 below the file's.
    float Duration() const;
    std::uint8_t Kind() const { return image_[12]; }
    bool QuaternionBones() const { return (image_[13] & 0x20) != 0; }
    std::uint8_t MorphGroup() const { return image_[15]; }

    // Entry k and its tracks; null (0 tracks) when they lie outside the image.
    const std::uint8_t* Entry(std::uint32_t k) const;
    std::uint32_t TrackCount(std::uint32_t entry) const;
    const std::uint8_t* Track(std::uint32_t entry, std::uint32_t j, std::uint32_t* id) const;
    const std::uint8_t* FindTrack(std::uint32_t entry, std::uint32_t id) const;
    static std::uint32_t TrackType(const std::uint8_t* track);
    // Channels of a track type (0 for unknown types).
    static std::uint32_t ChannelCount(std::uint32_t type);

    // One channel at time t; 0 when the channel lies outside the image.
    float EvaluateChannel(const std::uint8_t* track, std::uint32_t channel, float t) const;
    // Bone types 0..8 into pose (parts the track lacks from `bind`); 1 when
    // the rotation is a quaternion, 0 for Euler angles (x, y, z).
    int SampleBoneTrack(S_MOTION_POSE* pose, const std::uint8_t* track, const S_JOINT* bind, float t) const;
    // The entry's track of a bone id through a model's skeleton; false when
    // the entry lacks the id or the skeleton maps it to no joint.
    bool SampleBone(S_MOTION_POSE* out, const CModelData* data, std::uint32_t skeleton, std::uint32_t entry,
                    float t, std::uint32_t boneId) const;
    // Track `track` of entry `entry` when it is a camera (101, 102).
    bool SampleCamera(std::uint32_t entry, float eye[3], float target[3], float* roll, float* fov, float* extra,
                      std::uint32_t track, float t) const;
    // Light records from tracks of types 201, 202 and 203; other types
    // leave the record as it was. `clamp` first limits t to [0, duration].
    bool SampleDirectionalLight(std::uint32_t entry, S_DIRECTIONAL_LIGHT* out, std::uint32_t track, float t,
                                bool clamp = false) const;
    bool SamplePointLight(std::uint32_t entry, S_POINT_LIGHT* out, std::uint32_t track, float t,
                          bool clamp = false) const;
    bool SampleSpotLight(std::uint32_t entry, S_SPOT_LIGHT* out, std::uint32_t track, float t,
                         bool clamp = false) const;
    // Channel 0 of track `track` of entry 0 when its type is 401.
    void SampleFloat(float* out, std::uint32_t track, float t) const;

    IMemoryAllocator* allocator = nullptr;

private:
    CMotionData(const std::uint8_t* image, std::uint32_t size) : CResource(0), image_(image), size_(size) {}
    ~CMotionData() override;
    bool Inside(const std::uint8_t* p, std::uint64_t n) const {
        return p >= image_ && std::uint64_t(p - image_) + n <= size_;
    }

    const std::uint8_t* image_;
    std::uint32_t size_;
};

// Samples every bone track of an entry (time clamped to [0, duration]) and
// blends it into the locals of the nodes their ids map to; Euler rotations
// become quaternions first.
void BlendMotionIntoLocals(S_LOCAL_POSE* pose, std::uint32_t entry, const CMotionData* motion, float t, float w);
// True when every track id of the entry maps to a node of the object's skeleton.
bool MotionFitsSkeleton(const S_MODEL_OBJECT* object, std::uint32_t entry, const CMotionData* motion);

}  // namespace vexa
