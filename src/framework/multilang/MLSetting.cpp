#include "framework/multilang/MLSetting.h"

#include <atomic>
#include <cstring>

#include "engine/core/Assert.h"
#include "framework/file/QVFileManager.h"

namespace {

std::atomic<int> s_iLangType{MLSetting::kLangDefault};

constexpr int kMaxSegments = 16;

constexpr const char* kLangNames[MLSetting::kLangCount] = {"LANG_NONE", "LANG_TC", "LANG_EN", "LANG_JP",
                                                           "LANG_KR",   "LANG_SC", "LANG_FR"};

using FolderRow = const char * [MLSetting::kLangCount];

// Folders rewritten anywhere but right after "Saves/".
constexpr FolderRow kGeneralFolders[] = {
    {"event/", "event_TC/", "event_EN/", "event_JP/", "event_KR/", "event_SC/", "event_FR/"},
    {"Res_CMN/", "Res_TC/", "Res_EN/", "Res_JP/", "Res_KR/", "Res_SC/", "Res_FR/"},
};
// Folders rewritten only right after "Saves/".
constexpr FolderRow kDataFolders[] = {
    {"Text/", "Text_TC/", "Text_EN/", "Text_JP/", "Text_KR/", "Text_SC/", "Text_FR/"},
    {"ui_CMN/", "ui_TC/", "ui_EN/", "ui_JP/", "ui_KR/", "ui_SC/", "ui_FR/"},
};

bool isSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

template <std::size_t N>
const char* lookUp(const FolderRow (&rows)[N], const std::string& segment, int type) {
    for (const FolderRow& row : rows)
        if (segment == row[0]) return row[type];
    return nullptr;
}

void reportCount(const char* function, int limit) {
    vexa::ReportSuperAssertion(__FILE__, __LINE__, function,
                               "!! ERROR: \"count\" must be less than %d. Please extend \"arrayOutput\" !!\n",
                               limit);
}

}  // namespace

bool MLSetting::isValidLangType(int type) { return type >= 1 && type <= 6; }

void MLSetting::setLangType(int type) {
    if (!isValidLangType(type)) {
        vexa::ReportSuperWarning(__FILE__, __LINE__, "MLSetting::setLangType",
                                 "!? WARNING: \"lang\" is out of range. Program adjust it. (lang = %d) ?!\n",
                                 type);
        type = kLangDefault;
    }
    s_iLangType = type;
}

int MLSetting::getLangType() {
    const int type = s_iLangType.load();
    if (isValidLangType(type)) return type;
    vexa::ReportSuperWarning(
        __FILE__, __LINE__, "MLSetting::getLangType",
        "!? WARNING: \"s_iLangType\" is out of range. Program adjust return value. (s_iLangType = %d) ?!\n",
        type);
    return kLangDefault;
}

const char* MLSetting::getLangName(int type) {
    return type >= 0 && type < kLangCount ? kLangNames[type] : "";
}

void MLSetting::replaceLocalizeDir(const char* src, char* dst, int dstSize) {
    if (!dst || dstSize <= 0) return;
    dst[0] = '\0';
    if (!src) return;
    const int type = getLangType();
    std::string out;
    std::string segment;
    bool afterSaves = false;
    int segments = 1;
    auto flush = [&] {
        const char* replaced = lookUp(afterSaves ? kDataFolders : kGeneralFolders, segment, type);
        out += replaced ? replaced : segment;
        afterSaves = segment == "Saves/";
        segment.clear();
    };
    for (const char* p = src; *p; ++p) {
        segment += *p;
        if (isSeparator(*p)) {
            flush();
            if (p[1] && ++segments > kMaxSegments) reportCount("MLSetting::_splitPath", kMaxSegments);
        }
    }
    flush();
    if (out.size() >= std::size_t(dstSize)) {
        reportCount("MLSetting::replaceLocalizeDir", dstSize);
        out.resize(std::size_t(dstSize) - 1);
    }
    std::memcpy(dst, out.c_str(), out.size() + 1);
}

const char* MLSetting::getResFolder() { return kGeneralFolders[1][getLangType()]; }

std::string MLSetting::convertPath(const char* path) {
    char buffer[256];
    replaceLocalizeDir(path, buffer, sizeof buffer);
    return buffer;
}

std::string MLSetting::convertPathIfExist(const char* path, const char* mount) {
    if (!path) return "";
    const std::string converted = convertPath(path);
    const std::string full = std::string(mount ? mount : "") + converted;
    return brisal::QVFileManager::isExistFile(full.c_str()) ? converted : std::string(path);
}
