// The clip window over the repository's own layout, with item and text
// tables from memory and a scripted pad: the main list and its memo, the
// second list of a category's known items, and choosing an entry in both
// window forms.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/SystemFsFixture.h"
#include "framework/input/QVInputManager.h"
#include "framework/multilang/MLSetting.h"
#include "game/data/ConvertTagName.h"
#include "game/data/PadConStrID.h"
#include "support/TableFixture.h"
#include "game/data/TextData.h"
#include "game/data/TextDataXml.h"
#include "game/data/XmlLoader.h"
#include "game/data/battle/MonsterDataManager.h"
#include "game/item/ItemInc.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/library/QornXml.h"
#include "game/save/UserDataKnowledge.h"
#include "game/ui/ClipWindow.h"
#include "game/ui/JText.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"
#include "support/ItemTableWriter.h"
#include "support/SampleData.h"
#include "support/ScriptedInput.h"

namespace {

using brisal::QVInputManager;

constexpr float kClipDt = 0.0625f;
// Items of the fixture: an ore (two ore categories and sand), two other
// ores, a sand and a book that lists the ore and the sand.
constexpr int kOre = 1, kOreKnown = 2, kOreUnknown = 3, kSand = 4, kOreBook = 5;
// Names and notes: ids of character-name text tags, reused as item texts.
constexpr std::uint32_t kOreName = 0x50002, kEffName = 0x50003, kEffNote = 0x50004, kEvName = 0x50005,
                        kPotName = 0x50006, kPotNote = 0x50007;

std::string clipTagOf(std::uint32_t id) {
    std::string tag;
    TextDataXml::getStrTag(id, tag);
    return tag;
}
std::int32_t clipEffect() { return convertTagName::convertItemEff("ITEM_EFF_GEN_0007"); }

class ClipWindowTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        fs_ = std::make_unique<fstest::SystemFs>();
        ASSERT_NE(fs_->fs(), nullptr);
        const std::filesystem::path ui = testsupport::sampleDataRoot() / "Saves/ui_CMN";
        const std::filesystem::path to = fs_->tmp.root / "Saves/ui_CMN";
        std::filesystem::create_directories(to);
        std::filesystem::copy(ui / "uia_common.xml", to / "uia_common.xml");
        for (const char* folder : {"library", "scroll_bar"})
            std::filesystem::copy(ui / folder, to / folder, std::filesystem::copy_options::recursive);

        loadTexts();
        addTexture("pic.g1t", 16, 16);
        loadStyles(
            "<root><image name=\"common_window\" texture=\"ui/pic.g1t\" uvwh=\"0,0,16,16\"/>"
            "<image name=\"default_image\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/>"
            "<menu name=\"default_menu\" item_height=\"40\" size_w=\"500\" disp_lines=\"8\"/>"
            "<scroll_bar name=\"default_scroll_bar\" template_xml=\"Saves/ui_CMN/scroll_bar/uil_scroll_bar.xml\"/>"
            "</root>");
        loadItems();
        UserDataKnowledge::clear();
        QornXml::destroyInstance();
        QornXml::createInstance();

