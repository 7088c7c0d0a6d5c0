#pragma once
// The player's key assignment: for each of 112 assignable actions one
// keyboard key, one mouse button and one controller button, with the
// built-in defaults, the groups the key-assignment screen shows, and the
// settings-profile sections the assignment is kept in.
#include <cstdint>
#include <vector>

#include "framework/core/QVSingleton.h"

namespace brisal {
class IAppProfile;
}

class KeyAssignManager : public brisal::QVSingleton<KeyAssignManager> {
public:
    static constexpr uint32_t kTagCount = 112;
    static constexpr uint32_t kNone = ~0u;
    // Codes that stand for nothing, by device.
    static constexpr uint32_t kKeyboardNone = 106;
    static constexpr uint32_t kMouseNone = 5;
    static constexpr uint32_t kPadDecide = 17;
    static constexpr uint32_t kPadCancel = 18;
    static constexpr uint32_t kGroupCount = 11;

    enum Device : uint32_t { kKeyboard = 0, kMouse = 1, kController = 2, kDeviceCount = 3 };

    struct KeyAssignData {
        uint32_t keyboard;
        uint32_t mouse;
        uint32_t controller;
    };

    KeyAssignManager();
    ~KeyAssignManager() override;

    uint32_t getKeyAssignCode(uint32_t tag, uint32_t device) const;
    static uint32_t getDefaultKeyAssignCode(uint32_t tag, uint32_t device);
    // The code when it names a key, button or logical button that exists,
    // else kNone. Codes read from the profile are stored as read; every
    // table lookup goes through this.
    uint32_t getValidKeyAssignCode(uint32_t tag, uint32_t device) const;
    static bool isValidCode(uint32_t device, uint32_t code);
    static uint32_t getKeyAssignGroup(uint32_t tag);
    static const char* getKeyAssignTagName(uint32_t tag);
    const KeyAssignData* getKeyAssignData(uint32_t tag) const;
    KeyAssignData* getKeyAssignDataPtr(uint32_t tag);
    void setKeyAssignData(uint32_t tag, const KeyAssignData& data);
    bool setKeyAssignCode(uint32_t tag, uint32_t device, uint32_t code);

    // The framework's settings profile; without a framework nothing happens.
    void loadKeyAssign();
    void saveKeyAssign() const;
    void loadKeyAssign(brisal::IAppProfile& profile);
    void saveKeyAssign(brisal::IAppProfile& profile) const;

    static bool isEnableKeyAssgin(uint32_t tag);
    static bool getTagsInGroup(uint32_t group, std::vector<uint32_t>* out);
    static bool getReservedKeys(uint32_t tag, std::vector<uint32_t>* out);
    static bool getReservedMouseButtons(uint32_t tag, std::vector<uint32_t>* out);
    static bool getReservedPadButtons(uint32_t tag, std::vector<uint32_t>* out);
    static bool isSameKeyAssignGroup(uint32_t a, uint32_t b);
    static bool isSameDefaultKeyAssignCode(uint32_t a, uint32_t b, uint32_t device);
    static bool isSameDefaultKeyAssginController(uint32_t a, uint32_t b);
    static bool isSameDefaultKeyAssginKeyboardMouse(uint32_t a, uint32_t b);
    bool isKeyAssignChanged(uint32_t tag, uint32_t device) const;
    static bool hasDefaultKeyboardMouse(uint32_t tag);
    // Counts only codes that name a key or button.
    bool hasKeyboardMouse(uint32_t tag) const;
    bool isBattleCommandAssignChanged() const;

    // Stick directions into the input manager's fixed keyboard and mouse
    // tables. Modes: 0 field move, 1 field-map move, 2 battle help keys on
    // the diagonals, 3 photo mode. A tag of -1 leaves its slot alone.
    void applyStickKeyAssign(int mode) const;
    void applyRightStickKeyAssign(int mode) const;
    void applyLeftStickKeyAssignTags(int up, int down, int left, int right) const;
    void applyDiagonalKeyAssignTags(int a, int b, int c, int d) const;
    void applyRightStickKeyAssignTags(int up, int down, int left, int right) const;
    static void clearStickKeyAssign();
    static void clearRightStickKeyAssign();

private:
    std::vector<KeyAssignData> m_keyAssignData;
};
