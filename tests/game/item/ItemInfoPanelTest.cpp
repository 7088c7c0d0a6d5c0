// The item information panel over a small layout of our own: frame choice
// by display and layout type, the views filled for an owned item and for a
// bare tag, re-setting the same item, the moved position kept across frames
// and the quality count-up.
#include <gtest/gtest.h>

#include <string>

#include "ItemTestFixture.h"
#include "game/data/TextData.h"
#include "game/item/ItemInfo.h"
#include "game/item/ItemUnit.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataKnowledge.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"
#include "game/ui/JText.h"
#include "game/ui/UIText.h"

namespace {

using itemtest::ItemTest;

constexpr int kInfoMaterial = 1, kInfoWeapon = 2, kInfoExpendable = 3;

std::string itemInfoFrame(const char* name, float x) {
    std::string views;
    for (const char* v : {"common", "effect", "ev_effect", "potential", "category", "status", "equip_chara", "book",
                          "essence"}) {
        std::string list;
        for (int i = 0; i < 4; ++i)
            list += "<node><node name=\"pot_top\"/><image name=\"lock_icon\"/><text name=\"text\"/>"
                    "<text name=\"value\"/><image name=\"cat_icon\"/><node name=\"lv\"><text name=\"lv_text\"/></node>"
                    "</node>";
        views += std::string("<node name=\"") + v + "\"><node name=\"list\">" + list + "</node></node>";
    }
    // The common area's own nodes.
    views.insert(views.find("<node name=\"list\">"),
                 "<image name=\"item_icon\"/><image name=\"rarity_icon\"/><text name=\"lv_value\"/>"
                 "<node name=\"quality\"><text name=\"quality_value\"/></node><node name=\"elem\">"
                 "<text name=\"elem_value\"/></node><node name=\"weapon_slot\"><text name=\"value\"/></node>"
                 "<node name=\"cp_and_range\"><text name=\"cp_value\"/></node><image name=\"rebuild\"/>"
                 "<image name=\"weapon_mix\"/>");
    return std::string("<node name=\"") + name + "\"><node name=\"top\" pos=\"" + std::to_string(x) +
           ",10\"><text name=\"item_name\"/><image name=\"frame\"/>"
           "<anim_ctrl name=\"fade_in\" wait_after=\"0.2\"/>" + views + "</node></node>";
}

std::string itemInfoLayout() {
    std::string frames;
    float x = 100;
    for (const char* f : {"normal_item", "normal_arms", "normal_book", "normal_essence", "equip_item", "equip_arms"}) {
        frames += itemInfoFrame(f, x);
        x += 100;
    }
    return "<root>" + frames + "<node name=\"top_pos_list\"><node name=\"shop_buy\" pos=\"40,60\"/></node></root>";
}

class ItemInfoPanelTest : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        auto& items = tables.table[ItemXml::kSlotItemData];
        items[kInfoMaterial] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"lv", "3"}};
        items[kInfoWeapon] = {{"kindTag", "ITEM_KIND_WEAPON"}, {"hp", "7"}, {"atk", "11"}};
        items[kInfoExpendable] = {{"kindTag", "ITEM_KIND_EXPENDABLE"}};
        ASSERT_TRUE(load());
    }
    static bool shown(ItemInfo& panel, const char* path) {
        UINode* n = panel.GetTop() ? panel.GetTop()->findNode(path) : nullptr;
        return n && n->isVisible();
    }
    static std::string text(ItemInfo& panel, const char* path) {
        UINode* n = panel.GetTop() ? panel.GetTop()->findNode(path) : nullptr;
        UIText* t = n ? n->asText() : nullptr;
        return t && t->getJText() ? t->getJText()->getText() : "";
    }
};

