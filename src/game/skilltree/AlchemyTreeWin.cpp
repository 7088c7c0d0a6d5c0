#include "game/skilltree/AlchemyTreeWin.h"

#include "game/data/InputStrID.h"
#include "game/save/UserDataAlchemyTree.h"
#include "game/skilltree/AlchemyTreeDataManager.h"
#include "game/skilltree/AlchemyTreeView.h"
#include "game/skilltree/AlchemyTreeWinMapCursor.h"
#include "game/skilltree/AlchemyTreeXml.h"
#include "game/sound/SoundSE.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"

using _AlchemyTree::View::SkillNode;

namespace {

UINode* alchemyWinFind(UIDataBase* db, const char* name) {
    return db && db->getRoot() ? db->getRoot()->findNode(name) : nullptr;
}

}  // namespace

AlchemyTreeWin::AlchemyTreeWin(AlchemyTreeEffectManager* effects) : effects_(effects) {
    const char* paths[3] = {kBackgroundLayout, kMapLayout, kForegroundLayout};
    for (int i = 0; i < 3; ++i) {
        layouts_[i] = std::make_unique<UIDataBase>();
        layouts_[i]->initialize(false);
        layouts_[i]->load(paths[i]);
        if (UINode* root = layouts_[i]->getRoot()) {
            root->setVisible(true);
            if (UINode* top = root->findNode("top"))
                for (UINode* c = top->getFirstChild(); c; c = c->getNextBrother()) c->setVisible(false);
        }
    }
    mapRoot_ = layouts_[1]->getRoot();
    background_ = std::make_unique<_AlchemyTree::View::Background>(alchemyWinFind(layouts_[0].get(), "background"));
    info_ = std::make_unique<_AlchemyTree::View::SkillInfo>(alchemyWinFind(layouts_[2].get(), "skill_info"));
    contents_ = std::make_unique<_AlchemyTree::View::SkillContentsInfo>(
        alchemyWinFind(layouts_[2].get(), "skill_contents_info"));
    points_ = std::make_unique<_AlchemyTree::View::SkillPoint>(alchemyWinFind(layouts_[2].get(), "skill_point"));
    background_->show(false);
    info_->show(false, false);
    contents_->show(false, false);
    points_->show(false, false);
    map_ = std::make_unique<AlchemyTreeWinMap>(layouts_[1].get(), mapRoot_, info_.get(), contents_.get(),
                                               points_.get());
    map_->Create(AlchemyTreeXml::getInstance(), effects_);
    if (mapRoot_) mapRoot_->setVisible(true);
    cursor_ = std::make_unique<AlchemyTreeWinMapCursor>(this);
    cursor_->Initialize(mapRoot_);
    cursor_->SetActive(true);
    // The button table: the tab pair moves over a 21 x 21 grid; cancel on,
    // wide view on with its label; the other keys of the screen off.
    pad_.setButtonPairStrID(AlchemyTreeWinMap::kGrid, AlchemyTreeWinMap::kGrid, kLabelMove);
    pad_.setEnableStrID(kButtonCancel, 1, PadConStrID::kNoStrID);
    pad_.setEnableStrID(kButtonWide, 1, kLabelWide);
    for (int button : {33, 35, 19, 18, 23, 22}) pad_.setEnableStrID(button, 0, PadConStrID::kNoStrID);
    pad_.setEnableStrID(kButtonDecide, 1, PadConStrID::kNoStrID);
    refreshGrid();
    map_->Show(false);
}

AlchemyTreeWin::~AlchemyTreeWin() {
    cursor_.reset();
    map_.reset();
}

void AlchemyTreeWin::scrollBackground(float x, float y) {
    if (background_) background_->scroll(x, y);
}

void AlchemyTreeWin::placeContents(const UIVec4& point, float scale) {
    if (contents_) contents_->placeAt(point, scale);
}

std::int32_t AlchemyTreeWin::getFocusNode() const { return map_ ? map_->GetFocusNodeTag() : -1; }

bool AlchemyTreeWin::getCellOfNode(std::uint32_t node, std::uint32_t* row, std::uint32_t* column) const {
    return node <= 133 && map_ && map_->FindNodeCell(node, row, column);
}

void AlchemyTreeWin::getFocusCell(std::uint32_t* row, std::uint32_t* column) const { map_->GetFocus(row, column); }

