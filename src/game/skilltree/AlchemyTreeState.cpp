#include "game/skilltree/AlchemyTreeState.h"

#include <algorithm>

#include "game/data/GameDiag.h"
#include "game/data/InputStrID.h"
#include "game/mix/view/MixWinBalloon.h"
#include "game/save/UserDataAlchemyTree.h"
#include "game/skilltree/AlchemyTree.h"
#include "game/skilltree/AlchemyTreeDataManager.h"
#include "game/skilltree/AlchemyTreeMapNode.h"
#include "game/skilltree/AlchemyTreeTutorial.h"
#include "game/skilltree/AlchemyTreeWin.h"
#include "game/skilltree/AlchemyTreeWinMapCursor.h"
#include "game/skilltree/AlchemyTreeXml.h"
#include "game/sound/SoundSE.h"

namespace {

constexpr std::uint32_t kAlchemyStateNone = 0xFFFFFFFFu;

template <class T>
void alchemyStateMode(UtilMode<T>& modes, void (T::*enter)(), std::int32_t (T::*update)(float)) {
    modes.addMode(enter, update, nullptr);
}

}  // namespace

// ---- manager

AlchemyTreeStateManager::AlchemyTreeStateManager(AlchemyTree* owner) : owner_(owner) {
    if (!owner) gamediag::print("ASSERTION: AlchemyTreeStateManager::AlchemyTreeStateManager\n");
}

AlchemyTreeStateManager::~AlchemyTreeStateManager() {
    while (!stack_.empty()) stack_.pop_back();
}

AlchemyTreeWin* AlchemyTreeStateManager::getWindow() const { return owner_ ? owner_->getWindow() : nullptr; }

AlchemyTreeTutorial* AlchemyTreeStateManager::getTutorial() const {
    return owner_ ? owner_->getTutorial() : nullptr;
}

std::unique_ptr<AlchemyTreeStateBase> AlchemyTreeStateManager::create(std::uint32_t id) {
    switch (id) {
        case kFreeCtrl: return std::make_unique<AlchemyTreeStateFreeCtrl>(this);
        case kTargetSelect: return std::make_unique<AlchemyTreeStateTargetSelect>(this);
        case kOpenChildNode: return std::make_unique<AlchemyTreeStateOpenChildNode>(this);
        case kUnlockNode: return std::make_unique<AlchemyTreeStateUnlockNode>(this);
        case kWideView: return std::make_unique<AlchemyTreeStateWideView>(this);
        case kUpdateRuinLock: return std::make_unique<AlchemyTreeStateUpdateRuinLock>(this, 0);
        case kUpdateRuinLockPresentation: return std::make_unique<AlchemyTreeStateUpdateRuinLock>(this, 1);
        default: return nullptr;
    }
}

void AlchemyTreeStateManager::initialize() {
    queue_.clear();
    stack_.push_back(create(kFreeCtrl));
    if (AlchemyTreeDataManager::isPendingUnlock()) stack_.push_back(create(kUnlockNode));
    if (AlchemyTreeDataManager::isPendingOpen()) {
        gamediag::print("warning: AlchemyTreeStateManager::initialize: ruin lock update pending\n");
        stack_.push_back(create(kUpdateRuinLock));
    }
}

void AlchemyTreeStateManager::initializeRuinLock() {
    queue_.clear();
    stack_.push_back(create(kUpdateRuinLock));
    stack_.back()->initialize();
}

void AlchemyTreeStateManager::initializeRuinLockPresentation() {
    queue_.clear();
    stack_.push_back(create(kUpdateRuinLockPresentation));
    stack_.back()->initialize();
}

void AlchemyTreeStateManager::update(float dt) {
    if (!stack_.empty()) stack_.back()->update(dt);
}

void AlchemyTreeStateManager::handleInputs(float dt) {
    if (stack_.empty()) return;
    if (!stack_.back()->isInitialized()) stack_.back()->initialize();
    stack_.back()->handleInputs(dt);
}

void AlchemyTreeStateManager::render() {
    if (!stack_.empty()) stack_.back()->render();
}

void AlchemyTreeStateManager::start() {
    if (!stack_.empty()) stack_.back()->initialize();
}

