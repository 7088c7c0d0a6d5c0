// The common style set and the file search: folder loads with their name
// rules and language variants, look-ups that fall back from a layout's own
// set to the common set, and the existence cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "engine/fs/SystemFsFixture.h"
#include "framework/file/FileTestFixture.h"
#include "framework/file/QVFileManager.h"
#include "framework/multilang/MLSetting.h"
#include "game/data/GameDiag.h"
#include "game/ui/UICommonStyleMgr.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIFileSearchMgr.h"
#include "game/ui/UIStyle.h"
#include "support/PackWriter.h"

namespace {

std::string g_commonStyleLog;

class UICommonStyleMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_commonStyleLog.clear();
        previous_ = gamediag::setSink([](const char* text) { g_commonStyleLog += text; });
        ASSERT_NE(sys.fs(), nullptr);
        sys.tmp.write("res/.keep", "");
        ASSERT_EQ(sys.fs()->CreateMountPoint((sys.tmp.prog + "\\res").c_str(), "RES:"), 0);
        MLSetting::setLangType(2);
    }
    void TearDown() override { gamediag::setSink(previous_); }
    bool loaded(const std::string& path) const {
        const auto& paths = common.getStyleMgr()->getPaths();
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }

    gamediag::Sink previous_ = nullptr;
    fstest::SystemFs sys;
    UIDataBaseMgr databases;
    UIFileSearchMgr search;
    UICommonStyleMgr common;
};

TEST_F(UICommonStyleMgrTest, FolderLoadTakesStyleFileNamesAndSkipsFolders) {
    const char* style = "<root><image name=\"%s\"/></root>";
    char text[80];
    for (const char* name : {"uis_menu.xml", "uis_menu.xml.bak", "menu.xml", "uis_menu.txt"}) {
        std::snprintf(text, sizeof text, style, name);
        sys.tmp.write(std::string("Saves/ui_CMN/gen_styles/") + name, text);
    }
    sys.tmp.write("Saves/ui_CMN/gen_styles/uis_old.xml/uis_inner.xml",
                  "<root><image name=\"inner\"/></root>");
    common.load("/Saves/ui_CMN/gen_styles");
    EXPECT_TRUE(loaded("/Saves/ui_CMN/gen_styles/uis_menu.xml"));
    EXPECT_TRUE(loaded("/Saves/ui_CMN/gen_styles/uis_menu.xml.bak"));
    EXPECT_EQ(common.getStyleMgr()->getPaths().size(), 2u);
    EXPECT_NE(common.getStyleMgr()->getStyleImage("uis_menu.xml.bak"), nullptr);
    EXPECT_EQ(common.getStyleMgr()->getStyleImage("menu.xml"), nullptr);
    EXPECT_EQ(common.getStyleMgr()->getStyleImage("inner"), nullptr);

    // A folder that does not exist loads nothing and says nothing.
    g_commonStyleLog.clear();
    common.load("/Saves/ui_CMN/none");
    EXPECT_EQ(g_commonStyleLog, "");
}

