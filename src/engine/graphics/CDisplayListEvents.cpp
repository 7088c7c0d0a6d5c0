// Recording and playing the debug event markers.
#include <cstring>
#include <memory>
#include <string>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/DisplayListOpcode.h"

namespace vexa {

namespace {
using Op = DisplayListOpcode;
constexpr uint32_t kEventFlag = 1u << 16;
// Longer names are cut: the marker tools show no more than this.
constexpr size_t kMaxEventTextBytes = 4095;
}  // namespace

bool CDisplayList::EnableEvents(bool on) {
    const bool was = eventsEnabled();
    if (!CRenderContext::EnableEvents(on)) return false;
    if (was != on) Emit1(uint32_t(Op::EventsEnable) | (on ? kEventFlag : 0));
    return true;
}

bool CDisplayList::BeginEvent(uint32_t colour, const char* text) {
    if (!eventsEnabled()) return false;
    const size_t length = text ? strnlen(text, kMaxEventTextBytes) : 0;
    const uint32_t words = uint32_t((length + 4) / 4);
    uint32_t* w = Emit(2 + words);
    w[1] = colour;
    std::memset(w + 2, 0, size_t(words) * 4);
    if (length) std::memcpy(w + 2, text, length);
    if (!config_.eventMode || buffer_.empty()) {
        w[0] = CommandHeader(Op::BeginEvent, words);
        return true;
    }
    w[0] = CommandHeader(Op::SkippedEvent, words + 1);
    auto copy = std::make_unique<uint32_t[]>(size_t(words) + 1);
    std::memcpy(copy.get(), w + 1, (size_t(words) + 1) * 4);
    // What was recorded before the marker becomes a command list of its own,
    // executed before the marker is sent.
    FlushCommands(true);
    TakeResultSlot(kSlotBeginEvent, int64_t(reinterpret_cast<intptr_t>(copy.get())));
    eventTexts_.push_back(std::move(copy));
    return true;
}

bool CDisplayList::EndEvent() {
    if (!eventsEnabled()) return false;
    if (!config_.eventMode || buffer_.empty()) {
        Emit1(uint32_t(Op::EndEvent));
        return true;
    }
    FlushCommands(true);
    TakeResultSlot(kSlotEndEvent, 0);
    return true;
}

bool CDisplayList::PlayEventCommand(CRenderContext& c, const uint32_t* w) {
    const uint32_t h = w[0];
    switch (CommandOpcode(h)) {
        case Op::EventsEnable: c.EnableEvents((h & kEventFlag) != 0); return true;
        case Op::BeginEvent: {
            const char* text = reinterpret_cast<const char*>(w + 2);
            c.BeginEvent(w[1], std::string(text, strnlen(text, size_t(CommandC(h)) * 4)).c_str());
            return true;
        }
        case Op::EndEvent: c.EndEvent(); return true;
        default: return false;
    }
}

}  // namespace vexa
