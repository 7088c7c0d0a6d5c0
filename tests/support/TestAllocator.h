#pragma once
// A heap for tests of loaders: aligned blocks from the C runtime, a count of
// live blocks, the last and the largest request, and a switch that refuses requests.
// Header-only so the support library needs no link to the engine.
#include <cstdint>
#include <cstdlib>

#include "engine/core/IMemoryAllocator.h"

namespace testsupport {

class TestAllocator : public vexa::IMemoryAllocator {
public:
    void* Alloc(std::uint64_t size, const vexa::AllocInfo* info) override { return Align(size, 16, info); }
    void* Align(std::uint64_t size, std::uint64_t alignment, const vexa::AllocInfo* info) override {
        lastSize = size;
        if (size > largestSize) largestSize = size;
        lastTag = info ? info->tag : 0;
        if (refuse) return nullptr;
        if (alignment < 16) alignment = 16;
        void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
        if (p) ++live;
        return p;
    }
    void Free(void* block) override {
        if (!block) return;
        --live;
        std::free(block);
    }

    int live = 0;
    bool refuse = false;
    std::uint64_t lastSize = 0;
    std::uint64_t largestSize = 0;  // the largest request so far
    std::uint16_t lastTag = 0;
};

}  // namespace testsupport
