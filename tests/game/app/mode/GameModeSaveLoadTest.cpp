// The save point's menu: its lines, and the outcome of each save or load run
// (saved, backed out, failed, loaded, damaged, vanished) for the mode and the
// running game.
#include "game/app/mode/GameModeSaveLoad.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/GameModeUtil.h"
#include "game/data/system/SystemMessageXml.h"
#include "game/event/BalloonSelect.h"
#include "game/field/chara/FMCharacterCore.h"
#include "game/field/world/FMEntityAccess.h"
#include "game/field/world/FMWorld.h"
#include "game/save/SaveLoadDialogFixture.h"
#include "game/save/SystemData.h"
#include "game/save/UserDataBinder.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataManager.h"
#include "game/save/UserDataMoney.h"
#include "platform/DebugOutput.h"

namespace {

using namespace saveloadtest;

class GameModeSaveLoadTest : public SaveLoadDialogTest {
protected:
    void SetUp() override {
        SaveLoadDialogTest::SetUp();
        UserDataManager::initialize(true);
    }
    void TearDown() override {
        UserDataManager::initialize(true);
        SystemData::initialize();
        SaveLoadDialogTest::TearDown();
    }
    void writeGame(std::uint32_t money) {
        UserDataMoney::setMoney(std::int32_t(money));
        UserDataBinder binder;
        binder.reserveBuffers();
        ASSERT_TRUE(binder.saveBeforeUser(false));
        SaveData::SaveDataInfo info;
        info.SetName("GameData00");
        manager.Save("GameData00", &binder.userImage(), &info);
        manager.join();
        ASSERT_EQ(manager.getStatus(), SaveLoadManager::kSaved);
    }
    void step(GameModeSaveLoad& m) {
        m.handleInputs(kDt);
        m.update(kDt);
        QVInputManager::clearForceButtons();
    }
    bool stepUntil(GameModeSaveLoad& m, const std::function<bool()>& done, int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step(m);
        }
        return done();
    }
    // Picks the menu line with that value once the menu takes input.
    void pick(GameModeSaveLoad& m, std::uint32_t value) {
        BalloonSelect* menu = m.getMenu();
        ASSERT_TRUE(stepUntil(m, [&] { return !menu->isFading() && menu->isEnabled(); }));
        const auto& values = m.getLineValues();
        const auto it = std::find(values.begin(), values.end(), value);
        ASSERT_NE(it, values.end());
        menu->setCursor(std::int32_t(it - values.begin()));
        step(m);
        menu->getMenu()->requestMouseDecide();
        step(m);
    }
    bool stepToList(GameModeSaveLoad& m) {
        return stepUntil(m, [&] {
            SaveLoadDialog* d = m.getDialog();
            return d && topState(*d) == SaveData::kStateSelectList && list(*d)->GetController()->isFlag(0) &&
                   !d->GetWindowSet()->GetDialogGroup()->IsFadePlaying();
        });
    }
};

TEST_F(GameModeSaveLoadTest, MenuLinesFollowTheStory) {
    {
        GameModeSaveLoad m(nullptr, nullptr);
        m.initialize();
        step(m);
        EXPECT_EQ(m.getLineValues(), (std::vector<std::uint32_t>{0, 1, 10, 9, 14}));
    }
    UserDataEvent::setEventFlag(1, 2);
    UserDataEvent::setExecFlag(1623, 1);
    SystemData::record().eventFlag[0] = 0;
    GameModeSaveLoad m(nullptr, nullptr);
    m.initialize();
    step(m);
    EXPECT_EQ(m.getLineValues(), (std::vector<std::uint32_t>{0, 1, 10, 7, 5, 9, 14}));
    EXPECT_EQ(SystemData::record().eventFlag[0], 1) << "the system data's first flag follows the story";
}

TEST_F(GameModeSaveLoadTest, CancellingTheMenuOrRefusingToQuitEndsTheMode) {
    {
        GameModeSaveLoad m(nullptr, nullptr);
        m.initialize();
        ASSERT_TRUE(stepUntil(m, [&] { return !m.getMenu()->isFading(); }));
        step(m);
        QVInputManager::setForceButton(QVInputManager::convertDecideCancel(18), true);
        step(m);
        ASSERT_TRUE(stepUntil(
            m, [&] { return m.isEnding(); }, 5));
    }
    GameModeSaveLoad m(nullptr, nullptr);
    m.initialize();
    pick(m, GameModeSaveLoad::kLineQuit);
    ASSERT_TRUE(stepUntil(m, [&] { return m.getMode() == GameModeSaveLoad::kModeConfirm; }));
    step(m);
    EXPECT_EQ(m.getYesNo()->getCursorValue(), 1) << "the question starts on no";
    ASSERT_TRUE(stepUntil(m, [&] { return !m.getYesNo()->isFading(); }));
    step(m);
    m.getYesNo()->getMenu()->requestMouseDecide();
    step(m);
    EXPECT_EQ(m.getYesNo()->getResult(), 0);
    ASSERT_TRUE(stepUntil(
        m, [&] { return m.isEnding(); }, 5));
}

TEST_F(GameModeSaveLoadTest, ASaveIntoNewDataEndsTheMode) {
    GameModeSaveLoad m(nullptr, nullptr);
    m.initialize();
    pick(m, GameModeSaveLoad::kLineSave);
    ASSERT_TRUE(stepToList(m));
    list(*m.getDialog())->GetController()->requestMouseDecide();
    ASSERT_TRUE(stepUntil(m, [&] { return m.isEnding(); }));
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kSaved);
    EXPECT_TRUE(slotOnDisk("GameData00"));
}

