// Outside textures shown in a UI image and given back, and the movie image
// over a player that yields no frame yet.
#include <gtest/gtest.h>

#include "framework/sound/QVMoviePlayer.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIImageEx.h"
#include "game/ui/UIStyle.h"

namespace {

class UIImageExTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        loadStyles(R"(<root resolution_hd="720"><image name="own" texture="own.g1t" uvwh="0,0,16,16"/></root>)");
        addTexture("own.g1t", 16, 16);
        ASSERT_TRUE(loadLayout(R"(<root><image name="pic" style="own" size_wh="100,50"/></root>)"));
        image_ = find("pic")->asImage();
        frame_ = device_->CreateRenderTexture(1920, 1080, 1, 1, 0, false);
    }
    void TearDown() override {
        if (dl_) dl_->Present();
        if (frame_) frame_->Release();
        UIDrawTest::TearDown();
    }
    UIImage* image_ = nullptr;
    vexa::CTexture* frame_ = nullptr;
};

TEST_F(UIImageExTest, AnAttachedFrameTakesItsSizeAndDetachingGivesThePictureBack) {
    UIStyleImageInterface* own = image_->getProperty().style;
    ASSERT_NE(own, nullptr);
    UIImageEx ex(image_);
    EXPECT_FALSE(ex.detach());  // nothing attached: nothing changes
    EXPECT_EQ(image_->getProperty().width, 100.0f);

    EXPECT_TRUE(ex.attachTexture(UITexture(frame_), true, false));
    EXPECT_TRUE(ex.isAttached());
    EXPECT_EQ(image_->getProperty().width, 1280.0f);
    EXPECT_EQ(image_->getProperty().height, 720.0f);
    EXPECT_EQ(ex.getPrivateStyle()->uvwh[2], 1280.0f);
    EXPECT_EQ(ex.getPrivateStyle()->uvwh[3], 720.0f);
    EXPECT_EQ(image_->getProperty().style, ex.getPrivateStyle());
    // The same texture again is not a replacement unless forced.
    EXPECT_FALSE(ex.attachTexture(UITexture(frame_), false, false));
    EXPECT_TRUE(ex.attachTexture(UITexture(frame_), false, true));

    EXPECT_TRUE(ex.detach());
    EXPECT_FALSE(ex.isAttached());
    EXPECT_EQ(image_->getProperty().style, own);
}

TEST_F(UIImageExTest, AMovieWithoutFramesKeepsTheImageOwnPicture) {
    UIImageMovie movie(image_);
    EXPECT_FALSE(movie.play("missing", true));
    EXPECT_FALSE(movie.getPlayer()->isOpen());
    movie.playIndex(7, true);  // outside the table: nothing
    movie.attachTexture(UITexture(frame_), false, false);
    movie.updateFrame();  // the player has no frame: back to the own picture
    EXPECT_FALSE(movie.isAttached());
    EXPECT_TRUE(movie.isResizePending());
    EXPECT_EQ(image_->getProperty().width, 100.0f);
    // The next frame that comes is attached and taken at its size.
    movie.attachTexture(UITexture(frame_), false, false);
    EXPECT_FALSE(movie.isResizePending());
    EXPECT_EQ(image_->getProperty().width, 1280.0f);
    movie.stop();
    EXPECT_TRUE(movie.isResizePending());
    EXPECT_STREQ(UIImageMovie::kMovies[2].name, "trailer.pam");
}

}  // namespace
