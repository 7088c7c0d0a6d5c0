#include "engine/navigation/CNaviBlockPool.h"

namespace vexa {

void S_NAVI_BLOCK_RECORD::Init(std::uint32_t count, std::uint64_t size) {
    next = nullptr;
    elementSize = size;
    capacity = count;
    used = 0;
    std::uint32_t* bits = Bits();
    const std::uint32_t words = (count + 31) / 32;
    for (std::uint32_t w = 0; w < words; ++w) bits[w] = 0;
    // Bits past the capacity are never free.
    if (count % 32) bits[words - 1] = ~((1u << (count % 32)) - 1);
}

std::int32_t S_NAVI_BLOCK_RECORD::TakeSlot() {
    if (capacity == 0 || used >= capacity) return -1;
    std::uint32_t* bits = Bits();
    const std::uint32_t words = (capacity + 31) / 32;
    for (std::uint32_t w = 0; w < words; ++w) {
        if (bits[w] == 0xFFFFFFFFu) continue;
        const std::int32_t b = CNaviBlockPool::LowestSetBit(~bits[w]);
        bits[w] |= 1u << b;
        ++used;
        return static_cast<std::int32_t>(w * 32 + static_cast<std::uint32_t>(b));
    }
    return -1;
}

void S_NAVI_BLOCK_RECORD::FreeSlot(std::uint32_t i) {
    const std::uint32_t mask = 1u << (i % 32);
    // A slot that is already free is left alone, so the count stays true.
    std::uint32_t* bits = Bits();
    if (i >= capacity || !(bits[i / 32] & mask)) return;
    bits[i / 32] &= ~mask;
    --used;
}

std::int32_t CNaviBlockPool::LowestSetBit(std::uint32_t v) {
    if (v == 0) return -1;
    return __builtin_ctz(v);
}

std::uint64_t CNaviBlockPool::BlocksNeeded(std::uint64_t elementSize, std::uint64_t count, std::uint64_t data,
                                           std::uint32_t slots) {
    if (elementSize == 0 || elementSize > data) return 0;
    std::uint64_t per = data / elementSize;
    if (per > slots) per = slots;
    return per ? (count + per - 1) / per : 0;
}

bool CNaviBlockPool::Init(void* buffer, std::uint64_t size, std::uint64_t data, std::uint32_t slots) {
    if (!buffer || size < RecordSize(0) || slots == 0) return false;
    slotsPerBlock = slots;
    blockData = data;
    list = nullptr;
    headerSize = (RecordSize(slots) + 15) / 16 * 16;  // keeps every data area 16-aligned
    blockTotal = data + headerSize;
    const auto base = reinterpret_cast<std::uint64_t>(buffer);
    std::uint64_t n = size / blockTotal;
    if (n > 0xFFFFFFFFu) n = 0xFFFFFFFFu;
    // The master record and the blocks share the buffer: shrink the count
    // until both fit.
    auto first = [&](std::uint64_t count) { return (base + RecordSize(static_cast<std::uint32_t>(count)) + 15) / 16 * 16; };
    while (n > 0 && first(n) + n * blockTotal > base + size) --n;
    if (RecordSize(static_cast<std::uint32_t>(n)) > size) return false;
    master = static_cast<S_NAVI_BLOCK_RECORD*>(buffer);
    master->Init(static_cast<std::uint32_t>(n), blockTotal);
    firstBlock = reinterpret_cast<std::uint8_t*>(first(n));
    return true;
}

void* CNaviBlockPool::Allocate(std::uint64_t e) {
    if (!master || e == 0 || e > blockData) return nullptr;
    S_NAVI_BLOCK_RECORD* last = nullptr;
    for (S_NAVI_BLOCK_RECORD* b = list; b; b = b->next) {
        last = b;
        if (b->elementSize != e || b->used >= b->capacity) continue;
        const std::int32_t i = b->TakeSlot();
        if (i >= 0) return reinterpret_cast<std::uint8_t*>(b) + headerSize + static_cast<std::uint64_t>(i) * e;
    }
    const std::int32_t j = master->TakeSlot();
    if (j < 0) return nullptr;
    S_NAVI_BLOCK_RECORD* block = blockAt(static_cast<std::uint32_t>(j));
    std::uint64_t per = blockData / e;
    if (per > slotsPerBlock) per = slotsPerBlock;
    block->Init(static_cast<std::uint32_t>(per), e);
    if (last) last->next = block;
    else list = block;
    const std::int32_t i = block->TakeSlot();
    return reinterpret_cast<std::uint8_t*>(block) + headerSize + static_cast<std::uint64_t>(i) * e;
}

void CNaviBlockPool::freeBlock(S_NAVI_BLOCK_RECORD* block) {
    const auto j = static_cast<std::uint32_t>((reinterpret_cast<std::uint8_t*>(block) - firstBlock) / blockTotal);
    master->FreeSlot(j);
}

void CNaviBlockPool::Free(void* element) {
    const auto* p = static_cast<std::uint8_t*>(element);
    S_NAVI_BLOCK_RECORD* previous = nullptr;
    for (S_NAVI_BLOCK_RECORD* b = list; b; previous = b, b = b->next) {
        const std::uint8_t* data = reinterpret_cast<std::uint8_t*>(b) + headerSize;
        if (p < data || p >= data + blockData) continue;
        b->FreeSlot(static_cast<std::uint32_t>((p - data) / b->elementSize));
        if (b->used == 0) {
            if (previous) previous->next = b->next;
            else list = b->next;
            freeBlock(b);
        }
        return;
    }
}

void CNaviBlockPool::ReleaseAll() {
    for (S_NAVI_BLOCK_RECORD* b = list; b;) {
        S_NAVI_BLOCK_RECORD* next = b->next;
        freeBlock(b);
        b = next;
    }
    list = nullptr;
}

}  // namespace vexa
