// The game-state selector's question and scene change; the language
// screen's list, confirmation and return to the title, with and without a
// language switch.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "../../data/field/FieldTableFixture.h"
#include "framework/multilang/MLSetting.h"
#include "game/app/mode/GameModeChoices.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/RecordingMode.h"
#include "support/TableFixture.h"
#include "game/data/TextDataXml.h"
#include "game/data/XmlLoader.h"
#include "game/event/BalloonSelect.h"
#include "game/save/UserDataEvent.h"
#include "game/ui/JText.h"
#include "game/ui/UICommonStyleMgr.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIStyle.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"
#include "support/SampleData.h"

namespace {

class GameModeChoicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousAccess_ = brisal::setXmlFileAccess(&access_);
        previousReader_ = FileIO::setReader(&files_);
        for (const char* path : {GameModeMLSetting::kLayoutPath, "Saves/ui_CMN/uia_common.xml",
                                 "Saves/ui_CMN/simple_menu/uil_simple_menu_anim_ctrl.xml",
                                 "Saves/ui_CMN/simple_menu/uil_simple_menu_balloon.xml"}) {
            std::ifstream in(testsupport::sampleDataRoot() / path, std::ios::binary);
            files_.put(path, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        }
        GameModeFactory::registerCreator(GameModeGameStateSelector::kModeType, &GameModeGameStateSelector::create);
        GameModeFactory::registerCreator(GameModeMLSetting::kModeType, &GameModeMLSetting::create);
        switches().clear();
        GameModeMLSetting::setLanguageSwitch([](GameModeManager*, std::int32_t l) { switches().push_back(l); });
        UserDataEvent::initialize();
        std::string styles = "<root>";
        for (const char* name : {"default_menu", "common_menu_balloon_select", "common_menu_balloon_select_translucency",
                                 "common_menu_balloon_select_translucency_no_blur"})
            styles += std::string("<menu name=\"") + name +
                      "\" template_xml=\"Saves/ui_CMN/simple_menu/uil_simple_menu_balloon.xml\" item_height=\"36\" "
                      "size_w=\"240\" min_size_w=\"160\" disp_lines=\"3\" template_disp_lines=\"1\"/>";
        styles += "</root>";
        ASSERT_TRUE(common_.getStyleMgr()->loadText(styles.data(), styles.size(), "uis_test.xml"));
    }
    void TearDown() override {
        GameModeFactory::unregisterCreator(GameModeGameStateSelector::kModeType);
        GameModeFactory::unregisterCreator(GameModeMLSetting::kModeType);
        GameModeMLSetting::setLanguageSwitch(nullptr);
        brisal::setXmlFileAccess(previousAccess_);
        FileIO::setReader(previousReader_);
        UserDataEvent::initialize();
    }
    static std::vector<std::int32_t>& switches() {
        static std::vector<std::int32_t> s;
        return s;
    }
    template <class T>
    T* open(std::uint32_t type) {
        manager.requestPush(0, GAMEMODE_CREATE_DATA(type));
        manager.animate(0.1f);
        return dynamic_cast<T*>(manager.findGameMode(type, 0));
    }

    platform::DebugCapture quiet;
    RecordingFactoryScope title{{0}};
    fieldtest::MemoryFiles files_;
    fieldtest::MemoryXmlAccess access_{files_};
    brisal::IXmlFileAccess* previousAccess_ = nullptr;
    FileIO::IReader* previousReader_ = nullptr;
    UIDataBaseMgr ui;
    UICommonStyleMgr common_;
    GameModeManager manager;
};

TEST_F(GameModeChoicesTest, TheLanguageScreenListsConfirmsAndReturnsToTheTitle) {
    const int language = MLSetting::getLangType();
    struct Case {
        int row;
        bool switches;
    };
    // Row 0 is Japanese (3), row 1 English (2), row 2 traditional Chinese (1).
    for (const Case& c : {Case{1, language != 2}, Case{0, language != 3}}) {
        switches().clear();
        auto* mode = open<GameModeMLSetting>(GameModeMLSetting::kModeType);
        ASSERT_NE(mode, nullptr);
        UIMenu* menu = mode->getMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->getItemCount(), 3);
        UIText* first = UI_findText(menu->getItemNode(0), "name");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getJText()->getText(), "LANG_JP");

        menu->setCursorIndex(c.row);
        mode->onListResult(0);
        manager.animate(0.1f);
        ASSERT_EQ(mode->getMode(), 1);
        mode->onConfirmResult(0, 1);  // "Cancel": back to the list, cursor kept
        EXPECT_EQ(mode->getMode(), 0);
        EXPECT_EQ(menu->getCursorIndex(), c.row);
        mode->onListResult(0);
        manager.animate(0.1f);
        mode->onConfirmResult(0, 0);  // "OK"
        manager.animate(0.1f);
        EXPECT_EQ(manager.findGameMode(GameModeMLSetting::kModeType, 0), nullptr);
        EXPECT_EQ(switches().size(), c.switches ? 1u : 0u);
        if (c.switches) EXPECT_EQ(switches()[0], GameModeMLSetting::kLanguages[c.row]);
        auto* next = dynamic_cast<RecordingMode*>(manager.getTopGameMode(0));
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->getGameModeType(), 0u);
        manager.requestAllPop(0);
        manager.animate(0.1f);
    }
}

