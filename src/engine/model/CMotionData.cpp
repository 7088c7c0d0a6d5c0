#include "engine/model/CMotionData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/IInputStream.h"
#include "engine/math/Quaternion.h"
#include "engine/math/TransformOps.h"
#include "engine/math/Vector.h"
#include "engine/model/CLightSet.h"
#include "engine/model/CModelData.h"
#include "engine/model/CModelObject.h"

namespace vexa {

namespace {

template <class T>
T motionLoad(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool motionReadAll(IInputStream* stream, std::uint8_t* dst, std::uint64_t n) {
    std::uint64_t done = 0;
    while (done < n) {
        const std::uint64_t got = stream->Read(dst, done, n - done);
        if (got == 0) return false;
        done += got;
    }
    return true;
}

}  // namespace

CMotionData* CMotionData::Create(IInputStream* stream, IMemoryAllocator* allocator) {
    if (!allocator) {
        CSystem* system = CSystem::Get();
        allocator = system ? system->GetAllocator() : nullptr;
    }
    if (!stream || !allocator) return nullptr;
    std::uint8_t header[kHeaderBytes];
    if (!motionReadAll(stream, header, kHeaderBytes) || std::memcmp(header, "_A1G", 4) != 0) return nullptr;
    static const char* const versions[] = {"2400", "3400", "4400", "5400"};
    if (std::none_of(std::begin(versions), std::end(versions),
                     [&](const char* v) { return std::memcmp(header + 4, v, 4) == 0; }))
        return nullptr;
    const float duration = motionLoad<float>(header + 16) - 1.1920929e-5f;
    if (!(duration >= 0.0f)) return nullptr;
    std::memcpy(header + 16, &duration, 4);
    const std::uint64_t size = 16ull * motionLoad<std::uint32_t>(header + 8);
    if (size < kHeaderBytes || size > 0xFFFFFFF0ull) return nullptr;
    // The body grows as it arrives, so a forged size costs nothing before
    // the bytes are really there.
    std::vector<std::uint8_t> body;
    constexpr std::uint64_t kPiece = 1u << 16;
    for (std::uint64_t left = size - kHeaderBytes; left;) {
        const std::uint64_t piece = std::min(left, kPiece);
        const std::size_t at = body.size();
        body.resize(at + piece);
        if (!motionReadAll(stream, body.data() + at, piece)) return nullptr;
        left -= piece;
    }
    const AllocInfo info{kModelDataAllocTag, 0, nullptr};
    auto* block = static_cast<std::uint8_t*>(allocator->Align(size + sizeof(CMotionData), 16, &info));
    if (!block) return nullptr;
    std::memcpy(block, header, kHeaderBytes);
    if (!body.empty()) std::memcpy(block + kHeaderBytes, body.data(), body.size());
    auto* m = new (block + size) CMotionData(block, std::uint32_t(size));
    m->allocator = allocator;
    m->AddRef();
    return m;
}

CMotionData::~CMotionData() = default;

void CMotionData::Destroy() {
    IMemoryAllocator* owner = allocator;
    void* block = const_cast<std::uint8_t*>(image_);
    this->~CMotionData();
    owner->Free(block);
}

float CMotionData::Duration() const { return motionLoad<float>(image_ + 16); }

const std::uint8_t* CMotionData::Entry(std::uint32_t k) const {
    const std::uint64_t at = 32ull + 4ull * k;
    if (at + 4 > size_) return nullptr;
    const std::int64_t off = motionLoad<std::int32_t>(image_ + at);
    const std::int64_t pos = 32 + 16 * off;
    if (pos < 0 || std::uint64_t(pos) + 4 > size_) return nullptr;
    const std::uint8_t* e = image_ + pos;
    const std::uint16_t n = motionLoad<std::uint16_t>(e);
    return Inside(e, 4ull + 8ull * n) ? e : nullptr;
}

std::uint32_t CMotionData::TrackCount(std::uint32_t entry) const {
    const std::uint8_t* e = Entry(entry);
    return e ? motionLoad<std::uint16_t>(e) : 0;
}

const std::uint8_t* CMotionData::Track(std::uint32_t entry, std::uint32_t j, std::uint32_t* id) const {
    const std::uint8_t* e = Entry(entry);
    if (!e || j >= motionLoad<std::uint16_t>(e)) return nullptr;
    if (id) *id = motionLoad<std::uint32_t>(e + 4 + 8 * j);
    const std::int64_t pos = (e - image_) + 16ll * motionLoad<std::int32_t>(e + 8 + 8 * j);
    if (pos < 0 || std::uint64_t(pos) + 4 > size_) return nullptr;
    const std::uint8_t* t = image_ + pos;
    return Inside(t, 4ull + 8ull * ChannelCount(TrackType(t))) ? t : nullptr;
}

const std::uint8_t* CMotionData::FindTrack(std::uint32_t entry, std::uint32_t id) const {
    const std::uint32_t n = TrackCount(entry);
    for (std::uint32_t j = 0; j < n; ++j) {
        std::uint32_t trackId = 0;
        const std::uint8_t* t = Track(entry, j, &trackId);
        if (t && trackId == id) return t;
    }
    return nullptr;
}

std::uint32_t CMotionData::TrackType(const std::uint8_t* track) { return motionLoad<std::uint32_t>(track); }

std::uint32_t CMotionData::ChannelCount(std::uint32_t type) {
    switch (type) {
        case 1: return 3;
        case 2: return 4;
        case 3: return 6;
        case 4: return 7;
        case 5: return 9;
        case 6: return 10;
        case 7: return 6;
        case 8: return 7;
        case 101: return 8;
        case 102: return 9;
        case 201: return 6;
        case 202: return 13;
        case 203: return 18;
        case 401: return 1;
        default: return 0;
    }
}

float CMotionData::EvaluateChannel(const std::uint8_t* track, std::uint32_t c, float t) const {
    if (!track || !Inside(track, 12ull + 8ull * c)) return 0.0f;
    const std::uint32_t m = motionLoad<std::uint32_t>(track + 4 + 8 * c);
    const std::uint32_t r = motionLoad<std::uint32_t>(track + 8 + 8 * c);
    const std::uint64_t keysAt = std::uint64_t(track - image_) + 16ull * r;
    if (m == 0 || keysAt + 20ull * m > size_) return 0.0f;
    const std::uint8_t* keys = image_ + keysAt;
    const std::uint8_t* ends = keys + 16ull * m;
    auto end = [&](std::int32_t i) {
        i = std::clamp<std::int32_t>(i, 0, std::int32_t(m) - 1);
        return motionLoad<float>(ends + 4 * i);
    };
    std::int32_t n = std::int32_t(m), p = (std::int32_t(m) - 1) >> 1;
    while (n > 2) {
        if (end(p) > t) {
            n = (n - 1) >> 1;
            p -= (n >> 1) + 1;
        } else {
            n = n >> 1;
            p += (n + 1) >> 1;
        }
    }
    if (n == 2 && t >= end(p)) ++p;
    if (t >= end(p)) ++p;
    p = std::clamp<std::int32_t>(p, 0, std::int32_t(m) - 1);
    const float s = p == 0 ? t / end(0) : (t - end(p - 1)) / (end(p) - end(p - 1));
    const std::uint8_t* k = keys + 16 * p;
    const float a = motionLoad<float>(k), b = motionLoad<float>(k + 4), cc = motionLoad<float>(k + 8),
                d = motionLoad<float>(k + 12);
    return ((a * s + b) * s + cc) * s + d;
}

int CMotionData::SampleBoneTrack(S_MOTION_POSE* pose, const std::uint8_t* track, const S_JOINT* bind, float t) const {
    const std::uint32_t type = track ? TrackType(track) : 9;
    if (type > 8) return 1;
    const S_JOINT rest{};
    const S_JOINT& b = bind ? *bind : rest;
    for (int i = 0; i < 3; ++i) pose->scale[i] = b.scale[i];
    for (int i = 0; i < 4; ++i) pose->rotation[i] = b.rotation[i];
    for (int i = 0; i < 4; ++i) pose->translation[i] = b.translation[i];
    const bool quaternion = type == 0 || type % 2 == 0;
    std::uint32_t c = 0;
    if (type >= 5) {
        for (int i = 0; i < 3; ++i) pose->scale[i] = EvaluateChannel(track, c++, t);
    }
    if (type != 0) {
        const int parts = quaternion ? 4 : 3;
        for (int i = 0; i < parts; ++i) pose->rotation[i] = EvaluateChannel(track, c++, t);
        if (quaternion) {
            const float n = std::sqrt(pose->rotation[0] * pose->rotation[0] + pose->rotation[1] * pose->rotation[1] +
                                      pose->rotation[2] * pose->rotation[2] + pose->rotation[3] * pose->rotation[3]);
            if (n > 0.0f)
                for (float& v : pose->rotation) v /= n;
        } else {
            pose->rotation[3] = 0.0f;
        }
    }
    if (type >= 3 && type <= 6) {
        for (int i = 0; i < 3; ++i) pose->translation[i] = EvaluateChannel(track, c++, t);
    }
    return quaternion ? 1 : 0;
}

bool CMotionData::SampleBone(S_MOTION_POSE* out, const CModelData* data, std::uint32_t skeleton,
                             std::uint32_t entry, float t, std::uint32_t boneId) const {
    if (!data || skeleton >= data->skeletonCount) return false;
    t = std::clamp(t, 0.0f, Duration());
    const std::uint8_t* track = FindTrack(entry, boneId);
    const S_G1M_SKELETON* s = data->skeletons[skeleton];
    const std::int32_t joint = s ? s->JointOfNode(boneId) : -1;
    if (!track || joint < 0) return false;
    SampleBoneTrack(out, track, &s->joints[joint], t);
    return true;
}

bool CMotionData::SampleCamera(std::uint32_t entry, float eye[3], float target[3], float* roll, float* fov,
                               float* extra, std::uint32_t trackIndex, float t) const {
    const std::uint8_t* track = Track(entry, trackIndex, nullptr);
    const std::uint32_t type = track ? TrackType(track) : 0;
    if (type != 101 && type != 102) return false;
    for (std::uint32_t i = 0; i < 3; ++i) eye[i] = EvaluateChannel(track, i, t);
    for (std::uint32_t i = 0; i < 3; ++i) target[i] = EvaluateChannel(track, 3 + i, t);
    *roll = EvaluateChannel(track, 6, t);
    *fov = EvaluateChannel(track, 7, t);
    if (type == 102 && extra) *extra = EvaluateChannel(track, 8, t);
    return true;
}

namespace {

void motionUnitDirection(float* d) {
    const float n = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const float k = n > 0.0f ? 1.0f / std::sqrt(n) : 0.0f;
    d[0] *= k, d[1] *= k, d[2] *= k, d[3] = 0.0f;
}

}  // namespace

bool CMotionData::SampleDirectionalLight(std::uint32_t entry, S_DIRECTIONAL_LIGHT* out, std::uint32_t trackIndex,
                                         float t, bool clamp) const {
    const std::uint8_t* track = Track(entry, trackIndex, nullptr);
    if (!track || TrackType(track) != 201) return false;
    if (clamp) t = std::clamp(t, 0.0f, Duration());
    for (std::uint32_t c = 0; c < 3; ++c) out->direction[c] = EvaluateChannel(track, c, t);
    motionUnitDirection(out->direction);
    for (std::uint32_t c = 0; c < 3; ++c) out->group1[c] = EvaluateChannel(track, 3 + c, t);
    return true;
}

bool CMotionData::SamplePointLight(std::uint32_t entry, S_POINT_LIGHT* out, std::uint32_t trackIndex, float t,
                                   bool clamp) const {
    const std::uint8_t* track = Track(entry, trackIndex, nullptr);
    if (!track || TrackType(track) != 202) return false;
    if (clamp) t = std::clamp(t, 0.0f, Duration());
    float* groups[3] = {out->position, out->group1, out->group2};
    for (std::uint32_t g = 0; g < 3; ++g)
        for (std::uint32_t c = 0; c < 3; ++c) groups[g][c] = EvaluateChannel(track, 3 * g + c, t);
    for (std::uint32_t c = 0; c < 4; ++c) out->attenuation[c] = EvaluateChannel(track, 9 + c, t);
    return true;
}

bool CMotionData::SampleSpotLight(std::uint32_t entry, S_SPOT_LIGHT* out, std::uint32_t trackIndex, float t,
                                  bool clamp) const {
    const std::uint8_t* track = Track(entry, trackIndex, nullptr);
    if (!track || TrackType(track) != 203) return false;
    if (clamp) t = std::clamp(t, 0.0f, Duration());
    for (std::uint32_t c = 0; c < 3; ++c) out->position[c] = EvaluateChannel(track, c, t);
    for (std::uint32_t c = 0; c < 3; ++c) out->direction[c] = EvaluateChannel(track, 3 + c, t);
    motionUnitDirection(out->direction);
    for (std::uint32_t c = 0; c < 3; ++c) out->group2[c] = EvaluateChannel(track, 6 + c, t);
    for (std::uint32_t c = 0; c < 3; ++c) out->group3[c] = EvaluateChannel(track, 9 + c, t);
    for (std::uint32_t c = 0; c < 4; ++c) out->attenuation[c] = EvaluateChannel(track, 12 + c, t);
    SetSpotLightCone(out, EvaluateChannel(track, 16, t), EvaluateChannel(track, 17, t));
    return true;
}

void CMotionData::SampleFloat(float* out, std::uint32_t trackIndex, float t) const {
    const std::uint8_t* track = Track(0, trackIndex, nullptr);
    if (track && TrackType(track) == 401) *out = EvaluateChannel(track, 0, t);
}

void BlendMotionIntoLocals(S_LOCAL_POSE* pose, std::uint32_t entry, const CMotionData* motion, float t, float w) {
    const S_G1M_SKELETON* s = pose && pose->object ? pose->object->ModelSkeleton() : nullptr;
    if (!s || !motion || !pose->locals) return;
    t = std::clamp(t, 0.0f, motion->Duration());
    const std::uint32_t n = motion->TrackCount(entry);
    for (std::uint32_t j = 0; j < n; ++j) {
        std::uint32_t id = 0;
        const std::uint8_t* track = motion->Track(entry, j, &id);
        const std::int32_t node = pose->object->NodeOfId(id);
        if (!track || node < 0) continue;
        S_MOTION_POSE sample;
        const S_JOINT* bind = std::uint32_t(node) < s->jointCount ? &s->joints[node] : nullptr;
        if (motion->SampleBoneTrack(&sample, track, bind, t) == 0) {
            // Euler angles become a quaternion (x first, then y, then z) before blending.
            const Vector4 angles{sample.rotation[0], sample.rotation[1], sample.rotation[2], 0.0f};
            Quaternion q;
            TransformOps::setRotateXYZ(&q, &angles);
            sample.rotation[0] = q.x, sample.rotation[1] = q.y, sample.rotation[2] = q.z, sample.rotation[3] = q.w;
        }
        BlendIntoLocal(&pose->locals[node], sample, w);
    }
}

bool MotionFitsSkeleton(const S_MODEL_OBJECT* object, std::uint32_t entry, const CMotionData* motion) {
    if (!object || !object->modelData || !motion) return false;
    const S_G1M_SKELETON* s = object->ModelSkeleton();
    if (!s) return false;
    const std::uint32_t n = motion->TrackCount(entry);
    for (std::uint32_t j = 0; j < n; ++j) {
        std::uint32_t id = 0;
        if (!motion->Track(entry, j, &id) || s->JointOfNode(id) < 0) return false;
    }
    return true;
}

}  // namespace vexa
