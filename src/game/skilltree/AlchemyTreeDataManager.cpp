#include "game/skilltree/AlchemyTreeDataManager.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "game/item/ItemXml.h"
#include "game/mix/NewRecipeNotice.h"
#include "game/save/UserDataAlchemyTree.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataKnowledge.h"
#include "game/skilltree/AlchemyTreeXml.h"
#include "game/store/AchievementManager.h"
#include "game/store/Trophy.h"

namespace st = AlchemyTreeNodeState;

namespace {

constexpr int kNodes = AlchemyTreeXml::kNodeCount;
constexpr int kGrid = AlchemyTreeXml::kGridSize;
constexpr std::int32_t kTreeEventCount = UserDataEvent::kEventCount;
constexpr std::int32_t kAchievementCount = 391;
constexpr std::int32_t kRecipeCount = 426;
constexpr std::int32_t kKnownLevel = 3;

bool g_pendingUnlock = false;
bool g_pendingOpen = false;
std::int32_t g_completeTarget = 0;

const AlchemyTreeNodeData* nodeRecord(std::int32_t tag) {
    return AlchemyTreeXml::getInstance()->getNodeData(std::uint32_t(tag));
}
std::uint16_t* stateOf(std::int32_t tag) { return UserDataAlchemyTree::getSkillState(tag); }
bool isEvent(std::int32_t e) { return e >= 0 && e < kTreeEventCount; }

bool gatePassed(const AlchemyTreeNodeData& d) {
    return !isEvent(d.gateEvent) || UserDataEvent::getExecFlag(d.gateEvent) != 0;
}

// Raises an event the way an event command does.
void raiseEvent(std::int32_t e) {
    if (isEvent(e)) UserDataEvent::setExecFlag(e, 1);
}

AlchemyTreeMapNode* cellAt(std::int32_t row, std::int32_t column) {
    return AlchemyTreeMap::getNode(std::uint32_t(column), std::uint32_t(row));
}

// Calls f(cell) for every cell, column by column.
template <class F>
void forEachCell(F&& f) {
    for (std::uint32_t c = 0; c < std::uint32_t(kGrid); ++c)
        for (std::uint32_t r = 0; r < std::uint32_t(kGrid); ++r) f(*AlchemyTreeMap::getNode(c, r));
}

// The neighbour of (row, column) at the step when the map links them.
AlchemyTreeMapNode* linkedNeighbour(std::int32_t row, std::int32_t column, std::int32_t dRow,
                                    std::int32_t dColumn) {
    return AlchemyTreeDataManager::isLinked(row, column, dRow, dColumn) ? cellAt(row + dRow, column + dColumn)
                                                                        : nullptr;
}

bool isRootCell(const AlchemyTreeMapNode& cell) { return AlchemyTreeMap::getRootNode() == &cell; }

bool achievementMet(std::int32_t index) {
    if (index < 0 || index >= kAchievementCount) return false;
    Achievement* a = AchievementManager::getInstance()->getAchievement(index);
    if (!a) return false;
    a->refresh();
    if (a->getProgress() >= Achievement::kProgressComplete && a->getState() != Achievement::kStateAchieved)
        a->complete();
    return a->getState() == Achievement::kStateAchieved;
}

class ForceOpenVisitor : public AlchemyTreeMapNode::ConstVisitor {
public:
    explicit ForceOpenVisitor(std::vector<std::int32_t>& list) : list_(list) {}
    bool enter(const AlchemyTreeMapNode& cell) override {
        const AlchemyTreeNodeData* d = nodeRecord(cell.tag);
        const AlchemyTreeSkillOpenCond* c = d ? d->getOpenCond() : nullptr;
        if (!c || !c->hasRuinMemoryCond()) return true;
        if (stack_.empty()) list_.push_back(cell.tag);
        if (!c->isRuinMemoryReached()) stack_.push_back(&cell);
        return true;
    }
    bool leave(const AlchemyTreeMapNode& cell) override {
        if (!stack_.empty() && stack_.back() == &cell) stack_.pop_back();
        return true;
    }

private:
    std::vector<std::int32_t>& list_;
    std::vector<const AlchemyTreeMapNode*> stack_;
};

bool listContains(const std::vector<std::int32_t>& list, std::int32_t tag) {
    return std::find(list.begin(), list.end(), tag) != list.end();
}

void listByState(std::vector<std::int32_t>& list, bool (*match)(std::uint16_t)) {
    list.clear();
    for (std::int32_t t = 0; t < kNodes; ++t)
        if (match(*stateOf(t))) list.push_back(t);
}

}  // namespace

