// Scripted dialog runs over a temporary save folder: the run mode, the
// player's inputs, the slots on disk and injected file faults against the
// final run status, the files left and the windows that opened.
#include "game/save/SaveLoadDialogFixture.h"

namespace {

using namespace saveloadtest;
using SaveData::WindowProgress;

TEST_F(SaveLoadDialogTest, NewDataTakesTheLowestFreeSlot) {
    writeSlot("GameData00", 100, 1);
    writeSlot("GameData01", 300, 2);
    writeSlot("GameData03", 200, 3);
    writeSlot("AutoSave", 400, 4, 2);
    SaveLoadDialog dialog;
    PushBackArray image;
    setImage(image, slotImage(77));
    ASSERT_TRUE(dialog.Boot(SaveLoadDialog::kUserSave, &image, nullptr));
    EXPECT_EQ(manager.getStatus(), 1);
    auto* progress = dialog.GetWindowSet()->Get<WindowProgress>(SaveData::kWindowProgress);
    frame(dialog);
    EXPECT_EQ(progress->GetShownMessage(), WindowProgress::kWaiting) << "the slot search waits visibly";

    ASSERT_TRUE(runToList(dialog));
    EXPECT_EQ(listNames(dialog),
              (std::vector<std::string>{"<new>", "GameData01", "GameData03", "GameData00"}))
        << "a save list shows no auto-save entry";
    EXPECT_EQ(list(dialog)->GetCursorSlotNumber(), 1) << "the cursor starts on the newest save";

    decideRow(dialog, 0);
    ASSERT_TRUE(runToIdle(dialog));
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kSaved);
    EXPECT_TRUE(slotOnDisk("GameData02"));
    EXPECT_EQ(loadMoney("GameData02"), 77);
    EXPECT_EQ(loadMoney("GameData01"), 2) << "nothing else was touched";
    EXPECT_TRUE(platform::takeShownMessageBoxes().empty());
}

TEST_F(SaveLoadDialogTest, OverwritingAsksWithTheCursorOnNo) {
    writeSlot("GameData00", 100, 5);
    SaveLoadDialog dialog;
    PushBackArray image;
    setImage(image, slotImage(9));
    ASSERT_TRUE(dialog.Boot(SaveLoadDialog::kUserSave, &image, nullptr));
    ASSERT_TRUE(runToList(dialog));
    ASSERT_EQ(listNames(dialog), (std::vector<std::string>{"<new>", "GameData00"}));

    decideRow(dialog, 1);
    frame(dialog);
    auto* menu = confirm(dialog);
    auto* overwrite = dialog.GetWindowSet()->Get<SaveData::WindowOverwrite>(SaveData::kWindowOverwrite);
    auto* message = dialog.GetWindowSet()->Get<SaveData::WindowMessage>(SaveData::kWindowMessage);
    EXPECT_EQ(menu->GetCursorValue(), 1) << "the question starts on no";
    EXPECT_TRUE(overwrite->GetVisibleFlag());
    EXPECT_EQ(message->GetMessageNumber(), 14);

    chooseLine(dialog, menu, 1);  // no
    ASSERT_TRUE(runToList(dialog));
    EXPECT_FALSE(overwrite->GetVisibleFlag());
    EXPECT_EQ(list(dialog)->GetCursorSlotNumber(), 0) << "the cursor stays where it was";
    EXPECT_EQ(loadMoney("GameData00"), 5);

    decideRow(dialog, 1);
    frame(dialog);
    chooseLine(dialog, menu, 0);  // yes
    ASSERT_TRUE(runToIdle(dialog));
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kSaved);
    EXPECT_EQ(loadMoney("GameData00"), 9);
    EXPECT_FALSE(slotOnDisk("GameData01")) << "no new slot was made";
}

