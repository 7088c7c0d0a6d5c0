// The screen side of an item selection list: the cabinet layout with its
// tab row, the sheet of item cells with its pad cursor (deciding, holding to
// mark, the lock toggle, the jump to the next free entry), the confirmation
// prompt and the refresh requests of the views.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ItemSelect;
class ItemTab;
class ItemBoxUnit;
class ItemUnit;
class PadConStrID;
class UIAnimCtrl;
class UIDataBase;
class UINode;

namespace ItemSelector {

class Window;

class ViewSheet {
public:
    static constexpr float kHoldSeconds = 0.25f;
    static constexpr std::uint32_t kDecideLabel = 0x40003f;
    static constexpr std::uint32_t kCancelLabel = 0x400040;
    static constexpr std::uint32_t kSizeLabel = 0x40003e;
    static constexpr std::uint32_t kLockLabel = 0x660068;
    static constexpr std::uint32_t kUnlockLabel = 0x660069;
    static constexpr std::uint32_t kLockSound = 1624;

    explicit ViewSheet(Window& window);
    ~ViewSheet();

    // Takes the cell grid of the variant's "sheet" node (5 x 5 without one).
    void Initialize(UINode* root);
    void HandleInputs(float dt);
    void Update();

    void ResizeSheet();
    void UpdateCellEnable();
    void SetSelectXY(std::int32_t column, std::int32_t row);
    void SetSelectIndex(std::int32_t index);
    void ResetCursor();
    void ResetHold();
    // Kind 0 free, 1 unmarked, 2 checkable: the next such entry from the cursor.
    void Jump(std::int32_t kind);
    std::int32_t GetCursorIndex() const;
    void ClearResult() { result_ = -1; }
    void ClearSecondResult() { secondResult_ = -1; }
    std::int32_t GetResult() const { return result_; }
    std::int32_t GetSecondResult() const { return secondResult_; }
    void SetSubButtonsEnable(bool on);
    void SetDecideEnable(bool on);
    void SetControllerEnable(bool on);
    void SetCancelEnable(bool on);
    void SetDisplayByte(std::uint8_t value);

    bool IsMarkChanged() const { return markChanged_; }
    bool IsCursorMarked() const { return cursorMarked_; }
    bool IsLongPress() const { return longPress_; }
    bool IsShortHoldMove() const { return shortHoldMove_; }
    bool IsMovedWhileHolding() const { return movedWhileHolding_; }
    bool IsAutoAdvancePending() const { return autoAdvance_; }
    std::int32_t GetLayoutColumns() const { return layoutColumns_; }
    PadConStrID& GetPad() { return *pad_; }

    UINode* GetScrollBar() const { return scrollBar_; }
    // Cells of the layout bound (row by row); 0 without a layout.
    std::int32_t GetCellCount() const { return std::int32_t(cells_.size()); }
    UINode* GetCellNode(std::int32_t i) const {
        return i >= 0 && i < std::int32_t(cells_.size()) ? cells_[std::size_t(i)] : nullptr;
    }

private:
    void refreshCells();
    void refreshScrollBar();
    // The picture of the party member wearing the entry's item; -1 for none.
    std::int32_t equipIconOf(const ItemBoxUnit& entry) const;
    // The item's level or element value and its element icons, centred.
    void refreshElements(UINode* cell, const ItemUnit& unit);
    bool holdToMark(float dt);
    bool autoAdvance();
    bool toggleLock();
    bool dragMark(std::int32_t from, std::int32_t to);

    Window& window_;
    std::unique_ptr<PadConStrID> pad_;
    UINode* root_ = nullptr;
    UINode* itemName_ = nullptr;
    UINode* scrollBar_ = nullptr;
    std::vector<UINode*> cells_;
    std::int32_t result_ = -1;
    std::int32_t secondResult_ = -1;
    std::int32_t layoutColumns_ = 5;
    std::int32_t layoutRows_ = 5;
    float holdTime_ = 0.0f;
    std::uint8_t display_ = 1;
    bool enabled_ = true;
    bool subButtons_ = true;
    bool decideReleased_ = false;
    bool movedWhileHolding_ = false;
    bool longPress_ = false;
    bool shortHoldMove_ = false;
    bool cursorMarked_ = false;
    bool markChanged_ = false;
    bool autoAdvance_ = false;
    bool decidePressed_ = false;
    bool holdingBefore_ = false;
    bool holding_ = false;
};

class ViewConfirm {
public:
    explicit ViewConfirm(Window& window) : window_(window) {}
    void HandleInputs();
    void SetEnable(bool on);
    bool IsEnable() const { return enabled_; }
    void SetFocus(bool on);
    bool IsFocused() const { return focused_; }
    std::int32_t GetResult() const { return result_; }
    void SetResult(std::int32_t r) { result_ = r; }

private:
    Window& window_;
    std::int32_t result_ = -1;
    bool enabled_ = false;
    bool focused_ = true;
};

class Window {
public:
    static constexpr const char* kFolder = "Saves/ui_CMN/q47_cabinet/";
    enum RefreshPart : std::int32_t { kFrame, kSheet, kCount, kConfirm, kSortName, kAllParts };

