#pragma once
// The two rings of GPU queries a render context keeps for profiling:
// timestamps and pipeline statistics, one set per frame in flight, read a
// few frames after they were issued so that reading never waits.
#include <cstdint>
#include <vector>

namespace platform {
class GpuContext;
class GpuDevice;
class GpuQuery;
}  // namespace platform

namespace vexa {

// The eleven counters of a pipeline-statistics result.
struct SPipelineStatistics {
    uint64_t inputVertices = 0, inputPrimitives = 0, vertexInvocations = 0, geometryInvocations = 0,
             geometryPrimitives = 0, clipperInvocations = 0, clipperPrimitives = 0, pixelInvocations = 0,
             hullInvocations = 0, domainInvocations = 0, computeInvocations = 0;
};

class CQueryRings {
public:
    ~CQueryRings() { Release(); }
    // `frames` sets of `timestamps` and `statistics` queries issued on
    // `context`. False (with the failing code in `*error`) when one cannot
    // be made; what was made stays until Release.
    bool Create(platform::GpuDevice* device, platform::GpuContext* context, uint32_t frames, uint32_t timestamps,
                uint32_t statistics, int32_t* error);
    void Release();

    // False when query i of the current set was issued (or begun, or is not
    // begun-and-unended) already, or i is out of range.
    bool IssueTimestamp(uint32_t i);
    bool BeginPipelineStatistics(uint32_t i);
    bool EndPipelineStatistics(uint32_t i);
    uint64_t GetTimestamp(uint32_t i) const { return i < timestampResults_.size() ? timestampResults_[i] : 0; }
    bool GetPipelineStatistics(uint32_t i, SPipelineStatistics* out) const;
    uint64_t Frequency() const { return frequency_; }
    uint32_t FrameIndex() const { return frame_; }

    // End of a frame: advance to the oldest set and read what it holds
    // without waiting (zeros for what is not ready, not issued, or when the
    // frame was disjoint).
    void Collect(bool valid, uint64_t frequency);

private:
    platform::GpuContext* context_ = nullptr;
    uint32_t frames_ = 0, timestamps_ = 0, statistics_ = 0, frame_ = 0;
    uint64_t frequency_ = 1;
    std::vector<platform::GpuQuery*> timestampQueries_;  // frames x timestamps
    std::vector<uint8_t> issued_;
    std::vector<uint64_t> timestampResults_;
    std::vector<platform::GpuQuery*> statisticsQueries_;
    std::vector<uint8_t> states_;  // bit 0 begun, bit 1 ended
    std::vector<SPipelineStatistics> statisticsResults_;
};

}  // namespace vexa