// Backing out of the slot list, alone and in combined runs.
TEST_F(SaveLoadDialogTest, BackingOutLeavesTheCancelStatus) {
    writeSlot("GameData00", 100, 5);
    struct Case {
        int mode;
        bool withSystem;
        std::int32_t status;
        bool systemWritten;
    };
    const Case cases[] = {
        {SaveLoadDialog::kUserSave, false, SaveLoadDialog::kStatusSaveCancelled, false},
        {SaveLoadDialog::kUserLoad, false, SaveLoadDialog::kStatusLoadCancelled, false},
        // The system-data save below is dropped with the list.
        {SaveLoadDialog::kUserSave, true, SaveLoadDialog::kStatusSaveCancelled, false},
        // The system-data load below still runs; there is no system data.
        {SaveLoadDialog::kUserLoad, true, SaveLoadManager::kNothing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " system " << c.withSystem);
        SaveLoadDialog dialog;
        PushBackArray user, system;
        setImage(user, slotImage(1));
        setImage(system, slotImage(2));
        if (c.mode == SaveLoadDialog::kUserLoad) {
            user.resize(4096, 0);
            system.resize(4096, 0);
        }
        ASSERT_TRUE(dialog.Boot(c.mode, &user, c.withSystem ? &system : nullptr));
        ASSERT_TRUE(runToList(dialog));
        cancelList(dialog);
        ASSERT_TRUE(runToIdle(dialog));
        EXPECT_EQ(manager.getStatus(), c.status);
        EXPECT_EQ(slotOnDisk("SystemData"), c.systemWritten);
        EXPECT_EQ(loadMoney("GameData00"), 5);
    }
}

TEST_F(SaveLoadDialogTest, AFailedWriteShowsTheErrorAndTheOldSlotStillLoads) {
    writeSlot("GameData00", 100, 5);
    SaveLoadDialog dialog;
    PushBackArray image;
    setImage(image, slotImage(6));
    ASSERT_TRUE(dialog.Boot(SaveLoadDialog::kUserSave, &image, nullptr));
    ASSERT_TRUE(runToList(dialog));
    platform::injectFileFault(platform::FileOp::Write, "GameData00", platform::FileError::Other);
    decideRow(dialog, 1);
    frame(dialog);
    chooseLine(dialog, confirm(dialog), 0);
    ASSERT_TRUE(runToIdle(dialog));
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kSaveFailed);
    EXPECT_EQ(platform::takeShownMessageBoxes().size(), 1u);
    EXPECT_EQ(loadMoney("GameData00"), 5);
}

// A combined run reports the user data's failure although the system data
// after it was written.
TEST_F(SaveLoadDialogTest, ACombinedRunKeepsItsFirstFailure) {
    SaveLoadDialog dialog;
    PushBackArray user, system;
    setImage(user, slotImage(6));
    setImage(system, slotImage(7));
    ASSERT_TRUE(dialog.Boot(SaveLoadDialog::kUserSave, &user, &system));
    ASSERT_TRUE(runToList(dialog));
    platform::injectFileFault(platform::FileOp::Write, "GameData00", platform::FileError::Other);
    decideRow(dialog, 0);
    ASSERT_TRUE(runToIdle(dialog));
    EXPECT_TRUE(slotOnDisk("SystemData")) << "the system data still went out";
    EXPECT_FALSE(slotOnDisk("GameData00"));
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kSaveFailed);

    // The same run without a fault reads as saved.
    platform::takeShownMessageBoxes();
    ASSERT_TRUE(dialog.Boot(SaveLoadDialog::kUserSave, &user, &system));
    ASSERT_TRUE(runToList(dialog));
    decideRow(dialog, 0);
    ASSERT_TRUE(runToIdle(dialog));
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kSaved);
    EXPECT_TRUE(slotOnDisk("GameData00"));
}

// A failed slot search may have missed a slot: no new-data entry then, so
// nothing can be overwritten without the question.
TEST_F(SaveLoadDialogTest, AFailedSlotSearchOffersNoNewData) {
    writeSlot("GameData00", 100, 5);
    writeSlot("GameData01", 200, 6);
    SaveLoadDialog dialog;
    PushBackArray image;
    setImage(image, slotImage(1));
    platform::injectFileFault(platform::FileOp::Open, "GameData00", platform::FileError::Other);
    ASSERT_TRUE(dialog.Boot(SaveLoadDialog::kUserSave, &image, nullptr));
    ASSERT_TRUE(runToList(dialog));
    EXPECT_EQ(listNames(dialog), (std::vector<std::string>{"GameData01"}));
    cancelList(dialog);
    ASSERT_TRUE(runToIdle(dialog));
    EXPECT_EQ(loadMoney("GameData00"), 5);
}

