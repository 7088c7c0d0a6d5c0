#include "engine/shader/SSlotMaskBlock.h"

#include <cstring>

namespace vexa {

namespace {

struct SlotRun {
    std::uint32_t word;
    std::uint32_t bit;
    std::uint64_t first;   // mask within the first word
    std::uint64_t second;  // mask of the next word's low bits, 0 when the run stays in one word
};

// False for a run these sets cannot hold.
bool slotRun(std::uint32_t slotCode, std::uint32_t count, SlotRun* run) {
    const std::uint32_t first = (slotCode >> 4) & 0xFFF;
    if (count == 0 || count >= 64 || first + count > SSlotMaskBlock::kWords * 64) return false;
    run->word = first / 64;
    run->bit = first % 64;
    const std::uint32_t end = run->bit + count;
    const std::uint64_t ones = ~std::uint64_t(0);
    run->first = (end >= 64 ? ones : ((std::uint64_t(1) << end) - 1)) & (ones << run->bit);
    run->second = end > 64 ? (std::uint64_t(1) << (end - 64)) - 1 : 0;
    return true;
}

}  // namespace

SSlotMaskBlock* SSlotMaskBlock::Clear(SSlotMaskBlock* block) {
    if (block) std::memset(block->bits, 0, sizeof(block->bits));
    return block;
}

bool SSlotMaskBlock::TestRange(const std::uint64_t* bits, std::uint32_t slotCode, std::uint32_t count) {
    SlotRun run;
    if (!slotRun(slotCode, count, &run)) return count != 0;
    if (bits[run.word] & run.first) return true;
    return run.second && (bits[run.word + 1] & run.second);
}

void SSlotMaskBlock::SetRange(std::uint64_t* bits, std::uint32_t slotCode, std::uint32_t count) {
    SlotRun run;
    if (!slotRun(slotCode, count, &run)) return;
    bits[run.word] |= run.first;
    if (run.second) bits[run.word + 1] |= run.second;
}

void SSlotMaskBlock::ClearRange(std::uint64_t* bits, std::uint32_t slotCode, std::uint32_t count) {
    SlotRun run;
    if (!slotRun(slotCode, count, &run)) return;
    bits[run.word] &= ~run.first;
    if (run.second) bits[run.word + 1] &= ~run.second;
}

}  // namespace vexa