void AlchemyTreeWin::focusNode(std::uint32_t node, float seconds) {
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    if (!getCellOfNode(node, &row, &column)) {
        resetCursor();
        return;
    }
    selRow_ = row;
    selColumn_ = column;
    map_->SetFocus(row, column);
    cursor_->StartMoveToCell(row, column, nullptr, seconds);
}

void AlchemyTreeWin::setCell(std::uint32_t row, std::uint32_t column) {
    if (row > 20 || column > 20) return;
    map_->SetFocus(row, column);
    cursor_->SetCursorOnCell(row, column);
    if (const AlchemyTreeMapCellInfo* hit = cursor_->GetHitCell()) {
        selRow_ = hit->row;
        selColumn_ = hit->column;
    }
}

void AlchemyTreeWin::moveCursorToCell(std::uint32_t row, std::uint32_t column, const UIVec4& offset) {
    cursor_->StartMoveToCell(row, column, &offset, 0.1f);
}

void AlchemyTreeWin::resetCursor() {
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    map_->FindRootCell(&row, &column);
    map_->SetFocus(row, column);
    cursor_->MoveToCell(row, column);
    selRow_ = row;
    selColumn_ = column;
}

void AlchemyTreeWin::restoreFocus() {
    const std::int32_t node = UserDataAlchemyTree::getFocusNode();
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    if (node >= 0 && getCellOfNode(std::uint32_t(node), &row, &column)) {
        selRow_ = row;
        selColumn_ = column;
        map_->SetFocus(row, column);
        cursor_->MoveToCell(row, column);
    } else {
        resetCursor();
    }
}

void AlchemyTreeWin::saveFocus() { UserDataAlchemyTree::setFocusNode(getFocusNode()); }

void AlchemyTreeWin::clearConfirm() { cursor_->MoveToCell(selRow_, selColumn_); }

void AlchemyTreeWin::refreshGrid() {
    cursor_->ResetView(false, false);
    for (std::int32_t row = 0; row < AlchemyTreeWinMap::kGrid; ++row)
        for (std::int32_t column = 0; column < AlchemyTreeWinMap::kGrid; ++column) pad_.enableCell(column, row);
    cursor_->RefreshCellsAndRange();
    cursor_->MoveToCell(selRow_, selColumn_);
}

void AlchemyTreeWin::setInputEnabled(bool on) {
    pad_.setEnableStrID(kButtonDecide, on ? 1 : 0, PadConStrID::kNoStrID);
    cursorInput_ = on;
}

void AlchemyTreeWin::endConfirm() {
    confirmRequested_ = false;
    pad_.setEnableStrID(kButtonDecide, 1, PadConStrID::kNoStrID);
}

void AlchemyTreeWin::requestClose() {
    closeRequested_ = true;
    map_->Hide(false);
    background_->hide(false);
}

bool AlchemyTreeWin::isClosed() const { return closeRequested_ && map_->IsFadeDone(); }

void AlchemyTreeWin::enterWideView() {
    wideView_ = true;
    pad_.setEnableStrID(kButtonCancel, 0, PadConStrID::kNoStrID);
    pad_.setEnableStrID(kButtonWide, 0, PadConStrID::kNoStrID);
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    map_->FindRootCell(&row, &column);
    cursor_->SetCursorOnCell(row, column);
    cursor_->EnterWideView();
    cursor_->MoveToCell(selRow_, selColumn_);
}

void AlchemyTreeWin::leaveWideView() {
    wideView_ = false;
    cursorInput_ = true;
    pad_.setEnableStrID(kButtonCancel, 1, PadConStrID::kNoStrID);
    pad_.setEnableStrID(kButtonWide, 1, kLabelWide);
    cursor_->EnterNormalView();
    cursor_->StartMoveToCell(selRow_, selColumn_, nullptr, 0.1f);
}

bool AlchemyTreeWin::isCursorBusy() const { return cursor_->IsAnimating() || cursor_->IsMovePending(); }

void AlchemyTreeWin::showInfo(bool on) { map_->ShowInfo(on); }

void AlchemyTreeWin::refreshSkillPoints() { map_->SetSkillPointValue(UserDataAlchemyTree::getSkillPoint()); }

void AlchemyTreeWin::showSpentPoints(std::int32_t cost) { map_->ShowSkillPointSpent(cost); }

void AlchemyTreeWin::playUnlock() { map_->MarkFocusUnlocked(); }

bool AlchemyTreeWin::isUnlockDone(bool wait) const { return map_->IsFocusReleaseDone(wait); }

