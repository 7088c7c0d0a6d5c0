#pragma once
// The skill tree screen's window: its three layouts, the panel views, the
// map window and the map cursor, and free control over the tree - stepping
// the selection along the tree's links, refusing nodes that cannot be
// unlocked, and the hold-to-unlock gauge that raises the confirm request the
// free-control state answers. Cells are (row, column).
#include <cstdint>
#include <memory>
#include <vector>

#include "game/data/PadConStrID.h"
#include "game/skilltree/AlchemyTreeWinMap.h"
#include "game/ui/UINode.h"

class AlchemyTreeEffectManager;
class AlchemyTreeWinMapCursor;
class UIDataBase;
class UINode;

namespace _AlchemyTree::View {
class Background;
class SkillInfo;
class SkillContentsInfo;
class SkillPoint;
}  // namespace _AlchemyTree::View

// The window keeps the screen's pad controller: its 21 x 21 cell grid
// mirrors the map and its button table carries the prompts the screen shows.
class AlchemyTreeWin {
public:
    // Buttons of the table: 0 decide, 1 cancel, 2 wide view, 10/11 the tab
    // pair, 17 held decide, 37 pointer decide.
    enum Button : int { kButtonDecide = 0, kButtonCancel = 1, kButtonWide = 2, kButtonTabV = 10, kButtonTabH = 11,
                        kButtonHeldDecide = 17, kButtonPointer = 37 };
    static constexpr std::uint32_t kLabelMove = 0x40003E, kLabelWide = 0x400040, kLabelHold = 0x230001;
    static constexpr const char* kBackgroundLayout =
        "Saves/ui_CMN/q47_alchemy_tree/uil_q47_alchemy_tree_background.xml";
    static constexpr const char* kMapLayout = "Saves/ui_CMN/q47_alchemy_tree/uil_q47_alchemy_tree_map.xml";
    static constexpr const char* kForegroundLayout =
        "Saves/ui_CMN/q47_alchemy_tree/uil_q47_alchemy_tree_foreground.xml";
    static constexpr std::int32_t kSoundRefuse = 1612;
    static constexpr std::int32_t kSoundStep = 1615;
    enum PadResult : std::int32_t { kPadNone = -1, kPadDecide = 0, kPadCancel = 1, kPadMoved = 2 };

    explicit AlchemyTreeWin(AlchemyTreeEffectManager* effects);
    ~AlchemyTreeWin();
    AlchemyTreeWin(const AlchemyTreeWin&) = delete;
    AlchemyTreeWin& operator=(const AlchemyTreeWin&) = delete;

    void update(float dt);
    void animate(float dt);
    void handleInputs(float dt);

    std::int32_t getFocusNode() const;
    bool getCellOfNode(std::uint32_t node, std::uint32_t* row, std::uint32_t* column) const;
    void getFocusCell(std::uint32_t* row, std::uint32_t* column) const;
    void focusNode(std::uint32_t node, float seconds);
    void setCell(std::uint32_t row, std::uint32_t column);
    void moveCursorToCell(std::uint32_t row, std::uint32_t column, const UIVec4& offset);
    void resetCursor();
    void restoreFocus();
    void saveFocus();
    void clearConfirm();
    void refreshGrid();
    void setInputEnabled(bool on);
    void setCursorInput(bool on) { cursorInput_ = on; }
    void setWideButton(bool on) { pad_.setEnableStrID(kButtonWide, on ? 1 : 0, kLabelWide); }
    void setTabButtons(bool on) {
        pad_.setEnableStrID(kButtonTabV, on ? 1 : 0, PadConStrID::kNoStrID);
        pad_.setEnableStrID(kButtonTabH, on ? 1 : 0, PadConStrID::kNoStrID);
    }
    PadConStrID& getPadController() { return pad_; }
    const PadConStrID& getPadController() const { return pad_; }
    void endConfirm();
    void requestClose();
    bool isClosed() const;
    void enterWideView();
    void leaveWideView();
    bool isCursorBusy() const;
    void showInfo(bool on);
    void refreshSkillPoints();
    void showSpentPoints(std::int32_t cost);
    void playUnlock();
    bool isUnlockDone(bool wait) const;
    void playRelease(std::uint32_t row, std::uint32_t column);
    bool isReleaseDone(std::uint32_t row, std::uint32_t column, bool wait) const;
    void playLockFade();
    bool isLockFadeDone() const;
    void refreshCell(std::uint32_t row, std::uint32_t column);
    void refreshFocus();
    bool areReleasesDone(bool wait);
    void extendLine(std::uint32_t fromRow, std::uint32_t fromColumn, std::uint32_t toRow, std::uint32_t toColumn) {
        map_->PlayLinkAnim(fromRow, fromColumn, toRow, toColumn);
    }
    bool areLinesDone() const { return map_->AreLinkAnimsDone(); }
    void clearLinkAnims() { map_->ClearLinkAnims(); }
    void showMap(bool immediate);
    void hideMap(bool immediate);
    bool isMapShowing() const;
    bool isMapHiding() const;
    AlchemyTreeMapCellInfo getCellRecord() const;
    void collectCells(std::vector<AlchemyTreeMapCellInfo>& list) const;
    std::uint8_t getCursorAlpha() const;
    void setCursorAlpha(std::uint8_t value);
    void renderBackground();
    void renderMap();
    void renderForeground();

