#include "game/data/InputStrID.h"

#include "framework/input/QVInputManager.h"
#include "game/data/TextData.h"

namespace {

struct LabelCache {
    std::uint32_t id = 0;
    const char* text = nullptr;
};

LabelCache g_buttons[InputStrID::kButtonCount];
LabelCache g_sticks[2];

constexpr std::uint32_t kInputStrIDNone = 0xFFFFFFFFu;

// The cache entry of a physical button; buttons outside the table share a
// scratch entry so a bad number never writes outside it.
LabelCache& buttonEntry(int button) {
    static LabelCache scratch;
    if (button >= 0 && button < InputStrID::kButtonCount) return g_buttons[button];
    scratch = {};
    return scratch;
}

const char* cachedText(LabelCache& entry, std::uint32_t id) {
    if (entry.id != id || !entry.text) {
        entry.id = id;
        entry.text = TextData::getStr(id);
    }
    return entry.text;
}

}  // namespace

int InputStrID::convertDecideCancel(int button) {
    return brisal::QVInputManager::convertDecideCancel(button);
}

bool InputStrID::isButton(int button, int kind, std::uint32_t labelId, std::uint8_t flag, int keyAssignSlot) {
    const int physical = convertDecideCancel(button);
    const char* label = cachedText(buttonEntry(physical), labelId);
    return brisal::QVInputManager::isButton(physical, kind, label, flag, false, false, keyAssignSlot);
}

bool InputStrID::isButtonByKeyAssign(int keyAssignSlot, int button, int kind, std::uint32_t labelId,
                                     std::uint8_t flag) {
    return isButton(button, kind, labelId, flag, keyAssignSlot);
}

bool InputStrID::isDirection(int direction, int kind, std::uint32_t labelId, std::uint8_t flag,
                             int keyAssignSlot) {
    return brisal::QVInputManager::isMenuButton(direction, kind, TextData::getStr(labelId), flag, false,
                                                keyAssignSlot);
}

bool InputStrID::getLeftStick(float* x, float* y, std::uint32_t labelId, float deadZone) {
    return brisal::QVInputManager::getLeftStick(x, y, cachedText(g_sticks[0], labelId), deadZone, false);
}

bool InputStrID::getRightStick(float* x, float* y, std::uint32_t labelId, float deadZone) {
    return brisal::QVInputManager::getRightStick(x, y, cachedText(g_sticks[1], labelId), deadZone, false);
}

void InputStrID::setButtonLabel(int button, std::uint32_t labelId) {
    const int physical = convertDecideCancel(button);
    LabelCache& entry = buttonEntry(physical);
    if (entry.id == labelId && entry.text) return;
    entry.id = labelId;
    entry.text = TextData::getStr(labelId);
    brisal::QVInputManager::setBtnStr(physical, entry.text);
}

void InputStrID::refreshLabelCache() {
    auto refresh = [](LabelCache& entry) {
        if (entry.id == 0) entry.id = kInputStrIDNone;
        entry.text = TextData::getStr(entry.id);
    };
    for (LabelCache& entry : g_buttons) refresh(entry);
    for (LabelCache& entry : g_sticks) refresh(entry);
}

std::uint32_t InputStrID::getCachedButtonId(int button) {
    return button >= 0 && button < kButtonCount ? g_buttons[button].id : 0;
}
