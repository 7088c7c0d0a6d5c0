// Node tree links, path look-ups, flags, matrices, colour and cull
// inheritance and the two walks.
#include "game/ui/UINode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/data/GameDiag.h"
#include "game/ui/UIDataBase.h"

namespace {

class UINodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = gamediag::setSink([](const char*) {});
        db.initialize(true);
        root = db.getRoot();
    }
    void TearDown() override { gamediag::setSink(previous_); }
    UINode* add(UINode* parent, const char* name) {
        UINode* n = UINode::create(&db);
        n->setName(name);
        n->setParent(parent, true);
        return n;
    }
    gamediag::Sink previous_ = nullptr;
    UIDataBase db;
    UINode* root = nullptr;
};

TEST_F(UINodeTest, NewNodeDefaults) {
    UINode* n = UINode::create(&db);
    EXPECT_EQ(n->getName(), "none");
    EXPECT_EQ(n->getNameHash(), UI_hashName("none"));
    EXPECT_TRUE(n->isVisible());
    EXPECT_TRUE(n->isInputEnabled());
    EXPECT_TRUE(n->hasFlag(UI_NODE_FLAG_IN_VIEW));
    EXPECT_TRUE(n->hasFlag(UI_NODE_FLAG_WORLD_DIRTY));  // the constructor built the identity
    EXPECT_FALSE(n->hasFlag(UI_NODE_FLAG_LOCAL_DIRTY));
    EXPECT_EQ(n->getCullMode(), 0u);
    EXPECT_EQ(n->getStencilMaskValue(), 1u);
    EXPECT_EQ(n->getColor(), UIColor{});
    EXPECT_EQ(n->getLocalMatrix().m[0][0], 1.0f);
    EXPECT_EQ(n->getLocalMatrix().m[3][0], 0.0f);
}

TEST_F(UINodeTest, LinksStayConsistentThroughMoves) {
    UINode* a = add(root, "a");
    UINode* b = add(root, "b");
    UINode* c = add(root, "c");
    EXPECT_EQ(root->getChildCount(), 3u);
    EXPECT_EQ(root->getChild(-5), a);
    EXPECT_EQ(root->getChild(2), c);
    EXPECT_EQ(root->getChild(3), nullptr);

    a->setPrevBrother(c);  // first child moves to the end
    EXPECT_EQ(root->getFirstChild(), b);
    EXPECT_EQ(c->getNextBrother(), a);
    EXPECT_EQ(a->getPrevBrother(), c);
    EXPECT_EQ(a->getNextBrother(), nullptr);

    UINode* d = add(a, "d");
    d->setPrevBrother(b);  // another parent: refused, links unchanged
    EXPECT_EQ(d->getParent(), a);
    EXPECT_EQ(b->getNextBrother(), c);

    d->setParent(root, false);
    EXPECT_EQ(root->getFirstChild(), d);
    EXPECT_EQ(a->getFirstChild(), nullptr);
    d->setParent(nullptr, true);
    EXPECT_EQ(d->getParent(), nullptr);
    EXPECT_EQ(root->getFirstChild(), b);
    EXPECT_EQ(b->getPrevBrother(), nullptr);

    std::string path;
    UINode* e = add(c, "e");
    e->getPath(path);
    EXPECT_EQ(path, "/root/c/e");
}

TEST_F(UINodeTest, FindNodeByPath) {
    UINode* a = add(root, "a");
    UINode* inner = add(a, "a");
    UINode* b = add(inner, "b");
    UINode* other = add(root, "other");
    EXPECT_EQ(a->findNode("a"), a);  // the start node is tested first
    EXPECT_EQ(root->findNode("a/a"), a);  // each component starts at the previous match
    EXPECT_EQ(root->findNode("a/b/.."), inner);
    EXPECT_EQ(root->findNode("a/b"), b);
    EXPECT_EQ(b->findNode(".."), inner);
    EXPECT_EQ(root->findNode(".."), nullptr);
    EXPECT_EQ(b->findNode("."), b);
    EXPECT_EQ(b->findNode("TOP_ROOT"), root);
    EXPECT_EQ(b->findNode("ROOT"), root);
    EXPECT_EQ(root->findNode("ROOT"), nullptr);
    EXPECT_EQ(b->findNode("../../../other"), other);
    EXPECT_EQ(b->findNode("../../../../other"), nullptr);  // ".." of the root is null
    EXPECT_EQ(b->findNode("TOP_ROOT/other"), other);
    EXPECT_EQ(root->findNode("*"), root);
    EXPECT_EQ(root->findNode("*", UI_IMAGE), nullptr);
    EXPECT_EQ(root->findNode("a//b"), nullptr);  // empty component matches no name
    EXPECT_EQ(root->findNode("missing"), nullptr);
    // Only the last component is filtered by type.
    EXPECT_EQ(root->findNode("a/b", UI_NODE), b);
    EXPECT_EQ(root->findNode("a/b", UI_IMAGE), nullptr);
}

