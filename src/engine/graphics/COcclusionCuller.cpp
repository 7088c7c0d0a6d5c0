#include "engine/graphics/COcclusionCuller.h"

#include <cmath>
#include <cstring>

#include "engine/fs/IInputStream.h"

namespace vexa {
namespace {

std::int32_t distance(const S_OCCLUDER* from, const S_OCCLUDER* to) {
    return to ? static_cast<std::int32_t>(to - from) : 0;
}

std::uint32_t readU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

}  // namespace

COcclusionCuller::COcclusionCuller(std::uint32_t capacity)
    : records_(new S_OCCLUDER[capacity]()), capacity_(capacity) {
    Reset();
}

COcclusionCuller::~COcclusionCuller() = default;

void COcclusionCuller::Reset() {
    for (std::uint32_t i = 0; i < capacity_; ++i) {
        S_OCCLUDER& r = records_[i];
        r.id = kNoId;
        r.prev = 0;
        r.next = i + 1 < capacity_ ? 1 : 0;
    }
    free_ = capacity_ ? &records_[0] : nullptr;
    used_ = nullptr;
    activeCount_ = 0;
    valid_ = 0;
}

S_OCCLUDER* COcclusionCuller::Take() {
    S_OCCLUDER* r = free_;
    if (!r) return nullptr;
    free_ = r->next ? r + r->next : nullptr;
    r->next = distance(r, used_);
    r->prev = 0;
    if (used_) used_->prev = distance(used_, r);
    used_ = r;
    return r;
}

S_OCCLUDER* COcclusionCuller::Free(S_OCCLUDER* r) {
    S_OCCLUDER* next = r->next ? r + r->next : nullptr;
    S_OCCLUDER* prev = r->prev ? r + r->prev : nullptr;
    if (prev) prev->next = distance(prev, next);
    else used_ = next;
    if (next) next->prev = distance(next, prev);
    r->id = kNoId;
    r->prev = 0;
    r->next = distance(r, free_);
    free_ = r;
    return next;
}

std::uint32_t COcclusionCuller::IndexOf(const S_OCCLUDER* record) const {
    return static_cast<std::uint32_t>(record - records_.get());
}

bool COcclusionCuller::CheckId(std::uint32_t id) const { return id < capacity_ && records_[id].id == id; }

std::uint32_t COcclusionCuller::AddOccluder(const float corners[16]) {
    S_OCCLUDER* r = Take();
    if (!r) return kNoId;
    std::memcpy(r->points, corners, sizeof r->points);
    r->fromFile = 0;
    r->enabled = 1;
    r->id = IndexOf(r);
    ++activeCount_;
    valid_ = 0;
    return r->id;
}

std::int32_t COcclusionCuller::LoadOccluderFile(IInputStream* stream) {
    if (!stream) return -1;
    std::uint8_t header[16];
    if (stream->Read(header, 0, sizeof header) != sizeof header) return -1;
    if (std::memcmp(header, "_COV", 4) != 0 || std::memcmp(header + 4, "0100", 4) != 0) return -1;
    const std::uint64_t fileSize = readU32(header + 8);
    const std::uint64_t count = readU32(header + 12);
    if (count == 0 || fileSize < 16 || fileSize - 16 != count * 64) return -1;
    if (activeCount_ + count > capacity_) return -1;

    std::uint32_t provisional = kNoId;
    S_OCCLUDER* last = nullptr;
    for (std::uint64_t i = 0; i < count; ++i) {
        S_OCCLUDER* r = Take();
        if (provisional == kNoId) provisional = IndexOf(r);
        r->id = provisional;
        r->fromFile = 1;
        r->enabled = 1;
        if (stream->Read(r->points, 0, sizeof r->points) != sizeof r->points) {
            // The records of this file are consecutive at the head of the used list.
            for (S_OCCLUDER* p = used_; p && p->id == provisional;) p = Free(p);
            return -1;
        }
        for (auto& point : r->points) point[3] = 1.0f;
        last = r;
    }
    const std::uint32_t id = IndexOf(last);
    for (S_OCCLUDER* p = last; p && p->id == provisional; p = p->next ? p + p->next : nullptr) p->id = id;
    activeCount_ += static_cast<std::uint32_t>(count);
    valid_ = 0;
    return static_cast<std::int32_t>(id);
}

bool COcclusionCuller::RemoveOccluder(std::uint32_t id) {
    if (!CheckId(id)) return false;
    for (S_OCCLUDER* p = &records_[id]; p && p->id == id;) {
        p = Free(p);
        --activeCount_;
    }
    valid_ = 0;
    return true;
}

bool COcclusionCuller::SetOccluderEnabled(std::uint32_t id, std::uint8_t enabled) {
    if (!CheckId(id)) return false;
    for (S_OCCLUDER* p = &records_[id]; p && p->id == id; p = p->next ? p + p->next : nullptr) {
        if (p->enabled != enabled) valid_ = 0;
        p->enabled = enabled;
    }
    return true;
}

S_OCCLUDER* COcclusionCuller::GetEditableOccluder(std::uint32_t id) {
    if (!CheckId(id) || records_[id].fromFile) return nullptr;
    return &records_[id];
}

bool COcclusionCuller::SetOccluderQuad(std::uint32_t id, const float corners[16]) {
    S_OCCLUDER* r = GetEditableOccluder(id);
    if (!r) return false;
    if (std::memcmp(r->points, corners, sizeof r->points) != 0) valid_ = 0;
    std::memcpy(r->points, corners, sizeof r->points);
    return true;
}

bool IsQuadPlanar(const float c[16]) {
    auto normal = [&](int a, int b, int d, float n[3]) {
        const float u[3] = {c[4 * b] - c[4 * a], c[4 * b + 1] - c[4 * a + 1], c[4 * b + 2] - c[4 * a + 2]};
        const float v[3] = {c[4 * d] - c[4 * a], c[4 * d + 1] - c[4 * a + 1], c[4 * d + 2] - c[4 * a + 2]};
        n[0] = u[1] * v[2] - u[2] * v[1];
        n[1] = u[2] * v[0] - u[0] * v[2];
        n[2] = u[0] * v[1] - u[1] * v[0];
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (len > 0.0f)
            for (int i = 0; i < 3; ++i) n[i] /= len;
    };
    float n0[3], n1[3];
    normal(0, 1, 2, n0);
    normal(1, 2, 3, n1);
    return n0[0] * n1[0] + n0[1] * n1[1] + n0[2] * n1[2] >= 0.98489773f;
}

}  // namespace vexa