TEST_F(ItemInfoPanelTest, AnOwnedWeaponAndABareMaterialFillTheirViews) {
    ItemInfo panel(nullptr, false, 0, itemInfoLayout());
    ItemUnit weapon(kInfoWeapon);
    weapon.setLevel(4);
    panel.SetItem(&weapon);
    panel.Animate(0.0f);
    EXPECT_EQ(panel.GetFrameIndex(), 1);
    using V = std::vector<std::int32_t>;
    EXPECT_EQ(panel.GetFilledViews(), (V{ItemInfo::kViewCommon, ItemInfo::kViewEquipChara, ItemInfo::kViewStatus,
                                         ItemInfo::kViewEffect, ItemInfo::kViewPotential, ItemInfo::kViewCategory}));
    EXPECT_TRUE(shown(panel, "common/rarity_icon"));
    EXPECT_TRUE(shown(panel, "common/weapon_slot"));
    EXPECT_EQ(text(panel, "common/lv_value"), "4");
    UINode* hp = panel.GetTop()->findNode("status/list")->getChild(0)->findNode("value");
    EXPECT_EQ(hp->asText()->getJText()->getText(), std::to_string(weapon.getEquipParam(0, 0)));
    EXPECT_TRUE(shown(panel, "effect"));
    EXPECT_FALSE(shown(panel, "book"));

    // A bare tag: no traits or effects, no rarity or quality, the data's level.
    panel.SetItem(std::uint32_t(kInfoMaterial));
    panel.Animate(0.0f);
    EXPECT_EQ(panel.GetFrameIndex(), 0);
    EXPECT_EQ(panel.GetFilledViews(),
              (V{ItemInfo::kViewCommon, ItemInfo::kViewEffect, ItemInfo::kViewPotential, ItemInfo::kViewCategory}));
    EXPECT_FALSE(shown(panel, "effect"));
    EXPECT_FALSE(shown(panel, "potential"));
    EXPECT_TRUE(shown(panel, "category"));
    EXPECT_FALSE(shown(panel, "common/rarity_icon"));
    EXPECT_FALSE(shown(panel, "common/quality"));
    EXPECT_EQ(text(panel, "common/lv_value"), "3");
    EXPECT_EQ(text(panel, "common/elem/elem_value"), "") << "elements without a number";
}

TEST_F(ItemInfoPanelTest, FramesFollowTheLayoutTypeAndTheOffsetSurvives) {
    struct Case {
        int layout, tag, frame;
    };
    const Case cases[] = {{0, kInfoMaterial, 0}, {0, kInfoWeapon, 1}, {0, kInfoExpendable, 3},
                          {1, kInfoMaterial, 4}, {1, kInfoWeapon, 5}, {1, kInfoExpendable, 0}};
    for (const Case& c : cases) {
        ItemInfo panel(nullptr, false, c.layout, itemInfoLayout());
        ItemUnit unit(c.tag);
        panel.SetItem(&unit);
        EXPECT_EQ(panel.GetFrameIndex(), c.frame) << c.layout << "/" << c.tag;
    }
    ItemInfo panel(nullptr, true, 0, itemInfoLayout());
    EXPECT_TRUE(panel.IsOpen());
    ItemUnit weapon(kInfoWeapon), material(kInfoMaterial);
    panel.SetItem(&weapon);
    panel.SetOffset(5, 7);
    EXPECT_EQ(panel.GetTop()->getPosition().x, 205.0f);
    panel.SetItem(&material);
    EXPECT_EQ(panel.GetTop()->getPosition().x, 105.0f) << "the offset from the frame's base is kept";
    EXPECT_EQ(panel.GetTop()->getPosition().y, 17.0f);
    panel.SetPositionType(3);
    EXPECT_EQ(panel.GetTop()->getPosition().x, 40.0f);
    panel.SetPositionType(-1);
    EXPECT_EQ(panel.GetTop()->getPosition().x, 100.0f);
}

TEST_F(ItemInfoPanelTest, TheSameItemAgainChangesNothingAndUnknownTagsShowNothing) {
    ItemInfo panel(nullptr, false, 0, itemInfoLayout());
    ItemUnit a(kInfoWeapon);
    panel.SetItem(&a);
    panel.Animate(0.0f);
    EXPECT_FALSE(panel.IsDirty());
    ItemUnit b = a;
    b.assignID();
    b.setNum(5);
    panel.SetItem(&b);
    EXPECT_FALSE(panel.IsDirty()) << "another id and count is the same item";
    b.setLevel(9);
    panel.SetItem(&b);
    EXPECT_TRUE(panel.IsDirty());

    for (std::uint32_t tag : {908u, 4000u}) {
        panel.SetItem(tag);
        panel.Animate(0.0f);
        EXPECT_FALSE(panel.GetRoot()->isVisible()) << tag;
        EXPECT_TRUE(panel.GetFilledViews().empty());
    }
    panel.SetItem(static_cast<const ItemUnit*>(nullptr));
    panel.Animate(0.0f);
    EXPECT_FALSE(panel.GetRoot()->isVisible());

    // Opening twice without force does nothing; closing closes.
    panel.Open(true, false);
    panel.Open(true, false);
    EXPECT_TRUE(panel.IsOpen());
    panel.Close(true, false);
    EXPECT_FALSE(panel.IsOpen());
}

