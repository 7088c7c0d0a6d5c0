// The item selection list as a screen drives it: flags and their defaults,
// request numbers, sounds, the remembered sorts and sort presets, and
// scripted frames of marking, partial stacks, confirming and cancelling
// against the two result numbers.
#include "ItemSelectFixture.h"

#include "game/event/BalloonSelect.h"
#include "game/data/PadConStrID.h"
#include "game/item/ItemInfo.h"
#include "game/item/ItemSelectRefine.h"
#include "support/ScriptedInput.h"
#include "game/chara/Party.h"
#include "game/data/party/PartyXml.h"
#include "game/ui/JText.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"
#include "game/ui/UIScrollBar.h"
#include "game/ui/UIUtil.h"
#include "game/ui/UIText.h"

namespace {

using namespace itemselecttest;

TEST_F(ItemSelectTest, AFreshListHasTheDefaultFlagsAndReportsNothingUntilShown) {
    sel = std::make_unique<ItemSelect>(1);
    const std::vector<int> on = {1, 4, 5, 6, 7, 16, 19, 21, 23, 24, 26, 28};
    for (int bit = 0; bit < ItemSelect::kFlagCount; ++bit)
        EXPECT_EQ(sel->GetFlag(bit), std::find(on.begin(), on.end(), bit) != on.end()) << bit;
    EXPECT_EQ(sel->GetType(), 0);
    EXPECT_EQ(sel->GetSortMode(), -1);
    EXPECT_EQ(sel->GetSortMenuModes(), (std::vector<std::int32_t>{0, 1, 3, 10, 6}));
    EXPECT_EQ(sel->GetStateManager().GetStackSize(), 1u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame({kSelDecide}), (Result{-1, -1}));
    EXPECT_EQ(state(), -1) << "a hidden list does not animate its states";
    sel->SetFlag(2, true);
    EXPECT_EQ(frame({kSelDecide}), (Result{-1, -1})) << "input is still off and the window closed";
    EXPECT_EQ(state(), 0);

    capture.clear();
    sel->SetFlag(31, true);
    EXPECT_FALSE(sel->GetFlag(31));
    EXPECT_NE(capture.text().find("ItemSelect::setFlag"), std::string::npos);
    EXPECT_NE(capture.text().find("ItemSelect::GetFlag"), std::string::npos);
}

TEST_F(ItemSelectTest, WholeListRequestsCountTheDisplayedOrTheWholeList) {
    ItemSelect& s = open({{kSelMaterial, 3}, {kSelWeapon, 5}}, 1);
    s.SetRequestMarkNum(0, false);
    EXPECT_EQ(s.GetRequestMarkNum(), 2);
    s.SetRequestStackNum(-1, false);
    EXPECT_EQ(s.GetRequestStackNum(), 8);
    s.SetRequestMarkNum(-4, true);
    EXPECT_EQ(s.GetRequestMarkNum(), -4) << "direct values are stored as they are";

    // A protected item is left out of the display list unless flag 28 is set.
    s.GetDataManager().GetItemList()[0].unit->setIsProtect(true);
    s.SetFlag(28, false);
    s.SetRequestMarkNum(0, false);
    EXPECT_EQ(s.GetRequestMarkNum(), 1);
    s.SetFlag(8, true);
    s.SetRequestMarkNum(0, false);
    EXPECT_EQ(s.GetRequestMarkNum(), 2) << "flag 8 counts the whole list";

    s.SetItemList({});
    capture.clear();
    s.SetFlag(8, false);
    s.SetRequestStackNum(-1, false);
    EXPECT_EQ(s.GetRequestStackNum(), 0);
    EXPECT_NE(capture.text().find("disp_list hasn't set yet"), std::string::npos);
}

TEST_F(ItemSelectTest, SoundsAreStoredClampedAndPlayedByKind) {
    sel = std::make_unique<ItemSelect>(1);
    sel->SetSE(2, 20002, 0.5f);
    EXPECT_EQ(sel->GetSEId(2), 1615u);
    sel->SetSE(2, 100, 1.5f);
    EXPECT_EQ(sel->GetSEId(2), 100u);
    EXPECT_EQ(sel->GetSEVolume(2), 1.0f);
    sel->SetSE(3, 101, -1.0f);
    EXPECT_EQ(sel->GetSEVolume(3), 0.0f);
    capture.clear();
    sel->SetSE(7, 1, 1.0f);
    sel->PlaySE(7);
    EXPECT_NE(capture.text().find("ItemSelect::SetSE"), std::string::npos);
    EXPECT_NE(capture.text().find("ItemSelect::PlaySE"), std::string::npos);

    sound.effects.clear();
    sel->SetFlag(24, false);
    sel->PlaySE(4);
    sel->PlaySE(5);
    EXPECT_EQ(sound.effects, (std::vector<std::int32_t>{1615}));
    sel->SetFlag(24, true);
    sel->PlaySE(4);
    EXPECT_EQ(sound.effects.back(), 1610);
}

TEST_F(ItemSelectTest, TheRememberedSortIsSharedByIndex) {
    ItemSelect& s = open({{kSelWeapon, 1}, {kSelMaterial, 1}}, 1);
    ItemSelect::SetSortMemory(3, 10);
    s.SetSortMemoryIndex(3, 1, true);
    EXPECT_EQ(s.GetSortMode(), 10);

    ItemSelect::ResetSortMemory();
    ItemSelect other(1);
    other.SetSortMemoryIndex(3, 1, true);
    EXPECT_EQ(other.GetSortMode(), 1) << "an empty slot takes the fallback";
    EXPECT_EQ(ItemSelect::GetSortMemory(3), 1);
    ItemSelect::SetSortMemory(3, 5);
    other.SetSortMemoryIndex(3, 0, true);
    EXPECT_EQ(other.GetSortMode(), 1) << "the same index again does nothing";
    other.SetSortMode(7);
    EXPECT_EQ(ItemSelect::GetSortMemory(3), 7);

    // With the option off, or without an index, the fallback is taken.
    ItemSelect::SetRememberSortOption(false);
    ItemSelect third(1);
    third.SetSortMemoryIndex(3, 2, false);
    EXPECT_EQ(third.GetSortMode(), 2);
    EXPECT_EQ(ItemSelect::GetSortMemory(19), -1);
    EXPECT_EQ(third.GetSortNameTextId(), 0x66006b);
}

TEST_F(ItemSelectTest, SortPresetsReplaceTheSortMenu) {
    sel = std::make_unique<ItemSelect>(1);
    struct Case {
        void (ItemSelect::*preset)();
        std::vector<std::int32_t> modes;
    };
    const Case cases[] = {
        {&ItemSelect::SetSortMenuParameter, {0, 1, 3, 11, 13, 14, 15}},
        {&ItemSelect::SetSortMenuFeeding, {0, 1, 3, 10, 24, 25, 26}},
        {&ItemSelect::SetSortMenuRebuild, {0, 1, 3, 10, 2}},
        {&ItemSelect::SetSortMenuElement, {0, 1, 3, 10, 7, 16, 17, 18, 19}},
        {&ItemSelect::SetSortMenuDuplicate, {0, 1, 3, 10, 8, 6}},
        {&ItemSelect::SetSortMenuShop, {0, 1, 3, 10, 5, 27}},
        {&ItemSelect::SetSortMenuDefault, {0, 1, 3, 10, 6}},
    };
    for (const Case& c : cases) {
        (sel.get()->*c.preset)();
        EXPECT_EQ(sel->GetSortMenuModes(), c.modes);
        EXPECT_EQ(sel->GetSortMenu().getLineCount(), std::int32_t(c.modes.size()));
    }
    sel->SetMixFlags();
    EXPECT_TRUE(sel->GetFlag(25));
    EXPECT_FALSE(sel->GetFlag(19));
    EXPECT_FALSE(sel->GetFlag(4));
    EXPECT_EQ(sel->GetSortMenuModes(), (std::vector<std::int32_t>{0, 1, 3, 10, 16, 17, 18, 19}));
    sel->SetSortMenuReference(kSelWeapon);
    EXPECT_EQ(sel->GetDataManager().GetSortInputs().referenceItem, kSelWeapon);
}

// Scripted frames against the two result numbers and the marks.
TEST_F(ItemSelectTest, ScriptedFlowsMarkConfirmAndCancel) {
    struct Step {
        std::vector<int> buttons;
        Result expected;
    };
    struct Flow {
        const char* name;
        int style, markRequest, stackRequest;
        std::vector<Step> steps;
        std::vector<int> marks;
        int viewMode;
    };
    const Flow flows[] = {
        {"single style decides", 0, 0, 0, {{{kSelDecide}, {0, 1}}}, {0, 0, 0}, 0},
        {"moving the cursor", 1, 2, 0, {{{kSelRight}, {2, 0}}, {{}, {-1, -1}}}, {0, 0, 0}, 0},
        {"a mark toggles", 1, 2, 0, {{{kSelDecide}, {2, 1}}, {{kSelDecide}, {2, 1}}}, {0, 0, 0}, 0},
        {"the request met enters confirmation",
         1, 2, 0,
         {{{kSelDecide}, {2, 1}}, {{kSelRight}, {2, 0}}, {{kSelDecide}, {2, 1}}, {{}, {-1, -1}}},
         {1, 1, 0}, 1},
        {"confirmation accepted",
         1, 2, 0,
         {{{kSelDecide}, {2, 1}}, {{kSelRight}, {2, 0}}, {{kSelDecide}, {2, 1}}, {{kSelDecide}, {0, 2}}},
         {1, 1, 0}, 1},
        {"confirmation refused unmarks the cursor entry",
         1, 2, 0,
         {{{kSelDecide}, {2, 1}}, {{kSelRight}, {2, 0}}, {{kSelDecide}, {2, 1}}, {{kSelCancel}, {2, 3}}},
         {1, 0, 0}, 0},
        {"a met request confirms at once in style 2",
         2, 1, 0,
         {{{kSelDecide}, {2, 1}}, {{kSelRight}, {-1, -1}}, {{kSelDecide}, {0, 2}}},
         {1, 0, 0}, 1},
        {"cancel in the normal state", 1, 2, 0, {{{kSelCancel}, {1, 5}}}, {0, 0, 0}, 0},
    };
    for (const Flow& f : flows) {
        SCOPED_TRACE(f.name);
        open({{kSelMaterial, 1}, {kSelWeapon, 1}, {kSelMaterial, 1}}, f.style, f.markRequest, f.stackRequest);
        for (std::size_t i = 0; i < f.steps.size(); ++i) {
            const Step& s = f.steps[i];
            std::initializer_list<int> none{};
            Result r = s.buttons.empty() ? frame(none)
                       : s.buttons.size() == 1 ? frame({s.buttons[0]})
                                               : frame({s.buttons[0], s.buttons[1]});
            EXPECT_EQ(r, s.expected) << "step " << i << ": " << r.ret << "/" << r.status;
        }
        EXPECT_EQ(marks(), f.marks);
        EXPECT_EQ(sel->GetWindow().GetMode(), f.viewMode);
        sel.reset();
        for (ItemBox* box : {static_cast<ItemBox*>(&itembox::basket())}) box->reset();
    }
}

TEST_F(ItemSelectTest, AStackRequestTakesPartOfTheLastStack) {
    ItemSelect& s = open({{kSelMaterial, 2}, {kSelWeapon, 3}}, 1, 0, 4);
    frame({kSelDecide});
    frame({kSelRight});
    frame({kSelDecide});
    EXPECT_EQ(marks(), (std::vector<int>{1, 1}));
    EXPECT_EQ(selected(), (std::vector<int>{2, 2})) << "the cursor stack gives only what the request lacks";
    EXPECT_TRUE(s.GetDataManager().IsConfirmMode());
    EXPECT_EQ(frame({kSelDecide}), (Result{0, 2}));
    s.GetDataManager().RemoveMarkedItems(true);
    ASSERT_EQ(s.GetDataManager().GetItemList().size(), 1u);
    EXPECT_EQ(s.GetDataManager().GetItemList()[0].unit->getNum(), 1);
}

TEST_F(ItemSelectTest, LockedItemsStayUnmarkedAndTheLockToggleUnmarks) {
    ItemSelect& s = open({{kSelMaterial, 1}, {kSelWeapon, 1}}, 2, 2);
    s.SetFlag(23, false);  // no jump to the next entry after marking
    ItemUnit* first = s.GetDataManager().GetItemList()[0].unit;
    frame({kSelDecide});
    EXPECT_EQ(marks(), (std::vector<int>{1, 0}));
    sound.effects.clear();
    // The lock button locks the cursor item and takes its mark away.
    EXPECT_EQ(frame({kSelLock}), (Result{2, 1}));
    EXPECT_TRUE(first->getIsProtect());
    EXPECT_EQ(marks(), (std::vector<int>{0, 0}));
    EXPECT_EQ(sound.effects, (std::vector<std::int32_t>{1624}));
    // A locked item cannot be marked (its cell is disabled too): the mark
    // turns into an unmark.
    EXPECT_TRUE(s.GetDataManager().ChangeMark(0, true));
    EXPECT_FALSE(s.GetWindow().GetSheet().GetPad().isEnabled(0, 0));
    EXPECT_EQ(marks(), (std::vector<int>{0, 0}));
    s.SetFlag(27, true);
    EXPECT_TRUE(s.GetDataManager().ChangeMark(0, true));
    EXPECT_EQ(marks(), (std::vector<int>{1, 0}));
    // Without flag 26 the lock button does nothing.
    s.SetFlag(26, false);
    frame({kSelLock});
    EXPECT_TRUE(first->getIsProtect());
}

TEST_F(ItemSelectTest, TheSortKeyOpensTheSortMenuAndADecidedLineSorts) {
    ItemSelect& s = open({{kSelWeapon, 1}, {kSelMaterial, 1}}, 1, 1);
    s.SetSortMemoryIndex(4, -1, false);
    sound.effects.clear();
    frame({kSelSort});
    EXPECT_EQ(state(), ItemSelector::kStateSortMenu);
    EXPECT_EQ(sound.effects, (std::vector<std::int32_t>{1614}));
    BalloonSelect& menu = s.GetSortMenu();
    EXPECT_TRUE(menu.isVisible());
    for (int i = 0; i < 10 && menu.isFading(); ++i) frame();
    // Line 1 is sort mode 1 (by item tag).
    menu.setCursor(1);
    Result r = frame({kSelDecide});
    EXPECT_EQ(r, (Result{2, 0}));
    EXPECT_EQ(s.GetSortMode(), 1);
    EXPECT_EQ(ItemSelect::GetSortMemory(4), 1);
    EXPECT_EQ(s.GetDispItem(0)->unit->getItemTag(), kSelMaterial);
    EXPECT_EQ(state(), ItemSelector::kStateSortMenu) << "the menu stays for another choice";
    frame({kSelCancel});
    frame();
    EXPECT_EQ(state(), ItemSelector::kStateNormal);
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(ItemSelectTest, CancellingTheDiscardFlowReportsFourAndRestoresTheList) {
    ItemSelect& s = open({{kSelMaterial, 1}, {kSelWeapon, 1}, {kSelBook, 1}}, 1, 1);
    s.GetStateManager().Push(ItemSelector::kStateTrash);
    EXPECT_EQ(s.GetDataManager().GetDispList().size(), 2u) << "only what may be discarded";
    EXPECT_EQ(s.GetSelectStyle(), 2);
    EXPECT_EQ(s.GetRequestMarkNum(), 2);
    frame({kSelDecide});
    EXPECT_EQ(marks(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(frame(), (Result{2, 0})) << "releasing decide jumps to the next free entry";
    EXPECT_EQ(s.GetWindow().GetSheet().GetCursorIndex(), 1);
    EXPECT_EQ(frame({kSelCancel}), (Result{-1, 4}));
    EXPECT_EQ(state(), ItemSelector::kStateNormal);
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(s.GetSelectStyle(), 1);
    EXPECT_EQ(s.GetRequestMarkNum(), 1);
    EXPECT_EQ(s.GetDataManager().GetDispList().size(), 3u);
}

TEST_F(ItemSelectTest, AnAppliedRefineWindowIsReportedTheFrameAfter) {
    ItemSelect& s = open({{kSelWeapon, 1}}, 1, 1);
    s.GetStateManager().Push(ItemSelector::kStateRefineMenu);
    EXPECT_EQ(frame({kSelDecide}), (Result{-1, -1})) << "the list takes no input under the refine window";
    s.SetRefineResult(2);
    frame();
    EXPECT_EQ(state(), ItemSelector::kStateNormal);
    EXPECT_TRUE(s.IsRefineOn());
    EXPECT_EQ(frame(), (Result{2, 0}));
    EXPECT_EQ(frame(), (Result{-1, -1}));
}

class RecordingInfoPanel : public ItemInfoI {
public:
    void HandleInputs(float) override {}
    void Animate(float) override {}
    void Open(bool, bool) override { open = true; }
    void Close(bool, bool) override { open = false; }
    bool IsVisible() const override { return true; }
    void SetVisible(bool) override {}
    bool GetInputFlag() const override { return false; }
    void SetInputFlag(bool) override {}
    void SetItem(std::uint32_t) override {}
    void SetItem(const ItemUnit* unit) override { shown = unit; }
    const ItemUnit* shown = nullptr;
    bool open = false;
};

TEST_F(ItemSelectTest, TheInfoPanelFollowsTheCursor) {
    ItemSelect& s = open({{kSelMaterial, 1}, {kSelWeapon, 1}}, 1, 1);
    RecordingInfoPanel panel;
    s.SetItemInfo(&panel);
    EXPECT_EQ(panel.shown, s.GetDispItem(0)->unit);
    frame({kSelRight});
    frame();
    EXPECT_EQ(panel.shown, s.GetDispItem(1)->unit);
    EXPECT_TRUE(panel.open);
    s.SetItemList({});
    frame();
    EXPECT_FALSE(panel.open);
}

TEST_F(ItemSelectTest, BothListsInASetupAssertAndTheUnitListWins) {
    stock(itembox::basket(), {{kSelMaterial, 1}, {kSelWeapon, 1}});
    sel = std::make_unique<ItemSelect>(1);
    std::vector<ItemBoxUnit> units;
    itembox::basket().listup(units);
    units.pop_back();
    const std::vector<std::int32_t> tags = {kSelMaterial, kSelWeapon};
    ItemSelect::SetupRecord r;
    r.type = 3;
    r.units = &units;
    r.indices = &tags;
    r.fromBasket = true;
    capture.clear();
    sel->Setup(r);
    EXPECT_NE(capture.text().find("ItemSelect::Setup"), std::string::npos);
    EXPECT_EQ(sel->GetDataManager().GetItemList().size(), 1u);
    r.units = nullptr;
    sel->Setup(r);
    EXPECT_EQ(sel->GetDataManager().GetItemList().size(), 2u) << "the index list takes the basket's stacks";
}

}  // namespace

namespace {

using namespace itemselecttest;

TEST_F(ItemSelectTest, TheContainerSortMenuRemembersTheLineDecidedLast) {
    ContainerSort::setRemembered(1);
    {
        ContainerSort menu;
        BalloonSelect& b = menu.getBalloon();
        EXPECT_EQ(b.getLineCount(), 2);
        EXPECT_EQ(b.getCursor(), 1) << "the cursor starts on the remembered line";
        EXPECT_FALSE(b.isVisible());
        EXPECT_FALSE(menu.handleInputs(kFrameTime)) << "hidden and disabled";
        b.setVisible(true);
        b.setEnable(true);
        for (int i = 0; i < 20 && b.isFading(); ++i) b.animate(kFrameTime);
        b.setCursor(0);
        ++framework.updateCount;
        QVInputManager::setForceButton(kSelDecide, true);
        EXPECT_TRUE(menu.handleInputs(kFrameTime));
        QVInputManager::clearForceButtons();
        EXPECT_EQ(menu.getResult(), 0);
        EXPECT_EQ(menu.getDecided(), 0);
        EXPECT_EQ(b.getResult(), -1) << "the menu takes input again";
        EXPECT_EQ(ContainerSort::getRemembered(), 1) << "kept until the menu goes";
    }
    EXPECT_EQ(ContainerSort::getRemembered(), 0);
    ContainerSort::setRemembered(0);
}

}  // namespace

namespace {

using namespace itemselecttest;

TEST_F(ItemSelectTest, TheSheetCellsShowMarksLocksAndCountsFromTheCabinetLayout) {
    ItemSelect& s = open({{kSelMaterial, 1}, {kSelWeapon, 1}, {kSelMaterial, 3}}, 1, 3);
    ItemSelector::ViewSheet& sheet = s.GetWindow().GetSheet();
    ASSERT_NE(s.GetWindow().GetVariant(), nullptr) << "the sample cabinet layout is loaded";
    EXPECT_EQ(s.GetWindow().GetVariant()->getName(), "default");
    ASSERT_EQ(sheet.GetCellCount(), 25);
    s.SetFlag(23, false);
    s.GetDataManager().GetItemList()[1].unit->setIsProtect(true);
    frame({kSelDecide});
    frame();
    auto shown = [&](int cell, const char* node) {
        UINode* n = sheet.GetCellNode(cell)->findNode(node);
        return n && n->isVisible();
    };
    EXPECT_TRUE(sheet.GetCellNode(0)->isVisible());
    EXPECT_TRUE(shown(0, "checkmark"));
    EXPECT_TRUE(shown(0, "highlight")) << "the cursor cell";
    EXPECT_FALSE(shown(1, "checkmark"));
    EXPECT_TRUE(shown(1, "bookmark"));
    EXPECT_FALSE(shown(1, "highlight"));
    EXPECT_TRUE(shown(2, "stack_value")) << "a stack above 1 shows its count, with an assertion";
    EXPECT_NE(capture.text().find("ItemSelector::Window::ViewSheet::Cell::setItem"), std::string::npos);
    EXPECT_FALSE(sheet.GetCellNode(3)->isVisible()) << "cells past the list are hidden";
    // The count view shows the selected number against the request.
    UINode* selected = s.GetWindow().GetVariant()->findNode("count/select_num/selected_num");
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->asText()->getJText()->getText(), "1");
}

}  // namespace

namespace {

using namespace itemselecttest;

// Holding decide needs real press edges: a scripted pad.
TEST_F(ItemSelectTest, HoldingDecideAndMovingPaintsTheCellsPassedOver) {
    ScriptedInput pad{[] { QVInputManager::update(); }};
    pad.plugXInputPad();
    pad.step(QVInputManager::kDeviceSearchFrames);
    QVInputManager::setCircleDecide(false);  // decide is A
    ItemSelect& s = open({{kSelMaterial, 1}, {kSelWeapon, 1}, {kSelMaterial, 1}, {kSelWeapon, 1}}, 2, 4);
    s.SetFlag(23, false);
    auto padFrame = [&] {
        pad.step();
        frame();
    };
    padFrame();
    pad.hold(platform::kXInputA);
    padFrame();  // the press marks the cursor cell
    EXPECT_EQ(marks(), (std::vector<int>{1, 0, 0, 0}));
    for (int i = 0; i < 14; ++i) padFrame();  // about 0.23 s: not yet a long hold
    EXPECT_FALSE(s.GetWindow().GetSheet().IsLongPress());
    for (int i = 0; i < 4; ++i) padFrame();
    EXPECT_TRUE(s.GetWindow().GetSheet().IsLongPress());
    pad.hold(platform::kXInputA | platform::kXInputDpadRight);
    padFrame();
    EXPECT_EQ(marks(), (std::vector<int>{1, 1, 0, 0})) << "the cell moved onto takes the held mark";
    pad.release(platform::kXInputDpadRight);
    padFrame();
    pad.hold(platform::kXInputA | platform::kXInputDpadRight);
    padFrame();
    EXPECT_EQ(marks(), (std::vector<int>{1, 1, 1, 0}));
    pad.release(platform::kXInputA | platform::kXInputDpadRight);
    padFrame();
    EXPECT_FALSE(s.GetWindow().GetSheet().IsLongPress()) << "releasing ends the painting";
}

}  // namespace

namespace {

using namespace itemselecttest;

TEST_F(ItemSelectTest, TheRefineFilterStartsEmptyAndItsWindowClonesSubMenuLines) {
    ItemSelect& s = open({{kSelMaterial, 1}, {kSelWeapon, 1}, {kSelMaterial, 1}}, 1, 1);
    ItemSelectRefine& refine = s.GetRefine();
    EXPECT_TRUE(refine.IsClosed());
    EXPECT_FALSE(refine.IsEnabled());
    EXPECT_EQ(refine.GetMenuFlags(), 0xFB);
    for (std::int32_t v : refine.GetConditions().values) EXPECT_EQ(v, -1);

    s.GetStateManager().Push(ItemSelector::kStateRefineMenu);
    ASSERT_NE(refine.GetWindow(), nullptr);
    std::vector<const ItemUnit*> hits;
    refine.CollectHits(hits);
    EXPECT_EQ(hits.size(), 3u) << "no condition: every candidate";
    ItemSelectRefine::Window& w = *refine.GetWindow();
    ASSERT_NE(w.GetSubMenu(), nullptr);
    EXPECT_EQ(w.GetSubMenu()->getChildCount(), 0u);
    UINode* line = w.AddSubMenuNumber(12, 3);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getUserValue(), 3u);
    EXPECT_EQ(line->findNode("name")->asText()->getJText()->getText(), "12");
    EXPECT_EQ(w.GetSubMenu()->getChildCount(), 1u);

    // Applying an item condition narrows the display list.
    refine.EditConditions().values[0] = kSelMaterial;
    s.SetRefineResult(2);
    frame();
    EXPECT_EQ(state(), ItemSelector::kStateNormal);
    EXPECT_EQ(s.GetDataManager().GetDispList().size(), 2u);
    s.SetType(2);
    EXPECT_FALSE(refine.IsEnabled()) << "a reload resets the filter";
}

}  // namespace

namespace {

using namespace itemselecttest;

TEST_F(ItemSelectTest, TheWindowFadesInOnOpeningAndOutOnClosing) {
    ItemSelect& s = open({{kSelMaterial, 1}}, 1);  // opened without animating
    ItemSelector::Window& w = s.GetWindow();
    UIAnimCtrl* fade = w.GetOpenAnim();
    ASSERT_NE(fade, nullptr) << "each cabinet variant has its fade_in";
    ASSERT_GT(fade->getEndTime(), 0.0f);
    EXPECT_FALSE(fade->isReverse());
    EXPECT_FALSE(w.IsAnimPlaying()) << "an open without animating stands at its end at once";

    s.Close(true);
    EXPECT_TRUE(fade->isReverse());
    EXPECT_TRUE(w.IsAnimPlaying());
    EXPECT_FLOAT_EQ(fade->getTime(), fade->getEndTime()) << "played backwards from its end";
    int frames = 0;
    while (w.IsAnimPlaying() && frames < 120) frame(), ++frames;
    EXPECT_GT(frames, 1);
    EXPECT_LT(frames, 120);

    // Reopening while the close still plays turns it round where it stands.
    s.Open(true);
    for (int i = 0; i < 5; ++i) frame();
    s.Close(true);
    frame();
    ASSERT_TRUE(w.IsAnimPlaying());
    const float midway = fade->getTime();
    s.Open(true);
    EXPECT_FALSE(fade->isReverse());
    EXPECT_FLOAT_EQ(fade->getTime(), midway);
    EXPECT_TRUE(w.IsAnimPlaying());
}

TEST_F(ItemSelectTest, TheTabFrameShoulderIconsShowOnlyWithAPad) {
    ScriptedInput pad{[] { QVInputManager::update(); }};
    ItemSelect& s = open({{kSelMaterial, 1}}, 1);
    ItemSelector::Window& w = s.GetWindow();
    ASSERT_NE(w.GetTabIcon(false), nullptr);
    ASSERT_NE(w.GetTabIcon(true), nullptr);
    EXPECT_FALSE(w.GetTabIcon(false)->isVisible());
    EXPECT_FALSE(w.GetTabIcon(true)->isVisible());
    pad.plugXInputPad();
    pad.step(QVInputManager::kDeviceSearchFrames);
    frame();
    EXPECT_TRUE(w.GetTabIcon(false)->isVisible());
    EXPECT_TRUE(w.GetTabIcon(true)->isVisible());
    pad.unplugXInputPad();
    pad.step();
    frame();
    EXPECT_FALSE(w.GetTabIcon(true)->isVisible());
    // Layouts without a tab frame have no icons.
    w.Initialize(3);
    EXPECT_EQ(w.GetTabIcon(false), nullptr);
}

}  // namespace

namespace {

using namespace itemselecttest;

TEST_F(ItemSelectTest, CellsShowElementsLevelsAndTheCCCostAndTheScrollBarFollowsTheCursor) {
    auto& items = tables.table[ItemXml::kSlotItemData];
    items[kSelPowder] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"elemFire", "1"}, {"elemAir", "1"}, {"elemValue", "4"}};
    items[kSelWeapon] = {{"kindTag", "ITEM_KIND_WEAPON"},
                         {"elemFire", "1"}, {"elemIce", "1"}, {"elemThunder", "1"}, {"elemAir", "1"}};
    for (int slot = 0; slot < itemwriter::ItemTables::kSlots; ++slot)
        reader.put(std::string("ROOT:") + ItemXml::kFiles[slot] + ".e", itemwriter::encode(tables.xml(slot)));
    ASSERT_TRUE(ItemXml::createInstance()->reloadXml());
    std::vector<std::pair<int, int>> stacks{{kSelPowder, 1}, {kSelWeapon, 1}, {kSelMaterial, 1}};
    for (int i = 0; i < 27; ++i) stacks.push_back({kSelMaterial, 1});
    ItemSelect& s = open(stacks, 1);
    ItemSelector::ViewSheet& sheet = s.GetWindow().GetSheet();
    ASSERT_EQ(sheet.GetCellCount(), 25);
    auto node = [&](int cell, const char* path) { return sheet.GetCellNode(cell)->findNode(path); };
    auto text = [&](int cell, const char* path) { return node(cell, path)->asText()->getJText()->getText(); };
    auto slotShown = [&](int cell, int k) { return node(cell, "elem/list")->getChild(k)->isVisible(); };

