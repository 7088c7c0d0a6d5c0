// The message window and the notice window over the repository's own
// layouts, with a synthetic font so that texts have a size.
#include <string>

#include "game/event/BalloonFixture.h"
#include "game/event/BalloonFrame.h"
#include "game/ui/JText.h"
#include "game/ui/JTextFixture.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/NoticeWindow.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"
#include "platform/DebugOutput.h"

namespace {

class SharedWindowTest : public balloontest::BalloonTest {
protected:
    jtext::FontScope fonts;
    platform::DebugCapture capture;
};

// ---- message window

TEST_F(SharedWindowTest, MessageWindowAlignsItsTextInsideTheArea) {
    MessageWindow w;
    BalloonFrame* frame = w.getFrame();
    ASSERT_NE(frame->getRoot(), nullptr);
    EXPECT_FALSE(frame->getRoot()->isVisible());
    EXPECT_EQ(frame->getLoadedPath(), "Saves/ui_CMN/q47_balloon_frame/uil_q47_balloon_frame_msg_win.xml");
    UIText* text = frame->getMsgText();
    ASSERT_NE(text, nullptr);

    w.open();
    EXPECT_TRUE(frame->getRoot()->isVisible());
    text->setText("Hello there");
    const float tw = text->getJText()->getWidth();
    const float th = text->getJText()->getHeight();
    ASSERT_GT(tw, 0.0f);
    ASSERT_GT(th, 0.0f);
    struct Case {
        std::uint32_t flags;
        float x, y;
    };
    const Case cases[] = {
        {0x101, (960.0f - tw) / 2, (180.0f - th) / 2},
        {0x202, 960.0f - tw, 180.0f - th},
        {0x201, (960.0f - tw) / 2, 180.0f - th},
        {0x102, 960.0f - tw, (180.0f - th) / 2},
        {0x203, (960.0f - tw) / 2, 180.0f - th},  // centre wins over right
        {0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        w.setAlign(c.flags);
        EXPECT_TRUE(w.needsRealign());
        w.update(kDt);
        EXPECT_FALSE(w.needsRealign());
        EXPECT_FLOAT_EQ(text->getPosition().x, c.x) << std::hex << c.flags;
        EXPECT_FLOAT_EQ(text->getPosition().y, c.y) << std::hex << c.flags;
    }
    // The same flags again ask for nothing.
    w.setAlign(0);
    EXPECT_FALSE(w.needsRealign());
}

TEST_F(SharedWindowTest, MessageWindowReAlignsNewTextAndPlaysItsExit) {
    MessageWindow w;
    UIText* text = w.getFrame()->getMsgText();
    w.setAlign(0x202);
    w.open();
    text->setText("A");
    w.setText(0x650001);  // no text behind the id: the node is emptied
    EXPECT_TRUE(w.needsRealign());
    text->setText("Two words");
    w.update(kDt);
    EXPECT_FLOAT_EQ(text->getPosition().x, 960.0f - text->getJText()->getWidth());
    EXPECT_TRUE(w.isActive());

    w.close();
    EXPECT_FALSE(w.isOpen());
    EXPECT_TRUE(w.isPlaying());
    EXPECT_TRUE(w.isActive());
    for (int i = 0; i < 40 && w.isActive(); ++i) w.update(kDt);
    EXPECT_FALSE(w.isActive());
    w.close();  // closing a closed window does nothing
    EXPECT_FALSE(w.isPlaying());
}

// ---- notice window

float g_noticeStickY = 0.0f;
bool noticeTestStick(float* x, float* y, const char*, float) {
    *x = 0.0f;
    *y = g_noticeStickY;
    return g_noticeStickY != 0.0f;
}

class NoticeWindowTest : public SharedWindowTest {
protected:
    void SetUp() override {
        SharedWindowTest::SetUp();
        g_noticeStickY = 0.0f;
        NoticeWindow::setStickReader(noticeTestStick);
    }
    void TearDown() override {
        NoticeWindow::setStickReader(nullptr);
        SharedWindowTest::TearDown();
    }
    static UIImage* image(NoticeWindow& w, const char* name) { return UI_findImage(w.getTop(), name); }
    static std::string lines(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += (i ? "<CR>line" : "line");
        return s;
    }
};

TEST_F(NoticeWindowTest, AShortBodyShrinksTheBoxAndShowsNoScrollBar) {
    NoticeWindow w;
    w.SetWindowInfo(0, "Saved.", 0);
    ASSERT_TRUE(w.isReady());
    EXPECT_FALSE(w.isScrollable());
    // Body at y 40 in a 360 box at y 0: 360 - 40 - 40 visible.
    EXPECT_FLOAT_EQ(w.getVisibleHeight(), 280.0f);
    const float bodyHeight = w.getBodyHeight();
    ASSERT_GT(bodyHeight, 0.0f);
    UIImage* box = image(w, "image");
    EXPECT_FLOAT_EQ(box->getProperty().height, 360.0f - (280.0f - bodyHeight));
    EXPECT_FALSE(w.getTop()->findNode("scroll")->isVisible());
    EXPECT_FLOAT_EQ(w.getTop()->getPosition().x, (1280.0f - 720.0f) / 2);
    EXPECT_FLOAT_EQ(w.getTop()->getPosition().y, (720.0f - box->getProperty().height) / 2);
    EXPECT_FALSE(w.getTop()->isVisible());
    w.open();
    EXPECT_TRUE(w.isOpen());
    EXPECT_TRUE(w.getTop()->isVisible());
    EXPECT_TRUE(w.isPlaying());
    EXPECT_FALSE(w.setOpen(true));  // already open
    EXPECT_TRUE(w.setOpen(false));
    EXPECT_FALSE(w.isOpen());
    EXPECT_TRUE(w.getTop()->isVisible());  // closing leaves the node to the owner
}

TEST_F(NoticeWindowTest, ATallBodyScrollsWithTheStickWithinItsRange) {
    NoticeWindow w;
    // Find a body about twice the visible height.
    int n = 1;
    do {
        w.SetWindowInfo(0, lines(n).c_str(), 0);
        ++n;
    } while (w.getBodyHeight() < 2 * w.getVisibleHeight() && n < 200);
    ASSERT_TRUE(w.isScrollable());
    const float visible = w.getVisibleHeight();
    const float body = w.getBodyHeight();
    EXPECT_FLOAT_EQ(w.getScrollRange(), body - visible);
    EXPECT_TRUE(w.getTop()->findNode("scroll")->isVisible());
    UIImage* knob = image(w, "_slider");
    EXPECT_FLOAT_EQ(knob->getProperty().height, 280.0f * visible / body);
    EXPECT_FLOAT_EQ(w.getKnobTravel(), 280.0f - knob->getProperty().height);
    EXPECT_FLOAT_EQ(image(w, "image")->getProperty().height, 360.0f);  // not shrunk

    UIText* text = UI_findText(w.getTop(), "text");
    const float bodyY = text->getPosition().y;
    const float knobY = knob->getPosition().y;
    // Closed: the stick does nothing.
    g_noticeStickY = -1.0f;
    w.update(0.1f);
    EXPECT_FLOAT_EQ(w.getScrollOffset(), 0.0f);
    w.open();
    w.update(0.1f);
    EXPECT_FLOAT_EQ(w.getScrollOffset(), -50.0f);
    EXPECT_FLOAT_EQ(text->getPosition().y, bodyY - 50.0f);
    EXPECT_FLOAT_EQ(knob->getPosition().y, knobY + 50.0f / w.getScrollRange() * w.getKnobTravel());
    // A full second scrolls 500 units but never past the end.
    for (int i = 0; i < 20; ++i) w.update(0.5f);
    EXPECT_FLOAT_EQ(w.getScrollOffset(), -w.getScrollRange());
    EXPECT_FLOAT_EQ(knob->getPosition().y, knobY + w.getKnobTravel());
    g_noticeStickY = 1.0f;
    for (int i = 0; i < 20; ++i) w.update(0.5f);
    EXPECT_FLOAT_EQ(w.getScrollOffset(), 0.0f);
    EXPECT_FLOAT_EQ(text->getPosition().y, bodyY);
}

TEST_F(NoticeWindowTest, TheHeadlineFormMeasuresFromTheHeadline) {
    NoticeWindow w;
    w.SetWindowInfo(1, "Body", 0x650001);
    ASSERT_TRUE(w.isReady());
    // Box 400 at y 0, headline at 30, body at 90: 400 - 30 - 90.
    EXPECT_FLOAT_EQ(w.getVisibleHeight(), 280.0f);
    EXPECT_NE(UI_findText(w.getTop(), "headline"), nullptr);
}

TEST_F(NoticeWindowTest, AnUnknownTypeLeavesTheWindowNotReady) {
    NoticeWindow w;
    w.SetWindowInfo(0, "Saved.", 0);
    ASSERT_TRUE(w.isReady());
    capture.clear();
    w.SetWindowInfo(2, "x", 0);
    EXPECT_FALSE(w.isReady());
    EXPECT_NE(capture.text().find("NoticeWindow::SetWindowInfo"), std::string::npos);
    w.open();
    EXPECT_FALSE(w.isOpen());
    EXPECT_FALSE(w.setOpen(true));
}

}  // namespace