TEST_F(UINodeTest, FlagSideEffects) {
    UINode* n = add(root, "n");
    n->updateWorldMatrix(true);
    ASSERT_FALSE(n->hasFlag(UI_NODE_FLAG_WORLD_DIRTY | UI_NODE_FLAG_LOCAL_DIRTY));
    n->setFlag(UI_NODE_FLAG_PARENT_ROT_CANCEL, true);
    EXPECT_TRUE(n->hasFlag(UI_NODE_FLAG_WORLD_DIRTY));
    n->setFlag(UI_NODE_FLAG_PIVOT, true);
    EXPECT_TRUE(n->hasFlag(UI_NODE_FLAG_LOCAL_DIRTY));
    n->updateWorldMatrix(true);
    n->setPosition(n->getPosition());
    EXPECT_FALSE(n->hasFlag(UI_NODE_FLAG_LOCAL_DIRTY));
    n->setTransformElement(13, 5.0f);  // animation position y
    EXPECT_TRUE(n->hasFlag(UI_NODE_FLAG_LOCAL_DIRTY));
    EXPECT_EQ(n->getAnimatedPosition().y, 5.0f);
}

UIVec4 apply(const Matrix4& m, float x, float y) {
    return UIVec4{x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1], 0, 0};
}

TEST_F(UINodeTest, WorldMatricesComposeWithPivotAndRotationCancel) {
    UINode* parent = add(root, "p");
    parent->setPosition({100, 50, 0, 0});
    parent->setRotation({0, 0, float(M_PI / 2), 0});
    parent->setScale({2, 3, 1, 0});
    UINode* child = add(parent, "c");
    child->setPosition({10, 0, 0, 0});
    UINode* cancel = add(parent, "k");
    cancel->setPosition({10, 0, 0, 0});
    cancel->setFlag(UI_NODE_FLAG_PARENT_ROT_CANCEL, true);
    db.updateTransforms(true);

    // Row vectors: scale, then rotate by 90 degrees (x to y), then move.
    UIVec4 w = child->getWorldPosition();
    EXPECT_NEAR(w.x, 100.0f, 1e-4);
    EXPECT_NEAR(w.y, 70.0f, 1e-4);
    // Rotation cancel: same place, own orientation, parent's axis scales.
    w = cancel->getWorldPosition();
    EXPECT_NEAR(w.x, 100.0f, 1e-4);
    EXPECT_NEAR(w.y, 70.0f, 1e-4);
    const Matrix4& m = cancel->getWorldMatrix();
    EXPECT_NEAR(m.m[0][0], 2.0f, 1e-5);
    EXPECT_NEAR(m.m[0][1], 0.0f, 1e-5);
    EXPECT_NEAR(m.m[1][1], 3.0f, 1e-5);

    UINode* pivot = add(root, "pv");
    pivot->setPivot({20, 30, 0, 0});
    pivot->setRotation({0, 0, float(M_PI / 2), 0});
    pivot->setPosition({5, 0, 0, 0});
    pivot->updateWorldMatrix(true);
    const UIVec4 at = apply(pivot->getWorldMatrix(), 20, 30);
    EXPECT_NEAR(at.x, 25.0f, 1e-4);  // the pivot stays, moved only by the position
    EXPECT_NEAR(at.y, 30.0f, 1e-4);
}

TEST_F(UINodeTest, HiddenSubtreesKeepTheirMatricesUnlessForced) {
    UINode* a = add(root, "a");
    UINode* b = add(a, "b");
    a->setColorChannel(3, 0);
    b->setPosition({7, 0, 0, 0});
    root->updateWorldMatrix(false);
    EXPECT_EQ(b->getWorldPosition().x, 0.0f);
    root->updateWorldMatrix(true);
    EXPECT_EQ(b->getWorldPosition().x, 7.0f);
}

TEST_F(UINodeTest, ColourAndCullInheritance) {
    UINode* a = add(root, "a");
    UINode* b = add(a, "b");
    a->setColor({255, 128, 0, 128});
    b->setColor({128, 255, 255, 255});
    b->setAnimColor({255, 255, 255, 128});
    b->setFlag(UI_NODE_FLAG_PARENT_COLOR_CANCEL_A, true);
    root->updateColor();
    EXPECT_EQ(b->getWorldColor(), (UIColor{128, 128, 0, 128}));  // alpha ignores the parent's

    a->setCullMode(UI_CULL_convert("cw"));
    root->updateCull();
    EXPECT_EQ(root->getEffectiveCullMode(), 1u);
    EXPECT_EQ(b->getEffectiveCullMode(), 2u);
    b->setCullMode(3);
    a->setVisible(false);
    root->updateCull();
    EXPECT_EQ(b->getEffectiveCullMode(), 2u);  // hidden subtree not updated
}

struct Recorder : UITraverser {
    std::string log;
    std::string skip, stop;
    std::uint32_t visit(UINode* n) override {
        log += "v" + n->getName();
        return n->getName() == stop ? 2 : n->getName() == skip ? 1 : 0;
    }
    std::uint32_t leave(UINode* n) override {
        log += "l" + n->getName();
        return 0;
    }
};

TEST_F(UINodeTest, WalksSkipAndStop) {
    root->setName("r");
    UINode* a = add(root, "a");
    add(a, "x");
    add(root, "b");
    add(root, "c");
    Recorder t;
    t.skip = "a";
    EXPECT_EQ(root->traverse(t), 0u);
    EXPECT_EQ(t.log, "vrvalavblbvclclr");
    t.log.clear();
    t.skip.clear();
    t.stop = "b";
    EXPECT_EQ(root->traverse(t), 2u);
    EXPECT_EQ(t.log, "vrvavxlxlavb");
    t.log.clear();
    EXPECT_EQ(root->traverseReverse(t), 0u);  // all children walked, no leave for r
    EXPECT_EQ(t.log, "vrvclcvbvavxlxla");
}

}  // namespace
