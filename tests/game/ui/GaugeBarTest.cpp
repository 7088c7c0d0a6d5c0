// Gauge bars: the drawn width of an image (or the x scale of a node) for a
// value within a range, with reversed and empty ranges.
#include <gtest/gtest.h>

#include "game/ui/GaugeBar.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIImage.h"

namespace {

class GaugeBarTest : public uidraw::UIDrawTest {
protected:
    UIImage* bar(float width) {
        const std::string xml = "<root><image name=\"bar\" size_wh=\"" + std::to_string(width) + ",8\"/></root>";
        EXPECT_TRUE(loadLayout(xml));
        return find("bar")->asImage();
    }
    static float widthOffset(const UIImage* image) { return image->getProperty().offsetUVWH[2]; }
    static bool warned(const char* text) { return uidraw::log().find(text) != std::string::npos; }
};

constexpr const char* kGaugeSwapWarning = "minValue greater than or equal to maxValue";

TEST_F(GaugeBarTest, ValuesWithinTheirRangeShortenTheImage) {
    UIImage* image = bar(200.0f);
    const struct {
        float value, minimum, maximum;
        float offset;
        bool warns;
    } cases[] = {
        {25, 0, 100, -150, false},  {0, 0, 100, -200, false},  {100, 0, 100, 0, false},
        {150, 0, 100, 0, false},    {-5, 0, 100, -200, false}, {60, 50, 150, -180, false},
        {10, 100, 0, -180, true},   // swapped: stored as 0..100
        {4, 5, 5, -200, true},      // empty range: empty below the bound
        {5, 5, 5, 0, true},         // ... full at it
        {9, 5, 5, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.minimum << ".." << c.maximum);
        uidraw::log().clear();
        GaugeBar gauge(image, c.value, c.minimum, c.maximum);
        EXPECT_EQ(gauge.getFullWidth(), 200.0f);
        EXPECT_FLOAT_EQ(widthOffset(image), c.offset);
        EXPECT_EQ(warned(kGaugeSwapWarning), c.warns);
        EXPECT_LE(gauge.getMinimum(), gauge.getMaximum());
    }
    GaugeBar swapped(image, 10.0f, 100.0f, 0.0f);
    EXPECT_EQ(swapped.getMinimum(), 0.0f);
    EXPECT_EQ(swapped.getMaximum(), 100.0f);
    EXPECT_EQ(swapped.getValue(), 10.0f);
    // The current value alone redraws within the stored range.
    swapped.setCurrentValue(50);
    EXPECT_FLOAT_EQ(widthOffset(image), -100.0f);
    swapped.setValue(3, 0, 4);
    EXPECT_FLOAT_EQ(widthOffset(image), -50.0f);
}

TEST_F(GaugeBarTest, AGaugeWithoutAnImageOnlyStoresValues) {
    GaugeBar gauge;
    EXPECT_EQ(gauge.getMaximum(), 100.0f);
    gauge.setValue(30.0f, 0.0f, 60.0f);
    EXPECT_EQ(gauge.getValue(), 30.0f);
    EXPECT_EQ(gauge.getImage(), nullptr);
}

TEST_F(GaugeBarTest, ScaleGaugeUsesTheValueOverTheRangeClampedToOne) {
    UIImage* image = bar(10.0f);
    image->setScale(UIVec4{1.0f, 2.0f, 3.0f, 4.0f});
    GaugeBarScale gauge(image, 0.0f, 0.0f, 10.0f);
    // Without a full scale the first node setter keeps 0: every value draws 0.
    EXPECT_EQ(gauge.getFullScale(), 0.0f);
    EXPECT_EQ(image->getScale().x, 0.0f);
    EXPECT_EQ(image->getScale().y, 2.0f);
}

}  // namespace
