#include "engine/core/Assert.h"

#include <cstdarg>
#include <cstring>

#include "engine/core/DebugPrint.h"

namespace vexa {

namespace {

// Frame lines: 14 squares, black (U+25A0) for assertions, white (U+25A1)
// for warnings, in UTF-8 like the rest of the output.
#define VEXA_SQ_B "\xe2\x96\xa0"
#define VEXA_SQ_W "\xe2\x96\xa1"
#define VEXA_14(x) x x x x x x x x x x x x x x
constexpr const char kOpenBlack[] = "\n" VEXA_14(VEXA_SQ_B) "\n";
constexpr const char kCloseBlack[] = "\n" VEXA_14(VEXA_SQ_B) "\n\n";
constexpr const char kOpenWhite[] = "\n" VEXA_14(VEXA_SQ_W) "\n";
constexpr const char kCloseWhite[] = "\n" VEXA_14(VEXA_SQ_W) "\n\n";
#undef VEXA_14
#undef VEXA_SQ_W
#undef VEXA_SQ_B

const char* orNull(const char* s) { return s ? s : "(null)"; }

}  // namespace

void ReportAssertion(const char* file, int line, const char* function) {
    DebugPrint("%s", kOpenBlack);
    DebugPrint("ASSERTION -> \n");
    DebugPrint("%s(%d): in %s()", orNull(file), line, orNull(function));
    DebugPrint("%s", kCloseBlack);
}

void ReportSuperAssertion(const char* file, int line, const char* function, const char* format, ...) {
    DebugPrint("%s", kOpenBlack);
    DebugPrint("SUPER ASSERTION -> \n");
    DebugPrint("%s(%d): in %s()\n", orNull(file), line, orNull(function));
    va_list args;
    va_start(args, format);
    DebugPrintV(format, args);
    va_end(args);
    DebugPrint("%s", kCloseBlack);
}

void ReportWarning(const char* file, int line, const char* function) {
    DebugPrint("%s", kOpenWhite);
    DebugPrint("WARNING -> \n");
    DebugPrint("%s(%d): in %s()", orNull(file), line, orNull(function));
    DebugPrint("%s", kCloseWhite);
}

void ReportSuperWarning(const char* file, int line, const char* function, const char* format, ...) {
    DebugPrint("%s", kOpenWhite);
    DebugPrint("SUPER WARNING -> \n");
    DebugPrint("%s(%d): in %s()\n", orNull(file), line, orNull(function));
    va_list args;
    va_start(args, format);
    DebugPrintV(format, args);
    va_end(args);
    DebugPrint("%s", kCloseWhite);
}

FunctionName::FunctionName(const char* pretty) {
    text[0] = '\0';
    if (!pretty) return;
    // The name ends at the first '(' outside template arguments (an
    // "operator()" keeps its own parentheses); it starts after the last space
    // outside template arguments before that point (the return type).
    const char* end = nullptr;
    const char* start = pretty;
    int angle = 0;
    for (const char* p = pretty; *p; ++p) {
        if (*p == '<') {
            ++angle;
        } else if (*p == '>') {
            if (angle > 0) --angle;
        } else if (angle == 0 && *p == ' ') {
            start = p + 1;
        } else if (angle == 0 && *p == '(') {
            if (p - pretty >= 8 && std::strncmp(p - 8, "operator", 8) == 0 && p[1] == ')') {
                ++p;
                continue;
            }
            end = p;
            break;
        }
    }
    if (!end) end = pretty + std::strlen(pretty);
    if (start > end) start = pretty;
    std::size_t n = static_cast<std::size_t>(end - start);
    if (n >= sizeof text) n = sizeof text - 1;
    std::memcpy(text, start, n);
    text[n] = '\0';
}

}  // namespace vexa
