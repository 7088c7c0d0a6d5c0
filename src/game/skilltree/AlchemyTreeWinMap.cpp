#include "game/skilltree/AlchemyTreeWinMap.h"

#include <cstdio>

#include "game/data/GameDiag.h"
#include "game/save/UserDataAlchemyTree.h"
#include "game/skilltree/AlchemyTreeDataManager.h"
#include "game/skilltree/AlchemyTreeMapNode.h"
#include "game/skilltree/AlchemyTreeView.h"
#include "game/skilltree/AlchemyTreeXml.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"

using _AlchemyTree::View::SkillNode;

AlchemyTreeWinMap::AlchemyTreeWinMap(UIDataBase* dataBase, UINode* rootNode, _AlchemyTree::View::SkillInfo* info,
                                     _AlchemyTree::View::SkillContentsInfo* contents,
                                     _AlchemyTree::View::SkillPoint* points)
    : dataBase_(dataBase), rootNode_(rootNode), points_(points), contents_(contents), info_(info) {
    if (!dataBase) gamediag::print("ASSERTION: not found DataBase\n");
    if (!rootNode) gamediag::print("ASSERTION: not found RootNode\n");
}

AlchemyTreeWinMap::~AlchemyTreeWinMap() = default;

std::string AlchemyTreeWinMap::cellSuffix(std::uint32_t row, std::uint32_t column) {
    char text[32];
    std::snprintf(text, sizeof text, "_%02u_%02u", column, row);
    return text;
}

void AlchemyTreeWinMap::Create(AlchemyTreeXml* mapData, AlchemyTreeEffectManager* effects) {
    UINode* top = rootNode_ ? rootNode_->findNode("top") : nullptr;
    if (top) top->setVisible(true);
    treeTop_ = top ? top->findNode("tree_top") : nullptr;
    if (treeTop_) treeTop_->setVisible(true);
    UINode* templates = rootNode_ ? rootNode_->findNode("clone_targets") : nullptr;
    UINode* edgeTemplate = templates ? templates->findNode("edges") : nullptr;
    UINode* focusTemplate = templates ? templates->findNode("focus") : nullptr;
    UINode* loopTemplate = templates ? templates->findNode("loop") : nullptr;
    UINode* posRoot = treeTop_ ? treeTop_->findNode("pos_root") : nullptr;
    UINode* edgeList = posRoot ? posRoot->findNode("edge_list") : nullptr;
    UINode* focusList = posRoot ? posRoot->findNode("focus_list") : nullptr;
    UINode* loopList = posRoot ? posRoot->findNode("loop_list") : nullptr;
    // The lists' sample children go before the clones come in.
    std::vector<UINode*> stale;
    for (UINode* list : {edgeList, focusList, loopList})
        for (UINode* c = list ? list->getFirstChild() : nullptr; c; c = c->getNextBrother()) stale.push_back(c);
    if (!stale.empty() && dataBase_) dataBase_->deleteNodes(stale);

    const bool hasRoot = mapData && mapData->hasRoot();
    const std::uint32_t rootRow = hasRoot ? mapData->rootRow() : 0;
    const std::uint32_t rootColumn = hasRoot ? mapData->rootColumn() : 0;
    auto cloneInto = [this](UINode* source, UINode* parent, const std::string& suffix) -> UINode* {
        if (!source || !parent || !dataBase_) return nullptr;
        UINode* clone = dataBase_->cloneTree(source, parent);
        if (clone) clone->setName(source->getName() + suffix);
        return clone;
    };
    for (std::uint32_t row = 0; row < kGrid; ++row) {
        for (std::uint32_t column = 0; column < kGrid; ++column) {
            AlchemyTreeMapNode* cell = mapData ? mapData->cell(row, column) : nullptr;
            const bool isRoot = hasRoot && row == rootRow && column == rootColumn;
            const std::int32_t tag = cell ? cell->tag : -1;
            UINode* body = nullptr;
            UINode* focus = nullptr;
            UINode* edge = nullptr;
            if ((tag >= 0 && tag <= 133) || isRoot) {
                const std::string suffix = cellSuffix(row, column);
                edge = cloneInto(edgeTemplate, edgeList, suffix);
                focus = cloneInto(focusTemplate, focusList, suffix);
                body = cloneInto(loopTemplate, loopList, suffix);
            }
            const UIVec4 position{(float(column) - float(rootColumn)) * kPitch,
                                  (float(row) - float(rootRow)) * kPitch, 0.0f, 0.0f};
            auto view = std::make_unique<SkillNode>(body, focus, edge, effects);
            view->setup(cell, isRoot, position);
            view->setFocusVisible(false);
            views_[column][row] = std::move(view);
        }
    }
    fadeAnim_ = nullptr;
    if (treeTop_)
        if (UINode* fade = treeTop_->findNode("fade_in")) fadeAnim_ = fade->asAnimCtrl();
    releasing_.clear();
    if (rootNode_) rootNode_->updateWorldMatrix(true);
    for (auto& column : views_)
        for (auto& view : column)
            if (view) view->recordWorldPosition();
}