// Each load outcome: what the mode does next and whether the running game
// (its money here) changed.
TEST_F(GameModeSaveLoadTest, LoadOutcomes) {
    enum class Spoil { None, Damage, Vanish, ReadFault };
    struct Case {
        const char* name;
        Spoil spoil;
        bool ends;
        std::uint32_t nextMode;
        std::int32_t money;
    };
    const Case cases[] = {
        {"loaded", Spoil::None, true, 0, 4321},
        {"damaged: notice, back to the menu, game kept", Spoil::Damage, false,
         GameModeSaveLoad::kModeDataModified, 5},
        {"vanished: the mode ends", Spoil::Vanish, true, 0, 5},
        {"read fault: the mode ends", Spoil::ReadFault, true, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeGame(4321);
        GameModeUtil::FieldTransition pending;
        pending.mapId = 12;
        pending.values[0] = 3;
        GameModeUtil::setFieldTransition(pending);
        if (c.spoil == Spoil::Damage) {
            const fs::path file = saveRoot / "GameData00" / "data.dat";
            Bytes bytes = readSlotFile(file);
            for (std::size_t i = 256; i < bytes.size(); i += 7) bytes[i] ^= 0x5A;
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        UserDataMoney::setMoney(5);
        GameModeSaveLoad m(nullptr, nullptr);
        m.initialize();
        pick(m, GameModeSaveLoad::kLineLoad);
        ASSERT_TRUE(stepToList(m));
        if (c.spoil == Spoil::Vanish) fs::remove_all(saveRoot / "GameData00");
        if (c.spoil == Spoil::ReadFault)
            platform::injectFileFault(platform::FileOp::Read, "GameData00", platform::FileError::Other);
        list(*m.getDialog())->GetController()->requestMouseDecide();
        ASSERT_TRUE(stepUntil(m, [&] {
            return m.isEnding() || m.getMode() == GameModeSaveLoad::kModeDataModified ||
                   m.getMode() == GameModeSaveLoad::kModeVersionMismatch;
        }));
        EXPECT_EQ(m.isEnding(), c.ends);
        if (!c.ends) {
            EXPECT_EQ(m.getMode(), c.nextMode);
            // The player reads the notice to its end.
            balloontest::decidePressed() = true;
            ASSERT_TRUE(stepUntil(m, [&] { return m.getMode() == GameModeSaveLoad::kModeMenu; }));
            step(m);
            EXPECT_TRUE(m.getMenu()->isEnabled()) << "the menu takes input again";
            EXPECT_FALSE(m.isEnding());
            balloontest::decidePressed() = false;
        }
        EXPECT_EQ(UserDataMoney::getMoney(), c.money);
        // Only a loaded scene starts without a field change under way.
        const bool loaded = c.spoil == Spoil::None;
        EXPECT_EQ(GameModeUtil::getFieldTransition().mapId, loaded ? -1 : 12);
        EXPECT_EQ(GameModeUtil::getFieldTransition().values[0], loaded ? 0 : 3);
        GameModeUtil::resetFieldTransition();
        platform::takeShownMessageBoxes();
        platform::clearFileFaults();
        fs::remove_all(saveRoot / "GameData00");
    }
}

TEST_F(GameModeSaveLoadTest, TheFieldWorldsMenuFlagIsClearWhileTheMenuExists) {
    FMWorld world;
    FMEntityAccess::setWorld(&world);
    for (bool before : {true, false}) {
        world.setMenuFlag(before);
        {
            GameModeSaveLoad m(nullptr, nullptr);
            EXPECT_FALSE(world.getMenuFlag());
            m.initialize();
            step(m);
            EXPECT_FALSE(world.getMenuFlag());
        }
        EXPECT_EQ(world.getMenuFlag(), before);
    }
    FMEntityAccess::setWorld(nullptr);
    GameModeSaveLoad withoutField(nullptr, nullptr);  // no field world: nothing to keep
}

std::uint32_t gSaveLoadTestCostumeKind = 0xFFFFFFFFu;

TEST_F(GameModeSaveLoadTest, CostumeChangeAsksForTheCostumeModeAndRemovesTheFieldsNpcs) {
    static int released = 0;
    released = 0;
    FMCharacterCore characters;
    characters.setNpcRelease([](FMICharacter*) { ++released; });
    characters.npcs = {reinterpret_cast<FMICharacter*>(&characters), nullptr,
                       reinterpret_cast<FMICharacter*>(&released)};
    FMEntityAccess::setCharacterCore(&characters);
    GameModeFactory::registerCreator(26, [](GameModeManager*, const GAMEMODE_CREATE_DATA& data) -> IGameMode* {
        gSaveLoadTestCostumeKind = data.menuKind;
        return nullptr;
    });

    GameModeManager modes;
    GameModeSaveLoad m(&modes, nullptr);
    m.initialize();
    pick(m, GameModeSaveLoad::kLineCostume);
    ASSERT_TRUE(stepUntil(m, [&] { return modes.queuedRequests(0) > 0; }, 5));
    EXPECT_EQ(released, 2) << "every NPC goes back to its maker";
    EXPECT_EQ(characters.getNpcCount(), 0);
    platform::DebugCapture quiet;
    modes.flushRequests();
    EXPECT_EQ(gSaveLoadTestCostumeKind, 0u) << "the costume flag is set (menu kind 0)";

    GameModeFactory::unregisterCreator(26);
    FMEntityAccess::setCharacterCore(nullptr);
}

}  // namespace
