#include "game/battle/BtlCommandInput.h"

#include "framework/input/QVInputManager.h"
#include "game/battle/BtlCommandPartyGrid.h"
#include "game/data/InputStrID.h"
#include "game/data/PadConStrID.h"
#include "game/input/KeyAssignManager.h"

namespace {
constexpr std::uint32_t kNoLabel = 0xFFFFFFFFu;
// The navigation prompt of the party grid.
constexpr std::uint32_t kPartyGridLabel = 0x40003Eu;
}  // namespace

BtlCommandInput::BtlCommandInput() = default;
BtlCommandInput::~BtlCommandInput() = default;

void BtlCommandInput::setupPartyGrid(const BtlCommandPartyGrid& grid) {
    if (!padCon_) padCon_ = std::make_unique<PadConStrID>();
    const std::int32_t columns = grid.getColumns();
    if (columns <= 0) return;
    // Sizes the grid; each axis of more than one cell gets its prompt.
    padCon_->setButtonPairStrID(columns, BtlCommandPartyGrid::kRows, kPartyGridLabel);
    for (std::int32_t r = 0; r < BtlCommandPartyGrid::kRows; ++r)
        for (std::int32_t c = 0; c < columns; ++c) {
            if (grid.isCellEnabled(r, c))
                padCon_->enableCell(c, r);
            else
                padCon_->disableCell(c, r);
        }
    padCon_->setCursor(grid.getCursorColumn(), grid.getCursorRow());
}

int BtlCommandInput::updatePartyGrid(BtlCommandPartyGrid& grid, float dt) {
    if (!padCon_ || !padCon_->hasCells()) return -1;
    const int answer = padCon_->animate(dt);
    grid.setCursor(padCon_->getCursorY(), padCon_->getCursorX());
    return answer;
}

bool BtlCommandInput::isButton(int button, int kind, int tag) {
    return InputStrID::isButton(button, kind, kNoLabel, 0, tag);
}

bool BtlCommandInput::isKeyAssign(int tag, int kind) {
    return brisal::QVInputManager::isKeyAssignDownKeyboardMouse(tag, kind, nullptr);
}

bool BtlCommandInput::isDirection(int direction, int kind) {
    return InputStrID::isDirection(direction, kind, kNoLabel, 0, -1);
}

bool BtlCommandInput::getLeftStick(float* x, float* y, float deadZone) {
    return InputStrID::getLeftStick(x, y, kNoLabel, deadZone);
}

void BtlCommandInput::setKeyAssignMode(std::uint32_t mode) { brisal::QVInputManager::setKeyAssignMode(mode); }

bool BtlCommandInput::hasKeyboardMouseAssign(int tag) {
    const KeyAssignManager* keys = KeyAssignManager::getInstance();
    if (!keys || tag < 0) return false;
    const std::uint32_t keyboard = keys->getKeyAssignCode(std::uint32_t(tag), KeyAssignManager::kKeyboard);
    const std::uint32_t mouse = keys->getKeyAssignCode(std::uint32_t(tag), KeyAssignManager::kMouse);
    return keyboard != KeyAssignManager::kKeyboardNone || mouse != KeyAssignManager::kMouseNone;
}
