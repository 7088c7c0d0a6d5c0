#include "game/skilltree/AlchemyTreeMapNode.h"

#include "engine/core/Assert.h"
#include "game/skilltree/AlchemyTreeXml.h"

namespace {

constexpr int kStepRow[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kStepColumn[8] = {0, 1, 1, 1, 0, -1, -1, -1};

bool validDir(int dir) { return dir >= 0 && dir < SKILL_NODE_DIR_MAX; }

}  // namespace

int AlchemyTreeMapNode::getOppositeDir(int dir) { return validDir(dir) ? (dir + 4) % 8 : -1; }

void AlchemyTreeMapNode::getDirStep(int dir, int* dRow, int* dColumn) {
    *dRow = validDir(dir) ? kStepRow[dir] : 0;
    *dColumn = validDir(dir) ? kStepColumn[dir] : 0;
}

bool AlchemyTreeMapNode::isConnectedDir(int dir) const { return validDir(dir) && (connected >> dir & 1); }
bool AlchemyTreeMapNode::isParentDir(int dir) const { return validDir(dir) && (parents >> dir & 1); }

void AlchemyTreeMapNode::setUp(AlchemyTreeMapNode* g, std::uint32_t r, std::uint32_t c) {
    *this = AlchemyTreeMapNode{};
    grid = g;
    row = r;
    column = c;
}

AlchemyTreeMapNode* AlchemyTreeMapNode::neighbour(int dir) const {
    if (!grid || !validDir(dir)) return nullptr;
    const std::int64_t r = std::int64_t(row) + kStepRow[dir];
    const std::int64_t c = std::int64_t(column) + kStepColumn[dir];
    if (r < 0 || c < 0 || r >= kGridSize || c >= kGridSize) return nullptr;
    return grid + r * kGridSize + c;
}

bool AlchemyTreeMapNode::getConnectedPos(int dir, int* outColumn, int* outRow) const {
    *outColumn = -1;
    *outRow = -1;
    if (!isConnectedDir(dir)) return false;
    const std::int64_t r = std::int64_t(row) + kStepRow[dir];
    const std::int64_t c = std::int64_t(column) + kStepColumn[dir];
    if (r < 0 || c < 0 || r >= kGridSize || c >= kGridSize) return false;
    *outColumn = int(c);
    *outRow = int(r);
    return true;
}

AlchemyTreeMapNode* AlchemyTreeMapNode::GetConnectedNode(int dir) const {
    if (!grid) {
        vexa::ReportAssertion(__FILE__, __LINE__, "AlchemyTreeMapNode::GetConnectedNode");
        return nullptr;
    }
    return isConnectedDir(dir) ? neighbour(dir) : nullptr;
}

AlchemyTreeMapNode* AlchemyTreeMapNode::GetChildNode(int dir) const {
    if (!grid) {
        vexa::ReportAssertion(__FILE__, __LINE__, "AlchemyTreeMapNode::GetChildNode");
        return nullptr;
    }
    return isChildDir(dir) ? neighbour(dir) : nullptr;
}

AlchemyTreeMapNode* AlchemyTreeMapNode::GetParentNode(int dir) const {
    if (!grid) {
        vexa::ReportAssertion(__FILE__, __LINE__, "AlchemyTreeMapNode::GetParentNode");
        return nullptr;
    }
    return isConnectedDir(dir) && isParentDir(dir) ? neighbour(dir) : nullptr;
}

std::uint32_t AlchemyTreeMapNode::getDirectionTo(int toColumn, int toRow) const {
    for (int d = 0; d < SKILL_NODE_DIR_MAX; ++d) {
        int c = -1;
        int r = -1;
        if (getConnectedPos(d, &c, &r) && c == toColumn && r == toRow) return std::uint32_t(d);
    }
    return 0xFFFFFFFFu;
}

bool AlchemyTreeMapNode::isNeighbour(const AlchemyTreeMapNode& other) const {
    return getDirectionTo(int(other.column), int(other.row)) < 8;
}

const AlchemyTreeSkillOpenCond* AlchemyTreeMapNode::getOpenCond() const {
    const AlchemyTreeNodeData* data = AlchemyTreeXml::getInstance()->getNodeData(std::uint32_t(tag));
    return data ? data->getOpenCond() : nullptr;
}

bool AlchemyTreeMapNode::accept(Visitor& visitor) {
    if (!visitor.enter(*this)) return false;
    if (grid)
        for (int d = 0; d < SKILL_NODE_DIR_MAX; ++d) {
            if (!isChildDir(d)) continue;
            AlchemyTreeMapNode* child = neighbour(d);
            if (child && !child->accept(visitor)) return false;
        }
    return visitor.leave(*this);
}

bool AlchemyTreeMapNode::accept(ConstVisitor& visitor) const {
    if (!visitor.enter(*this)) return false;
    if (grid)
        for (int d = 0; d < SKILL_NODE_DIR_MAX; ++d) {
            if (!isChildDir(d)) continue;
            const AlchemyTreeMapNode* child = neighbour(d);
            if (child && !child->accept(visitor)) return false;
        }
    return visitor.leave(*this);
}