// The language's folder wins for a file of the same name, and the set
// records the path it read; textures take the language's folder only when
// it holds the file.
TEST_F(UICommonStyleMgrTest, LanguageVariantsOfFilesAndTextures) {
    sys.tmp.write("Saves/ui_CMN/etc/uis_win.xml",
                  "<root><image name=\"win\" texture=\"ui/cmn.g1t\"/><image name=\"only_cmn\"/></root>");
    sys.tmp.write(
        "Saves/ui_EN/etc/uis_win.xml",
        "<root><image name=\"win\" texture=\"ui/lang.g1t\"/><image name=\"plain\" texture=\"ui/cmn.g1t\"/>"
        "</root>");
    sys.tmp.write("res/Res_EN/ui/lang.g1t", "x");
    common.load("/Saves/ui_CMN/etc");
    EXPECT_TRUE(loaded("/Saves/ui_EN/etc/uis_win.xml"));
    EXPECT_EQ(common.getStyleMgr()->getStyleImage("only_cmn"), nullptr);
    EXPECT_EQ(common.getStyleMgr()->getStyleImage("win")->texture, "Res_EN/ui/lang.g1t");
    EXPECT_EQ(common.getStyleMgr()->getStyleImage("plain")->texture, "Res_CMN/ui/cmn.g1t");
    // Loading the language's own folder finds the file read already.
    g_commonStyleLog.clear();
    common.load(MLSetting::convertPath("/Saves/ui_CMN/etc"));
    EXPECT_EQ(common.getStyleMgr()->getPaths().size(), 1u);
    EXPECT_EQ(g_commonStyleLog.find("UI WARNING"), std::string::npos);

    MLSetting::setLangType(3);
    UIStyleMgr japanese;
    ASSERT_TRUE(japanese.load("Saves/ui_CMN/etc/uis_win.xml"));
    EXPECT_EQ(japanese.getPaths().at(0), "Saves/ui_CMN/etc/uis_win.xml");
    EXPECT_EQ(japanese.getStyleImage("win")->texture, "Res_CMN/ui/cmn.g1t");
    MLSetting::setLangType(2);
}

TEST_F(UICommonStyleMgrTest, LookupsTryTheOwnSetThenTheCommonSet) {
    const char commonText[] =
        "<root><image name=\"shared\" texture_index=\"1\"/><image name=\"both\" texture_index=\"1\"/>"
        "<image_list name=\"list\"/><menu name=\"default_menu\"/><scroll_bar "
        "name=\"default_scroll_bar\"/></root>";
    ASSERT_TRUE(common.getStyleMgr()->loadText(commonText, sizeof commonText - 1, "uis_common.xml"));
    UIDataBase db;
    const char ownText[] = "<root><image name=\"both\" texture_index=\"2\"/><image name=\"own\"/></root>";
    ASSERT_TRUE(db.getStyleMgr()->loadText(ownText, sizeof ownText - 1, "uis_own.xml"));

    EXPECT_EQ(UI_getStyleImage(&db, "both")->textureIndex, 2u);
    EXPECT_EQ(UI_getStyleImage(&db, "shared")->textureIndex, 1u);
    EXPECT_EQ(UI_getStyleImage(db.getStyleMgr(), "own"), db.getStyleMgr()->getStyleImage("own"));
    EXPECT_EQ(UI_getStyleImage(&db, "missing"), nullptr);
    EXPECT_EQ(UI_getStyleImage(static_cast<UIDataBase*>(nullptr), "shared")->textureIndex, 1u);
    EXPECT_NE(UI_getStyleImageList(&db, "list"), nullptr);
    EXPECT_NE(UI_getStyleMenu(&db, "default_menu"), nullptr);
    EXPECT_NE(UI_getStyleScrollBar(&db, "default_scroll_bar"), nullptr);
    EXPECT_EQ(UI_getStyleMenu(&db, "shared"), nullptr);  // names are per kind

    const std::vector<UIStyle*> images = UI_getStyleList(db.getStyleMgr(), 0);
    ASSERT_EQ(images.size(), 4u);
    EXPECT_EQ(images[0]->getName(), "both");
    EXPECT_EQ(images[1]->getName(), "own");
    EXPECT_EQ(images[2]->getName(), "both");
    EXPECT_EQ(images[3]->getName(), "shared");
    EXPECT_EQ(UI_getAllStyles(db.getStyleMgr()).size(), 7u);
}

