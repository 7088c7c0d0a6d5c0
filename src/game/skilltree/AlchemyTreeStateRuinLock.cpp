#include <algorithm>

#include "game/data/GameDiag.h"
#include "game/skilltree/AlchemyTree.h"
#include "game/skilltree/AlchemyTreeDataManager.h"
#include "game/skilltree/AlchemyTreeMapNode.h"
#include "game/skilltree/AlchemyTreeState.h"
#include "game/skilltree/AlchemyTreeWin.h"
#include "game/skilltree/AlchemyTreeXml.h"
#include "game/save/UserDataAlchemyTree.h"

namespace {

constexpr std::uint32_t kRuinLockNoNode = 0xFFFFu;

bool ruinLockHasRuinCondition(std::uint32_t node) {
    const AlchemyTreeNodeData* data = AlchemyTreeXml::getInstance()->getNodeData(node);
    const AlchemyTreeSkillOpenCond* cond = data ? data->getOpenCond() : nullptr;
    return cond && (cond->hasRuinMemoryCond() || (cond->achievementSp >= 0 && cond->achievementSp <= 390));
}

int ruinLockForce(std::uint32_t node) {
    const std::uint16_t* w = node <= 133 ? UserDataAlchemyTree::getSkillState(std::int32_t(node)) : nullptr;
    return w ? AlchemyTreeNodeState::force(*w) : 0;
}

}  // namespace

AlchemyTreeStateUpdateRuinLock::AlchemyTreeStateUpdateRuinLock(AlchemyTreeStateManager* manager, int variant)
    : AlchemyTreeStateBase(manager), variant_(variant) {
    using S = AlchemyTreeStateUpdateRuinLock;
    modes_.addMode(&S::enterFadeOut, &S::updateFadeOut, nullptr);
    modes_.addMode(&S::enterFadeIn, &S::updateFadeIn, nullptr);
    modes_.addMode(&S::enterOpenHead, &S::updateOpenHead, nullptr);
    modes_.addMode(&S::enterReleaseHead, &S::updateReleaseHead, nullptr);
    modes_.addMode(&S::enterSettle, &S::updateSettle, nullptr);
    modes_.addMode(&S::enterFocusHead, &S::updateFocusHead, nullptr);
    modes_.addMode(&S::enterFadeLock, &S::updateFadeLock, nullptr);
    modes_.addMode(&S::enterHeadPause, &S::updateHeadPause, nullptr);
    modes_.addMode(&S::enterMembers, &S::updateMembers, nullptr);
    modes_.addMode(&S::enterReleaseMember, &S::updateReleaseMember, nullptr);
    modes_.addMode(&S::enterMemberPause, &S::updateMemberPause, nullptr);
    modes_.addMode(nullptr, &S::updateFinish, nullptr);
    modes_.addMode(&S::enterFadeAway, &S::updateFadeAway, nullptr);
    modes_.addMode(&S::enterFadeBack, &S::updateFadeBack, nullptr);
    modes_.keepInput = true;
    window_ = manager->getWindow();
    if (window_) {
        window_->setCursorInput(false);
        window_->showInfo(false);
        cursorAlpha_ = window_->getCursorAlpha();
        window_->setCursorAlpha(0);
    }
}

AlchemyTreeStateUpdateRuinLock::~AlchemyTreeStateUpdateRuinLock() {
    if (window_) window_->setCursorAlpha(cursorAlpha_);
}

bool AlchemyTreeStateUpdateRuinLock::attach(std::uint32_t node, std::uint32_t row, std::uint32_t column, int depth) {
    AlchemyTreeMapNode* cell = AlchemyTreeXml::getInstance()->cell(row, column);
    for (Group& g : groups_)
        if (cell && g.head.node == std::uint32_t(cell->tag)) {
            if (depth > 0) g.members.push_back(Cell{node, 0, 0});
            return true;
        }
    int found = 0;
    for (int dir = 0; dir < SKILL_NODE_DIR_MAX && cell; ++dir)
        if (AlchemyTreeMapNode* parent = cell->GetParentNode(dir))
            found += attach(node, parent->row, parent->column, depth + 1) ? 1 : 0;
    if (found >= 2) gamediag::print("ASSERTION: AlchemyTreeStateUpdateRuinLock::attach\n");
    return found > 0;
}

