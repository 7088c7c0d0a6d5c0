#pragma once
// Morph targets (".g1h"): sets of target shapes, each a complete model file
// of which the float3 positions and normals of vertex stream set 0 are kept,
// and the morph state that blends them into a model's vertex buffers on the
// CPU from per-target weights.
#include <cstdint>
#include <vector>

#include "engine/core/CResource.h"

namespace vexa {

class CCompressedMotionData;
class CGraphicsDevice;
class CModelData;
class CMotionData;
class ICreateModelDataCallBack;
class IInputStream;
class IMemoryAllocator;
struct S_G1M_VERTEX_STREAM;

// Positions (offsets for targets) and normals as x, y, z, 0.
struct S_MORPH_RECORD {
    std::vector<float> positions;
    std::vector<float> normals;
    bool hasPositions = false;
    bool hasNormals = false;
};

struct S_MORPH_SET {
    static constexpr std::uint32_t kMaxTargets = 128;
    S_MORPH_RECORD base;
    bool hasBase = false;
    std::vector<S_MORPH_RECORD> targets;
    std::uint16_t streamSet = 0;
    std::int32_t positionStream = -1, normalStream = -1;
    std::int32_t positionOffset = -1, normalOffset = -1;

    // The model's stream the blend writes: positions', else normals'.
    std::int32_t OutputStream() const { return positionStream >= 0 ? positionStream : normalStream; }
    // Base from the morphed model's vertex stream set; false when the set
    // has a base already, names no stream set, or a target's vertex count
    // differs from the base's.
    bool BuildBase(const CModelData* data);
    // Blends into the vertex buffer of stream table entry OutputStream().
    bool Blend(S_G1M_VERTEX_STREAM* streams, std::uint32_t streamCount, const float* weights,
               std::uint32_t count) const;
};

class CMorphData : public CResource {
public:
    // Null for a short file, a wrong magic or version (file or set), more
    // than 128 targets in a set, a group table beyond the sets, or a target
    // that is no model. With a model data every set's base is built.
    static CMorphData* Create(IInputStream* stream, const CModelData* data, CGraphicsDevice* device,
                              IMemoryAllocator* allocator, ICreateModelDataCallBack* callback);
    void Destroy() override;
    bool BuildBases(const CModelData* data);

    IMemoryAllocator* allocator = nullptr;
    std::vector<S_MORPH_SET> sets;
    std::vector<std::uint16_t> groupCounts, groupFirst;

private:
    CMorphData() : CResource(0) {}
    ~CMorphData() override;
};

// A model object's morph state (CPU blending): private copies of the
// morphed streams, blended and then exchanged with the caller's table.
class CMorphInstance : public CResource {
public:
    static CMorphInstance* Create(CModelData* data, CMorphData* morph, IMemoryAllocator* allocator);
    void Destroy() override;

    // Blends set `set` with count weights and swaps the blended buffer into
    // the caller's stream table.
    bool SetWeights(S_G1M_VERTEX_STREAM* streams, std::uint32_t set, const float* weights, std::uint32_t count);
    void SetGroupWeights(S_G1M_VERTEX_STREAM* streams, const float* weights, std::uint32_t group);
    // "_A1G" of kind 4: weight i from float track i of entry 0 at t.
    void ApplyMotion(S_G1M_VERTEX_STREAM* streams, const CMotionData* motion, float t);
    // "_A2G" with id flags 2: three weights per entry in order.
    void ApplyCompressedMotion(S_G1M_VERTEX_STREAM* streams, const CCompressedMotionData* motion, float t);

    IMemoryAllocator* allocator = nullptr;
    CMorphData* morph = nullptr;
    CModelData* model = nullptr;
    S_G1M_VERTEX_STREAM* privateStreams = nullptr;
    std::uint32_t streamCount = 0;

private:
    CMorphInstance() : CResource(0) {}
    ~CMorphInstance() override;
    void GroupRange(std::uint32_t group, std::uint32_t* first, std::uint32_t* count) const;
};

}  // namespace vexa