void AlchemyTreeWinMap::Update(float dt) {
    for (auto& column : views_)
        for (auto& view : column)
            if (view) view->update(dt);
    if (pulseTimer_ <= 0.0f) {
        for (auto& column : views_)
            for (auto& view : column)
                if (view) view->pulse();
        pulseTimer_ = kPulseTime;
    }
    pulseTimer_ -= dt;
}

void AlchemyTreeWinMap::Show(bool immediate) {
    if (fadeAnim_) {
        fadeAnim_->setReverse(false);
        fadeAnim_->rewind();
        fadeAnim_->play(true);
        if (immediate) fadeAnim_->skipToEnd();
    }
    if (points_) points_->show(false, false);
}

void AlchemyTreeWinMap::Hide(bool immediate) {
    if (fadeAnim_) {
        fadeAnim_->setReverse(true);
        fadeAnim_->rewind();
        fadeAnim_->play(true);
        if (immediate) fadeAnim_->skipToEnd();
    }
    if (points_) points_->hide(immediate, false);
}

bool AlchemyTreeWinMap::IsShowing() const { return fadeAnim_ && fadeAnim_->isPlaying() && !fadeAnim_->isReverse(); }

bool AlchemyTreeWinMap::IsHiding() const { return fadeAnim_ && fadeAnim_->isPlaying() && fadeAnim_->isReverse(); }

bool AlchemyTreeWinMap::IsFadeDone() const { return _AlchemyTree::View::isAnimDone(fadeAnim_); }

SkillNode* AlchemyTreeWinMap::GetNodeView(std::uint32_t column, std::uint32_t row) const {
    return column < kGrid && row < kGrid ? views_[column][row].get() : nullptr;
}

AlchemyTreeMapCellInfo AlchemyTreeWinMap::GetCellInfo(std::uint32_t row, std::uint32_t column) const {
    AlchemyTreeMapCellInfo info;
    info.row = row;
    info.column = column;
    if (const SkillNode* v = GetNodeView(column, row)) {
        info.tag = v->getTag();
        info.body = v->getBody();
        info.isRoot = v->isRoot();
        info.lockShown = v->isLockShown();
        info.unlockedShown = v->isUnlocked();
    }
    return info;
}

bool AlchemyTreeWinMap::FindNodeCell(std::uint32_t tag, std::uint32_t* row, std::uint32_t* column) const {
    if (tag > 133) return false;
    for (std::uint32_t r = 0; r < kGrid; ++r)
        for (std::uint32_t c = 0; c < kGrid; ++c)
            if (const SkillNode* v = GetNodeView(c, r); v && v->getTag() == std::int32_t(tag)) {
                *row = r;
                *column = c;
                return true;
            }
    return false;
}

void AlchemyTreeWinMap::FindRootCell(std::uint32_t* row, std::uint32_t* column) const {
    for (std::uint32_t r = 0; r < kGrid; ++r)
        for (std::uint32_t c = 0; c < kGrid; ++c)
            if (const SkillNode* v = GetNodeView(c, r); v && v->isRoot()) {
                *row = r;
                *column = c;
                return;
            }
}

void AlchemyTreeWinMap::GetFocus(std::uint32_t* row, std::uint32_t* column) const {
    *row = focusRow_;
    *column = focusColumn_;
}

std::int32_t AlchemyTreeWinMap::GetFocusNodeTag() const {
    const SkillNode* v = focusView();
    return v ? v->getTag() : -1;
}

void AlchemyTreeWinMap::CollectCells(std::vector<AlchemyTreeMapCellInfo>& list) const {
    for (std::uint32_t r = 0; r < kGrid; ++r)
        for (std::uint32_t c = 0; c < kGrid; ++c)
            if (const SkillNode* v = GetNodeView(c, r);
                v && (v->isRoot() ||
                      (v->getTag() >= 0 && AlchemyTreeXml::getInstance()->getNodeData(std::uint32_t(v->getTag())))))
                list.push_back(GetCellInfo(r, c));
}

void AlchemyTreeWinMap::CollectSelectableCells(std::vector<AlchemyTreeMapCellInfo>& list) const {
    for (std::uint32_t r = 0; r < kGrid; ++r)
        for (std::uint32_t c = 0; c < kGrid; ++c)
            if (const SkillNode* v = GetNodeView(c, r); v && v->isSelectable()) list.push_back(GetCellInfo(r, c));
}

void AlchemyTreeWinMap::SetFocus(std::uint32_t row, std::uint32_t column) {
    if (row >= kGrid || column >= kGrid) return;
    for (auto& col : views_)
        for (auto& view : col)
            if (view) view->setFocusVisible(false);
    if (SkillNode* v = GetNodeView(column, row)) v->setFocusVisible(true);
    focusRow_ = row;
    focusColumn_ = column;
    RefreshFocusInfo();
}