void AlchemyTreeStateUpdateRuinLock::initialize() {
    window_ = manager_->getWindow();
    const std::int32_t startNode = window_ ? window_->getFocusNode() : -1;
    if (const AlchemyTreeMapNode* cell = startNode >= 0 ? AlchemyTreeMap::findNode(std::uint32_t(startNode)) : nullptr) {
        startRow_ = cell->row;
        startColumn_ = cell->column;
    }
    groups_.clear();
    if (window_) {
        window_->resetCursor();
        window_->clearConfirm();
    }
    std::vector<std::int32_t> heads;
    AlchemyTreeDataManager::getConditionPendingList(heads);
    for (auto it = heads.rbegin(); it != heads.rend(); ++it) {
        const std::uint32_t node = std::uint32_t(*it);
        if (!ruinLockHasRuinCondition(node)) {
            gamediag::print("warning: None ruin condition skill. (tag = %d)\n", *it);
            continue;
        }
        Group g;
        g.head = Cell{node, 0xFF, 0xFF};
        if (const AlchemyTreeMapNode* cell = AlchemyTreeMap::findNode(node)) g.head = Cell{node, cell->row, cell->column};
        groups_.push_back(g);
    }
    std::vector<std::int32_t> members;
    std::vector<std::uint32_t> leftover;
    AlchemyTreeDataManager::getForceOpenPendingList(members);
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        const std::uint32_t node = std::uint32_t(*it);
        if (!ruinLockHasRuinCondition(node)) {
            gamediag::print("warning: None ruin condition skill. (tag = %d)\n", *it);
            continue;
        }
        const AlchemyTreeMapNode* cell = AlchemyTreeMap::findNode(node);
        if (!cell || !attach(node, cell->row, cell->column, 0)) {
            gamediag::print("warning: AlchemyTreeStateUpdateRuinLock::initialize\n%d\n", *it);
            leftover.push_back(node);
        }
    }
    // Members carry their cells.
    for (Group& g : groups_)
        for (Cell& m : g.members)
            if (const AlchemyTreeMapNode* cell = AlchemyTreeMap::findNode(m.node)) m = Cell{m.node, cell->row, cell->column};
    if (!leftover.empty()) {
        gamediag::print("warning: AlchemyTreeStateUpdateRuinLock::initialize\n");
        Group g;
        g.head = Cell{kRuinLockNoNode, 0xFF, 0xFF};
        for (auto it = leftover.rbegin(); it != leftover.rend(); ++it) {
            const AlchemyTreeMapNode* cell = AlchemyTreeMap::findNode(*it);
            g.members.push_back(Cell{*it, cell ? cell->row : 0xFFu, cell ? cell->column : 0xFFu});
        }
        groups_.push_front(g);
    }
    takeGroup();
    firstMode_ = modeForHead();
    initialized_ = true;
    // Without a window (or a screen for the fade) nothing can be shown.
    if (!window_ || !manager_->getOwner()) firstMode_ = -1;
    if (firstMode_ < 0) {
        finish();
        return;
    }
    if (variant_ == 1) {
        if (window_) window_->hideMap(true);
        modes_.changeMode(kFadeOut);
    } else {
        modes_.changeMode(std::uint32_t(firstMode_));
    }
    modes_.update(0.0f);
}

void AlchemyTreeStateUpdateRuinLock::takeGroup() {
    if (groups_.empty()) {
        current_ = Group{Cell{kRuinLockNoNode, 0xFF, 0xFF}, {}};
        return;
    }
    current_ = groups_.back();
    groups_.pop_back();
    // Members are taken from the back: lowest node index first.
    std::sort(current_.members.begin(), current_.members.end(),
              [](const Cell& a, const Cell& b) { return a.node > b.node; });
}

