#pragma once
// Views of the skill tree screen over UI-kit nodes of its layouts: a grid
// cell (SkillNode), the skill point panel, the scrolling backdrop and the
// two panels describing the focused node. They own no layout; nodes the
// layout lacks are skipped, and an animation without its node counts as
// finished so that no state waits on it.
#include <cstdint>

#include "game/skilltree/AlchemyTreeEffectManager.h"
#include "game/ui/UINode.h"

class AlchemyTreeMapNode;
class UIAnimCtrl;
class UIImage;
class UIText;

namespace _AlchemyTree::View {

// Animation helpers shared by the views.
void playAnim(UIAnimCtrl* anim, bool forward, bool immediate);
bool isAnimDone(const UIAnimCtrl* anim);

class SkillNode {
public:
    static constexpr float kGaugeTime = 1.0f;
    static constexpr std::int32_t kEffectLock = 0;
    static constexpr std::int32_t kEffectLockAchievement = 1;
    static constexpr std::int32_t kEffectUnlock = 2;
    static constexpr std::int32_t kEffectRelease = 4;
    static constexpr std::int32_t kEffectHold = 5;

    static constexpr UIColor kGreyedColor{139, 113, 88, 255};

    SkillNode(UINode* body, UINode* focus, UINode* edge, AlchemyTreeEffectManager* effects);

    // The frame picture set of a node: 0 for skills; recipes by the category
    // of their first release item; -1 (reported) for any other category.
    static std::int32_t getNodeImageIndex(std::int32_t tag);

    void setup(const AlchemyTreeMapNode* cell, bool isRoot, const UIVec4& position);
    void applyState();
    void setUnlocked(bool on, bool animated);
    void setLockShown(bool hide, bool animated);
    void playRelease();
    void hold();
    // Starts the growth of link `direction` and answers its animation (null without one).
    UIAnimCtrl* playLink(int direction);
    bool isGaugeFull() const { return gaugeTime_ > kGaugeTime; }
    float getGaugeTime() const { return gaugeTime_; }
    float getFanAngle() const;
    void update(float dt);
    void pulse();
    void setFocusVisible(bool on);
    void recordWorldPosition();
    // Which arrows and link parts the node shows and the links' colour.
    void refreshLinks();

    bool isUnlockDone(bool wait) const;
    bool isLockFadeDone() const;
    bool isReleaseDone(bool wait) const;
    bool isReleasePending() const;
    bool isShown() const;
    bool isSelectable() const { return isShown(); }
    bool isGreyed() const { return greyed_; }

    std::int32_t getTag() const;
    const AlchemyTreeMapNode* getCell() const { return cell_; }
    bool isRoot() const { return isRoot_; }
    bool isLockShown() const { return lockShown_; }
    bool isUnlocked() const { return unlocked_; }
    UINode* getBody() const { return body_; }
    UINode* getFocus() const { return focus_; }
    UINode* getEdge() const { return edge_; }
    UINode* getLink(int direction) const { return direction >= 0 && direction < 8 ? links_[direction] : nullptr; }
    const UIVec4& getWorldPosition() const { return world_; }
    const Effect::EffectIdList& effects() const { return effectIds_; }

private:
    std::uint16_t stateWord() const;
    void setGreyed(bool on);
    void applyColor();
    void applyIcons();
    // The state word of the cell's parent node; false without a parent.
    bool getParentState(std::uint16_t* word) const;

    UINode* body_;
    UINode* focus_;
    UINode* edge_;
    UINode* gauge_ = nullptr;
    UINode* frameUnlocked_ = nullptr;
    UIAnimCtrl* lockFade_ = nullptr;
    UIAnimCtrl* particles_ = nullptr;
    UIAnimCtrl* openEffect_ = nullptr;
    UINode* links_[8] = {};
    UINode* arrows_ = nullptr;
    UINode* arrowList_[8] = {};
    Effect::EffectIdList effectIds_;
    const AlchemyTreeMapNode* cell_ = nullptr;
    UIVec4 position_{};
    UIVec4 world_{};
    bool isRoot_ = false;
    bool lockShown_ = true;
    bool unlocked_ = false;
    bool nextToRoot_ = false;
    bool held_ = false;
    bool greyed_ = false;
    bool greyPending_ = false;
    float greyDelay_ = 0.0f;
    float gaugeTime_ = 0.0f;
};

class SkillPoint {
public:
    explicit SkillPoint(UINode* root);
    void show(bool immediate, bool force);
    void hide(bool immediate, bool force);
    void setValue(std::uint32_t points, std::int32_t spent);
    std::uint32_t getValue() const { return value_; }
    std::int32_t getSpent() const { return spent_; }
    bool isShownState() const { return shown_; }

private:
    UINode* root_;
    UIText* text_ = nullptr;
    UIText* spentText_ = nullptr;
    UIAnimCtrl* in_ = nullptr;
    UIAnimCtrl* out_ = nullptr;
    std::uint32_t value_ = 0;
    std::int32_t spent_ = 0;
    bool shown_ = false;
};

class Background {
public:
    explicit Background(UINode* root);
    void show(bool) { if (root_) root_->setVisible(true); }
    void hide(bool) { if (root_) root_->setVisible(false); }
    void scroll(float x, float y);

private:
    UINode* root_;
    UINode* scroll_ = nullptr;
    UIVec4 base_{};
};

// Name, description and cost of the focused node.
class SkillInfo {
public:
    explicit SkillInfo(UINode* root);
    void show(bool immediate, bool force);
    void hide(bool immediate, bool force);
    static constexpr std::uint32_t kTabText = 0x230005;
    static constexpr std::uint32_t kUnrevealed = 0x230014;
    static constexpr std::uint32_t kHiddenName = 0x230015;
    static constexpr std::uint32_t kHiddenDesc = 0x230016;
    static constexpr std::int32_t kRuinEvent = 47;

    void set(std::uint32_t node, bool stamp);
    bool isSlidingIn() const;
    bool isShownState() const { return shown_; }
    std::uint32_t getNode() const { return node_; }
    bool isIdentityHidden() const { return hidden_; }
    // The goal of the lock count shown; 0 when no count shows.
    std::int32_t getLockGoal() const { return lockGoal_; }

private:
    UINode* root_;
    UIAnimCtrl* slide_ = nullptr;
    std::uint32_t node_ = 0xFFFFFFFFu;
    std::int32_t lockGoal_ = 0;
    bool shown_ = false;
    bool hidden_ = false;
};

// Items a recipe node releases.
class SkillContentsInfo {
public:
    explicit SkillContentsInfo(UINode* root);
    void show(bool immediate, bool force);
    void hide(bool immediate, bool force);
    struct Box {
        float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    };
    void set(std::uint32_t node);
    // Puts the panel beside a point, flipped or pushed to stay in its range.
    void placeAt(const UIVec4& point, float scale);
    static bool isRecipeNode(std::uint32_t node);
    bool isShownState() const { return shown_; }
    // One line per release item: its node, icon and name.
    struct Entry {
        UINode* node = nullptr;
        UIImage* icon = nullptr;
        UIText* name = nullptr;
    };
    static constexpr int kEntryCount = 4;
    const Entry& getEntry(int i) const { return entries_[i]; }
    const UIVec4& getPlacedAt() const { return placed_; }
    void setBoxes(const Box& box, const Box& range) {
        box_ = box;
        range_ = range;
    }

private:
    UINode* root_;
    Box box_;
    Box range_;
    UIVec4 placed_{};
    UIAnimCtrl* anim_ = nullptr;
    Entry entries_[kEntryCount];
    bool shown_ = false;
};

}  // namespace _AlchemyTree::View