void AlchemyTreeStateManager::applyChanges() {
    if (stack_.empty()) return;
    if (stack_.back()->isEnd()) {
        stack_.pop_back();
        if (!stack_.empty() && !stack_.back()->isInitialized()) stack_.back()->initialize();
    }
    if (queue_.empty()) return;
    bool pushed = false;
    for (std::uint32_t id : queue_)
        if (auto state = create(id)) {
            stack_.push_back(std::move(state));
            pushed = true;
        }
    queue_.clear();
    if (pushed) stack_.back()->initialize();
}

// ---- free control

AlchemyTreeStateFreeCtrl::AlchemyTreeStateFreeCtrl(AlchemyTreeStateManager* manager)
    : AlchemyTreeStateBase(manager) {
    using S = AlchemyTreeStateFreeCtrl;
    alchemyStateMode<S>(modes_, nullptr, &S::updateFree);
    alchemyStateMode<S>(modes_, &S::enterClosing, nullptr);
    alchemyStateMode<S>(modes_, nullptr, &S::updateWaitMap);
    alchemyStateMode<S>(modes_, &S::enterLecture20, &S::updateLecture20);
    alchemyStateMode<S>(modes_, &S::enterLecture21, &S::updateLecture21);
    modes_.keepInput = true;
}

void AlchemyTreeStateFreeCtrl::initialize() {
    window_ = manager_->getWindow();
    if (AlchemyTreeTutorial::isTutorialPeriod()) {
        if (window_) window_->resetCursor();
        if (!AlchemyTreeTutorial::isLectureDone(20)) {
            if (window_) {
                window_->setWideButton(false);
                window_->setTabButtons(false);
            }
            modes_.changeMode(2);
            initialized_ = true;
            return;
        }
    }
    if (window_) window_->setInputEnabled(true);
    modes_.changeMode(0);
    initialized_ = true;
}

void AlchemyTreeStateFreeCtrl::handleInputs(float dt) {
    if (!AlchemyTreeTutorial::isTutorialPeriod() && window_) window_->handleInputs(dt);
}

void AlchemyTreeStateFreeCtrl::update(float dt) {
    if (window_) window_->update(dt);
    modes_.update(dt);
}

bool AlchemyTreeStateFreeCtrl::isEnd() const { return window_ && window_->isClosed(); }

std::int32_t AlchemyTreeStateFreeCtrl::updateFree(float) {
    if (!window_) return 0;
    if (manager_->closeRequest) {
        modes_.changeMode(1);
        return 0;
    }
    if (window_->isMapHiding() || window_->isCloseRequested()) return 0;
    if (window_->isConfirmRequested()) {
        manager_->requestState(AlchemyTreeStateManager::kTargetSelect);
        window_->clearConfirm();
        return 0;
    }
    if (AlchemyTreeTutorial::isTutorialPeriod()) return 0;
    if (window_->getPadResult() != AlchemyTreeWin::kPadNone) return 0;
    if (window_->isInputEnabled() && InputStrID::isButton(0, 1, 0x230004, 1, 15)) {
        manager_->requestState(AlchemyTreeStateManager::kWideView);
        Sound::playSE(kSoundWideView);
    }
    return 0;
}

void AlchemyTreeStateFreeCtrl::enterClosing() {
    if (window_) window_->requestClose();
}

std::int32_t AlchemyTreeStateFreeCtrl::updateWaitMap(float) {
    if (window_ && window_->isMapShowing()) return 0;
    modes_.changeMode(3);
    return 0;
}

void AlchemyTreeStateFreeCtrl::enterLecture20() {
    if (window_) window_->setInputEnabled(false);
    if (AlchemyTreeTutorial* t = manager_->getTutorial()) t->startLecture(20);
}

std::int32_t AlchemyTreeStateFreeCtrl::updateLecture20(float) {
    if (window_) window_->setInputEnabled(false);
    AlchemyTreeTutorial* t = manager_->getTutorial();
    if (!t || t->isBusy()) return 0;
    modes_.changeMode(4);
    return 0;
}

void AlchemyTreeStateFreeCtrl::enterLecture21() {
    if (AlchemyTreeTutorial* t = manager_->getTutorial()) t->startLecture(21);
}

