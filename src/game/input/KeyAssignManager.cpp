#include "game/input/KeyAssignManager.h"

#include <array>

#include "engine/core/Assert.h"
#include "framework/core/AppProfile.h"
#include "framework/core/QVFramework.h"
#include "framework/input/QVInputManager.h"

namespace {

constexpr uint32_t kKeyAssignManagerNone = KeyAssignManager::kNone;

struct TagInfo {
    const char* name;
    KeyAssignManager::KeyAssignData defaults;
    uint32_t group;
    uint32_t assignable;
    uint32_t reservedPadButtons;  // bit n: pad button n may not be given to the tag
};

// Defaults and tag information, one row per tag.
constexpr TagInfo kTags[KeyAssignManager::kTagCount] = {
    {"KEY_ASSIGN_BASIC_OK", {106, 0, 17}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_CANCEL", {106, 1, 18}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_CANCEL_RCLICK_ESC", {63, 1, 18}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_CONFIRM", {30, 5, 11}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_FAVORITE", {31, 5, 0}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_SUB_MENU", {28, 5, 3}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_CURSOR_UP", {48, 5, 14}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_CURSOR_LEFT", {26, 5, 12}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_CURSOR_DOWN", {44, 5, 15}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_CURSOR_RIGHT", {29, 5, 13}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_CHANGE_TAB_LEFT", {42, 5, kKeyAssignManagerNone}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_CHANGE_TAB_RIGHT", {43, 5, kKeyAssignManagerNone}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_TABLE_OF_CONTENS", {65, 5, 10}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_ZOOM_IN", {106, 3, 5}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_ZOOM_OUT", {106, 4, 8}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_EXPANSION", {66, 5, kKeyAssignManagerNone}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_WINDOW_MODE", {8, 5, kKeyAssignManagerNone}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_LIST_SCROLL_UP", {106, 3, kKeyAssignManagerNone}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_LIST_SCROLL_DOWN", {106, 4, kKeyAssignManagerNone}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_MAINMENU_MMANUAL", {38, 5, 10}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_MOVIE_SKIP", {63, 0, 11}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_EVENT", {63, 5, 10}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_PHOTO_MODE_UP", {48, 5, kKeyAssignManagerNone}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_PHOTO_MODE_LEFT", {26, 5, kKeyAssignManagerNone}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_PHOTO_MODE_DOWN", {44, 5, kKeyAssignManagerNone}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_PHOTO_MODE_RIGHT", {29, 5, kKeyAssignManagerNone}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_CAMERA_MOVE", {106, 1, kKeyAssignManagerNone}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_PHOTO_MODE_LB", {42, 5, 4}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_PHOTO_MODE_RB", {43, 5, 7}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_PHOTO_MODE_CAMERA_RESET", {37, 5, 6}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_PHOTO_MODE_CHANGE_UI", {65, 5, 11}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_MAINMENU_TODO_MEMO", {31, 5, 11}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_ANALOGSTICK_R_UP", {21, 5, kKeyAssignManagerNone}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_ANALOGSTICK_R_LEFT", {19, 5, kKeyAssignManagerNone}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_ANALOGSTICK_R_DOWN", {20, 5, kKeyAssignManagerNone}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_ANALOGSTICK_R_RIGHT", {18, 5, kKeyAssignManagerNone}, 0, 0, 0},
    {"KEY_ASSIGN_BASIC_BACK_MAINMENU", {65, 5, kKeyAssignManagerNone}, 0, 0, 0},
    {"KEY_ASSIGN_FIELD_MOVE_UP", {48, 5, kKeyAssignManagerNone}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_MOVE_LEFT", {26, 5, kKeyAssignManagerNone}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_MOVE_DOWN", {44, 5, kKeyAssignManagerNone}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_MOVE_RIGHT", {29, 5, kKeyAssignManagerNone}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_ZOOM_IN", {106, 3, 5}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_ZOOM_OUT", {106, 4, 8}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_DASH", {99, 5, 7}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_ACCESS", {30, 5, 17}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_ATTACK", {106, 0, 0}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_JUMP", {66, 5, 18}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_MAINMENU", {65, 5, 3}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_LOG", {37, 5, 14}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_MAP", {28, 5, 15}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_COLLECT_EQUIP", {106, 1, 4}, 1, 1, 0},
    {"KEY_ASSIGN_FIEDL_WORLDMAP", {38, 5, 10}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_REASONING_MEMO", {39, 5, kKeyAssignManagerNone}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_TODO_MEMO", {31, 5, 11}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_RIDE", {43, 5, 6}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_DIVE_UP", {106, 1, 18}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_DIVE_DOWN", {106, 0, 0}, 1, 1, 0},
    {"KEY_ASSIGN_FIELD_IN_MAP_MOVE_UP", {48, 5, kKeyAssignManagerNone}, 2, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_FIELD_IN_MAP_MOVE_LEFT", {26, 5, kKeyAssignManagerNone}, 2, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_FIELD_IN_MAP_MOVE_DOWN", {44, 5, kKeyAssignManagerNone}, 2, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_FIELD_IN_MAP_MOVE_RIGHT", {29, 5, kKeyAssignManagerNone}, 2, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_FIELD_IN_MAP_ZOOM_IN", {106, 3, 5}, 2, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_FIELD_IN_MAP_ZOOM_OUT", {106, 4, 8}, 2, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_FIELD_IN_WORLDMAP_BASE", {27, 5, 11}, 3, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_FIELD_IN_WORLDMAP_REASONING_MEMO", {39, 5, 10}, 3, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_BATTLE_SKILL_HOLD", {66, 5, 7}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_SKILL_CHANGE", {106, 5, kKeyAssignManagerNone}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_GUARD", {48, 5, 3}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_ATTACK", {30, 5, 2}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_ITEM", {44, 5, 0}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_ESCAPE", {29, 5, 1}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_SHIFT", {99, 5, 4}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_CHARA_CHANGE_L", {42, 5, 5}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_CHARA_CHANGE_R", {43, 5, 8}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_MODE_CHANGE_UP", {49, 5, 14}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_MODE_CHANGE_DOWN", {28, 5, 15}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_TARGET_CHANGE_L", {26, 5, 12}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_TARGET_CHANGE_R", {31, 5, 13}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_BUTTON_HELP_1", {52, 5, kKeyAssignManagerNone}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_BUTTON_HELP_2", {53, 5, kKeyAssignManagerNone}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_BUTTON_HELP_3", {54, 5, kKeyAssignManagerNone}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_BUTTON_HELP_4", {55, 5, kKeyAssignManagerNone}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_POSE", {63, kKeyAssignManagerNone, 10}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_CAMERA_UP", {21, 5, kKeyAssignManagerNone}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_CAMERA_LEFT", {19, 5, kKeyAssignManagerNone}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_CAMERA_DOWN", {20, 5, kKeyAssignManagerNone}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_CAMERA_RIGHT", {18, 5, kKeyAssignManagerNone}, 4, 1, 0},
    {"KEY_ASSIGN_BATTLE_GUARD_MOUSE", {106, 1, kKeyAssignManagerNone}, 4, 0, 0},
    {"KEY_ASSIGN_BATTLE_ATTACK_MOUSE", {106, 0, kKeyAssignManagerNone}, 4, 0, 0},
    {"KEY_ASSIGN_BATTLE_IN_POSE_CHARA_CHANGE_L", {42, 5, 4}, 5, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_BATTLE_IN_POSE_CHARA_CHANGE_R", {43, 5, 7}, 5, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_BATTLE_IN_POSE_INFO_CHAGE_L", {65, 5, 5}, 5, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_BATTLE_IN_POSE_INFO_CHAGE_R", {65, 5, 8}, 5, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_BATTLE_IN_POSE_INFO_CHANGE_DETAIL", {66, 5, 0}, 5, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_BATTLE_IN_POSE_ITEM_INFO_DISP", {29, 5, 3}, 5, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_BATTLE_IN_POSE_CORE_DRIVE", {30, 5, 0}, 5, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_MIX_TOP_LIST_SCROLL_UP", {106, 3, 13}, 6, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_MIX_TOP_LIST_SCROLL_DOWN", {106, 4, 12}, 6, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_MIX_TOP_CHECK_TREE", {66, 5, 3}, 6, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_MIX_ZOOM_IN", {106, 3, 5}, 7, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_MIX_ZOOM_OUT", {106, 4, 8}, 7, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_MIX_START", {30, 5, 11}, 7, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_MIX_INFO_CHANGE", {43, 5, 4}, 7, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_MIX_AUTO", {99, 5, 7}, 7, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_MIX_ESSENCE", {31, 5, 3}, 7, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_MIX_DISP_CHNAGE", {42, 5, 0}, 7, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_MIX_ITEM_SELECT_LIST_SCROLL_UP", {106, 3, kKeyAssignManagerNone}, 8, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_MIX_ITEM_SELECT_LIST_SCROLL_DOWN", {106, 4, kKeyAssignManagerNone}, 8, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_MIX_ITEM_SELECT_REVERSE", {30, 5, 11}, 8, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_MIX_ITEM_SELECT_MULTIPLE_SELECTION", {106, 2, 7}, 8, 1, (1u << 1) | (1u << 2)},
    {"KEY_ASSIGN_QUICK_MENU_GRAPHIC_OPTION_INIT", {31, 2, 0}, 9, 0, 0},
    {"KEY_ASSIGN_QUICK_MENU_KEYASSIGN_OPTION_INIT", {31, 2, 0}, 9, 0, 0},
};

// Keys no tag may take: WINDOWS_L, WINDOWS_R, NUM_LOCK, F12, ESC.
constexpr uint32_t kReservedKeys[] = {101, 105, 22, 11, 63};
constexpr uint32_t kBattleCommandTags[] = {67, 68, 69, 70};
constexpr uint32_t kPadButtonCount = 16;

// The present assignment, written together with the manager's records.
std::array<KeyAssignManager::KeyAssignData, KeyAssignManager::kTagCount> g_present = [] {
    std::array<KeyAssignManager::KeyAssignData, KeyAssignManager::kTagCount> present{};
    for (uint32_t i = 0; i < KeyAssignManager::kTagCount; ++i) present[i] = kTags[i].defaults;
    return present;
}();

constexpr const char* kDeviceKeys[KeyAssignManager::kDeviceCount] = {"keyboard", "mouse", "controller"};

uint32_t field(const KeyAssignManager::KeyAssignData& d, uint32_t device) {
    return device == KeyAssignManager::kKeyboard ? d.keyboard
           : device == KeyAssignManager::kMouse  ? d.mouse
                                                 : d.controller;
}

void setField(KeyAssignManager::KeyAssignData& d, uint32_t device, uint32_t code) {
    if (device == KeyAssignManager::kKeyboard)
        d.keyboard = code;
    else if (device == KeyAssignManager::kMouse)
        d.mouse = code;
    else
        d.controller = code;
}

bool tagOk(uint32_t tag) { return tag < KeyAssignManager::kTagCount; }

bool reportTag(uint32_t tag, const char* function) {
    if (tagOk(tag)) return true;
    vexa::ReportAssertion("KeyAssignManager", __LINE__, function);
    return false;
}

}  // namespace

namespace {

// What the input manager's button queries read of the assignment.
bool lookupForInput(uint32_t tag, brisal::QVKeyAssignRecord* out) {
    const KeyAssignManager* m = KeyAssignManager::getInstance();
    if (m == nullptr || tag >= KeyAssignManager::kTagCount) return false;
    out->keyboard = m->getKeyAssignCode(tag, KeyAssignManager::kKeyboard);
    out->mouse = m->getKeyAssignCode(tag, KeyAssignManager::kMouse);
    out->controller = m->getKeyAssignCode(tag, KeyAssignManager::kController);
    return true;
}

}  // namespace

KeyAssignManager::KeyAssignManager() : m_keyAssignData(kTagCount) {
    for (uint32_t i = 0; i < kTagCount; ++i) {
        m_keyAssignData[i] = kTags[i].defaults;
        g_present[i] = kTags[i].defaults;
    }
    brisal::QVInputManager::setKeyAssignLookup(&lookupForInput);
}

KeyAssignManager::~KeyAssignManager() { brisal::QVInputManager::setKeyAssignLookup(nullptr); }

namespace {

constexpr int kLeftSlots[4] = {16, 17, 19, 18};  // up, down, left, right
constexpr int kDiagonalSlots[4] = {24, 25, 26, 27};
constexpr int kRightSlots[4] = {20, 21, 23, 22};

// Codes come from the settings profile: only a key or button that exists
// is put into a table.
void putStickTags(const std::vector<KeyAssignManager::KeyAssignData>& data, const int (&slots)[4],
                  const int (&tags)[4]) {
    for (int i = 0; i < 4; ++i) {
        if (tags[i] < 0 || static_cast<uint32_t>(tags[i]) >= KeyAssignManager::kTagCount) continue;
        const KeyAssignManager::KeyAssignData& d = data[static_cast<size_t>(tags[i])];
        brisal::QVInputManager::setKeyboardAssignTbl(
            slots[i], d.keyboard < KeyAssignManager::kKeyboardNone ? static_cast<int32_t>(d.keyboard) : -1);
        brisal::QVInputManager::setMouseAssignTbl(
            slots[i], d.mouse < KeyAssignManager::kMouseNone ? static_cast<int32_t>(d.mouse) : -1);
    }
}

void clearSlots(const int (&slots)[4]) {
    for (int slot : slots) {
        brisal::QVInputManager::setKeyboardAssignTbl(slot, -1);
        brisal::QVInputManager::setMouseAssignTbl(slot, -1);
    }
}

}  // namespace

void KeyAssignManager::applyStickKeyAssign(int mode) const {
    switch (mode) {
        case 0:
            putStickTags(m_keyAssignData, kLeftSlots, {37, 39, 38, 40});
            break;
        case 1:
            putStickTags(m_keyAssignData, kLeftSlots, {57, 59, 58, 60});
            break;
        case 2:
            putStickTags(m_keyAssignData, kDiagonalSlots, {78, 79, 80, 81});
            break;
        case 3:
            putStickTags(m_keyAssignData, kLeftSlots, {22, 24, 23, 25});
            break;
        default:
            break;
    }
}

void KeyAssignManager::applyRightStickKeyAssign(int mode) const {
    if (mode == 0) putStickTags(m_keyAssignData, kRightSlots, {32, 34, 33, 35});
}

void KeyAssignManager::applyLeftStickKeyAssignTags(int up, int down, int left, int right) const {
    putStickTags(m_keyAssignData, kLeftSlots, {up, down, left, right});
}

void KeyAssignManager::applyDiagonalKeyAssignTags(int a, int b, int c, int d) const {
    putStickTags(m_keyAssignData, kDiagonalSlots, {a, b, c, d});
}

void KeyAssignManager::applyRightStickKeyAssignTags(int up, int down, int left, int right) const {
    putStickTags(m_keyAssignData, kRightSlots, {up, down, left, right});
}

void KeyAssignManager::clearStickKeyAssign() {
    clearSlots(kLeftSlots);
    clearSlots(kDiagonalSlots);
}

void KeyAssignManager::clearRightStickKeyAssign() { clearSlots(kRightSlots); }

uint32_t KeyAssignManager::getKeyAssignCode(uint32_t tag, uint32_t device) const {
    if (!tagOk(tag) || device >= kDeviceCount) return kKeyAssignManagerNone;
    return field(g_present[tag], device);
}

uint32_t KeyAssignManager::getDefaultKeyAssignCode(uint32_t tag, uint32_t device) {
    if (!tagOk(tag) || device >= kDeviceCount) return kKeyAssignManagerNone;
    return field(kTags[tag].defaults, device);
}

bool KeyAssignManager::isValidCode(uint32_t device, uint32_t code) {
    switch (device) {
        case kKeyboard:
            return code < kKeyboardNone;
        case kMouse:
            return code < kMouseNone;
        case kController:
            return code < kPadButtonCount || code == kPadDecide || code == kPadCancel;
        default:
            return false;
    }
}

uint32_t KeyAssignManager::getValidKeyAssignCode(uint32_t tag, uint32_t device) const {
    const uint32_t code = getKeyAssignCode(tag, device);
    return isValidCode(device, code) ? code : kKeyAssignManagerNone;
}

uint32_t KeyAssignManager::getKeyAssignGroup(uint32_t tag) { return tagOk(tag) ? kTags[tag].group : kKeyAssignManagerNone; }

const char* KeyAssignManager::getKeyAssignTagName(uint32_t tag) {
    return tagOk(tag) ? kTags[tag].name : nullptr;
}

const KeyAssignManager::KeyAssignData* KeyAssignManager::getKeyAssignData(uint32_t tag) const {
    if (!reportTag(tag, "KeyAssignManager::getKeyAssignData")) return nullptr;
    return &m_keyAssignData[tag];
}

KeyAssignManager::KeyAssignData* KeyAssignManager::getKeyAssignDataPtr(uint32_t tag) {
    if (!reportTag(tag, "KeyAssignManager::getKeyAssignDataPtr")) return nullptr;
    return &m_keyAssignData[tag];
}

void KeyAssignManager::setKeyAssignData(uint32_t tag, const KeyAssignData& data) {
    if (!reportTag(tag, "KeyAssignManager::setKeyAssignData")) return;
    m_keyAssignData[tag] = data;
}

bool KeyAssignManager::setKeyAssignCode(uint32_t tag, uint32_t device, uint32_t code) {
    if (!tagOk(tag) || device >= kDeviceCount) return false;
    setField(g_present[tag], device, code);
    setField(m_keyAssignData[tag], device, code);
    return true;
}

void KeyAssignManager::loadKeyAssign(brisal::IAppProfile& profile) {
    for (uint32_t tag = 0; tag < kTagCount; ++tag) {
        for (uint32_t device = 0; device < kDeviceCount; ++device) {
            const int def = static_cast<int>(field(kTags[tag].defaults, device));
            const uint32_t code =
                static_cast<uint32_t>(profile.getInt(kTags[tag].name, kDeviceKeys[device], def));
            setKeyAssignCode(tag, device, code);
        }
    }
}

void KeyAssignManager::saveKeyAssign(brisal::IAppProfile& profile) const {
    for (uint32_t tag = 0; tag < kTagCount; ++tag) {
        for (uint32_t device = 0; device < kDeviceCount; ++device) {
            profile.setInt(kTags[tag].name, kDeviceKeys[device],
                           static_cast<int>(field(g_present[tag], device)));
        }
    }
}

void KeyAssignManager::loadKeyAssign() {
    if (brisal::QVFramework* fw = brisal::QVFramework::instance()) loadKeyAssign(fw->getProfile());
}

void KeyAssignManager::saveKeyAssign() const {
    if (brisal::QVFramework* fw = brisal::QVFramework::instance()) saveKeyAssign(fw->getProfile());
}

bool KeyAssignManager::isEnableKeyAssgin(uint32_t tag) {
    if (!reportTag(tag, "KeyAssignManager::isEnableKeyAssgin")) return false;
    return kTags[tag].assignable != 0;
}

bool KeyAssignManager::getTagsInGroup(uint32_t group, std::vector<uint32_t>* out) {
    if (group >= kGroupCount) return false;
    for (uint32_t tag = 0; tag < kTagCount; ++tag)
        if (kTags[tag].group == group) out->push_back(tag);
    return true;
}

bool KeyAssignManager::getReservedKeys(uint32_t tag, std::vector<uint32_t>* out) {
    if (!tagOk(tag)) return false;
    out->assign(std::begin(kReservedKeys), std::end(kReservedKeys));
    return true;
}

bool KeyAssignManager::getReservedMouseButtons(uint32_t tag, std::vector<uint32_t>* out) {
    if (!tagOk(tag)) return false;
    out->clear();
    return true;
}

bool KeyAssignManager::getReservedPadButtons(uint32_t tag, std::vector<uint32_t>* out) {
    if (!tagOk(tag)) return false;
    out->clear();
    for (uint32_t b = 0; b < 32; ++b)
        if (kTags[tag].reservedPadButtons & (1u << b)) out->push_back(b);
    return true;
}

bool KeyAssignManager::isSameKeyAssignGroup(uint32_t a, uint32_t b) {
    return tagOk(a) && tagOk(b) && kTags[a].group == kTags[b].group;
}

bool KeyAssignManager::isSameDefaultKeyAssignCode(uint32_t a, uint32_t b, uint32_t device) {
    if (!tagOk(a) || !tagOk(b) || device >= kDeviceCount) return false;
    return field(kTags[a].defaults, device) == field(kTags[b].defaults, device);
}

bool KeyAssignManager::isSameDefaultKeyAssginController(uint32_t a, uint32_t b) {
    const bool okA = reportTag(a, "KeyAssignManager::isSameDefaultKeyAssginController");
    const bool okB = reportTag(b, "KeyAssignManager::isSameDefaultKeyAssginController");
    return okA && okB && kTags[a].defaults.controller == kTags[b].defaults.controller;
}

bool KeyAssignManager::isSameDefaultKeyAssginKeyboardMouse(uint32_t a, uint32_t b) {
    const bool okA = reportTag(a, "KeyAssignManager::isSameDefaultKeyAssginKeyboardMouse");
    const bool okB = reportTag(b, "KeyAssignManager::isSameDefaultKeyAssginKeyboardMouse");
    return okA && okB && kTags[a].defaults.keyboard == kTags[b].defaults.keyboard &&
           kTags[a].defaults.mouse == kTags[b].defaults.mouse;
}

bool KeyAssignManager::isKeyAssignChanged(uint32_t tag, uint32_t device) const {
    if (!tagOk(tag) || device >= kDeviceCount) return false;
    return field(g_present[tag], device) != field(kTags[tag].defaults, device);
}

bool KeyAssignManager::hasDefaultKeyboardMouse(uint32_t tag) {
    if (!tagOk(tag)) return false;
    return kTags[tag].defaults.keyboard != kKeyboardNone || kTags[tag].defaults.mouse != kMouseNone;
}

bool KeyAssignManager::hasKeyboardMouse(uint32_t tag) const {
    if (!tagOk(tag)) return false;
    return isValidCode(kKeyboard, g_present[tag].keyboard) || isValidCode(kMouse, g_present[tag].mouse);
}

bool KeyAssignManager::isBattleCommandAssignChanged() const {
    for (uint32_t tag : kBattleCommandTags)
        if (isKeyAssignChanged(tag, kController)) return true;
    return false;
}
