#pragma once
// Debug event markers of a render context: named stretches of GPU work for
// frame-capture tools, sent through the context's annotation interface or,
// without one, through the marker functions of the old runtime library,
// which are loaded the first time markers are turned on.
#include <cstdint>

#include "platform/GpuMarkers.h"

namespace vexa {

class CEventMarkers {
public:
    static constexpr std::uint32_t kMaxNameChars = 1024;
    using Loader = bool (*)(platform::GpuMarkerBeginFn* begin, platform::GpuMarkerEndFn* end);
    // Runs before every marker so that the marker lands after the geometry
    // batched so far (the owner's open immediate batch).
    using Flush = void (*)(void* owner);

    explicit CEventMarkers(platform::GpuAnnotation* annotation = nullptr,
                           Loader loader = platform::LoadGpuMarkerFunctions);
    void SetFlush(Flush flush, void* owner) {
        flush_ = flush;
        owner_ = owner;
    }

    // True when markers are (now) in the requested state; turning them on
    // fails, changing nothing, when there is no way to send them.
    bool EnableEvents(bool on);
    // The text is in the system code page; false while markers are off.
    bool BeginEvent(std::uint32_t colour, const char* text);
    bool BeginEventFormat(std::uint32_t colour, const char* format, ...);
    bool BeginEventFormat(const char* format, ...);
    bool EndEvent();

    bool enabled() const { return enabled_ != 0; }

private:
    bool BeginEventV(std::uint32_t colour, const char* format, void* args);

    std::uint8_t enabled_ = 0;
    platform::GpuMarkerBeginFn begin_ = nullptr;
    platform::GpuMarkerEndFn end_ = nullptr;
    platform::GpuAnnotation* annotation_;
    Loader loader_;
    Flush flush_ = nullptr;
    void* owner_ = nullptr;
};

// The marker library's colour order: red and blue exchange places.
inline std::uint32_t MarkerLibraryColour(std::uint32_t c) {
    return (c & 0xFF00FF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16;
}

}  // namespace vexa
