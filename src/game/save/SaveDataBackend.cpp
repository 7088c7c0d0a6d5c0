#include "game/save/SaveDataBackend.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <regex>
#include <system_error>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/save/SaveDataInfo.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"

namespace PlatformSteam::SaveData {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDataFile = "data.dat";
constexpr std::uint32_t kInfoSize = ::SaveData::SaveDataInfo::kParamSize;

std::mutex gFolderLock;
std::string gSaveFolder;

ErrorPair fileError(platform::FileError e) { return {1, static_cast<std::uint32_t>(e)}; }
constexpr ErrorPair kRefused{2, 0};

// The entry folder for a name the game makes; empty when the name or the
// save folder cannot be used.
std::string entryDirectory(const char* entryName) {
    const std::string root = saveFolder();
    if (root.empty() || !::SaveData::isEntryName(entryName)) return {};
    return root + "\\" + entryName;
}

bool isFile(const std::string& path) { return platform::pathKind(path) == platform::PathKind::File; }

fs::path native(const std::string& programPath) { return fs::path(platform::resolveNativePath(programPath)); }

ErrorPair ensureDirectory(const std::string& directory) {
    if (platform::pathKind(directory) == platform::PathKind::Directory) return {};
    const std::size_t cut = directory.find_last_of('\\');
    if (cut != std::string::npos && cut > 0) {
        const std::string parent = directory.substr(0, cut);
        if (parent.size() > 3 || parent.back() != ':') {
            if (ErrorPair e = ensureDirectory(parent); e.isError()) return e;
        }
    }
    const platform::FileError e = platform::createDirectory(directory);
    if (e != platform::FileError::None && e != platform::FileError::AlreadyExists) {
        vexa::DebugPrint("!? WARNING: SHCreateDirectory return %d ?!\n", static_cast<int>(e));
        return fileError(e);
    }
    return {};
}

}  // namespace

void setSaveFolder(const std::string& folder) {
    std::lock_guard lock(gFolderLock);
    gSaveFolder = folder;
    while (!gSaveFolder.empty() && (gSaveFolder.back() == '\\' || gSaveFolder.back() == '/')) gSaveFolder.pop_back();
}

std::string saveFolder() {
    std::lock_guard lock(gFolderLock);
    return gSaveFolder;
}

// ---- ProcessBase -----------------------------------------------------------

void ProcessBase::keep(const ErrorPair& e) {
    if (!m_error.isError()) m_error = e;
}

void ProcessBase::showError() const {
    if (!m_error.isError()) vexa::ReportAssertion(__FILE__, __LINE__, "ProcessBase::showError");
    char text[64];
    std::snprintf(text, sizeof text, "Error Type  : 0x%04x\nError Value : 0x%04x", m_error.type, m_error.value);
    platform::showErrorMessageBox("Error Code", text);
}

bool ProcessBase::stepEnd() {
    if (m_state == 3) {
        showError();
        m_state = 2;
    }
    if (m_state == 2) {
        m_busy = false;
        return true;
    }
    return false;
}

// ---- Utility ---------------------------------------------------------------