void AlchemyTreeDataManager::initialize() {
    clearPendingFlags();
    resetNodeStates();
    updateNodeStates(false, false, false);
    clearPendingFlags();
    UserDataAlchemyTree::addSkillPoint(kNewGameSkillPoints);
}

void AlchemyTreeDataManager::resetNodeStates() {
    std::vector<std::int32_t> forced;
    getForceOpenNodeList(forced);
    for (std::int32_t t = 0; t < kNodes; ++t) {
        const AlchemyTreeNodeData* d = nodeRecord(t);
        if (!d) continue;
        std::uint16_t& w = *stateOf(t);
        w = std::uint16_t(w & ~(st::kLinked | st::kAcquired | st::kOnMap));
        if (isEvent(d->gateEvent) && UserDataEvent::getExecFlag(d->gateEvent) == 0)
            w = std::uint16_t(w & ~st::kGatePassed);
        st::setOpen(w, d->parentNode >= 0 && d->parentNode < kNodes ? 0 : 4);
        st::setForce(w, listContains(forced, t) ? 2 : 0);
        st::setCondition(w, d->openCond >= 0 && d->openCond < AlchemyTreeXml::kOpenCondCount ? 0 : 2);
    }
    if (AlchemyTreeMapNode* root = AlchemyTreeMap::getRootNode())
        setLinkedAround(std::int32_t(root->row), std::int32_t(root->column));
    g_completeTarget = 0;
    forEachCell([](AlchemyTreeMapNode& cell) {
        const AlchemyTreeNodeData* d = nodeRecord(cell.tag);
        if (!d) return;
        *stateOf(cell.tag) |= st::kOnMap;
        if (!d->isDLC) ++g_completeTarget;
    });
    updateRevealedNodes();
    markMapNodes();
}

void AlchemyTreeDataManager::updateNodeStates(bool skipAchievement, bool skipAchievementSp,
                                              bool skipRuinMemory) {
    std::vector<std::int32_t> forced;
    getForceOpenNodeList(forced);
    for (std::int32_t t = 0; t < kNodes; ++t) {
        std::uint16_t& w = *stateOf(t);
        const AlchemyTreeNodeData* d = nodeRecord(t);
        w = std::uint16_t(AlchemyTreeMap::findNode(std::uint32_t(t)) ? w | st::kOnMap : w & ~st::kOnMap);
        // A tag without a nodeRecord has no gate.
        const bool gate = !d || gatePassed(*d);
        w = std::uint16_t(gate ? w | st::kGatePassed : w & ~st::kGatePassed);
        if (listContains(forced, t) && st::force(w) == 0) {
            st::setForce(w, 1);
            g_pendingOpen = true;
        }
        const AlchemyTreeSkillOpenCond* c = d ? d->getOpenCond() : nullptr;
        if (!c) continue;
        const int met = gate ? 1 : 2;
        int v = 0;
        if (c->hasRuinMemoryCond()) {
            if (!skipRuinMemory && c->isRuinMemoryReached()) v = met;
        } else {
            if (!skipAchievement && achievementMet(c->achievement)) v = met;
            if (!skipAchievementSp && achievementMet(c->achievementSp)) v = met;
        }
        if (v > st::condition(w)) {
            st::setCondition(w, v);
            if (v == 1) g_pendingUnlock = true;
            const int shownAs = gate ? 1 : 2;
            if (st::force(w) < shownAs) st::setForce(w, shownAs);
        }
    }
    updateRevealedNodes();
}

void AlchemyTreeDataManager::updateRevealedNodes() {
    forEachCell([](AlchemyTreeMapNode& cell) {
        if (!nodeRecord(cell.tag) || st::open(*stateOf(cell.tag)) < 3) return;
        for (int d = 0; d < SKILL_NODE_DIR_MAX; ++d) {
            AlchemyTreeMapNode* child = cell.isChildDir(d) ? cell.GetChildNode(d) : nullptr;
            if (!child || !nodeRecord(child->tag)) continue;
            std::uint16_t& w = *stateOf(child->tag);
            if (st::open(w) < 2) st::setOpen(w, 1);
        }
    });
}

