#pragma once
// Per-instance vertex streams of instanced drawing: up to four streams, each
// with up to three rotating buffer copies, optional CPU staging copies, and
// registered instance records that are handed write ranges.
#include <cstdint>

#include "engine/core/CResource.h"

struct Matrix4;

namespace vexa {

class CModelData;
class CVertexBuffer;
class IMemoryAllocator;
class CInstanceBufferSet;
struct S_VERTEX_ELEMENT;

// Rows of the instance world matrix as float4 elements of one stream (three
// rows, or four with `fourRows`); returns the element count.
std::uint32_t DeclareInstanceMatrix(S_VERTEX_ELEMENT* out, std::uint16_t stream, const std::uint8_t usage[4],
                                    const std::uint8_t usageIndex[4], bool fourRows);

struct CInstanceRecord {
    std::uint16_t counts[16] = {};
    std::uint16_t offsets[16] = {};
    std::uint64_t key = 0;
    CInstanceRecord* next = nullptr;
    std::uint16_t* counter = nullptr;
    CInstanceBufferSet* set = nullptr;

    // offset[k] = counter + counts[0..k-1]; the counter then advances by all 16.
    void AssignRanges();
};

using InstanceWriteCallback = bool (*)(void* context, std::uint32_t slot, const Matrix4& world, const float* colour);

class CInstanceBufferSet : public CResource {
public:
    static constexpr std::uint32_t kMaxStreams = 4;
    static constexpr std::uint32_t kCopies = 3;

    // Streams, stride and instances per batch from the model data's
    // extension; null without a device or when a buffer cannot be made.
    static CInstanceBufferSet* Create(const CModelData* data, std::uint32_t bufferUsage, std::uint32_t copiesMinusOne,
                                      IMemoryAllocator* allocator, std::uint32_t extraBatches);
    void Destroy() override;

    bool CreateStaging(IMemoryAllocator* stagingAllocator);
    void ReleaseStaging();
    // Setting a callback maps the write row's buffers (staging copies in
    // staging mode); clearing it unmaps them or marks the copies dirty. A
    // set of a single buffer per stream also records its callback, so its
    // clear unmaps what its set mapped.
    void SetWriteTarget(InstanceWriteCallback callback, bool mapNow);

    void AddRecord(std::uint64_t key, CInstanceRecord* record);
    CInstanceRecord* FindRecord(std::uint64_t key) const;
    void RemoveRecord(std::uint64_t key);

    IMemoryAllocator* allocator = nullptr;
    CVertexBuffer* buffers[kCopies][kMaxStreams] = {};
    std::uint16_t stride = 0;
    std::uint8_t slots[kMaxStreams] = {};
    std::uint8_t streamCount = 0;
    std::uint8_t writeRow = 0;
    std::uint8_t copiesMinusOne = 0;
    std::uint16_t counter = 0;
    CInstanceRecord* records = nullptr;
    InstanceWriteCallback callback = nullptr;
    void* mapped[kMaxStreams] = {};
    std::uint8_t stagingMode = 0;
    IMemoryAllocator* stagingAllocator = nullptr;
    void* staging[kCopies][kMaxStreams] = {};
    std::uint8_t dirty[kCopies][kMaxStreams] = {};

private:
    CInstanceBufferSet() : CResource(0) {}
    ~CInstanceBufferSet() override;
};

// The fill callback of the matrix form: the columns of W as three float4 at
// instance offsets[slot] + counts[slot] of the record's set's mapped stream 0
// (four with a colour, white without one). True when the slot's count was 0.
bool WriteInstanceMatrix(const CInstanceRecord& record, std::uint32_t slot, const Matrix4& world,
                         const float* colour, bool fourRows);

}  // namespace vexa
