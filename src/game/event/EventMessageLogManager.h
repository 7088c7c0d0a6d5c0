// The event message log: the last 50 messages the speech balloons showed,
// kept while the event manager lives so the player can read them again and
// replay their voices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct EventMessageLogEntry {
    static constexpr std::size_t kTextSize = 400;
    std::int32_t voice = -1;
    std::int32_t name = -1;
    std::int32_t character = -1;
    char text[kTextSize] = {};
    std::vector<std::string> extraTexts;
    std::uint32_t value = 0;
};

class EventMessageLogManager {
public:
    static constexpr std::size_t kMaxEntries = 50;
    static constexpr std::size_t kMaxExtraTexts = 12;

    // Creates the log; an existing one is reported and replaced.
    static void Initialize();
    static void Terminate();
    static EventMessageLogManager* getInstance();

    // Appends an entry; at 50 entries the oldest goes first. A text that
    // does not fit the entry is cut before the last whole character that
    // fits.
    void add(std::int32_t voice, std::int32_t name, std::int32_t character, const char* text);
    // Appends up to 12 texts of a null-ended list to the newest entry and
    // stores the value; false when the log is empty.
    bool attach(const char* const* texts, std::uint32_t value);
    void clear() { entries_.clear(); }
    void setRecording(bool on) { recording_ = on; }
    bool isRecording() const { return recording_; }
    const std::vector<EventMessageLogEntry>& getEntries() const { return entries_; }

    // Copies text into a field of `size` bytes, NUL included, cutting a
    // UTF-8 text at a character boundary.
    static void copyText(char* field, std::size_t size, const char* text);

private:
    EventMessageLogManager() { entries_.reserve(kMaxEntries); }
    std::vector<EventMessageLogEntry> entries_;
    bool recording_ = false;
};
