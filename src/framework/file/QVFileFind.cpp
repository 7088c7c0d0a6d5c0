#include "framework/file/QVFileFind.h"

#include <cstring>

#include "engine/core/Assert.h"
#include "engine/fs/CFileSystem.h"
#include "framework/file/CPackFile.h"
#include "framework/file/QVFileManager.h"
#include "framework/file/QVFileManagerState.h"

namespace brisal {

namespace {
constexpr std::uint32_t kFileFindPriority = 2;
constexpr std::uint32_t kKindDirectory = 2;
}  // namespace

QVFileFind::QVFileFind() : marker("+++") {}

QVFileFind::~QVFileFind() = default;

std::int32_t QVFileFind::FindFirst(const char* pattern, std::uint32_t flags, std::uint32_t priority,
                                   bool nowait) {
    return vexa::CFileFind::FindFirst(pattern, flags, priority, nowait);
}

std::int32_t QVFileFind::FindNext(bool nowait) { return vexa::CFileFind::FindNext(nowait); }

// ---------------------------------------------------------------- directory

QVFileDirectory::QVFileDirectory(const char* folder, const char* pattern) { open(folder, pattern); }

QVFileDirectory::~QVFileDirectory() {
    if (handle) {
        if (vexa::CFileSystem* fs = QVFileManager::getFileSystem()) fs->FindClose(&handle);
        handle = 0;
    }
}

bool QVFileDirectory::open(const char* folder, const char* pattern) {
    vexa::CFileSystem* fs = QVFileManager::getFileSystem();
    if (handle && fs) fs->FindClose(&handle);
    handle = 0;
    firstPending = 1;
    searchPath = folder ? folder : "";
    if (!searchPath.empty() && searchPath.back() != '/' && searchPath.back() != '\\') searchPath += '/';
    searchPath += pattern ? pattern : "";
    info = {};
    result = fs ? fs->FindFirst(searchPath.c_str(), 0, kFileFindPriority, &info, &handle) : vexa::FS_ERR_NOT_RUNNING;
    if (result != vexa::FS_OK) handle = 0;
    return result == vexa::FS_OK;
}

const char* QVFileDirectory::next() {
    if (firstPending) {
        firstPending = 0;
    } else {
        vexa::CFileSystem* fs = QVFileManager::getFileSystem();
        result = fs && handle ? fs->FindNext(handle, &info) : vexa::FS_ERR_NOT_OPEN;
    }
    return result == vexa::FS_OK ? info.name : nullptr;
}

bool QVFileDirectory::isDirectory() const { return (info.kind & kKindDirectory) != 0; }

std::string QVFileDirectory::getName() const {
    const char* last = nullptr;
    for (const char* s = info.name; *s; ++s)
        if (*s == '/' || *s == '\\' || *s == ':') last = s;
    if (!VEXA_ASSERT(last)) return info.name;
    if (!VEXA_ASSERT(last[1] != '\0')) return {};
    return last + 1;
}

// ---------------------------------------------------------------- listings

void QVFileManager::findPackFile(const char* key, std::vector<std::string>& list) {
    if (!key) return;
    std::string lowered(std::strlen(key), '\0');
    toLowerPath(key, lowered.data());
    for (CPackFile* pack : fileManagerState().packs)
        if (pack) pack->Find(lowered.c_str(), list);
}

void QVFileManager::findPackFileWildcard(const char* pattern, std::vector<std::string>& list) {
    if (!pattern) return;
    std::string lowered(std::strlen(pattern), '\0');
    toLowerPath(pattern, lowered.data());
    for (CPackFile* pack : fileManagerState().packs)
        if (pack) pack->FindWildcard(lowered.c_str(), list);
}

bool QVFileManager::findFile(const char* pattern, std::vector<std::string>& list) {
    if (!pattern) return false;
    findPackFileWildcard(pattern, list);
    if (list.empty()) {
        QVFileFind find;
        if (find.FindFirst(pattern, 0, kFileFindPriority) != vexa::FS_OK) return false;
        do {
            if (!find.IsDirectory()) list.emplace_back(find.GetFilePath());
        } while (find.FindNext() == vexa::FS_OK);
        find.FindClose();
    }
    return !list.empty();
}

bool QVFileManager::hasFile(const char* pattern) {
    if (!pattern) return false;
    QVFileFind find;
    if (find.FindFirst(pattern, 0, kFileFindPriority) != vexa::FS_OK) return false;
    do {
        if (!find.IsDirectory()) return true;
    } while (find.FindNext() == vexa::FS_OK);
    return false;
}

std::int32_t QVFileManager::compareDate(const vexa::S_FILE_DATE& a, const vexa::S_FILE_DATE& b) {
    const int left[6] = {static_cast<std::int16_t>(a.year),  static_cast<std::int8_t>(a.month),
                         static_cast<std::int8_t>(a.day),    static_cast<std::int8_t>(a.hour),
                         static_cast<std::int8_t>(a.minute), static_cast<std::int8_t>(a.second)};
    const int right[6] = {static_cast<std::int16_t>(b.year),  static_cast<std::int8_t>(b.month),
                          static_cast<std::int8_t>(b.day),    static_cast<std::int8_t>(b.hour),
                          static_cast<std::int8_t>(b.minute), static_cast<std::int8_t>(b.second)};
    for (int i = 0; i < 6; ++i) {
        if (left[i] > right[i]) return 1;
        if (left[i] < right[i]) return -1;
    }
    return 0;
}

}  // namespace brisal
