#include "engine/graphics/CEventMarkers.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/CodePage.h"

namespace vexa {

CEventMarkers::CEventMarkers(platform::GpuAnnotation* annotation, Loader loader)
    : annotation_(annotation), loader_(loader) {}

bool CEventMarkers::EnableEvents(bool on) {
    if (on && !annotation_ && !begin_) {
        platform::GpuMarkerBeginFn begin = nullptr;
        platform::GpuMarkerEndFn end = nullptr;
        if (!loader_ || !loader_(&begin, &end) || !begin || !end) return false;
        begin_ = begin;
        end_ = end;
    }
    enabled_ = on ? 1 : 0;
    return true;
}

bool CEventMarkers::BeginEvent(std::uint32_t colour, const char* text) {
    if (!enabled_) return false;
    if (flush_) flush_(owner_);
    std::u16string name = platform::cp932ToUtf16(text ? text : "");
    if (name.size() > kMaxNameChars) name.resize(kMaxNameChars);
    if (annotation_) annotation_->BeginEvent(name.c_str());
    else if (begin_) begin_(MarkerLibraryColour(colour), name.c_str());
    return true;
}

bool CEventMarkers::BeginEventV(std::uint32_t colour, const char* format, void* args) {
    if (!enabled_) return false;
    char text[kMaxNameChars + 1];
    std::vsnprintf(text, sizeof text, format ? format : "", *static_cast<std::va_list*>(args));
    return BeginEvent(colour, text);
}

bool CEventMarkers::BeginEventFormat(std::uint32_t colour, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const bool ok = BeginEventV(colour, format, &args);
    va_end(args);
    return ok;
}

bool CEventMarkers::BeginEventFormat(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const bool ok = BeginEventV(0, format, &args);
    va_end(args);
    return ok;
}

bool CEventMarkers::EndEvent() {
    if (!enabled_) return false;
    if (flush_) flush_(owner_);
    if (annotation_) annotation_->EndEvent();
    else if (end_) end_();
    return true;
}

}  // namespace vexa