void AlchemyTreeWin::playRelease(std::uint32_t row, std::uint32_t column) { map_->PlayRelease(row, column); }

bool AlchemyTreeWin::isReleaseDone(std::uint32_t row, std::uint32_t column, bool wait) const {
    return map_->IsReleaseDone(row, column, wait);
}

void AlchemyTreeWin::playLockFade() { map_->ClearFocusLock(); }

bool AlchemyTreeWin::isLockFadeDone() const { return map_->IsFocusLockFadeDone(); }

void AlchemyTreeWin::refreshCell(std::uint32_t row, std::uint32_t column) {
    map_->RefreshNode(row, column);
    map_->RefreshLinksAround(row, column);
}

void AlchemyTreeWin::refreshFocus() {
    map_->RefreshFocusLinks();
    map_->RefreshFocusInfo();
}

bool AlchemyTreeWin::areReleasesDone(bool wait) { return map_->AreReleasesDone(wait); }

void AlchemyTreeWin::showMap(bool immediate) {
    map_->Show(immediate);
    background_->show(immediate);
}

void AlchemyTreeWin::hideMap(bool immediate) {
    map_->Hide(immediate);
    background_->hide(immediate);
}

bool AlchemyTreeWin::isMapShowing() const { return map_->IsShowing(); }

bool AlchemyTreeWin::isMapHiding() const { return map_->IsHiding(); }

AlchemyTreeMapCellInfo AlchemyTreeWin::getCellRecord() const { return map_->GetCellInfo(selRow_, selColumn_); }

void AlchemyTreeWin::collectCells(std::vector<AlchemyTreeMapCellInfo>& list) const { map_->CollectCells(list); }

std::uint8_t AlchemyTreeWin::getCursorAlpha() const { return cursor_->GetCursorAlpha(); }

void AlchemyTreeWin::setCursorAlpha(std::uint8_t value) { cursor_->SetCursorAlpha(value); }

void AlchemyTreeWin::renderBackground() {
    if (layouts_[0]->getRoot()) layouts_[0]->render(false, false);
}

void AlchemyTreeWin::renderMap() {
    if (layouts_[1]->getRoot()) layouts_[1]->render(false, false);
}

void AlchemyTreeWin::renderForeground() {
    if (layouts_[2]->getRoot()) layouts_[2]->render(false, false);
}

void AlchemyTreeWin::handleInputs(float dt) {
    if (!confirmRequested_ && cursorInput_) cursor_->UpdateControl(dt);
}

void AlchemyTreeWin::animate(float dt) {
    cursor_->Animate(dt);
    map_->Update(dt);
    for (auto& layout : layouts_) layout->animate(dt);
}

void AlchemyTreeWin::update(float dt) {
    padResult_ = kPadNone;
    if (wideView_)
        wideViewUpdate(dt);
    else
        freeControlUpdate(dt);
    map_->Update(dt);
    for (auto& layout : layouts_) layout->animate(dt);
}

std::int32_t AlchemyTreeWin::readPad() {
    if (!isInputEnabled()) return kPadNone;
    if (InputStrID::isButton(18, 1, 0, 1)) return kPadCancel;
    static const int kDirs[4][3] = {{12, -1, 0}, {13, 1, 0}, {14, 0, -1}, {15, 0, 1}};
    for (const auto& d : kDirs)
        if (InputStrID::isButton(d[0], 1, 0, 1)) {
            pendingRow_ = std::int32_t(selRow_) + d[1];
            pendingColumn_ = std::int32_t(selColumn_) + d[2];
            return kPadMoved;
        }
    // Decide counts for every frame it is held, so that a held press can
    // fill the gauge.
    if (InputStrID::isButton(17, 0, 0, 1)) return kPadDecide;
    return kPadNone;
}

