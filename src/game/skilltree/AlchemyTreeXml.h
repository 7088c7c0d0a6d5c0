// The skill tree's tables: the node table, the open-condition table and the
// 21 x 21 map, loaded from "Saves/AlchemyTree/" at boot and read-only after.
#pragma once

#include <cstdint>
#include <vector>

#include "game/skilltree/AlchemyTreeMapNode.h"

struct AlchemyTreeSkillOpenCond {
    std::int32_t hint;
    std::int32_t achievement;
    std::int32_t achievementSp;
    std::int32_t ruinMemory;  // memories needed; 0 or less: no ruin requirement

    bool hasRuinMemoryCond() const { return ruinMemory > 0; }
    bool isRuinMemoryReached() const;
    // Collected x 10000 / needed, with needed capped by the memories that
    // exist; 10000 when there is nothing to collect.
    std::int32_t getRuinMemoryRate(std::int32_t* collected, std::int32_t* needed) const;
};

struct AlchemyTreeNodeData {
    std::int32_t nodeType;
    std::int32_t openCond;
    std::int32_t parentNode;
    std::int32_t releaseItem[4];
    std::int32_t gateEvent;     // -1 for nodes placed on the tree; no column fills it
    std::int32_t releaseEvent;  // no column fills it
    std::int32_t callEvent;
    std::int32_t name;
    std::int32_t desc;
    std::int32_t hint;
    std::int32_t getPoint;
    std::int32_t costSP;
    bool isDLC;

    const AlchemyTreeSkillOpenCond* getOpenCond() const;
    // Release items that are valid items.
    std::int32_t getReleaseCount() const;
};

class AlchemyTreeXml {
public:
    static constexpr const char* kNodeDataPath = "Saves/AlchemyTree/AlchemyTreeNodeData.xml";
    static constexpr const char* kOpenCondPath = "Saves/AlchemyTree/AlchemyTreeSkillOpenCond.xml";
    static constexpr const char* kMapPath = "Saves/AlchemyTree/AlchemyTreeMap.xml";
    static constexpr std::uint32_t kSizeHint = 0x40000;
    static constexpr int kNodeCount = 134;
    static constexpr int kOpenCondCount = 50;
    static constexpr int kGridSize = AlchemyTreeMapNode::kGridSize;

    static AlchemyTreeXml* getInstance();  // created on first use, never destroyed
    static AlchemyTreeXml* createInstance() { return getInstance(); }
    static void registerLoadStep();

    // Node table, open conditions, then the map; stops at the first failure.
    bool load();
    bool loadNodeData();
    bool loadSkillOpenCond();
    bool loadAlchemyTreeMap();

    // Null above 133 (node) or 49 (condition) and for rows the file lacks.
    const AlchemyTreeNodeData* getNodeData(std::uint32_t tag) const;
    const AlchemyTreeSkillOpenCond* getSkillOpenCond(std::uint32_t index) const;

    AlchemyTreeMapNode* cell(std::uint32_t row, std::uint32_t column) { return &m_cells[row][column]; }
    bool hasRoot() const { return m_rootRow < kGridSize && m_rootColumn < kGridSize; }
    std::uint32_t rootRow() const { return m_rootRow; }
    std::uint32_t rootColumn() const { return m_rootColumn; }

private:
    AlchemyTreeXml();
    void clearMap();
    void walkDepths();

    std::vector<AlchemyTreeNodeData> m_nodes;
    std::vector<AlchemyTreeSkillOpenCond> m_openConds;
    AlchemyTreeMapNode m_cells[kGridSize][kGridSize];
    std::uint32_t m_rootRow = 0xFFFFFFFFu;
    std::uint32_t m_rootColumn = 0xFFFFFFFFu;
};

// The grid as the rest of the game addresses it.
class AlchemyTreeMap {
public:
    // Null when either is above 20.
    static AlchemyTreeMapNode* getNode(std::uint32_t column, std::uint32_t row);
    // Null when the map has no "ROOT" cell.
    static AlchemyTreeMapNode* getRootNode();
    // The first cell holding the tag, column by column; null above 133 or
    // when the tag is not placed.
    static AlchemyTreeMapNode* findNode(std::uint32_t tag);
};