        QVInputManager::initialize();
        input_.plugXInputPad();
        input_.step(QVInputManager::kDeviceSearchFrames);
    }
    void TearDown() override {
        QVInputManager::terminate();
        QornXml::destroyInstance();
        ItemXml::deleteInstance();
        UserDataKnowledge::clear();
        XmlLoader::endParseQueue();
        XmlLoader::releaseAll();
        XmlLoader::clearRegistry();
        XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);
        fs_.reset();
        UIDrawTest::TearDown();
    }

    void loadTexts() {
        MLSetting::setLangType(2);
        XmlLoader::clearRegistry();
        TextDataXml::registerLoadStep();
        reader_.put("ROOT:Saves/Text_EN/strCombineAll.xml.e",
                    tablefixture::encode(tablefixture::textTable({
                        {kOreName, "Ore"},
                        {kEffName, "Sharp"},
                        {kEffNote, "Cuts deeper"},
                        {kEvName, "Blaze"},
                        {kPotName, "Sturdy"},
                        {kPotNote, "Lasts longer"},
                        {0x3E000B, "Explanations"},
                        {0x3E003E, "Nothing here"},
                        {0x3E007E, "Contains"},
                        {0x660001, "???"},
                        {0x3E0046, "%s 100% %d %n tribe"},
                        {0x3E0029, "Unknown race"},
                        {std::int64_t(MonsterDataManager::getRaceData(0)->nameStrId), "Beast"},
                        {std::int64_t(ItemInc::GetCategoryStrID(category("ITEM_CATEGORY_ORE"))), "Ores"},
                    })));
        XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
        ASSERT_TRUE(XmlLoader::smartLoadXml(0));
        ASSERT_TRUE(XmlLoader::endParseQueue());
    }

    static std::int32_t category(const char* tag) { return convertTagName::convertItemCategory(tag); }

    void loadItems() {
        using itemwriter::Row;
        auto& items = tables_.table[ItemXml::kSlotItemData];
        items[kOre] = {{"nameID", clipTagOf(kOreName)},
                       {"kindTag", "ITEM_KIND_MATERIAL"},
                       {"cat_0", "ITEM_CATEGORY_ORE"},
                       {"cat_1", "ITEM_CATEGORY_ORE"},
                       {"cat_2", "ITEM_CATEGORY_SAND"}};
        items[kOreKnown] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"cat_0", "ITEM_CATEGORY_ORE"}};
        items[kOreUnknown] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"cat_1", "ITEM_CATEGORY_ORE"}};
        items[kSand] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"cat_0", "ITEM_CATEGORY_SAND"}};
        items[kOreBook] = {{"kindTag", "ITEM_KIND_BOOK"}, {"cat_0", "ITEM_CATEGORY_ORE"}};
        tables_.table[ItemXml::kSlotPotential][3] = {{"nameID", clipTagOf(kPotName)}, {"grade", "1"}};
        tables_.table[ItemXml::kSlotPotential][4] = {{"grade", "1"}};
        tables_.table[ItemXml::kSlotEffect][std::size_t(clipEffect())] = {{"nameID", clipTagOf(kEffName)}};
        tables_.table[ItemXml::kSlotEvEffect][3] = {{"nameID", clipTagOf(kEvName)},
                                                    {"effTag_0", "ITEM_EFF_EFFECT_NONE"},
                                                    {"effTag_1", "ITEM_EFF_GEN_0007"}};
        for (int s = 0; s < itemwriter::ItemTables::kSlots; ++s)
            reader_.put(std::string("ROOT:") + ItemXml::kFiles[s] + ".e", itemwriter::encode(tables_.xml(s)));
        ItemXml::deleteInstance();
        ASSERT_TRUE(ItemXml::createInstance()->reloadXml());
    }

    // An explanation table of one kind with a permitted record at `row`.
    static void explain(std::int32_t table, std::int32_t row, const std::string& note, int stars) {
        std::string xml = "<root>";
        for (int i = 0; i < row; ++i) xml += "<r/>";
        xml += std::string("<r note_id_0=\"") + note + "\" power=\"" + std::to_string(stars) +
               "\" permit=\"true\"/></root>";
        tinyxml2::XMLDocument doc;
        doc.Parse(xml.c_str());
        QornXml::instance()->parseEffectTable(table, doc.RootElement());
    }

    // One frame as an owner runs the window: input, then the update.
    void frame(ClipWindow& w) {
        input_.step();
        w.handleInputs(kClipDt);
        w.update(kClipDt);
    }
    void press(ClipWindow& w, std::uint16_t button) {
        input_.step();
        input_.tap(button);
        w.handleInputs(kClipDt);
        w.update(kClipDt);
    }
    // Frames until the fade-in has ended and the list takes input.
    void openAndSettle(ClipWindow& w, std::vector<LibraryClip>& list) {
        w.open(&list);
        for (int i = 0; i < 100 && w.getMode() != ClipWindow::kModeList; ++i) frame(w);
        ASSERT_EQ(w.getMode(), ClipWindow::kModeList);
    }
    void moveTo(ClipWindow& w, int row) {
        while (w.getMenu1()->getCursorIndex() < row) press(w, platform::kXInputDpadDown);
    }
    static std::string text(UINode* under, const char* name) {
        UIText* t = under ? UI_findText(under, name) : nullptr;
        return t && t->getJText() ? t->getJText()->getText() : "<none>";
    }
    static std::vector<std::string> lines(UIMenu* menu) {
        std::vector<std::string> out;
        for (int i = 0; i < menu->getItemCount(); ++i) out.push_back(text(menu->getItemNode(i), "name"));
        return out;
    }
    static int litStars(ClipWindow& w) {
        int n = 0;
        UINode* star = w.getMemo()->findNode("clone_star");
        for (int i = 0; i < 5 && star; ++i, star = star->getNextBrother()) n += star->findNode("on")->isVisible();
        return n;
    }
    std::vector<LibraryClip> oreList() {
        ItemUnit item(kOre);
        item.setEff(0, clipEffect(), false);
        item.setEvEff(3);
        item.setPotentialDirect(0, 3, 1);
        std::vector<LibraryClip> list;
        ClipWindow::setItem(list, item);
        return list;  // item, ore, sand, the effect, ev-effect 3, trait 3
    }

    std::unique_ptr<fstest::SystemFs> fs_;
    tablefixture::MemoryReader reader_;
    itemwriter::ItemTables tables_;
    ScriptedInput input_{[] { QVInputManager::update(); }};
};

