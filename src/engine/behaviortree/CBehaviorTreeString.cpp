#include "engine/behaviortree/CBehaviorTreeString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/behaviortree/CBehaviorTreeSystem.h"
#include "engine/core/IMemoryAllocator.h"

namespace vexa {

namespace {

const AllocInfo kTextInfo{kAllocTagBehaviorTree, 0, nullptr};

}  // namespace

void CBehaviorTreeString::Init() {
    IMemoryAllocator* allocator = CBehaviorTreeSystem::Get()->GetTextAllocator();
    text = allocator ? static_cast<char*>(allocator->Alloc(4, &kTextInfo)) : nullptr;
    capacity = text ? 4 : 0;
    if (text) text[0] = 0;
}

void CBehaviorTreeString::Free() {
    IMemoryAllocator* allocator = CBehaviorTreeSystem::Get()->GetTextAllocator();
    if (text && allocator) allocator->Free(text);
    text = nullptr;
    capacity = 0;
}

void CBehaviorTreeString::AppendFormat(const char* format, ...) {
    IMemoryAllocator* allocator = CBehaviorTreeSystem::Get()->GetTextAllocator();
    if (!text || !allocator) return;
    std::int32_t scratchSize = 0;
    char* scratch = CBehaviorTreeSystem::Get()->GetScratchBuffer(1, &scratchSize);
    char stackBuffer[8192];
    if (!scratch || scratchSize <= 0) {
        scratch = stackBuffer;
        scratchSize = sizeof stackBuffer;
    }
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(scratch, static_cast<std::size_t>(scratchSize), format, args);
    va_end(args);
    if (written < 0) return;
    // A part longer than the scratch buffer is cut at its end.
    const std::size_t part = std::strlen(scratch);
    const std::size_t length = std::strlen(text);
    if (length + 1 + part + 1 > capacity) {
        const std::uint64_t grown = (std::uint64_t(capacity) + part + 1) * 2;
        char* bigger = static_cast<char*>(allocator->Alloc(grown, &kTextInfo));
        if (!bigger) return;
        std::memcpy(bigger, text, length + 1);
        allocator->Free(text);
        text = bigger;
        capacity = static_cast<std::uint32_t>(grown);
    }
    std::memcpy(text + length, scratch, part + 1);
}

}  // namespace vexa