    // Selection step along the tree's links from the focus cell towards the
    // pad cursor; true when the selection changed.
    bool gridStep(std::int32_t row, std::int32_t column);

    std::int32_t getPadResult() const { return padResult_; }
    bool isConfirmRequested() const { return confirmRequested_; }
    bool isCloseRequested() const { return closeRequested_; }
    bool isWideView() const { return wideView_; }
    bool isCursorInputEnabled() const { return cursorInput_; }
    bool isInputEnabled() const { return pad_.isFlag(kButtonDecide); }
    bool isDecideArmed() const { return decideArmed_; }
    void getSelection(std::uint32_t* row, std::uint32_t* column) const {
        *row = selRow_;
        *column = selColumn_;
    }

    AlchemyTreeWinMap* getMap() const { return map_.get(); }
    _AlchemyTree::View::SkillPoint* getSkillPointView() const { return points_.get(); }
    AlchemyTreeWinMapCursor* getCursor() const { return cursor_.get(); }
    AlchemyTreeEffectManager* getEffectManager() const { return effects_; }
    UIDataBase* getLayout(int index) const { return layouts_[index].get(); }
    void scrollBackground(float x, float y);
    void placeContents(const UIVec4& point, float scale);
    _AlchemyTree::View::SkillInfo* getSkillInfoView() const { return info_.get(); }
    _AlchemyTree::View::SkillContentsInfo* getContentsView() const { return contents_.get(); }

private:
    void freeControlUpdate(float dt);
    void wideViewUpdate(float dt);
    std::int32_t readPad();
    void focusSelection(bool glide);

    PadConStrID pad_;
    std::int32_t padResult_ = kPadNone;
    std::unique_ptr<_AlchemyTree::View::Background> background_;
    std::unique_ptr<_AlchemyTree::View::SkillInfo> info_;
    std::unique_ptr<_AlchemyTree::View::SkillContentsInfo> contents_;
    std::unique_ptr<_AlchemyTree::View::SkillPoint> points_;
    std::unique_ptr<AlchemyTreeWinMap> map_;
    std::unique_ptr<AlchemyTreeWinMapCursor> cursor_;
    std::unique_ptr<UIDataBase> layouts_[3];
    UINode* mapRoot_ = nullptr;
    AlchemyTreeEffectManager* effects_;
    std::uint32_t selRow_ = 0;
    std::int32_t pendingRow_ = 0;
    std::int32_t pendingColumn_ = 0;
    std::uint32_t selColumn_ = 0;
    bool confirmRequested_ = false;
    bool cursorInput_ = true;
    bool wideView_ = false;
    bool decideArmed_ = false;
    bool closeRequested_ = false;
    bool refusalPlayed_ = false;
};
