// The container list screen: filled from the container on its first frame,
// the end flag on cancel, the cursor kept over a refresh, the count
// selection's return, and the tag counts.
#include "ItemSelectFixture.h"

#include "game/data/PadConStrID.h"
#include "game/item/ContainerSelect.h"
#include "game/item/ItemInfo.h"
#include "game/item/ItemSelectWrapper.h"

namespace {

using namespace itemselecttest;

class ContainerSelectTest : public ItemSelectTest {
protected:
    void step(ContainerSelect& c, std::initializer_list<int> buttons = {}) {
        ++framework.updateCount;
        for (int b : buttons) QVInputManager::setForceButton(b, true);
        c.handleInputs(kFrameTime);
        c.animate(kFrameTime);
        QVInputManager::clearForceButtons();
    }
};

TEST_F(ContainerSelectTest, TheFirstFrameFillsTheListAndCancelEndsOnce) {
    stock(itembox::container(), {{kSelMaterial, 1}, {kSelWeapon, 1}, {kSelMaterial, 1}});
    ContainerSelect c;
    EXPECT_EQ(c.getMode(), 3);
    EXPECT_TRUE(c.getList().getSelect().GetDataManager().GetItemList().empty());
    step(c);
    EXPECT_TRUE(c.getList().getSelect().IsWindowOpen());
    EXPECT_EQ(c.getList().getSelect().GetDataManager().GetItemList().size(), 3u);
    EXPECT_EQ(c.getInfo().GetShownUnit().getItemTag(), kSelMaterial);
    EXPECT_TRUE(c.getInfo().IsOpen());

    step(c, {kSelRight});
    EXPECT_EQ(c.getInfo().GetShownUnit().getItemTag(), kSelWeapon) << "the panel follows the cursor";
    EXPECT_FALSE(c.checkEnd());
    step(c, {kSelCancel});
    EXPECT_FALSE(c.getList().getSelect().IsWindowOpen());
    EXPECT_TRUE(c.checkEnd());
    EXPECT_FALSE(c.checkEnd());
}

TEST_F(ContainerSelectTest, ARefreshKeepsTheCursorWithinTheShorterList) {
    stock(itembox::container(), {{kSelMaterial, 1}, {kSelWeapon, 1}, {kSelPowder, 1}});
    ContainerSelect c;
    step(c);
    step(c, {kSelRight});
    step(c, {kSelRight});
    ItemSelect& s = c.getList().getSelect();
    ASSERT_EQ(s.GetWindow().GetSheet().GetCursorIndex(), 2);
    itembox::container().delUnitAt(2);
    c.refresh();
    EXPECT_EQ(s.GetDataManager().GetItemList().size(), 2u);
    EXPECT_EQ(s.GetWindow().GetSheet().GetCursorIndex(), 1);
    EXPECT_EQ(c.getInfo().GetShownUnit().getItemTag(), kSelWeapon);
}

TEST_F(ContainerSelectTest, ADecidedCountSelectionReturnsAndRebuildsTheList) {
    stock(itembox::container(), {{kSelMaterial, 1}, {kSelWeapon, 1}});
    ContainerSelect c;
    step(c);
    c.startCountSelection(1);
    step(c);
    EXPECT_EQ(c.getMode(), 4);
    ItemSelect& s = c.getList().getSelect();
    EXPECT_EQ(s.GetSelectStyle(), 2);
    EXPECT_EQ(s.GetDataManager().GetMarkedCount(true), 1) << "the cursor entry is marked";
    EXPECT_EQ(s.GetWindow().GetMode(), 1) << "the count is met: the list asks for confirmation";
    step(c, {kSelDecide});
    EXPECT_EQ(c.getMode(), 3);
    EXPECT_EQ(c.getLastCountResult(), 0);
    EXPECT_EQ(s.GetSelectStyle(), 0);
    EXPECT_EQ(s.GetRequestStackNum(), 0);
    step(c);
    EXPECT_EQ(s.GetDataManager().GetItemList().size(), 2u);
    EXPECT_EQ(s.GetDataManager().GetMarkedCount(true), 0) << "rebuilt from the container";
}

TEST_F(ContainerSelectTest, RefusingTheCountsConfirmationCancelsAndLeavesTheList) {
    stock(itembox::container(), {{kSelMaterial, 1}, {kSelWeapon, 1}});
    ContainerSelect c;
    step(c);
    c.startCountSelection(1);
    step(c);
    ItemSelect& s = c.getList().getSelect();
    ASSERT_EQ(s.GetWindow().GetMode(), 1);
    const std::vector<ItemBoxUnit> before = s.GetDataManager().GetItemList();
    step(c, {kSelCancel});
    EXPECT_EQ(c.getMode(), 3);
    EXPECT_EQ(c.getLastCountResult(), 1);
    EXPECT_EQ(s.GetSelectStyle(), 0);
    step(c);
    EXPECT_EQ(s.GetWindow().GetMode(), 0) << "back to choosing";
    EXPECT_EQ(c.getMode(), 3);
    EXPECT_EQ(s.GetDataManager().GetMarkedCount(true), 0) << "the count's mark is taken back";
    ASSERT_EQ(s.GetDataManager().GetItemList().size(), before.size()) << "the list is not rebuilt";
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(s.GetDataManager().GetItemList()[i].unit, before[i].unit);
}

TEST_F(ContainerSelectTest, TagCountsSumStacksAndKnownCountsCountEntries) {
    stock(itembox::container(), {{kSelMaterial, 1}, {kSelMaterial, 1}, {kSelWeapon, 1}, {kSelPowder, 1}});
    itembox::container().expendable();
    ContainerSelect c;
    c.listupTagCounts(5);  // materials
    EXPECT_EQ(c.getTagCounts(),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{kSelMaterial, 2}, {kSelPowder, 1}}));
    UserDataKnowledge::setItemKnowledge(kSelMaterial, 10, true);
    UserDataKnowledge::setItemKnowledge(kSelWeapon, 9, true);
    UserDataKnowledge::setItemKnowledge(kSelPowder, 10, true);
    ContainerSelect d;
    d.listupKnownTagCounts(-1);
    EXPECT_EQ(d.getTagCounts(),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{kSelMaterial, 2}, {kSelPowder, 1}}));
}

}  // namespace