std::int32_t AlchemyTreeStateFreeCtrl::updateLecture21(float) {
    if (window_) window_->setInputEnabled(false);
    AlchemyTreeTutorial* t = manager_->getTutorial();
    if (!t || t->isBusy()) return 0;
    if (window_) {
        window_->setInputEnabled(true);
        window_->setTabButtons(false);
        window_->setCursorInput(true);
        window_->focusNode(0, 0.1f);
    }
    modes_.changeMode(0);
    manager_->requestState(AlchemyTreeStateManager::kTargetSelect);
    if (window_) window_->clearConfirm();
    return 0;
}

// ---- target select

AlchemyTreeStateTargetSelect::AlchemyTreeStateTargetSelect(AlchemyTreeStateManager* manager)
    : AlchemyTreeStateBase(manager) {
    using S = AlchemyTreeStateTargetSelect;
    alchemyStateMode<S>(modes_, &S::enterAcquire, &S::updateAcquire);
    alchemyStateMode<S>(modes_, &S::enterShort, &S::updateShort);
    alchemyStateMode<S>(modes_, &S::enterOpenChildren, &S::updateOpenChildren);
    alchemyStateMode<S>(modes_, &S::enterEnd, nullptr);
    alchemyStateMode<S>(modes_, &S::enterLectureBefore, &S::updateLectureBefore);
    alchemyStateMode<S>(modes_, &S::enterLectureAfter, &S::updateLectureAfter);
    modes_.keepInput = true;
}

void AlchemyTreeStateTargetSelect::initialize() {
    window_ = manager_->getWindow();
    node_ = window_ ? std::uint32_t(window_->getFocusNode()) : kAlchemyStateNone;
    if (node_ > 133)
        modes_.changeMode(kEnd);
    else if (AlchemyTreeTutorial::isTutorialPeriod() && !AlchemyTreeTutorial::isLectureDone(22))
        modes_.changeMode(kLectureBefore);
    else if (AlchemyTreeDataManager::hasEnoughSkillPoint(std::int32_t(node_)))
        modes_.changeMode(kAcquire);
    else
        modes_.changeMode(kShort);
    // Enter handlers run at once, so that the new points show on the first frame.
    modes_.update(0.0f);
    initialized_ = true;
}

void AlchemyTreeStateTargetSelect::handleInputs(float dt) {
    if (!AlchemyTreeTutorial::isTutorialPeriod() && window_) window_->handleInputs(dt);
    if (modes_.getCurrentMode() == kShort)
        if (AlchemyTree* owner = manager_->getOwner()) owner->getBalloon()->handleInputs(dt);
}

void AlchemyTreeStateTargetSelect::update(float dt) {
    modes_.update(dt);
    if (window_) window_->update(dt);
}

void AlchemyTreeStateTargetSelect::enterAcquire() {
    // The tutorial's first release is given even when the points are short;
    // the points then stop at 0.
    paid_ = AlchemyTreeDataManager::openSkill(std::int32_t(node_), false);
    window_->refreshSkillPoints();
    window_->showSpentPoints(paid_);
    window_->playUnlock();
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    window_->getFocusCell(&row, &column);
    AlchemyTreeDataManager::setLinkedAround(std::int32_t(row), std::int32_t(column));
    window_->refreshFocus();
    childWaits_ = AlchemyTreeDataManager::prepareReleaseChildNode(std::int32_t(node_));
    window_->showInfo(false);
    waitAfter_ = false;
}

std::int32_t AlchemyTreeStateTargetSelect::updateAcquire(float) {
    if (waitAfter_) {
        if (window_->isUnlockDone(false)) modes_.changeMode(kLectureAfter);
        return 0;
    }
    if (!window_->isUnlockDone(true)) return 0;
    if (childWaits_) {
        modes_.changeMode(kOpenChildren);
        return 0;
    }
    window_->showInfo(true);
    if (AlchemyTreeTutorial::isTutorialPeriod() && !AlchemyTreeTutorial::isLectureDone(23))
        waitAfter_ = true;
    else
        modes_.changeMode(kEnd);
    return 0;
}

void AlchemyTreeStateTargetSelect::enterShort() {
    if (AlchemyTree* owner = manager_->getOwner()) owner->getBalloon()->showMessage(kMessageShort);
}

std::int32_t AlchemyTreeStateTargetSelect::updateShort(float) {
    AlchemyTree* owner = manager_->getOwner();
    if (!owner || !owner->getBalloon()->isBusy()) modes_.changeMode(kEnd);
    return 0;
}

