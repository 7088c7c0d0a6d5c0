#include "game/skilltree/AlchemyTreeXml.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Assert.h"
#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/TextStrTag.h"
#include "game/data/XmlLoader.h"
#include "game/item/ItemData.h"
#include "game/ruin/ReasoningMemoXmlMgr.h"

namespace {

struct NodeRow {
    std::string nodeType;
    std::string parentNode;
    std::string releaseTag[4];
    std::string skillOpenCond;
    std::int32_t getPoint = 0;
    std::int32_t costSP = 0;
    std::string skillName;
    std::string desc;
    bool isDLC = false;
    std::string callEventTag;
    std::string hint;
};

struct OpenCondRow {
    std::string hint;
    std::string achievement;
    std::string achievementSp;
    std::int32_t ruinMem = -1;
};

constexpr int kTreeGrid = AlchemyTreeXml::kGridSize;

struct MapRow {
    std::string skill[kTreeGrid];
    bool hor[kTreeGrid] = {};
    bool ver[kTreeGrid] = {};
    bool lDown[kTreeGrid] = {};
    bool rDown[kTreeGrid] = {};
};

std::int32_t treeTextId(const std::string& tag) {
    return tag.empty() ? -1 : TextStrTag::convert(tag.c_str());
}

template <class Row>
bool readRows(FileXmlLoader& loader, const char* path, std::vector<Row>& rows) {
    if (!loader.readFile(path, AlchemyTreeXml::kSizeHint)) {
        loader.reset();
        return false;
    }
    const bool ok = loader.parseBuffer<Row>(rows);
    loader.reset();
    return ok;
}

// Sets the gate event of every node the tree reaches: those have no gate.
class ClearGateVisitor : public AlchemyTreeMapNode::Visitor {
public:
    explicit ClearGateVisitor(std::vector<AlchemyTreeNodeData>& nodes) : nodes_(nodes) {}
    bool enter(AlchemyTreeMapNode& cell) override {
        if (cell.tag >= 0 && std::size_t(cell.tag) < nodes_.size())
            nodes_[std::size_t(cell.tag)].gateEvent = -1;
        return true;
    }

private:
    std::vector<AlchemyTreeNodeData>& nodes_;
};

}  // namespace

bool AlchemyTreeSkillOpenCond::isRuinMemoryReached() const {
    std::int32_t collected = 0;
    std::int32_t needed = 0;
    return getRuinMemoryRate(&collected, &needed) >= 10000;
}

std::int32_t AlchemyTreeSkillOpenCond::getRuinMemoryRate(std::int32_t* collected,
                                                         std::int32_t* needed) const {
    *collected = 0;
    *needed = 0;
    if (ruinMemory <= 0) return 10000;
    const ReasoningMemoXmlMgr* memo = ReasoningMemoXmlMgr::createInstance();
    std::int64_t got = 0;
    std::int64_t all = 0;
    for (int ruin = 0; ruin < ReasoningMemoXmlMgr::kRuinCount; ++ruin) {
        got += memo->countCollectedMemories(ruin);
        all += memo->countMemories(ruin);
    }
    *collected = std::int32_t(std::min<std::int64_t>(got, ruinMemory));
    *needed = std::int32_t(std::min<std::int64_t>(all, ruinMemory));
    if (*needed == 0) return 10000;
    return std::int32_t(std::int64_t(*collected) * 10000 / *needed);
}

const AlchemyTreeSkillOpenCond* AlchemyTreeNodeData::getOpenCond() const {
    return AlchemyTreeXml::getInstance()->getSkillOpenCond(std::uint32_t(openCond));
}

std::int32_t AlchemyTreeNodeData::getReleaseCount() const {
    std::int32_t n = 0;
    for (std::int32_t item : releaseItem)
        if (item >= 0 && item < itemdata::kItemCount) ++n;
    return n;
}

AlchemyTreeXml* AlchemyTreeXml::getInstance() {
    static AlchemyTreeXml* instance = new AlchemyTreeXml();
    return instance;
}

void AlchemyTreeXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepAlchemyTree, [] { return getInstance()->load(); });
}

AlchemyTreeXml::AlchemyTreeXml() { clearMap(); }

void AlchemyTreeXml::clearMap() {
    for (std::uint32_t r = 0; r < kGridSize; ++r)
        for (std::uint32_t c = 0; c < kGridSize; ++c) m_cells[r][c].setUp(&m_cells[0][0], r, c);
    m_rootRow = 0xFFFFFFFFu;
    m_rootColumn = 0xFFFFFFFFu;
}

bool AlchemyTreeXml::load() { return loadNodeData() && loadSkillOpenCond() && loadAlchemyTreeMap(); }

bool AlchemyTreeXml::loadNodeData() {
    using brisal::QVXmlLoader;
    FileXmlLoader loader;
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(NodeRow, nodeType), "nodeType");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(NodeRow, parentNode), "parentNode");
    for (int k = 0; k < 4; ++k) {
        char name[24];
        std::snprintf(name, sizeof name, "releaseTag_%d", k);
        loader.addColumn(QVXmlLoader::kColumnString,
                         offsetof(NodeRow, releaseTag) + sizeof(std::string) * std::size_t(k), name);
    }
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(NodeRow, skillOpenCond), "skillOpenCond");
    loader.addColumn(QVXmlLoader::kColumnInt, offsetof(NodeRow, getPoint), "getPoint");
    loader.addColumn(QVXmlLoader::kColumnInt, offsetof(NodeRow, costSP), "costSP");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(NodeRow, skillName), "skillName");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(NodeRow, desc), "desc");
    loader.addColumn(QVXmlLoader::kColumnBool, offsetof(NodeRow, isDLC), "isDLC");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(NodeRow, callEventTag), "callEventTag");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(NodeRow, hint), "hint");
    std::vector<NodeRow> rows;
    if (!readRows(loader, kNodeDataPath, rows)) return false;

    m_nodes.assign(rows.size(), AlchemyTreeNodeData{});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const NodeRow& row = rows[i];
        AlchemyTreeNodeData& d = m_nodes[i];
        d.nodeType = convertTagName::convertAlchemyTreeNodeType(row.nodeType.c_str());
        d.parentNode = convertTagName::convertAlchemyTreeNode(row.parentNode.c_str());
        for (int k = 0; k < 4; ++k)
            d.releaseItem[k] = d.nodeType == 0 ? convertTagName::convertItem(row.releaseTag[k].c_str()) : -1;
        d.openCond = convertTagName::convertSkillOpenCondAlchemyTree(row.skillOpenCond.c_str());
        d.name = treeTextId(row.skillName);
        d.desc = treeTextId(row.desc);
        d.hint = treeTextId(row.hint);
        d.callEvent = convertTagName::convertEvent(row.callEventTag.c_str());
        d.getPoint = row.getPoint;
        d.costSP = row.costSP;
        d.isDLC = row.isDLC;
    }
    return true;
}

bool AlchemyTreeXml::loadSkillOpenCond() {
    using brisal::QVXmlLoader;
    FileXmlLoader loader;
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(OpenCondRow, hint), "hint");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(OpenCondRow, achievement), "achievement");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(OpenCondRow, achievementSp), "achievement_sp");
    loader.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(OpenCondRow, ruinMem), "ruinMem");
    std::vector<OpenCondRow> rows;
    if (!readRows(loader, kOpenCondPath, rows)) return false;

    m_openConds.assign(rows.size(), AlchemyTreeSkillOpenCond{});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        AlchemyTreeSkillOpenCond& c = m_openConds[i];
        c.hint = treeTextId(rows[i].hint);
        c.achievement = convertTagName::convertAchievement(rows[i].achievement.c_str());
        c.achievementSp = convertTagName::convertAchievement(rows[i].achievementSp.c_str());
        c.ruinMemory = rows[i].ruinMem;
    }
    return true;
}

