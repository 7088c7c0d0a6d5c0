#pragma once
// The collision code's 32-bit spin words: compare-exchange 0 -> 1 with a
// pause between attempts, no time-out; released by storing 0.
#include <atomic>
#include <cstdint>

namespace vexa {

inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

inline void TakeSpinWord(std::atomic<std::uint32_t>& word) {
    std::uint32_t expected = 0;
    while (!word.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
        expected = 0;
        SpinPause();
    }
}

inline void DropSpinWord(std::atomic<std::uint32_t>& word) { word.store(0, std::memory_order_release); }

class SpinWordGuard {
public:
    explicit SpinWordGuard(std::atomic<std::uint32_t>& word) : word_(word) { TakeSpinWord(word_); }
    ~SpinWordGuard() { DropSpinWord(word_); }
    SpinWordGuard(const SpinWordGuard&) = delete;
    SpinWordGuard& operator=(const SpinWordGuard&) = delete;

private:
    std::atomic<std::uint32_t>& word_;
};

}  // namespace vexa
