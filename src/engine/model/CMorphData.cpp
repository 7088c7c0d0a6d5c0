#include "engine/model/CMorphData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/IInputStream.h"
#include "engine/graphics/BufferLock.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/model/CCompressedMotionData.h"
#include "engine/model/CModelData.h"
#include "engine/model/CMotionData.h"

namespace vexa {

namespace {

// Counts what passes, so the reader knows where each set block ends.
class MorphCountingStream : public IInputStream {
public:
    explicit MorphCountingStream(IInputStream* inner) : inner_(inner) {}
    std::uint64_t ReadByte(std::uint8_t* dst) override {
        const std::uint64_t n = inner_->ReadByte(dst);
        position += n;
        return n;
    }
    std::uint64_t Read(void* dst, std::uint64_t offset, std::uint64_t n) override {
        const std::uint64_t got = inner_->Read(dst, offset, n);
        position += got;
        return got;
    }
    std::uint64_t Skip(std::uint64_t n) override {
        const std::uint64_t got = inner_->Skip(n);
        position += got;
        return got;
    }
    bool ReadAll(void* dst, std::uint64_t n) {
        std::uint64_t done = 0;
        while (done < n) {
            const std::uint64_t got = Read(dst, done, n - done);
            if (got == 0) return false;
            done += got;
        }
        return true;
    }
    bool SkipTo(std::uint64_t target) {
        if (target < position) return false;
        const std::uint64_t n = target - position;
        return Skip(n) == n;
    }
    std::uint64_t position = 0;

private:
    IInputStream* inner_;
};

// POSITION (usage 0) and NORMAL (usage 3) float3 elements of a stream set
// into a record; the stream numbers and offsets found go to *streams, *offsets.
bool morphExtract(const CModelData* data, std::uint32_t setIndex, S_MORPH_RECORD* out, std::int32_t streams[2],
                  std::int32_t offsets[2]) {
    streams[0] = streams[1] = offsets[0] = offsets[1] = -1;
    if (!data || setIndex >= data->streamSetCount) return false;
    const S_G1M_VERTEX_STREAM_SET& set = data->streamSets[setIndex];
    if (!set.declaration) return false;
    for (std::uint32_t e = 0; e < set.declaration->count(); ++e) {
        const S_VERTEX_ELEMENT& el = set.declaration->elements()[e];
        const int which = el.usage == 0 ? 0 : el.usage == 3 ? 1 : -1;
        if (which < 0 || el.type != 2 || el.stream < 0 || std::uint32_t(el.stream) >= set.streamCount) continue;
        const std::uint32_t vs = set.streams[el.stream];
        if (vs >= data->vertexStreamCount) continue;
        const S_G1M_VERTEX_STREAM& stream = data->vertexStreams[vs];
        if (!stream.buffer || stream.stride == 0 || std::uint32_t(el.offset) + 12 > stream.stride) continue;
        const std::uint64_t count = stream.buffer->size() / stream.stride;
        std::vector<float>& dst = which == 0 ? out->positions : out->normals;
        dst.assign(std::size_t(count) * 4, 0.0f);
        void* bytes = nullptr;
        stream.buffer->Lock(&bytes, kLockRead);
        if (!bytes) return false;
        for (std::uint64_t v = 0; v < count; ++v)
            std::memcpy(&dst[std::size_t(v) * 4], static_cast<const std::uint8_t*>(bytes) + v * stream.stride + el.offset, 12);
        stream.buffer->Unlock();
        (which == 0 ? out->hasPositions : out->hasNormals) = true;
        streams[which] = std::int32_t(vs);
        offsets[which] = el.offset;
    }
    return true;
}

bool morphReadSet(MorphCountingStream& in, S_MORPH_SET& set, std::uint64_t blockEnd, CGraphicsDevice* device,
                  IMemoryAllocator* allocator, ICreateModelDataCallBack* callback) {
    const std::uint64_t start = in.position;
    std::uint8_t head[20];
    if (!in.ReadAll(head, 20) || std::memcmp(head, "PH1G", 4) != 0 || std::memcmp(head + 4, "0100", 4) != 0)
        return false;
    std::uint32_t used;
    std::uint16_t streamSet, targets;
    std::memcpy(&used, head + 8, 4);
    std::memcpy(&streamSet, head + 14, 2);
    std::memcpy(&targets, head + 16, 2);
    if (targets > S_MORPH_SET::kMaxTargets) return false;
    set.streamSet = streamSet;
    if (in.Skip(4ull * targets) != 4ull * targets) return false;
    for (std::uint32_t i = 0; i < targets; ++i) {
        CModelData* target = CModelData::CreateModelData(&in, device, allocator, callback);
        if (!target) return false;
        S_MORPH_RECORD record;
        std::int32_t streams[2], offsets[2];
        const bool ok = morphExtract(target, 0, &record, streams, offsets);
        target->Release();
        if (!ok) return false;
        set.targets.push_back(std::move(record));
    }
    // The rest of the block (beyond its used bytes) is passed over.
    const std::uint64_t end = std::max<std::uint64_t>(start + used, in.position);
    return in.SkipTo(std::min(end, blockEnd)) && in.SkipTo(blockEnd);
}

}  // namespace

bool S_MORPH_SET::BuildBase(const CModelData* data) {
    if (hasBase) return false;
    std::int32_t streams[2], offsets[2];
    S_MORPH_RECORD b;
    if (!morphExtract(data, streamSet, &b, streams, offsets)) return false;
    const bool anyPositions = std::any_of(targets.begin(), targets.end(), [](const S_MORPH_RECORD& r) { return r.hasPositions; });
    const bool anyNormals = std::any_of(targets.begin(), targets.end(), [](const S_MORPH_RECORD& r) { return r.hasNormals; });
    // Every target must carry as many vertices as the base it blends into.
    for (const S_MORPH_RECORD& t : targets) {
        if (t.hasPositions && (!b.hasPositions || t.positions.size() != b.positions.size())) return false;
        if (t.hasNormals && (!b.hasNormals || t.normals.size() != b.normals.size())) return false;
    }
    positionStream = anyPositions ? streams[0] : -1;
    positionOffset = anyPositions ? offsets[0] : -1;
    normalStream = anyNormals ? streams[1] : -1;
    normalOffset = anyNormals ? offsets[1] : -1;
    base = std::move(b);
    hasBase = true;
    return true;
}

bool S_MORPH_SET::Blend(S_G1M_VERTEX_STREAM* streams, std::uint32_t streamCount, const float* weights,
                        std::uint32_t count) const {
    const std::int32_t out = OutputStream();
    if (!hasBase || out < 0 || std::uint32_t(out) >= streamCount || !streams[out].buffer) return false;
    if (positionStream >= 0 && normalStream >= 0 && positionStream != normalStream) return false;
    CVertexBuffer* buffer = streams[out].buffer;
    const std::uint32_t stride = streams[out].stride;
    if (!stride) return false;
    const std::uint64_t vertices = buffer->size() / stride;
    void* mapped = nullptr;
    buffer->Lock(&mapped, kLockReadWrite);
    if (!mapped) return false;
    auto* bytes = static_cast<std::uint8_t*>(mapped);
    const std::uint32_t n = std::min<std::uint32_t>(count, std::uint32_t(targets.size()));
    auto active = [&](std::uint32_t i) { return weights[i] < -0.0011920929f || weights[i] > 0.0011920929f; };
    if (positionOffset >= 0 && std::uint32_t(positionOffset) + 12 <= stride) {
        const std::uint64_t limit = std::min<std::uint64_t>(vertices, base.positions.size() / 4);
        for (std::uint64_t v = 0; v < limit; ++v) {
            float p[3] = {base.positions[v * 4], base.positions[v * 4 + 1], base.positions[v * 4 + 2]};
            for (std::uint32_t i = 0; i < n; ++i)
                if (targets[i].hasPositions && active(i))
                    for (int c = 0; c < 3; ++c) p[c] += weights[i] * targets[i].positions[v * 4 + c];
            std::memcpy(bytes + v * stride + positionOffset, p, 12);
        }
    }
    if (normalOffset >= 0 && std::uint32_t(normalOffset) + 12 <= stride) {
        const std::uint64_t limit = std::min<std::uint64_t>(vertices, base.normals.size() / 4);
        for (std::uint64_t v = 0; v < limit; ++v) {
            float q[3] = {base.normals[v * 4], base.normals[v * 4 + 1], base.normals[v * 4 + 2]};
            for (std::uint32_t i = 0; i < n; ++i)
                if (targets[i].hasNormals && active(i))
                    for (int c = 0; c < 3; ++c) q[c] += weights[i] * (targets[i].normals[v * 4 + c] - base.normals[v * 4 + c]);
            const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
            if (len > 0.0f)
                for (float& c : q) c /= len;
            std::memcpy(bytes + v * stride + normalOffset, q, 12);
        }
    }
    buffer->Unlock();
    return true;
}

CMorphData* CMorphData::Create(IInputStream* stream, const CModelData* data, CGraphicsDevice* device,
                               IMemoryAllocator* allocator, ICreateModelDataCallBack* callback) {
    if (!allocator) {
        CSystem* system = CSystem::Get();
        allocator = system ? system->GetAllocator() : nullptr;
    }
    if (!stream || !allocator) return nullptr;
    MorphCountingStream in(stream);
    std::uint8_t head[20] = {};
    if (!in.ReadAll(head, 16) || std::memcmp(head, "_H1G", 4) != 0) return nullptr;
    const bool v0 = std::memcmp(head + 4, "0200", 4) == 0, v1 = std::memcmp(head + 4, "1200", 4) == 0,
               v2 = std::memcmp(head + 4, "2200", 4) == 0;
    if (!v0 && !v1 && !v2) return nullptr;
    if (!v0 && !in.ReadAll(head + 16, 4)) return nullptr;
    std::uint32_t fileSize;
    std::uint16_t headerSize, setCount;
    std::memcpy(&fileSize, head + 8, 4);
    std::memcpy(&headerSize, head + 12, 2);
    std::memcpy(&setCount, head + 14, 2);
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t i = 0; i < setCount; ++i) {
        std::uint32_t o;
        if (!in.ReadAll(&o, 4)) return nullptr;
        offsets.push_back(o);
    }
    if (!in.SkipTo((std::uint64_t(headerSize) + 4ull * setCount + 15) & ~std::uint64_t(15))) return nullptr;
    const AllocInfo info{kModelDataAllocTag, 0, nullptr};
    void* memory = allocator->AlignZero(sizeof(CMorphData), 16, &info);
    if (!memory) return nullptr;
    auto* m = new (memory) CMorphData();
    m->allocator = allocator;
    m->AddRef();
    bool ok = true;
    if (v2) {
        std::uint16_t groups = 0;
        ok = in.ReadAll(&groups, 2);
        std::uint32_t first = 0;
        for (std::uint32_t g = 0; ok && g < groups; ++g) {
            std::uint16_t count = 0;
            ok = in.ReadAll(&count, 2);
            m->groupCounts.push_back(count);
            m->groupFirst.push_back(std::uint16_t(first));
            first += count;
        }
        ok = ok && first <= setCount;  // groups cover only sets that exist
    }
    m->sets.resize(setCount);
    for (std::uint32_t i = 0; ok && i < setCount; ++i) {
        const std::uint64_t blockEnd = i + 1 < setCount ? offsets[i + 1] : fileSize;
        ok = in.SkipTo(offsets[i]) && morphReadSet(in, m->sets[i], blockEnd, device, allocator, callback);
    }
    if (ok && data) ok = m->BuildBases(data);
    if (!ok) {
        m->Release();
        return nullptr;
    }
    return m;
}

