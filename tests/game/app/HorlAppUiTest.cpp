// The application's UI hooks on a copy of the sample data: the managers the
// init hook creates, the common styles and the preloaded field layout of the
// load hook, the frame hook's passes and the terminate hook's deletes.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/fs/FsTestFixture.h"
#include "framework/core/FrameworkFixture.h"
#include "framework/effect/QVSharedRenderTargets.h"
#include "framework/file/QVFileManager.h"
#include "engine/screenlayout/CLayoutShader.h"
#include "engine/shaders/CWriteDepthShader.h"
#include "framework/shader/CVantrelToonShaderFU_2Pass.h"
#include "framework/shader/QVOutlineShader.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "framework/multilang/MLSetting.h"
#include "game/app/HorlApp.h"
#include "game/app/Sequences.h"
#include "game/data/XmlLoader.h"
#include "game/save/SaveDataBackend.h"
#include "game/ui/ButtonHelp.h"
#include "game/ui/JFontManager.h"
#include "game/ui/JText.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIAnimData.h"
#include "game/ui/UICommonStyleMgr.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIDataBasePreloader.h"
#include "game/ui/UIFileSearchMgr.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIMouseCursor.h"
#include "game/ui/UIMouseMenu.h"
#include "game/ui/UINode.h"
#include "game/ui/UINodeFactory.h"
#include "game/ui/UIScreenPointer.h"
#include "game/ui/UIScrollBar.h"
#include "game/ui/UIStyle.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Sleep.h"
#include "support/SampleData.h"

namespace {

class HorlAppUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path sample = testsupport::sampleDataRoot();
        ASSERT_TRUE(std::filesystem::exists(sample / "Data/x64/Res_CMN/ui/ui_common.g1t"))
            << "build the sample_textures target first";
        ASSERT_TRUE(std::filesystem::exists(sample / "Data/x64/Res_EN/Font/MainFont00_HD1080_0.g1t"))
            << "build the sample_fonts target first";
        ASSERT_TRUE(std::filesystem::exists(sample / "Data/x64/Shader/write_depth.g1s"))
            << "build the sample_shaders target first";
        std::filesystem::copy(sample / "Saves", tmp_.root / "Saves",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy(sample / "Data", tmp_.root / "Data", std::filesystem::copy_options::recursive);
        brisal::QVFileManager::setRootFolder(tmp_.prog);
        savedLangType_ = MLSetting::getLangType();
        MLSetting::setLangType(2);
        fwtest::resetPlatform();
        clockGuard_ = std::make_unique<platform::ScopedClock>(clock_);
        SequenceBoot::setGraphicsReadyHook([] { return true; });
        app_ = std::make_unique<HorlApp>();
        app_->setProfile(new fwtest::CountingProfile);
    }
    void TearDown() override {
        if (started_) {
            app_->requestEnd();
            app_->terminateGameThread();
        }
        if (app_ && app_->system) app_->terminate();  // null when SetUp stopped early
        app_.reset();
        XmlLoader::endParseQueue();
        XmlLoader::releaseAll();
        XmlLoader::clearRegistry();
        SequenceBoot::setGraphicsReadyHook(nullptr);
        PlatformSteam::SaveData::setSaveFolder("");
        brisal::QVFileManager::setRootFolder("");
        MLSetting::setLangType(savedLangType_);  // the language test switches to 3
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock_.advanceSeconds(1.0 / 60);
            app_->doFrame();
        }
    }

    fstest::TempFolder tmp_;
    platform::DebugCapture capture_;
    platform::ManualClock clock_;
    std::unique_ptr<platform::ScopedClock> clockGuard_;
    std::unique_ptr<HorlApp> app_;
    bool started_ = false;
    int savedLangType_ = 0;
};

