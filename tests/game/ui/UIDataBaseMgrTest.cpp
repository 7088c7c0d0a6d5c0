// The database registry, its per-frame passes and the preloaded templates
// that later loads clone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fs/SystemFsFixture.h"
#include "framework/input/QVInputManager.h"
#include "game/data/GameDiag.h"
#include "game/ui/UIAnimData.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIDataBasePreloader.h"
#include "game/ui/UINode.h"
#include "platform/DebugOutput.h"
#include "support/ScriptedInput.h"

namespace {

std::string g_dataBaseMgrLog;

// Counts the primitive rebuilds the dirty pass asks for and reports a
// vertex count of its own.
class CountingNode : public UINode {
public:
    CountingNode(UIDataBase* db, UINode* parent, const char* name, std::uint32_t vertices)
        : UINode(db), vertices_(vertices) {
        db->addNode(this);
        setName(name);
        setParent(parent, true);
    }
    void updatePrim() override { ++rebuilds; }
    std::uint32_t getVertexCount() override { return vertices_; }
    int rebuilds = 0;

private:
    std::uint32_t vertices_;
};

class UIDataBaseMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_dataBaseMgrLog.clear();
        previous_ = gamediag::setSink([](const char* text) { g_dataBaseMgrLog += text; });
    }
    void TearDown() override { gamediag::setSink(previous_); }
    std::size_t count(const std::string& what) const {
        std::size_t n = 0;
        for (std::size_t at = g_dataBaseMgrLog.find(what); at != std::string::npos;
             at = g_dataBaseMgrLog.find(what, at + 1))
            ++n;
        return n;
    }
    gamediag::Sink previous_ = nullptr;
    UIDataBaseMgr mgr;
};

TEST_F(UIDataBaseMgrTest, DatabasesRegisterThemselvesAndDrawnListsKeepRepeats) {
    auto a = std::make_unique<UIDataBase>();
    UIDataBase b;
    EXPECT_EQ(mgr.getDataBases(), (std::vector<UIDataBase*>{a.get(), &b}));
    mgr.addDataBase(a.get());
    EXPECT_EQ(mgr.getDataBases(), (std::vector<UIDataBase*>{&b, a.get()}));

    mgr.addDrawn(a.get());
    mgr.addDrawn(&b);
    mgr.addDrawn(a.get());
    std::vector<UIDataBase*> drawn;
    mgr.getDrawnList(drawn);
    EXPECT_EQ(drawn, (std::vector<UIDataBase*>{a.get(), &b, a.get()}));
    a.reset();
    mgr.getDrawnList(drawn);
    EXPECT_EQ(drawn, (std::vector<UIDataBase*>{&b}));
    EXPECT_EQ(mgr.getDataBases(), (std::vector<UIDataBase*>{&b}));
    mgr.removeDataBase(a.get());  // not registered: nothing changes
    EXPECT_EQ(mgr.getDataBases().size(), 1u);
    mgr.clearDrawn();
    mgr.getDrawnList(drawn);
    EXPECT_TRUE(drawn.empty());

    auto* listener = reinterpret_cast<UIMouseListener*>(&drawn);
    mgr.addMouseListener(listener);
    mgr.addMouseListener(listener);
    mgr.removeMouseListener(listener);
    EXPECT_EQ(mgr.getMouseListeners().size(), 1u);
}

TEST(UIDataBaseWithoutMgr, WorksUnregisteredAfterAnAssertion) {
    platform::DebugCapture capture;
    UIDataBase db;
    EXPECT_NE(capture.text().find("UIDataBase::UIDataBase"), std::string::npos);
    db.initialize(true);
    EXPECT_NE(db.getRoot(), nullptr);
}

// The frame passes: transforms of every database, then primitives of shown
// nodes of each database only; a pending key-assignment change is taken.
TEST_F(UIDataBaseMgrTest, FramePassesReachEveryDatabase) {
    UIDataBase one, two;
    one.initialize(true);
    two.initialize(true);
    auto* shown = new CountingNode(&one, one.getRoot(), "shown", 4);
    auto* hidden = new CountingNode(&one, one.getRoot(), "hidden", 0);
    auto* under = new CountingNode(&one, hidden, "under", 0);
    auto* other = new CountingNode(&two, two.getRoot(), "other", 4);
    auto* foreign =
        new CountingNode(&two, one.getRoot(), "foreign", 90);  // another database's node in this tree
    hidden->setVisible(false);

    mgr.updateTransformsAll(false);
    EXPECT_TRUE(one.transformsUpdated());
    EXPECT_TRUE(two.transformsUpdated());

    brisal::QVInputManager::setPromptDirty(true);
    mgr.update();
    EXPECT_FALSE(brisal::QVInputManager::isPromptDirty());
    EXPECT_EQ(shown->rebuilds, 1);
    EXPECT_EQ(hidden->rebuilds, 0);
    EXPECT_EQ(under->rebuilds, 0);
    EXPECT_EQ(other->rebuilds, 1);
    EXPECT_EQ(foreign->rebuilds, 0);

    // Ties by node address; the walk collects foreign nodes too.
    new CountingNode(&two, two.getRoot(), "more", 4);
    g_dataBaseMgrLog.clear();
    mgr.dumpVertices();
    EXPECT_EQ(g_dataBaseMgrLog.rfind("------------------ UI Vertices Info (top 30) ------------------\n", 0),
              0u);
    EXPECT_NE(g_dataBaseMgrLog.find(" 1:       90 vertices. [db = ][node = /root/foreign]\n"),
              std::string::npos);
    EXPECT_EQ(count("vertices."), 4u);
    foreign->removeFromParent();
}

