// The render context's debug event markers.
#include "engine/graphics/CEventMarkers.h"
#include "engine/graphics/CRenderContext.h"

namespace vexa {

CEventMarkers* CRenderContext::Markers() {
    if (!markers_) {
        markers_ = std::make_unique<CEventMarkers>();
        markers_->SetFlush([](void* owner) { static_cast<CRenderContext*>(owner)->FlushImmediateBatch(); }, this);
    }
    return markers_.get();
}

bool CRenderContext::EnableEvents(bool on) { return Markers()->EnableEvents(on); }
bool CRenderContext::BeginEvent(uint32_t colour, const char* text) { return Markers()->BeginEvent(colour, text); }
bool CRenderContext::EndEvent() { return Markers()->EndEvent(); }
bool CRenderContext::eventsEnabled() const { return markers_ && markers_->enabled(); }

}  // namespace vexa
