#include "game/battle/BtlCommandInput.h"

#include "framework/input/QVInputManager.h"
#include "game/data/InputStrID.h"
#include "game/input/KeyAssignManager.h"

namespace {
constexpr std::uint32_t kNoLabel = 0xFFFFFFFFu;
}  // namespace

bool BtlCommandInput::isButton(int button, int kind, int tag) {
    return InputStrID::isButton(button, kind, kNoLabel, 0, tag);
}

bool BtlCommandInput::isKeyAssign(int tag, int kind) {
    return brisal::QVInputManager::isKeyAssignDownKeyboardMouse(tag, kind, nullptr);
}

bool BtlCommandInput::isDirection(int direction, int kind) {
    return InputStrID::isDirection(direction, kind, kNoLabel, 0, -1);
}

void BtlCommandInput::setKeyAssignMode(std::uint32_t mode) { brisal::QVInputManager::setKeyAssignMode(mode); }

bool BtlCommandInput::hasKeyboardMouseAssign(int tag) {
    const KeyAssignManager* keys = KeyAssignManager::getInstance();
    if (!keys || tag < 0) return false;
    const std::uint32_t keyboard = keys->getKeyAssignCode(std::uint32_t(tag), KeyAssignManager::kKeyboard);
    const std::uint32_t mouse = keys->getKeyAssignCode(std::uint32_t(tag), KeyAssignManager::kMouse);
    return keyboard != KeyAssignManager::kKeyboardNone || mouse != KeyAssignManager::kMouseNone;
}
