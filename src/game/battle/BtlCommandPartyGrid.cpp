#include "game/battle/BtlCommandPartyGrid.h"

#include <algorithm>

#include "game/battle/BtlChara.h"
#include "game/data/GameDiag.h"

void BtlCommandPartyGrid::clear() {
    rows_[0].clear();
    rows_[1].clear();
    cursorRow_ = cursorColumn_ = 0;
}

void BtlCommandPartyGrid::build(const std::vector<BtlChara*>& targets) {
    clear();
    for (BtlChara* c : targets) {
        if (!c || !c->isParty()) continue;
        rows_[c->getFlag(btl::STATE_ON_FIELD) ? 0 : 1].push_back(c);
    }
}

std::int32_t BtlCommandPartyGrid::getColumns() const {
    return std::int32_t(std::max(rows_[0].size(), rows_[1].size()));
}

BtlChara* BtlCommandPartyGrid::getGridChara(std::int32_t row, std::int32_t column) const {
    if (row < 0 || row >= kRows || column < 0 || column >= std::int32_t(rows_[row].size())) return nullptr;
    return rows_[row][std::size_t(column)];
}

bool BtlCommandPartyGrid::resetCursor() {
    for (std::int32_t r = 0; r < kRows; ++r)
        for (std::int32_t c = 0; c < getColumns(); ++c)
            if (isCellEnabled(r, c)) {
                cursorRow_ = r;
                cursorColumn_ = c;
                return true;
            }
    gamediag::assertion("BtlCommandMgr", 0, "BtlCommandMgr::setPartySelectPadCon");
    cursorRow_ = cursorColumn_ = 0;
    return false;
}

void BtlCommandPartyGrid::moveCursor(std::int32_t dRow, std::int32_t dColumn) {
    const std::int32_t columns = getColumns();
    if (columns == 0) return;
    std::int32_t r = cursorRow_, c = cursorColumn_;
    const std::int32_t steps = dRow != 0 ? kRows : columns;
    for (std::int32_t i = 0; i < steps; ++i) {
        r = ((r + dRow) % kRows + kRows) % kRows;
        c = ((c + dColumn) % columns + columns) % columns;
        if (isCellEnabled(r, c)) {
            cursorRow_ = r;
            cursorColumn_ = c;
            return;
        }
    }
}
