// One cell of the skill tree grid (21 x 21) and the walks over the tree the
// map's links form. Positions are (row, column); rows grow downward.
#pragma once

#include <cstdint>

struct AlchemyTreeSkillOpenCond;

// Directions from a cell to its eight neighbours.
enum SKILL_NODE_DIR : int {
    SKILL_NODE_DIR_UP = 0,
    SKILL_NODE_DIR_UP_RIGHT,
    SKILL_NODE_DIR_RIGHT,
    SKILL_NODE_DIR_DOWN_RIGHT,
    SKILL_NODE_DIR_DOWN,
    SKILL_NODE_DIR_DOWN_LEFT,
    SKILL_NODE_DIR_LEFT,
    SKILL_NODE_DIR_UP_LEFT,
    SKILL_NODE_DIR_MAX,
};

class AlchemyTreeMapNode {
public:
    static constexpr int kGridSize = 21;
    static constexpr std::int16_t kNoDepth = 32767;

    // Walk callbacks: false from enter ends the whole walk at once (leave is
    // then not called); leave's result is the result of the cell's walk.
    class Visitor {
    public:
        virtual ~Visitor() = default;
        virtual bool enter(AlchemyTreeMapNode&) { return true; }
        virtual bool leave(AlchemyTreeMapNode&) { return true; }
    };
    class ConstVisitor {
    public:
        virtual ~ConstVisitor() = default;
        virtual bool enter(const AlchemyTreeMapNode&) { return true; }
        virtual bool leave(const AlchemyTreeMapNode&) { return true; }
    };

    // (d + 4) mod 8; -1 outside 0..7.
    static int getOppositeDir(int dir);
    // The step (dRow, dColumn) of a direction 0..7.
    static void getDirStep(int dir, int* dRow, int* dColumn);

    bool isConnectedDir(int dir) const;
    bool isParentDir(int dir) const;
    bool isChildDir(int dir) const { return isConnectedDir(dir) && !isParentDir(dir); }

    // True and the neighbour's position for a connected direction whose
    // neighbour lies inside the grid; else false with both outputs -1.
    bool getConnectedPos(int dir, int* column, int* row) const;
    AlchemyTreeMapNode* GetConnectedNode(int dir) const;
    AlchemyTreeMapNode* GetChildNode(int dir) const;
    AlchemyTreeMapNode* GetParentNode(int dir) const;
    // The first connected direction leading to that cell; 0xFFFFFFFF when none.
    std::uint32_t getDirectionTo(int column, int row) const;
    bool isNeighbour(const AlchemyTreeMapNode& other) const;
    // The open condition of the node in the cell; null without one.
    const AlchemyTreeSkillOpenCond* getOpenCond() const;

    // Depth first from this cell through child directions.
    bool accept(Visitor& visitor);
    bool accept(ConstVisitor& visitor) const;

    // Puts the cell in its first state at (row, column) of `grid`.
    void setUp(AlchemyTreeMapNode* grid, std::uint32_t row, std::uint32_t column);

    AlchemyTreeMapNode* grid = nullptr;  // the first cell of the grid
    std::int32_t tag = -1;
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    bool linkRight = false;
    bool linkDown = false;
    bool linkDownLeft = false;
    bool linkDownRight = false;
    std::int16_t depth = kNoDepth;
    std::uint8_t connected = 0;  // bit d: direction d is linked
    std::uint8_t parents = 0;    // bit d: the depth walk reached the cell from direction d

private:
    AlchemyTreeMapNode* neighbour(int dir) const;
};
