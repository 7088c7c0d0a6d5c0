// Layout reading into node trees: camera and culling attributes, the common
// node attributes, copying and cloning, deletion, and the per-frame walks.
#include "game/ui/UIDataBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/fs/SystemFsFixture.h"
#include "engine/graphics/CCamera.h"
#include "game/data/GameDiag.h"
#include "game/ui/UINode.h"
#include "game/ui/UIStyle.h"

namespace {

std::string g_dataBaseLog;

class UIDataBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_dataBaseLog.clear();
        previous_ = gamediag::setSink([](const char* text) { g_dataBaseLog += text; });
    }
    void TearDown() override {
        gamediag::setSink(previous_);
        UI_setWarningEnabled(true);
    }
    bool load(const std::string& xml) { return db.loadText(xml.data(), xml.size(), "uil_test.xml"); }
    UINode* node(const char* path) { return db.getRoot() ? db.getRoot()->findNode(path) : nullptr; }
    gamediag::Sink previous_ = nullptr;
    UIDataBase db;
};

TEST_F(UIDataBaseTest, BadDocumentsFailWithAnEmptyTree) {
    const char* bad[] = {"", "<root><node></root>", "<Root/>", "not xml at all", "<?xml version=\"1.0\"?>"};
    for (const char* xml : bad) {
        SCOPED_TRACE(xml);
        ASSERT_TRUE(load("<root><node name=\"x\"/></root>"));
        EXPECT_FALSE(load(xml));
        EXPECT_EQ(db.getRoot(), nullptr);
        EXPECT_TRUE(db.getNodes().empty());
    }
    EXPECT_NE(g_dataBaseLog.find("UI WARNING"), std::string::npos);
    // The warning switch changes the output only.
    g_dataBaseLog.clear();
    UI_setWarningEnabled(false);
    EXPECT_FALSE(load("<Root/>"));
    EXPECT_EQ(g_dataBaseLog, "");
}

TEST_F(UIDataBaseTest, RootAttributesSetCameraAndCulling) {
    ASSERT_TRUE(load("<root/>"));
    EXPECT_NEAR(db.getFov(), 0.5235988f, 1e-6);
    EXPECT_EQ(db.getNear(), 1000.0f);
    EXPECT_EQ(db.getFar(), 8500.0f);
    EXPECT_FALSE(db.isOrtho());
    EXPECT_EQ(db.getRoot()->getName(), "root");
    EXPECT_NE(g_dataBaseLog.find("load OK [uil_test.xml]\n"), std::string::npos);

    ASSERT_TRUE(load("<root camera_fov=\"0.5\" proj_to_near=\"10\" proj_to_far=\"90\" ortho=\"yes\" "
                     "enable_culling=\"on\" name=\"top\"/>"));
    EXPECT_NEAR(db.getFov(), 0.017453292f, 1e-7);
    EXPECT_EQ(db.getNear(), 10.0f);
    EXPECT_TRUE(db.isOrtho());
    EXPECT_TRUE(db.hasSwitch(UIDataBase::kSwitchCulling));
    EXPECT_EQ(db.getRoot()->getName(), "top");
    const char styles[] = "<root><image name=\"i\"/></root>";
    ASSERT_TRUE(db.getStyleMgr()->loadText(styles, sizeof styles - 1, "uis.xml"));
    ASSERT_TRUE(load("<root ortho=\"FALSE\"/>"));
    EXPECT_EQ(db.getStyleMgr()->getStyleImage("i"), nullptr);  // a load starts with an empty style set
    // culling absent: switch kept
    EXPECT_FALSE(db.isOrtho());
    EXPECT_TRUE(db.hasSwitch(UIDataBase::kSwitchCulling));
    ASSERT_TRUE(load("<root enable_culling=\"False\"/>"));
    EXPECT_FALSE(db.hasSwitch(UIDataBase::kSwitchCulling));
}

TEST_F(UIDataBaseTest, TheCameraShowsTheScreenSpace) {
    ASSERT_TRUE(load("<root/>"));
    const Matrix4& vp = db.getCamera().viewProjection;
    struct Corner {
        float x, y, nx, ny;
    } corners[] = {{0, 0, -1, 1}, {1280, 720, 1, -1}, {640, 360, 0, 0}};
    for (const Corner& c : corners) {
        const float x = c.x * vp.m[0][0] + c.y * vp.m[1][0] + vp.m[3][0];
        const float y = c.x * vp.m[0][1] + c.y * vp.m[1][1] + vp.m[3][1];
        const float w = c.x * vp.m[0][3] + c.y * vp.m[1][3] + vp.m[3][3];
        EXPECT_NEAR(x / w, c.nx, 1e-4);
        EXPECT_NEAR(y / w, c.ny, 1e-4);
    }
}

