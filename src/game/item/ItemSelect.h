// The item selection list most item screens build on: a sheet of item cells
// taken from one box, with tabs, marks against request counts, sorting,
// refining, menus laid over the list, and two result numbers per frame.
// It is a front over the window, the data manager and the state stack.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/item/ItemSelectorData.h"

class Balloon;
class BalloonSelect;
class ItemBoxUnit;
class ItemInfoI;
class ItemSelectRefine;
class ItemUnit;

namespace ItemSelector {
class StateManager;
class Window;
}  // namespace ItemSelector

class ItemSelect {
public:
    static constexpr int kFlagCount = 31;
    static constexpr int kSoundKinds = 7;
    static constexpr int kSortMemorySlots = 19;
    // Sound ids above this mean "no sound".
    static constexpr std::uint32_t kNoSoundAbove = 20001;
    static constexpr std::uint32_t kDefaultSounds[kSoundKinds] = {1619, 1619, 1615, 1614, 1610, 1615, 1612};
    static constexpr std::uint32_t kTwoLineTexts[2] = {0x660020, 0x660021};
    static constexpr std::uint32_t kMenuTitle = 0x40003e;
    static constexpr std::uint32_t kCancelLabel = 0x400040;

    struct SetupRecord {
        std::int32_t type = -1;
        std::int32_t style = -1;
        std::int32_t sortMode = -1;
        std::int32_t requestMarkNum = 0;
        std::int32_t requestStackNum = 0;
        std::int32_t boxTag = -1;
        const std::vector<ItemBoxUnit>* units = nullptr;
        const std::vector<std::int32_t>* indices = nullptr;
        bool fromBasket = false;
        bool fromContainer = false;
    };

    explicit ItemSelect(std::int32_t layoutMode = 1);
    virtual ~ItemSelect();
    ItemSelect(const ItemSelect&) = delete;
    ItemSelect& operator=(const ItemSelect&) = delete;

    void HandleInputs();
    void Animate(float dt);
    void Render();
    void RenderWindowLayout();
    void RenderOverlays();

    void Open(bool animate);
    void Close(bool animate);
    bool IsWindowOpen() const;
    bool IsWindowAnimPlaying() const;
    bool IsWindowVisible() const { return IsWindowOpen() || IsWindowAnimPlaying(); }

    void SetType(std::int32_t type);
    std::int32_t GetType() const { return settings_.type; }
    void Setup(const SetupRecord& record);

    void SetFlag(int bit, bool on) { setFlag(bit, on, false); }
    void setFlag(int bit, bool on, bool force);
    bool GetFlag(int bit) const;

    void SetSelectStyle(std::int32_t style);
    std::int32_t GetSelectStyle() const { return settings_.style; }
    void SetRequestMarkNum(std::int32_t n, bool direct);
    void SetRequestStackNum(std::int32_t n, bool direct);
    std::int32_t GetRequestMarkNum() const { return settings_.requestMarkNum; }
    std::int32_t GetRequestStackNum() const { return settings_.requestStackNum; }
    bool HasRequestMarkNum() const { return settings_.requestMarkNum > 0; }
    bool HasRequestStackNum() const { return settings_.requestStackNum > 0; }

    void SetSE(int kind, std::uint32_t id, float volume);
    void PlaySE(int kind);
    // Plays a sound by id at full volume (the lock toggle's own sound).
    void PlaySoundId(std::uint32_t id);
    std::uint32_t GetSEId(int kind) const { return kind >= 0 && kind < kSoundKinds ? soundIds_[kind] : 0; }
    float GetSEVolume(int kind) const { return kind >= 0 && kind < kSoundKinds ? soundVolumes_[kind] : 0.0f; }

    void SetSortMode(std::int32_t mode);
    std::int32_t GetSortMode() const { return settings_.sortMode; }
    std::int32_t GetSortNameTextId() const;
    void SetSortMemoryIndex(std::int32_t index, std::int32_t fallbackSort, bool sortNow);
    std::int32_t GetSortMemoryIndex() const { return sortMemoryIndex_; }
    static void ResetSortMemory();
    // -1 above slot 18.
    static std::int32_t GetSortMemory(std::int32_t slot);
    static void SetSortMemory(std::int32_t slot, std::int32_t mode);
    // The system option that keeps a sort per screen (on by default).
    static void SetRememberSortOption(bool on);
    // Sorts the list with the present mode and rebuilds the display list.
    void SortNow();

    // Sort menu presets: each replaces the sort menu's modes.
    void SetSortMenuDefault();
    void SetSortMenuParameter();
    void SetCommonFlags();
    void SetSortMenuFeeding();
    void SetMixFlags();
    void SetSortMenuRebuild();
    void SetSortMenuElement();
    void SetSortMenuDuplicate();
    void SetSortMenuShop();
    void SetSortMenuReference(std::int32_t referenceItem);
    void DisableTrashMenu() { SetFlag(4, false); }
    const std::vector<std::int32_t>& GetSortMenuModes() const { return sortModes_; }

    void SetItemInfo(ItemInfoI* panel);
    ItemInfoI* GetItemInfo() const { return info_; }
    void ShowCursorItemInInfo(bool animate);

    void SetItemList(const std::vector<ItemBoxUnit>& units);
    void InitializeWindow(std::int32_t layoutMode);
    void HideMessageBalloon();
    // Shows a text id in the message balloon.
    void ShowMessage(std::uint32_t textId);

    ItemBoxUnit* GetCursorItem();
    ItemBoxUnit* GetDispItem(std::int32_t i);
    ItemBoxUnit* FindDispItem(const ItemUnit* item);
    void MoveCursorToItem(const ItemUnit* item);

    std::int32_t GetPadConRet() const;
    std::int32_t GetStatus() const;

    ItemSelector::Settings& GetSettings() { return settings_; }
    ItemSelector::DataManager& GetDataManager() { return *data_; }
    ItemSelector::StateManager& GetStateManager() { return *states_; }
    ItemSelector::Window& GetWindow() { return *window_; }
    Balloon& GetMessageBalloon() { return *message_; }
    BalloonSelect& GetStateMenu() { return *stateMenu_; }
    BalloonSelect& GetSortMenu() { return *sortMenu_; }
    BalloonSelect& GetTwoLineMenu() { return *twoLineMenu_; }
    // The refine filter; its result is 2 applied, 3 cancelled.
    ItemSelectRefine& GetRefine() { return *refine_; }
    bool IsRefineOn() const;
    void SetRefineOn(bool on);
    std::int32_t GetRefineResult() const;
    void SetRefineResult(std::int32_t r);

private:
    void fillSortMenu(std::initializer_list<std::int32_t> modes);
    void writeSortMemory();

    ItemSelector::Settings settings_;
    std::unique_ptr<ItemSelector::DataManager> data_;
    std::unique_ptr<ItemSelector::Window> window_;
    std::unique_ptr<ItemSelector::StateManager> states_;
    ItemInfoI* info_ = nullptr;
    std::unique_ptr<Balloon> message_;
    std::unique_ptr<BalloonSelect> stateMenu_;
    std::unique_ptr<BalloonSelect> sortMenu_;
    std::unique_ptr<BalloonSelect> twoLineMenu_;
    std::int32_t sortMemoryIndex_ = -1;
    std::array<std::uint32_t, kSoundKinds> soundIds_{};
    std::array<float, kSoundKinds> soundVolumes_{};
    std::vector<std::int32_t> sortModes_;
    std::unique_ptr<ItemSelectRefine> refine_;
};