TEST_F(HorlAppUiTest, BootLoadsTheCommonStylesAndPreloadsTheFieldLayout) {
    ASSERT_EQ(app_->initialize(0, 0), 0);
    app_->initializeGameThread();
    started_ = true;
    ASSERT_NE(UIDataBaseMgr::getInstance(), nullptr);
    ASSERT_NE(UIDataBasePreloader::getInstance(), nullptr);
    ASSERT_NE(UICommonStyleMgr::getInstance(), nullptr);
    ASSERT_NE(UIFileSearchMgr::getInstance(), nullptr);
    // The masks and blurs of layouts draw into the shared targets.
    EXPECT_NE(brisal::QVSharedRenderTargets::alphaMask(), nullptr);
    EXPECT_NE(brisal::QVSharedRenderTargets::screenCopy(), nullptr);
    for (int i = 0; i < brisal::QVSharedRenderTargets::kBlurCount; ++i)
        EXPECT_NE(brisal::QVSharedRenderTargets::blur(i), nullptr) << i;
    for (int i = 0; i < 10000 && !app_->isTitleSwitched(); ++i) {
        frames(1);
        platform::sleepMs(1);
    }
    ASSERT_TRUE(app_->isTitleSwitched());
    // Boot step 0 read the sample shader table: its rows, and the blur
    // objects the UI blurs through.
    EXPECT_EQ(capture_.text().find("smartLoadXml step 0 ("), std::string::npos) << capture_.text();
    EXPECT_GT(brisal::QVShaderCoordinator::getEntryCount(), 0u);
    EXPECT_NE(dynamic_cast<vexa::CWriteDepthShader*>(brisal::QVShaderCoordinator::getShader("WriteDepth")), nullptr);
    EXPECT_NE(dynamic_cast<vexa::scl::CLayoutShader*>(brisal::QVShaderCoordinator::getShader("Layout")), nullptr);
    // The framework's own classes: the outline shaders, the toon row, the
    // physically based rows as shadow receivers, and the under-water list
    // (types 8 and 14).
    EXPECT_NE(dynamic_cast<brisal::QVOutlineShader*>(brisal::QVShaderCoordinator::getOutlineShader()), nullptr);
    EXPECT_NE(dynamic_cast<brisal::QVOutlineShader*>(brisal::QVShaderCoordinator::getOutlineCShader()), nullptr);
    EXPECT_NE(dynamic_cast<CVantrelToonShaderFU_2Pass*>(brisal::QVShaderCoordinator::getShader("CharaToon")), nullptr);
    ASSERT_NE(brisal::QVShadowMapManager::instance(), nullptr);
    EXPECT_EQ(brisal::QVShadowMapManager::instance()->receivers.size(), 2u);
    EXPECT_EQ(brisal::QVShaderCoordinator::getUnderWaterReceivers().size(), 3u);
    for (int i = 0; i < brisal::QVSharedRenderTargets::kBlurCount; ++i)
        EXPECT_NE(brisal::QVSharedRenderTargets::blurShader(i), nullptr) << i;
    EXPECT_EQ(capture_.text().find("UI WARNING"), std::string::npos) << capture_.text();
    // The load hook loaded the seven made font pages of the language.
    JFontManager* fonts = JFontManager::getInstance();
    ASSERT_NE(fonts, nullptr);
    for (int i = 0; i < JFontManager::kFontCount; ++i) {
        ASSERT_NE(fonts->getFont(i), nullptr) << i;
        EXPECT_NE(fonts->getFont(i)->getTexture(), nullptr) << i;
    }
    EXPECT_NE(fonts->getCharData(0, 'A', -1), nullptr);

    UIStyleMgr* common = UICommonStyleMgr::getInstance()->getStyleMgr();
    const std::vector<std::string> paths = {"Saves/ui_CMN/uis_common.xml",
                                            "/Saves/ui_CMN/gen_styles/uis_gen_gauge.xml",
                                            "/Saves/ui_CMN/etc/uis_etc_field.xml"};
    EXPECT_EQ(common->getPaths(), paths);
    ASSERT_NE(common->getStyleImage("default_image"), nullptr);
    EXPECT_EQ(common->getStyleImage("default_image")->texture, "Res_CMN/ui/ui_common.g1t");
    EXPECT_NE(common->getStyleMenu("default_menu"), nullptr);
    EXPECT_NE(common->getStyleScrollBar("default_scroll_bar"), nullptr);
    ASSERT_NE(common->getStyleImageList("gen_gauge"), nullptr);
    EXPECT_EQ(common->getStyleImageList("gen_gauge")->getMaxImageNo(), 1u);
    // The folder loads registered the textures their styles name, and the
    // build made every one of them.
    UIFileSearchMgr* search = UIFileSearchMgr::getInstance();
    for (const char* name :
         {"Res_CMN/ui/ui_gauge.g1t", "Res_CMN/ui/ui_field.g1t", "Res_CMN/ui/ui_common.g1t"}) {
        EXPECT_TRUE(search->isCached(name)) << name;
        EXPECT_TRUE(search->isExistFile(name)) << name;
    }

    // The overlays loaded their own layouts from the sample data.
    ASSERT_NE(ButtonHelp::getInstance(), nullptr);
    EXPECT_NE(ButtonHelp::getInstance()->getView()->getBase(), nullptr);
    ASSERT_NE(UIScreenPointer::getInstance(), nullptr);
    EXPECT_NE(UIScreenPointer::getInstance()->getPointerNode(), nullptr);
    ASSERT_NE(UIMouseCursor::getInstance(), nullptr);
    ASSERT_NE(UIMouseCursor::getInstance()->getDataBase(), nullptr);
    EXPECT_NE(UIMouseCursor::getInstance()->getDataBase()->getRoot()->findNode("image"), nullptr);
    EXPECT_NE(UIMouseMenu::getInstance(), nullptr);
    // The help bar's line is a text whose icons are never reassigned.
    UIText* helpText = ButtonHelp::getInstance()->getView()->getTextNode();
    ASSERT_NE(helpText, nullptr);
    EXPECT_TRUE(helpText->getJText()->isKeepDefaultIcons());

    // The common templates, loaded under a layout's "template" node, frame a
    // menu: its window, cursor and scroll bar, and rows 36 apart.
    {
        UIDataBase layout;
        layout.initialize(true);
        UINode* holder = UI_createNode(&layout, UI_NODE);
        holder->setName("template");
        holder->setParent(layout.getRoot(), true);
        ASSERT_TRUE(layout.load("Saves/ui_CMN/uil_template.xml", holder));
        UINode* menuNode = UI_createNode(&layout, UI_MENU);
        menuNode->setParent(layout.getRoot(), true);
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse("<menu name=\"m\" template_node=\"template/menu_default\"/>"), tinyxml2::XML_SUCCESS);
        menuNode->parse(&layout, doc.RootElement());
        UIMenu* menu = menuNode->asMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getProperty().dispLines, 8);
        EXPECT_FLOAT_EQ(menu->getItemHeight(), 36.0f);
        for (const char* part : {"__uimenu_window", "__uimenu_cursor/__uimenu_cursor_active",
                                 "__uimenu_cursor/__uimenu_cursor_inactive", "__uimenu_item_list"})
            EXPECT_NE(menu->findNode(part), nullptr) << part;
        ASSERT_NE(menu->findNode("__uimenu_scroll_bar"), nullptr);
        EXPECT_NE(menu->findNode("__uimenu_scroll_bar")->asScrollBar(), nullptr);
    }
    // The simple menu's layout: the menu and the two fades bound to it.
    {
        UIDataBase layout;
        layout.initialize(true);
        ASSERT_TRUE(layout.load(UIMouseMenu::kLayout));
        UIMenu* menu = UI_findMenu(layout.getRoot(), "menu");
        ASSERT_NE(menu, nullptr);
        for (const char* fade : {"__uimenu_fade_in", "__uimenu_fade_out"}) {
            UIAnimCtrl* ctrl = UI_findAnimCtrl(layout.getRoot(), fade);
            ASSERT_NE(ctrl, nullptr) << fade;
            EXPECT_TRUE(ctrl->isBinding(menu)) << fade;
            EXPECT_GT(ctrl->getEndTime(), 0.0f) << fade << ": its animation was found";
        }
    }

    UIDataBasePreloader* preloader = UIDataBasePreloader::getInstance();
    ASSERT_TRUE(preloader->isPreloaded(UIDataBasePreloader::kFieldLayout));
    UIDataBase* source = preloader->find(UIDataBasePreloader::kFieldLayout);
    EXPECT_NE(source->getRoot()->findNode("party/member2"), nullptr);
    EXPECT_NE(source->getAnimDataMgr()->getAnim("common_blink"), nullptr);

    // A screen's load of the layout clones the template; the frame hook then
    // updates the screen's database.
    {
        UIDataBase screen;
        ASSERT_TRUE(screen.load(UIDataBasePreloader::kFieldLayout));
        EXPECT_NE(capture_.text().find("clone-load OK [Saves/ui_CMN/q47_field/uil_q47_fm01.xml]"),
                  std::string::npos);
        UINode* map = screen.getRoot()->findNode("map");
        ASSERT_NE(map, nullptr);
        EXPECT_FALSE(screen.transformsUpdated());
        frames(1);
        EXPECT_TRUE(screen.transformsUpdated());
        EXPECT_FLOAT_EQ(map->getWorldPosition().x, 1080.0f);
        // The layout's images hold the textures the file search found, and
        // their geometry is built by the frame hook's pass.
        for (const char* path : {"area/plate", "area/marker", "party/member0", "party/member2/fill", "map"}) {
            UIImage* image =
                screen.getRoot()->findNode(path) ? screen.getRoot()->findNode(path)->asImage() : nullptr;
            ASSERT_NE(image, nullptr) << path;
            EXPECT_TRUE(image->getTexture().getNode() || image->getTexture().getTexture()) << path;
            EXPECT_GT(image->getVertexCount(), 0u) << path;
        }
        screen.render(false, true);
        // Each frame's draw starts a new list of drawn layouts.
        UIDataBaseMgr::getInstance()->addDrawn(&screen);
        frames(1);
        std::vector<UIDataBase*> drawn;
        UIDataBaseMgr::getInstance()->getDrawnList(drawn);
        // Only the overlay the application draws after the screens is listed.
        EXPECT_EQ(std::find(drawn.begin(), drawn.end(), &screen), drawn.end());
    }

    EXPECT_EQ(capture_.text().find("UI WARNING"), std::string::npos) << capture_.text();
    EXPECT_EQ(capture_.text().find("Src\\UI"), std::string::npos) << capture_.text();

    // A language change reads the common set again, from the same files.
    common->clear();
    app_->changeLanguage(2);
    EXPECT_EQ(common->getPaths(), paths);
    EXPECT_NE(common->getStyleImageList("gen_gauge"), nullptr);
    // Japanese: the fonts come from its own folder, with its own tables.
    MLSetting::setLangType(3);
    app_->changeLanguage(3);
    EXPECT_NE(fonts->getFont(0)->getPath().find("Res_JP/Font/"), std::string::npos);
    EXPECT_NE(fonts->getFont(0)->getTexture(), nullptr);
    EXPECT_NE(fonts->getCharData(0, JFontManager::packCodePoint(0x043F), -1), nullptr);

    app_->requestEnd();
    app_->terminateGameThread();
    started_ = false;
    app_->terminate();
    EXPECT_EQ(UIDataBaseMgr::getInstance(), nullptr);
    EXPECT_EQ(UIDataBasePreloader::getInstance(), nullptr);
    EXPECT_EQ(UICommonStyleMgr::getInstance(), nullptr);
    EXPECT_EQ(UIFileSearchMgr::getInstance(), nullptr);
    EXPECT_EQ(ButtonHelp::getInstance(), nullptr);
    EXPECT_EQ(UIScreenPointer::getInstance(), nullptr);
    EXPECT_EQ(UIMouseCursor::getInstance(), nullptr);
    EXPECT_EQ(UIMouseMenu::getInstance(), nullptr);
    EXPECT_EQ(brisal::QVSharedRenderTargets::alphaMask(), nullptr);
    EXPECT_EQ(brisal::QVSharedRenderTargets::blurShader(0), nullptr);
}

}  // namespace