    explicit Window(ItemSelect& owner);
    ~Window();

    // Layout mode 1..11: the cabinet file and its variant. A file that is
    // not there leaves the window without nodes; it still works headless.
    void Initialize(std::int32_t layoutMode);
    static const char* GetLayoutFile(std::int32_t layoutMode);
    static const char* GetVariantName(std::int32_t layoutMode);
    std::int32_t GetLayoutMode() const { return layoutMode_; }
    UIDataBase* GetLayout() const { return layout_.get(); }
    UINode* GetVariant() const { return variant_; }

    void Open(bool animate);
    void Close(bool animate);
    bool IsOpen() const { return open_; }
    bool IsAnimPlaying() const;
    UIAnimCtrl* GetOpenAnim() const { return fadeIn_; }
    // The tab frame's shoulder-button icons (null in layouts without a tab frame).
    UINode* GetTabIcon(bool right) const { return right ? iconR1_ : iconL1_; }
    bool Animate(float dt);
    bool HandleInputs();
    bool Render();

    void Refresh(std::int32_t part, bool now);
    void RefreshViews(bool force);
    bool IsRefreshPending(std::int32_t part) const {
        return part >= 0 && part < kAllParts && refresh_[std::size_t(part)];
    }

    void SetMode(std::int32_t mode);
    std::int32_t GetMode() const { return mode_; }
    void SetTabVisible(bool shown);
    bool IsTabVisible() const { return tabsShown_; }
    void SetSheetInput(bool on);
    bool IsSheetInput() const { return sheetInput_; }
    void SetDrawEnable(bool on);
    void SetInputEnable(bool on);
    // The window's active look (states switch it while a prompt covers it).
    void SetActive(bool on);
    bool IsActive() const { return active_; }
    void SetConfirmActive(bool on);
    // Count view form: 0 the selected count, 1 caption and a number, 2 two numbers.
    void SetCountForm(std::int32_t form, std::int32_t first, std::int32_t second);
    static constexpr std::uint32_t kCountCaption = 0x660027;

    void ClearResults();
    std::int32_t GetTabResult() const { return tabResult_; }
    std::int32_t GetSheetResult() const;
    std::int32_t GetSheetSecondResult() const;
    std::int32_t GetConfirmResult() const;
    // The tab row while tabs are shown, else null.
    ItemTab* GetVisibleTab();

    ItemSelect& GetOwner() { return owner_; }
    ItemTab& GetTab() { return *tab_; }
    ViewSheet& GetSheet() { return *sheet_; }
    const ViewSheet& GetSheet() const { return *sheet_; }
    ViewConfirm& GetConfirm() { return *confirm_; }

private:
    ItemSelect& owner_;
    std::unique_ptr<UIDataBase> layout_;
    std::string file_;
    UINode* top_ = nullptr;
    UINode* variant_ = nullptr;
    std::unique_ptr<ItemTab> tab_;
    std::unique_ptr<ViewSheet> sheet_;
    std::unique_ptr<ViewConfirm> confirm_;
    std::int32_t layoutMode_ = 0;
    std::int32_t mode_ = 0;
    std::int32_t tabResult_ = -1;
    bool open_ = false;
    bool draw_ = true;
    bool input_ = true;
    bool sheetInput_ = true;
    bool tabsShown_ = true;
    bool active_ = true;
    std::array<bool, kAllParts> refresh_{};
    UINode* count_ = nullptr;
    UINode* sortName_ = nullptr;
    UINode* sortNameTabOff_ = nullptr;
    UIAnimCtrl* fadeIn_ = nullptr;
    std::int32_t countForm_ = 0;
    std::int32_t countFirst_ = 0;
    std::int32_t countSecond_ = 0;
    UINode* iconL1_ = nullptr;
    UINode* iconR1_ = nullptr;

    void playFade(bool reverse, bool animate);
    void showTabIcons();

    void updateCount();
    void updateSortName();
};

}  // namespace ItemSelector
