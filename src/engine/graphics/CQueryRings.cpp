#include "engine/graphics/CQueryRings.h"

#include "engine/graphics/GraphicsErrorText.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

bool CQueryRings::Create(platform::GpuDevice* device, platform::GpuContext* context, uint32_t frames,
                         uint32_t timestamps, uint32_t statistics, int32_t* error) {
    Release();
    context_ = context;
    frames_ = frames;
    auto make = [&](platform::GpuQueryKind kind, uint32_t count, const char* name,
                    std::vector<platform::GpuQuery*>& out) {
        out.assign(size_t(frames) * count, nullptr);
        for (uint32_t f = 0; f < frames; ++f)
            for (uint32_t i = 0; i < count; ++i) {
                platform::GpuQuery*& q = out[size_t(f) * count + i];
                const int32_t hr = device->createQuery(kind, &q);
                if (hr != platform::GPU_OK) {
                    if (error) *error = hr;
                    return false;
                }
                SetDebugObjectNameF(q, name, int(f), int(i));
            }
        return true;
    };
    if (timestamps) {
        timestamps_ = timestamps;
        issued_.assign(size_t(frames) * timestamps, 0);
        timestampResults_.assign(timestamps, 0);
        if (!make(platform::GpuQueryKind::Timestamp, timestamps, "TimeStamp[%d][%d]", timestampQueries_))
            return false;
    }
    if (statistics) {
        statistics_ = statistics;
        states_.assign(size_t(frames) * statistics, 0);
        statisticsResults_.assign(statistics, SPipelineStatistics{});
        if (!make(platform::GpuQueryKind::PipelineStatistics, statistics, "PipelineStatistics[%d][%d]",
                  statisticsQueries_))
            return false;
    }
    return true;
}

void CQueryRings::Release() {
    for (platform::GpuQuery* q : timestampQueries_)
        if (q) q->release();
    for (platform::GpuQuery* q : statisticsQueries_)
        if (q) q->release();
    timestampQueries_.clear();
    statisticsQueries_.clear();
    issued_.clear();
    states_.clear();
    timestampResults_.clear();
    statisticsResults_.clear();
    timestamps_ = statistics_ = 0;
}

bool CQueryRings::IssueTimestamp(uint32_t i) {
    if (i >= timestamps_) return false;
    const size_t at = size_t(frame_) * timestamps_ + i;
    if (issued_[at]) return false;
    context_->end(timestampQueries_[at]);
    issued_[at] = 1;
    return true;
}

bool CQueryRings::BeginPipelineStatistics(uint32_t i) {
    if (i >= statistics_) return false;
    const size_t at = size_t(frame_) * statistics_ + i;
    if (states_[at] & 1) return false;
    context_->begin(statisticsQueries_[at]);
    states_[at] |= 1;
    return true;
}

bool CQueryRings::EndPipelineStatistics(uint32_t i) {
    if (i >= statistics_) return false;
    const size_t at = size_t(frame_) * statistics_ + i;
    if (states_[at] != 1) return false;
    context_->end(statisticsQueries_[at]);
    states_[at] |= 2;
    return true;
}

bool CQueryRings::GetPipelineStatistics(uint32_t i, SPipelineStatistics* out) const {
    if (i >= statisticsResults_.size() || !out) return false;
    *out = statisticsResults_[i];
    return true;
}

void CQueryRings::Collect(bool valid, uint64_t frequency) {
    if (frames_ == 0 || !context_) return;
    frame_ = (frame_ + 1) % frames_;
    for (uint32_t i = 0; i < timestamps_; ++i) {
        const size_t at = size_t(frame_) * timestamps_ + i;
        uint64_t value = 0;
        if (issued_[at]) {
            uint64_t read = 0;
            if (context_->getData(timestampQueries_[at], &read, sizeof read, platform::kGpuGetDataDoNotFlush) ==
                    platform::GPU_OK &&
                valid)
                value = read;
            issued_[at] = 0;
        }
        timestampResults_[i] = value;
    }
    frequency_ = frequency;
    for (uint32_t i = 0; i < statistics_; ++i) {
        const size_t at = size_t(frame_) * statistics_ + i;
        SPipelineStatistics result;
        if (states_[at] == 3) {
            platform::GpuPipelineStatistics read;
            if (context_->getData(statisticsQueries_[at], &read, sizeof read, platform::kGpuGetDataDoNotFlush) ==
                    platform::GPU_OK &&
                valid) {
                result.inputVertices = read.vertices;
                result.inputPrimitives = read.primitives;
                result.vertexInvocations = read.vertices;
                result.computeInvocations = read.dispatches;
            }
        }
        states_[at] = 0;
        statisticsResults_[i] = result;
    }
}

}  // namespace vexa
