#include "game/event/EventMessageLogManager.h"

#include <cstring>

#include "engine/core/Assert.h"

namespace {

EventMessageLogManager* g_messageLog = nullptr;

bool messageLogIsContinuation(unsigned char c) { return (c & 0xC0u) == 0x80u; }

}  // namespace

void EventMessageLogManager::Initialize() {
    if (g_messageLog) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "EventMessageLogManager::Initialize",
                                   "message log already exists\n");
        delete g_messageLog;
    }
    g_messageLog = new EventMessageLogManager();
}

void EventMessageLogManager::Terminate() {
    delete g_messageLog;
    g_messageLog = nullptr;
}

EventMessageLogManager* EventMessageLogManager::getInstance() { return g_messageLog; }

void EventMessageLogManager::copyText(char* field, std::size_t size, const char* text) {
    if (size == 0) return;
    std::size_t n = text ? std::strlen(text) : 0;
    if (n >= size) {
        n = size - 1;
        // Step back over the bytes of a character cut in its middle.
        while (n > 0 && messageLogIsContinuation(static_cast<unsigned char>(text[n]))) --n;
    }
    if (n) std::memcpy(field, text, n);
    field[n] = '\0';
}

void EventMessageLogManager::add(std::int32_t voice, std::int32_t name, std::int32_t character,
                                 const char* text) {
    if (entries_.size() >= kMaxEntries) entries_.erase(entries_.begin());
    EventMessageLogEntry& e = entries_.emplace_back();
    e.voice = voice;
    e.name = name;
    e.character = character;
    copyText(e.text, sizeof e.text, text);
}

bool EventMessageLogManager::attach(const char* const* texts, std::uint32_t value) {
    if (entries_.empty()) return false;
    EventMessageLogEntry& e = entries_.back();
    for (std::size_t i = 0; texts && texts[i] && i < kMaxExtraTexts; ++i) e.extraTexts.emplace_back(texts[i]);
    e.value = value;
    return true;
}