std::int32_t AlchemyTreeStateUpdateRuinLock::modeForHead() const {
    if (current_.head.node > 133) return current_.members.empty() ? -1 : kMembers;
    return ruinLockForce(current_.head.node) < 2 ? kOpenHead : kFocusHead;
}

std::int32_t AlchemyTreeStateUpdateRuinLock::nextGroupMode() {
    if (groups_.empty()) return kFinish;
    takeGroup();
    const std::int32_t m = modeForHead();
    return m < 0 ? kFinish : m;
}

void AlchemyTreeStateUpdateRuinLock::finish() {
    AlchemyTreeDataManager::clearPendingFlags();
    if (window_) {
        std::uint32_t row = startRow_;
        std::uint32_t column = startColumn_;
        if (row > 20 || column > 20) {
            row = AlchemyTreeXml::getInstance()->rootRow();
            column = AlchemyTreeXml::getInstance()->rootColumn();
        }
        window_->setCell(row, column);
        window_->showInfo(false);
    }
    end_ = true;
}

void AlchemyTreeStateUpdateRuinLock::handleInputs(float dt) {
    if (window_) window_->handleInputs(dt);
}

void AlchemyTreeStateUpdateRuinLock::update(float dt) {
    if (end_) return;
    modes_.update(dt);
    if (window_) window_->animate(dt);
}

void AlchemyTreeStateUpdateRuinLock::enterFadeOut() { manager_->getOwner()->startFade(0, 0.5f); }

std::int32_t AlchemyTreeStateUpdateRuinLock::updateFadeOut(float) {
    if (manager_->getOwner()->isFadeBusy()) return 0;
    window_->showMap(true);
    modes_.changeMode(kFadeIn);
    return 0;
}

void AlchemyTreeStateUpdateRuinLock::enterFadeIn() { manager_->getOwner()->startFade(1, 0.5f); }

std::int32_t AlchemyTreeStateUpdateRuinLock::updateFadeIn(float) {
    if (!manager_->getOwner()->isFadeBusy()) modes_.changeMode(std::uint32_t(firstMode_));
    return 0;
}

void AlchemyTreeStateUpdateRuinLock::enterOpenHead() {
    window_->focusNode(current_.head.node, glide());
    timer_ = 0.0f;
    if (variant_ == 1) window_->showInfo(false);
}

std::int32_t AlchemyTreeStateUpdateRuinLock::updateOpenHead(float dt) {
    timer_ += dt;
    if (window_->isCursorBusy() || timer_ < 0.5f) return 0;
    window_->showInfo(true);
    modes_.changeMode(kReleaseHead);
    return 0;
}

void AlchemyTreeStateUpdateRuinLock::enterReleaseHead() {
    window_->clearLinkAnims();
    AlchemyTreeDataManager::setRevealedShown(std::int32_t(current_.head.node));
    AlchemyTreeDataManager::setForceOpenShown(std::int32_t(current_.head.row), std::int32_t(current_.head.column), true);
    window_->refreshCell(current_.head.row, current_.head.column);
    window_->playRelease(current_.head.row, current_.head.column);
}

std::int32_t AlchemyTreeStateUpdateRuinLock::updateReleaseHead(float) {
    if (window_->isReleaseDone(current_.head.row, current_.head.column, true)) modes_.changeMode(kSettle);
    return 0;
}

void AlchemyTreeStateUpdateRuinLock::enterSettle() { timer_ = 0.0f; }

std::int32_t AlchemyTreeStateUpdateRuinLock::updateSettle(float dt) {
    timer_ += dt;
    if (timer_ >= 0.5f) modes_.changeMode(kFadeLock);
    return 0;
}

void AlchemyTreeStateUpdateRuinLock::enterFocusHead() {
    window_->focusNode(current_.head.node, glide());
    timer_ = 0.0f;
}

