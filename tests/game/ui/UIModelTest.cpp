// Model nodes: the character tag, the character a maker gives, the draw
// that hands the character the node's placement and colour, and model nodes
// that follow one bone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "game/data/ConvertTagName.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIModel.h"

namespace {

struct FakeChara : UIModelChara {
    static inline int made = 0, deleted = 0;
    static inline std::int32_t lastIndex = -1;
    Vector4 position{}, scale{};
    Quaternion rotation{};
    float colour[4] = {-1, -1, -1, -1};
    int renders = 0, updates = 0;
    Matrix4 bone = Matrix4::identity();

    FakeChara() {
        ++made;
        bone.m[3][0] = 10.0f;
        bone.m[3][1] = 20.0f;
    }
    ~FakeChara() override { ++deleted; }
    void setTransform(const Vector4& p, const Quaternion& r, const Vector4& s) override {
        position = p, rotation = r, scale = s;
    }
    void setColor(const float rgba[4]) override { std::copy(rgba, rgba + 4, colour); }
    std::int32_t getNodeIndex(const char* name) const override {
        return std::string(name) == "hand" ? 2 : -1;
    }
    const Matrix4* getNodeMatrix(std::int32_t index) override { return index == 2 ? &bone : nullptr; }
    void update(float) override { ++updates; }
    void render(vexa::CDisplayList*) override { ++renders; }
};

UIModelChara* makeFake(std::int32_t index) {
    FakeChara::lastIndex = index;
    return new FakeChara;
}

class UIModelTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        FakeChara::made = FakeChara::deleted = 0;
        UIModel::setCharaMaker(&makeFake);
    }
    void TearDown() override {
        UIModel::setCharaMaker(nullptr);
        UIDrawTest::TearDown();
    }
    FakeChara* chara(const char* path) {
        UINode* n = find(path);
        return n && n->asModel() ? static_cast<FakeChara*>(n->asModel()->getChara()) : nullptr;
    }
    static const char* knownTag() { return "CHARA_KNIGHT"; }
};

TEST_F(UIModelTest, AnUnknownCharacterTagWarnsAndMakesNoCharacter) {
    ASSERT_TRUE(
        loadLayout("<root><model name=\"m\" chara_tag=\"NO_SUCH_CHARA\"/><model name=\"bare\"/></root>"));
    ASSERT_NE(find("m"), nullptr);
    EXPECT_EQ(chara("m"), nullptr);
    EXPECT_EQ(chara("bare"), nullptr);
    EXPECT_EQ(FakeChara::made, 0);
    EXPECT_NE(uidraw::log().find("chara_tag=NO_SUCH_CHARA"), std::string::npos);
    EXPECT_NE(uidraw::log().find("UIModel::parse"), std::string::npos);
    EXPECT_EQ(find("m")->asModel()->getNodeIndex("hand"), -1);
}

TEST_F(UIModelTest, AKnownTagMakesTheCharacterThatTheModelDrawsAndDeletes) {
    const std::int32_t index = convertTagName::convertChara(knownTag());
    ASSERT_GE(index, 0);
    ASSERT_TRUE(loadLayout(std::string("<root><model name=\"m\" chara_tag=\"") + knownTag() +
                           "\" pos=\"100,50,0\" scale=\"2,3,4\" color=\"255,0,51,255\"/></root>"));
    FakeChara* c = chara("m");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(FakeChara::lastIndex, index);
    db_->updateTransforms(true);
    // Alpha 0 still draws the scene; the colour carries the 0.
    find("m")->setColor(UIColor{255, 0, 51, 0});
    find("m")->updateColor();
    UIRendererBase context(dl_.get());
    find("m")->render(context);
    EXPECT_EQ(c->renders, 1);
    EXPECT_FLOAT_EQ(c->position.x, 100.0f);
    EXPECT_FLOAT_EQ(c->position.y, 50.0f);
    EXPECT_FLOAT_EQ(c->scale.x, 2.0f);
    EXPECT_FLOAT_EQ(c->scale.y, 3.0f);
    EXPECT_FLOAT_EQ(c->scale.z, 4.0f);
    EXPECT_NEAR(std::fabs(c->rotation.w), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(c->colour[0], 1.0f);
    EXPECT_FLOAT_EQ(c->colour[2], 0.2f);
    EXPECT_FLOAT_EQ(c->colour[3], 0.0f);
    dl_->Present();
    db_.reset();
    EXPECT_EQ(FakeChara::deleted, 1);
}

TEST_F(UIModelTest, AModelNodeFollowsItsBoneAndOnlyUnderAModel) {
    ASSERT_TRUE(
        loadLayout(std::string("<root><model name=\"m\" chara_tag=\"") + knownTag() +
                   "\"><model_node name=\"h\" node_name=\"hand\" pos=\"1,2,0\"/>"
                   "<model_node name=\"x\" node_name=\"tail\" pos=\"1,2,0\"/></model>"
                   "<node name=\"plain\"><model_node name=\"lost\" node_name=\"hand\" pos=\"1,2,0\"/></node>"
                   "</root>"));
    auto* h = find("m/h")->asModelNode();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getNodeIndex(), 2);
    EXPECT_EQ(find("m/x")->asModelNode()->getNodeIndex(), -1);
    EXPECT_EQ(find("plain/lost")->asModelNode()->getNodeIndex(), -1);
    EXPECT_NE(uidraw::log().find("UIModelNode::initSelf"), std::string::npos);
    for (int frame = 0; frame < 2; ++frame) {
        db_->animate(0.0f);
        db_->updateTransforms(true);
        EXPECT_EQ(chara("m")->updates, frame + 1);
        // Own position, then the bone's: applied once however often it runs.
        EXPECT_FLOAT_EQ(h->getLocalMatrix().m[3][0], 11.0f);
        EXPECT_FLOAT_EQ(h->getLocalMatrix().m[3][1], 22.0f);
        EXPECT_FLOAT_EQ(find("m/x")->getLocalMatrix().m[3][0], 1.0f);
        EXPECT_FLOAT_EQ(find("plain/lost")->getLocalMatrix().m[3][0], 1.0f);
    }
}

}  // namespace
