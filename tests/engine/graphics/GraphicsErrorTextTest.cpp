#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/graphics/GraphicsErrorText.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"

namespace {

TEST(GraphicsErrorText, KnownCodesUnknownCodesAndShortBuffers) {
    char buffer[512];
    EXPECT_STREQ(vexa::GetGraphicsErrorText(int32_t(0x887A0005u), buffer, sizeof buffer), "Hardware device removed.");
    EXPECT_STREQ(vexa::GetGraphicsErrorText(int32_t(0x887A000Cu), buffer, sizeof buffer),
                 "The requested functionality is not supported by the device or the driver.");
    EXPECT_STREQ(vexa::GetGraphicsErrorText(0x087A0004, buffer, sizeof buffer), "");
    EXPECT_STREQ(vexa::GetGraphicsErrorText(0x12345, buffer, sizeof buffer), "Unknown Error");
    char small[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(vexa::GetGraphicsErrorText(0x12345, small, sizeof small), small);
    EXPECT_EQ(std::string(small), "Unkno") << "cut to the buffer and terminated";
    char one[1] = {'x'};
    EXPECT_STREQ(vexa::GetGraphicsErrorText(int32_t(0x887A0005u), one, 1), "");
}

TEST(GraphicsErrorText, FilterTable) {
    constexpr float kMax = std::numeric_limits<float>::max();
    struct Case {
        uint32_t mag, min, mip;
        bool comparison;
        uint32_t filter;
        float lod;
    } cases[] = {
        {1, 1, 2, true, 0x95, kMax},
        {0, 0, 0, false, 0x00, 0.0f},
        {1, 0, 2, false, 0x05, kMax},   // min point, mag and mip linear
        {0, 2, 1, false, 0x55, kMax},   // anisotropic whatever the mip filter
        {2, 0, 0, true, 0xD5, 0.0f},    // anisotropic comparison, no mips
        {1, 1, 1, false, 0x14, kMax},   // mip point
        {3, 1, 0, false, 0x00, kMax},   // a code above 2: point, largest lod
        {1, 1, 3, true, 0x80, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mag << c.min << c.mip << c.comparison);
        float lod = -1;
        EXPECT_EQ(vexa::ToD3D11Filter(c.mag, c.min, c.mip, c.comparison, &lod), c.filter);
        EXPECT_EQ(lod, c.lod);
    }
}

TEST(GraphicsErrorText, DebugNamesAreFormattedAndCut) {
    platform::GpuDevice* device = platform::createGpuDevice();
    platform::GpuQuery* q = nullptr;
    ASSERT_EQ(device->createQuery(platform::GpuQueryKind::Timestamp, &q), platform::GPU_OK);
    EXPECT_TRUE(vexa::SetDebugObjectNameF(q, "TimeStamp[%d][%d]", 2, 15));
    EXPECT_EQ(q->debugName, "TimeStamp[2][15]");
    const std::string longName(2000, 'n');
    EXPECT_TRUE(vexa::SetDebugObjectNameF(q, "%s", longName.c_str()));
    EXPECT_EQ(q->debugName.size(), 1023u);
    EXPECT_FALSE(vexa::SetDebugObjectName(nullptr, "x"));
    q->release();
    device->release();
}

}  // namespace
