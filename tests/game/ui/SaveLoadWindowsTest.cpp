// The save/load windows on their layouts: the progress window's minimum
// time and loading icon, the caption's queue of changes, the confirmation
// menu's refusal line, and the window set's look-ups.
#include "game/save/SaveLoadDialogFixture.h"
#include "game/data/TextData.h"
#include "game/ui/JText.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

namespace {

using namespace saveloadtest;
using SaveData::WindowProgress;

class SaveLoadWindowsTest : public SaveLoadDialogTest {
protected:
    void animateSet(SaveLoadDialog& d, float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDt) d.GetWindowSet()->Animate(kDt);
    }
};

TEST_F(SaveLoadWindowsTest, ProgressStaysBusyForItsMinimumTime) {
    SaveLoadDialog dialog;
    auto* progress = dialog.GetWindowSet()->Get<WindowProgress>(SaveData::kWindowProgress);
    ASSERT_NE(progress, nullptr);
    progress->SetMessage(WindowProgress::kSaving);
    progress->SetMessage(5);
    EXPECT_EQ(progress->GetShownMessage(), WindowProgress::kSaving) << "kind 5 changes nothing";

    progress->Enter();
    progress->Exit();  // the operation ended at once
    progress->Enter();
    EXPECT_TRUE(progress->IsPlay());
    animateSet(dialog, 1.4375f);
    EXPECT_TRUE(progress->IsPlay()) << "a 0.5 s fade-in holds the window for 1.5 s";
    animateSet(dialog, 0.125f);
    EXPECT_FALSE(progress->IsPlay());
    EXPECT_TRUE(progress->IsExist());
    progress->Exit();
    EXPECT_TRUE(progress->IsExist()) << "fading out";
    animateSet(dialog, 0.5f);
    EXPECT_FALSE(progress->IsExist());
    EXPECT_FALSE(dialog.GetWindowSet()->IsExist());
}

TEST_F(SaveLoadWindowsTest, TheLoadingIconStepsOnlyWhileShown) {
    SaveLoadDialog dialog;
    auto* progress = dialog.GetWindowSet()->Get<WindowProgress>(SaveData::kWindowProgress);
    progress->SetMessage(WindowProgress::kCreating);
    animateSet(dialog, 1.0f);
    EXPECT_EQ(progress->GetLoadingImage(), 0) << "hidden with the saving icon";

    progress->SetMessage(WindowProgress::kLoading);
    std::vector<int> seen;
    for (int frame = 0; frame < 40; ++frame) {
        animateSet(dialog, kDt);
        if (seen.empty() || seen.back() != progress->GetLoadingImage())
            seen.push_back(progress->GetLoadingImage());
    }
    ASSERT_GE(seen.size(), 6u);
    EXPECT_EQ((std::vector<int>(seen.begin(), seen.begin() + 6)), (std::vector<int>{0, 1, 2, 3, 4, 1}));
    EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 0), 0) << "never back to image 0";
}

TEST_F(SaveLoadWindowsTest, CaptionChangesPlayOncePerDistinctKind) {
    SaveLoadDialog dialog;
    auto* caption = dialog.GetWindowSet()->Get<SaveData::WindowCaption>(SaveData::kWindowCaption);
    ASSERT_NE(caption, nullptr);
    dialog.GetWindowSet()->GetDialogGroup()->Open();  // the caption changes while the dialog shows
    caption->SetCaption(0, false);
    caption->SetCaption(1, false);
    caption->SetCaption(0, false);
    EXPECT_EQ(caption->GetQueueSize(), 2u);
    caption->SetCaption(3, false);
    EXPECT_EQ(caption->GetQueueSize(), 2u) << "no such caption";
    animateSet(dialog, 2.0f);
    EXPECT_EQ(caption->GetCurrent(), 1);
    EXPECT_EQ(caption->GetQueueSize(), 0u);

    caption->SetCaption(1, false);  // already shown
    EXPECT_EQ(caption->GetQueueSize(), 0u);
    caption->SetCaption(2, true);
    EXPECT_EQ(caption->GetCurrent(), 2);
}

TEST_F(SaveLoadWindowsTest, TheWindowSetFindsWindowsByNumber) {
    SaveLoadDialog dialog;
    SaveData::WindowSet* set = dialog.GetWindowSet();
    for (int number = 1; number <= 9; ++number) {
        ASSERT_NE(set->GetWindow(number), nullptr) << number;
        EXPECT_EQ(set->GetWindow(number)->GetID(), number);
    }
    EXPECT_EQ(set->GetWindow(10), nullptr);
    EXPECT_EQ(set->GetGroup(3), nullptr);
    // A closed dialog group reports nothing, even with a visible caption.
    EXPECT_TRUE(set->GetWindow(SaveData::kWindowCaption)->GetVisibleFlag());
    EXPECT_FALSE(set->GetGroup(0)->IsExist());
    set->GetDialogGroup()->Open();
    EXPECT_TRUE(set->GetGroup(0)->IsExist()) << "the caption keeps the default: existing";
}

