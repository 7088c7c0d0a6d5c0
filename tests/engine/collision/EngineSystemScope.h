#pragma once
// An engine system object without a file system, in a block of its own, for
// collision tests: the collision system holds a reference on it while it lives.
#include <cstdint>
#include <cstdlib>

#include "engine/core/CResource.h"
#include "engine/core/CSystem.h"

namespace collisiontest {

class EngineSystemScope {
public:
    static constexpr std::uint64_t kBytes = 1u << 20;

    EngineSystemScope() : block_(std::malloc(kBytes)) {
        static const vexa::S_SYSTEM_DESC noFiles{0, 0, 0, 0, 0, nullptr};
        if (block_) engine_ = vexa::CSystem::CreateInBuffer(block_, kBytes, &noFiles);
    }
    ~EngineSystemScope() {
        if (engine_) vexa::CResource::LockedRelease(engine_);
        std::free(block_);
    }
    EngineSystemScope(const EngineSystemScope&) = delete;
    EngineSystemScope& operator=(const EngineSystemScope&) = delete;

    vexa::CSystem* get() const { return engine_; }

private:
    void* block_;
    vexa::CSystem* engine_ = nullptr;
};

}  // namespace collisiontest
