// The windows of the save/load dialog: the caption, the slot list with its
// rows, the slot information, the overwrite comparison, the progress
// indicator, the message box and three choice menus, held in three groups
// (the dialog's layout, the balloon-based windows, the progress layout) that
// the window set owns. The dialog's states find windows by number and drive
// them through the operations of `IWindow`.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class BalloonSelect;
class PadConStrID;
class SystemMessageData;
class SaveLoadDialog;
class UIAnimCtrl;
class UIDataBase;
class UIImage;
class UINode;
class UIText;
template <class T>
class UtilMode;

namespace SaveData {

class SaveDataInfo;
class WindowSet;
class WindowInfo;

enum WindowID : std::int32_t {
    kWindowCaption = 1,
    kWindowListView = 2,
    kWindowInfo = 3,
    kWindowOverwrite = 4,
    kWindowProgress = 5,
    kWindowMessage = 6,
    kWindowSubMenu = 7,
    kWindowSortMenu = 8,
    kWindowConfirmMenu = 9,
};

class IWindow {
public:
    virtual ~IWindow() = default;
    virtual int GetID() const = 0;
    virtual void Initialize() = 0;
    virtual void HandleInputs(float dt) = 0;
    virtual void Animate(float dt) = 0;
    virtual void Render() = 0;
    virtual void SetVisibleFlag(bool visible) = 0;
    virtual bool GetVisibleFlag() const = 0;
    virtual void Enter() = 0;
    virtual void Exit() = 0;
    // Open or still animating: the dialog is busy.
    virtual bool IsExist() const = 0;
    // An open or close animation runs.
    virtual bool IsPlay() const = 0;
};

class IWindowGp;

// A window that is a subtree of its group's layout. Operations a window
// does not have print a warning and answer the default.
class WindowBase : public IWindow {
public:
    explicit WindowBase(IWindowGp* group) : m_group(group) {}
    int GetID() const override;
    void Initialize() override {}
    void HandleInputs(float) override {}
    void Animate(float) override {}
    void Render() override {}
    void SetVisibleFlag(bool visible) override;
    bool GetVisibleFlag() const override;
    void Enter() override;
    void Exit() override;
    bool IsExist() const override;
    bool IsPlay() const override;

protected:
    IWindowGp* m_group;
};

// One row of the slot list or one side of the overwrite comparison.
class ViewItem {
public:
    explicit ViewItem(UINode* row);
    void Set(const SaveDataInfo* info, bool asExisting);
    void SetNewData();
    void SetNoData();
    // Hides the frames and icons and clears the texts.
    void Clear();
    void SetVisible(bool on);
    bool IsVisible() const;
    void SetFrames(bool active, bool inactive);
    UIText* GetFileText() const { return m_fileText; }
    UIText* GetStatusText() const { return m_statusText; }
    UIImage* GetNewIcon() const { return m_newIcon; }
    UIImage* GetNormalIcon() const { return m_normalIcon; }

private:
    void hideMarkers();
    void moveFile(UINode* marker);

    UINode* m_root;
    UIImage* m_inactiveFrame = nullptr;
    UIImage* m_activeFrame = nullptr;
    UIImage* m_normalIcon = nullptr;
    UIImage* m_newIcon = nullptr;
    UIText* m_fileText = nullptr;
    UIText* m_statusText = nullptr;
    UIText* m_dateText = nullptr;
    float m_fileBase[4] = {};
    UINode* m_oneLine = nullptr;
    UINode* m_twoLines = nullptr;
    UINode* m_threeLines = nullptr;
};

class WindowCaption : public WindowBase {
public:
    static constexpr std::uint32_t kCaptionText[3] = {0x440015, 0x440016, 0x440017};
    explicit WindowCaption(IWindowGp* group);
    ~WindowCaption() override;
    int GetID() const override { return kWindowCaption; }
    void Initialize() override;
    void Animate(float dt) override;
    void SetVisibleFlag(bool visible) override;
    bool GetVisibleFlag() const override;
    // 0 save, 1 load, 2 delete; immediate shows it at once, otherwise it
    // plays the change after the queued ones.
    void SetCaption(int kind, bool immediate);
    int GetCurrent() const { return m_current; }
    std::size_t GetQueueSize() const { return m_queue.size(); }
    UIText* GetMainText() const { return m_main; }

private:
    std::int32_t WaitForRequest(float dt);
    void StartChange();
    std::int32_t FinishChange(float dt);

