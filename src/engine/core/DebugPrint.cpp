#include "engine/core/DebugPrint.h"

#include <atomic>
#include <cstdio>

#include "platform/DebugOutput.h"
#include "platform/Thread.h"

namespace vexa {

namespace {

std::atomic<std::uint32_t> printMask{0};
std::atomic<DebugPrintLockCallback> lockCallback{nullptr};

const char* const kLevelNames[] = {"log",    "info_r", "war1_r", "war2_r", "war3_r", "err1_r", "err2_r",
                                   "info_f", "war1_f", "war2_f", "war3_f", "err1_f", "err2_f"};

const char* textOrNull(const char* s) { return s ? s : "(null)"; }

}  // namespace

void DebugPrintV(const char* format, va_list args) {
    char buffer[kDebugPrintBufferSize];
    std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    platform::debugOutput(buffer);
}

void DebugPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    DebugPrintV(format, args);
    va_end(args);
}

void DebugPrintLevel(int level, int suppress, const char* file, int line, const char* function,
                     const char* format, ...) {
    const char* name = GetDebugPrintLevelName(level);
    std::uint32_t mask = printMask.load(std::memory_order_relaxed);
    if (!name || (mask & (1u << level)) == 0 || suppress != 0) return;

    DebugPrintLockCallback cb = lockCallback.load(std::memory_order_acquire);
    if (cb) cb(0);
    char text[kDebugPrintBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format ? format : "", args);
    va_end(args);
    if (mask & kDebugMaskFileLine) DebugPrint("%s(%d):", textOrNull(file), line);
    if (mask & kDebugMaskThreadId)
        DebugPrint("(TID:0x%llx):", static_cast<unsigned long long>(platform::currentThreadId()));
    if (mask & kDebugMaskFunction) DebugPrint("(%s)", textOrNull(function));
    DebugPrint(" - %s - ", name);
    platform::debugOutput(text);
    if (cb) cb(1);
}

void SetDebugPrintMask(std::uint32_t mask) { printMask.store(mask, std::memory_order_relaxed); }

std::uint32_t GetDebugPrintMask() { return printMask.load(std::memory_order_relaxed); }

const char* GetDebugPrintLevelName(int level) {
    if (level < kDebugLevelLog || level > kDebugLevelErr2F) return nullptr;
    return kLevelNames[level - kDebugLevelLog];
}

void SetDebugPrintLockCallback(DebugPrintLockCallback callback) {
    lockCallback.store(callback, std::memory_order_release);
}

}  // namespace vexa
