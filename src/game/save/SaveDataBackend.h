// The save file backend: delete, find, load and save one save entry on the
// disk. Each operation is a process that a save/load worker thread steps with
// Update until it is no longer busy. The save folder holds one folder per
// entry ("SystemData", "AutoSave", "GameDataNN") with one file, "data.dat":
// the 256-byte information block, then the encoded save image.
//
// A save writes "data.dat.tmp", makes it durable, then moves it over
// "data.dat" in one step and makes the folder durable: the old file is never
// deleted first, so any failure leaves it as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SaveData {
class SaveDataInfo;
}

namespace PlatformSteam::SaveData {

// Program-form folder mounted as "SAVEDATA:". Empty (the default) refuses
// every operation: nothing is ever written relative to the working folder.
void setSaveFolder(const std::string& folder);
std::string saveFolder();

struct ErrorPair {
    std::uint32_t type = 0;   // 0 none, 1 a file call failed, 2 the request was refused
    std::uint32_t value = 0;  // the failing call's code
    bool isError() const { return type != 0 || value != 0; }
};

class ProcessBase {
public:
    virtual ~ProcessBase() = default;
    virtual std::uint32_t Update() = 0;
    bool isBusy() const { return m_busy; }
    bool isError() const { return m_error.isError(); }
    const ErrorPair& error() const { return m_error; }
    // Shows "Error Type / Error Value" in a message box titled "Error Code".
    void showError() const;

protected:
    // Keeps the first error only.
    void keep(const ErrorPair& e);
    // State 2 ends the process, state 3 shows the error and ends it.
    bool stepEnd();

    ErrorPair m_error;
    bool m_busy = true;
    std::uint32_t m_state = 0;
};

class Delete : public ProcessBase {
public:
    explicit Delete(const char* entryName);
    std::uint32_t Update() override;
    bool found = false;
    bool started = false;

private:
    std::string m_directory;
};

class Exist : public ProcessBase {
public:
    Exist(const std::vector<std::string>& patterns, std::uint32_t kind,
          std::vector<::SaveData::SaveDataInfo>* results);
    std::uint32_t Update() override;
    bool found = false;

private:
    std::vector<std::string> m_patterns;
    std::vector<std::string> m_matched;
    std::vector<::SaveData::SaveDataInfo>* m_results;
};

class Load : public ProcessBase {
public:
    Load(const char* entryName, std::uint8_t* destination, std::uint32_t capacity);
    std::uint32_t Update() override;
    std::uint64_t bytesRead = 0;
    bool found = false;
    bool started = false;

private:
    std::string m_directory;
    std::string m_file;
    std::uint8_t* m_destination;
    std::uint32_t m_capacity;
};

class Save : public ProcessBase {
public:
    Save(const char* entryName, const ::SaveData::SaveDataInfo* info, const std::uint8_t* image,
         std::uint32_t imageSize);
    std::uint32_t Update() override;
    bool newFile = false;
    bool started = false;
    bool fileExisted = false;

private:
    std::string m_directory;
    std::string m_file;
    const ::SaveData::SaveDataInfo* m_info;
    const std::uint8_t* m_image;
    std::uint32_t m_imageSize;
};

namespace Utility {
// Removes the folder's entries and then the folder. Links are removed as
// links, never followed; with `recursive`, subfolders are emptied one level.
ErrorPair DeleteDirectory(const std::string& directory, bool recursive);
}  // namespace Utility

}  // namespace PlatformSteam::SaveData