    const ItemUnit& powder = *s.GetDataManager().GetItemList()[0].unit;
    EXPECT_TRUE(node(0, "elem")->isVisible());
    EXPECT_FALSE(node(0, "elem/item_lv")->isVisible());
    EXPECT_EQ(text(0, "elem/elem_value"), std::to_string(powder.calcElementValue()));
    // Two elements fill the first two slots (fire, then air) and centre the row.
    EXPECT_TRUE(slotShown(0, 0));
    EXPECT_TRUE(slotShown(0, 1));
    EXPECT_FALSE(slotShown(0, 2));
    EXPECT_EQ(UI_findImage(node(0, "elem/list")->getChild(1), "on")->getProperty().imageNo, 3);
    EXPECT_FLOAT_EQ(node(0, "elem/list")->getPosition().x, -8.0f);
    EXPECT_FLOAT_EQ(node(1, "elem/list")->getPosition().x, -24.0f) << "four elements sit leftmost";
    EXPECT_FALSE(slotShown(2, 0)) << "an item without elements shows no icon";
    EXPECT_FALSE(node(0, "cc_value")->isVisible()) << "the CC cost needs the use layout";

    // Flag 22 shows levels instead; flag 21 off hides the group.
    s.SetFlag(22, true);
    frame();
    EXPECT_TRUE(node(0, "elem/item_lv")->isVisible());
    EXPECT_EQ(text(0, "elem/elem_value"), std::to_string(powder.getLevel()));
    s.SetFlag(21, false);
    frame();
    EXPECT_FALSE(node(0, "elem")->isVisible());