bool CMorphData::BuildBases(const CModelData* data) {
    for (S_MORPH_SET& set : sets)
        if (!set.BuildBase(data)) return false;
    return true;
}

CMorphData::~CMorphData() = default;

void CMorphData::Destroy() {
    IMemoryAllocator* owner = allocator;
    this->~CMorphData();
    owner->Free(this);
}

// ---- morph state ----

CMorphInstance* CMorphInstance::Create(CModelData* data, CMorphData* morph, IMemoryAllocator* allocator) {
    if (!data || !morph) return nullptr;
    if (!allocator) allocator = morph->allocator;
    std::vector<std::uint32_t> own;
    for (const S_MORPH_SET& s : morph->sets)
        if (s.OutputStream() >= 0) own.push_back(std::uint32_t(s.OutputStream()));
    S_G1M_VERTEX_STREAM* copy = data->CopyVertexStreams(allocator, own.data(), std::uint32_t(own.size()));
    if (!copy) return nullptr;
    const AllocInfo info{kModelDataAllocTag, 0, nullptr};
    void* memory = allocator->AlignZero(sizeof(CMorphInstance), 16, &info);
    if (!memory) {
        CModelData::FreeVertexStreamCopy(copy, data->vertexStreamCount, allocator);
        return nullptr;
    }
    auto* m = new (memory) CMorphInstance();
    m->allocator = allocator;
    m->morph = morph;
    morph->AddRef();
    m->model = data;
    m->privateStreams = copy;
    m->streamCount = data->vertexStreamCount;
    m->AddRef();
    return m;
}