    UINode* m_root = nullptr;
    UIText* m_main = nullptr;
    UIText* m_fake = nullptr;
    UIAnimCtrl* m_change = nullptr;
    std::unique_ptr<UtilMode<WindowCaption>> m_modes;
    std::deque<std::int32_t> m_queue;
    std::int32_t m_current = -1;
};

class WindowInfo : public WindowBase {
public:
    static constexpr int kPartySlots = 10;
    explicit WindowInfo(IWindowGp* group);
    int GetID() const override { return kWindowInfo; }
    void Initialize() override;
    void SetVisibleFlag(bool visible) override;
    bool GetVisibleFlag() const override;
    void Enter() override;
    void Exit() override;
    bool IsExist() const override;
    bool IsPlay() const override;
    void SetInfo(const SaveDataInfo& info);
    bool IsEntered() const { return m_entered; }
    UIText* GetMoneyText() const { return m_money; }

private:
    struct PartySlot {
        UINode* node = nullptr;
        UIText* name = nullptr;
        UIText* level = nullptr;
    };
    UINode* m_root = nullptr;
    UIText* m_playTime = nullptr;
    UIText* m_level = nullptr;
    UIText* m_money = nullptr;
    UIText* m_goldCoin = nullptr;
    PartySlot m_party[kPartySlots];
    UIText* m_version = nullptr;
    UIAnimCtrl* m_fade = nullptr;
    bool m_entered = false;
    float m_partyBase[4] = {};
    float m_versionBase[4] = {};
};

class WindowListView : public WindowBase {
public:
    static constexpr int kRows = 5;
    // Results of an input step.
    enum Result : std::int32_t { kNone = -1, kDecided = 0, kCancelled = 1, kMoved = 2 };

    explicit WindowListView(IWindowGp* group);
    ~WindowListView() override;
    int GetID() const override { return kWindowListView; }
    void Initialize() override;
    void HandleInputs(float dt) override;
    void Animate(float dt) override;
    void SetVisibleFlag(bool visible) override;
    bool GetVisibleFlag() const override;

    void AddEntry(SaveDataInfo* info);
    void SetEntries(std::vector<SaveDataInfo*>&& list);
    void SetEntries(const std::vector<SaveDataInfo*>& list);
    void ClearEntries();
    const std::vector<SaveDataInfo*>& GetEntries() const { return m_entries; }
    void SetCursorBySlotNumber(int number);
    void SetCursorByEntry(const SaveDataInfo* info);
    void SetCursorRow(int row);
    int GetCursorRow() const;
    SaveDataInfo* GetCursorEntry() const;
    int GetCursorSlotNumber() const;
    void SetActive(bool active);
    void Refresh(bool now);
    void SetInfoWindow(WindowInfo* info) { m_info = info; }
    PadConStrID* GetController() const { return m_controller.get(); }
    ViewItem* GetItem(int row) const { return m_items[row].get(); }
    bool IsScrollBarShown() const;

    std::int32_t result = kNone;
    bool inactiveFrameFlag = false;
    bool activeFrameFlag = false;

private:
    void setRows();
    void redraw();
    void updateListItem();

