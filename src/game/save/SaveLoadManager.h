// The single entry point for save entry requests: delete, find, load and save
// each run on a worker thread of their own while the game thread polls
// progress and status once a frame. A new request first waits for the
// previous worker to end.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/QVSingleton.h"

class PushBackArray;
namespace platform {
class Thread;
}
namespace SaveData {
class SaveDataInfo;
}

template <class T>
class ISaveLoadManager : public brisal::QVSingleton<ISaveLoadManager<T>> {
public:
    ~ISaveLoadManager() override = default;
};

class SaveLoadManager : public ISaveLoadManager<SaveLoadManager> {
public:
    // Progress of the running request.
    enum Progress : std::uint32_t { kAccepted = 5, kOverwriting = 1, kCreating = 3, kReading = 2, kDeleting = 4 };
    // Statuses: the request's kind while it runs, then its result.
    enum Status : std::int32_t {
        kSaveRunning = 2,
        kSaved = 3,
        kLoadRunning = 4,
        kLoaded = 5,
        kExistRunning = 6,
        kExists = 7,
        kDeleteRunning = 8,
        kDeleted = 9,
        kSaveFailed = -1,
        kLoadFailed = -11,
        kExistFailed = -21,
        kDeleteFailed = -31,
        kNothing = -128,
    };

    SaveLoadManager();
    ~SaveLoadManager() override;

    int Delete(const char* entryName);
    int Exist(const std::vector<std::string>& patterns, std::uint32_t kind,
              std::vector<SaveData::SaveDataInfo>* results);
    // The caller sizes `destination` to the largest image it accepts.
    int Load(const char* entryName, PushBackArray* destination);
    // `image` holds the plain image and keeps it: the encoding is made in a
    // buffer of the worker's own, so a retry saves the same plain image.
    int Save(const char* entryName, PushBackArray* image, const SaveData::SaveDataInfo* info);

    std::uint32_t getProgress() const { return m_progress.load(); }
    std::int32_t getStatus() const { return m_status.load(); }
    void setStatus(std::int32_t status) { m_status.store(status); }
    bool isRunning() const { return m_running.load(); }
    // Waits for the worker of the last request to end.
    void join();

    // Tests: run each request to its end on the calling thread.
    static void setRunInline(bool inlineRun);
    // Tests: called on the worker after each step of the backend process and
    // once with the final status.
    void setStepObserver(std::function<void(std::uint32_t progress, std::int32_t status)> observer) {
        m_observer = std::move(observer);
    }

    std::uint8_t systemFlag = 0;

private:
    enum class Kind { Delete, Exist, Load, Save };
    int start(Kind kind);
    void deleteThread();
    void existThread();
    void loadThread();
    void saveThread();
    void observe();

    std::atomic<std::uint32_t> m_progress{0};
    std::atomic<std::int32_t> m_status{0};
    std::atomic<bool> m_running{false};
    std::uint32_t m_existKind = 0;
    std::unique_ptr<platform::Thread> m_thread;
    std::string m_entryName;
    const SaveData::SaveDataInfo* m_info = nullptr;
    PushBackArray* m_image = nullptr;
    std::vector<std::string> m_patterns;
    std::vector<SaveData::SaveDataInfo>* m_results = nullptr;
    std::function<void(std::uint32_t, std::int32_t)> m_observer;
};
