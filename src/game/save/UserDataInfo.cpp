#include "game/save/UserDataInfo.h"

#include <cstdio>
#include <string>

#include "engine/core/Assert.h"
#include "game/save/SaveVersion.h"
#include "game/save/UserDataFields.h"

namespace {

std::int32_t g_version[2] = {-1, -1};
std::string& runningText() {
    static std::string text = "1.00";
    return text;
}

bool parseRunning(std::int32_t* major, std::int32_t* minor) {
    SaveVersion running;
    if (!parseSaveVersion(runningText().c_str(), &running)) return false;
    *major = running.major;
    *minor = running.minor;
    return true;
}

// Compared as a pair: a save of 1.05 is older than a 2.00 application.
bool loadable(const std::int32_t stored[2], const char* function) {
    SaveVersion running;
    if (!parseSaveVersion(runningText().c_str(), &running)) {
        vexa::ReportAssertion(__FILE__, __LINE__, function);
        return false;
    }
    return isSaveVersionLoadable(SaveVersion{stored[0], stored[1]}, running);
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

bool UserDataInfo::Check() { return loadable(g_version, "UserDataInfo::Check"); }

bool UserDataInfo::accepts(SaveStream& stream) {
    // A save without the field was written before versions were stored.
    std::int32_t stored[2] = {-1, -1};
    userdatafield::getPlain(stream, "app_ver", stored, sizeof stored, 4);
    return loadable(stored, "UserDataInfo::accepts");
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