CMorphInstance::~CMorphInstance() {
    CModelData::FreeVertexStreamCopy(privateStreams, streamCount, allocator);
    if (morph) morph->Release();
}

void CMorphInstance::Destroy() {
    IMemoryAllocator* owner = allocator;
    this->~CMorphInstance();
    owner->Free(this);
}

bool CMorphInstance::SetWeights(S_G1M_VERTEX_STREAM* streams, std::uint32_t set, const float* weights,
                                std::uint32_t count) {
    if (!streams || set >= morph->sets.size()) return false;
    const S_MORPH_SET& s = morph->sets[set];
    if (!s.Blend(privateStreams, streamCount, weights, count)) return false;
    // The caller's table takes the blended buffer; ours keeps its previous one.
    const std::int32_t out = s.OutputStream();
    std::swap(streams[out].buffer, privateStreams[out].buffer);
    return true;
}

void CMorphInstance::GroupRange(std::uint32_t group, std::uint32_t* first, std::uint32_t* count) const {
    if (morph->groupCounts.empty()) {
        *first = group;
        *count = group < morph->sets.size() ? 1 : 0;
        return;
    }
    if (group >= morph->groupCounts.size()) {
        *first = *count = 0;
        return;
    }
    *first = morph->groupFirst[group];
    *count = morph->groupCounts[group];
}