bool AlchemyTreeXml::loadAlchemyTreeMap() {
    using brisal::QVXmlLoader;
    FileXmlLoader loader;
    for (int n = 0; n < kTreeGrid; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "skill_%d", n);
        loader.addColumn(QVXmlLoader::kColumnString,
                         offsetof(MapRow, skill) + sizeof(std::string) * std::size_t(n), name);
        std::snprintf(name, sizeof name, "hor_%d", n);
        loader.addColumn(QVXmlLoader::kColumnBool, offsetof(MapRow, hor) + std::size_t(n), name);
        std::snprintf(name, sizeof name, "ver_%d", n);
        loader.addColumn(QVXmlLoader::kColumnBool, offsetof(MapRow, ver) + std::size_t(n), name);
        std::snprintf(name, sizeof name, "l_down_%d", n);
        loader.addColumn(QVXmlLoader::kColumnBool, offsetof(MapRow, lDown) + std::size_t(n), name);
        std::snprintf(name, sizeof name, "r_down_%d", n);
        loader.addColumn(QVXmlLoader::kColumnBool, offsetof(MapRow, rDown) + std::size_t(n), name);
    }
    std::vector<MapRow> rows;
    if (!readRows(loader, kMapPath, rows)) return false;
    if (rows.size() != std::size_t(kTreeGrid))
        vexa::ReportAssertion(__FILE__, __LINE__, "AlchemyTreeXml::loadAlchemyTreeMap");

    clearMap();
    // Rows the file lacks stay empty cells.
    const std::size_t present = std::min(rows.size(), std::size_t(kTreeGrid));
    for (std::uint32_t r = 0; r < present; ++r)
        for (std::uint32_t c = 0; c < kGridSize; ++c) {
            const MapRow& row = rows[r];
            AlchemyTreeMapNode& cell = m_cells[r][c];
            cell.linkRight = row.hor[c];
            cell.linkDown = row.ver[c];
            cell.linkDownLeft = row.lDown[c];
            cell.linkDownRight = row.rDown[c];
            if (row.skill[c] == "ROOT") {
                cell.tag = -1;
                m_rootRow = r;
                m_rootColumn = c;
            } else {
                cell.tag = convertTagName::convertAlchemyTreeNode(row.skill[c].c_str());
            }
        }
    if (!hasRoot()) return true;
    walkDepths();
    ClearGateVisitor gates(m_nodes);
    m_cells[m_rootRow][m_rootColumn].accept(gates);
    return true;
}