// Plugging or unplugging the pad marks the key-assignment tables for
// rebuilding once per change, so that texts with key icons are laid out again.
TEST_F(UIDataBaseMgrTest, PadChangesAreTakenOncePerChange) {
    brisal::QVInputManager::initialize();
    {
        ScriptedInput input([] { brisal::QVInputManager::update(); });
        UIDataBase db;
        db.initialize(true);
        const std::uint32_t otherMode = brisal::QVInputManager::getKeyAssignMode() == 1 ? 3 : 1;
        auto refreshAfterUpdate = [&] {
            brisal::QVInputManager::clearModeRefresh();
            mgr.update();
            return brisal::QVInputManager::isModeRefresh(otherMode);
        };
        EXPECT_FALSE(refreshAfterUpdate());
        input.plugXInputPad();
        input.step(brisal::QVInputManager::kDeviceSearchFrames);
        ASSERT_TRUE(brisal::QVInputManager::isPadConnected());
        EXPECT_TRUE(refreshAfterUpdate());
        EXPECT_TRUE(mgr.isPadConnected());
        EXPECT_FALSE(refreshAfterUpdate());
        input.unplugXInputPad();
        input.step();
        EXPECT_TRUE(refreshAfterUpdate());
        EXPECT_FALSE(refreshAfterUpdate());
    }
    brisal::QVInputManager::clearModeRefresh();
    brisal::QVInputManager::terminate();
}

class UIDataBasePreloaderTest : public UIDataBaseMgrTest {
protected:
    void SetUp() override {
        UIDataBaseMgrTest::SetUp();
        ASSERT_NE(sys.fs(), nullptr);
        sys.tmp.write("Saves/ui_CMN/q47_field/uil_q47_fm01.xml",
                      "<root camera_fov=\"60\"><node name=\"hud\" pos=\"10,20\"><node name=\"gauge\"/></node>"
                      "</root>");
        sys.tmp.write("Saves/ui_CMN/uia_common.xml", "<root><anim name=\"fade\"/></root>");
    }
    fstest::SystemFs sys;
    UIDataBasePreloader preloader;
};

TEST_F(UIDataBasePreloaderTest, PreloadedTemplatesAreClonedByLaterLoads) {
    ASSERT_TRUE(preloader.preload(UIDataBasePreloader::kFieldLayout));
    ASSERT_TRUE(preloader.preload(UIDataBasePreloader::kFieldLayout));
    EXPECT_EQ(count("load OK [Saves/ui_CMN/q47_field/uil_q47_fm01.xml]"), 1u);
    UIDataBase* source = preloader.find("anything/uil_q47_fm01.bak.xml");
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(preloader.isPreloaded("uil_q47_fm01"));

    // Any path of that base name clones, even one that cannot be read.
    UIDataBase db;
    ASSERT_TRUE(db.load("Saves/ui_CMN/elsewhere/uil_q47_fm01.xml"));
    EXPECT_NE(g_dataBaseMgrLog.find("clone-load OK [Saves/ui_CMN/elsewhere/uil_q47_fm01.xml]\n"),
              std::string::npos);
    EXPECT_EQ(g_dataBaseMgrLog.find("UI WARNING"), std::string::npos);
    ASSERT_NE(db.getRoot(), nullptr);
    EXPECT_EQ(db.getRoot()->getName(), "root");
    UINode* hud = db.getRoot()->findNode("hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud, source->getRoot()->findNode("hud"));
    EXPECT_EQ(hud->getDataBase(), &db);
    EXPECT_EQ(hud->getPosition().y, 20.0f);
    EXPECT_NE(db.getRoot()->findNode("hud/gauge"), nullptr);
    EXPECT_EQ(db.getNodes().size(), 3u);
    EXPECT_NEAR(db.getFov(), 0.5235988f, 1e-6);  // the file's camera is not read
    EXPECT_NE(db.getAnimDataMgr()->getAnim("fade"), nullptr);

    // Other layouts still read their files; a failed preload leaves none.
    EXPECT_FALSE(preloader.preload("Saves/ui_CMN/uil_missing.xml"));
    EXPECT_EQ(preloader.find("Saves/ui_CMN/uil_missing.xml"), nullptr);
    EXPECT_FALSE(db.load("Saves/ui_CMN/uil_missing.xml"));

    sys.tmp.write("Saves/ui_CMN/q47_field/uil_q47_fm01.xml", "<root><node name=\"new\"/></root>");
    preloader.reloadAll();
    ASSERT_NE(preloader.find(UIDataBasePreloader::kFieldLayout), nullptr);
    EXPECT_NE(preloader.find(UIDataBasePreloader::kFieldLayout)->getRoot()->findNode("new"), nullptr);
    preloader.clear();
    EXPECT_FALSE(preloader.isPreloaded(UIDataBasePreloader::kFieldLayout));
}

TEST(UIDataBasePreloaderBaseName, FromTheLastSlashToTheFirstDot) {
    const std::pair<const char*, const char*> cases[] = {
        {"Saves/ui_CMN/q47_field/uil_q47_fm01.xml", "uil_q47_fm01"},
        {"uil_a.xml", "uil_a"},
        {"dir/uil_b.bak.xml", "uil_b"},
        {"dir.v2/uil_c", "uil_c"},
        {"dir/", ""},
    };
    for (const auto& [path, base] : cases) EXPECT_EQ(UIDataBasePreloader::getBaseName(path), base) << path;
}

}  // namespace
