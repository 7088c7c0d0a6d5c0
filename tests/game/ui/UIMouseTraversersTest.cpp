// Mouse settings handed to mouse-event images and the search for the node
// under a point.
#include <gtest/gtest.h>

#include "framework/input/QVPadController.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIMouseListener.h"
#include "game/ui/UIMouseTraversers.h"

namespace {

class UIMouseTraversersTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        addTexture("pic.g1t", 64, 64);
        loadStyles("<root><image name=\"default_image\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/></root>");
    }
    UIImage* image(const char* path) { return find(path)->asImage(); }
};

TEST_F(UIMouseTraversersTest, ValuesAndControllersReachOnlyTheNamedMouseEventImages) {
    ASSERT_TRUE(loadLayout(
        "<root>"
        "<image name=\"ok\" mouse_event=\"true\" mouse_event_name=\"ok\"/>"
        "<node name=\"n\"><image name=\"cancel\" mouse_event=\"true\" mouse_event_name=\"cancel\"/>"
        "</node>"
        "<image name=\"plain\" mouse_event_name=\"ok\"/>"
        "</root>"));
    brisal::QVPadController pad, other;
    db_->getRoot()->setMouseValue(2, 3, &pad, "ok");
    EXPECT_EQ(image("ok")->getProperty().mouseValueX, 2);
    EXPECT_EQ(image("ok")->getProperty().mouseValueY, 3);
    EXPECT_EQ(image("ok")->getProperty().mousePadCon, &pad);
    EXPECT_EQ(image("n/cancel")->getProperty().mouseValueX, -1);
    EXPECT_EQ(image("plain")->getProperty().mouseValueX, -1) << "not a mouse-event image";

    db_->getRoot()->setMousePadCon(&other);
    EXPECT_EQ(image("ok")->getProperty().mousePadCon, &other);
    EXPECT_EQ(image("n/cancel")->getProperty().mousePadCon, &other);
    // Without a controller the images keep theirs.
    db_->getRoot()->setMousePadCon(nullptr);
    EXPECT_EQ(image("ok")->getProperty().mousePadCon, &other);
    // A value walk hands its controller over even when it is null.
    db_->getRoot()->setMouseValue(0, 1, nullptr, "cancel");
    EXPECT_EQ(image("n/cancel")->getProperty().mousePadCon, nullptr);
    EXPECT_EQ(image("n/cancel")->getProperty().mouseValueY, 1);
}

TEST_F(UIMouseTraversersTest, OnlyPointsInsideAMouseEventImageHitAndLaterLayoutsRefineTheHit) {
    ASSERT_TRUE(
        loadLayout("<root>"
                   "<image name=\"outside\" pos=\"600,600,0\" size_wh=\"50,50\"/>"
                   "<image name=\"region\" pos=\"100,100,0\" size_wh=\"200,100\" mouse_event=\"true\"/>"
                   "<image name=\"hidden\" pos=\"100,100,0\" size_wh=\"200,100\" mouse_event=\"true\" "
                   "visible=\"false\"/>"
                   "</root>"));
    db_->animate(0.0f);
    db_->updateTransforms(true);

    UIMouseOverTraverser miss(620, 620);
    db_->getRoot()->traverseReverse(miss);
    EXPECT_EQ(miss.hitNode(), nullptr) << "a visible image outside every region is never hit";

    UIMouseOverTraverser over(150, 150);
    db_->getRoot()->traverseReverse(over);
    EXPECT_EQ(over.hitNode(), find("region"));

    // A node of another layout hung inside the hit node replaces it.
    UIDataBase other;
    other.initialize(true);
    auto* inner = static_cast<UIImage*>(UIImage::create(&other));
    UIImageProp block = inner->getProperty();
    block.style = styles_.getStyleImage("default_image");
    block.width = block.height = 20;
    inner->setProperty(block);
    inner->setParent(find("region"), true);
    inner->setPosition(UIVec4{40, 40, 0, 0});
    inner->updateWorldMatrix(true);
    inner->updateColor();
    inner->updatePrim();
    other.getRoot()->traverseReverse(over);
    EXPECT_EQ(over.hitNode(), find("region"));
    inner->traverseReverse(over);
    EXPECT_EQ(over.hitNode(), inner);
    EXPECT_EQ(over.regionNode(), inner);
    inner->removeFromParent();
}

// Records what it is told and answers as set.
class RecordingListener : public UIMouseListener {
public:
    RecordingListener(std::string tag, std::string& log, bool answer) : tag_(std::move(tag)), log_(log), answer_(answer) {}
    bool onMouseOver(UINode*, const char* name, std::int32_t x, std::int32_t y) override {
        log_ += tag_ + ".over(" + name + "," + std::to_string(x) + "," + std::to_string(y) + ") ";
        return answer_;
    }
    bool onMouseClick(UINode*, const char* name, std::int32_t x, std::int32_t y) override {
        log_ += tag_ + ".click(" + name + "," + std::to_string(x) + "," + std::to_string(y) + ") ";
        return answer_;
    }
    bool answer_;

private:
    std::string tag_;
    std::string& log_;
};

TEST_F(UIMouseTraversersTest, HoverAndClickGoToListenersInOrderUntilOneTakesThem) {
    ASSERT_TRUE(loadLayout("<root><image name=\"ok\" mouse_event=\"true\" mouse_event_name=\"ok\" "
                           "mouse_value_x=\"2\" mouse_value_y=\"5\"/><node name=\"plain\"/></root>"));
    std::string told;
    RecordingListener first("a", told, false), second("b", told, true), third("c", told, true);
    EXPECT_TRUE(mgr_->notifyMouseOver(find("ok")));
    EXPECT_EQ(told, "a.over(ok,2,5) b.over(ok,2,5) ");
    told.clear();
    EXPECT_TRUE(mgr_->notifyMouseClick(find("ok")));
    EXPECT_EQ(told, "a.click(ok,2,5) b.click(ok,2,5) ");

    told.clear();
    second.answer_ = third.answer_ = false;
    EXPECT_FALSE(mgr_->notifyMouseClick(find("ok"))) << "nobody took it";
    EXPECT_EQ(told, "a.click(ok,2,5) b.click(ok,2,5) c.click(ok,2,5) ");

    told.clear();
    EXPECT_FALSE(mgr_->notifyMouseOver(find("plain"))) << "only images carry mouse settings";
    EXPECT_FALSE(mgr_->notifyMouseClick(nullptr));
    EXPECT_EQ(told, "");
}

}  // namespace