void AlchemyTreeStateTargetSelect::enterOpenChildren() {
    manager_->requestState(AlchemyTreeStateManager::kOpenChildNode);
}

std::int32_t AlchemyTreeStateTargetSelect::updateOpenChildren(float) {
    if (manager_->getLastRequestedState() == AlchemyTreeStateManager::kOpenChildNode) return 0;
    if (!window_->areReleasesDone(false)) return 0;
    AlchemyTreeDataManager::setAllReleasedShown();
    window_->refreshGrid();
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    window_->getFocusCell(&row, &column);
    AlchemyTreeDataManager::setLinkedAround(std::int32_t(row), std::int32_t(column));
    if (AlchemyTreeTutorial::isTutorialPeriod() && !AlchemyTreeTutorial::isLectureDone(23))
        modes_.changeMode(kLectureAfter);
    else
        modes_.changeMode(kEnd);
    return 0;
}

void AlchemyTreeStateTargetSelect::enterEnd() {
    if (window_) window_->endConfirm();
    end_ = true;
}

void AlchemyTreeStateTargetSelect::enterLectureBefore() {
    if (AlchemyTreeTutorial* t = manager_->getTutorial()) {
        t->startLecture(22);
        t->skip();
    }
}

std::int32_t AlchemyTreeStateTargetSelect::updateLectureBefore(float) {
    AlchemyTree* owner = manager_->getOwner();
    if (owner) owner->getBalloon()->keepVisible();
    if (window_->isConfirmRequested()) {
        if (owner) owner->getBalloon()->close();
        modes_.changeMode(kAcquire);
    }
    return 0;
}

void AlchemyTreeStateTargetSelect::enterLectureAfter() {
    if (AlchemyTreeTutorial* t = manager_->getTutorial()) t->startLecture(23);
}

std::int32_t AlchemyTreeStateTargetSelect::updateLectureAfter(float) {
    AlchemyTreeTutorial* t = manager_->getTutorial();
    if (t && t->isBusy()) return 0;
    manager_->closeRequest = true;
    end_ = true;
    return 0;
}

// ---- unlock node

AlchemyTreeStateUnlockNode::AlchemyTreeStateUnlockNode(AlchemyTreeStateManager* manager)
    : AlchemyTreeStateBase(manager) {
    using S = AlchemyTreeStateUnlockNode;
    alchemyStateMode<S>(modes_, &S::enterFocus, &S::updateFocus);
    alchemyStateMode<S>(modes_, &S::enterOpen, &S::updateOpen);
    alchemyStateMode<S>(modes_, &S::enterUnlock, &S::updateUnlock);
    alchemyStateMode<S>(modes_, &S::enterPause, &S::updatePause);
    alchemyStateMode<S>(modes_, &S::enterReturn, &S::updateReturn);
    alchemyStateMode<S>(modes_, &S::enterEnd, nullptr);
    modes_.keepInput = true;
}

void AlchemyTreeStateUnlockNode::takeTarget() {
    if (targets_.empty()) {
        target_ = Target{kAlchemyStateNone, kAlchemyStateNone, kAlchemyStateNone};
        return;
    }
    target_ = targets_.back();
    targets_.pop_back();
}

void AlchemyTreeStateUnlockNode::initialize() {
    window_ = manager_->getWindow();
    if (window_) window_->getFocusCell(&startRow_, &startColumn_);
    std::vector<std::int32_t> pending;
    AlchemyTreeDataManager::getConditionPendingList(pending);
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        Target t{std::uint32_t(*it), kAlchemyStateNone, kAlchemyStateNone};
        if (!window_ || !window_->getCellOfNode(t.node, &t.row, &t.column)) t.row = t.column = kAlchemyStateNone;
        targets_.push_back(t);
    }
    takeTarget();
    if (target_.node <= 133 && window_) {
        window_->setCursorInput(false);
        window_->showInfo(false);
        modes_.changeMode(kFocus);
    } else {
        modes_.changeMode(kEnd);
    }
    modes_.update(0.0f);
    initialized_ = true;
}

void AlchemyTreeStateUnlockNode::handleInputs(float dt) {
    if (window_) window_->handleInputs(dt);
}

void AlchemyTreeStateUnlockNode::update(float dt) {
    modes_.update(dt);
    if (window_) window_->animate(dt);
}

void AlchemyTreeStateUnlockNode::enterFocus() { window_->focusNode(target_.node, 0.1f); }