void CMorphInstance::SetGroupWeights(S_G1M_VERTEX_STREAM* streams, const float* weights, std::uint32_t group) {
    std::uint32_t first, count;
    GroupRange(group, &first, &count);
    for (std::uint32_t i = first; i < first + count && i < morph->sets.size(); ++i)
        SetWeights(streams, i, weights, std::uint32_t(morph->sets[i].targets.size()));
}

void CMorphInstance::ApplyMotion(S_G1M_VERTEX_STREAM* streams, const CMotionData* motion, float t) {
    if (!motion || motion->Kind() != 4) return;
    t = std::clamp(t, 0.0f, motion->Duration());
    std::vector<float> weights(S_MORPH_SET::kMaxTargets, 0.0f);
    const std::uint32_t tracks = std::min<std::uint32_t>(motion->TrackCount(0), S_MORPH_SET::kMaxTargets);
    for (std::uint32_t i = 0; i < tracks; ++i) motion->SampleFloat(&weights[i], i, t);
    SetGroupWeights(streams, weights.data(), motion->MorphGroup());
}

void CMorphInstance::ApplyCompressedMotion(S_G1M_VERTEX_STREAM* streams, const CCompressedMotionData* motion,
                                           float t) {
    if (!motion || motion->idFlags != 2) return;
    const std::uint32_t entries = std::min<std::uint32_t>(motion->EntryCount(), S_MORPH_SET::kMaxTargets);
    std::vector<float> weights(3 * std::size_t(entries) + 3, 0.0f);
    motion->SampleEntryValues(weights.data(), std::int32_t(entries), motion->FrameTime(t));
    weights.resize(std::max<std::size_t>(weights.size(), S_MORPH_SET::kMaxTargets), 0.0f);
    SetGroupWeights(streams, weights.data(), motion->extraFlags);
}

}  // namespace vexa