void AlchemyTreeXml::walkDepths() {
    // A cell may be reached again by a path no longer than the one that set
    // its depth; the same (depth, way back) pair would only repeat the same
    // walk, so each cell remembers the ways back it was walked with at its
    // present depth. That keeps a map with many equal paths from taking
    // exponential time without changing what the walk produces.
    std::uint16_t walked[kTreeGrid][kTreeGrid] = {};
    bool reported = false;
    auto linked = [this](int r, int c, int dir) {
        int dr = 0;
        int dc = 0;
        AlchemyTreeMapNode::getDirStep(dir, &dr, &dc);
        const int nr = r + dr;
        const int nc = c + dc;
        if (nr < 0 || nc < 0 || nr >= kTreeGrid || nc >= kTreeGrid) return false;
        const AlchemyTreeMapNode& self = m_cells[r][c];
        const AlchemyTreeMapNode& other = m_cells[nr][nc];
        switch (dir) {
            case SKILL_NODE_DIR_UP_LEFT:
                return other.linkDownRight;
            case SKILL_NODE_DIR_LEFT:
                return other.linkRight;
            case SKILL_NODE_DIR_DOWN_LEFT:
                return self.linkDownLeft;
            case SKILL_NODE_DIR_UP:
                return other.linkDown;
            case SKILL_NODE_DIR_DOWN:
                return self.linkDown;
            case SKILL_NODE_DIR_UP_RIGHT:
                return other.linkDownLeft;
            case SKILL_NODE_DIR_RIGHT:
                return self.linkRight;
            case SKILL_NODE_DIR_DOWN_RIGHT:
                return self.linkDownRight;
            default:
                return false;
        }
    };
    static constexpr int kOrder[8] = {
        SKILL_NODE_DIR_UP_LEFT, SKILL_NODE_DIR_LEFT,     SKILL_NODE_DIR_DOWN_LEFT, SKILL_NODE_DIR_UP,
        SKILL_NODE_DIR_DOWN,    SKILL_NODE_DIR_UP_RIGHT, SKILL_NODE_DIR_RIGHT,     SKILL_NODE_DIR_DOWN_RIGHT};
    auto walk = [&](auto& self, int r, int c, int depth, int dp) -> void {
        AlchemyTreeMapNode& cell = m_cells[r][c];
        if (dp >= 0) cell.parents = std::uint8_t(cell.parents | 1u << dp);
        if (cell.depth < depth) {
            // One report per map: a map whose links are not a tree would
            // otherwise print it for every longer path.
            if (!reported)
                vexa::ReportAssertion(__FILE__, __LINE__,
                                      "AlchemyTreeXml::loadAlchemyTreeMap::<lambda_"
                                      "2d2a79444705e2b0d06cc9b1adb0c74e>::operator ()");
            reported = true;
            return;
        }
        const std::uint16_t way = std::uint16_t(1u << (dp + 1));
        if (cell.depth == depth && (walked[r][c] & way)) return;
        if (cell.depth != depth) walked[r][c] = 0;
        walked[r][c] = std::uint16_t(walked[r][c] | way);
        cell.depth = std::int16_t(depth);
        for (int dir : kOrder) {
            if (!linked(r, c, dir)) continue;
            cell.connected = std::uint8_t(cell.connected | 1u << dir);
            if (dir == dp) continue;
            int dr = 0;
            int dc = 0;
            AlchemyTreeMapNode::getDirStep(dir, &dr, &dc);
            self(self, r + dr, c + dc, depth + 1, AlchemyTreeMapNode::getOppositeDir(dir));
        }
    };
    walk(walk, int(m_rootRow), int(m_rootColumn), 0, -1);
}

const AlchemyTreeNodeData* AlchemyTreeXml::getNodeData(std::uint32_t tag) const {
    if (tag >= std::uint32_t(kNodeCount) || tag >= m_nodes.size()) return nullptr;
    return &m_nodes[tag];
}

const AlchemyTreeSkillOpenCond* AlchemyTreeXml::getSkillOpenCond(std::uint32_t index) const {
    if (index >= std::uint32_t(kOpenCondCount) || index >= m_openConds.size()) return nullptr;
    return &m_openConds[index];
}

AlchemyTreeMapNode* AlchemyTreeMap::getNode(std::uint32_t column, std::uint32_t row) {
    if (column >= std::uint32_t(kTreeGrid) || row >= std::uint32_t(kTreeGrid)) return nullptr;
    return AlchemyTreeXml::getInstance()->cell(row, column);
}

AlchemyTreeMapNode* AlchemyTreeMap::getRootNode() {
    AlchemyTreeXml* xml = AlchemyTreeXml::getInstance();
    return xml->hasRoot() ? xml->cell(xml->rootRow(), xml->rootColumn()) : nullptr;
}

AlchemyTreeMapNode* AlchemyTreeMap::findNode(std::uint32_t tag) {
    if (tag >= std::uint32_t(AlchemyTreeXml::kNodeCount)) return nullptr;
    AlchemyTreeXml* xml = AlchemyTreeXml::getInstance();
    for (std::uint32_t c = 0; c < std::uint32_t(kTreeGrid); ++c)
        for (std::uint32_t r = 0; r < std::uint32_t(kTreeGrid); ++r)
            if (xml->cell(r, c)->tag == std::int32_t(tag)) return xml->cell(r, c);
    return nullptr;
}
