#include "engine/graphics/CTextInputLine.h"

#include <algorithm>
#include <cstring>

namespace vexa {

void CTextInputLine::SetBuffer(char* buffer, std::uint32_t capacity) {
    buffer_ = buffer;
    capacity_ = buffer ? std::min<std::uint32_t>(capacity, 0x7FFFFFFF) : 0;
    cursor_ = 0;
    length_ = 0;
}

void CTextInputLine::SetCallback(LineCallback callback, std::uint64_t user) {
    callback_ = callback;
    user_ = user;
    callbackEnabled = callback ? 1 : 0;
}

// Each event edits the buffer as it comes. (Gathering a run's characters
// and moving the tail once, then copying them at the cursor, puts typed
// characters in the wrong place, past the text's end or past the buffer's,
// when backspaces or deletes come before them in the same run; one event at
// a time gives the same text for every run without them.)
// Invariant: 0 <= cursor <= length <= capacity.
void CTextInputLine::ProcessKeys(const S_KEY_EVENT_BLOCK* block) {
    if (!buffer_ || !block) return;
    overwrite = (block->flags & S_KEY_EVENT_BLOCK::kOverwrite) ? 1 : 0;
    // The mode of the whole call is fixed at its start.
    const bool overwriting = overwrite && cursor_ != length_;
    const std::int32_t capacity = static_cast<std::int32_t>(capacity_);
    auto removeAt = [&](std::int32_t at) {
        std::memmove(buffer_ + at, buffer_ + at + 1, std::size_t(length_ - at - 1));
        --length_;
    };
    auto insertAt = [&](std::int32_t at, char c) {
        std::memmove(buffer_ + at + 1, buffer_ + at, std::size_t(length_ - at));
        buffer_[at] = c;
        ++length_;
    };
    for (std::uint32_t i = 0; i < block->count && block->events; ++i) {
        const S_KEY_EVENT& e = block->events[i];
        if (e.code & kSpecialKey) {
            switch (e.code & 0xFF) {
                case kUsageDelete:
                    if (cursor_ < length_) removeAt(cursor_);
                    break;
                case kUsageRight:
                    if (cursor_ < length_) ++cursor_;
                    break;
                case kUsageLeft:
                    if (cursor_ > 0) --cursor_;
                    break;
                default:
                    break;
            }
            continue;
        }
        const char c = static_cast<char>(e.character & 0xFF);
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 32 && u <= 126) {
            if (length_ >= capacity) continue;  // a full buffer takes nothing more
            if (overwriting && cursor_ < length_) buffer_[cursor_] = c;
            else insertAt(cursor_, c);
            ++cursor_;
        } else if (u == 8) {
            if (cursor_ > 0) removeAt(--cursor_);
        } else if (u == 10) {
            if (length_ >= capacity) continue;
            insertAt(cursor_, c);
            ++cursor_;
            if (callback_ && callbackEnabled == 1) {
                const std::int32_t end = cursor_ - 1;
                std::int32_t start = end;
                while (start > 0 && buffer_[start - 1] != '\n') --start;
                callback_(buffer_ + start, end - start, user_);
            }
        }
    }
}

}  // namespace vexa