ErrorPair Utility::DeleteDirectory(const std::string& directory, bool recursive) {
    const fs::path dir = native(directory);
    std::error_code ec;
    const fs::file_status self = fs::symlink_status(dir, ec);
    if (fs::is_symlink(self)) {
        fs::remove(dir, ec);  // the link only
        return {};
    }
    if (!fs::is_directory(self)) return {};
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status st = it->symlink_status(ec);
        if (recursive && fs::is_directory(st)) {
            DeleteDirectory(platform::toProgramPath(it->path().string()), false);
        } else if (!fs::is_directory(st)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
    platform::removeDirectory(directory);
    return {};
}

// ---- Delete ----------------------------------------------------------------

Delete::Delete(const char* entryName) : m_directory(entryDirectory(entryName)) {}

std::uint32_t Delete::Update() {
    if (m_state == 0) {
        if (m_directory.empty()) {
            keep(kRefused);
            m_state = 3;
        } else {
            std::error_code ec;
            const fs::file_status st = fs::symlink_status(native(m_directory), ec);
            found = fs::is_directory(st) || fs::is_symlink(st);
            started = found;
            m_state = found ? 1 : 2;
        }
    } else if (m_state == 1) {
        const ErrorPair e = Utility::DeleteDirectory(m_directory, true);
        if (e.isError()) vexa::ReportAssertion(__FILE__, __LINE__, "Delete::Update");
        keep(e);
        m_state = e.isError() ? 3 : 2;
    }
    stepEnd();
    return m_error.type;
}

// ---- Exist -----------------------------------------------------------------

Exist::Exist(const std::vector<std::string>& patterns, std::uint32_t kind,
             std::vector<::SaveData::SaveDataInfo>* results)
    : m_results(results) {
    if (kind == 2) {
        m_state = 2;
        return;
    }
    m_patterns = patterns;
}

std::uint32_t Exist::Update() {
    if (m_state == 0) {
        const std::string root = saveFolder();
        std::vector<std::string> names;
        if (root.empty()) {
            keep(kRefused);
            m_state = 3;
        } else {
            std::error_code ec;
            for (fs::directory_iterator it(native(root), ec), end; !ec && it != end; it.increment(ec))
                if (it->is_directory(ec)) names.push_back(it->path().filename().string());
            for (const std::string& pattern : m_patterns) {
                std::regex re;
                try {
                    re = std::regex(pattern, std::regex::ECMAScript);
                } catch (const std::regex_error&) {
                    vexa::ReportAssertion(__FILE__, __LINE__, "Exist::Update");
                    continue;
                }
                for (const std::string& n : names)
                    if (std::regex_match(n, re)) m_matched.push_back(n);
            }
            m_state = m_matched.empty() ? 2 : 1;
        }
    } else if (m_state == 1) {
        for (const std::string& n : m_matched) {
            // Folders the game did not make are not save entries.
            if (!::SaveData::isEntryName(n.c_str())) continue;
            const std::string file = saveFolder() + "\\" + n + "\\" + kDataFile;
            if (!isFile(file)) {
                vexa::ReportWarning(__FILE__, __LINE__, "Exist::Update");
                continue;
            }
            found = true;
            if (!m_results) continue;
            platform::File f;
            platform::FileError e = f.open(file, platform::kFileRead, platform::FileCreation::OpenExisting,
                                           platform::kShareRead);
            if (e != platform::FileError::None) {
                keep(fileError(e));
                continue;
            }
            std::uint8_t block[kInfoSize] = {};
            std::uint64_t got = 0;
            e = f.read(0, block, kInfoSize, &got);
            if (e != platform::FileError::None) keep(fileError(e));
            else m_results->emplace_back(n.c_str(), block, kInfoSize);
            f.close();
        }
        m_state = m_error.isError() ? 3 : 2;
    }
    stepEnd();
    return m_error.type;
}

// ---- Load ------------------------------------------------------------------

Load::Load(const char* entryName, std::uint8_t* destination, std::uint32_t capacity)
    : m_directory(entryDirectory(entryName)), m_destination(destination), m_capacity(capacity) {
    if (!m_directory.empty()) m_file = m_directory + "\\" + kDataFile;
}

std::uint32_t Load::Update() {
    if (m_state == 0) {
        if (m_file.empty()) {
            keep(kRefused);
            m_state = 3;
        } else {
            found = isFile(m_file);
            started = found;
            m_state = found ? 1 : 2;
        }
    } else if (m_state == 1) {
        platform::File f;
        platform::FileError e = f.open(m_file, platform::kFileRead, platform::FileCreation::OpenExisting,
                                       platform::kShareRead);
        if (e != platform::FileError::None) {
            vexa::DebugPrint("!? WARNING: _wfopen_s return %d ?!\n", static_cast<int>(e));
            keep(fileError(e));
        } else {
            e = f.read(kInfoSize, m_destination, m_capacity, &bytesRead);
            if (e != platform::FileError::None) keep(fileError(e));
            vexa::DebugPrint("[ %lu byte (%.1f KB)]\n", static_cast<unsigned long>(bytesRead), bytesRead / 1024.0);
            f.close();
        }
        m_state = m_error.isError() ? 3 : 2;
    }
    stepEnd();
    return m_error.type;
}

// ---- Save ------------------------------------------------------------------

Save::Save(const char* entryName, const ::SaveData::SaveDataInfo* info, const std::uint8_t* image,
           std::uint32_t imageSize)
    : m_directory(entryDirectory(entryName)), m_info(info), m_image(image), m_imageSize(imageSize) {
    if (!m_directory.empty()) m_file = m_directory + "\\" + kDataFile;
}

std::uint32_t Save::Update() {
    if (m_state == 0) {
        if (m_file.empty() || !m_info || (!m_image && m_imageSize)) {
            keep(kRefused);
            m_state = 3;
        } else {
            fileExisted = isFile(m_file);
            newFile = !fileExisted;
            started = true;
            m_state = 1;
        }
    } else if (m_state == 1) {
        const std::string temporary = m_file + ".tmp";
        ErrorPair e = ensureDirectory(m_directory);
        bool wrote = false;
        if (!e.isError()) {
            platform::File f;
            platform::FileError r = f.open(temporary, platform::kFileWrite, platform::FileCreation::CreateAlways,
                                           platform::kShareNone);
            if (r != platform::FileError::None) {
                vexa::DebugPrint("!? WARNING: _wfopen_s return %d ?!\n", static_cast<int>(r));
            } else {
                std::uint64_t done = 0;
                r = f.write(0, m_info->params, kInfoSize, &done);
                if (r == platform::FileError::None && m_imageSize) r = f.write(kInfoSize, m_image, m_imageSize, &done);
                if (r != platform::FileError::None) vexa::DebugPrint("!!! FATAL_ERROR: fwrite failed !!!\n");
                // The data must be on the disk before the name points at it.
                if (r == platform::FileError::None) r = f.flush();
                const platform::FileError closed = f.close();
                if (r == platform::FileError::None && closed != platform::FileError::None) {
                    vexa::DebugPrint("!? WARNING: fclose return %d ?!\n", static_cast<int>(closed));
                    r = closed;
                }
                wrote = r == platform::FileError::None;
            }
            if (r != platform::FileError::None) e = fileError(r);
        }
        if (e.isError() || !wrote) {
            vexa::ReportAssertion(__FILE__, __LINE__, "Save::Update");
            keep(e);
            platform::deleteFile(temporary);
            m_state = 3;
        } else if (platform::replaceFile(temporary, m_file) != platform::FileError::None) {
            vexa::DebugPrint("MoveFileExW failed!!!!\n");
            vexa::ReportAssertion(__FILE__, __LINE__, "Save::Update");
            keep({0, 1});
            platform::deleteFile(temporary);
            m_state = 2;
        } else {
            // Without this the rename itself may be lost on a power cut.
            const platform::FileError s = platform::syncDirectory(m_directory);
            if (s != platform::FileError::None) {
                vexa::ReportAssertion(__FILE__, __LINE__, "Save::Update");
                keep(fileError(s));
            }
            m_state = 2;
        }
    }
    stepEnd();
    return m_error.type;
}

}  // namespace PlatformSteam::SaveData