std::int32_t AlchemyTreeStateUnlockNode::updateFocus(float) {
    if (window_->isCursorBusy()) return 0;
    window_->showInfo(true);
    const std::uint16_t* word =
        target_.node <= 133 ? UserDataAlchemyTree::getSkillState(std::int32_t(target_.node)) : nullptr;
    if (word && !(AlchemyTreeNodeState::open(*word) > 1 && AlchemyTreeNodeState::force(*word) >= 2))
        modes_.changeMode(kOpen);
    else
        modes_.changeMode(kUnlock);
    return 0;
}

void AlchemyTreeStateUnlockNode::enterOpen() {
    window_->clearLinkAnims();
    AlchemyTreeDataManager::setRevealedShown(std::int32_t(target_.node));
    AlchemyTreeDataManager::setForceOpenShown(std::int32_t(target_.row), std::int32_t(target_.column), true);
    window_->refreshCell(target_.row, target_.column);
    window_->playRelease(target_.row, target_.column);
}

std::int32_t AlchemyTreeStateUnlockNode::updateOpen(float) {
    if (window_->isReleaseDone(target_.row, target_.column, true)) modes_.changeMode(kUnlock);
    return 0;
}

void AlchemyTreeStateUnlockNode::enterUnlock() { window_->playLockFade(); }

std::int32_t AlchemyTreeStateUnlockNode::updateUnlock(float) {
    if (!window_->isLockFadeDone()) return 0;
    AlchemyTreeDataManager::setConditionShown(std::int32_t(target_.row), std::int32_t(target_.column));
    window_->refreshCell(target_.row, target_.column);
    modes_.changeMode(kPause);
    return 0;
}

void AlchemyTreeStateUnlockNode::enterPause() { timer_ = 0.0f; }

std::int32_t AlchemyTreeStateUnlockNode::updatePause(float dt) {
    timer_ += dt;
    if (timer_ < 1.0f) return 0;
    window_->showInfo(false);
    if (targets_.empty()) {
        modes_.changeMode(kReturn);
    } else {
        takeTarget();
        modes_.changeMode(kFocus);
    }
    return 0;
}

void AlchemyTreeStateUnlockNode::enterReturn() {
    window_->moveCursorToCell(startRow_, startColumn_, UIVec4{});
    window_->setCell(startRow_, startColumn_);
}

std::int32_t AlchemyTreeStateUnlockNode::updateReturn(float) {
    if (!window_->isCursorBusy()) modes_.changeMode(kEnd);
    return 0;
}

void AlchemyTreeStateUnlockNode::enterEnd() {
    end_ = true;
    if (window_) window_->setCursorInput(true);
    AlchemyTreeDataManager::clearPendingFlags();
}

// ---- open child node

AlchemyTreeStateOpenChildNode::AlchemyTreeStateOpenChildNode(AlchemyTreeStateManager* manager)
    : AlchemyTreeStateBase(manager) {
    using S = AlchemyTreeStateOpenChildNode;
    alchemyStateMode<S>(modes_, &S::enterScroll, &S::updateScroll);
    alchemyStateMode<S>(modes_, &S::enterLines, &S::updateLines);
    alchemyStateMode<S>(modes_, &S::enterHintPause, &S::updateHintPause);
    alchemyStateMode<S>(modes_, &S::enterHints, &S::updateHints);
    alchemyStateMode<S>(modes_, &S::enterRefresh, &S::updateRefresh);
    alchemyStateMode<S>(modes_, &S::enterUnlock, &S::updateUnlock);
    alchemyStateMode<S>(modes_, &S::enterReturn, &S::updateReturn);
    alchemyStateMode<S>(modes_, &S::enterEnd, nullptr);
    modes_.keepInput = true;
}

void AlchemyTreeStateOpenChildNode::initialize() {
    window_ = manager_->getWindow();
    origin_ = WaveRecord{kAlchemyStateNone, kAlchemyStateNone, kAlchemyStateNone,
                         kAlchemyStateNone, kAlchemyStateNone, kAlchemyStateNone};
    if (window_) origin_.node = std::uint32_t(window_->getFocusNode());
    if (origin_.node <= 133 && !window_->getCellOfNode(origin_.node, &origin_.row, &origin_.column))
        origin_.row = origin_.column = kAlchemyStateNone;
    if (window_) computeCentringOffset();
    next_.assign(1, origin_);
    expand();
    if (origin_.node <= 133 && window_) {
        window_->showInfo(false);
        modes_.changeMode(kScroll);
    } else {
        modes_.changeMode(kEnd);
    }
    modes_.update(0.0f);
    initialized_ = true;
}

