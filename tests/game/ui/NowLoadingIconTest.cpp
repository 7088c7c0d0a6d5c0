// The now-loading icon: the background picture by destination map, the
// picture layer's capture on showing, and drawing on the framework's drawer
// thread while the loading thread is still inside the load hook.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/core/FrameworkFixture.h"
#include "game/field/world/FieldMapStateTable.h"
#include "game/ui/Ipu.h"
#include "game/ui/NowLoadingIcon.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"
#include "platform/Clock.h"
#include "platform/Sleep.h"

namespace {

TEST(NowLoadingIconMaps, BackgroundByDestinationMap) {
    FieldMapStateTable::clear();
    const struct {
        std::uint32_t map;
        std::int32_t picture;
    } cases[] = {{0, 1},  {1, 0},  {46, 0}, {26, 1}, {81, 1}, {31, 7}, {71, 7}, {36, 3}, {72, 3},
                 {39, 4}, {74, 5}, {43, 6}, {80, 6}, {82, 1}, {353, 1}, {0xFFFFFFFFu, 1}, {11, 1}};
    for (const auto& c : cases) EXPECT_EQ(NowLoadingIcon::backgroundForMap(c.map), c.picture) << c.map;
    // The ruins maps show picture 2 once the field's value of map 27 is set.
    FieldMapStateTable::set(27, 5);
    EXPECT_EQ(NowLoadingIcon::backgroundForMap(26), 2);
    EXPECT_EQ(NowLoadingIcon::backgroundForMap(77), 2);
    EXPECT_EQ(NowLoadingIcon::backgroundForMap(31), 7);
    FieldMapStateTable::clear();
}

class NowLoadingIconLayoutTest : public uidraw::UIDrawTest {};

TEST_F(NowLoadingIconLayoutTest, ALayoutWithOneScrollImageStillGetsItSet) {
    loadStyles(R"(<root resolution_hd="720"><image_list name="bg">
        <image texture="a.g1t" uvwh="0,0,10,10"/><image texture="a.g1t" uvwh="0,0,20,20"/>
        <image texture="a.g1t" uvwh="0,0,30,30"/><image texture="a.g1t" uvwh="0,0,40,40"/>
        <image texture="a.g1t" uvwh="0,0,50,50"/><image texture="a.g1t" uvwh="0,0,60,60"/>
        <image texture="a.g1t" uvwh="0,0,70,70"/><image texture="a.g1t" uvwh="0,0,80,80"/>
        </image_list></root>)");
    NowLoadingIcon icon;
    const std::string xml = R"(<root><node name="top_q47"><node name="background">
        <image name="scroll_image_1" style="bg" image_no="1"/></node></node></root>)";
    ASSERT_TRUE(icon.getLayout()->loadText(xml.data(), xml.size(), "uil_q47_loading.xml"));
    UIImage* image = icon.getLayout()->getRoot()->findNode("top_q47/background/scroll_image_1")->asImage();
    ASSERT_NE(image, nullptr);
    icon.setBackground(80);
    EXPECT_EQ(image->getProperty().imageNo, 6);
    EXPECT_EQ(image->getProperty().width, 70.0f);  // the size is taken from the picture
    icon.setBackground(46);
    EXPECT_EQ(image->getProperty().imageNo, 0);
}

TEST_F(NowLoadingIconLayoutTest, ShowingCapturesTheScreenAndHidingLiftsTheSuppression) {
    NowLoadingIcon icon;
    ASSERT_NE(icon.getPictureLayer(), nullptr);
    EXPECT_EQ(icon.getPictureLayer()->getShaderKind(), Ipu::kShaderRate);
    EXPECT_EQ(icon.getPictureSuppressed(), 0u);
    icon.setPictureSuppressed(1);
    icon.onDrawBegin();
    EXPECT_EQ(icon.getPictureLayer()->getPictureId(), Ipu::kCapture);
    EXPECT_EQ(icon.getPictureLayer()->isCaptureMade(), 1u);
    EXPECT_EQ(icon.getPictureSuppressed(), 1u);
    icon.onDrawEnd();
    EXPECT_EQ(icon.getPictureSuppressed(), 0u);
}

// Records which thread updates and draws it.
class ThreadRecordingIcon : public NowLoadingIcon {
public:
    int update(float seconds) override {
        updateThread = std::this_thread::get_id();
        if (seconds > 0.0f) ++timedUpdates;
        return NowLoadingIcon::update(seconds);
    }
    int draw(vexa::CGraphicsDevice* device) override {
        drawThread = std::this_thread::get_id();
        if (loading && loading->load()) ++drawsWhileLoading;
        return NowLoadingIcon::draw(device);
    }
    std::atomic<std::thread::id> updateThread{}, drawThread{};
    std::atomic<int> drawsWhileLoading{0}, timedUpdates{0};
    const std::atomic<bool>* loading = nullptr;
};

class NowLoadingIconThreadTest : public ::testing::Test {
protected:
    void SetUp() override { fwtest::resetPlatform(); }
    void TearDown() override {
        fw_.holdLoad = false;  // the shut-down waits for the load hook
        if (started_) {
            fw_.requestEnd();
            fw_.terminateGameThread();
        }
        if (fw_.system) fw_.terminate();
    }
    fwtest::TestFramework fw_;
    bool started_ = false;
    // The icon's layout registers with the manager.
    std::unique_ptr<UIDataBaseMgr> mgr_ = std::make_unique<UIDataBaseMgr>();
};

TEST_F(NowLoadingIconThreadTest, DrawnOnTheDrawerThreadWhileTheLoadingThreadRuns) {
    fw_.holdLoad = true;
    ASSERT_EQ(fw_.initialize(0, 0), 0);
    fw_.initializeGameThread();
    started_ = true;
    std::atomic<bool> loading{true};
    auto* icon = new ThreadRecordingIcon;
    icon->loading = &loading;
    icon->setPictureSuppressed(1);
    fw_.startNowLoading(icon);
    // The loading thread is held inside the load hook; the icon shows after a
    // second of loading.
    icon->forceAwake();
    for (int i = 0; i < 3000 && icon->drawnPasses() < 2; ++i) platform::sleepMs(1);
    ASSERT_GE(icon->drawnPasses(), 2);
    EXPECT_FALSE(fw_.loaded.load());
    EXPECT_GE(icon->drawsWhileLoading.load(), 1);
    EXPECT_NE(icon->drawThread.load(), std::this_thread::get_id());
    EXPECT_EQ(icon->drawThread.load(), icon->updateThread.load());
    // Showing took a capture for the picture layer under the layout.
    EXPECT_EQ(icon->getPictureLayer()->getPictureId(), Ipu::kCapture);
    loading = false;
    fw_.holdLoad = false;
    for (int i = 0; i < 3000 && !fw_.loaded.load(); ++i) platform::sleepMs(1);
    EXPECT_TRUE(fw_.loaded.load());
}

}  // namespace
