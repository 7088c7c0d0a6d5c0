// The tab row over its layout nodes: which tabs show, the highlighted tab
// following the shoulder-button cursor, icons and captions by tab type, and
// mouse picks limited to the shown tabs.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/QVFramework.h"
#include "framework/input/QVInputManager.h"
#include "game/data/PadConStrID.h"
#include "game/item/ItemTab.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"
#include "platform/DebugOutput.h"

namespace {

using brisal::QVInputManager;

constexpr int kItemTabRowLB = 4, kItemTabRowRB = 7;

// Three tabs under "taboff" and "tabon", and a caption text.
const char* kItemTabRowLayout =
    "<root><node name=\"tab_top\">"
    "<node name=\"taboff\"><node name=\"t0\"><node name=\"text\"/></node><node name=\"t1\"><node name=\"text\"/>"
    "</node><node name=\"t2\"><node name=\"text\"/></node></node>"
    "<node name=\"tabon\"><node name=\"t0\"><node name=\"text\"/></node><node name=\"t1\"><node name=\"text\"/>"
    "</node><node name=\"t2\"><node name=\"text\"/></node></node>"
    "<text name=\"caption\"/></node></root>";

class ItemTabRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string xml = kItemTabRowLayout;
        ASSERT_TRUE(db.loadText(xml.data(), xml.size(), "uil_tab.xml"));
        top = db.getRoot()->findNode("tab_top");
        QVInputManager::initialize();
        QVInputManager::setCircleDecide(true);
    }
    void TearDown() override {
        QVInputManager::clearForceButtons();
        QVInputManager::terminate();
    }
    UINode* off(int i) { return top->findNode(("taboff/t" + std::to_string(i)).c_str()); }
    UINode* on(int i) { return top->findNode(("tabon/t" + std::to_string(i)).c_str()); }
    // One frame of the row with a shoulder button held.
    int press(ItemTab& tab, int button) {
        ++framework.updateCount;
        QVInputManager::setForceButton(button, true);
        const int r = tab.update(0.016f);
        QVInputManager::clearForceButtons();
        ++framework.updateCount;
        tab.update(0.016f);
        return r;
    }

    platform::DebugCapture capture;
    brisal::QVFramework framework;
    UIDataBase db;
    UINode* top = nullptr;
};

TEST_F(ItemTabRowTest, TheLayoutsTabsShowForTheTypedTabsOnly) {
    ItemTab tab;
    EXPECT_EQ(tab.countShownTabs(), 0);
    tab.InitUINode(top);
    EXPECT_EQ(tab.getNodeCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(off(i)->isVisible()) << i;

    tab.SetTabType(0, 8);
    tab.SetTabType(1, 16);  // no icon: asserted, the icon stays unset
    tab.SetTabType(2, 11);
    tab.SetTabType(3, 12);  // a fourth tab has no node, but counts
    EXPECT_EQ(tab.countShownTabs(), 4);
    EXPECT_EQ(tab.getTabIcon(0), 6);
    EXPECT_EQ(tab.getTabIcon(1), -1);
    EXPECT_EQ(tab.getTabIcon(2), 7);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(off(i)->isVisible()) << i;
    // Only the current tab's "tabon" node shows.
    EXPECT_TRUE(on(0)->isVisible());
    EXPECT_FALSE(on(1)->isVisible());

    tab.SetTabState(2, ItemTab::kHidden);
    EXPECT_FALSE(off(2)->isVisible());
    EXPECT_EQ(tab.countShownTabs(), 3);
    tab.SetTabState(1, ItemTab::kShownDisabled);
    EXPECT_TRUE(off(1)->isVisible());
    EXPECT_EQ(tab.countShownTabs(), 3);

    capture.clear();
    tab.SetTabState(6, ItemTab::kShown);
    tab.SetTabType(7, 0);
    EXPECT_NE(capture.text().find("ItemTab::SetTabState"), std::string::npos);
    EXPECT_NE(capture.text().find("ItemTab::SetTabType"), std::string::npos);
    EXPECT_EQ(tab.countShownTabs(), 3);

    // Rebinding to nothing forgets the nodes but keeps the tabs.
    tab.InitUINode(nullptr);
    EXPECT_EQ(tab.getNodeCount(), 0);
    EXPECT_EQ(tab.countShownTabs(), 3);
}

TEST_F(ItemTabRowTest, ShoulderButtonsMoveOverSelectableTabsAndTheHighlightFollows) {
    ItemTab tab;
    tab.InitUINode(top);
    tab.setCaptionNode(top->findNode("caption"));
    tab.SetTabType(0, 0);
    tab.SetTabType(1, 2);  // a type without a caption
    tab.SetTabType(2, 5);
    tab.applyRefresh();
    EXPECT_EQ(tab.getCurrentIndex(), 0);
    EXPECT_EQ(tab.getCaptionId(), 0x980065);
    EXPECT_TRUE(top->findNode("caption")->isVisible());

    EXPECT_EQ(press(tab, kItemTabRowRB), 2);
    EXPECT_EQ(tab.getCurrentIndex(), 1);
    EXPECT_EQ(tab.getCurrentType(), 2);
    tab.applyRefresh();
    EXPECT_FALSE(on(0)->isVisible());
    EXPECT_TRUE(on(1)->isVisible());
    EXPECT_FALSE(top->findNode("caption")->isVisible()) << "type 2 has no caption";

    // A hidden tab is stepped over.
    tab.SetTabState(2, ItemTab::kHidden);
    tab.SetTabType(3, 4);
    EXPECT_EQ(press(tab, kItemTabRowRB), 2);
    EXPECT_EQ(tab.getCurrentIndex(), 3);
    EXPECT_EQ(press(tab, kItemTabRowLB), 2);
    EXPECT_EQ(tab.getCurrentIndex(), 1);

    // Each tab keeps its own sheet record.
    tab.getCurrentSlot()->index = 9;
    tab.setCurrentIndex(0);
    EXPECT_EQ(tab.getCurrentSlot()->index, 0);
    tab.setCurrentIndex(1);
    EXPECT_EQ(tab.getCurrentSlot()->index, 9);

    // With input off the cursor stays.
    tab.setInputEnabled(false);
    EXPECT_EQ(press(tab, kItemTabRowRB), -1);
    EXPECT_EQ(tab.getCurrentIndex(), 1);
    // The label and move sound of the cursor.
    EXPECT_EQ(tab.getCursor()->getLabelStrID(brisal::QVPadController::getLabelSlot(11)), ItemTab::kMoveLabel);
    EXPECT_EQ(tab.getCursor()->getSeHashTable(2), std::uint32_t(ItemTab::kMoveSound));
}

TEST_F(ItemTabRowTest, MousePicksNameAShownTabInAFrameTheCursorRan) {
    ItemTab tab;
    tab.InitUINode(top);
    for (int i = 0; i < 3; ++i) tab.SetTabType(i, 0);
    ++framework.updateCount;
    EXPECT_FALSE(tab.onMouse("tab", 1)) << "the cursor has not run this frame";
    ++framework.updateCount;
    tab.update(0.016f);
    struct Case {
        const char* name;
        int index;
        bool taken;
    };
    const Case cases[] = {{"tab", 1, true}, {"cell", 1, false}, {"tab", 3, false}, {"tab", -1, false}};
    for (const Case& c : cases) EXPECT_EQ(tab.onMouse(c.name, c.index), c.taken) << c.name << c.index;
    // The pick moves the cursor on its next step.
    ++framework.updateCount;
    EXPECT_EQ(tab.update(0.016f), 2);
    EXPECT_EQ(tab.getCurrentIndex(), 1);
}

}  // namespace