void AlchemyTreeStateOpenChildNode::handleInputs(float dt) {
    if (window_) window_->handleInputs(dt);
}

void AlchemyTreeStateOpenChildNode::update(float dt) {
    modes_.update(dt);
    if (window_) window_->animate(dt);
}

// The mean place of the released node and every waiting node on the map,
// as an offset from the released node's cell.
void AlchemyTreeStateOpenChildNode::computeCentringOffset() {
    offset_ = UIVec4{};
    AlchemyTreeWinMapCursor* cursor = window_->getCursor();
    if (!cursor || origin_.row == kAlchemyStateNone) return;
    std::vector<std::int32_t> pending;
    AlchemyTreeDataManager::getReleasePendingList(pending);
    std::vector<AlchemyTreeMapCellInfo> cells;
    window_->collectCells(cells);
    const UIVec4 origin = cursor->GetCellPosition(origin_.row, origin_.column);
    UIVec4 sum = origin;
    float count = 1.0f;
    for (std::int32_t node : pending) {
        std::uint32_t row = 0;
        std::uint32_t column = 0;
        if (!window_->getCellOfNode(std::uint32_t(node), &row, &column)) continue;
        for (const AlchemyTreeMapCellInfo& cell : cells) {
            if (cell.row != row || cell.column != column) continue;
            const UIVec4 p = cursor->GetRecordPosition(cell);
            sum.x += p.x;
            sum.y += p.y;
            sum.z += p.z;
            break;
        }
        count += 1.0f;
    }
    offset_ = UIVec4{origin.x - sum.x / count, origin.y - sum.y / count, origin.z - sum.z / count, 0.0f};
}

// The next wave becomes the sources; their waiting neighbours make the new
// next wave and their newly revealed ones join the hints.
void AlchemyTreeStateOpenChildNode::expand() {
    static constexpr std::int32_t kSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                                  {0, 1},   {1, -1}, {1, 0},  {1, 1}};
    wave_ = next_;
    next_.clear();
    for (const WaveRecord& source : wave_) {
        if (source.node > 133 || source.row == kAlchemyStateNone) continue;
        for (const auto& step : kSteps) {
            const std::int32_t row = std::int32_t(source.row), column = std::int32_t(source.column);
            const WaveRecord record{0,           std::uint32_t(row + step[0]), std::uint32_t(column + step[1]),
                                    source.node, source.row,                  source.column};
            const std::int32_t released = AlchemyTreeDataManager::getReleasedNeighbourTag(row, column, step[0], step[1]);
            if (released >= 0) {
                next_.push_back(record);
                next_.back().node = std::uint32_t(released);
            }
            const std::int32_t revealed = AlchemyTreeDataManager::getRevealedNeighbourTag(row, column, step[0], step[1]);
            if (revealed >= 0) {
                // Expanding the last wave again must not list a hint twice.
                bool known = false;
                for (const WaveRecord& hint : hints_) known = known || hint.node == std::uint32_t(revealed);
                if (!known) {
                    hints_.push_back(record);
                    hints_.back().node = std::uint32_t(revealed);
                }
            }
        }
    }
}

void AlchemyTreeStateOpenChildNode::startLines() {
    for (const WaveRecord& r : next_) window_->extendLine(r.fromRow, r.fromColumn, r.row, r.column);
}

void AlchemyTreeStateOpenChildNode::enterScroll() {
    window_->moveCursorToCell(origin_.row, origin_.column, offset_);
}

std::int32_t AlchemyTreeStateOpenChildNode::updateScroll(float) {
    if (!window_->isCursorBusy()) modes_.changeMode(kLines);
    return 0;
}

