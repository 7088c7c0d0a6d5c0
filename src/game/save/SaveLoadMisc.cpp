#include "game/save/SaveLoadMisc.h"

#include <cctype>
#include <cstdio>

#include "engine/core/Assert.h"
#include "game/data/TextData.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataInfo.h"

namespace SaveLoadMisc {

namespace {

constexpr std::int32_t kProgressFlag = 1;
constexpr std::uint32_t kUnset = 0xFFFFFFFFu;
constexpr std::uint32_t kMismatchTitle = 0x44005E;
constexpr std::uint32_t kSavedVersionLabel = 0x44005F;
constexpr std::uint32_t kVersionFormat = 0x44002C;
constexpr std::uint32_t kRunningVersionLabel = 0x440060;

}  // namespace

// The version format is text of the data: its integer conversions are
// filled in here, one number each in order, and nothing else of it is
// interpreted, so a text with other conversions cannot read past the two
// numbers.
void formatVersionText(const char* format, std::int32_t major, std::int32_t minor, std::string& out) {
    const std::int32_t numbers[2] = {major, minor};
    int used = 0;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        const char* q = p + 1;
        const bool zero = *q == '0';
        int width = 0;
        for (; std::isdigit(static_cast<unsigned char>(*q)); ++q)
            if (width < 1000) width = width * 10 + (*q - '0');
        if ((*q == 'd' || *q == 'i' || *q == 'u') && used < 2 && width < 32) {
            char text[48];
            std::snprintf(text, sizeof text, zero ? "%0*d" : "%*d", width, numbers[used++]);
            out += text;
            p = q + 1;
        } else {
            out += *p++;
        }
    }
}

std::uint32_t GetChapterMessageStrID() {
    const std::uint32_t progress = UserDataEvent::getEventFlag(kProgressFlag);
    if (progress == kUnset) vexa::ReportWarning(__FILE__, __LINE__, "SaveLoadMisc::GetChapterMessageStrID");
    return progress == kChapterProgress ? kChapterMessageId : kNoMessage;
}

void GetVersionMismatchMessage(std::string& out) {
    out += TextData::getStr(kMismatchTitle);
    out += "\n";
    out += TextData::getStr(kSavedVersionLabel);
    formatVersionText(TextData::getStr(kVersionFormat), UserDataInfo::getMajor(), UserDataInfo::getMinor(),
                      out);
    out += "\n";
    out += TextData::getStr(kRunningVersionLabel);
    out += UserDataInfo::getRunningVersionText();
}

}  // namespace SaveLoadMisc
