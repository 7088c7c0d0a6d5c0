#include "engine/model/CCompressedMotionData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/IInputStream.h"
#include "engine/math/MathLibrary.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Matrix4.h"
#include "engine/math/ModelMatrix.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/model/CModelData.h"

namespace vexa {

namespace {

constexpr float kCompressedNearZero = 1.1920929e-5f;

bool compressedRead(IInputStream* s, void* dst, std::uint64_t n) {
    std::uint64_t done = 0;
    while (done < n) {
        const std::uint64_t got = s->Read(dst, done, n - done);
        if (got == 0) return false;
        done += got;
    }
    return true;
}

bool compressedAppend(IInputStream* s, std::vector<std::uint8_t>& out, std::uint64_t n) {
    constexpr std::uint64_t kPiece = 1u << 16;
    while (n) {
        const std::uint64_t piece = std::min(n, kPiece);
        const std::size_t at = out.size();
        out.resize(at + piece);
        if (!compressedRead(s, out.data() + at, piece)) return false;
        n -= piece;
    }
    return true;
}

template <class T>
T compressedLoad(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

float compressedComponent(std::uint64_t word, int shift) {
    const auto bits = std::uint32_t((word >> shift) & 0xFFFFF);
    const auto top = std::int32_t(bits << 12);  // the integer in the top 20 bits
    const std::uint32_t e = std::uint32_t(word >> 60);
    float scale;
    const std::uint32_t scaleBits = (e << 23) + 0x32000000u;
    std::memcpy(&scale, &scaleBits, 4);
    return float(top) * scale;
}

std::uint32_t compressedTrackSize(const std::uint8_t* track) {
    const std::uint32_t k = compressedLoad<std::uint16_t>(track + 2);
    return 8 + 2 * ((k + 1) & ~1u);
}

}  // namespace

std::uint32_t CCompressedMotionData::GetVersionClass(std::uint32_t v) {
    if (v == 0x30303430) return 0;  // "0400"
    if (v == 0x30303130 || v == 0x30303230 || v == 0x30303330 || v == 0x30303530) return 2;
    return 1;
}

CCompressedMotionData* CCompressedMotionData::Create(IInputStream* stream, IMemoryAllocator* allocator) {
    if (!allocator) {
        CSystem* system = CSystem::Get();
        allocator = system ? system->GetAllocator() : nullptr;
    }
    if (!stream || !allocator) return nullptr;
    std::uint8_t h[32] = {};
    if (!compressedRead(stream, h, 8) || std::memcmp(h, "_A2G", 4) != 0) return nullptr;
    const std::uint32_t version = compressedLoad<std::uint32_t>(h + 4);  // "0100" is 0x30303130
    if (version < 0x30303130 || version > 0x30303530 || (version & 0xFFFF00FFu) != 0x30300030u) return nullptr;
    const bool v4 = version >= 0x30303430;
    if (!compressedRead(stream, h + 8, v4 ? 24 : 20)) return nullptr;
    std::uint16_t entryWord = compressedLoad<std::uint16_t>(h + 18);
    if (version <= 0x30303230) entryWord = std::uint16_t(entryWord << 4);
    const std::uint32_t entryCount = entryWord >> 4;
    const std::uint32_t trackBytes = compressedLoad<std::uint32_t>(h + 20);
    const std::uint32_t keyCount = compressedLoad<std::uint32_t>(h + 24);
    // Everything after the header arrives first; the block is sized from it.
    std::vector<std::uint8_t> body;
    if (!compressedAppend(stream, body, 4ull * entryCount)) return nullptr;
    if (!compressedAppend(stream, body, trackBytes)) return nullptr;
    if (!compressedAppend(stream, body, 32ull * keyCount)) return nullptr;
    std::vector<std::uint32_t> entries(entryCount);
    for (std::uint32_t i = 0; i < entryCount; ++i) {
        if (version >= 0x30303530) {
            entries[i] = compressedLoad<std::uint32_t>(body.data() + 4 * i);
        } else {
            const std::uint16_t low = compressedLoad<std::uint16_t>(body.data() + 4 * i);
            const std::uint16_t high = compressedLoad<std::uint16_t>(body.data() + 4 * i + 2);
            entries[i] = (std::uint32_t(high) << 14) | (low & 0x3FFFu);
        }
    }
    const std::uint8_t* stream0 = body.data() + 4ull * entryCount;
    // Every track of every entry lies inside the stream and names keys that exist.
    for (std::uint32_t i = 0; i < entryCount; ++i) {
        std::uint64_t at = 4ull * (entries[i] >> 14);
        for (std::uint32_t j = 0; j < (entries[i] & 0xF); ++j) {
            if (at + 8 > trackBytes) return nullptr;
            const std::uint32_t k = compressedLoad<std::uint16_t>(stream0 + at + 2);
            const std::uint32_t first = compressedLoad<std::uint32_t>(stream0 + at + 4);
            const std::uint32_t size = compressedTrackSize(stream0 + at);
            if (at + size > trackBytes) return nullptr;
            if (std::uint64_t(first) + std::max<std::uint32_t>(k, 1) > keyCount) return nullptr;
            at += size;
        }
    }
    const std::uint64_t head = (sizeof(CCompressedMotionData) + 31) & ~std::uint64_t(31);
    const std::uint64_t keysAt = (head + 4ull * entryCount + trackBytes + 31) & ~std::uint64_t(31);
    const AllocInfo info{kModelDataAllocTag, 0, nullptr};
    auto* block = static_cast<std::uint8_t*>(allocator->Align(keysAt + 32ull * keyCount, 32, &info));
    if (!block) return nullptr;
    auto* m = new (block) CCompressedMotionData();
    m->allocator = allocator;
    std::memcpy(&m->framesPerSecond, h + 12, 4);
    m->frameCount = compressedLoad<std::uint16_t>(h + 16);
    m->idFlags = entryWord & 0xF;
    m->entryCount = std::uint16_t(entryCount);
    m->idMode = m->idFlags ? 0x7FFFFFFFu : 0u;
    m->extraFlags = v4 ? h[28] : 0;
    auto* e = reinterpret_cast<std::uint32_t*>(block + head);
    if (entryCount) std::memcpy(e, entries.data(), 4ull * entryCount);
    auto* t = block + head + 4ull * entryCount;
    if (trackBytes) std::memcpy(t, stream0, trackBytes);
    auto* k = reinterpret_cast<std::uint64_t*>(block + keysAt);
    if (keyCount) std::memcpy(k, stream0 + trackBytes, 32ull * keyCount);
    m->entries = e;
    m->tracks = t;
    m->keys = k;
    m->trackBytes = trackBytes;
    m->keyCount = keyCount;
    m->AddRef();
    return m;
}

CCompressedMotionData::~CCompressedMotionData() = default;

void CCompressedMotionData::Destroy() {
    IMemoryAllocator* owner = allocator;
    this->~CCompressedMotionData();
    owner->Free(this);
}

std::uint32_t CCompressedMotionData::FrameTime(float seconds) const {
    const double f = double(std::max(seconds, 0.0f)) * framesPerSecond * 65536.0;
    const double cap = double(std::uint32_t(frameCount) << 16);
    // A negative or not-a-number rate from the file gives frame 0.
    return f > 0.0 ? std::uint32_t(std::min(cap, f)) : 0u;
}

const std::uint8_t* CCompressedMotionData::TrackOf(std::uint32_t e, std::uint32_t j) const {
    if (e >= entryCount || j >= TrackCountOf(e)) return nullptr;
    const std::uint8_t* t = tracks + 4ull * (entries[e] >> 14);
    for (std::uint32_t i = 0; i < j; ++i) t += compressedTrackSize(t);
    return t;
}

void CCompressedMotionData::DecodeKey(float out[3], const std::uint64_t key[4], float numerator, float denominator) {
    const float s = numerator / denominator;
    for (int c = 0; c < 3; ++c) {
        const int shift = 40 - 20 * c;
        const float c0 = compressedComponent(key[0], shift), c1 = compressedComponent(key[1], shift),
                    c2 = compressedComponent(key[2], shift), c3 = compressedComponent(key[3], shift);
        out[c] = c0 + c1 * s + c2 * s * s + c3 * s * s * s;
    }
}

void CCompressedMotionData::EvaluateTrack(float out[3], const std::uint8_t* track, std::uint32_t t) const {
    const std::uint32_t k = compressedLoad<std::uint16_t>(track + 2);
    const std::uint32_t first = compressedLoad<std::uint32_t>(track + 4);
    auto frame = [&](std::uint32_t i) { return std::uint32_t(compressedLoad<std::uint16_t>(track + 8 + 2 * i)); };
    const std::uint32_t f = t >> 16;
    std::uint32_t lo = 0, start = 0, end = frameCount;
    if (k > 0) {
        std::uint32_t n = k;
        while (n > 1) {
            const std::uint32_t half = n >> 1, mid = lo + half;
            if (f >= frame(mid)) {
                lo = mid;
                n = (n + 1) >> 1;
            } else {
                n = half;
            }
        }
        lo = std::min(lo, k - 1);
        start = frame(lo);
        end = lo + 1 < k ? frame(lo + 1) : frameCount;
    }
    const float numerator = float(std::uint32_t(t - (start << 16)));
    const float denominator = float(std::int32_t((end - start) << 16));
    DecodeKey(out, keys + 4ull * (first + lo), numerator, denominator);
}

unsigned CCompressedMotionData::SampleParts(std::uint32_t e, std::uint32_t t, float rotation[3],
                                            float translation[3], float scale[3]) const {
    unsigned parts = 0;
    if (e >= entryCount) return 0;
    const std::uint32_t count = TrackCountOf(e);
    const std::uint8_t* track = tracks + 4ull * (entries[e] >> 14);
    std::uint32_t j = 0;
    const std::uint16_t wanted[3] = {0, 1, 2};
    float* outs[3] = {rotation, translation, scale};
    for (int part = 0; part < 3 && j < count; ++part) {
        if (compressedLoad<std::uint16_t>(track) != wanted[part]) continue;
        EvaluateTrack(outs[part], track, t);
        parts |= 1u << part;
        track += compressedTrackSize(track);
        ++j;
    }
    return parts;
}

void CCompressedMotionData::SampleMatrix(Matrix4* out, std::uint32_t e, std::uint32_t t) const {
    float r[3] = {}, tr[3] = {}, sc[3] = {1, 1, 1};
    const unsigned parts = SampleParts(e, t, r, tr, sc);
    if (parts & 1u) RotationVectorToMatrix(out, r);
    else *out = Matrix4::identity();
    for (int c = 0; c < 3; ++c) out->m[3][c] = (parts & 2u) ? tr[c] : 0.0f;
    out->m[3][3] = 1.0f;
    if (parts & 4u)
        for (int r2 = 0; r2 < 3; ++r2)
            for (int c = 0; c < 4; ++c) out->m[r2][c] *= sc[r2];
}

void CCompressedMotionData::SampleMatrixWithBind(Matrix4* out, std::uint32_t e, std::uint32_t t,
                                                 const S_JOINT& bind) const {
    S_COMPRESSED_POSE p;
    SampleLocalWithBind(&p, e, t, bind);
    Flamme::ModelMatrix::buildMatrix(out, Vector4{p.scale[0], p.scale[1], p.scale[2], 0},
                                     Quaternion{p.rotation[0], p.rotation[1], p.rotation[2], p.rotation[3]},
                                     Vector4{p.translation[0], p.translation[1], p.translation[2], 1});
}

void CCompressedMotionData::SampleLocal(S_COMPRESSED_POSE* out, std::uint32_t e, std::uint32_t t) const {
    float r[3], tr[3], sc[3];
    const unsigned parts = SampleParts(e, t, r, tr, sc);
    Quaternion q{0, 0, 0, 1};
    if (parts & 1u) RotationVectorToQuaternion(&q, r);
    out->rotation[0] = q.x, out->rotation[1] = q.y, out->rotation[2] = q.z, out->rotation[3] = q.w;
    if (parts & 2u) out->translation[0] = tr[0], out->translation[1] = tr[1], out->translation[2] = tr[2],
                    out->translation[3] = 1.0f;
    if (parts & 4u) std::memcpy(out->scale, sc, 12);
}

void CCompressedMotionData::SampleLocalWithBind(S_COMPRESSED_POSE* out, std::uint32_t e, std::uint32_t t,
                                                const S_JOINT& bind) const {
    std::memcpy(out->scale, bind.scale, 12);
    std::memcpy(out->rotation, bind.rotation, 16);
    std::memcpy(out->translation, bind.translation, 16);
    float r[3], tr[3], sc[3];
    const unsigned parts = SampleParts(e, t, r, tr, sc);
    if (parts & 1u) {
        Quaternion q;
        RotationVectorToQuaternion(&q, r);
        out->rotation[0] = q.x, out->rotation[1] = q.y, out->rotation[2] = q.z, out->rotation[3] = q.w;
    }
    if (parts & 2u) std::memcpy(out->translation, tr, 12);
    if (parts & 4u) std::memcpy(out->scale, sc, 12);
}

void CCompressedMotionData::SampleLocalRotationVector(S_COMPRESSED_POSE* out, std::uint32_t e,
                                                      std::uint32_t t) const {
    float r[3] = {}, tr[3], sc[3];
    const unsigned parts = SampleParts(e, t, r, tr, sc);
    // Without a rotation track: the zero rotation vector.
    out->rotation[0] = r[0], out->rotation[1] = r[1], out->rotation[2] = r[2], out->rotation[3] = 0.0f;
    if (parts & 2u) std::memcpy(out->translation, tr, 12), out->translation[3] = 1.0f;
    if (parts & 4u) std::memcpy(out->scale, sc, 12);
}

void CCompressedMotionData::BlendLocal(S_COMPRESSED_POSE* io, std::uint32_t e, std::uint32_t t, float w) const {
    float r[3], tr[3], sc[3];
    const unsigned parts = SampleParts(e, t, r, tr, sc);
    if (parts & 1u) {
        Quaternion held{io->rotation[0], io->rotation[1], io->rotation[2], io->rotation[3]}, q, out;
        RotationVectorToQuaternion(&q, r);
        Quaternion::slerp(&out, held, q, w);
        io->rotation[0] = out.x, io->rotation[1] = out.y, io->rotation[2] = out.z, io->rotation[3] = out.w;
    }
    if (parts & 2u) {
        for (int c = 0; c < 3; ++c) io->translation[c] += (tr[c] - io->translation[c]) * w;
        io->translation[3] = 1.0f;
    }
    if (parts & 4u)
        for (int c = 0; c < 3; ++c) io->scale[c] += (sc[c] - io->scale[c]) * w;
}

void CCompressedMotionData::AddLocal(S_COMPRESSED_POSE* io, std::uint32_t e, std::uint32_t t, float w,
                                     const S_JOINT* bind) const {
    float r[3], tr[3], sc[3];
    const unsigned parts = SampleParts(e, t, r, tr, sc);
    if (parts & 1u) {
        Quaternion sample;
        RotationVectorToQuaternion(&sample, r);
        if (bind) {
            const Quaternion conj{-bind->rotation[0], -bind->rotation[1], -bind->rotation[2], bind->rotation[3]};
            Flamme::ModelMatrix::multiplyQuaternion(&sample, sample, conj);
        }
        Quaternion q, held{io->rotation[0], io->rotation[1], io->rotation[2], io->rotation[3]};
        Quaternion::slerp(&q, Quaternion{0, 0, 0, 1}, sample, w);
        Flamme::ModelMatrix::multiplyQuaternion(&q, q, held);
        const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        const float k = n > 0.0f ? 1.0f / n : 0.0f;
        io->rotation[0] = q.x * k, io->rotation[1] = q.y * k, io->rotation[2] = q.z * k, io->rotation[3] = q.w * k;
    }
    if (parts & 2u)
        for (int c = 0; c < 3; ++c) io->translation[c] += w * (tr[c] - (bind ? bind->translation[c] : 0.0f));
    if (parts & 4u)
        for (int c = 0; c < 3; ++c) {
            const float s = bind && bind->scale[c] != 0.0f ? sc[c] / bind->scale[c] : sc[c];
            io->scale[c] *= (1.0f - w) + w * s;
        }
}

void CCompressedMotionData::SampleCamera(std::uint32_t e, float* eye, float* target, float* roll, float* fov,
                                         float* extra, std::uint32_t t) const {
    if (e >= entryCount) return;
    for (std::uint32_t j = 0; j < TrackCountOf(e); ++j) {
        const std::uint8_t* track = TrackOf(e, j);
        float v[3];
        EvaluateTrack(v, track, t);
        switch (compressedLoad<std::uint16_t>(track)) {
            case 0:
                if (eye) eye[0] = v[0], eye[1] = v[1], eye[2] = v[2], eye[3] = 1.0f;
                break;
            case 1:
                if (target) target[0] = v[0], target[1] = v[1], target[2] = v[2], target[3] = 1.0f;
                break;
            case 2:
                if (roll) *roll = v[0];
                if (fov) *fov = v[1];
                if (extra) *extra = v[2];
                break;
            default: break;
        }
    }
}

void CCompressedMotionData::SampleEntryValues(float* out, std::int32_t n, std::uint32_t t) const {
    for (std::int32_t e = 0; e < n && std::uint32_t(e) < entryCount; ++e) {
        const std::uint8_t* track = TrackOf(std::uint32_t(e), 0);
        if (track) EvaluateTrack(out + 3 * e, track, t);
    }
}

namespace {

std::int32_t compressedFindEntry(const CCompressedMotionData& m, std::uint32_t id) {
    for (std::uint32_t e = 0; e < m.EntryCount(); ++e)
        if (m.EntryId(e) == id) return std::int32_t(e);
    return -1;
}

}  // namespace

bool CCompressedMotionData::SampleMatrixById(Matrix4* out, std::uint32_t id, float seconds) const {
    const std::int32_t e = compressedFindEntry(*this, id);
    if (e < 0) return false;
    SampleMatrix(out, std::uint32_t(e), FrameTime(seconds));
    return true;
}

bool CCompressedMotionData::SampleRotationById(Quaternion* out, std::uint32_t id, float seconds) const {
    const std::int32_t e = compressedFindEntry(*this, id);
    float r[3], tr[3], sc[3];
    if (e < 0 || !(SampleParts(std::uint32_t(e), FrameTime(seconds), r, tr, sc) & 1u)) return false;
    RotationVectorToQuaternion(out, r);
    return true;
}

bool CCompressedMotionData::SampleTranslationById(Vector4* out, std::uint32_t id, float seconds) const {
    const std::int32_t e = compressedFindEntry(*this, id);
    float r[3], tr[3], sc[3];
    if (e < 0 || !(SampleParts(std::uint32_t(e), FrameTime(seconds), r, tr, sc) & 2u)) return false;
    *out = Vector4{tr[0], tr[1], tr[2], 1.0f};
    return true;
}

// ---- rotation vectors ----

Quaternion* RotationVectorToQuaternion(Quaternion* out, const float v[3]) {
    const float a = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    float s, c;
    sinCos(a * 0.5f, &s, &c);
    const float k = a > kCompressedNearZero ? s / a : 0.5f;
    *out = Quaternion{v[0] * k, v[1] * k, v[2] * k, c};
    return out;
}

void QuaternionToRotationVector(float out[4], const Quaternion& q) {
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    const float k = l > kCompressedNearZero ? 2.0f * std::atan2(l, q.w) / l : 2.0f;
    out[0] = q.x * k, out[1] = q.y * k, out[2] = q.z * k, out[3] = 0.0f;
}

void SlerpRotationVectors(float out[4], const float a[3], const float b[3], float w) {
    Quaternion qa, qb, q;
    RotationVectorToQuaternion(&qa, a);
    RotationVectorToQuaternion(&qb, b);
    Quaternion::slerp(&q, qa, qb, w);
    QuaternionToRotationVector(out, q);
}

Matrix4* RotationVectorToMatrix(Matrix4* out, const float v[3]) {
    const float a = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (a <= kCompressedNearZero) {
        *out = Matrix4::identity();
        return out;
    }
    const Vector3 axis{v[0] / a, v[1] / a, v[2] / a};
    return MatrixRotationAxis(out, &axis, a);
}

}  // namespace vexa