std::int32_t AlchemyTreeStateUpdateRuinLock::updateFocusHead(float dt) {
    timer_ += dt;
    if (window_->isCursorBusy() || timer_ < 0.5f) return 0;
    window_->showInfo(true);
    modes_.changeMode(kFadeLock);
    return 0;
}

void AlchemyTreeStateUpdateRuinLock::enterFadeLock() {
    window_->playLockFade();
    timer_ = variant_ == 1 ? 1.0f : -1.0f;
}

std::int32_t AlchemyTreeStateUpdateRuinLock::updateFadeLock(float) {
    if (!window_->isLockFadeDone()) return 0;
    if (timer_ < 0.0f) {
        AlchemyTreeDataManager::setConditionShown(std::int32_t(current_.head.row), std::int32_t(current_.head.column));
        window_->refreshCell(current_.head.row, current_.head.column);
        modes_.changeMode(kHeadPause);
    } else {
        window_->showInfo(true);
        timer_ = -1.0f;
    }
    return 0;
}

void AlchemyTreeStateUpdateRuinLock::enterHeadPause() { timer_ = 0.0f; }

std::int32_t AlchemyTreeStateUpdateRuinLock::updateHeadPause(float dt) {
    timer_ += dt;
    if (timer_ < (variant_ == 1 ? 2.0f : 1.0f)) return 0;
    if (variant_ == 0) window_->showInfo(false);
    modes_.changeMode(std::uint32_t(current_.members.empty() ? nextGroupMode() : kMembers));
    return 0;
}

void AlchemyTreeStateUpdateRuinLock::enterMembers() { window_->focusNode(current_.members.back().node, glide()); }

std::int32_t AlchemyTreeStateUpdateRuinLock::updateMembers(float) {
    if (window_->isCursorBusy()) return 0;
    window_->showInfo(true);
    modes_.changeMode(kReleaseMember);
    return 0;
}

void AlchemyTreeStateUpdateRuinLock::enterReleaseMember() {
    window_->playRelease(current_.members.back().row, current_.members.back().column);
}

std::int32_t AlchemyTreeStateUpdateRuinLock::updateReleaseMember(float) {
    const Cell& m = current_.members.back();
    if (!window_->isReleaseDone(m.row, m.column, false)) return 0;
    AlchemyTreeDataManager::setForceOpenShown(std::int32_t(m.row), std::int32_t(m.column), false);
    window_->refreshCell(m.row, m.column);
    modes_.changeMode(kMemberPause);
    return 0;
}

void AlchemyTreeStateUpdateRuinLock::enterMemberPause() { timer_ = 0.0f; }

std::int32_t AlchemyTreeStateUpdateRuinLock::updateMemberPause(float dt) {
    timer_ += dt;
    if (timer_ < 1.0f) return 0;
    window_->showInfo(false);
    current_.members.pop_back();
    modes_.changeMode(std::uint32_t(current_.members.empty() ? nextGroupMode() : kMembers));
    return 0;
}

std::int32_t AlchemyTreeStateUpdateRuinLock::updateFinish(float) {
    if (variant_ == 0)
        finish();
    else
        modes_.changeMode(kFadeAway);
    return 0;
}

void AlchemyTreeStateUpdateRuinLock::enterFadeAway() { manager_->getOwner()->startFade(0, 0.5f); }

std::int32_t AlchemyTreeStateUpdateRuinLock::updateFadeAway(float) {
    if (manager_->getOwner()->isFadeBusy()) return 0;
    window_->hideMap(true);
    window_->showInfo(false);
    modes_.changeMode(kFadeBack);
    return 0;
}

void AlchemyTreeStateUpdateRuinLock::enterFadeBack() { manager_->getOwner()->startFade(1, 0.5f); }

std::int32_t AlchemyTreeStateUpdateRuinLock::updateFadeBack(float) {
    if (!manager_->getOwner()->isFadeBusy()) finish();
    return 0;
}
