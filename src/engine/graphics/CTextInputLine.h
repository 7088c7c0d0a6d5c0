#pragma once
// One-line text editor of the debug tools: applies a batch of keyboard
// events to a caller's character buffer and hands each finished line to a
// callback.
#include <cstdint>

namespace vexa {

struct S_KEY_EVENT {
    std::uint16_t code;       // bit 15: a special key, keyboard usage number in the low byte
    std::uint16_t character;  // low byte used
};

struct S_KEY_EVENT_BLOCK {
    static constexpr std::uint32_t kOverwrite = 1u << 5;
    std::uint32_t flags;
    std::uint32_t count;
    const S_KEY_EVENT* events;
};

class CTextInputLine {
public:
    static constexpr std::uint16_t kSpecialKey = 0x8000;
    static constexpr std::uint8_t kUsageDelete = 76;
    static constexpr std::uint8_t kUsageRight = 79;
    static constexpr std::uint8_t kUsageLeft = 80;

    using LineCallback = void (*)(const char* start, std::int32_t length, std::uint64_t user);

    // The buffer starts empty; it is not zero-terminated by the editor.
    void SetBuffer(char* buffer, std::uint32_t capacity);
    void SetCallback(LineCallback callback, std::uint64_t user);
    // The callback runs only while this is 1.
    void EnableCallback(bool on) { callbackEnabled = on ? 1 : 0; }

    void ProcessKeys(const S_KEY_EVENT_BLOCK* block);

    std::int32_t cursor() const { return cursor_; }
    std::int32_t length() const { return length_; }
    const char* buffer() const { return buffer_; }

    std::uint8_t overwrite = 0;
    std::uint8_t callbackEnabled = 0;

private:
    char* buffer_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::int32_t cursor_ = 0;
    std::int32_t length_ = 0;
    std::uint64_t user_ = 0;
    LineCallback callback_ = nullptr;
};

}  // namespace vexa