std::int32_t AlchemyTreeDataManager::openSkill(std::int32_t tag, bool free) {
    std::uint16_t* w = stateOf(tag);
    if (!w || (*w & st::kAcquired)) return 0;
    *w |= st::kAcquired;
    const AlchemyTreeNodeData* d = nodeRecord(tag);
    if (!d) return 0;
    if (d->nodeType == 0) {
        for (std::int32_t item : d->releaseItem) {
            if (item < 0) continue;
            const std::int32_t recipe = ItemXml::getRecipeTagByItemTag(item);
            if (recipe < 0 || recipe >= kRecipeCount) continue;
            if (UserDataKnowledge::recipeLevel(recipe) < kKnownLevel)
                UserDataKnowledge::setRecipeKnowledge(recipe, kKnownLevel);
            NewRecipeNotice::getInstance()->update(false);
        }
    } else if (d->nodeType >= 1 && d->nodeType <= 11) {
        UserDataAlchemyTree::addSkillBonus(d->nodeType - 1, d->getPoint);
    } else if (d->nodeType == 12 || d->nodeType == 13) {
        raiseEvent(d->releaseEvent);
    }
    if (!free) UserDataAlchemyTree::subSkillPoint(d->costSP);
    raiseEvent(d->callEvent);
    checkCompleteAchievement();
    return d->costSP;
}

bool AlchemyTreeDataManager::prepareReleaseChildNode(std::int32_t tag) {
    if (tag < 0 || tag >= kNodes) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "AlchemyTreeDataManager::prepareReleaseChildNode",
                                   "範囲外です");
        return false;
    }
    bool pending = false;
    for (std::int32_t t = 0; t < kNodes; ++t) {
        const AlchemyTreeNodeData* d = nodeRecord(t);
        if (!d || d->parentNode != tag) continue;
        std::uint16_t& w = *stateOf(t);
        if (w & st::kGatePassed) {
            if (st::open(w) < 3) st::setOpen(w, 3);
            g_pendingOpen = true;
            pending = true;
        } else {
            st::setOpen(w, 4);
            st::setForce(w, 2);
        }
    }
    updateRevealedNodes();
    return pending;
}

void AlchemyTreeDataManager::markMapNodes() {
    forEachCell([](AlchemyTreeMapNode& cell) {
        if (!nodeRecord(cell.tag)) return;
        std::uint16_t& w = *stateOf(cell.tag);
        w |= st::kOnMap;
        if (st::open(w) == 1) st::setOpen(w, 2);
    });
}

void AlchemyTreeDataManager::setRevealedShown(std::int32_t tag) {
    std::uint16_t* w = stateOf(tag);
    if (w && st::open(*w) == 1) st::setOpen(*w, 2);
}

void AlchemyTreeDataManager::setReleasedShown(std::int32_t tag) {
    std::uint16_t* w = stateOf(tag);
    if (!w || st::open(*w) != 3) return;
    st::setOpen(*w, 4);
    st::setForce(*w, 2);
}

void AlchemyTreeDataManager::setAllReleasedShown() {
    for (std::int32_t t = 0; t < kNodes; ++t) setReleasedShown(t);
}

void AlchemyTreeDataManager::setForceOpenShown(std::int32_t row, std::int32_t column, bool force) {
    const AlchemyTreeMapNode* cell = cellAt(row, column);
    std::uint16_t* w = cell ? stateOf(cell->tag) : nullptr;
    if (!w) return;
    if (st::force(*w) == 1 || (force && st::force(*w) < 2)) st::setForce(*w, 2);
}

void AlchemyTreeDataManager::setConditionShown(std::int32_t row, std::int32_t column) {
    const AlchemyTreeMapNode* cell = cellAt(row, column);
    std::uint16_t* w = cell ? stateOf(cell->tag) : nullptr;
    if (!w || st::condition(*w) != 1) return;
    st::setCondition(*w, 2);
    if (hasOpenedNeighbour(row, column)) *w |= st::kLinked;
}

