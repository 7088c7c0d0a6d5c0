#include "game/event/EventStruct.h"

#include "engine/core/Assert.h"
#include "engine/math/Vector.h"

namespace {

void reportOverrun() { vexa::ReportAssertion("EventStruct", __LINE__, "getEventSequenceData"); }

}  // namespace

void getEventSequenceData(const EventCommand& words, int32_t& cursor, int32_t& out) {
    if (cursor < 0 || size_t(cursor) >= words.size()) return reportOverrun();
    out = int32_t(words[size_t(cursor)]);
    ++cursor;
}

void getEventSequenceData(const EventCommand& words, int32_t& cursor, float& out) {
    if (cursor < 0 || size_t(cursor) >= words.size()) return reportOverrun();
    out = float(int32_t(words[size_t(cursor)])) / 100.0f;
    ++cursor;
}

void getEventSequenceData(const EventCommand& words, int32_t& cursor, float (&out)[3]) {
    if (cursor < 0 || size_t(cursor) + 2 >= words.size()) return reportOverrun();
    for (int i = 0; i < 3; ++i) out[i] = float(int32_t(words[size_t(cursor) + i])) / 100.0f;
    cursor += 3;
}

bool getEventSequencePos(const EventCommand& words, int32_t index, Vector4& out) {
    if (index < 0 || words.size() <= size_t(index) + 2) return false;
    out = Vector4{float(int32_t(words[size_t(index)])) / 100.0f,
                  float(int32_t(words[size_t(index) + 1])) / 100.0f,
                  float(int32_t(words[size_t(index) + 2])) / 100.0f, 0.0f};
    return true;
}

int32_t eventOperand(const EventCommand& words, size_t index, int32_t fallback) {
    return index < words.size() ? int32_t(words[index]) : fallback;
}

float eventOperandF(const EventCommand& words, size_t index, float fallback) {
    return index < words.size() ? float(int32_t(words[index])) / 100.0f : fallback;
}

void makeEventCommand(EventCommand& out, const uint32_t* words, size_t count, bool clearFirst) {
    if (clearFirst) out.clear();
    for (size_t i = 0; i < count && words[i] != kEventMacroEnd; ++i) out.push_back(words[i]);
}

void EventSequenceData::setCommandList(const uint32_t* words, size_t available, int32_t count,
                                       bool clearFirst) {
    if (clearFirst) {
        commands_.clear();
        cursor_ = 0;
    }
    if (count < 0) {
        size_t i = 0;
        for (; i < available; ++i) {
            commands_.push_back(words[i]);
            if (words[i] == kEventMacroEnd) break;
        }
        // A list without its end marker is closed here so that the runner
        // never walks past it.
        if (i == available && available > 0) commands_.push_back(kEventMacroEnd);
    } else {
        const size_t n = size_t(count) < available ? size_t(count) : available;
        commands_.insert(commands_.end(), words, words + n);
    }
    buildLabels();
}

void EventSequenceData::appendFirstWords(const uint32_t* words, size_t count, bool clearFirst) {
    if (clearFirst) firstWords_.clear();
    firstWords_.insert(firstWords_.end(), words, words + count);
}

void EventSequenceData::clear() {
    cursor_ = 0;
    commands_.clear();
    firstWords_.clear();
    labels_.clear();
}

void EventSequenceData::buildLabels() {
    labels_.clear();
    int32_t autoCount = 0;
    for (size_t i = 0; i < commands_.size(); ++i) {
        const uint32_t w = commands_[i];
        if (w == kEventMacroLabel) {
            // A definition cut off at the end of the list has no label word.
            if (i + 1 < commands_.size()) labels_[int32_t(commands_[i + 1])] = int32_t(i);
        } else if (w == kEventMacroAutoLabel) {
            labels_[kEventAutoLabelBase + autoCount] = int32_t(i);
            if (autoCount < kEventAutoLabelLast) ++autoCount;
        }
    }
}

bool EventSequenceData::takeCommand(EventCommand& out, bool advance) {
    out.clear();
    if (cursor_ < 0 || size_t(cursor_) >= commands_.size()) return false;
    size_t i = size_t(cursor_);
    out.push_back(commands_[i++]);
    while (i < commands_.size() && !isEventCommandWord(commands_[i])) out.push_back(commands_[i++]);
    if (advance) cursor_ = int32_t(i);
    return true;
}

bool EventSequenceData::jumpToLabel(int32_t label) {
    auto it = labels_.find(label);
    if (it == labels_.end()) return false;
    cursor_ = it->second;
    return true;
}