TEST_F(SaveLoadWindowsTest, ConfirmationMenuStartsOnNoAndItsSecondLineRefuses) {
    SaveLoadDialog dialog;
    auto* menu = confirm(dialog);
    menu->Initialize();
    EXPECT_EQ(menu->GetCursorValue(), 1);
    EXPECT_EQ(menu->GetBalloon()->getLineCount(), 2);
    menu->SetEnable(true);
    menu->Enter();
    ASSERT_TRUE(runUntil(dialog, [&] { return !menu->IsPlay(); }));
    menu->GetBalloon()->getMenu()->requestMouseDecide();
    dialog.handleInputs(kDt);
    EXPECT_EQ(menu->result, 1) << "deciding on no counts as a refusal";

    auto* sub = dialog.GetWindowSet()->Get<SaveData::WindowSubMenu>(SaveData::kWindowSubMenu);
    sub->SetItems({SaveData::WindowSubMenu::kItemDelete});
    ASSERT_EQ(sub->GetBalloon()->getLineCount(), 1);
    EXPECT_EQ(sub->GetBalloon()->getBalloonSelectLineValueData(0), 1);
}

// The slot information: a negative synthesis level hides its line; a party
// of nine moves the party block by 10 and the version line by 59.
TEST_F(SaveLoadWindowsTest, SlotInformationPlacesThePartyAndVersion) {
    SaveLoadDialog dialog;
    auto* info = dialog.GetWindowSet()->Get<SaveData::WindowInfo>(SaveData::kWindowInfo);
    UINode* root = dialog.GetWindowSet()->GetGroup(0)->GetLayout()->getRoot();
    UINode* party = root->findNode("top/info/party");
    UINode* version = root->findNode("top/info/version");
    UINode* level = root->findNode("top/info/mix_lv");
    ASSERT_TRUE(party && version && level);
    const float partyY = party->getPosition().y, versionY = version->getPosition().y;

    SaveData::SaveDataInfo record;
    record.params[68] = 0xFF;  // level -1
    for (int i = 0; i < 10; ++i) {
        record.params[77 + 2 * i] = i < 9 ? std::uint8_t(i) : 0xFF;
        record.params[78 + 2 * i] = i < 9 ? 5 : 0xFF;
    }
    info->SetInfo(record);
    EXPECT_FALSE(level->isVisible());
    EXPECT_FLOAT_EQ(party->getPosition().y, partyY + 10.0f);
    EXPECT_FLOAT_EQ(version->getPosition().y, versionY + 59.0f);

    record.params[68] = 4;
    record.params[77 + 18] = 9;
    record.params[78 + 18] = 5;
    info->SetInfo(record);
    EXPECT_TRUE(level->isVisible());
    EXPECT_FLOAT_EQ(party->getPosition().y, partyY);
    EXPECT_FLOAT_EQ(version->getPosition().y, versionY) << "a full party keeps the base position";
}

// Each shown party slot names its member through the party and character
// tables; a member whose character has no name shows an empty name, and a
// slot that turns empty keeps nothing of its last member.
TEST_F(SaveLoadWindowsTest, SlotInformationNamesThePartyMembers) {
    TextData::nameSources().partyChara = [](std::int32_t slot) { return slot == 3 ? 30 : slot == 1 ? 10 : 50; };
    TextData::nameSources().charaName = [](std::int32_t chara) {
        return chara == 30 ? 0x50002 : chara == 10 ? 0x50001 : -1;
    };
    SaveLoadDialog dialog;
    auto* info = dialog.GetWindowSet()->Get<SaveData::WindowInfo>(SaveData::kWindowInfo);
    UINode* party = dialog.GetWindowSet()->GetGroup(0)->GetLayout()->getRoot()->findNode("top/info/party");
    ASSERT_NE(party, nullptr);
    const auto name = [&](int slot) -> std::string {
        UINode* child = party->getChild(slot);
        UIText* text = child ? UI_findText(child, "name") : nullptr;
        return text && text->getJText() ? text->getJText()->getText() : "<none>";
    };

    SaveData::SaveDataInfo record;
    for (int i = 0; i < 10; ++i) record.params[77 + 2 * i] = 0xFF;
    const std::uint8_t members[] = {3, 1, 5};
    for (int i = 0; i < 3; ++i) {
        record.params[77 + 2 * i] = members[i];
        record.params[78 + 2 * i] = 7;
    }
    info->SetInfo(record);
    EXPECT_EQ(name(0), "Knight");
    EXPECT_EQ(name(1), "Alchemist");
    EXPECT_EQ(name(2), "") << "no name for that character";

    record.params[77] = 1;
    record.params[79] = 0xFF;
    info->SetInfo(record);
    EXPECT_EQ(name(0), "Alchemist");
    EXPECT_FALSE(party->getChild(1)->isVisible());
    TextData::nameSources() = {};
}

}  // namespace
