#include "engine/shader/CRegisterBitmap.h"

#include <cstring>

namespace vexa {

namespace {

struct RegisterRun {
    std::uint32_t word;
    std::uint64_t first, second;
};

bool registerRun(std::uint32_t byteOffset, std::uint32_t count, RegisterRun* run) {
    const std::uint32_t first = byteOffset / 16;
    if (count > CRegisterBitmap::kMaxRange || first >= CRegisterBitmap::kRegisters ||
        count > CRegisterBitmap::kRegisters - first)
        return false;
    run->word = first / 64;
    const std::uint32_t bit = first % 64, end = bit + count;
    const std::uint64_t ones = ~std::uint64_t(0);
    run->first = count == 0 ? 0 : (end >= 64 ? ones : ((std::uint64_t(1) << end) - 1)) & (ones << bit);
    run->second = end > 64 ? (std::uint64_t(1) << (end - 64)) - 1 : 0;
    return true;
}

}  // namespace

void CRegisterBitmap::Clear(CRegisterBitmap* bitmap) {
    if (bitmap) std::memset(bitmap->words, 0, sizeof(bitmap->words));
}

bool CRegisterBitmap::TestRange(const CRegisterBitmap* bitmap, std::uint32_t byteOffset, std::uint32_t count) {
    RegisterRun run;
    if (!registerRun(byteOffset, count, &run)) return true;
    if (bitmap->words[run.word] & run.first) return true;
    return run.second && (bitmap->words[run.word + 1] & run.second);
}

void CRegisterBitmap::MarkRange(CRegisterBitmap* bitmap, std::uint32_t byteOffset, std::uint32_t count) {
    RegisterRun run;
    if (!registerRun(byteOffset, count, &run)) return;
    bitmap->words[run.word] |= run.first;
    if (run.second) bitmap->words[run.word + 1] |= run.second;
}

}  // namespace vexa
