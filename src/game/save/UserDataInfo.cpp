#include "game/save/UserDataInfo.h"

#include <cstdio>
#include <string>

#include "engine/core/Assert.h"
#include "game/save/UserDataFields.h"

namespace {

std::int32_t g_version[2] = {-1, -1};
std::string& runningText() {
    static std::string text = "1.00";
    return text;
}

bool parseRunning(std::int32_t* major, std::int32_t* minor) {
    const std::string& text = runningText();
    int a = 0;
    int b = 0;
    if (text.empty() || std::sscanf(text.c_str(), "%d.%d", &a, &b) != 2) return false;
    *major = a;
    *minor = b;
    return true;
}

}  // namespace

bool UserDataInfo::save(SaveStream& stream) {
    userdatafield::putPlain(stream, "app_ver", g_version, sizeof g_version, 4);
    return true;
}

bool UserDataInfo::load(SaveStream& stream) {
    userdatafield::getPlain(stream, "app_ver", g_version, sizeof g_version, 4);
    return Check();
}

void UserDataInfo::Update() {
    if (!parseRunning(&g_version[0], &g_version[1])) {
        vexa::ReportAssertion(__FILE__, __LINE__, "UserDataInfo::Update");
        g_version[0] = g_version[1] = -1;
    }
}

bool UserDataInfo::Check() {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    if (!parseRunning(&major, &minor)) {
        vexa::ReportAssertion(__FILE__, __LINE__, "UserDataInfo::Check");
        return false;
    }
    // Compared as a pair: a save of 1.05 is older than a 2.00 application.
    if (major != g_version[0]) return major > g_version[0];
    return minor >= g_version[1];
}

void UserDataInfo::initialize() { g_version[0] = g_version[1] = -1; }
std::int32_t UserDataInfo::getMajor() { return g_version[0]; }
std::int32_t UserDataInfo::getMinor() { return g_version[1]; }
void UserDataInfo::setVersion(std::int32_t major, std::int32_t minor) {
    g_version[0] = major;
    g_version[1] = minor;
}
void UserDataInfo::setRunningVersionText(const char* text) { runningText() = text ? text : ""; }
const char* UserDataInfo::getRunningVersionText() { return runningText().c_str(); }
