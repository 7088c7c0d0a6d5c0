// The one object through which the game runs a save, a load, a delete or an
// existence check with the player: its owner boots a run, drives it every
// frame until it is idle and then reads the run status of the save/load
// manager. The states of the run show the windows, list the slots and hand
// one request at a time to the manager.
#pragma once

#include <cstdint>
#include <memory>

class PushBackArray;
class SaveLoadManager;

namespace SaveData {
class StateManager;
class WindowSet;
class DataManager;
class SaveDataInfo;
}  // namespace SaveData

class SaveLoadDialog {
public:
    enum RunMode : std::int32_t {
        kUserSave = 0,
        kUserLoad = 1,
        kSystemSave = 2,
        kSystemLoad = 3,
        kUserExist = 4,
        kSystemExist = 5,
        kPastExist = 6,
    };
    // The statuses the dialog itself writes.
    static constexpr std::int32_t kStatusBooted = 1;
    static constexpr std::int32_t kStatusSaveCancelled = -2;
    static constexpr std::int32_t kStatusLoadCancelled = -12;

    // 1, 2, 4, 6, 8, 10, 12: a run or request still going.
    static bool IsRunningStatus(std::int32_t status);
    // 3, 5, 7, 9, 11, 13 and -128.
    static bool IsFinalWithoutError(std::int32_t status);
    // Whether any dialog has a run going (its state stack is not empty).
    static bool IsAnyRunActive();
    // The manager the dialogs use (default: the program's).
    static void SetManager(SaveLoadManager* manager);
    static SaveLoadManager* GetManager();

    SaveLoadDialog();
    ~SaveLoadDialog();
    SaveLoadDialog(const SaveLoadDialog&) = delete;
    SaveLoadDialog& operator=(const SaveLoadDialog&) = delete;

    bool Boot(int mode, PushBackArray* first, PushBackArray* second);
    bool animate(float dt);
    bool handleInputs(float dt);
    bool isIdle() const;
    bool render();

    void SystemDataSave();
    void SystemDataLoad();
    void UserDataSave(const SaveData::SaveDataInfo& info);
    void UserDataLoad(const char* entryName);
    void UserDataDelete(const char* entryName);
    void UserDataExist(bool keepList, bool withAutoSave);
    void SystemDataExist(bool keepList);
    void PastDataExist();
    // Called by the common state when the run ends: a combined run reports
    // the failure of its user-data request even when the system-data
    // request after it went well.
    void OnRunEnd();

    SaveData::StateManager* GetStateManager() const { return m_states.get(); }
    SaveData::WindowSet* GetWindowSet() const { return m_windows.get(); }
    SaveData::DataManager* GetDataManager() const { return m_data.get(); }
    int GetRunMode() const { return m_runMode; }

private:
    void noteUserRequestResult(SaveLoadManager* manager);

    std::unique_ptr<SaveData::StateManager> m_states;
    std::unique_ptr<SaveData::WindowSet> m_windows;
    std::unique_ptr<SaveData::DataManager> m_data;
    int m_runMode = -1;
    PushBackArray* m_userImage = nullptr;
    PushBackArray* m_systemImage = nullptr;
    bool m_userRequested = false;
    std::int32_t m_userFailure = 0;
};