    UINode* m_list = nullptr;
    std::unique_ptr<ViewItem> m_items[kRows];
    UINode* m_scrollBar = nullptr;
    std::unique_ptr<PadConStrID> m_controller;
    bool m_dirty = false;
    bool m_listShown = false;
    std::vector<SaveDataInfo*> m_entries;
    WindowInfo* m_info = nullptr;
};

class WindowOverwrite : public WindowBase {
public:
    explicit WindowOverwrite(IWindowGp* group);
    int GetID() const override { return kWindowOverwrite; }
    void Initialize() override;
    void SetVisibleFlag(bool visible) override;
    bool GetVisibleFlag() const override;
    void SetInfo(const SaveDataInfo* info, int side);
    void SetNoData(int side);
    ViewItem* GetSide(int side) const { return side == 0 || side == 1 ? m_sides[side].get() : nullptr; }

private:
    UINode* m_root = nullptr;
    std::unique_ptr<ViewItem> m_sides[2];
    bool m_shown = false;
};

class WindowProgress : public WindowBase {
public:
    enum Message : int { kSaving = 0, kLoading = 1, kCreating = 2, kDeleting = 3, kWaiting = 4 };
    // The window stays busy this long after it starts to open.
    static constexpr float kMinimumSeconds = 2.0f;

    explicit WindowProgress(IWindowGp* group);
    int GetID() const override { return kWindowProgress; }
    void Initialize() override;
    void Animate(float dt) override;
    void SetVisibleFlag(bool visible) override;
    bool GetVisibleFlag() const override;
    void Enter() override;
    void Exit() override;
    bool IsExist() const override;
    bool IsPlay() const override;
    void SetMessage(int kind);
    // The label shown (-1 none) and the loading icon's image.
    int GetShownMessage() const;
    int GetLoadingImage() const { return m_loadingImage; }
    bool IsEntered() const { return m_entered; }

private:
    void setLoadingImage(int image);

    UINode* m_root = nullptr;
    UIImage* m_savingIcon = nullptr;
    UIImage* m_loadingIcon = nullptr;
    UINode* m_labels[5] = {};
    UIAnimCtrl* m_fade = nullptr;
    float m_holdTime = 0.0f;
    bool m_entered = false;
    bool m_iconCycling = false;
    float m_iconTime = 0.0f;
    int m_loadingImage = 0;
    bool m_shown = false;
    int m_message = -1;
};

// A numbered system message in a speech balloon.
class WindowMessage : public IWindow {
public:
    WindowMessage();
    ~WindowMessage() override;
    int GetID() const override { return kWindowMessage; }
    void Initialize() override;
    void HandleInputs(float dt) override;
    void Animate(float dt) override;
    void Render() override;
    void SetVisibleFlag(bool visible) override;
    bool GetVisibleFlag() const override { return m_visible; }
    void Enter() override;
    void Exit() override;
    bool IsExist() const override;
    bool IsPlay() const override;
    void SetMessage(int number);
    int GetMessageNumber() const { return m_number; }
    SystemMessageData* GetPlayer() const { return m_player.get(); }

private:
    std::unique_ptr<SystemMessageData> m_player;
    bool m_visible = false;
    bool m_entered = false;
    int m_number = -1;
};

// The choice menus: lines with values in a choice balloon.
class WindowMenuBase : public IWindow {
public:
    static constexpr std::uint32_t kTitleText = 0x40003E;
    WindowMenuBase();
    ~WindowMenuBase() override;
    void HandleInputs(float dt) override;
    void Animate(float dt) override;
    void Render() override;
    void SetVisibleFlag(bool visible) override;
    bool GetVisibleFlag() const override;
    void Enter() override;
    void Exit() override;
    bool IsExist() const override;
    bool IsPlay() const override;
    void SetEnable(bool enable);
    int GetCursorValue() const;
    BalloonSelect* GetBalloon() const { return m_balloon.get(); }
    // -1 nothing yet, 0 a line was decided, 1 cancelled.
    std::int32_t result = -1;

protected:
    void setLines(const std::vector<std::uint32_t>& ids, const std::vector<std::uint32_t>& values);
    void closeBalloon();
    virtual bool refusesValue(int value) const { return false; }

