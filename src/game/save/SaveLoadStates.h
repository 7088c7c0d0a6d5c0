// The states of a save/load dialog run: the common bottom state, the simple
// existence checks, the system-data and user-data requests, the slot list,
// its sub-menu and sort menu, and the delete list.
#pragma once

#include <cstdint>
#include <memory>

#include "game/save/SaveDataInfo.h"
#include "game/save/SaveLoadStateManager.h"

template <class T>
class UtilMode;

namespace SaveData {

class WindowProgress;
class WindowListView;
class WindowGpDialog;
class WindowCaption;
class WindowOverwrite;
class WindowMessage;
class WindowConfirmMenu;
class WindowSubMenu;
class WindowSortMenu;

std::unique_ptr<StateBase> createSaveLoadState(StateManager* manager, std::uint32_t type);

class StateCommon : public StateBase {
public:
    explicit StateCommon(StateManager* manager);
    ~StateCommon() override;
    void initialize() override;
    void update(float dt) override;
    void start() override;

private:
    std::int32_t updateWait(float dt);
    void exit();
    std::unique_ptr<UtilMode<StateCommon>> m_modes;
};

// Starts one request (or none) and ends.
class StateSimple : public StateBase {
public:
    explicit StateSimple(StateManager* manager);
    ~StateSimple() override;
    void initialize() override;
    void update(float dt) override;
    void start() override;
    virtual void process() {}

private:
    std::int32_t updateIdle(float dt);
    void enterProcess();
    std::int32_t updateProcess(float dt);
    void exit();
    std::unique_ptr<UtilMode<StateSimple>> m_modes;
};

class StateExistingUserData : public StateSimple {
public:
    using StateSimple::StateSimple;
    void process() override;
};
class StateExistingSystemData : public StateSimple {
public:
    using StateSimple::StateSimple;
    void process() override;
};
class StateExistingPastData : public StateSimple {
public:
    using StateSimple::StateSimple;
    void process() override;
};

class StateSystemData : public StateBase {
public:
    explicit StateSystemData(StateManager* manager);
    ~StateSystemData() override;
    void initialize() override;
    void update(float dt) override;
    void start() override;
    virtual void process() {}

private:
    std::int32_t updateWaitAutoSave(float dt);
    void enterProcess();
    std::int32_t updateStartProcess(float dt);
    std::int32_t updateWaitWindow(float dt);
    void exit();
    WindowProgress* m_progress = nullptr;
    std::unique_ptr<UtilMode<StateSystemData>> m_modes;
};

class StateSaveSystemData : public StateSystemData {
public:
    using StateSystemData::StateSystemData;
    void process() override;
};
class StateLoadSystemData : public StateSystemData {
public:
    using StateSystemData::StateSystemData;
    void process() override;
};

class StateUserData : public StateBase {
public:
    explicit StateUserData(StateManager* manager);
    ~StateUserData() override;
    void initialize() override;
    void update(float dt) override;
    void start() override;
    void resume() override;
    virtual void setupList() {}
    virtual void process() {}

protected:
    WindowProgress* m_progress = nullptr;
    WindowListView* m_list = nullptr;
    // The status the slot search ended with.
    std::int32_t m_existStatus = 0;

private:
    void enterWaiting();
    std::int32_t updateWaitAutoSave(float dt);
    void enterSearch();
    std::int32_t updateSearch(float dt);
    void enterList();
    std::int32_t updateList(float dt);
    void enterProcess();
    std::int32_t updateStartProcess(float dt);
    std::int32_t updateWaitWindow(float dt);
    void exit();
    std::unique_ptr<UtilMode<StateUserData>> m_modes;
};

class StateSaveUserData : public StateUserData {
public:
    using StateUserData::StateUserData;
    void setupList() override;
    void process() override;
};
class StateLoadUserData : public StateUserData {
public:
    using StateUserData::StateUserData;
    void setupList() override;
    void process() override;
};

class StateSelectList : public StateBase {
public:
    static constexpr int kSubMenuButton = 11;
    static constexpr std::uint32_t kSubMenuLabel = 0x40000d;
    explicit StateSelectList(StateManager* manager);
    ~StateSelectList() override;
    void initialize() override;
    void update(float dt) override;
    void start() override;
    void pause() override;
    void resume() override;

private:
    void enterOpen();
    std::int32_t updateOpen(float dt);
    void enterSelect();
    std::int32_t updateSelect(float dt);
    void enterConfirmOverwrite();
    std::int32_t updateConfirmOverwrite(float dt);
    void enterBack();
    std::int32_t updateBack(float dt);
    void exit();

    WindowGpDialog* m_group = nullptr;
    WindowCaption* m_caption = nullptr;
    WindowListView* m_list = nullptr;
    WindowOverwrite* m_overwrite = nullptr;
    WindowProgress* m_progress = nullptr;
    WindowMessage* m_message = nullptr;
    WindowConfirmMenu* m_confirm = nullptr;
    SaveDataInfo m_replacement;
    std::unique_ptr<UtilMode<StateSelectList>> m_modes;
};

class StateSubMenu : public StateBase {
public:
    explicit StateSubMenu(StateManager* manager);
    ~StateSubMenu() override;
    void initialize() override;
    void update(float dt) override;
    void start() override;
    void pause() override;
    void resume() override;

private:
    void enterOpen();
    std::int32_t updateOpen(float dt);
    void enterSelect();
    std::int32_t updateSelect(float dt);
    void enterExit();
    std::int32_t updateExit(float dt);
    void exit();

    WindowSubMenu* m_menu = nullptr;
    std::int32_t m_decision = -1;
    std::unique_ptr<UtilMode<StateSubMenu>> m_modes;
};

class StateSortMenu : public StateBase {
public:
    explicit StateSortMenu(StateManager* manager);
    ~StateSortMenu() override;
    void initialize() override;
    void update(float dt) override;
    void start() override;
    void pause() override;
    void resume() override;

private:
    std::int32_t updateOpen(float dt);
    void enterSelect();
    std::int32_t updateSelect(float dt);
    void enterExit();
    std::int32_t updateExit(float dt);
    void exit();

    WindowSortMenu* m_menu = nullptr;
    std::int32_t m_decision = -1;
    std::unique_ptr<UtilMode<StateSortMenu>> m_modes;
};

class StateDelete : public StateBase {
public:
    explicit StateDelete(StateManager* manager);
    ~StateDelete() override;
    void initialize() override;
    void update(float dt) override;
    void start() override;
    void finish() override;
    int getDeletedNumber() const { return m_deletedNo; }

private:
    void enterChoose();
    std::int32_t updateChoose(float dt);
    void enterConfirm();
    std::int32_t updateConfirm(float dt);
    void leaveConfirm();
    void setupDelete();
    std::int32_t updateDelete(float dt);
    std::int32_t updateWaitMessage(float dt);
    void exit();

    WindowCaption* m_caption = nullptr;
    WindowListView* m_list = nullptr;
    WindowOverwrite* m_overwrite = nullptr;
    WindowProgress* m_progress = nullptr;
    WindowMessage* m_message = nullptr;
    WindowConfirmMenu* m_confirm = nullptr;
    std::int32_t m_deletedNo = -1;
    bool m_requested = false;
    std::unique_ptr<UtilMode<StateDelete>> m_modes;
};

}  // namespace SaveData