bool AlchemyTreeWinMap::SetFocusByTag(std::uint32_t tag) {
    if (tag > 133) {
        for (auto& col : views_)
            for (auto& view : col)
                if (view) view->setFocusVisible(false);
        focusRow_ = focusColumn_ = 0;
        return false;
    }
    for (std::uint32_t r = 0; r < kGrid; ++r)
        for (std::uint32_t c = 0; c < kGrid; ++c) {
            SkillNode* v = GetNodeView(c, r);
            if (!v) continue;
            const bool mine = v->getTag() == std::int32_t(tag);
            v->setFocusVisible(mine);
            if (mine) {
                focusRow_ = r;
                focusColumn_ = c;
                RefreshFocusInfo();
            }
        }
    return true;
}

void AlchemyTreeWinMap::RefreshFocusInfo() {
    const std::uint32_t tag = std::uint32_t(GetFocusNodeTag());
    if (info_) info_->set(tag, false);
    if (contents_) contents_->set(tag);
}

void AlchemyTreeWinMap::ShowInfo(bool show) {
    if (info_) {
        if (show)
            info_->show(false, false);
        else
            info_->hide(false, false);
    }
    if (!contents_) return;
    const bool recipe = _AlchemyTree::View::SkillContentsInfo::isRecipeNode(std::uint32_t(GetFocusNodeTag()));
    if (show && recipe)
        contents_->show(false, false);
    else
        contents_->hide(false, false);
}

void AlchemyTreeWinMap::MarkFocusUnlocked() {
    if (SkillNode* v = focusView()) v->setUnlocked(true, true);
    const std::uint32_t tag = std::uint32_t(GetFocusNodeTag());
    if (info_) info_->set(tag, true);
    if (contents_) contents_->set(tag);
}

void AlchemyTreeWinMap::ClearFocusLock() {
    if (SkillNode* v = focusView()) v->setLockShown(true, true);
}

void AlchemyTreeWinMap::RefreshNode(std::uint32_t row, std::uint32_t column) {
    SkillNode* v = GetNodeView(column, row);
    if (!v) return;
    const std::int32_t tag = v->getTag();
    if (!AlchemyTreeDataManager::isConditionUnmet(tag)) v->setLockShown(true, false);
    v->setUnlocked(AlchemyTreeDataManager::isAcquired(tag), false);
    v->applyState();
}

void AlchemyTreeWinMap::RefreshLinksAround(std::uint32_t row, std::uint32_t column) {
    if (row >= std::uint32_t(kGrid) || column >= std::uint32_t(kGrid)) return;
    static constexpr std::int32_t kAlchemyMapLinkSteps[4][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}};
    for (const auto& step : kAlchemyMapLinkSteps) {
        if (!AlchemyTreeDataManager::isLinked(std::int32_t(row), std::int32_t(column), step[0], step[1])) continue;
        if (SkillNode* v = GetNodeView(column + std::uint32_t(step[1]), row + std::uint32_t(step[0]))) v->refreshLinks();
    }
    if (SkillNode* v = GetNodeView(column, row)) v->refreshLinks();
}

void AlchemyTreeWinMap::PlayRelease(std::uint32_t row, std::uint32_t column) {
    if (SkillNode* v = GetNodeView(column, row)) {
        v->playRelease();
        releasing_.push_back(v);
    }
}

bool AlchemyTreeWinMap::IsReleaseDone(std::uint32_t row, std::uint32_t column, bool waitEffect) const {
    const SkillNode* v = GetNodeView(column, row);
    return !v || v->isReleaseDone(waitEffect);
}

bool AlchemyTreeWinMap::AreReleasesDone(bool waitEffect) {
    for (const SkillNode* v : releasing_)
        if (!v->isReleaseDone(waitEffect)) return false;
    releasing_.clear();
    return true;
}

bool AlchemyTreeWinMap::IsFocusReleaseDone(bool waitEffect) const {
    const SkillNode* v = focusView();
    return !v || v->isUnlockDone(waitEffect);
}

bool AlchemyTreeWinMap::IsFocusLockFadeDone() const {
    const SkillNode* v = focusView();
    return !v || v->isLockFadeDone();
}

void AlchemyTreeWinMap::PlayLinkAnim(std::uint32_t toRow, std::uint32_t toColumn, std::uint32_t row,
                                     std::uint32_t column) {
    if (toRow >= kGrid || toColumn >= kGrid || row >= kGrid || column >= kGrid) return;
    SkillNode* v = GetNodeView(column, row);
    const AlchemyTreeMapNode* cell = v ? v->getCell() : nullptr;
    if (!cell) return;
    linkAnims_.push_back(v->playLink(int(cell->getDirectionTo(int(toColumn), int(toRow)))));
}

bool AlchemyTreeWinMap::AreLinkAnimsDone() const {
    for (const UIAnimCtrl* a : linkAnims_)
        if (a && !_AlchemyTree::View::isAnimDone(a)) return false;
    return true;
}

void AlchemyTreeWinMap::SetSkillPointValue(std::uint32_t value) {
    if (points_) points_->setValue(value, 0);
}

void AlchemyTreeWinMap::ShowSkillPointSpent(std::int32_t spent) {
    if (points_) points_->setValue(UserDataAlchemyTree::getSkillPoint(), spent);
}
