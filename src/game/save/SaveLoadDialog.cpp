#include "game/save/SaveLoadDialog.h"

#include <algorithm>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/save/SaveDataDataManager.h"
#include "game/save/SaveDataInfo.h"
#include "game/save/SaveLoadManager.h"
#include "game/save/SaveLoadStateManager.h"
#include "game/ui/SaveLoadWindows.h"

namespace {

SaveLoadManager* gSaveLoadDialogManager = nullptr;
// Every dialog alive, so that the auto-save can tell whether a run is going.
std::vector<const SaveLoadDialog*>& saveLoadDialogsAlive() {
    static std::vector<const SaveLoadDialog*> dialogs;
    return dialogs;
}

constexpr const char* kSaveLoadDialogBoot = "SaveLoadDialog::Boot";

}  // namespace

bool SaveLoadDialog::IsRunningStatus(std::int32_t status) {
    switch (status) {
        case 1:
        case 2:
        case 4:
        case 6:
        case 8:
        case 10:
        case 12:
            return true;
        default:
            return false;
    }
}

bool SaveLoadDialog::IsFinalWithoutError(std::int32_t status) {
    switch (status) {
        case 3:
        case 5:
        case 7:
        case 9:
        case 11:
        case 13:
        case SaveLoadManager::kNothing:
            return true;
        default:
            return false;
    }
}

bool SaveLoadDialog::IsAnyRunActive() {
    for (const SaveLoadDialog* d : saveLoadDialogsAlive())
        if (!d->m_states->IsEmpty()) return true;
    return false;
}

void SaveLoadDialog::SetManager(SaveLoadManager* manager) { gSaveLoadDialogManager = manager; }

SaveLoadManager* SaveLoadDialog::GetManager() {
    return gSaveLoadDialogManager ? gSaveLoadDialogManager
                                  : static_cast<SaveLoadManager*>(SaveLoadManager::getInstance());
}

SaveLoadDialog::SaveLoadDialog()
    : m_states(std::make_unique<SaveData::StateManager>(this)),
      m_windows(std::make_unique<SaveData::WindowSet>(this)),
      m_data(std::make_unique<SaveData::DataManager>()) {
    m_states->Clear();
    m_windows->InitializeAll();
    m_data->ResetList();
    saveLoadDialogsAlive().push_back(this);
}

SaveLoadDialog::~SaveLoadDialog() {
    // A request of this dialog may still write into its lists and images on
    // the worker: wait for it before they go.
    if (SaveLoadManager* manager = GetManager(); manager && manager->isRunning()) manager->join();
    auto& alive = saveLoadDialogsAlive();
    alive.erase(std::remove(alive.begin(), alive.end(), this), alive.end());
    m_states.reset();
    m_windows.reset();
    m_data.reset();
}

bool SaveLoadDialog::Boot(int mode, PushBackArray* first, PushBackArray* second) {
    SaveLoadManager* manager = GetManager();
    const std::int32_t status = manager ? manager->getStatus() : 0;
    if (IsRunningStatus(status)) {
        vexa::ReportAssertion(__FILE__, __LINE__, kSaveLoadDialogBoot);
        vexa::DebugPrint("!! ERROR: Previous process don't finish. (status = %d, is_system = %d)!!\n", status,
                         manager ? int(manager->systemFlag) : 0);
        return false;
    }
    if (mode < kUserSave || mode > kPastExist) {
        vexa::ReportAssertion(__FILE__, __LINE__, kSaveLoadDialogBoot);
        return false;
    }
    m_runMode = mode;
    m_userRequested = false;
    m_userFailure = 0;
    if (manager) manager->setStatus(kStatusBooted);
    const auto required = [](const PushBackArray* image) {
        if (!image) vexa::ReportAssertion(__FILE__, __LINE__, kSaveLoadDialogBoot);
    };
    const auto unused = [](const PushBackArray* image) {
        if (image) vexa::ReportWarning(__FILE__, __LINE__, kSaveLoadDialogBoot);
    };
    switch (mode) {
        case kUserSave: {
            required(first);
            if (second) {
                m_data->GetSystemData().SetupSystemData();
                m_systemImage = second;
                m_states->Push(SaveData::kStateSaveSystemData);
            }
            SaveData::SaveDataInfo& info = m_data->GetNewData();
            info.SetupUserData(false);
            info.SetName("");
            info.kind = SaveData::DataManager::kKindNewData;
            m_userImage = first;
            m_states->Push(SaveData::kStateSaveUserData);
            break;
        }
        case kUserLoad:
            required(first);
            if (second) {
                m_systemImage = second;
                m_states->Push(SaveData::kStateLoadSystemData);
            }
            m_userImage = first;
            m_states->Push(SaveData::kStateLoadUserData);
            break;
        case kSystemSave:
            required(first);
            unused(second);
            m_data->GetSystemData().SetupSystemData();
            m_systemImage = first;
            m_states->Push(SaveData::kStateSaveSystemData);
            break;
        case kSystemLoad:
            required(first);
            unused(second);
            m_systemImage = first;
            m_states->Push(SaveData::kStateLoadSystemData);
            break;
        case kUserExist:
            unused(first);
            unused(second);
            m_states->Push(SaveData::kStateExistingUserData);
            break;
        case kSystemExist:
            unused(first);
            unused(second);
            m_states->Push(SaveData::kStateExistingSystemData);
            break;
        default:
            unused(first);
            unused(second);
            m_states->Push(SaveData::kStateExistingPastData);
            break;
    }
    return true;
}