TEST_F(SaveLoadDialogTest, LoadListsAutoSaveAndReadsTheChosenSlot) {
    writeSlot("GameData00", 100, 5);
    writeSlot("AutoSave", 900, 8, 2);
    SaveLoadDialog dialog;
    PushBackArray image;
    image.reserve(4096);
    image.resize(4096, 0);
    ASSERT_TRUE(dialog.Boot(SaveLoadDialog::kUserLoad, &image, nullptr));
    ASSERT_TRUE(runToList(dialog));
    EXPECT_EQ(listNames(dialog), (std::vector<std::string>{"AutoSave", "GameData00"}));
    EXPECT_EQ(list(dialog)->GetCursorEntry()->kind, SaveData::DataManager::kKindAutoSave)
        << "the newer auto-save takes the cursor";
    decideRow(dialog, 1);
    ASSERT_TRUE(runToIdle(dialog));
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kLoaded);
    const Bytes expected = slotImage(5);
    EXPECT_EQ(Bytes(image.data, image.data + expected.size()), expected);
}

// An empty load list shows its no-data row; deciding there asks for
// nothing, and backing out ends the run.
TEST_F(SaveLoadDialogTest, AnEmptyLoadListStartsNoLoad) {
    SaveLoadDialog dialog;
    PushBackArray image;
    image.resize(4096, 0);
    ASSERT_TRUE(dialog.Boot(SaveLoadDialog::kUserLoad, &image, nullptr));
    ASSERT_TRUE(runToList(dialog));
    EXPECT_TRUE(list(dialog)->GetEntries().empty());
    EXPECT_TRUE(list(dialog)->GetItem(0)->IsVisible()) << "the no-data row";
    EXPECT_FALSE(list(dialog)->GetItem(1)->IsVisible());
    decideRow(dialog, 0);
    for (int i = 0; i < 10; ++i) frame(dialog);
    EXPECT_EQ(topState(dialog), SaveData::kStateSelectList);
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kNothing) << "the search's status: no load began";
    cancelList(dialog);
    ASSERT_TRUE(runToIdle(dialog));
    EXPECT_EQ(manager.getStatus(), SaveLoadDialog::kStatusLoadCancelled);
}

TEST_F(SaveLoadDialogTest, ExistenceChecks) {
    struct Case {
        int mode;
        bool slot;
        std::int32_t status;
    };
    const Case cases[] = {
        {SaveLoadDialog::kUserExist, false, SaveLoadManager::kNothing},
        {SaveLoadDialog::kUserExist, true, SaveLoadManager::kExists},
        {SaveLoadDialog::kSystemExist, false, SaveLoadManager::kNothing},
        {SaveLoadDialog::kPastExist, true, SaveLoadManager::kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        fs::remove_all(saveRoot / "GameData04");
        if (c.slot) writeSlot("GameData04", 1, 1);
        SaveLoadDialog dialog;
        ASSERT_TRUE(dialog.Boot(c.mode, nullptr, nullptr));
        EXPECT_EQ(dialog.GetStateManager()->GetSize(), 2u) << "the check above the common state";
        ASSERT_TRUE(runToIdle(dialog));
        EXPECT_EQ(manager.getStatus(), c.status);
    }
}

TEST_F(SaveLoadDialogTest, BootRefusesBusyStatusesAndUnknownModes) {
    SaveLoadDialog dialog;
    manager.setStatus(SaveLoadManager::kLoadRunning);
    EXPECT_FALSE(dialog.Boot(SaveLoadDialog::kUserExist, nullptr, nullptr));
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kLoadRunning);
    EXPECT_TRUE(dialog.GetStateManager()->IsEmpty());
    manager.setStatus(SaveLoadManager::kSaved);
    for (int mode : {7, 8, -1}) {
        EXPECT_FALSE(dialog.Boot(mode, nullptr, nullptr));
        EXPECT_TRUE(dialog.isIdle());
        EXPECT_EQ(manager.getStatus(), SaveLoadManager::kSaved);
        EXPECT_EQ(dialog.GetRunMode(), -1);
    }
}

