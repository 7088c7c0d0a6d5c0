#pragma once
// The process data: extra command lists per event number and sub-id, read
// once at start-up from "ROOT:Event/eventprocess/EventProcessDataAll.epd".
// Sub-id 0 opens every numbered event, the event's closing number closes it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace EventProcessData {

constexpr const char* kFileName = "ROOT:Event/eventprocess/EventProcessDataAll.epd";
// The callers' buffer: a stored list must fit it.
constexpr size_t kMaxWords = 1000;

void create();
void destroy();
// Reads the file; false when it is missing or damaged (the table then keeps
// what was read before the fault).
bool load();
// Parses a file image into the table (cleared first).
bool parse(const uint8_t* data, size_t size);
// Writes the list of (eventNo, subId) to out, or the end marker alone.
void getProcessSequence(int32_t eventNo, int32_t subId, uint32_t* out, size_t capacity);
const std::vector<uint32_t>* find(int32_t eventNo, int32_t subId);

}  // namespace EventProcessData
