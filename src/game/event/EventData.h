#pragma once
// The data of one running event: the entry stack of sequence numbers, the
// loaded sequences, the name strings and string table of its sequence file,
// twenty parameter words, the wait flag that blocks the event while one of
// its own commands runs, and a ring of the last ten sound effects it started.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "game/event/EventStruct.h"

class EventData {
public:
    static constexpr int32_t kOpeningSequence = 998;
    static constexpr int32_t kClosingSequence = 999;
    static constexpr int32_t kParamCount = 20;
    static constexpr int32_t kSoundRingSize = 10;

    EventData();
    virtual ~EventData();

    void pushEntry(int32_t sequence) { entries_.push_back(sequence); }
    void popEntry() {
        if (!entries_.empty()) entries_.pop_back();
    }
    bool hasEntries() const { return !entries_.empty(); }
    size_t entryDepth() const { return entries_.size(); }
    int32_t topEntry() const { return entries_.empty() ? -1 : entries_.back(); }
    // The command at the top sequence's cursor; nothing while waiting. A top
    // entry without a loaded sequence, or one whose list ran out, yields the
    // end marker so that the entry is returned from.
    bool takeCommand(EventCommand& out, bool advance);
    void restartTop();
    bool jumpTop(int32_t label);

    void setParam(int32_t index, uint32_t value) {
        if (index >= 0 && index < kParamCount) params_[index] = value;
    }
    // 0 outside 0..19.
    uint32_t getParam(int32_t index) const { return index >= 0 && index < kParamCount ? params_[index] : 0; }
    void setWaiting(int32_t waiting) { waiting_ = waiting; }
    int32_t getWaiting() const { return waiting_; }
    void setChoiceIndex(int32_t index) { choiceIndex_ = index; }
    int32_t getChoiceIndex() const { return choiceIndex_; }

    void setFirstWords(int32_t sequence, const uint32_t* words, size_t count);
    void setCommandWords(int32_t sequence, const uint32_t* words, size_t available, int32_t count);
    void setOpeningProcess(const uint32_t* words, size_t available);
    void setClosingProcess(const uint32_t* words, size_t available);
    void setFirstName(int32_t sequence, const std::string& text) { firstNames_[sequence] = text; }
    void setSecondName(int32_t sequence, const std::string& text) { secondNames_[sequence] = text; }
    void setString(int32_t index, const std::string& text) { strings_[index] = text; }
    const std::map<int32_t, std::string>& getStrings() const { return strings_; }
    const std::map<int32_t, std::string>& getFirstNames() const { return firstNames_; }
    const std::map<int32_t, std::string>& getSecondNames() const { return secondNames_; }

    using SequenceMap = std::map<int32_t, std::unique_ptr<EventSequenceData>>;
    SequenceMap& getSequences() { return sequences_; }
    EventSequenceData* findSequence(int32_t sequence);
    EventSequenceData& sequence(int32_t sequence);

    // Sound ring: the slot at the ring position takes the handle and id, and
    // the position moves on (10 wraps to 0).
    void addSound(int32_t handle, int32_t id);
    // The newest live slot of `id` among the ten, freed; -1 when none.
    int32_t takeSound(int32_t id);

private:
    std::deque<int32_t> entries_;
    SequenceMap sequences_;
    int32_t soundPos_ = 0;
    int32_t soundHandles_[kSoundRingSize];
    int32_t soundIds_[kSoundRingSize];
    uint32_t params_[kParamCount] = {};
    int32_t waiting_ = 0;
    int32_t choiceIndex_ = -1;
    std::map<int32_t, std::string> firstNames_;
    std::map<int32_t, std::string> secondNames_;
    std::map<int32_t, std::string> strings_;
};