    std::unique_ptr<BalloonSelect> m_balloon;
    bool m_entered = false;
};

class WindowSubMenu : public WindowMenuBase {
public:
    enum Item : int { kItemSort = 0, kItemDelete = 1 };
    static constexpr std::uint32_t kItemText[2] = {0x66000A, 0x440019};
    WindowSubMenu();
    int GetID() const override { return kWindowSubMenu; }
    void Initialize() override;
    void SetItems(std::vector<int>&& items);
};

class WindowSortMenu : public WindowMenuBase {
public:
    WindowSortMenu();
    int GetID() const override { return kWindowSortMenu; }
    void Initialize() override;
};

class WindowConfirmMenu : public WindowMenuBase {
public:
    WindowConfirmMenu();
    int GetID() const override { return kWindowConfirmMenu; }
    // Yes and no, with the cursor on no.
    void Initialize() override;

protected:
    // The second answer counts as a refusal.
    bool refusesValue(int value) const override { return value == 1; }
};

class IWindowGp {
public:
    virtual ~IWindowGp() = default;
    virtual void Initialize() = 0;
    virtual void HandleInputs(float dt) = 0;
    virtual void Animate(float dt) = 0;
    virtual void Render() = 0;
    virtual IWindow* GetWindow(int number) = 0;
    virtual bool IsExist() = 0;
    virtual UIDataBase* GetLayout() const { return nullptr; }
};

class WindowGpBase : public IWindowGp {
public:
    explicit WindowGpBase(WindowSet* owner);
    ~WindowGpBase() override;
    void Initialize() override;
    void HandleInputs(float dt) override;
    void Animate(float dt) override;
    void Render() override;
    IWindow* GetWindow(int number) override;
    bool IsExist() override;
    UIDataBase* GetLayout() const override { return m_layout.get(); }

protected:
    bool anyWindowExists() const;
    void loadLayout(const char* path);

    WindowSet* m_owner;
    std::unique_ptr<UIDataBase> m_layout;
    std::vector<std::unique_ptr<IWindow>> m_windows;
};

class WindowGpDialog : public WindowGpBase {
public:
    static constexpr const char* kLayoutPath = "Saves/ui_CMN/q47_saveload/uil_q47_saveload.xml";
    explicit WindowGpDialog(WindowSet* owner);
    void Initialize() override;
    bool IsExist() override;
    void Open();
    void Close();
    bool IsOpened() const { return m_opened; }
    bool IsFadePlaying() const;

private:
    UINode* m_top = nullptr;
    UIAnimCtrl* m_fade = nullptr;
    bool m_opened = false;
};

class WindowGpEtc : public WindowGpBase {
public:
    explicit WindowGpEtc(WindowSet* owner);
};

class WindowGpProgress : public WindowGpBase {
public:
    static constexpr const char* kLayoutPath = "Saves/ui_CMN/q47_saveload/uil_q47_saveload_progress.xml";
    explicit WindowGpProgress(WindowSet* owner);
};

class WindowSet {
public:
    explicit WindowSet(SaveLoadDialog* dialog);
    ~WindowSet();
    void InitializeAll();
    void HandleInputs(float dt);
    void Animate(float dt);
    void Render();
    IWindow* GetWindow(int number);
    IWindowGp* GetGroup(int index);
    WindowGpDialog* GetDialogGroup() { return static_cast<WindowGpDialog*>(m_groups[0].get()); }
    bool IsExist();
    SaveLoadDialog* GetDialog() const { return m_dialog; }

    template <class W>
    W* Get(int number) {
        return dynamic_cast<W*>(GetWindow(number));
    }

private:
    SaveLoadDialog* m_dialog;
    std::unique_ptr<IWindowGp> m_groups[3];
};

}  // namespace SaveData
