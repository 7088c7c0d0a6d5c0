#include "game/event/EventData.h"

EventData::EventData() {
    for (int32_t i = 0; i < kSoundRingSize; ++i) {
        soundHandles_[i] = -1;
        soundIds_[i] = -1;
    }
    const uint32_t end = kEventMacroEnd;
    sequence(kClosingSequence).setCommandList(&end, 1, -1, false);
}

EventData::~EventData() = default;

EventSequenceData* EventData::findSequence(int32_t number) {
    auto it = sequences_.find(number);
    return it == sequences_.end() ? nullptr : it->second.get();
}

EventSequenceData& EventData::sequence(int32_t number) {
    std::unique_ptr<EventSequenceData>& slot = sequences_[number];
    if (!slot) slot = std::make_unique<EventSequenceData>();
    return *slot;
}

bool EventData::takeCommand(EventCommand& out, bool advance) {
    out.clear();
    if (entries_.empty()) return false;
    EventSequenceData* top = findSequence(entries_.back());
    if (waiting_ != 0) return false;
    if (top && top->takeCommand(out, advance)) return true;
    out.push_back(kEventMacroEnd);
    return true;
}

void EventData::restartTop() {
    if (EventSequenceData* top = entries_.empty() ? nullptr : findSequence(entries_.back()))
        top->setCursor(0);
}

bool EventData::jumpTop(int32_t label) {
    EventSequenceData* top = entries_.empty() ? nullptr : findSequence(entries_.back());
    return top && top->jumpToLabel(label);
}

void EventData::setFirstWords(int32_t number, const uint32_t* words, size_t count) {
    sequence(number).appendFirstWords(words, count, false);
}

void EventData::setCommandWords(int32_t number, const uint32_t* words, size_t available, int32_t count) {
    sequence(number).setCommandList(words, available, count, false);
}

void EventData::setOpeningProcess(const uint32_t* words, size_t available) {
    if (EventSequenceData* s = findSequence(kOpeningSequence)) s->clear();
    setCommandWords(kOpeningSequence, words, available, -1);
}

void EventData::setClosingProcess(const uint32_t* words, size_t available) {
    if (EventSequenceData* s = findSequence(kClosingSequence)) s->clear();
    setCommandWords(kClosingSequence, words, available, -1);
}

void EventData::addSound(int32_t handle, int32_t id) {
    soundHandles_[soundPos_] = handle;
    soundIds_[soundPos_] = id;
    soundPos_ = (soundPos_ + 1) % kSoundRingSize;
}

int32_t EventData::takeSound(int32_t id) {
    for (int32_t n = 1; n <= kSoundRingSize; ++n) {
        const int32_t slot = (soundPos_ - n + kSoundRingSize) % kSoundRingSize;
        if (soundHandles_[slot] != -1 && soundIds_[slot] == id) {
            const int32_t handle = soundHandles_[slot];
            soundHandles_[slot] = -1;
            return handle;
        }
    }
    return -1;
}
