#pragma once
// A growable text from the behaviour-tree system's text allocator; without
// one it has no buffer and stays empty.
#include <cstdint>

namespace vexa {

class CBehaviorTreeString {
public:
    // Empty with room for 4 bytes (no room without a text allocator).
    void Init();
    void Free();
    void Clear() {
        if (text) text[0] = 0;
    }
    const char* Text() const { return text ? text : ""; }
    bool IsEmpty() const { return !text || text[0] == 0; }
    // printf-style; the buffer grows from the text allocator as needed.
    void AppendFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    char* text = nullptr;
    std::uint32_t capacity = 0;
};

}  // namespace vexa