bool SaveLoadDialog::animate(float dt) {
    m_states->Update(dt);
    m_windows->Animate(dt);
    return true;
}

bool SaveLoadDialog::handleInputs(float dt) {
    m_windows->HandleInputs(dt);
    m_states->HandleInputs(dt);
    auto* list = m_windows->Get<SaveData::WindowListView>(SaveData::kWindowListView);
    if (list && list->result == SaveData::WindowListView::kCancelled) {
        SaveLoadManager* manager = GetManager();
        if (manager && m_runMode == kUserSave) manager->setStatus(kStatusSaveCancelled);
        if (manager && m_runMode == kUserLoad) manager->setStatus(kStatusLoadCancelled);
    }
    return true;
}

bool SaveLoadDialog::isIdle() const { return m_states->IsEmpty() && !m_windows->IsExist(); }

bool SaveLoadDialog::render() {
    m_windows->Render();
    return true;
}

// The user-data request of a combined run has ended by the time the
// system-data request starts (a new request waits for the last worker).
void SaveLoadDialog::noteUserRequestResult(SaveLoadManager* manager) {
    if (!m_userRequested) return;
    m_userRequested = false;
    manager->join();
    const std::int32_t status = manager->getStatus();
    if (status < 0 && status != kStatusSaveCancelled && status != kStatusLoadCancelled)
        m_userFailure = status;
}

void SaveLoadDialog::OnRunEnd() {
    SaveLoadManager* manager = GetManager();
    if (manager && m_userFailure != 0 && !IsRunningStatus(manager->getStatus()))
        manager->setStatus(m_userFailure);
    m_userFailure = 0;
    m_userRequested = false;
}

void SaveLoadDialog::SystemDataSave() {
    if (!m_systemImage) vexa::ReportAssertion(__FILE__, __LINE__, "SaveLoadDialog::SystemDataSave");
    SaveLoadManager* manager = GetManager();
    if (!manager) return;
    noteUserRequestResult(manager);
    manager->Save("SystemData", m_systemImage, &m_data->GetSystemData());
}

void SaveLoadDialog::SystemDataLoad() {
    if (!m_systemImage) vexa::ReportAssertion(__FILE__, __LINE__, "SaveLoadDialog::SystemDataLoad");
    SaveLoadManager* manager = GetManager();
    if (!manager) return;
    noteUserRequestResult(manager);
    manager->Load("SystemData", m_systemImage);
}

void SaveLoadDialog::UserDataSave(const SaveData::SaveDataInfo& info) {
    if (!m_userImage) vexa::ReportAssertion(__FILE__, __LINE__, "SaveLoadDialog::UserDataSave");
    SaveLoadManager* manager = GetManager();
    if (!manager) return;
    m_userRequested = true;
    manager->Save(info.name, m_userImage, &info);
}

void SaveLoadDialog::UserDataLoad(const char* entryName) {
    if (!m_userImage) vexa::ReportAssertion(__FILE__, __LINE__, "SaveLoadDialog::UserDataLoad");
    SaveLoadManager* manager = GetManager();
    if (!manager) return;
    m_userRequested = true;
    manager->Load(entryName, m_userImage);
}

void SaveLoadDialog::UserDataDelete(const char* entryName) {
    if (SaveLoadManager* manager = GetManager()) manager->Delete(entryName);
}

void SaveLoadDialog::UserDataExist(bool keepList, bool withAutoSave) {
    SaveLoadManager* manager = GetManager();
    if (!manager) return;
    std::vector<std::string> patterns;
    if (withAutoSave) patterns.emplace_back("AutoSave");
    patterns.emplace_back("GameData.*");
    std::vector<SaveData::SaveDataInfo>* results = nullptr;
    if (!keepList) {
        m_data->GetUserList().clear();
        results = &m_data->GetUserList();
    }
    manager->Exist(patterns, 1, results);
}

void SaveLoadDialog::SystemDataExist(bool keepList) {
    SaveLoadManager* manager = GetManager();
    if (!manager) return;
    std::vector<SaveData::SaveDataInfo>* results = nullptr;
    if (!keepList) {
        m_data->GetSystemList().clear();
        results = &m_data->GetSystemList();
    }
    manager->Exist({"SystemData"}, 1, results);
}

void SaveLoadDialog::PastDataExist() {
    if (SaveLoadManager* manager = GetManager()) manager->Exist({"SystemData"}, 2, nullptr);
}