TEST_F(ClipWindowTest, TheListNamesEveryEntryAndTheMemoExplainsTheOneUnderTheCursor) {
    explain(QornXml::kTableEffDetail, clipEffect(), clipTagOf(kEffNote), 3);
    ClipWindowInLibrary w;
    std::vector<LibraryClip> list = oreList();
    openAndSettle(w, list);
    UIMenu* menu = w.getMenu1();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(w.getMenu2(), nullptr);
    ASSERT_NE(w.getMenu3(), nullptr);
    // The layout gives every menu its whole frame.
    EXPECT_EQ(uidraw::log().find("UI WARNING"), std::string::npos) << uidraw::log();
    EXPECT_EQ(text(menu, "head"), "Explanations");
    // A trait the player has not met is listed with the placeholder.
    EXPECT_EQ(lines(menu), (std::vector<std::string>{"Ore", "Ores", "", "Sharp", "Blaze", "???"}));
    EXPECT_TRUE(menu->isInputEnabled());
    EXPECT_TRUE(menu->getController()->isFlag(1));  // decide
    EXPECT_EQ(menu->getController()->getLabelStrID(brisal::QVPadController::getLabelSlot(2)), 0x3E0032u);

    // The item itself has no memo.
    EXPECT_FALSE(w.getMemo()->isVisible());
    // Effect: name, its explanation and three stars.
    moveTo(w, 3);
    ASSERT_TRUE(w.getMemo()->isVisible());
    EXPECT_EQ(text(w.getMemo(), "effect_name"), "Sharp");
    EXPECT_EQ(text(w.getMemo(), "effect_text"), "Cuts deeper");
    EXPECT_TRUE(UI_findText(w.getMemo(), "effect_text")->isVisible());
    EXPECT_FALSE(w.getMemo()->findNode("ev_explain")->isVisible());
    EXPECT_EQ(litStars(w), 3);
    // The memo follows the cursor line: 100 below it.
    float lineY = 0;
    for (UINode* n = menu->getItemNode(3); n; n = n->getParent()) lineY += n->getPosition().y;
    EXPECT_FLOAT_EQ(w.getMemo()->getPosition().y, lineY + 100.0f);

    // Ev-effect: its own part with the names of its effects; without an
    // explanation record no star and no effect names.
    press(w, platform::kXInputDpadDown);
    EXPECT_EQ(text(w.getMemo(), "effect_name"), "Blaze");
    EXPECT_FALSE(UI_findText(w.getMemo(), "effect_text")->isVisible());
    EXPECT_TRUE(w.getMemo()->findNode("ev_explain")->isVisible());
    EXPECT_EQ(litStars(w), 0);
    EXPECT_EQ(text(w.getMemo(), "ev_text_1"), "");
    explain(QornXml::kTableEvEff, 3, "STR_INVALID_ID", 2);
    press(w, platform::kXInputDpadUp);
    press(w, platform::kXInputDpadDown);
    EXPECT_EQ(litStars(w), 2);
    EXPECT_EQ(text(w.getMemo(), "ev_text_exp"), "Contains");
    EXPECT_EQ(text(w.getMemo(), "ev_text_0"), "");  // effect number 0 is left out
    EXPECT_EQ(text(w.getMemo(), "ev_text_1"), "Sharp");

    // Trait: the memo names the trait although the list does not.
    explain(QornXml::kTableEsp, 3, clipTagOf(kPotNote), 9);
    press(w, platform::kXInputDpadDown);
    EXPECT_EQ(text(w.getMemo(), "effect_name"), "Sturdy");
    EXPECT_EQ(text(w.getMemo(), "effect_text"), "Lasts longer");
    EXPECT_EQ(litStars(w), 5);

    // The sand category has no memo.
    w.getMenu1()->setCursorIndex(2);
    press(w, platform::kXInputDpadUp);
    press(w, platform::kXInputDpadDown);
    EXPECT_FALSE(w.getMemo()->isVisible());
    ASSERT_NE(w.getCursorClip(), nullptr);
    EXPECT_EQ(w.getCursorClip()->kind, LibraryClip::kKindCategory);
}