bool AlchemyTreeWin::gridStep(std::int32_t row, std::int32_t column) {
    std::uint32_t row0 = 0;
    std::uint32_t column0 = 0;
    map_->GetFocus(&row0, &column0);
    const std::int32_t dRow = row - std::int32_t(row0);
    const std::int32_t dColumn = column - std::int32_t(column0);
    auto allowed = [&](int dr, int dc) {
        return AlchemyTreeDataManager::isVisibleNeighbour(std::int32_t(row0), std::int32_t(column0), dr, dc);
    };
    int sr = 0;
    int sc = 0;
    bool found = false;
    if (dRow < 0) {
        if ((found = allowed(-1, 0))) sr = -1;
    } else if (dRow >= 1) {
        if ((found = allowed(1, 0))) sr = 1;
    } else if (dColumn != 0) {
        const int c = dColumn < 0 ? -1 : 1;
        for (int r : {0, -1, 1})
            if (allowed(r, c)) {
                sr = r;
                sc = c;
                found = true;
                break;
            }
    }
    const std::uint32_t newRow = found ? std::uint32_t(std::int32_t(row0) + sr) : row0;
    const std::uint32_t newColumn = found ? std::uint32_t(std::int32_t(column0) + sc) : column0;
    const bool changed = newRow != selRow_ || newColumn != selColumn_;
    selRow_ = newRow;
    selColumn_ = newColumn;
    return changed;
}

void AlchemyTreeWin::focusSelection(bool glide) {
    map_->SetFocus(selRow_, selColumn_);
    if (glide)
        cursor_->StartMoveToCell(selRow_, selColumn_, nullptr, 0.1f);
    else
        cursor_->MoveToCell(selRow_, selColumn_);
}

void AlchemyTreeWin::freeControlUpdate(float dt) {
    cursor_->Animate(dt);
    if (confirmRequested_ || isCursorBusy()) {
        decideArmed_ = false;
        return;
    }
    if (cursor_->getState() == 2 && cursor_->IsFreeMoved()) {
        decideArmed_ = false;
        if (const AlchemyTreeMapCellInfo* hit = cursor_->GetHitCell()) {
            map_->ShowInfo(true);
            map_->SetFocus(hit->row, hit->column);
            selRow_ = hit->row;
            selColumn_ = hit->column;
        } else {
            map_->ShowInfo(false);
        }
    } else {
        const AlchemyTreeMapCellInfo cell = map_->GetCellInfo(selRow_, selColumn_);
        const std::int32_t node = map_->GetFocusNodeTag();
        // The query shows the hold prompt; its answer is read below.
        if (!cell.isRoot && !cell.unlockedShown && AlchemyTreeDataManager::canUnlock(node) &&
            AlchemyTreeDataManager::hasEnoughSkillPoint(node))
            InputStrID::isButton(kButtonHeldDecide, 0, kLabelHold, 1);
        pad_.setEnableStrID(kButtonPointer, 1, PadConStrID::kNoStrID);
        padResult_ = readPad();
        bool keepRefusal = false;
        switch (padResult_) {
            case kPadDecide:
                if (cell.isRoot || cell.unlockedShown) {
                    decideArmed_ = false;
                } else if (AlchemyTreeDataManager::canUnlock(node) &&
                           AlchemyTreeDataManager::hasEnoughSkillPoint(node)) {
                    if (!decideArmed_) clearConfirm();
                    decideArmed_ = true;
                } else {
                    decideArmed_ = false;
                    if (!refusalPlayed_) {
                        Sound::playSE(kSoundRefuse);
                        refusalPlayed_ = true;
                    }
                    keepRefusal = true;
                }
                break;
            case kPadCancel:
                decideArmed_ = false;
                requestClose();
                break;
            case kPadMoved:
                decideArmed_ = false;
                if (gridStep(pendingRow_, pendingColumn_)) {
                    focusSelection(true);
                    Sound::playSE(kSoundStep);
                }
                break;
            default:
                break;
        }
        if (!keepRefusal) refusalPlayed_ = false;
    }
    SkillNode* view = map_->GetNodeView(selColumn_, selRow_);
    if (!view || view->getTag() < 0 || view->getTag() > 133) {
        decideArmed_ = false;
        return;
    }
    if (decideArmed_ && InputStrID::isButton(17, 0, 0, 1)) {
        view->hold();
        confirmRequested_ = view->getGaugeTime() > SkillNode::kGaugeTime;
    }
}

void AlchemyTreeWin::wideViewUpdate(float dt) {
    cursor_->Animate(dt);
    if (cursor_->getState() == 2 && cursor_->IsFreeMoved()) {
        if (const AlchemyTreeMapCellInfo* hit = cursor_->GetHitCell()) {
            map_->SetFocus(hit->row, hit->column);
            selRow_ = hit->row;
            selColumn_ = hit->column;
        } else {
            map_->ShowInfo(false);
        }
        return;
    }
    const std::int32_t result = readPad();
    if (result == kPadMoved && gridStep(pendingRow_, pendingColumn_)) {
        focusSelection(false);
        Sound::playSE(kSoundStep);
    }
}
