// Category tabs above an item list: which entries each tab type lets
// through, and the icon and caption each type shows.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/ui/UIMouseListener.h"

class ItemBoxUnit;
class PadConStrID;
class UINode;

// The row of up to six tabs: its own pad cursor (shoulder buttons), the
// "tabon"/"taboff" nodes of its layout, mouse picks and the caption node.
class ItemTab : public UIMouseListener {
public:
    // Tab states.
    static constexpr std::int32_t kShown = 0, kShownDisabled = 1, kHidden = 2;
    static constexpr std::int32_t kTabCount = 6;
    static constexpr std::uint32_t kMoveLabel = 0x400001;
    static constexpr std::int32_t kMoveSound = 1616;

    ItemTab();
    ~ItemTab() override;

    bool onMouseOver(UINode* node, const char* name, std::int32_t x, std::int32_t y) override;
    bool onMouseClick(UINode* node, const char* name, std::int32_t x, std::int32_t y) override;
    // A mouse pick of the node named `name` carrying tab index `index`.
    bool onMouse(const char* name, std::int32_t index);

    // Every tab hidden with type 0, the per-tab records cleared.
    void reset();
    // Binds the children of "taboff" and "tabon" under `root` (null unbinds).
    void InitUINode(UINode* root);
    void SetTabType(std::int32_t i, std::int32_t type);
    void SetTabState(std::int32_t i, std::int32_t state);
    std::int32_t getTabState(std::int32_t i) const { return i >= 0 && i < kTabCount ? states_[i] : -1; }
    std::int32_t getTabType(std::int32_t i) const { return i >= 0 && i < kTabCount ? types_[i] : -1; }
    // Icon image number last given to a tab, -1 for none.
    std::int32_t getTabIcon(std::int32_t i) const { return i >= 0 && i < kTabCount ? icons_[i] : -1; }

    std::int32_t getCurrentIndex() const;
    std::int32_t getCurrentType() const;
    // The current tab's 16-byte record (a sheet cursor remembered per tab).
    struct Slot {
        std::int32_t column = 0, row = 0, scrollRow = 0, index = 0;
    };
    Slot* getCurrentSlot();
    std::int32_t getCaptionId() const { return getCaptionIdOf(getCurrentType()); }
    std::int32_t countShownTabs() const;
    std::int32_t getNodeCount() const { return nodeCount_; }
    void setCurrentIndex(std::int32_t i);
    // One input step of the tab cursor: -1 nothing, 2 moved (the result of
    // the pad controller otherwise).
    std::int32_t update(float dt);
    std::int32_t getLastResult() const { return lastResult_; }
    // which: 0 icons and highlight, 1 caption, 3 both.
    void requestRefresh(std::int32_t which, bool now);
    void applyRefresh();
    void setCaptionNode(UINode* node);
    void setVisible(bool on);
    void setInputEnabled(bool on);
    PadConStrID* getCursor() const { return cursor_.get(); }

    // Whether an entry passes tab type `type`. `argument` is the tab filter
    // mode, `flag` the entry's protect mark (read by type 18), `equipCheck`
    // whether a party member may equip the item (no tab consults it).
    static bool checkFilterPass(std::int32_t type, std::int32_t argument, std::int32_t boxKind,
                                std::int32_t itemTag, bool flag, bool equipCheck);
    // List-entry form: box kind, item tag and protect mark of the entry;
    // an entry without a unit fails.
    static bool checkFilterPass(std::int32_t type, std::int32_t argument, const ItemBoxUnit& entry,
                                bool equipCheck = false);

    // Icon image number of a tab type; -1 (with an assertion) for the types
    // without an icon and for types outside 0..22.
    static std::int32_t getImageNo(std::int32_t type);
    // Caption text id of a tab type, -1 when the caption is hidden.
    static std::int32_t getCaptionIdOf(std::int32_t type);

private:
    struct TabNodes {
        UINode* tab = nullptr;
        UINode* text = nullptr;
    };
    void setIcon(std::int32_t i, std::int32_t type);
    bool inCursor(std::int32_t i) const;
    void clampCursor();

    UINode* root_ = nullptr;
    std::vector<TabNodes> off_;
    std::vector<TabNodes> on_;
    UINode* caption_ = nullptr;
    std::unique_ptr<PadConStrID> cursor_;
    std::int32_t lastResult_ = -1;
    std::int32_t previousIndex_ = -1;
    std::int32_t nodeCount_ = 0;
    std::array<std::int32_t, kTabCount> states_{};
    std::array<std::int32_t, kTabCount> types_{};
    std::array<std::int32_t, kTabCount> icons_{};
    std::array<Slot, kTabCount> slots_{};
    bool iconsPending_ = false;
    bool captionPending_ = false;

    static bool checkFilterPass_Kind(std::int32_t type, std::int32_t itemTag);
    static bool checkFilterPass_Box(std::int32_t type, std::int32_t boxKind);
    static bool checkFilterPass_Mix(std::int32_t type, std::int32_t itemTag, bool flag);
};