std::int32_t AlchemyTreeStateOpenChildNode::updateLines(float) {
    if (!window_->areLinesDone()) return 0;
    for (const WaveRecord& r : next_) {
        AlchemyTreeDataManager::setReleasedShown(std::int32_t(r.node));
        window_->playRelease(r.row, r.column);
    }
    window_->clearLinkAnims();
    for (const WaveRecord& r : wave_) window_->refreshCell(r.row, r.column);
    for (const WaveRecord& r : next_) window_->refreshCell(r.row, r.column);
    expand();
    if (!next_.empty()) {
        startLines();
        return 0;
    }
    next_ = wave_;
    expand();
    modes_.changeMode(hints_.empty() ? kRefresh : kHintPause);
    return 0;
}

std::int32_t AlchemyTreeStateOpenChildNode::updateHintPause(float dt) {
    if (timer_ < 0.0f) modes_.changeMode(kHints);
    timer_ -= dt;
    return 0;
}

// The newly revealed neighbours show as waiting hints.
void AlchemyTreeStateOpenChildNode::enterHints() {
    for (const WaveRecord& r : hints_) {
        AlchemyTreeDataManager::setRevealedShown(std::int32_t(r.node));
        window_->playRelease(r.row, r.column);
    }
    window_->clearLinkAnims();
    for (const WaveRecord& r : wave_) window_->refreshCell(r.row, r.column);
    for (const WaveRecord& r : hints_) window_->refreshCell(r.row, r.column);
}

std::int32_t AlchemyTreeStateOpenChildNode::updateHints(float) {
    modes_.changeMode(kRefresh);
    return 0;
}

void AlchemyTreeStateOpenChildNode::enterRefresh() {
    AlchemyTreeDataManager::updateNodeStates(false, false, false);
    if (AlchemyTreeWinMapCursor* cursor = window_->getCursor()) cursor->RefreshCells();
}

std::int32_t AlchemyTreeStateOpenChildNode::updateRefresh(float) {
    if (!AlchemyTreeDataManager::isPendingUnlock() || window_->areReleasesDone(true)) modes_.changeMode(kUnlock);
    return 0;
}

void AlchemyTreeStateOpenChildNode::enterUnlock() {
    if (AlchemyTreeDataManager::isPendingUnlock()) manager_->requestState(AlchemyTreeStateManager::kUnlockNode);
}

std::int32_t AlchemyTreeStateOpenChildNode::updateUnlock(float) {
    // A request still queued is below 7; the unlock state runs above this
    // one and this update waits for it.
    if (manager_->getLastRequestedState() < 7) return 0;
    modes_.changeMode(kReturn);
    return 0;
}

void AlchemyTreeStateOpenChildNode::enterReturn() { window_->focusNode(origin_.node, 0.1f); }

std::int32_t AlchemyTreeStateOpenChildNode::updateReturn(float) {
    if (window_->areReleasesDone(false) && !window_->isCursorBusy()) modes_.changeMode(kEnd);
    return 0;
}

void AlchemyTreeStateOpenChildNode::enterEnd() {
    if (window_) window_->showInfo(true);
    end_ = true;
}

// ---- wide view

AlchemyTreeStateWideView::AlchemyTreeStateWideView(AlchemyTreeStateManager* manager)
    : AlchemyTreeStateBase(manager) {
    using S = AlchemyTreeStateWideView;
    alchemyStateMode<S>(modes_, nullptr, &S::updateWatch);
    alchemyStateMode<S>(modes_, &S::enterLeave, nullptr);
    modes_.keepInput = true;
}

AlchemyTreeStateWideView::~AlchemyTreeStateWideView() { Sound::playSE(AlchemyTreeStateFreeCtrl::kSoundWideView); }

void AlchemyTreeStateWideView::initialize() {
    window_ = manager_->getWindow();
    if (window_) window_->enterWideView();
    end_ = window_ == nullptr;  // nothing to look at
    modes_.changeMode(0);
    initialized_ = true;
}

void AlchemyTreeStateWideView::handleInputs(float dt) {
    if (window_) window_->handleInputs(dt);
}

void AlchemyTreeStateWideView::update(float dt) {
    modes_.update(dt);
    if (window_) window_->update(dt);
}

std::int32_t AlchemyTreeStateWideView::updateWatch(float) {
    if (InputStrID::isButton(0, 1, 0, 1, 15) || InputStrID::isButton(18, 1, 0x400040, 1)) modes_.changeMode(1);
    return 0;
}

void AlchemyTreeStateWideView::enterLeave() {
    if (window_) {
        window_->leaveWideView();
        window_->setCursorInput(true);
    }
    end_ = true;
}
