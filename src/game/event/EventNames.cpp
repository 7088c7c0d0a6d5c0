#include "game/event/EventNames.h"

#include <cstring>

#include "game/data/tags/TagLists.h"

namespace EventNames {

namespace {

// The area codes in the order of the mission tables.
const char* const kMissionAreas[kMissionCount] = {
    "AA01", "MM01", "MM02", "MM03A", "MM03B", "MM04", "MM05", "MM06A", "MM06B", "MM06C", "MM07", "MM08",
    "MS01", "MS02", "MS03", "MS04",  "MS05",  "MS06", "MS07", "QC01",  "QC02",  "QC03",  "QC04", "QC05",
    "QC06", "QC07", "QC08", "QC09",  "QC10",  "QC11", "QC12", "QN01",  "QN02",  "QN03",  "QN04", "QN05",
    "QN06", "QN07", "SS01", "TT01",  "XF01",  "XF02", "XF03", "XF04",  "XF05",  "XF06",  "XG01", "XG02",
    "XG03", "XG04", "XG05", "XG06",  "XQ01",  "XQ02", "XQ03", "XQ04",  "XQ05",  "XQ06",  "XS01", "XS02",
    "XS03", "XS04", "XS05", "XS06",  "XS07",  "XS08", "XS09", "XS10",  "XX01",  "XX02",  "XX03", "XX04",
    "XX05", "XX06", "ZZ01", "ZZ02",  "ZZ03",  "ZZ04", "XC01", "XC02",  "XC03",  "XC04",  "XC05", "XC06",
    "XC07", "XC08", "XC09", "XC10",  "XC11"};

const char* const kParts[kPartCount] = {"BSP_TEST",
                                        "BSP_TEST2",
                                        "BSP_TURN_TGT_MONSTER",
                                        "BSP_TURN_TGT_PARTY",
                                        "BSP_TURN_DEF_MONSTER",
                                        "BSP_TURN_DEF_PARTY",
                                        "BSP_TURN_CHARA_TGT",
                                        "BSP_POS_SHIFT_TEMP_MONSTER",
                                        "BSP_POS_SHIFT_TEMP_PARTY",
                                        "BSP_EFF_C_TEMP_TGT_P",
                                        "BSP_EFF_C_TEMP_CURRENT_P",
                                        "BSP_TIME_EFF_TEMP_P",
                                        "BSP_TIME_PLUS_1S",
                                        "BSP_EV_ADDTYPE_BUC",
                                        "BSP_EV_BUCMODE_ON",
                                        "BSP_EV_BUCMODE_OFF",
                                        "BSP_EV_BUCMODE_KILL",
                                        "BSP_EV_BUCMODE_ON_2",
                                        "BSP_EV_BUCMODE_OFF_2",
                                        "BSP_EV_SE_KNOCK01S",
                                        "BSP_EV_SE_DOOROPEN01S",
                                        "BSP_EV_SE_DOORCLOSE01S",
                                        "BSP_EV_SE_SARU01S",
                                        "BSP_EV_SE_SARU02S",
                                        "BSP_EV_FADE_FLASH"};

constexpr const char* kPrefix = "EVENT_";

// Splits a tag into area and digits; false when it is not of the form.
bool splitTag(const char* tag, std::string& area, std::string& digits) {
    if (!tag || std::strncmp(tag, kPrefix, 6) != 0) return false;
    const char* rest = tag + 6;
    const char* last = std::strrchr(rest, '_');
    if (!last || last == rest || last[1] == '\0') return false;
    area.assign(rest, size_t(last - rest));
    digits = last + 1;
    return true;
}

}  // namespace

const char* getEventTag(int32_t eventNo) {
    if (eventNo < 0 || eventNo >= kEventCount || eventNo >= convertTagName::lists::Event.count)
        return nullptr;
    const char* tag = convertTagName::lists::Event.names[eventNo];
    return tag && *tag ? tag : nullptr;
}

const char* getTitle(int32_t eventNo) { return getEventTag(eventNo); }

std::string getAreaCode(int32_t eventNo) {
    std::string area, digits;
    return splitTag(getEventTag(eventNo), area, digits) ? area : std::string();
}

std::string getSequenceFileName(int32_t eventNo) {
    std::string area, digits;
    const char* tag = getEventTag(eventNo);
    if (!splitTag(tag, area, digits)) return {};
    return "event/" + area + "/" + tag + ".ebd";
}

std::string getMessageFileName(int32_t eventNo) {
    std::string area, digits;
    if (!splitTag(getEventTag(eventNo), area, digits)) return {};
    return "event/" + area + "/EVENT_MESSAGE_" + area + "_" + digits + ".ebm";
}

int32_t getMissionIndex(int32_t eventNo) {
    const std::string area = getAreaCode(eventNo);
    for (int32_t i = 0; i < kMissionCount; ++i)
        if (area == kMissionAreas[i]) return i;
    return -1;
}

std::string getMissionTag(int32_t mission) {
    const char* area = getMissionArea(mission);
    return area ? std::string("MISSION_") + area : std::string();
}

const char* getMissionArea(int32_t mission) {
    return mission >= 0 && mission < kMissionCount ? kMissionAreas[mission] : nullptr;
}

const char* getPartName(int32_t part) { return part >= 0 && part < kPartCount ? kParts[part] : ""; }

}  // namespace EventNames