TEST_F(ItemInfoPanelTest, QualityCountsUpOverOneSecond) {
    ItemInfo panel(nullptr, false, 0, itemInfoLayout());
    ItemUnit unit(kInfoMaterial);
    unit.setQuality(300, true);
    panel.SetItem(&unit);
    EXPECT_FALSE(panel.SetupQualityCountUp(300));
    ASSERT_TRUE(panel.SetupQualityCountUp(0));
    panel.PlayQualityCountUp();
    for (int i = 0; i < 10; ++i) panel.Animate(0.05f);
    EXPECT_TRUE(panel.IsQualityCountUp());
    EXPECT_NEAR(panel.GetQualityCountValue(), 150.0f, 0.5f);
    for (int i = 0; i < 11; ++i) panel.Animate(0.05f);
    EXPECT_FALSE(panel.IsQualityCountUp());
    EXPECT_EQ(panel.GetQualityCountValue(), 300.0f);
    EXPECT_EQ(text(panel, "common/quality/quality_value"), "300");
}

}  // namespace

namespace {

TEST_F(ItemInfoPanelTest, OpeningAndClosingPlayTheFadeAndAFrameChangeKeepsItsState) {
    ItemInfo panel(nullptr, false, 0, itemInfoLayout());
    panel.SetItem(std::uint32_t(kInfoMaterial));
    ASSERT_NE(panel.GetOpenAnim(), nullptr);
    EXPECT_FALSE(panel.IsDisp());
    panel.Open(false, false);
    EXPECT_TRUE(panel.IsOpen());
    EXPECT_TRUE(panel.IsAnimOpening());
    EXPECT_TRUE(panel.IsDisp());
    panel.Animate(0.1f);
    // A weapon needs another frame: its animation takes over the direction and the time.
    panel.SetItem(std::uint32_t(kInfoWeapon));
    UIAnimCtrl* fade = panel.GetOpenAnim();
    EXPECT_TRUE(fade->isPlaying());
    EXPECT_FLOAT_EQ(fade->getTime(), 0.1f);
    panel.Animate(0.15f);
    EXPECT_FALSE(panel.IsPlayingAnim()) << "0.25 s is past the 0.2 s fade";
    EXPECT_TRUE(panel.IsDisp());

    panel.Close(false, false);
    EXPECT_TRUE(panel.IsAnimClosing());
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_TRUE(panel.IsDisp()) << "shown until the fade has run back";
    panel.Close(false, false);  // closing twice without force changes nothing
    EXPECT_TRUE(panel.IsAnimClosing());
    panel.Animate(0.15f);
    EXPECT_TRUE(panel.IsDisp());
    panel.Animate(0.15f);
    EXPECT_FALSE(panel.IsDisp());

    // Skipping the animation stands at the end at once, in either direction.
    panel.Open(true, false);
    EXPECT_FLOAT_EQ(fade->getTime(), fade->getEndTime());
    panel.Close(true, false);
    EXPECT_FLOAT_EQ(fade->getTime(), 0.0f);

    // A hidden panel frees its render memory once shown and no longer fading.
    panel.SetVisible(false);
    EXPECT_TRUE(panel.IsReleasePending());
    EXPECT_FALSE(panel.IsDisp());
    panel.SetVisible(true);
    panel.Animate(0.1f);
    EXPECT_FALSE(panel.IsReleasePending());
}

}  // namespace