TEST_F(UICommonStyleMgrTest, FolderLoadRegistersEveryTextureOfTheCommonSet) {
    sys.tmp.write(
        "Saves/ui_CMN/gen_styles/uis_list.xml",
        "<root><image_list name=\"l\"><image texture=\"ui/a.g1t\"/><image texture=\"ui/b.g1t\"/>"
        "<image texture=\"ui/c.g1t\"/></image_list><image name=\"i\" texture=\"ui/d.g1t\"/></root>");
    sys.tmp.write("res/Res_CMN/ui/b.g1t", "b");
    common.load("/Saves/ui_CMN/gen_styles");
    for (const char* name : {"Res_CMN/ui/a.g1t", "Res_CMN/ui/b.g1t", "Res_CMN/ui/c.g1t", "Res_CMN/ui/d.g1t"})
        EXPECT_TRUE(search.isCached(name)) << name;
    EXPECT_EQ(search.getCachedCount(), 4u);
    EXPECT_TRUE(search.isExistFile("Res_CMN/ui/b.g1t"));
    EXPECT_FALSE(search.isExistFile("Res_CMN/ui/a.g1t"));
}

// The first answer stays: a file made after it was asked for is not seen.
TEST_F(UICommonStyleMgrTest, FileSearchAsksTheFileSystemOncePerName) {
    EXPECT_FALSE(search.isExistFile("ui/late.g1t"));
    sys.tmp.write("res/ui/late.g1t", "x");
    EXPECT_FALSE(search.isExistFile("ui/late.g1t"));
    EXPECT_EQ(search.getCachedCount(), 1u);
    EXPECT_TRUE(brisal::QVFileManager::isExistFile("RES:ui/late.g1t"));
}

}  // namespace

namespace {

// The loading thread fills the cache while the game thread asks it.
TEST_F(UICommonStyleMgrTest, FileSearchAnswersFromSeveralThreads) {
    sys.tmp.write("res/ui/t3.g1t", "x");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 200; ++i)
                search.isExistFile(("ui/t" + std::to_string((i + t * 50) % 300) + ".g1t").c_str());
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(search.getCachedCount(), 300u);
    EXPECT_TRUE(search.isExistFile("ui/t3.g1t"));
    EXPECT_FALSE(search.isExistFile("ui/t4.g1t"));
}

}  // namespace

namespace {

class UICommonStylePackTest : public filetest::FileManagerTest {
protected:
    UIFileSearchMgr search;
    UICommonStyleMgr common;
};

// Style files of a mounted archive load like those on disk, under the
// folder's path; a file both hold is read once.
TEST_F(UICommonStylePackTest, ArchiveFilesOfTheFolderLoadFirst) {
    testsupport::PackWriter pack;
    pack.add("\\saves\\ui_cmn\\gen_styles\\uis_packed.xml", "<root><image name=\"packed\"/></root>");
    pack.add("\\saves\\ui_cmn\\gen_styles\\packed.xml", "<root><image name=\"skipped\"/></root>");
    pack.add("\\saves\\ui_cmn\\gen_styles\\sub\\uis_deeper.xml", "<root><image name=\"deeper\"/></root>");
    pack.writeFile(native("Data/PACK01.PAK"));
    ASSERT_EQ(brisal::QVFileManager::mountPackFile(4, "ROOT:/Data/PACK01.PAK"), 1);
    writeFile("Saves/ui_CMN/gen_styles/uis_disk.xml", "<root><image name=\"disk\"/></root>");

    common.load("/Saves/ui_CMN/gen_styles");
    UIStyleMgr* set = common.getStyleMgr();
    EXPECT_NE(set->getStyleImage("packed"), nullptr);
    EXPECT_NE(set->getStyleImage("disk"), nullptr);
    EXPECT_EQ(set->getStyleImage("skipped"), nullptr);
    EXPECT_EQ(set->getStyleImage("deeper"), nullptr);
    EXPECT_EQ(set->getPaths(), (std::vector<std::string>{"/Saves/ui_CMN/gen_styles/uis_packed.xml",
                                                         "/Saves/ui_CMN/gen_styles/uis_disk.xml"}));
    brisal::QVFileManager::unmountPackFiles();
}

}  // namespace
