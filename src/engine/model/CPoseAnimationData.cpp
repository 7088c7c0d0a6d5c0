#include "engine/model/CPoseAnimationData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/IInputStream.h"
#include "engine/math/Matrix4.h"
#include "engine/math/ModelMatrix.h"
#include "engine/math/Quaternion.h"
#include "engine/model/CModelData.h"

namespace vexa {

namespace {

bool poseRead(IInputStream* s, void* dst, std::uint64_t n) {
    std::uint64_t done = 0;
    while (done < n) {
        const std::uint64_t got = s->Read(dst, done, n - done);
        if (got == 0) return false;
        done += got;
    }
    return true;
}

// One pose record, whatever its kind.
struct PoseRecord {
    std::int32_t id = -1;
    float scale[3] = {1, 1, 1};
    float translation[4] = {0, 0, 0, 1};
    Quaternion rotation{0, 0, 0, 1};
};

struct PoseView {
    const std::uint8_t* data = nullptr;
    std::uint32_t count = 0;
    std::uint8_t kind = 0;
    std::uint32_t recordSize = 0;

    bool Read(std::uint32_t r, PoseRecord* out) const {
        if (!data || r >= count) return false;
        const std::uint8_t* p = data + 16 + std::size_t(recordSize) * r;
        if (kind == 13) {
            std::memcpy(out->translation, p, 12);
            std::memcpy(&out->id, p + 12, 4);
            std::memcpy(&out->rotation, p + 16, 16);
        } else {
            std::memcpy(out->scale, p, 12);
            std::memcpy(&out->id, p + 12, 4);
            std::memcpy(out->translation, p + 16, 16);
            std::memcpy(&out->rotation, p + 32, 16);
        }
        return true;
    }
};

// A pose of the library, checked against its size; empty when unusable.
PoseView poseOf(const S_POSE_LIBRARY& lib, std::uint32_t index) {
    PoseView v;
    if (!lib.poses || index >= lib.count || !lib.poses[index]) return v;
    const std::uint8_t* p = lib.poses[index];
    const std::uint32_t size = lib.sizes ? lib.sizes[index] : 0;
    if (size < 32) return v;
    v.kind = p[31];
    v.recordSize = v.kind == 13 ? 32 : v.kind == 12 ? 48 : 0;
    if (!v.recordSize) return v;
    std::uint32_t n;
    std::memcpy(&n, p + 4, 4);
    v.count = std::uint32_t(std::min<std::uint64_t>(n, (size - 16) / v.recordSize));
    v.data = p;
    return v;
}

void poseLerp(float* out, const float* a, const float* b, float w, int n) {
    for (int i = 0; i < n; ++i) out[i] = a[i] + (b[i] - a[i]) * w;
}

Quaternion poseNormalised(const Quaternion& q) {
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return n > 0.0f ? Quaternion{q.x / n, q.y / n, q.z / n, q.w / n} : q;
}

struct PoseTarget {
    Matrix4* nodes;
    S_JOINT* locals;
    std::uint32_t count;
    const S_G1M_SKELETON& skeleton;

