// The clear-data save from the save point's menu (started at once): the
// save into a chosen slot followed by the system save, the message after a
// first clear, and the refusal that ends at once.
#include "game/save/ClearSaveGameMode.h"
#include "game/save/SaveLoadDialogFixture.h"
#include "game/save/SystemData.h"
#include "game/save/UserDataContent.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataManager.h"
#include "game/ui/MessageWindow.h"

namespace {

using namespace saveloadtest;

class ClearSaveGameModeTest : public SaveLoadDialogTest {
protected:
    void SetUp() override {
        SaveLoadDialogTest::SetUp();
        UserDataManager::initialize(true);
        SystemData::initialize();
        UserDataEvent::setEventFlag(1, 2);
    }
    void TearDown() override {
        UserDataManager::initialize(true);
        SystemData::initialize();
        SaveLoadDialogTest::TearDown();
    }
    void step(ClearSaveGameMode& m) {
        m.handleInputs(kDt);
        m.update(kDt);
        QVInputManager::clearForceButtons();
    }
    bool stepUntil(ClearSaveGameMode& m, const std::function<bool()>& done, int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step(m);
        }
        return done();
    }
    // Answers the question on screen once the choice takes input.
    void answer(ClearSaveGameMode& m, int line) {
        ASSERT_TRUE(stepUntil(m, [&] { return m.getChoice()->isEnabled() && !m.getChoice()->isFading(); }));
        // The choice holds a decision until a cursor key has been used.
        QVInputManager::setForceButton(14, true);
        step(m);
        m.getChoice()->setCursor(line);
        step(m);
        m.getChoice()->getMenu()->requestMouseDecide();
        step(m);
    }
};

TEST_F(ClearSaveGameModeTest, AFirstClearSavesTheGameThenTheSystemData) {
    ClearSaveGameMode m(nullptr, true);
    EXPECT_EQ(SystemData::getClearFlag(), 1);
    EXPECT_EQ(UserDataEvent::getEventFlag(1), 3) << "saved as cleared";
    EXPECT_TRUE(m.isFirstClear());
    answer(m, 0);
    ASSERT_TRUE(stepUntil(m, [&] {
        SaveLoadDialog* d = m.getDialog();
        return d && topState(*d) == SaveData::kStateSelectList && list(*d)->GetController()->isFlag(0) &&
               !d->GetWindowSet()->GetDialogGroup()->IsFadePlaying();
    }));
    list(*m.getDialog())->GetController()->requestMouseDecide();
    ASSERT_TRUE(stepUntil(m, [&] { return m.getMode() == ClearSaveGameMode::kFirstClearNotice; }));
    EXPECT_TRUE(slotOnDisk("GameData00"));
    EXPECT_TRUE(slotOnDisk("SystemData"));
    EXPECT_EQ(UserDataGlobal::record().clearCount, 1u);
    for (int i = 0; i < 100 && m.getMode() == ClearSaveGameMode::kFirstClearNotice; ++i) {
        QVInputManager::setForceButton(QVInputManager::convertDecideCancel(17), true);
        step(m);
    }
    ASSERT_TRUE(stepUntil(m, [&] { return m.getMode() == ClearSaveGameMode::kEnd; }));
    step(m);  // the end mode's entry
    EXPECT_EQ(UserDataEvent::getEventFlag(1), 2) << "back at its value before the offer";
}

TEST_F(ClearSaveGameModeTest, RefusingOrLeavingTheListEndsAtOnce) {
    {
        ClearSaveGameMode m(nullptr, true);
        answer(m, 1);
        ASSERT_TRUE(stepUntil(m, [&] { return m.getMode() == ClearSaveGameMode::kEnd; }));
        step(m);  // the end mode's entry
        EXPECT_EQ(m.getDialog(), nullptr) << "no save was offered";
        EXPECT_EQ(SystemData::getClearFlag(), 1) << "the clear flag stays set in memory";
        EXPECT_EQ(UserDataEvent::getEventFlag(1), 2);
    }
    ClearSaveGameMode m(nullptr, true);
    answer(m, 0);
    ASSERT_TRUE(stepUntil(m, [&] {
        SaveLoadDialog* d = m.getDialog();
        return d && topState(*d) == SaveData::kStateSelectList && list(*d)->GetController()->isFlag(0) &&
               !d->GetWindowSet()->GetDialogGroup()->IsFadePlaying();
    }));
    QVInputManager::setForceButton(QVInputManager::convertDecideCancel(18), true);
    step(m);
    ASSERT_TRUE(stepUntil(m, [&] { return m.getMode() == ClearSaveGameMode::kEnd; }));
    step(m);  // the end mode's entry
    EXPECT_EQ(UserDataGlobal::record().clearCount, 0u) << "the raised count was taken back";
    EXPECT_FALSE(slotOnDisk("GameData00"));
    EXPECT_FALSE(slotOnDisk("SystemData"));
}

}  // namespace
