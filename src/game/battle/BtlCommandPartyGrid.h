// The party target grid of the command menus: two rows (party characters
// taking part in the battle, then the other party characters), as many
// columns as the longer row, a cell without a character disabled, and the
// cursor on the first enabled cell in row-major order.
#pragma once

#include <cstdint>
#include <vector>

class BtlChara;

class BtlCommandPartyGrid {
public:
    static constexpr std::int32_t kRows = 2;

    // Splits a target list into the two rows; non-party characters drop out.
    void build(const std::vector<BtlChara*>& targets);
    void clear();
    bool empty() const { return rows_[0].empty() && rows_[1].empty(); }
    std::int32_t getColumns() const;
    BtlChara* getGridChara(std::int32_t row, std::int32_t column) const;
    bool isCellEnabled(std::int32_t row, std::int32_t column) const {
        return getGridChara(row, column) != nullptr;
    }
    // Puts the cursor on the first enabled cell; false (cursor at 0, 0, an
    // assertion) when there is none.
    bool resetCursor();
    // Moves the cursor by (dRow, dColumn) to the next enabled cell in that
    // direction, wrapping; stays when none.
    void moveCursor(std::int32_t dRow, std::int32_t dColumn);
    // Puts the cursor on a cell (the pad controller's answer).
    void setCursor(std::int32_t row, std::int32_t column) {
        cursorRow_ = row;
        cursorColumn_ = column;
    }
    std::int32_t getCursorRow() const { return cursorRow_; }
    std::int32_t getCursorColumn() const { return cursorColumn_; }
    BtlChara* getCursorChara() const { return getGridChara(cursorRow_, cursorColumn_); }
    const std::vector<BtlChara*>& getRow(std::int32_t row) const { return rows_[row == 1 ? 1 : 0]; }

private:
    std::vector<BtlChara*> rows_[kRows];
    std::int32_t cursorRow_ = 0;
    std::int32_t cursorColumn_ = 0;
};
