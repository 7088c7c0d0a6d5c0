#include "game/save/SaveLoadStates.h"

#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/app/mode/UtilMode.h"
#include "game/data/InputStrID.h"
#include "game/save/AutoSaveManager.h"
#include "game/save/SaveDataDataManager.h"
#include "game/save/SaveLoadDialog.h"
#include "game/save/SaveLoadManager.h"
#include "game/ui/SaveLoadWindows.h"

namespace SaveData {

namespace {

SaveLoadManager* saveLoadStateManager() { return SaveLoadDialog::GetManager(); }

std::int32_t saveLoadStateStatus() {
    SaveLoadManager* m = saveLoadStateManager();
    return m ? m->getStatus() : SaveLoadManager::kNothing;
}

std::uint32_t saveLoadStateProgress() {
    SaveLoadManager* m = saveLoadStateManager();
    return m ? m->getProgress() : 0;
}

// A running auto-save write holds the dialog's requests back. An auto-save
// that has been asked for but not started waits for the dialog instead.
bool saveLoadStateAutoSaveWriting() {
    const AutoSaveManager* autoSave = AutoSaveManager::getInstance();
    return autoSave && autoSave->IsWriting();
}

// Statuses 2, 4, 6, 8, 10 and 12: a request of an earlier run still going.
bool saveLoadStateRequestRunning(std::int32_t status) {
    return status != SaveLoadDialog::kStatusBooted && SaveLoadDialog::IsRunningStatus(status);
}

void saveLoadStateWarnNotRunning(std::int32_t status, const char* function, int line) {
    if (!SaveLoadDialog::IsRunningStatus(status))
        vexa::DebugPrint("%s(%d): status %d\n", function, line, status);
}

WindowSet* saveLoadStateWindows(const StateBase& state) {
    SaveLoadDialog* dialog = state.getDialog();
    return dialog ? dialog->GetWindowSet() : nullptr;
}

template <class W>
W* saveLoadStateWindow(const StateBase& state, int number) {
    WindowSet* set = saveLoadStateWindows(state);
    return set ? set->Get<W>(number) : nullptr;
}

WindowGpDialog* saveLoadStateDialogGroup(const StateBase& state) {
    WindowSet* set = saveLoadStateWindows(state);
    return set ? set->GetDialogGroup() : nullptr;
}

DataManager* saveLoadStateData(const StateBase& state) {
    SaveLoadDialog* dialog = state.getDialog();
    return dialog ? dialog->GetDataManager() : nullptr;
}

int saveLoadStateRunMode(const StateBase& state) {
    SaveLoadDialog* dialog = state.getDialog();
    return dialog ? dialog->GetRunMode() : -1;
}

template <class T>
std::unique_ptr<UtilMode<T>> saveLoadStateModes(T* owner, void (T::*exitHook)()) {
    auto modes = std::make_unique<UtilMode<T>>(owner);
    modes->emptyHook = exitHook;
    return modes;
}

}  // namespace

std::unique_ptr<StateBase> createSaveLoadState(StateManager* manager, std::uint32_t type) {
    switch (type) {
        case kStateCommon:
            return std::make_unique<StateCommon>(manager);
        case kStateSaveUserData:
            return std::make_unique<StateSaveUserData>(manager);
        case kStateLoadUserData:
            return std::make_unique<StateLoadUserData>(manager);
        case kStateExistingUserData:
            return std::make_unique<StateExistingUserData>(manager);
        case kStateSaveSystemData:
            return std::make_unique<StateSaveSystemData>(manager);
        case kStateLoadSystemData:
            return std::make_unique<StateLoadSystemData>(manager);
        case kStateExistingSystemData:
            return std::make_unique<StateExistingSystemData>(manager);
        case kStateExistingPastData:
            return std::make_unique<StateExistingPastData>(manager);
        case kStateSelectList:
            return std::make_unique<StateSelectList>(manager);
        case kStateSubMenu:
            return std::make_unique<StateSubMenu>(manager);
        case kStateSortMenu:
            return std::make_unique<StateSortMenu>(manager);
        case kStateDelete:
            return std::make_unique<StateDelete>(manager);
        case kStateSaveTusUserData:
        case kStateLoadTusUserData:
            return std::make_unique<StateSimple>(manager);
        default:
            return nullptr;
    }
}

// ---- StateCommon

StateCommon::StateCommon(StateManager* manager) : StateBase(manager) {}
StateCommon::~StateCommon() = default;

void StateCommon::initialize() {
    m_modes = saveLoadStateModes(this, &StateCommon::exit);
    m_modes->addMode(nullptr, &StateCommon::updateWait, nullptr);
}

void StateCommon::update(float dt) { m_modes->update(dt); }
void StateCommon::start() { m_modes->changeMode(0); }

std::int32_t StateCommon::updateWait(float) {
    WindowSet* windows = saveLoadStateWindows(*this);
    if (windows && windows->IsExist()) return 0;
    return SaveLoadDialog::IsRunningStatus(saveLoadStateStatus()) ? 0 : 1;
}

void StateCommon::exit() {
    if (SaveLoadDialog* dialog = getDialog()) dialog->OnRunEnd();
    m_manager->Pop();
}

// ---- StateSimple

StateSimple::StateSimple(StateManager* manager) : StateBase(manager) {}
StateSimple::~StateSimple() = default;

void StateSimple::initialize() {
    m_modes = saveLoadStateModes(this, &StateSimple::exit);
    m_modes->addMode(nullptr, &StateSimple::updateIdle, nullptr);
    m_modes->addMode(&StateSimple::enterProcess, &StateSimple::updateProcess, nullptr);
}

void StateSimple::update(float dt) { m_modes->update(dt); }
void StateSimple::start() { m_modes->changeMode(0); }

std::int32_t StateSimple::updateIdle(float) {
    if (!saveLoadStateRequestRunning(saveLoadStateStatus())) m_modes->changeMode(1);
    return 0;
}

void StateSimple::enterProcess() { process(); }
std::int32_t StateSimple::updateProcess(float) { return 1; }
void StateSimple::exit() { m_manager->Pop(); }

void StateExistingUserData::process() {
    if (SaveLoadDialog* d = getDialog()) d->UserDataExist(true, true);
}
void StateExistingSystemData::process() {
    if (SaveLoadDialog* d = getDialog()) d->SystemDataExist(true);
}
void StateExistingPastData::process() {
    if (SaveLoadDialog* d = getDialog()) d->PastDataExist();
}

// ---- StateSystemData

StateSystemData::StateSystemData(StateManager* manager) : StateBase(manager) {}
StateSystemData::~StateSystemData() = default;

void StateSystemData::initialize() {
    m_progress = saveLoadStateWindow<WindowProgress>(*this, kWindowProgress);
    m_modes = saveLoadStateModes(this, &StateSystemData::exit);
    m_modes->addMode(nullptr, &StateSystemData::updateWaitAutoSave, nullptr);
    m_modes->addMode(&StateSystemData::enterProcess, &StateSystemData::updateStartProcess, nullptr);
    m_modes->addMode(nullptr, &StateSystemData::updateWaitWindow, nullptr);
}

void StateSystemData::update(float dt) { m_modes->update(dt); }
void StateSystemData::start() { m_modes->changeMode(0); }

std::int32_t StateSystemData::updateWaitAutoSave(float) {
    if (!saveLoadStateAutoSaveWriting()) m_modes->changeMode(1);
    return 0;
}

void StateSystemData::enterProcess() { process(); }

std::int32_t StateSystemData::updateStartProcess(float) {
    const std::uint32_t progress = saveLoadStateProgress();
    const std::int32_t status = saveLoadStateStatus();
    int message = -1;
    switch (progress) {
        case SaveLoadManager::kOverwriting:
            message = WindowProgress::kSaving;
            break;
        case SaveLoadManager::kReading:
            message = WindowProgress::kLoading;
            break;
        case SaveLoadManager::kCreating:
            message = WindowProgress::kCreating;
            break;
        default:
            break;
    }
    if (message >= 0 && m_progress) {
        m_progress->SetMessage(message);
        m_progress->Enter();
        m_modes->changeMode(2);
    } else if (!SaveLoadDialog::IsRunningStatus(status)) {
        // Any final status ends the wait, a failure before progress too.
        m_modes->changeMode(2);
    }
    saveLoadStateWarnNotRunning(status, "SaveData::StateSystemData::updateStartProcess", 133);
    return 0;
}

std::int32_t StateSystemData::updateWaitWindow(float) {
    if (m_progress && m_progress->IsPlay()) return 0;
    if (m_progress) m_progress->Exit();
    return 1;
}

void StateSystemData::exit() { m_manager->Pop(); }

void StateSaveSystemData::process() {
    if (SaveLoadDialog* d = getDialog()) d->SystemDataSave();
}
void StateLoadSystemData::process() {
    if (SaveLoadDialog* d = getDialog()) d->SystemDataLoad();
}

// ---- StateUserData

StateUserData::StateUserData(StateManager* manager) : StateBase(manager) {}
StateUserData::~StateUserData() = default;

void StateUserData::initialize() {
    m_progress = saveLoadStateWindow<WindowProgress>(*this, kWindowProgress);
    m_list = saveLoadStateWindow<WindowListView>(*this, kWindowListView);
    m_modes = saveLoadStateModes(this, &StateUserData::exit);
    m_modes->addMode(&StateUserData::enterWaiting, &StateUserData::updateWaitAutoSave, nullptr);
    m_modes->addMode(&StateUserData::enterSearch, &StateUserData::updateSearch, nullptr);
    m_modes->addMode(&StateUserData::enterList, &StateUserData::updateList, nullptr);
    m_modes->addMode(&StateUserData::enterProcess, &StateUserData::updateStartProcess, nullptr);
    m_modes->addMode(nullptr, &StateUserData::updateWaitWindow, nullptr);
}

void StateUserData::update(float dt) { m_modes->update(dt); }
void StateUserData::start() { m_modes->changeMode(0); }

void StateUserData::resume() {
    if (m_list && m_list->result == WindowListView::kCancelled) {
        WindowGpDialog* group = saveLoadStateDialogGroup(*this);
        if (saveLoadStateRunMode(*this) == SaveLoadDialog::kUserSave)
            m_manager->PopTo(kStateCommon);
        else
            m_manager->Pop();
        if (group) group->Close();
        return;
    }
    m_modes->changeMode(3);
}

void StateUserData::enterWaiting() {
    if (!m_progress) return;
    m_progress->SetMessage(WindowProgress::kWaiting);
    m_progress->Enter();
}

std::int32_t StateUserData::updateWaitAutoSave(float) {
    if (!saveLoadStateAutoSaveWriting()) m_modes->changeMode(1);
    return 0;
}

void StateUserData::enterSearch() {
    if (DataManager* data = saveLoadStateData(*this)) data->GetUserList().clear();
    if (SaveLoadDialog* d = getDialog()) d->UserDataExist(false, true);
}

std::int32_t StateUserData::updateSearch(float) {
    const std::int32_t status = saveLoadStateStatus();
    if (SaveLoadDialog::IsRunningStatus(status)) return 0;
    if (m_progress && m_progress->IsPlay()) return 0;
    m_existStatus = status;
    m_modes->changeMode(2);
    return 0;
}

void StateUserData::enterList() {
    setupList();
    if (m_progress) m_progress->Exit();
}

std::int32_t StateUserData::updateList(float) {
    m_manager->Push(kStateSelectList);
    return 0;
}

void StateUserData::enterProcess() {
    process();
    if (WindowGpDialog* group = saveLoadStateDialogGroup(*this)) group->Close();
}

std::int32_t StateUserData::updateStartProcess(float) {
    const std::uint32_t progress = saveLoadStateProgress();
    const std::int32_t status = saveLoadStateStatus();
    int message = -1;
    if (progress == SaveLoadManager::kOverwriting || progress == SaveLoadManager::kCreating)
        message = WindowProgress::kSaving;
    else if (progress == SaveLoadManager::kReading)
        message = WindowProgress::kLoading;
    if (message >= 0 && m_progress) {
        m_progress->SetMessage(message);
        m_progress->Enter();
        m_modes->changeMode(4);
    } else if (!SaveLoadDialog::IsRunningStatus(status)) {
        m_modes->changeMode(4);
    }
    saveLoadStateWarnNotRunning(status, "SaveData::StateUserData::updateStartProcess", 193);
    return 0;
}

std::int32_t StateUserData::updateWaitWindow(float) {
    if (m_manager->IsExist(kStateSaveSystemData)) return 1;
    if (m_progress && m_progress->IsPlay()) return 0;
    if (m_progress) m_progress->Exit();
    return 1;
}

void StateUserData::exit() {
    if (WindowGpDialog* group = saveLoadStateDialogGroup(*this)) group->Close();
    m_manager->Pop();
}

void StateSaveUserData::setupList() {
    DataManager* data = saveLoadStateData(*this);
    if (!data) return;
    data->CalcFreeSaveDataNo();
    auto& display = data->GetDisplayList();
    display.clear();
    for (SaveDataInfo& info : data->GetUserList())
        if (info.GetSaveKind() != DataManager::kKindAutoSave) display.push_back(&info);
    // Without a complete slot search a free number could name a slot that
    // exists, so new data is offered only after a search that succeeded.
    const bool searched =
        m_existStatus == SaveLoadManager::kExists || m_existStatus == SaveLoadManager::kNothing;
    if (data->GetFreeSaveDataNo() != -1 && searched) display.push_back(&data->GetNewData());
}

void StateSaveUserData::process() {
    DataManager* data = saveLoadStateData(*this);
    SaveLoadDialog* dialog = getDialog();
    if (!data || !dialog) return;
    SaveDataInfo& info = data->GetNewData();
    if (!info.HasName()) info.SetNo(data->GetFreeSaveDataNo());
    dialog->UserDataSave(info);
}

void StateLoadUserData::setupList() {
    DataManager* data = saveLoadStateData(*this);
    if (!data) return;
    auto& display = data->GetDisplayList();
    display.clear();
    for (SaveDataInfo& info : data->GetUserList()) {
        if (info.GetSaveKind() == DataManager::kKindAutoSave) info.kind = DataManager::kKindAutoSave;
        display.push_back(&info);
    }
}

void StateLoadUserData::process() {
    const SaveDataInfo* entry = m_list ? m_list->GetCursorEntry() : nullptr;
    if (!entry || !entry->HasName()) {
        vexa::ReportAssertion("SaveLoadStateUserData", 411, "SaveData::StateLoadUserData::process");
        // Nothing to load: the run ends as for an entry that is not there.
        if (SaveLoadManager* m = saveLoadStateManager()) m->setStatus(SaveLoadManager::kNothing);
        return;
    }
    if (SaveLoadDialog* d = getDialog()) d->UserDataLoad(entry->name);
}

// ---- StateSelectList

StateSelectList::StateSelectList(StateManager* manager) : StateBase(manager) {}
StateSelectList::~StateSelectList() = default;

void StateSelectList::initialize() {
    m_group = saveLoadStateDialogGroup(*this);
    m_caption = saveLoadStateWindow<WindowCaption>(*this, kWindowCaption);
    m_list = saveLoadStateWindow<WindowListView>(*this, kWindowListView);
    m_overwrite = saveLoadStateWindow<WindowOverwrite>(*this, kWindowOverwrite);
    m_progress = saveLoadStateWindow<WindowProgress>(*this, kWindowProgress);
    m_message = saveLoadStateWindow<WindowMessage>(*this, kWindowMessage);
    m_confirm = saveLoadStateWindow<WindowConfirmMenu>(*this, kWindowConfirmMenu);
    m_modes = saveLoadStateModes(this, &StateSelectList::exit);
    m_modes->addMode(&StateSelectList::enterOpen, &StateSelectList::updateOpen, nullptr);
    m_modes->addMode(&StateSelectList::enterSelect, &StateSelectList::updateSelect, nullptr);
    m_modes->addMode(&StateSelectList::enterConfirmOverwrite, &StateSelectList::updateConfirmOverwrite,
                     nullptr);
    m_modes->addMode(&StateSelectList::enterBack, &StateSelectList::updateBack, nullptr);
}

void StateSelectList::update(float dt) { m_modes->update(dt); }

void StateSelectList::start() {
    if (DataManager* data = saveLoadStateData(*this)) data->Sort(DataManager::GetSortType());
    const int mode = saveLoadStateRunMode(*this);
    if ((mode == SaveLoadDialog::kUserSave || mode == SaveLoadDialog::kUserLoad) && m_caption)
        m_caption->SetCaption(mode, true);
    m_modes->changeMode(0);
}

void StateSelectList::pause() {
    if (m_list) m_list->SetActive(false);
}

void StateSelectList::resume() {
    const int mode = saveLoadStateRunMode(*this);
    if ((mode == SaveLoadDialog::kUserSave || mode == SaveLoadDialog::kUserLoad) && m_caption)
        m_caption->SetCaption(mode, false);
    if (m_list) m_list->SetActive(true);
}

void StateSelectList::enterOpen() {
    DataManager* data = saveLoadStateData(*this);
    if (!m_list || !data) return;
    m_list->SetEntries(std::vector<SaveDataInfo*>(data->GetDisplayList()));
    // The newest save; auto-saves count only in a load list.
    const bool load = saveLoadStateRunMode(*this) == SaveLoadDialog::kUserLoad;
    const SaveDataInfo* newest = nullptr;
    std::uint64_t newestDate = 0;
    for (const SaveDataInfo& info : data->GetUserList()) {
        if (!load && info.GetSaveKind() == DataManager::kKindAutoSave) continue;
        if (info.GetDate() > newestDate) {
            newestDate = info.GetDate();
            newest = &info;
        }
    }
    if (newest) m_list->SetCursorByEntry(newest);
    m_list->SetVisibleFlag(true);
    m_list->activeFrameFlag = true;
    if (m_group) m_group->Open();
}

std::int32_t StateSelectList::updateOpen(float) {
    if ((m_group && m_group->IsFadePlaying()) || (m_progress && m_progress->IsPlay())) return 0;
    if (m_progress) m_progress->Exit();
    m_modes->changeMode(1);
    return 0;
}

void StateSelectList::enterSelect() {
    if (!m_list) return;
    m_list->SetActive(true);
    m_list->activeFrameFlag = false;
}

std::int32_t StateSelectList::updateSelect(float) {
    if (!m_list) return 2;
    if (m_list->result == WindowListView::kDecided) {
        m_list->SetActive(false);
        const SaveDataInfo* entry = m_list->GetCursorEntry();
        if (saveLoadStateRunMode(*this) == SaveLoadDialog::kUserSave && entry && entry->GetNo() != -1) {
            m_modes->changeMode(2);
            return 0;
        }
        m_list->activeFrameFlag = true;
        return 1;
    }
    if (m_list->result == WindowListView::kCancelled) {
        m_list->SetActive(false);
        m_list->activeFrameFlag = true;
        return 2;
    }
    if (InputStrID::isButton(kSubMenuButton, 1, kSubMenuLabel, 1, -1)) m_manager->Push(kStateSubMenu);
    return 0;
}

void StateSelectList::enterConfirmOverwrite() {
    if (m_confirm) {
        m_confirm->Initialize();
        m_confirm->SetEnable(true);
        m_confirm->Enter();
    }
    if (m_message) {
        m_message->SetMessage(14);
        m_message->Enter();
    }
    const SaveDataInfo* entry = m_list ? m_list->GetCursorEntry() : nullptr;
    if (DataManager* data = saveLoadStateData(*this)) m_replacement = data->GetNewData();
    if (entry) m_replacement.SetName(entry->name);
    if (m_overwrite) {
        m_overwrite->SetInfo(entry, 0);
        m_overwrite->SetInfo(&m_replacement, 1);
        m_overwrite->SetVisibleFlag(true);
    }
}

std::int32_t StateSelectList::updateConfirmOverwrite(float) {
    const std::int32_t answer = m_confirm ? m_confirm->result : 1;
    if (answer != 0 && answer != 1) return 0;
    if (m_confirm) {
        m_confirm->SetEnable(false);
        m_confirm->Exit();
    }
    if (m_message) m_message->Exit();
    if (answer == 1) {
        m_modes->changeMode(3);
        return 0;
    }
    const SaveDataInfo* entry = m_list ? m_list->GetCursorEntry() : nullptr;
    DataManager* data = saveLoadStateData(*this);
    if (!entry)
        vexa::ReportAssertion("SaveLoadStateSelectList", 290,
                              "SaveData::StateSelectList::updateConfirmOverwrite");
    if (entry && data) data->GetNewData().SetName(entry->name);
    if (m_list) m_list->inactiveFrameFlag = true;
    return 1;
}

void StateSelectList::enterBack() {
    if (m_overwrite) m_overwrite->SetVisibleFlag(false);
}

std::int32_t StateSelectList::updateBack(float) {
    m_modes->changeMode(1);
    return 0;
}

void StateSelectList::exit() { m_manager->Pop(); }

// ---- StateSubMenu

StateSubMenu::StateSubMenu(StateManager* manager) : StateBase(manager) {}
StateSubMenu::~StateSubMenu() = default;

void StateSubMenu::initialize() {
    m_menu = saveLoadStateWindow<WindowSubMenu>(*this, kWindowSubMenu);
    m_modes = saveLoadStateModes(this, &StateSubMenu::exit);
    m_modes->addMode(&StateSubMenu::enterOpen, &StateSubMenu::updateOpen, nullptr);
    m_modes->addMode(&StateSubMenu::enterSelect, &StateSubMenu::updateSelect, nullptr);
    m_modes->addMode(&StateSubMenu::enterExit, &StateSubMenu::updateExit, nullptr);
}

void StateSubMenu::update(float dt) { m_modes->update(dt); }

void StateSubMenu::start() {
    std::vector<int> items{WindowSubMenu::kItemSort};
    auto* list = saveLoadStateWindow<WindowListView>(*this, kWindowListView);
    const SaveDataInfo* entry = list ? list->GetCursorEntry() : nullptr;
    if (entry && entry->kind != DataManager::kKindNewData) items.push_back(WindowSubMenu::kItemDelete);
    if (m_menu) m_menu->SetItems(std::move(items));
    m_modes->changeMode(0);
}

void StateSubMenu::pause() {
    if (m_menu) m_menu->SetEnable(false);
}
void StateSubMenu::resume() {
    if (m_menu) m_menu->SetEnable(true);
}

void StateSubMenu::enterOpen() {
    if (m_menu) m_menu->Enter();
}
std::int32_t StateSubMenu::updateOpen(float) {
    m_modes->changeMode(1);
    return 0;
}
void StateSubMenu::enterSelect() {
    if (m_menu) m_menu->SetEnable(true);
}
std::int32_t StateSubMenu::updateSelect(float) {
    m_decision = m_menu ? m_menu->result : 1;
    if (m_decision == 0 || m_decision == 1) m_modes->changeMode(2);
    return 0;
}

void StateSubMenu::enterExit() {
    if (m_decision == 0 && m_menu) {
        const int item = m_menu->GetCursorValue();
        if (item == WindowSubMenu::kItemSort) m_manager->Push(kStateSortMenu);
        if (item == WindowSubMenu::kItemDelete) m_manager->Push(kStateDelete);
    }
    if (m_menu) {
        m_menu->Exit();
        m_menu->SetEnable(false);
    }
}

std::int32_t StateSubMenu::updateExit(float) {
    if (m_decision == 0) {
        m_modes->changeMode(0);
        return 0;
    }
    return 2;
}

void StateSubMenu::exit() { m_manager->Pop(); }

// ---- StateSortMenu

StateSortMenu::StateSortMenu(StateManager* manager) : StateBase(manager) {}
StateSortMenu::~StateSortMenu() = default;

void StateSortMenu::initialize() {
    m_menu = saveLoadStateWindow<WindowSortMenu>(*this, kWindowSortMenu);
    m_modes = saveLoadStateModes(this, &StateSortMenu::exit);
    m_modes->addMode(nullptr, &StateSortMenu::updateOpen, nullptr);
    m_modes->addMode(&StateSortMenu::enterSelect, &StateSortMenu::updateSelect, nullptr);
    m_modes->addMode(&StateSortMenu::enterExit, &StateSortMenu::updateExit, nullptr);
}

void StateSortMenu::update(float dt) { m_modes->update(dt); }

void StateSortMenu::start() {
    if (m_menu) m_menu->Enter();
    m_modes->changeMode(0);
}

void StateSortMenu::pause() {
    if (m_menu) m_menu->SetEnable(false);
}
void StateSortMenu::resume() {
    if (m_menu) m_menu->SetEnable(true);
}

std::int32_t StateSortMenu::updateOpen(float) {
    m_modes->changeMode(1);
    return 0;
}
void StateSortMenu::enterSelect() {
    if (m_menu) m_menu->SetEnable(true);
}
std::int32_t StateSortMenu::updateSelect(float) {
    m_decision = m_menu ? m_menu->result : 1;
    if (m_decision == 0 || m_decision == 1) m_modes->changeMode(2);
    return 0;
}

void StateSortMenu::enterExit() {
    if (m_decision == 0) {
        auto* list = saveLoadStateWindow<WindowListView>(*this, kWindowListView);
        DataManager* data = saveLoadStateData(*this);
        const int cursorNo = list ? list->GetCursorSlotNumber() : -1;
        const int order = m_menu ? m_menu->GetCursorValue() : -1;
        if (data && order >= DataManager::kSortDate && order <= DataManager::kSortPlayTime) data->Sort(order);
        if (list && data) {
            list->SetEntries(data->GetDisplayList());
            list->SetCursorBySlotNumber(cursorNo);
        }
    }
    if (m_menu) {
        m_menu->Exit();
        m_menu->SetEnable(false);
    }
}

std::int32_t StateSortMenu::updateExit(float) { return m_decision == 0 ? 1 : 2; }

void StateSortMenu::exit() {
    if (m_decision == 0)
        m_manager->PopTo(kStateSelectList);
    else
        m_manager->Pop();
}

// ---- StateDelete

StateDelete::StateDelete(StateManager* manager) : StateBase(manager) {}
StateDelete::~StateDelete() = default;

void StateDelete::initialize() {
    m_caption = saveLoadStateWindow<WindowCaption>(*this, kWindowCaption);
    m_list = saveLoadStateWindow<WindowListView>(*this, kWindowListView);
    m_overwrite = saveLoadStateWindow<WindowOverwrite>(*this, kWindowOverwrite);
    m_progress = saveLoadStateWindow<WindowProgress>(*this, kWindowProgress);
    m_message = saveLoadStateWindow<WindowMessage>(*this, kWindowMessage);
    m_confirm = saveLoadStateWindow<WindowConfirmMenu>(*this, kWindowConfirmMenu);
    m_modes = saveLoadStateModes(this, &StateDelete::exit);
    m_modes->addMode(&StateDelete::enterChoose, &StateDelete::updateChoose, nullptr);
    m_modes->addMode(&StateDelete::enterConfirm, &StateDelete::updateConfirm, &StateDelete::leaveConfirm);
    m_modes->addMode(&StateDelete::setupDelete, &StateDelete::updateDelete, nullptr);
    m_modes->addMode(nullptr, &StateDelete::updateWaitMessage, nullptr);
}

void StateDelete::update(float dt) { m_modes->update(dt); }

void StateDelete::start() {
    if (m_caption) m_caption->SetCaption(2, false);
    DataManager* data = saveLoadStateData(*this);
    if (m_list && data) {
        const int cursorNo = m_list->GetCursorSlotNumber();
        std::vector<SaveDataInfo*> entries;
        for (SaveDataInfo* info : data->GetDisplayList())
            if (info->kind != DataManager::kKindNewData) entries.push_back(info);
        m_list->SetEntries(std::move(entries));
        m_list->SetCursorBySlotNumber(cursorNo);
    }
    m_modes->changeMode(0);
}

void StateDelete::finish() {
    DataManager* data = saveLoadStateData(*this);
    if (!m_list || !data) return;
    const int cursorNo = m_list->GetCursorSlotNumber();
    m_list->SetEntries(data->GetDisplayList());
    m_list->SetCursorBySlotNumber(cursorNo);
}

void StateDelete::enterChoose() {
    if (m_list) m_list->SetActive(true);
}

std::int32_t StateDelete::updateChoose(float) {
    if (!m_list) return 2;
    if (m_list->result == WindowListView::kDecided) {
        m_list->SetActive(false);
        m_modes->changeMode(1);
        return 0;
    }
    return m_list->result == WindowListView::kCancelled ? 2 : 0;
}

void StateDelete::enterConfirm() {
    if (m_confirm) {
        m_confirm->Initialize();
        m_confirm->SetEnable(true);
        m_confirm->Enter();
    }
    if (m_message) {
        m_message->SetMessage(13);
        m_message->Enter();
    }
    if (m_overwrite) {
        m_overwrite->SetInfo(m_list ? m_list->GetCursorEntry() : nullptr, 0);
        m_overwrite->SetNoData(1);
        m_overwrite->SetVisibleFlag(true);
    }
}

std::int32_t StateDelete::updateConfirm(float) {
    const std::int32_t answer = m_confirm ? m_confirm->result : 1;
    if (answer == 0) m_modes->changeMode(2);
    return answer == 1 ? 2 : 0;
}

void StateDelete::leaveConfirm() {
    if (m_confirm) {
        m_confirm->SetEnable(false);
        m_confirm->Exit();
    }
    if (m_message) m_message->Exit();
    if (m_overwrite) m_overwrite->SetVisibleFlag(false);
}

void StateDelete::setupDelete() {
    const SaveDataInfo* entry = m_list ? m_list->GetCursorEntry() : nullptr;
    m_requested = false;
    if (!entry || !entry->HasName()) {
        vexa::ReportAssertion("SaveLoadStateDelete", 226, "SaveData::StateDelete::setupDelete");
        return;
    }
    m_deletedNo = entry->GetNo();
    if (SaveLoadDialog* d = getDialog()) {
        d->UserDataDelete(entry->name);
        m_requested = true;
    }
}

std::int32_t StateDelete::updateDelete(float) {
    if (!m_requested) {
        // No entry under the cursor: nothing was asked, back to the list.
        m_modes->changeMode(0);
        return 0;
    }
    const std::uint32_t progress = saveLoadStateProgress();
    const std::int32_t status = saveLoadStateStatus();
    if (progress == SaveLoadManager::kDeleting) {
        if (m_progress) {
            m_progress->SetMessage(WindowProgress::kDeleting);
            m_progress->Enter();
        }
        if (WindowGpDialog* group = saveLoadStateDialogGroup(*this)) group->Close();
        m_modes->changeMode(3);
    } else if (!SaveLoadDialog::IsRunningStatus(status)) {
        m_modes->changeMode(3);
    }
    saveLoadStateWarnNotRunning(status, "SaveData::StateDelete::updateDelete", 258);
    return 0;
}

std::int32_t StateDelete::updateWaitMessage(float) {
    if (m_progress && m_progress->IsPlay()) return 0;
    if (m_progress) m_progress->Exit();
    if (WindowGpDialog* group = saveLoadStateDialogGroup(*this)) group->Open();
    DataManager* data = saveLoadStateData(*this);
    if (!data) return 1;
    data->RemoveSaveData(m_deletedNo);
    data->CalcFreeSaveDataNo();
    const bool saveRun = saveLoadStateRunMode(*this) != SaveLoadDialog::kUserLoad;
    auto& display = data->GetDisplayList();
    display.clear();
    for (SaveDataInfo& info : data->GetUserList())
        if (!saveRun || info.GetSaveKind() != DataManager::kKindAutoSave) display.push_back(&info);
    if (m_manager->IsExist(kStateSaveUserData)) {
        if (data->GetUserList().size() < std::size_t(SaveDataInfo::kSlotCount))
            display.push_back(&data->GetNewData());
    } else if (!m_manager->IsExist(kStateLoadUserData)) {
        vexa::ReportAssertion("SaveLoadStateDelete", 309, "SaveData::StateDelete::updateWaitMessage");
    }
    data->Sort(DataManager::GetSortType());
    std::vector<SaveDataInfo*> deletable;
    for (SaveDataInfo* info : display)
        if (info->kind != DataManager::kKindNewData) deletable.push_back(info);
    // The list's rows pointed into the records just removed: it is given
    // the rebuilt list in either case before anything reads it.
    if (m_list) m_list->SetEntries(deletable.empty() ? display : deletable);
    if (deletable.empty()) return 1;
    m_modes->changeMode(0);
    return 0;
}

void StateDelete::exit() { m_manager->PopTo(kStateSelectList); }

}  // namespace SaveData