// The selector fades its choice in, asks, fades out, sets story flag 1 by
// the answer and hands over to the scene that flag leads to.
TEST_F(GameModeChoicesTest, TheGameStateSelectorAsksThenSetsTheStoryFlagAndChangesScene) {
    struct Case {
        std::int32_t line;
        std::int32_t flagAfter;  // the scene change moves 5 on to 2, 4 on to 1
    };
    // The question and its two lines come from the text table.
    const int language = MLSetting::getLangType();
    MLSetting::setLangType(2);
    XmlLoader::clearRegistry();
    TextDataXml::registerLoadStep();
    XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
    const tablefixture::Bytes table = tablefixture::encode(tablefixture::textTable(
        {{GameModeGameStateSelector::kTitleText, "State?"},
         {GameModeGameStateSelector::kLineTexts[0], "Before"},
         {GameModeGameStateSelector::kLineTexts[1], "After"},
         {GameModeGameStateSelector::kMessageText, "Choose the state."}}));
    files_.files["ROOT:Saves/Text_EN/strCombineAll.xml.e"] = std::string(table.begin(), table.end());
    ASSERT_TRUE(XmlLoader::smartLoadXml(0));
    ASSERT_TRUE(XmlLoader::endParseQueue());
    struct TextScope {
        int language;
        ~TextScope() {
            XmlLoader::releaseAll();
            XmlLoader::clearRegistry();
            XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);
            MLSetting::setLangType(language);
        }
    } textScope{language};

    for (const Case& c : {Case{0, 2}, Case{1, 1}}) {
        UserDataEvent::initialize();
        UserDataEvent::setEventFlag(GameModeGameStateSelector::kStoryFlag, 3);
        UserDataEvent::setExecFlag(218, 1);
        auto* mode = open<GameModeGameStateSelector>(GameModeGameStateSelector::kModeType);
        ASSERT_NE(mode, nullptr);
        BalloonSelect* choice = mode->getChoice();
        EXPECT_TRUE(choice->isVisible());
        EXPECT_FALSE(choice->isEnabled());  // no input while it fades in
        EXPECT_EQ(choice->getLineCount(), 2);
        int frames = 0;
        while (mode->getMode() == 0 && frames < 200) manager.animate(0.1f), ++frames;
        ASSERT_EQ(mode->getMode(), 1) << "the fade never ended";
        manager.animate(0.1f);
        EXPECT_TRUE(choice->isEnabled());
        EXPECT_EQ(UserDataEvent::getEventFlag(GameModeGameStateSelector::kStoryFlag), 3);

        // Nothing decided (a move, a cancel) keeps asking.
        mode->onChoiceResult(2, 0);
        mode->onChoiceResult(1, 0);
        manager.animate(0.1f);
        EXPECT_EQ(mode->getMode(), 1);

        choice->setCursor(c.line);
        mode->onChoiceResult(0, choice->getCursorValue());
        EXPECT_EQ(mode->getAnswer(), c.line);
        EXPECT_FALSE(choice->isEnabled());
        frames = 0;
        while (manager.findGameMode(GameModeGameStateSelector::kModeType, 0) && frames < 200)
            manager.animate(0.1f), ++frames;
        EXPECT_EQ(manager.findGameMode(GameModeGameStateSelector::kModeType, 0), nullptr);
        EXPECT_EQ(UserDataEvent::getEventFlag(GameModeGameStateSelector::kStoryFlag), c.flagAfter) << c.line;
        EXPECT_EQ(UserDataEvent::getExecFlag(218), 0) << c.line;
        auto* next = dynamic_cast<RecordingMode*>(manager.getTopGameMode(0));
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->getGameModeType(), 0u);  // the field
        manager.requestAllPop(0);
        manager.animate(0.1f);
    }
}

}  // namespace
