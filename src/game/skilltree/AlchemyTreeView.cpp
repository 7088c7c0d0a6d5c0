#include "game/skilltree/AlchemyTreeView.h"

#include <algorithm>

#include "game/data/GameDiag.h"
#include "game/item/ItemData.h"
#include "game/item/ItemXml.h"
#include "game/mix/view/MixEffectObject.h"
#include "game/save/UserDataAchievement.h"
#include "game/save/UserDataAlchemyTree.h"
#include "game/save/UserDataEvent.h"
#include "game/skilltree/AlchemyTreeDataManager.h"
#include "game/skilltree/AlchemyTreeMapNode.h"
#include "game/skilltree/AlchemyTreeXml.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIText.h"

namespace _AlchemyTree::View {

namespace {

UIAnimCtrl* alchemyViewAnim(UINode* root, const char* name) {
    if (!root) return nullptr;
    UINode* n = root->findNode(name);
    return n ? n->asAnimCtrl() : nullptr;
}

UINode* alchemyViewNode(UINode* root, const char* name) { return root ? root->findNode(name) : nullptr; }

UIText* alchemyViewText(UINode* root, const char* name) {
    UINode* n = alchemyViewNode(root, name);
    return n ? n->asText() : nullptr;
}

void alchemyViewMissing(UINode* root, const char* where) {
    if (!root) gamediag::print("SUPER ASSERTION: ArgumentException (%s)\n", where);
}

constexpr UIColor kAlchemyWhite{255, 255, 255, 255};

}  // namespace

void playAnim(UIAnimCtrl* anim, bool forward, bool immediate) {
    if (!anim) return;
    anim->setReverse(!forward);
    if (!anim->isPlaying()) anim->rewind();
    anim->play(true);
    if (immediate) anim->skipToEnd();
}

bool isAnimDone(const UIAnimCtrl* anim) { return !anim || anim->getPassCount() >= 1; }

// ---- SkillNode

SkillNode::SkillNode(UINode* body, UINode* focus, UINode* edge, AlchemyTreeEffectManager* effects)
    : body_(body), focus_(focus), edge_(edge), effectIds_(effects) {
    gauge_ = alchemyViewNode(body_, "circle_gauge");
    frameUnlocked_ = alchemyViewNode(body_, "frame_unlocked");
    lockFade_ = alchemyViewAnim(body_, "fade_out_lock_icon");
    particles_ = alchemyViewAnim(body_, "anim_frame_particles");
    openEffect_ = alchemyViewAnim(body_, "circle_flame_open_eff");
    arrows_ = alchemyViewNode(body_, "arrows");
    if (arrows_) arrows_->setVisible(false);
    UINode* arrowList = alchemyViewNode(arrows_, "list");
    int a = 0;
    for (UINode* c = arrowList ? arrowList->getFirstChild() : nullptr; c && a < 8; c = c->getNextBrother(), ++a) {
        arrowList_[a] = c;
        c->setVisible(false);
    }
    if (lockFade_) lockFade_->rewind();
    UINode* list = alchemyViewNode(edge_, "list");
    int i = 0;
    for (UINode* c = list ? list->getFirstChild() : nullptr; c && i < 8; c = c->getNextBrother(), ++i) {
        links_[i] = c;
        for (const char* part : {"no_progress", "progress", "connected"})
            if (UINode* n = c->findNode(part)) n->setVisible(false);
    }
}

UIAnimCtrl* SkillNode::playLink(int direction) {
    if (direction < 0 || direction >= 8 || !links_[direction]) return nullptr;
    UINode* link = links_[direction];
    if (UIAnimCtrl* start = alchemyViewAnim(link, "anim_extend_line")) start->rewind();
    UIAnimCtrl* grow = alchemyViewAnim(link, "anim_extend_line_rev");
    playAnim(grow, true, false);
    for (const char* part : {"no_progress", "progress"})
        if (UINode* n = link->findNode(part)) n->setVisible(true);
    if (UINode* n = link->findNode("connected")) n->setVisible(false);
    return grow;
}

std::int32_t SkillNode::getTag() const { return cell_ ? cell_->tag : -1; }

std::uint16_t SkillNode::stateWord() const {
    const std::int32_t tag = getTag();
    if (tag < 0 || tag >= UserDataAlchemyTree::kNodeCount) return 0;
    const std::uint16_t* w = UserDataAlchemyTree::getSkillState(tag);
    return w ? *w : 0;
}

void SkillNode::setup(const AlchemyTreeMapNode* cell, bool isRoot, const UIVec4& position) {
    cell_ = cell;
    isRoot_ = isRoot;
    position_ = position;
    nextToRoot_ = false;
    if (cell && AlchemyTreeXml::getInstance()->hasRoot()) {
        AlchemyTreeXml* xml = AlchemyTreeXml::getInstance();
        nextToRoot_ = cell->isNeighbour(*xml->cell(xml->rootRow(), xml->rootColumn()));
    }
    for (UINode* n : {body_, focus_, edge_})
        if (n) n->setPosition(position);
    if (UINode* n = alchemyViewNode(body_, "frame_root")) n->setVisible(isRoot);
    if (UINode* n = alchemyViewNode(body_, "frame_node")) n->setVisible(!isRoot);
    for (int d = 0; d < 8; ++d) {
        if (arrowList_[d]) arrowList_[d]->setVisible(cell && cell->isChildDir(d));
        if (links_[d]) links_[d]->setVisible(cell && cell->isParentDir(d));
    }
    const std::int32_t tag = getTag();
    const AlchemyTreeNodeData* data =
        tag >= 0 ? AlchemyTreeXml::getInstance()->getNodeData(std::uint32_t(tag)) : nullptr;
    if (!data) {
        if (isRoot) {
            for (const char* name : {"item_image", "skill_image", "plus"})
                if (UINode* n = alchemyViewNode(body_, name)) n->setVisible(false);
            setLockShown(true, false);
            refreshLinks();
        }
        return;
    }
    const std::int32_t index = getNodeImageIndex(tag);
    const std::pair<const char*, std::int32_t> frames[3] = {
        {"bg_unlocked", index}, {"frame_locked", index < 0 ? -1 : index * 2}, {"frame_unlocked", index < 0 ? -1 : index * 2 + 1}};
    for (const auto& [name, number] : frames)
        if (UINode* n = alchemyViewNode(body_, name))
            if (UIImage* image = n->asImage()) image->setImageNo(number, false);
    applyIcons();
    if (UIText* value = alchemyViewText(body_, "value")) value->setNumber(data->costSP, false);
    const std::uint16_t w = stateWord();
    lockShown_ = AlchemyTreeNodeState::condition(w) < 2;
    if (frameUnlocked_)
        frameUnlocked_->setColor(AlchemyTreeNodeState::isReleasedOrForced(w) ? kAlchemyWhite
                                                                              : UIColor{128, 128, 128, 128});
    unlocked_ = (w & AlchemyTreeNodeState::kAcquired) != 0;
    if (body_) body_->setVisible((w & AlchemyTreeNodeState::kGatePassed) != 0);
    applyState();
    setGreyed(!unlocked_);
}

void SkillNode::applyState() {
    setLockShown(!lockShown_, false);
    setUnlocked(unlocked_, false);
    applyColor();
}

void SkillNode::applyColor() {
    const std::uint16_t w = stateWord();
    UIColor c = kAlchemyWhite;
    if (AlchemyTreeNodeState::open(w) < 4 && AlchemyTreeNodeState::force(w) < 2) {
        const int open = AlchemyTreeNodeState::open(w);
        c = (open == 2 || open == 3) ? UIColor{255, 255, 255, 128} : UIColor{0, 0, 0, 0};
    }
    if (isRoot_) c = kAlchemyWhite;
    if (body_) body_->setColor(c);
    if (focus_) focus_->setColor(c);
}

// The greyed look tints the two icons and greys their picture through the
// image property block.
void SkillNode::setGreyed(bool on) {
    greyed_ = on;
    greyPending_ = false;
    for (const char* name : {"item_image", "skill_image"}) {
        UINode* n = alchemyViewNode(body_, name);
        if (!n) continue;
        n->setColor(on ? kGreyedColor : kAlchemyWhite);
        if (UIImage* image = n->asImage()) {
            UIImageProp prop = image->getProperty();
            prop.greyScaleRatio = on ? 1.0f : 0.0f;
            image->setProperty(prop);
        }
    }
}

std::int32_t SkillNode::getNodeImageIndex(std::int32_t tag) {
    const AlchemyTreeNodeData* data =
        tag >= 0 ? AlchemyTreeXml::getInstance()->getNodeData(std::uint32_t(tag)) : nullptr;
    if (data && data->nodeType != 0) return 0;
    const ITEM_DATA* item = data ? ItemXml::getItemData(data->releaseItem[0]) : nullptr;
    switch (item ? std::int32_t(item->cat[0]) : -1) {
        case 1: return 1;
        case 2:
        case 4: return 4;
        case 3:
        case 5: return 3;
        case 6:
        case 9:
        case 10:
        case 11:
        case 13: return 2;
        default:
            gamediag::print("ASSERTION: getNodeImageIndex\n");
            return -1;
    }
}

// A recipe shows its first item's icon (and "plus" for more than one item);
// a skill shows the icon of its kind.
void SkillNode::applyIcons() {
    const std::int32_t tag = getTag();
    const AlchemyTreeNodeData* data =
        tag >= 0 ? AlchemyTreeXml::getInstance()->getNodeData(std::uint32_t(tag)) : nullptr;
    if (!data) return;
    UINode* itemImage = alchemyViewNode(body_, "item_image");
    UINode* skillImage = alchemyViewNode(body_, "skill_image");
    UINode* plus = alchemyViewNode(body_, "plus");
    const bool recipe = data->nodeType == 0;
    if (itemImage) itemImage->setVisible(recipe);
    if (skillImage) skillImage->setVisible(!recipe);
    if (plus) plus->setVisible(recipe && data->getReleaseCount() >= 2);
    if (recipe) {
        const ITEM_DATA* item = ItemXml::getItemData(data->releaseItem[0]);
        if (UIImage* image = itemImage ? itemImage->asImage() : nullptr)
            image->setImageNo(item ? item->imgNo : 0, false);
    } else if (UIImage* image = skillImage ? skillImage->asImage() : nullptr) {
        image->setImageNo(AlchemyTreeDataManager::getSkillIconNo(data->nodeType), false);
    }
}

bool SkillNode::getParentState(std::uint16_t* word) const {
    if (!cell_) return false;
    bool found = false;
    for (int d = 0; d < 8; ++d) {
        const AlchemyTreeMapNode* parent = cell_->GetParentNode(d);
        if (!parent || parent->tag < 0 || parent->tag >= UserDataAlchemyTree::kNodeCount) continue;
        if (found) gamediag::print("ASSERTION: _AlchemyTree::View::SkillNode::getParentState\n");
        const std::uint16_t* w = UserDataAlchemyTree::getSkillState(parent->tag);
        *word = w ? *w : 0;
        found = true;
    }
    return found;
}

void SkillNode::refreshLinks() {
    for (UINode* link : links_)
        if (link) link->setColor(kAlchemyWhite);
    auto showParts = [this](bool arrows, bool progress, bool connected) {
        if (arrows_) arrows_->setVisible(arrows);
        for (UINode* link : links_) {
            if (!link) continue;
            if (UINode* n = link->findNode("no_progress")) n->setVisible(progress);
            if (UINode* n = link->findNode("progress")) n->setVisible(progress && !connected);
            if (UINode* n = link->findNode("connected")) n->setVisible(connected);
        }
    };
    if (isRoot_) {
        showParts(true, false, true);
        return;
    }
    const std::uint16_t w = stateWord();
    const bool gate = (w & AlchemyTreeNodeState::kGatePassed) != 0;
    if (edge_) edge_->setVisible(gate);
    if (!gate) return;
    if (unlocked_ || nextToRoot_) {
        showParts(true, false, true);
    } else {
        bool waitsForMemories = false;
        const AlchemyTreeSkillOpenCond* cond = cell_ ? cell_->getOpenCond() : nullptr;
        if (cond && cond->hasRuinMemoryCond()) {
            waitsForMemories = true;
            for (int d = 0; d < 8 && cell_; ++d) {
                const AlchemyTreeMapNode* parent = cell_->GetParentNode(d);
                if (!parent || parent->tag < 0 || parent->tag >= UserDataAlchemyTree::kNodeCount) continue;
                const std::uint16_t* pw = UserDataAlchemyTree::getSkillState(parent->tag);
                if (pw && AlchemyTreeNodeState::open(*pw) != 0) waitsForMemories = false;
            }
        }
        if (AlchemyTreeNodeState::open(w) > 2 && !waitsForMemories) {
            showParts(true, true, false);
        } else {
            // Only the faint line: no arrows, no growth.
            if (arrows_) arrows_->setVisible(false);
            for (UINode* link : links_) {
                if (!link) continue;
                if (UINode* n = link->findNode("no_progress")) n->setVisible(true);
                if (UINode* n = link->findNode("progress")) n->setVisible(false);
                if (UINode* n = link->findNode("connected")) n->setVisible(false);
            }
        }
    }
    std::uint16_t parent = 0;
    const bool visible = !getParentState(&parent) ||
                         ((parent & AlchemyTreeNodeState::kGatePassed) &&
                          (AlchemyTreeNodeState::open(parent) >= 1 || AlchemyTreeNodeState::force(parent) >= 2));
    for (UINode* link : links_)
        if (link) link->setColor(visible ? kAlchemyWhite : UIColor{0, 0, 0, 0});
}

void SkillNode::setUnlocked(bool on, bool animated) {
    unlocked_ = on;
    if (frameUnlocked_) frameUnlocked_->setVisible(on);
    if (UINode* n = alchemyViewNode(body_, "fg_eff")) n->setVisible(on);
    if (UINode* n = alchemyViewNode(body_, "sp")) n->setVisible(!on);
    for (UIAnimCtrl* a : {openEffect_, particles_}) {
        if (!a) continue;
        const bool jump = !on || (!animated && !a->isPlaying());
        playAnim(a, on, jump);
    }
    if (on && animated) effectIds_.create(kEffectUnlock, 0.0f, Vector4{world_.x, world_.y, world_.z, 0},
                                          Vector4{1, 1, 1, 0}, Vector4{0, 0, 0, 0});
    setGreyed(false);
    refreshLinks();
}

void SkillNode::setLockShown(bool hide, bool animated) {
    const bool wasShown = lockShown_;
    const bool wasPlaying = lockFade_ && lockFade_->isPlaying();
    lockShown_ = !hide;
    if (lockFade_) playAnim(lockFade_, hide, !hide || (!animated && !wasPlaying));
    if (hide && wasShown && animated && !wasPlaying) {
        const AlchemyTreeSkillOpenCond* cond = cell_ ? cell_->getOpenCond() : nullptr;
        const bool achievementSp = cond && cond->achievementSp >= 0 && cond->achievementSp <= 390;
        effectIds_.create(achievementSp ? kEffectLockAchievement : kEffectLock, 0.0f,
                          Vector4{world_.x, world_.y, world_.z, 0}, Vector4{1, 1, 1, 0}, Vector4{0, 0, 0, 0});
    }
}

void SkillNode::playRelease() {
    effectIds_.create(kEffectRelease, 0.0f, Vector4{world_.x, world_.y, world_.z, 0}, Vector4{1, 1, 1, 0},
                      Vector4{0, 0, 0, 0});
    if (frameUnlocked_) frameUnlocked_->setColor(kAlchemyWhite);
    greyPending_ = true;
    greyDelay_ = 2.2f;
    refreshLinks();
    const std::uint16_t w = stateWord();
    const AlchemyTreeSkillOpenCond* cond = cell_ ? cell_->getOpenCond() : nullptr;
    const bool keepLock = AlchemyTreeNodeState::condition(w) == 0 &&
                          (!cond || !cond->hasRuinMemoryCond() || !cond->isRuinMemoryReached());
    setLockShown(!keepLock, true);
    applyIcons();
    applyColor();
}

void SkillNode::hold() {
    held_ = true;
    if (!effectIds_.hasGroup(kEffectHold))
        effectIds_.create(kEffectHold, 0.0f, Vector4{world_.x, world_.y, world_.z, 0}, Vector4{1, 1, 1, 0},
                          Vector4{0, 0, 0, 0});
}

float SkillNode::getFanAngle() const { return std::min(gaugeTime_, kGaugeTime) * 360.0f * 0.017453292f; }

void SkillNode::update(float dt) {
    effectIds_.removeFinished();
    if (greyPending_) {
        greyDelay_ -= dt;
        if (greyDelay_ <= 0.0f) setGreyed(true);
    }
    if (gauge_) gauge_->setVisible(held_);
    if (held_) {
        gaugeTime_ += dt;
        if (UINode* fan = alchemyViewNode(gauge_, "fan")) fan->setRotationElement(2, getFanAngle());
    } else {
        gaugeTime_ = 0.0f;
        effectIds_.stopGroup(kEffectHold);
    }
    held_ = false;
}

void SkillNode::pulse() {
    if (!unlocked_ || (particles_ && particles_->isPlaying())) return;
    const std::int32_t tag = getTag();
    const AlchemyTreeNodeData* data =
        tag >= 0 ? AlchemyTreeXml::getInstance()->getNodeData(std::uint32_t(tag)) : nullptr;
    if (!data || data->nodeType != 0) return;
    if (UIAnimCtrl* bound = alchemyViewAnim(body_, "anim_item_image_bound")) {
        bound->rewind();
        bound->play(true);
    }
}

void SkillNode::setFocusVisible(bool on) {
    if (focus_) focus_->setVisible(on);
}

void SkillNode::recordWorldPosition() { world_ = body_ ? body_->getWorldPosition() : UIVec4{}; }

bool SkillNode::isUnlockDone(bool wait) const {
    return (!wait || !effectIds_.hasGroup(kEffectUnlock)) && isAnimDone(particles_);
}

bool SkillNode::isLockFadeDone() const { return isAnimDone(lockFade_); }

bool SkillNode::isReleaseDone(bool wait) const { return !wait || !effectIds_.hasGroup(kEffectRelease); }

bool SkillNode::isReleasePending() const {
    return !isRoot_ && getTag() >= 0 && AlchemyTreeNodeState::open(stateWord()) == 3;
}

bool SkillNode::isShown() const {
    if (isRoot_) return true;
    if (getTag() < 0 || getTag() >= UserDataAlchemyTree::kNodeCount) return false;
    return AlchemyTreeNodeState::isShown(stateWord());
}

// ---- SkillPoint

SkillPoint::SkillPoint(UINode* root) : root_(root) {
    alchemyViewMissing(root, "_AlchemyTree::View::SkillPoint::SkillPoint");
    text_ = alchemyViewText(root_, "sp_text");
    spentText_ = alchemyViewText(root_, "sp_text_eff");
    if (spentText_) spentText_->setVisible(false);
    in_ = alchemyViewAnim(root_, "skillpoint_window_in");
    out_ = alchemyViewAnim(root_, "skillpoint_window_out");
    hide(true, true);
}

void SkillPoint::show(bool immediate, bool force) {
    if (!force && shown_) return;
    if (root_ && force) root_->setVisible(true);
    shown_ = true;
    playAnim(in_, true, immediate);
    if (out_) out_->setReverse(true);
}

void SkillPoint::hide(bool immediate, bool force) {
    if (!force && !shown_) return;
    if (root_ && force) root_->setVisible(true);
    shown_ = false;
    playAnim(out_, true, immediate);
    if (in_) in_->setReverse(true);
}

void SkillPoint::setValue(std::uint32_t points, std::int32_t spent) {
    value_ = points;
    spent_ = spent;
    if (text_) text_->setNumber(std::int32_t(points), false);
    if (spent > 0 && spentText_) {
        spentText_->setVisible(true);
        spentText_->setNumber(-spent, false);
        if (UIAnimCtrl* a = alchemyViewAnim(root_, "skillpoint_text_anim")) {
            a->rewind();
            a->play(true);
        }
    }
}

// ---- Background

Background::Background(UINode* root) : root_(root) {
    alchemyViewMissing(root, "_AlchemyTree::View::Background::Background");
    scroll_ = alchemyViewNode(root_, "multiple_scroll");
    if (scroll_) base_ = scroll_->getPosition();
    if (root_) root_->setVisible(true);
}

void Background::scroll(float x, float y) {
    if (scroll_) scroll_->setPosition(UIVec4{base_.x + x / 50.0f, base_.y + y / 50.0f, base_.z, base_.w});
}

// ---- SkillInfo

SkillInfo::SkillInfo(UINode* root) : root_(root) {
    alchemyViewMissing(root, "_AlchemyTree::View::SkillInfo::SkillInfo");
    slide_ = alchemyViewAnim(root_, "anm_item_log_root_out");
    playAnim(slide_, true, true);
}

void SkillInfo::show(bool immediate, bool force) {
    if (!force && shown_) return;
    if (root_) root_->setVisible(true);
    shown_ = true;
    playAnim(slide_, false, immediate);
}

void SkillInfo::hide(bool immediate, bool force) {
    if (!force && !shown_) return;
    shown_ = false;
    playAnim(slide_, true, immediate);
}

void SkillInfo::set(std::uint32_t node, bool stamp) {
    const AlchemyTreeNodeData* data = node <= 133 ? AlchemyTreeXml::getInstance()->getNodeData(node) : nullptr;
    if (!data) {
        if (shown_) hide(false, false);
        node_ = node;
        return;
    }
    if (root_) root_->setVisible(true);
    if (!shown_) show(false, false);
    const AlchemyTreeSkillOpenCond* cond = data->getOpenCond();
    // An achievement-gated node keeps its identity until the achievement is won.
    const bool hidden = cond && cond->achievementSp >= 0 && cond->achievementSp <= 390 &&
                        UserDataAchievement::getState(cond->achievementSp) < 3;
    if (UIText* tab = alchemyViewText(root_, "TAB_TEXT")) {
        if (data->nodeType >= 0 && data->nodeType <= 13)
            tab->setStringId(kTabText + std::uint32_t(data->nodeType));
        else
            tab->clearText();
    }
    if (UIText* name = alchemyViewText(root_, "skill_name_text"))
        name->setStringId(hidden ? kHiddenName : std::uint32_t(data->name));
    if (UIText* desc = alchemyViewText(root_, "DESC_TEXT"))
        desc->setStringId(hidden ? kHiddenDesc : std::uint32_t(data->desc));
    if (UIText* cost = alchemyViewText(root_, "USE_SP_NUM")) {
        cost->setNumber(data->costSP, false);
        cost->setColor(AlchemyTreeDataManager::hasEnoughSkillPoint(std::int32_t(node)) ? UIColor{41, 25, 0, 255}
                                                                                       : UIColor{220, 20, 60, 255});
    }
    const bool acquired = AlchemyTreeDataManager::isAcquired(std::int32_t(node));
    UIAnimCtrl* stampAnim = alchemyViewAnim(root_, "anim_stamp");
    const bool stampPlaying = stampAnim && stampAnim->isPlaying() && node_ == node;
    if (stampAnim) {
        stampAnim->setReverse(!acquired);
        stampAnim->rewind();
        stampAnim->play(true);
        if (!acquired) stampAnim->skipToEnd();
    }
    if (acquired) {
        if (stampPlaying || stamp) {
            if (UIAnimCtrl* effect = alchemyViewAnim(root_, "anim_stamp_effect")) effect->rewind();
        } else if (stampAnim) {
            stampAnim->skipToEnd();
        }
    }
    if (UINode* effect = alchemyViewNode(root_, "WindowEffect")) effect->setVisible(acquired);
    if (UIAnimCtrl* flick = alchemyViewAnim(root_, "Effect_flick")) {
        if (acquired) {
            flick->play(true);
        } else {
            flick->stop();
            flick->rewind();
        }
    }
    UINode* panel = alchemyViewNode(root_, "panel_NoOpen");
    if (cond && AlchemyTreeDataManager::isConditionUnmet(std::int32_t(node))) {
        if (panel) panel->setVisible(true);
        std::int32_t progress = 0;
        std::int32_t goal = 0;
        bool revealed = true;
        if (cond->hasRuinMemoryCond()) {
            cond->getRuinMemoryRate(&progress, &goal);
            revealed = UserDataEvent::getExecFlag(kRuinEvent) != 0;
        }
        if (UIText* how = alchemyViewText(root_, "HOW_TO_OPEN_TEXT"))
            how->setStringId(revealed ? std::uint32_t(cond->hint) : kUnrevealed);
        const bool count = goal > 1 && revealed;
        if (UINode* base = alchemyViewNode(root_, "lock_val_base")) base->setVisible(count);
        if (count) {
            if (UIText* n = alchemyViewText(root_, "lock_val_text_numerator")) n->setNumber(progress, false);
            if (UIText* d = alchemyViewText(root_, "lock_val_text_denominator")) d->setNumber(goal, false);
        }
        lockGoal_ = count ? goal : 0;
    } else {
        if (panel) panel->setVisible(false);
        lockGoal_ = 0;
    }
    hidden_ = hidden;
    node_ = node;
}

bool SkillInfo::isSlidingIn() const {
    return root_ && root_->isVisible() && slide_ && slide_->isPlaying() && slide_->isReverse();
}

// ---- SkillContentsInfo

SkillContentsInfo::SkillContentsInfo(UINode* root) : root_(root) {
    alchemyViewMissing(root, "_AlchemyTree::View::SkillContentsInfo::SkillContentsInfo");
    anim_ = alchemyViewAnim(root_, "anim_show");
    playAnim(anim_, false, true);
    UINode* center = alchemyViewNode(root_, "center");
    UINode* list = alchemyViewNode(center, "list");
    int i = 0;
    for (UINode* c = list ? list->getFirstChild() : nullptr; c && i < kEntryCount; c = c->getNextBrother(), ++i) {
        UINode* icon = c->findNode("item_icon");
        entries_[i] = Entry{c, icon ? icon->asImage() : nullptr, alchemyViewText(c, "item_name")};
    }
    UINode* frame = alchemyViewNode(center, "frame");
    UINode* range = alchemyViewNode(root_, "move_range");
    if (root_) root_->updateWorldMatrix(true);
    UIVec4 lo;
    UIVec4 hi;
    if (frame && center && frame->getBounds(lo, hi, true)) {
        const UIVec4 c = center->getWorldPosition();
        box_ = Box{lo.x - c.x, c.y - lo.y, hi.x - c.x, hi.y - c.y};
    }
    if (range && range->getBounds(lo, hi, false)) range_ = Box{lo.x, lo.y, hi.x, hi.y};
}

bool SkillContentsInfo::isRecipeNode(std::uint32_t node) {
    const AlchemyTreeNodeData* data = node <= 133 ? AlchemyTreeXml::getInstance()->getNodeData(node) : nullptr;
    return data && data->nodeType == 0;
}

void SkillContentsInfo::show(bool immediate, bool force) {
    if (!force && shown_) return;
    if (root_) root_->setVisible(true);
    shown_ = true;
    playAnim(anim_, true, immediate);
}

void SkillContentsInfo::hide(bool immediate, bool force) {
    if (!force && !shown_) return;
    shown_ = false;
    playAnim(anim_, false, immediate);
}

void SkillContentsInfo::placeAt(const UIVec4& point, float scale) {
    const float reach = scale * 84.17f;
    float x = point.x + reach + box_.xMin;
    if (x + box_.xMax > range_.xMax) x = point.x - reach - box_.xMax;
    float y = point.y;
    if (range_.yMin > y - box_.yMin)
        y = range_.yMin + box_.yMin;
    else if (y + box_.yMax > range_.yMax)
        y = range_.yMax - box_.yMax;
    placed_ = UIVec4{x, y, 0, 0};
    if (root_) {
        root_->setTransformElement(0, x);
        root_->setTransformElement(1, y);
    }
}

void SkillContentsInfo::set(std::uint32_t node) {
    if (!isRecipeNode(node)) {
        hide(false, false);
        return;
    }
    show(false, false);
    const AlchemyTreeNodeData* data = AlchemyTreeXml::getInstance()->getNodeData(node);
    for (int i = 0; i < kEntryCount; ++i) {
        const Entry& e = entries_[i];
        const ITEM_DATA* item = ItemXml::getItemData(data->releaseItem[i]);
        if (e.node) e.node->setVisible(item != nullptr);
        if (!item) continue;
        if (e.icon) e.icon->setImageNo(item->imgNo, false);
        if (e.name) e.name->setStringId(item->nameID);
    }
}

}  // namespace _AlchemyTree::View