TEST_F(ClipWindowTest, ACategoryOpensItsKnownItemsAndCancelReturnsToTheList) {
    UserDataKnowledge::setItemKnowledge(kOre, 5);
    UserDataKnowledge::setItemKnowledge(kOreKnown, 3);
    UserDataKnowledge::setItemKnowledge(kOreUnknown, 2);
    UserDataKnowledge::setItemKnowledge(kOreBook, 10);  // books never count
    ClipWindowInLibrary w;
    std::vector<LibraryClip> list = oreList();
    openAndSettle(w, list);
    moveTo(w, 1);
    press(w, platform::kXInputA);
    ASSERT_EQ(w.getMode(), ClipWindow::kModeCategoryItems);
    EXPECT_TRUE(w.isSecondListActive());
    ASSERT_EQ(w.getList2().size(), 2u);
    EXPECT_EQ(w.getList2()[0].id, kOre);
    EXPECT_EQ(w.getList2()[1].id, kOreKnown);
    UIMenu* second = w.getMenu3();
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(text(second, "head"), "Ores");
    EXPECT_EQ(second->getPosition().x, w.getMenu1()->getPosition().x + 40.0f);
    EXPECT_EQ(second->getPosition().y, w.getMenu1()->getPosition().y + 20.0f);
    EXPECT_TRUE(second->getController()->isFlag(1));
    // The cursor entry is now the second list's.
    press(w, platform::kXInputDpadDown);
    ASSERT_NE(w.getCursorClip(), nullptr);
    EXPECT_EQ(w.getCursorClip()->id, kOreKnown);

    press(w, platform::kXInputB);
    EXPECT_EQ(w.getMode(), ClipWindow::kModeList);
    EXPECT_FALSE(w.isSecondListActive());
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(w.getMenu1()->isActive());
    EXPECT_EQ(w.getMenu1()->getCursorIndex(), 1);
    // The list takes input again: the next cancel closes the window.
    press(w, platform::kXInputB);
    EXPECT_TRUE(w.isClosing());
}

TEST_F(ClipWindowTest, ACategoryWithoutKnownItemsShowsOneEmptyLineAndNoDecide) {
    ClipWindowInLibrary w;
    std::vector<LibraryClip> list = oreList();
    openAndSettle(w, list);
    moveTo(w, 2);  // sand: nothing known
    press(w, platform::kXInputA);
    ASSERT_EQ(w.getMode(), ClipWindow::kModeCategoryItems);
    EXPECT_TRUE(w.getList2().empty());
    EXPECT_EQ(lines(w.getMenu3()), (std::vector<std::string>{"Nothing here"}));
    EXPECT_FALSE(w.getMenu3()->getController()->isFlag(1));
    press(w, platform::kXInputA);
    EXPECT_EQ(w.getMode(), ClipWindow::kModeCategoryItems);
    EXPECT_EQ(w.getCurrentClip(), nullptr);
}

TEST_F(ClipWindowTest, InTheLibraryAChosenEntryClosesTheWindow) {
    ClipWindowInLibrary w;
    std::vector<LibraryClip> list = oreList();
    openAndSettle(w, list);
    moveTo(w, 3);
    press(w, platform::kXInputA);
    EXPECT_TRUE(w.isClosing());
    ASSERT_NE(w.getCurrentClip(), nullptr);
    EXPECT_EQ(w.getCurrentClip()->kind, LibraryClip::kKindEffect);
    EXPECT_FALSE(w.getMenu1()->isActive());
    // The fade-out plays before the window reports itself closed.
    EXPECT_FALSE(w.isClosed());
    int frames = 0;
    while (!w.isClosed() && frames < 100) {
        frame(w);
        ++frames;
    }
    EXPECT_GT(frames, 1);
    EXPECT_FALSE(w.handleInputs(kClipDt));
    EXPECT_EQ(w.getCurrentClip()->kind, LibraryClip::kKindEffect);

    // Opened again, with the fade-out skipped: closed on the next frame.
    openAndSettle(w, list);
    EXPECT_EQ(w.getCurrentClip(), nullptr);
    press(w, platform::kXInputB);
    ASSERT_TRUE(w.isClosing());
    w.setSkipFadeOut(true);
    frame(w);
    EXPECT_TRUE(w.isClosed());
}