void AlchemyTreeDataManager::setLinkedAround(std::int32_t row, std::int32_t column) {
    const AlchemyTreeMapNode* cell = cellAt(row, column);
    if (!cell) return;
    for (int d = 0; d < SKILL_NODE_DIR_MAX; ++d) {
        const AlchemyTreeMapNode* other = cell->isConnectedDir(d) ? cell->GetConnectedNode(d) : nullptr;
        if (!other) continue;
        if (std::uint16_t* w = stateOf(other->tag)) *w |= st::kLinked;
    }
}

void AlchemyTreeDataManager::getForceOpenNodeList(std::vector<std::int32_t>& list) {
    list.clear();
    const AlchemyTreeMapNode* root = AlchemyTreeMap::getRootNode();
    if (!root) return;
    ForceOpenVisitor visitor(list);
    root->accept(visitor);
}

void AlchemyTreeDataManager::checkCompleteAchievement() {
    if (Trophy::isUnlocked(kCompleteAchievement)) return;
    std::int32_t count = 0;
    forEachCell([&count](AlchemyTreeMapNode& cell) {
        const AlchemyTreeNodeData* d = nodeRecord(cell.tag);
        if (d && !d->isDLC && (*stateOf(cell.tag) & st::kAcquired)) ++count;
    });
    // An empty tree has nothing to complete.
    if (g_completeTarget > 0 && count >= g_completeTarget) Trophy::unlock(kCompleteAchievement);
}

void AlchemyTreeDataManager::getReleasePendingList(std::vector<std::int32_t>& list) {
    listByState(list, [](std::uint16_t w) { return st::open(w) == 3; });
}
void AlchemyTreeDataManager::getForceOpenPendingList(std::vector<std::int32_t>& list) {
    listByState(list, [](std::uint16_t w) { return st::force(w) == 1; });
}
void AlchemyTreeDataManager::getConditionPendingList(std::vector<std::int32_t>& list) {
    listByState(list, [](std::uint16_t w) { return st::condition(w) == 1; });
}

bool AlchemyTreeDataManager::isLinked(std::int32_t row, std::int32_t column, std::int32_t dRow,
                                      std::int32_t dColumn) {
    const AlchemyTreeMapNode* self = cellAt(row, column);
    const AlchemyTreeMapNode* other = cellAt(row + dRow, column + dColumn);
    if (!self || !other) return false;
    switch ((dRow + 1) * 3 + (dColumn + 1)) {
        case 0:
            return dRow == -1 && dColumn == -1 && other->linkDownRight;
        case 1:
            return dRow == -1 && dColumn == 0 && other->linkDown;
        case 2:
            return dRow == -1 && dColumn == 1 && other->linkDownLeft;
        case 3:
            return dRow == 0 && dColumn == -1 && other->linkRight;
        case 5:
            return dRow == 0 && dColumn == 1 && self->linkRight;
        case 6:
            return dRow == 1 && dColumn == -1 && self->linkDownLeft;
        case 7:
            return dRow == 1 && dColumn == 0 && self->linkDown;
        case 8:
            return dRow == 1 && dColumn == 1 && self->linkDownRight;
        default:
            return false;
    }
}

namespace {
std::int32_t neighbourTagWithOpen(std::int32_t row, std::int32_t column, std::int32_t dRow,
                                  std::int32_t dColumn, int open) {
    const AlchemyTreeMapNode* n = linkedNeighbour(row, column, dRow, dColumn);
    if (!n || isRootCell(*n) || !nodeRecord(n->tag)) return -1;
    return st::open(*stateOf(n->tag)) == open ? n->tag : -1;
}
}  // namespace

std::int32_t AlchemyTreeDataManager::getReleasedNeighbourTag(std::int32_t row, std::int32_t column,
                                                             std::int32_t dRow, std::int32_t dColumn) {
    return neighbourTagWithOpen(row, column, dRow, dColumn, 3);
}

std::int32_t AlchemyTreeDataManager::getRevealedNeighbourTag(std::int32_t row, std::int32_t column,
                                                             std::int32_t dRow, std::int32_t dColumn) {
    return neighbourTagWithOpen(row, column, dRow, dColumn, 1);
}