    std::int32_t Node(std::int32_t id) const {
        const std::int32_t j = id < 0 ? -1 : skeleton.JointOfNode(std::uint32_t(id));
        return j >= 0 && std::uint32_t(j) < count ? j : -1;
    }
    void Write(std::int32_t node, bool scaled, const PoseRecord& a, const PoseRecord& b, float s,
               float baseW) const {
        if (nodes) {
            const Vector4 ta{a.translation[0], a.translation[1], a.translation[2], 1}, tb{b.translation[0],
                                                                                           b.translation[1],
                                                                                           b.translation[2], 1};
            if (scaled)
                BlendTransformToMatrix(&nodes[node], Vector4{a.scale[0], a.scale[1], a.scale[2], 0},
                                       Vector4{b.scale[0], b.scale[1], b.scale[2], 0}, a.rotation, b.rotation, ta,
                                       tb, s);
            else
                BlendRigidToMatrix(&nodes[node], a.rotation, b.rotation, ta, tb, s);
            return;
        }
        S_JOINT& l = locals[node];
        Quaternion q;
        Quaternion::slerp(&q, a.rotation, b.rotation, s);
        l.rotation[0] = q.x, l.rotation[1] = q.y, l.rotation[2] = q.z, l.rotation[3] = q.w;
        poseLerp(l.translation, a.translation, b.translation, s, 3);
        if (scaled) {
            poseLerp(l.scale, a.scale, b.scale, s, 3);
            l.translation[3] = baseW;
        }
    }
};

}  // namespace

CPoseAnimationData* CPoseAnimationData::Create(IInputStream* stream, IMemoryAllocator* allocator) {
    if (!allocator) {
        CSystem* system = CSystem::Get();
        allocator = system ? system->GetAllocator() : nullptr;
    }
    if (!stream || !allocator) return nullptr;
    std::uint8_t head[36];
    if (!poseRead(stream, head, 36) || std::memcmp(head, "PAC0", 4) != 0 || std::memcmp(head + 4, "2_00", 4) != 0)
        return nullptr;
    std::uint16_t counts[3];
    std::memcpy(counts, head + 16, 6);
    const std::uint32_t keyBytes = 3u * (std::uint32_t(counts[0]) + counts[1] + counts[2]);
    // The keys arrive before the block is made, and a short body is refused.
    std::vector<std::uint8_t> keys(head + 32, head + 36);
    keys.resize(std::max<std::uint32_t>(keyBytes, 4));
    if (keyBytes > 4 && !poseRead(stream, keys.data() + 4, keyBytes - 4)) return nullptr;
    const std::uint64_t objectBytes = (sizeof(CPoseAnimationData) + 15) & ~std::uint64_t(15);
    const AllocInfo info{kModelDataAllocTag, 0, nullptr};
    auto* block = static_cast<std::uint8_t*>(allocator->Align(objectBytes + 32 + keys.size(), 16, &info));
    if (!block) return nullptr;
    auto* m = new (block) CPoseAnimationData();
    std::uint8_t* image = block + objectBytes;
    std::memcpy(image, head, 32);
    std::memcpy(image + 32, keys.data(), keys.size());
    m->allocator = allocator;
    m->image = image;
    std::uint16_t rate;
    std::memcpy(&rate, head + 22, 2);
    m->frameRate = rate == 60 ? 60.0f : 30.0f;
    for (int c = 0; c < 3; ++c)
        if (m->KeyCount(c)) image[32 + 3 * (c > 0 ? counts[0] : 0) + 3 * (c > 1 ? counts[1] : 0) + 2] = 0;
    m->AddRef();
    return m;
}

CPoseAnimationData::~CPoseAnimationData() = default;

void CPoseAnimationData::Destroy() {
    IMemoryAllocator* owner = allocator;
    this->~CPoseAnimationData();
    owner->Free(this);
}

float CPoseAnimationData::GetLength() const {
    std::uint32_t frames;
    std::memcpy(&frames, image + 12, 4);
    return float(frames) / frameRate;
}

std::uint32_t CPoseAnimationData::KeyCount(int c) const {
    std::uint16_t n;
    std::memcpy(&n, image + 16 + 2 * c, 2);
    return n;
}

const std::uint8_t* CPoseAnimationData::Key(int c, std::uint32_t i) const {
    std::uint32_t at = 0;
    for (int k = 0; k < c; ++k) at += KeyCount(k);
    return image + 32 + 3 * (at + i);
}

void CPoseAnimationData::InitState(S_POSE_ANIMATION_STATE* state) const {
    for (int c = 0; c < 3; ++c) state->channels[c] = {0, KeyCount(c) ? Key(c, 0)[2] : 0u};
}

void CPoseAnimationData::Evaluate(S_POSE_ANIMATION_STATE* state, Matrix4* nodes, S_JOINT* locals,
                                  std::uint32_t nodeCount, const S_G1M_SKELETON& skeleton,
                                  const S_POSE_LIBRARY& library, float t) const {
    const float f = t > 0.0f ? t * frameRate : 0.0f;
    const auto big = std::uint32_t(std::ceil(f));
    const PoseTarget target{nodes, locals, nodeCount, skeleton};
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t n = KeyCount(c);
        if (!n) continue;
        std::uint32_t k = std::min<std::uint32_t>(state->channels[c].key, n - 1);
        std::uint32_t e = state->channels[c].frames;
        auto d = [&](std::uint32_t i) { return std::uint32_t(Key(c, i)[2]); };
        if (e < big) {
            while (e < big && k + 1 < n) e += d(++k);
        } else {
            while (k > 0 && e - d(k) >= big) e -= d(k--);
        }
        state->channels[c] = {std::uint16_t(k), e};
        const PoseView base = poseOf(library, image[28 + c]);
        const PoseView now = poseOf(library, Key(c, k)[0]);
        const float wNow = Key(c, k)[1] / 127.0f;
        const bool hold = k == 0 || float(e) < f;
        const PoseView before = hold ? PoseView{} : poseOf(library, Key(c, k - 1)[0]);
        const float wBefore = hold ? 0.0f : Key(c, k - 1)[1] / 127.0f;
        const PoseView& governing = hold ? base : before;
        if (!governing.data || governing.kind != base.kind) continue;
        const bool scaled = governing.kind == 12;
        const float s = hold ? 0.0f : (f - float(e - d(k))) / float(d(k));
        for (std::uint32_t r = 0; r < governing.count; ++r) {
            PoseRecord b, p, q;
            if (!base.Read(r, &b) || !now.Read(r, &p)) continue;
            if (hold) {
                const std::int32_t node = target.Node(p.id);
                if (node >= 0) target.Write(node, scaled, b, p, wNow, b.translation[3]);
                continue;
            }
            if (!before.Read(r, &q)) continue;
            const std::int32_t node = target.Node(p.id);
            if (node < 0) continue;
            // Two blends from the base, then between them.
            PoseRecord a = b, z = b;
            Quaternion qa, qz;
            Quaternion::slerp(&qa, b.rotation, q.rotation, wBefore);
            Quaternion::slerp(&qz, b.rotation, p.rotation, wNow);
            a.rotation = poseNormalised(qa);
            z.rotation = poseNormalised(qz);
            poseLerp(a.translation, b.translation, q.translation, wBefore, 3);
            poseLerp(z.translation, b.translation, p.translation, wNow, 3);
            poseLerp(a.scale, b.scale, q.scale, wBefore, 3);
            poseLerp(z.scale, b.scale, p.scale, wNow, 3);
            target.Write(node, scaled, a, z, s, b.translation[3]);
        }
    }
}

void CPoseAnimationData::EvaluateToMatrices(S_POSE_ANIMATION_STATE* state, Matrix4* nodes, std::uint32_t nodeCount,
                                            const S_G1M_SKELETON& skeleton, const S_POSE_LIBRARY& library,
                                            float t) const {
    Evaluate(state, nodes, nullptr, nodeCount, skeleton, library, t);
}

void CPoseAnimationData::EvaluateToPoses(S_POSE_ANIMATION_STATE* state, S_JOINT* locals, std::uint32_t nodeCount,
                                         const S_G1M_SKELETON& skeleton, const S_POSE_LIBRARY& library,
                                         float t) const {
    Evaluate(state, nullptr, locals, nodeCount, skeleton, library, t);
}

}  // namespace vexa