namespace {

TEST_F(ItemInfoPanelTest, TheKnowledgeMaskDarkensUnknownItemsAndRebuildAndForgeMarksFollowTheStory) {
    UserDataKnowledge::clear();
    UserDataEvent::clear();
    ItemInfo panel(nullptr, true, 0, itemInfoLayout());
    ItemUnit weapon(kInfoWeapon);
    panel.SetKnowledgeMask(true);
    panel.SetItem(&weapon);
    panel.Refresh(true);
    UINode* common = panel.GetTop()->findNode("common");
    UIImage* icon = common->findNode("item_icon")->asImage();
    EXPECT_EQ(icon->getColor(), (UIColor{139, 113, 88, 255}));
    EXPECT_EQ(icon->getProperty().maskFlag, 1);
    EXPECT_FALSE(common->findNode("rebuild")->isVisible());
    EXPECT_FALSE(common->findNode("weapon_mix")->isVisible());
    EXPECT_TRUE(common->findNode("weapon_slot")->isVisible());
    EXPECT_EQ(common->findNode("weapon_slot/value")->asText()->getJText()->getText(),
              std::to_string(weapon.getWeaponSlotNum()));

    // Fully known, with the rebuild and forge stories reached.
    UserDataKnowledge::setItemKnowledge(kInfoWeapon, UserDataKnowledge::kItemLevelMax, true);
    UserDataEvent::setExecFlag(983, 1);
    UserDataEvent::setExecFlag(873, 1);
    weapon.setIsRebuildable(true);
    weapon.getWeaponData().forgeLevel = 5;
    panel.SetItem(nullptr);
    panel.SetItem(&weapon);
    panel.Refresh(true);
    EXPECT_EQ(icon->getColor(), (UIColor{255, 255, 255, 255}));
    EXPECT_EQ(icon->getProperty().maskFlag, 0);
    EXPECT_TRUE(common->findNode("rebuild")->isVisible());
    EXPECT_TRUE(common->findNode("weapon_mix")->isVisible());
    EXPECT_EQ(common->findNode("weapon_mix")->getColor(), (UIColor{100, 255, 190, 255})) << "forged, not yet marked";
    weapon.getWeaponData().forgeLevel = 0;
    panel.SetItem(nullptr);
    panel.SetItem(&weapon);
    panel.Refresh(true);
    EXPECT_EQ(common->findNode("weapon_mix")->getColor(), (UIColor{255, 255, 255, 255}));
    UserDataEvent::clear();
    UserDataKnowledge::clear();
}

}  // namespace

namespace {

TEST_F(ItemInfoPanelTest, TraitsShowLevelsLockColoursInheritanceAndUnknownNames) {
    auto& pots = tables.table[ItemXml::kSlotPotential];
    pots[3] = {{"grade", "1"}, {"max_level", "5"}, {"wep", "1"}};
    std::vector<std::pair<std::string, std::string>> everyClass{{"grade", "1"}};
    for (const char* c : {"mix", "atk", "heal", "supEne", "supPar", "wep", "arm", "acc", "mat", "core", "etc"})
        everyClass.push_back({c, "1"});
    pots[4] = {everyClass.begin(), everyClass.end()};
    ASSERT_TRUE(load());
    UserDataKnowledge::clear();
    UserDataKnowledge::setPotentialKnowledge(3, 1, true);
    ItemUnit weapon(kInfoWeapon);
    weapon.setPotentialDirect(0, 3, 2);
    weapon.setPotentialDirect(1, 4, 0);
    weapon.setIsLockedPotential(1, true);
    ItemInfo panel(nullptr, true, 0, itemInfoLayout());
    panel.SetInheritItem(kInfoMaterial);
    panel.SetItem(&weapon);
    panel.Refresh(true);
    UINode* list = panel.GetTop()->findNode("potential/list");
    ASSERT_NE(list, nullptr);
    UINode* first = list->getChild(0);
    UINode* second = list->getChild(1);
    EXPECT_TRUE(first->findNode("lv")->isVisible()) << "a levelled trait shows its level";
    EXPECT_EQ(first->findNode("lv/lv_text")->asText()->getJText()->getText(), "2");
    EXPECT_EQ(first->findNode("pot_top")->getColor().a, 127) << "a weapon trait cannot pass to a material";
    EXPECT_EQ(first->findNode("text")->getColor(), (UIColor{255, 255, 255, 255}));
    EXPECT_EQ(second->findNode("pot_top")->getColor().a, 255);
    EXPECT_TRUE(second->findNode("lock_icon")->isVisible());
    EXPECT_EQ(second->findNode("text")->getColor(), (UIColor{234, 41, 41, 255})) << "locked traits are red";
    EXPECT_EQ(second->findNode("lv/lv_text")->getColor(), (UIColor{234, 41, 41, 255}));
    EXPECT_FALSE(second->findNode("lv")->isVisible());
    EXPECT_EQ(second->findNode("text")->asText()->getJText()->getText(), TextData::getStr(0x660023))
        << "a trait never learnt is not named";
    UserDataKnowledge::clear();
}

}  // namespace
