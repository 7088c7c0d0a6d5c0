#pragma once
// The event name tables, derived from the event tag list: an event tag is
// "EVENT_" + area code + "_" + three digits, and the sequence and message
// file names follow from it. Numbers outside 0..2078, and numbers whose tag
// the list leaves empty, give empty names and -1.
#include <cstdint>
#include <string>

namespace EventNames {

constexpr int32_t kEventCount = 2079;
constexpr int32_t kMissionCount = 89;
constexpr int32_t kPartCount = 25;

// Null for an event without a tag.
const char* getEventTag(int32_t eventNo);
// The development title of an event (Shift-JIS), for development displays
// only. The titles are not part of the game's data here: an event is titled
// by its tag. Null for an event without a tag.
const char* getTitle(int32_t eventNo);
// "EVENT_MM01_170" -> "MM01"; empty when the tag has no area.
std::string getAreaCode(int32_t eventNo);
std::string getSequenceFileName(int32_t eventNo);
std::string getMessageFileName(int32_t eventNo);
// Index of the event's area among the mission area codes, -1 when unknown.
int32_t getMissionIndex(int32_t eventNo);
// "MISSION_" + area code; empty outside 0..88.
std::string getMissionTag(int32_t mission);
// Area code of mission 0..88; null outside.
const char* getMissionArea(int32_t mission);
// Part names 0..24 for the part files; empty above.
const char* getPartName(int32_t part);

}  // namespace EventNames
