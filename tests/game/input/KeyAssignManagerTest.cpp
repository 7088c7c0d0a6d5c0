#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/core/AppProfile.h"
#include "framework/input/QVInputManager.h"
#include "game/input/KeyAssignManager.h"
#include "platform/DebugOutput.h"

namespace {

class MemoryProfile : public brisal::IAppProfile {
public:
    int getInt(const char* section, const char* key, int def) override {
        auto it = values.find(std::string(section) + "/" + key);
        return it == values.end() ? def : it->second;
    }
    void setInt(const char* section, const char* key, int value) override {
        values[std::string(section) + "/" + key] = value;
    }
    std::map<std::string, int> values;
};

constexpr uint32_t kAttack = 68;

TEST(KeyAssignManager, ProfileRoundTripWithDefaultsAndOutOfRangeCodes) {
    MemoryProfile empty;
    {
        KeyAssignManager manager;
        manager.loadKeyAssign(empty);
        for (uint32_t tag = 0; tag < KeyAssignManager::kTagCount; ++tag) {
            for (uint32_t d = 0; d < KeyAssignManager::kDeviceCount; ++d) {
                ASSERT_EQ(manager.getKeyAssignCode(tag, d),
                          KeyAssignManager::getDefaultKeyAssignCode(tag, d));
                EXPECT_FALSE(manager.isKeyAssignChanged(tag, d));
            }
        }
        EXPECT_FALSE(manager.isBattleCommandAssignChanged());
    }

    MemoryProfile profile;
    profile.setInt("KEY_ASSIGN_FIELD_MOVE_UP", "keyboard", 500);
    profile.setInt("KEY_ASSIGN_FIELD_MOVE_UP", "mouse", 5);
    profile.setInt("KEY_ASSIGN_BASIC_OK", "mouse", 9);
    profile.setInt("KEY_ASSIGN_BASIC_OK", "controller", 16);
    profile.setInt("KEY_ASSIGN_BASIC_CANCEL", "controller", 18);
    profile.setInt("KEY_ASSIGN_BASIC_CONFIRM", "keyboard", -3);
    KeyAssignManager manager;
    manager.loadKeyAssign(profile);
    // Stored as read, but only codes that name something count.
    EXPECT_EQ(manager.getKeyAssignCode(37, KeyAssignManager::kKeyboard), 500u);
    EXPECT_EQ(manager.getKeyAssignData(37)->keyboard, 500u);
    struct Case {
        uint32_t tag, device, valid;
    };
    const Case cases[] = {
        {37, KeyAssignManager::kKeyboard, KeyAssignManager::kNone},
        {0, KeyAssignManager::kMouse, KeyAssignManager::kNone},
        {0, KeyAssignManager::kController, KeyAssignManager::kNone},
        {1, KeyAssignManager::kController, 18},
        {3, KeyAssignManager::kKeyboard, KeyAssignManager::kNone},
        {2, KeyAssignManager::kKeyboard, 63},
        {82, KeyAssignManager::kMouse, KeyAssignManager::kNone},
    };
    for (const Case& c : cases) EXPECT_EQ(manager.getValidKeyAssignCode(c.tag, c.device), c.valid) << c.tag;
    EXPECT_FALSE(manager.hasKeyboardMouse(37));  // 500 and "none"
    EXPECT_TRUE(KeyAssignManager::hasDefaultKeyboardMouse(37));

    MemoryProfile saved;
    manager.saveKeyAssign(saved);
    EXPECT_EQ(saved.values.size(), KeyAssignManager::kTagCount * 3);
    EXPECT_EQ(saved.values["KEY_ASSIGN_FIELD_MOVE_UP/keyboard"], 500);
    EXPECT_EQ(saved.values["KEY_ASSIGN_BASIC_CONFIRM/keyboard"], -3);
    EXPECT_EQ(saved.values["KEY_ASSIGN_BATTLE_POSE/mouse"], -1);
    KeyAssignManager again;
    again.loadKeyAssign(saved);
    for (uint32_t tag = 0; tag < KeyAssignManager::kTagCount; ++tag)
        for (uint32_t d = 0; d < KeyAssignManager::kDeviceCount; ++d)
            ASSERT_EQ(again.getKeyAssignCode(tag, d),
                      saved.values[std::string(KeyAssignManager::getKeyAssignTagName(tag)) +
                                   (d == 0   ? "/keyboard"
                                    : d == 1 ? "/mouse"
                                             : "/controller")]);
}

TEST(KeyAssignManager, GroupsReservationsAndChanges) {
    KeyAssignManager manager;
    std::vector<uint32_t> list;
    EXPECT_TRUE(KeyAssignManager::getTagsInGroup(10, &list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(KeyAssignManager::getTagsInGroup(11, &list));
    ASSERT_TRUE(KeyAssignManager::getTagsInGroup(9, &list));
    EXPECT_EQ(list, (std::vector<uint32_t>{110, 111}));

    for (uint32_t tag : {0u, 57u, 111u}) {
        ASSERT_TRUE(KeyAssignManager::getReservedKeys(tag, &list));
        EXPECT_EQ(list, (std::vector<uint32_t>{101, 105, 22, 11, 63}));
    }
    EXPECT_FALSE(KeyAssignManager::getReservedKeys(112, &list));
    ASSERT_TRUE(KeyAssignManager::getReservedPadButtons(57, &list));
    EXPECT_EQ(list, (std::vector<uint32_t>{1, 2}));
    ASSERT_TRUE(KeyAssignManager::getReservedPadButtons(37, &list));
    EXPECT_TRUE(list.empty());

    EXPECT_FALSE(manager.setKeyAssignCode(3, 3, 1));
    EXPECT_FALSE(manager.setKeyAssignCode(112, 0, 1));
    const uint32_t attack = manager.getKeyAssignCode(kAttack, KeyAssignManager::kController);
    ASSERT_TRUE(manager.setKeyAssignCode(kAttack, KeyAssignManager::kController, attack + 1));
    EXPECT_TRUE(manager.isBattleCommandAssignChanged());
    ASSERT_TRUE(manager.setKeyAssignCode(kAttack, KeyAssignManager::kController, attack));
    EXPECT_FALSE(manager.isBattleCommandAssignChanged());

    EXPECT_EQ(manager.getKeyAssignCode(112, 0), KeyAssignManager::kNone);
    EXPECT_EQ(manager.getKeyAssignCode(0, 3), KeyAssignManager::kNone);
    EXPECT_EQ(KeyAssignManager::getKeyAssignGroup(112), KeyAssignManager::kNone);
    EXPECT_EQ(KeyAssignManager::getKeyAssignTagName(112), nullptr);
    EXPECT_STREQ(KeyAssignManager::getKeyAssignTagName(0), "KEY_ASSIGN_BASIC_OK");
    platform::DebugCapture log;
    EXPECT_EQ(manager.getKeyAssignData(112), nullptr);
    EXPECT_FALSE(KeyAssignManager::isEnableKeyAssgin(200));
    EXPECT_NE(log.text().find("KeyAssignManager::getKeyAssignData"), std::string::npos);
    EXPECT_NE(log.text().find("KeyAssignManager::isEnableKeyAssgin"), std::string::npos);
    EXPECT_TRUE(KeyAssignManager::isEnableKeyAssgin(37));
    EXPECT_FALSE(KeyAssignManager::isEnableKeyAssgin(0));
}

TEST(KeyAssignManager, SticksAndButtonsReachTheInputTables) {
    using brisal::QVInputManager;
    MemoryProfile profile;
    profile.setInt("KEY_ASSIGN_FIELD_MOVE_UP", "keyboard", 500);  // tag 37, out of range
    profile.setInt("KEY_ASSIGN_BASIC_CANCEL_RCLICK_ESC", "mouse", 9);
    KeyAssignManager manager;
    manager.loadKeyAssign(profile);
    QVInputManager::resetAssignTables();

    manager.applyStickKeyAssign(0);
    QVInputManager::mergeAssignTables();
    EXPECT_EQ(QVInputManager::getKeyboardCode(16), 106);  // the damaged code binds nothing
    EXPECT_EQ(
        QVInputManager::getKeyboardCode(17),
        static_cast<int32_t>(KeyAssignManager::getDefaultKeyAssignCode(39, KeyAssignManager::kKeyboard)));
    const int32_t leftBefore = QVInputManager::getKeyboardCode(19);

    // Mode 2 writes only the diagonals: keys 1..4 by default.
    manager.applyStickKeyAssign(2);
    QVInputManager::mergeAssignTables();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(QVInputManager::getKeyboardCode(24 + i), 52 + i);
    EXPECT_EQ(QVInputManager::getKeyboardCode(19), leftBefore);

    manager.applyRightStickKeyAssign(0);
    manager.applyLeftStickKeyAssignTags(-1, -1, 37, -1);
    // A fixed entry taken away stands one more rebuild in the request copy.
    QVInputManager::mergeAssignTables();
    QVInputManager::mergeAssignTables();
    EXPECT_EQ(QVInputManager::getKeyboardCode(19), 106);
    EXPECT_EQ(
        QVInputManager::getKeyboardCode(20),
        static_cast<int32_t>(KeyAssignManager::getDefaultKeyAssignCode(32, KeyAssignManager::kKeyboard)));
    KeyAssignManager::clearStickKeyAssign();
    KeyAssignManager::clearRightStickKeyAssign();
    QVInputManager::mergeAssignTables();
    QVInputManager::mergeAssignTables();
    for (int slot = 16; slot < 28; ++slot) EXPECT_EQ(QVInputManager::getKeyboardCode(slot), 106) << slot;

    // A cancel query binds the cancel tag's key (ESC); its damaged mouse
    // code binds nothing.
    QVInputManager::isButton(18, 0, "", false, true, false, -1);
    QVInputManager::mergeAssignTables();
    EXPECT_EQ(QVInputManager::getOverrideKeyboardAssignTbl(18), 63);
    EXPECT_EQ(QVInputManager::getOverrideMouseAssignTbl(18), -1);
    QVInputManager::resetAssignTables();
}

}  // namespace