TEST_F(SaveLoadDialogTest, DeletingFromTheSubMenuRefreshesTheList) {
    writeSlot("GameData00", 100, 5);
    writeSlot("GameData01", 200, 6);
    SaveLoadDialog dialog;
    PushBackArray image;
    setImage(image, slotImage(1));
    ASSERT_TRUE(dialog.Boot(SaveLoadDialog::kUserSave, &image, nullptr));
    ASSERT_TRUE(runToList(dialog));
    list(dialog)->SetCursorRow(1);  // GameData01, the newest
    QVInputManager::setForceButton(11, true);
    frame(dialog);
    ASSERT_EQ(topState(dialog), SaveData::kStateSubMenu);
    auto* sub = dialog.GetWindowSet()->Get<SaveData::WindowSubMenu>(SaveData::kWindowSubMenu);
    EXPECT_EQ(sub->GetBalloon()->getLineCount(), 2) << "sort and delete";
    chooseLine(dialog, sub, 1);
    ASSERT_TRUE(runUntil(dialog, [&] { return topState(dialog) == SaveData::kStateDelete; }));
    frame(dialog);
    EXPECT_EQ(listNames(dialog), (std::vector<std::string>{"GameData01", "GameData00"}))
        << "the delete list hides the new-data entry";
    list(dialog)->GetController()->requestMouseDecide();
    frame(dialog);
    frame(dialog);
    chooseLine(dialog, confirm(dialog), 0);
    ASSERT_TRUE(runUntil(dialog, [&] {
        return !slotOnDisk("GameData01") &&
               dialog.GetWindowSet()->Get<WindowProgress>(SaveData::kWindowProgress)->IsExist() == false;
    }));
    ASSERT_TRUE(
        runUntil(dialog, [&] { return listNames(dialog) == std::vector<std::string>{"GameData00"}; }));
    cancelList(dialog);
    ASSERT_TRUE(runToList(dialog));
    EXPECT_EQ(listNames(dialog), (std::vector<std::string>{"<new>", "GameData00"}));
    cancelList(dialog);
    ASSERT_TRUE(runToIdle(dialog));
    EXPECT_EQ(manager.getStatus(), SaveLoadDialog::kStatusSaveCancelled);
    EXPECT_TRUE(slotOnDisk("GameData00"));
}

TEST_F(SaveLoadDialogTest, SortingKeepsTheCursorSlotAndTheOrderForLaterLists) {
    writeSlot("GameData00", 300, 5);
    writeSlot("GameData07", 100, 6);
    SaveLoadDialog dialog;
    PushBackArray image;
    setImage(image, slotImage(1));
    ASSERT_TRUE(dialog.Boot(SaveLoadDialog::kUserSave, &image, nullptr));
    ASSERT_TRUE(runToList(dialog));
    ASSERT_EQ(listNames(dialog), (std::vector<std::string>{"<new>", "GameData00", "GameData07"}));
    list(dialog)->SetCursorRow(1);
    QVInputManager::setForceButton(11, true);
    frame(dialog);
    auto* sub = dialog.GetWindowSet()->Get<SaveData::WindowSubMenu>(SaveData::kWindowSubMenu);
    chooseLine(dialog, sub, 0);
    auto* sort = dialog.GetWindowSet()->Get<SaveData::WindowSortMenu>(SaveData::kWindowSortMenu);
    ASSERT_TRUE(runUntil(dialog, [&] { return topState(dialog) == SaveData::kStateSortMenu; }));
    chooseLine(dialog, sort, SaveData::DataManager::kSortNumber);
    ASSERT_TRUE(runToList(dialog));
    EXPECT_EQ(listNames(dialog), (std::vector<std::string>{"<new>", "GameData07", "GameData00"}));
    EXPECT_EQ(list(dialog)->GetCursorSlotNumber(), 0) << "the cursor follows its slot";
    cancelList(dialog);
    ASSERT_TRUE(runToIdle(dialog));

    SaveLoadDialog later;
    ASSERT_TRUE(later.Boot(SaveLoadDialog::kUserSave, &image, nullptr));
    ASSERT_TRUE(runToList(later));
    EXPECT_EQ(listNames(later), (std::vector<std::string>{"<new>", "GameData07", "GameData00"}));
}

}  // namespace