TEST_F(UIDataBaseTest, CommonAttributes) {
    struct Case {
        const char* attributes;
        void (*check)(const UINode&);
    } cases[] = {
        {"pos=\"10\"", [](const UINode& n) { EXPECT_EQ(n.getPosition(), (UIVec4{10, 0, 0, 0})); }},
        {"pos=\"1,2,3\" scale=\"4,x\"",
         [](const UINode& n) {
             EXPECT_EQ(n.getPosition(), (UIVec4{1, 2, 3, 0}));
             EXPECT_EQ(n.getScale(), (UIVec4{4, 1, 1, 0}));
         }},
        {"rot=\"0,0,90\"", [](const UINode& n) { EXPECT_NEAR(n.getRotation().z, 1.5707963f, 1e-6); }},
        {"color=\"255,127.5,0.4,255\"",
         [](const UINode& n) { EXPECT_EQ(n.getColor(), (UIColor{255, 128, 0, 255})); }},
        {"color=\"10\"", [](const UINode& n) { EXPECT_EQ(n.getColor(), (UIColor{10, 255, 255, 255})); }},
        {"visible=\"FALSE\"", [](const UINode& n) { EXPECT_FALSE(n.isVisible()); }},
        {"visible=\"no\"", [](const UINode& n) { EXPECT_TRUE(n.isVisible()); }},
        {"parent_color_cancel=\"9\"",
         [](const UINode& n) {
             EXPECT_TRUE(n.hasFlag(UI_NODE_FLAG_PARENT_COLOR_CANCEL_R | UI_NODE_FLAG_PARENT_COLOR_CANCEL_A));
             EXPECT_FALSE(n.hasFlag(UI_NODE_FLAG_PARENT_COLOR_CANCEL_G | UI_NODE_FLAG_PARENT_COLOR_CANCEL_B));
         }},
        {"cull=\"ccw\" alpha_mask=\"masked\" stencil_mask=\"bogus\" stencil_mask_value=\"3\"",
         [](const UINode& n) {
             EXPECT_EQ(n.getCullMode(), 3u);
             EXPECT_EQ(n.getAlphaMaskMode(), 3u);
             EXPECT_EQ(n.getStencilMaskMode(), 0u);
             EXPECT_EQ(n.getStencilMaskValue(), 3u);
         }},
        {"pos_ratio=\"0.5,0.25,9\" pivot_enable=\"true\" pivot_pos=\"1,2\"",
         [](const UINode& n) {
             EXPECT_EQ(n.getPositionRatio()[0], 0.5f);
             EXPECT_EQ(n.getPositionRatio()[1], 0.25f);
             EXPECT_TRUE(n.hasFlag(UI_NODE_FLAG_PIVOT));
             EXPECT_EQ(n.getPivot(), (UIVec4{1, 2, 0, 0}));
         }},
        {"gaussian_blur_create=\"1\" gaussian_blur_param=\"2\"",
         [](const UINode& n) {
             EXPECT_TRUE(n.hasFlag(UI_NODE_FLAG_GAUSSIAN_BLUR_CREATE));
             EXPECT_EQ(n.getGaussianBlurParams()[0], 2.0f);
             EXPECT_EQ(n.getGaussianBlurParams()[1], 4.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(load(std::string("<root><node name=\"n\" ") + c.attributes + "/></root>"));
        ASSERT_NE(node("n"), nullptr);
        c.check(*node("n"));
    }
}

TEST_F(UIDataBaseTest, ChildElementsBuildTheTreeInDocumentOrder) {
    ASSERT_TRUE(load("<root><node name=\"a\"><node name=\"b\"/><unknown><node name=\"hidden\"/></unknown>"
                     "<command name=\"x\"/><node name=\"c\"/></node></root>"));
    UINode* a = node("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getChildCount(), 2u);
    EXPECT_EQ(a->getChild(1)->getName(), "c");
    EXPECT_EQ(node("hidden"), nullptr);
    EXPECT_EQ(db.getNodes().size(), 4u);
}

TEST_F(UIDataBaseTest, CopyAndChildCopyAmendTheSource) {
    ASSERT_TRUE(load("<root>"
                     "<node name=\"tpl\" pos=\"5,6,7\" color=\"1,2,3,4\" cull=\"cw\"/>"
                     "<node name=\"a\" copy=\"tpl\" pos=\"9\"/>"
                     "<node name=\"b\" copy=\"missing\"/>"
                     "<node name=\"p\" child_copy=\"tpl\"><node name=\"kid\" copy=\"a\"/></node>"
                     "</root>"));
    UINode* a = node("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPosition(), (UIVec4{9, 6, 7, 0}));
    EXPECT_EQ(a->getColor(), (UIColor{1, 2, 3, 4}));
    EXPECT_EQ(a->getCullMode(), 2u);
    EXPECT_TRUE(a->hasFlag(UI_NODE_FLAG_COPIED));
    EXPECT_NE(g_dataBaseLog.find("copy=missing"), std::string::npos);
    // The parent's child-copy source overrides "copy"; the name comes after.
    UINode* kid = node("p/kid");
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(kid->getPosition(), (UIVec4{5, 6, 7, 0}));
}

TEST_F(UIDataBaseTest, CloneAttributes) {
    ASSERT_TRUE(load("<root>"
                     "<node name=\"src\"><node name=\"x\" pos=\"3\"><node name=\"y\"/></node><node name=\"z\"/></node>"
                     "<node name=\"all\" clone_tree=\"src\"/>"
                     "<node name=\"kids\" clone_child_tree=\"src\"/>"
                     "<node name=\"up\"><node name=\"in\" clone_tree=\"up\"/></node>"
                     "<node name=\"self\"><node name=\"s1\"/></node>"
                     "</root>"));
    UINode* all = node("all");
    ASSERT_NE(all, nullptr);
    ASSERT_NE(all->findNode("all/src/x/y"), nullptr);
    EXPECT_EQ(all->findNode("all/src/x")->getPosition().x, 3.0f);
    UINode* kids = node("kids");
    EXPECT_EQ(kids->getChildCount(), 2u);
    EXPECT_NE(kids->findNode("kids/x/y"), nullptr);
    EXPECT_EQ(node("up/in")->getChildCount(), 0u);
}

TEST_F(UIDataBaseTest, CloneChildTreeOfItselfWithChildrenIsRefused) {
    fstest::SystemFs sys;
    ASSERT_NE(sys.fs(), nullptr);
    sys.tmp.write("Saves/ui_CMN/part.xml", "<root><node name=\"k\"/></root>");
    ASSERT_TRUE(load("<root><node name=\"me\" load=\"Saves/ui_CMN/part.xml\" clone_child_tree=\"me\"/></root>"));
    UINode* me = node("me");
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->getChildCount(), 1u);
    EXPECT_NE(g_dataBaseLog.find("clone_tree=\"me\""), std::string::npos);
}

// Each level clones the one before twice: 30 levels would ask for about
// 2^31 nodes. The clones stop at the database's bound and say so.
TEST_F(UIDataBaseTest, NestedClonesStopAtTheNodeBound) {
    std::string xml = "<root><node name=\"l0\"/>";
    for (int i = 1; i <= 30; ++i) {
        const std::string prev = "l" + std::to_string(i - 1);
        xml += "<node name=\"l" + std::to_string(i) + "\"><node clone_tree=\"" + prev + "\"/><node clone_tree=\"" +
               prev + "\"/></node>";
    }
    xml += "</root>";
    ASSERT_TRUE(load(xml));
    // The file's own 91 elements are built beyond the bound; clones are not.
    EXPECT_LE(db.getNodes().size(), UIDataBase::kMaxClonedLayoutNodes + 91);
    EXPECT_GT(db.getNodes().size(), UIDataBase::kMaxClonedLayoutNodes / 2) << "clones up to the bound are made";
    EXPECT_NE(g_dataBaseLog.find("clone_tree would make more than 65536 nodes; it is skipped"), std::string::npos);
    // Below the bound nothing changes: level 3 holds 1 + 2 x (1 + 13) nodes.
    std::size_t level3 = 0;
    struct Count : UITraverser {
        std::size_t* n;
        std::uint32_t visit(UINode*) override { return ++*n, 0u; }
    } count;
    count.n = &level3;
    node("l3")->traverse(count);
    EXPECT_EQ(level3, 29u);
}

TEST_F(UIDataBaseTest, LoadIntoANodeAndSelfLoadingLayouts) {
    fstest::SystemFs sys;
    ASSERT_NE(sys.fs(), nullptr);
    sys.tmp.write("Saves/ui_CMN/part.xml", "<root pos=\"4\"><node name=\"k\"/></root>");
    sys.tmp.write("Saves/ui_CMN/loop.xml", "<root><node name=\"again\" load=\"Saves/ui_CMN/loop.xml\"/></root>");
    sys.tmp.write("Saves/ui_CMN/wrong.xml", "<top/>");

    ASSERT_TRUE(db.load("Saves/ui_CMN/loop.xml"));
    EXPECT_EQ(db.getNodes().size(), 2u);  // the file naming itself is not read again
    EXPECT_NE(g_dataBaseLog.find("node-load=\"Saves/ui_CMN/loop.xml\""), std::string::npos);

    ASSERT_TRUE(load("<root><node name=\"n\"/></root>"));
    UINode* n = node("n");
    EXPECT_TRUE(db.load("Saves/ui_CMN/part.xml", n));
    EXPECT_EQ(n->getPosition().x, 4.0f);
    EXPECT_NE(n->findNode("n/k"), nullptr);
    g_dataBaseLog.clear();
    UI_setWarningEnabled(false);
    EXPECT_FALSE(db.load("Saves/ui_CMN/wrong.xml", n));
    EXPECT_EQ(g_dataBaseLog, "RootElement must be <root> (top)\n");
    EXPECT_FALSE(db.load("Saves/ui_CMN/none.xml"));
}

TEST_F(UIDataBaseTest, CloneTreeRefusesCircularTargets) {
    db.initialize(true);
    UINode* root = db.getRoot();
    UINode* a = UINode::create(&db);
    a->setName("a");
    a->setParent(root, true);
    UINode* b = UINode::create(&db);
    b->setParent(a, true);
    EXPECT_EQ(db.cloneTree(a, a), nullptr);
    EXPECT_EQ(db.cloneTree(a, b), nullptr);
    EXPECT_NE(g_dataBaseLog.find("orgNode=a"), std::string::npos);
    UINode* c = db.cloneTree(a, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(c->getChildCount(), 1u);
    EXPECT_EQ(db.getNodes().size(), 5u);
}

TEST_F(UIDataBaseTest, DeletingSubtreesKeepsTheOthersInOrder) {
    ASSERT_TRUE(load("<root><node name=\"a\"><node name=\"a1\"/><node name=\"a2\"/></node>"
                     "<node name=\"b\"/></root>"));
    UIDataBase other;
    other.initialize(false);
    UINode* foreign = UINode::create(&other);
    foreign->setParent(node("a"), true);

    db.deleteNode(node("a"));
    std::string names;
    for (UINode* n : db.getNodes()) names += n->getName() + ",";
    EXPECT_EQ(names, "root,b,");
    EXPECT_EQ(db.getRoot()->getFirstChild()->getName(), "b");
    EXPECT_EQ(other.getNodes().size(), 1u);

    db.deleteNode(db.getRoot());  // the root itself: root cleared, no dangling pointer
    EXPECT_EQ(db.getRoot(), nullptr);
    EXPECT_TRUE(db.getNodes().empty());
    EXPECT_EQ(foreign->getParent(), nullptr);
}

struct Counting : UINode {
    using UINode::UINode;
    float animated = 0, input = 0;
    void animate(float dt) override { animated += dt; }
    void handleInputs(float dt) override { input += dt; }
};

TEST_F(UIDataBaseTest, FrameWalksClampAnimationTimeAndSkipHiddenNodes) {
    db.initialize(true);
    auto make = [&](UINode* parent) {
        auto* n = new Counting(&db);
        db.addNode(n);
        n->setParent(parent, true);
        return n;
    };
    Counting* shown = make(db.getRoot());
    Counting* transparent = make(db.getRoot());
    transparent->setColorChannel(3, 0);
    Counting* under = make(transparent);
    Counting* noInput = make(db.getRoot());
    noInput->setInputEnabled(false);

    db.animate(0.2f);
    EXPECT_FLOAT_EQ(shown->animated, 1.0f / 60.0f);
    db.animate(1.0f / 6.0f);
    EXPECT_FLOAT_EQ(shown->animated, 1.0f / 60.0f + 1.0f / 6.0f);
    EXPECT_EQ(transparent->animated, 0.0f);
    EXPECT_EQ(under->animated, 0.0f);
    db.handleInputs(0.5f);
    EXPECT_EQ(shown->input, 0.5f);
    EXPECT_EQ(noInput->input, 0.0f);
    EXPECT_EQ(under->input, 0.0f);
}

TEST_F(UIDataBaseTest, TurningCullingOffMarksEveryNodeInView) {
    ASSERT_TRUE(load("<root enable_culling=\"true\"><node name=\"a\"/></root>"));
    node("a")->setFlag(UI_NODE_FLAG_IN_VIEW, false);
    db.setEnableUICulling(false);
    EXPECT_TRUE(node("a")->hasFlag(UI_NODE_FLAG_IN_VIEW));
    EXPECT_EQ(db.findAnimCtrl("a"), nullptr);
}

}  // namespace