bool AlchemyTreeDataManager::isVisibleNeighbour(std::int32_t row, std::int32_t column, std::int32_t dRow,
                                                std::int32_t dColumn) {
    const AlchemyTreeMapNode* n = linkedNeighbour(row, column, dRow, dColumn);
    if (!n) return false;
    if (isRootCell(*n)) return true;
    const std::uint16_t* w = stateOf(n->tag);
    return w && st::isShown(*w);
}

bool AlchemyTreeDataManager::hasOpenedNeighbour(std::int32_t row, std::int32_t column) {
    static constexpr int kSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                         {0, 1},   {1, -1}, {1, 0},  {1, 1}};
    for (const auto& s : kSteps) {
        const AlchemyTreeMapNode* n = linkedNeighbour(row, column, s[0], s[1]);
        if (!n) continue;
        if (isRootCell(*n)) return true;
        const std::uint16_t* w = stateOf(n->tag);
        if (w && (*w & st::kAcquired)) return true;
    }
    return false;
}

bool AlchemyTreeDataManager::hasEnoughSkillPoint(std::int32_t tag) {
    const AlchemyTreeNodeData* d = nodeRecord(tag);
    return d && std::int64_t(UserDataAlchemyTree::getSkillPoint()) >= d->costSP;
}

bool AlchemyTreeDataManager::canUnlock(std::int32_t tag) {
    const std::uint16_t* w = stateOf(tag);
    return w && st::isShown(*w) && (*w & st::kLinked) && !(*w & st::kAcquired) && st::condition(*w) >= 2;
}

bool AlchemyTreeDataManager::isAcquired(std::int32_t tag) {
    const std::uint16_t* w = stateOf(tag);
    return w && (*w & st::kAcquired);
}
bool AlchemyTreeDataManager::isLinkedNode(std::int32_t tag) {
    const std::uint16_t* w = stateOf(tag);
    return w && (*w & st::kLinked);
}
bool AlchemyTreeDataManager::isGatePassed(std::int32_t tag) {
    const std::uint16_t* w = stateOf(tag);
    return w && (*w & st::kGatePassed);
}
bool AlchemyTreeDataManager::isConditionUnmet(std::int32_t tag) {
    const std::uint16_t* w = stateOf(tag);
    return w && st::condition(*w) == 0;
}
std::int32_t AlchemyTreeDataManager::getOpenState(std::int32_t tag) {
    const std::uint16_t* w = stateOf(tag);
    return w ? st::open(*w) : 0;
}
std::int32_t AlchemyTreeDataManager::getConditionState(std::int32_t tag) {
    const std::uint16_t* w = stateOf(tag);
    return w ? st::condition(*w) : 2;
}
std::int32_t AlchemyTreeDataManager::getSkillCost(std::int32_t tag) {
    const AlchemyTreeNodeData* d = nodeRecord(tag);
    return d ? d->costSP : 0;
}

std::int32_t AlchemyTreeDataManager::getSkillIconNo(std::int32_t type) {
    static constexpr std::int32_t kIcons[14] = {0, 0, 4, 4, 5, 6, 8, 8, 9, 7, 7, 10, 11, 11};
    if (type < 0 || type >= 14) {
        vexa::ReportAssertion(__FILE__, __LINE__, "AlchemyTreeDataManager::getSkillIconNo");
        return 0;
    }
    return kIcons[type];
}

std::string AlchemyTreeDataManager::createMarqueeMessage() {
    vexa::ReportWarning(__FILE__, __LINE__, "AlchemyTreeDataManager::createMarqueeMessage");
    return {};
}

bool AlchemyTreeDataManager::isWaitFieldNotice() {
    vexa::ReportWarning(__FILE__, __LINE__, "AlchemyTreeDataManager::isWaitFieldNotice");
    return false;
}

void AlchemyTreeDataManager::setFieldNotice() {
    vexa::ReportWarning(__FILE__, __LINE__, "AlchemyTreeDataManager::setFieldNotice");
}

bool AlchemyTreeDataManager::isPendingUnlock() { return g_pendingUnlock; }
bool AlchemyTreeDataManager::isPendingOpen() { return g_pendingOpen; }
void AlchemyTreeDataManager::clearPendingFlags() {
    g_pendingUnlock = false;
    g_pendingOpen = false;
}
std::int32_t AlchemyTreeDataManager::getCompleteTarget() { return g_completeTarget; }
