#pragma once
// Event commands: a command is a vector of 32-bit words, one command word
// (0x70000001..0x7F000001) followed by its operands. Sequences end with the
// end marker. Query answers come back in a result record.
#include <cstdint>
#include <vector>

using EventCommand = std::vector<uint32_t>;

// Command word of an empty result record; never executed.
constexpr uint32_t kEventMacroStart = 0x70000000u;
constexpr uint32_t kEventMacroEnd = 0x7f000000u;
// Terminator of in-memory command tables; ends the previous command but no
// executor takes it.
constexpr uint32_t kEventMacroTableEnd = 0x7f000001u;
// Waits for the movie mode to end.
constexpr uint32_t kEventMacroWaitMovie = 0x75000052u;
// Waits for a time-scale change; the second word names the channel.
constexpr uint32_t kEventMacroWaitTimeScale = 0x75000092u;
// Asks a mode for a target's screen position.
constexpr uint32_t kEventMacroQueryScreenPos = 0x76000013u;

inline bool isEventCommandWord(uint32_t word) { return word >= 0x70000001u && word <= kEventMacroTableEnd; }

// What a query command answers; every field keeps its initial value unless
// the query defines it.
struct EventMacroResult {
    bool answer = false;
    bool answer2 = false;
    void* object = nullptr;
    int32_t value = -1;
    int32_t value2 = -1;
    float real = 0.0f;
    std::vector<uint32_t> words;
    float vector4[4] = {0, 0, 0, 0};
    uint32_t commandWord = kEventMacroStart;
    int32_t id = -1;
    uint32_t extra[3] = {0, 0, 0};
    int32_t id2 = -1;
};