    // Six rows of entries under five visible ones: the bar follows cursor and scroll.
    auto* bar = sheet.GetScrollBar() ? sheet.GetScrollBar()->asScrollBar() : nullptr;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getScrollParam().dispLines, 5u);
    EXPECT_EQ(bar->getScrollParam().totalLines, 6u);
    for (int i = 0; i < 5; ++i) frame({kSelDown});
    EXPECT_EQ(bar->getScrollParam().selectLine, 5u);
    EXPECT_EQ(bar->getScrollParam().pageHead, 1u);

    // The use layout with the CC count shows each item's CC cost.
    s.GetWindow().Initialize(5);
    s.SetFlag(20, true);
    frame();
    UINode* firstCell = s.GetWindow().GetSheet().GetCellNode(0);
    ASSERT_NE(firstCell, nullptr);
    const ItemBoxUnit* shown = s.GetDataManager().GetItemByDispIndex(s.GetWindow().GetSheet().GetPad().getScrollTop() * 5);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(firstCell->findNode("cc_value")->isVisible());
    EXPECT_EQ(firstCell->findNode("cc_value")->asText()->getJText()->getText(), std::to_string(shown->unit->getCCCost()));
}

}  // namespace

namespace {

using namespace itemselecttest;

TEST_F(ItemSelectTest, EquippedItemsShowTheWearersPicture) {
    PartyXml::deleteInstance();
    PartyXml& party = *PartyXml::getInstance();
    party.partyData.assign(PartyXml::kSlotCount, PartyData{});
    for (std::int32_t slot = 0; slot < PartyXml::kSlotCount; ++slot) party.partyData[std::size_t(slot)].chara = 100 + slot;
    party.partyData[3].chara = 1600;  // a picture number past the table
    UserDataParty::setJoined(2, true);
    UserDataParty::setJoined(3, true);
    UserDataParty::getParty(2)->equip[4] = ItemUnit(kSelMaterial);
    UserDataParty::getParty(3)->equip[5] = ItemUnit(kSelMaterial);
    stock(itembox::basket(), {{kSelWeapon, 1}});
    sel = std::make_unique<ItemSelect>(1);
    std::vector<ItemBoxUnit> none;
    ItemSelect::SetupRecord r;
    r.type = 3;
    r.style = 1;
    r.boxTag = 9;
    r.units = &none;
    sel->Setup(r);
    sel->GetDataManager().ReloadItemListFromItemBox();
    sel->GetWindow().GetSheet().ResizeSheet();
    sel->SetFlag(0, true);
    sel->SetFlag(2, true);
    sel->Open(false);
    frame();
    ItemSelector::ViewSheet& sheet = sel->GetWindow().GetSheet();
    int seen = 0;
    for (int d = 0; d < 3; ++d) {
        const ItemBoxUnit* e = sel->GetDataManager().GetItemByDispIndex(d);
        ASSERT_NE(e, nullptr);
        UINode* equip = sheet.GetCellNode(d)->findNode("equip_chara");
        if (e->partyMember == 2) {
            ++seen;
            EXPECT_TRUE(equip->isVisible());
            EXPECT_EQ(equip->asImage()->getProperty().imageNo, 102);
        } else {
            EXPECT_FALSE(equip->isVisible()) << "the basket's item is worn by nobody; 1600 is past the pictures";
        }
    }
    EXPECT_EQ(seen, 1);
    PartyXml::deleteInstance();
}

}  // namespace