TEST_F(ClipWindowTest, ForOtherScreensAChosenEntryIsHandedOverForOneFrame) {
    UserDataKnowledge::setItemKnowledge(kOreKnown, 3);
    ClipWindowCallOther w;
    std::vector<LibraryClip> list = oreList();
    openAndSettle(w, list);
    moveTo(w, 3);
    press(w, platform::kXInputA);
    EXPECT_EQ(w.getMode(), ClipWindow::kModeHandOver);
    ASSERT_NE(w.getCurrentClip(), nullptr);
    EXPECT_EQ(w.getCurrentClip()->id, clipEffect());
    frame(w);
    EXPECT_EQ(w.getMode(), ClipWindow::kModeList);
    EXPECT_EQ(w.getCurrentClip(), nullptr);
    EXPECT_TRUE(w.getMenu1()->isActive());
    EXPECT_FALSE(w.isClosing());

    // From the second list the entry is that list's, and the second list
    // stays open afterwards.
    w.getMenu1()->setCursorIndex(1);
    press(w, platform::kXInputA);
    ASSERT_EQ(w.getMode(), ClipWindow::kModeCategoryItems);
    ASSERT_EQ(w.getList2().size(), 1u);
    press(w, platform::kXInputA);
    EXPECT_EQ(w.getMode(), ClipWindow::kModeHandOver);
    ASSERT_NE(w.getCurrentClip(), nullptr);
    EXPECT_EQ(w.getCurrentClip()->id, kOreKnown);
    frame(w);
    EXPECT_EQ(w.getMode(), ClipWindow::kModeCategoryItems);
    EXPECT_TRUE(w.getMenu3()->isActive());
    EXPECT_FALSE(w.getMenu1()->isActive());
}

TEST_F(ClipWindowTest, RaceAndMonsterEntryNames) {
    LibraryClip race = LibraryClip::fresh(16);
    race.setRace(0);
    // The format text is not handed to printf: only its first "%s" is
    // filled, other '%' signs stay.
    EXPECT_EQ(ClipWindow::getClipName(race), "Beast 100% %d %n tribe");
    race.setRace(30);
    EXPECT_EQ(ClipWindow::getClipName(race), "Unknown race");
    race.setRace(-1);
    EXPECT_EQ(ClipWindow::getClipName(race), "Unknown race");
    EXPECT_EQ(ClipWindow::getClipName(LibraryClip::fresh(10)), "");
}

// ---- explanation records

TEST(QornXmlTest, OnlyPermittedRecordsAreFoundAndColumnsHaveTheirDefaults) {
    QornXml::destroyInstance();
    EXPECT_EQ(QornXml::instance(), nullptr);
    QornXml* q = QornXml::createInstance();
    EXPECT_EQ(QornXml::createInstance(), q);
    tinyxml2::XMLDocument doc;
    doc.Parse(
        "<root><r power=\"4\" permit=\"true\" isArousal=\"yes\" order=\"7\"/>"
        "<r power=\"2\" permit=\"FALSE\"/><r permit=\"False\"/><r permit=\"1\"/></root>");
    ASSERT_TRUE(q->parseEffectTable(QornXml::kTableEffDetail, doc.RootElement()));
    EXPECT_EQ(q->getRowCount(QornXml::kTableEffDetail), 4u);
    const QornXml::EffectNote* first = q->getEffDetail(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->power, 4);
    EXPECT_TRUE(first->arousal);
    EXPECT_EQ(first->order, 7);
    EXPECT_EQ(q->getEffDetail(1), nullptr);
    EXPECT_EQ(q->getEffDetail(2), nullptr);
    const QornXml::EffectNote* last = q->getEffDetail(3);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->power, 0);
    EXPECT_EQ(last->order, -1);
    EXPECT_EQ(last->noteId, std::uint32_t(convertTagName::getStrId("STR_INVALID_ID")));
    for (std::int32_t row : {-1, 4, 1000}) EXPECT_EQ(q->getEffDetail(row), nullptr) << row;
    // The other tables have no arousal column and stay apart.
    ASSERT_TRUE(q->parseEffectTable(QornXml::kTableEsp, doc.RootElement()));
    EXPECT_FALSE(q->getEsp(0)->arousal);
    EXPECT_EQ(q->getEvEff(0), nullptr);
    EXPECT_TRUE(q->isPermitted(QornXml::kTableEsp, 3));
    EXPECT_FALSE(q->isPermitted(7, 0));
    EXPECT_FALSE(q->parseEffectTable(QornXml::kTableItem, doc.RootElement()));
    QornXml::destroyInstance();
}

}  // namespace
