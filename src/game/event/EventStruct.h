#pragma once
// One loaded command sequence with its cursor and label table, and the
// operand readers every executor decodes its commands with. Operands are
// signed words; numbers are fixed point in hundredths.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "game/event/EventMacro.h"

struct Vector4;

// Label definition: the next word is the label.
constexpr uint32_t kEventMacroLabel = 0x7500005Cu;
// Automatic label 90 + k for the k-th such word of a list (k stops at 10).
constexpr uint32_t kEventMacroAutoLabel = 0x75000009u;
constexpr int32_t kEventAutoLabelBase = 90;
constexpr int32_t kEventAutoLabelLast = 10;

// Integer, fixed-point and 3-vector readers at `cursor`, which advances past
// what was read. An overrun reports the assertion and leaves both the cursor
// and `out` as they were, so `out` keeps the caller's default.
void getEventSequenceData(const EventCommand& words, int32_t& cursor, int32_t& out);
void getEventSequenceData(const EventCommand& words, int32_t& cursor, float& out);
void getEventSequenceData(const EventCommand& words, int32_t& cursor, float (&out)[3]);
// Three fixed-point words at `index` as (x, y, z, 0); false without
// assertion when the command is too short.
bool getEventSequencePos(const EventCommand& words, int32_t index, Vector4& out);
// Operand `index` (1 = first operand) or `fallback` when the command has no
// such word; for operands that are optional.
int32_t eventOperand(const EventCommand& words, size_t index, int32_t fallback);
float eventOperandF(const EventCommand& words, size_t index, float fallback);
// Appends the words before the first end marker among `count` words.
void makeEventCommand(EventCommand& out, const uint32_t* words, size_t count, bool clearFirst);

class EventSequenceData {
public:
    EventSequenceData() = default;
    virtual ~EventSequenceData() = default;

    // count -1: the words up to and including the first end marker among the
    // `available` ones (all of them, closed with an end marker, when none is
    // there); count > 0: exactly min(count, available) words.
    void setCommandList(const uint32_t* words, size_t available, int32_t count, bool clearFirst);
    void setCommandList(const std::vector<uint32_t>& words, int32_t count, bool clearFirst) {
        setCommandList(words.data(), words.size(), count, clearFirst);
    }
    void appendFirstWords(const uint32_t* words, size_t count, bool clearFirst);
    void clear();
    // The command at the cursor (its word and the operands up to the next
    // command word); false at the end of the list.
    bool takeCommand(EventCommand& out, bool advance);
    // Moves the cursor to the label's defining command; false (cursor kept)
    // for a label that is not defined.
    bool jumpToLabel(int32_t label);

    int32_t getCursor() const { return cursor_; }
    void setCursor(int32_t cursor) { cursor_ = cursor; }
    const std::vector<uint32_t>& getCommandList() const { return commands_; }
    std::vector<uint32_t>& commandListForEdit() { return commands_; }
    const std::vector<uint32_t>& getFirstWords() const { return firstWords_; }
    const std::map<int32_t, int32_t>& getLabels() const { return labels_; }
    void buildLabels();

private:
    int32_t cursor_ = 0;
    std::vector<uint32_t> commands_;
    std::vector<uint32_t> firstWords_;
    std::map<int32_t, int32_t> labels_;
};
