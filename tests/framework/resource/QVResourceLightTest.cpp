#include <gtest/gtest.h>

#include "TypedResourceFixture.h"
#include "framework/resource/QVResourceLight.h"
#include "framework/scene/QVClusteredShading.h"
#include "support/FieldSectionWriters.h"

namespace {

using brisal::QVClusteredShading;
using brisal::QVResourceLight;
using restest::CountingAllocator;
using restest::Ref;
using restest::SectionStream;
using testsupport::LightPointSpec;
using testsupport::LightSectionWriter;

LightPointSpec pointLight(std::uint32_t kind, float x, float range = 10.0f) {
    return LightPointSpec{{x, 2, 3}, {1, 1, 1}, range, 0.5f, 2.0f, kind};
}

const float kOffset[3] = {100, 200, 300};

TEST(QVResourceLight, ReadsPointsAndReplacesRangesOfZeroOrLess) {
    LightSectionWriter w;
    w.add(pointLight(0, 1, 0.0f)).add(pointLight(1, 2, -5.0f)).add(pointLight(2, 3, 0.5f));
    CountingAllocator alloc;
    SectionStream in(w.build());
    Ref<QVResourceLight> light(QVResourceLight::CreateLight(&in.stream, &alloc, in.size()));
    ASSERT_NE(light.get(), nullptr);
    EXPECT_TRUE(in.atSectionEnd());
    ASSERT_EQ(light->points.size(), 3u);
    EXPECT_EQ(light->points[0].range, 1000.0f);
    EXPECT_EQ(light->points[1].range, 1000.0f);
    EXPECT_EQ(light->points[2].range, 0.5f);
    EXPECT_EQ(light->points[2].kind, 2u);
    EXPECT_EQ(light->points[1].position[0], 2.0f);
}

TEST(QVResourceLight, CountOfZeroOrLessGivesAnEmptyResourceThatClearsTheList) {
    for (std::int32_t count : {0, -3}) {
        LightSectionWriter w;
        w.claimCount(count);
        CountingAllocator alloc;
        SectionStream in(w.build());
        Ref<QVResourceLight> light(QVResourceLight::CreateLight(&in.stream, &alloc, in.size()));
        ASSERT_NE(light.get(), nullptr);
        EXPECT_TRUE(light->points.empty());
        EXPECT_EQ(light->allocator, &alloc) << "the owner the object came from";
        QVClusteredShading::lockFieldPointLights();
        QVClusteredShading::setFieldPointLights(Vector4{1, 1, 1, 0}, 5, Vector4{1, 1, 1, 0}, 1, 1);
        QVClusteredShading::unlockFieldPointLights();
        light->addPointLights(0, kOffset);
        EXPECT_EQ(QVClusteredShading::fieldPointLightCount(), 0u);
        EXPECT_FALSE(QVClusteredShading::isLocked());
    }
}

TEST(QVResourceLight, BadSectionsAreRejectedWithoutReadingPastThem) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    LightSectionWriter tooMany;
    tooMany.add(pointLight(0, 1)).claimCount(2);
    LightSectionWriter huge;
    huge.claimCount(0x7FFFFFFF);
    const Case cases[] = {
        {"count past the section", tooMany.build(), "light points: count 2"},
        {"huge count", huge.build(), "light points: count 2147483647"},
        {"truncated count", std::string("\x01\x00", 2), "light count"},
    };
    for (const Case& c : cases) {
        platform::DebugCapture capture;
        CountingAllocator alloc;
        SectionStream in(c.bytes);
        EXPECT_EQ(QVResourceLight::CreateLight(&in.stream, &alloc, in.size()), nullptr) << c.name;
        EXPECT_TRUE(in.atSectionEnd()) << c.name;
        EXPECT_TRUE(restest::mentions(capture, c.message)) << c.name << ": " << capture.text();
    }
}

struct LightList {
    LightList() {
        LightSectionWriter w;
        w.add(pointLight(0, 1)).add(pointLight(1, 2)).add(pointLight(2, 3));
        in = std::make_unique<SectionStream>(w.build());
        light = QVResourceLight::CreateLight(&in->stream, &alloc, in->size());
    }
    ~LightList() {
        if (light) light->Release();
    }
    // x of light i minus the offset names its source point.
    std::vector<std::pair<float, float>> added() const {
        std::vector<std::pair<float, float>> out;
        const auto& b = QVClusteredShading::uploadedBuffers();
        for (std::uint32_t i = 0; i < QVClusteredShading::fieldPointLightCount(); ++i)
            out.emplace_back(b.positionRange[i].x - kOffset[0], b.colourAttenuation[i].x);
        return out;
    }
    CountingAllocator alloc;
    std::unique_ptr<SectionStream> in;
    QVResourceLight* light = nullptr;
};

using Added = std::vector<std::pair<float, float>>;

TEST(QVResourceLight, ModesChooseKindsAndOffsetMovesPositions) {
    LightList l;
    ASSERT_NE(l.light, nullptr);
    l.light->addPointLights(0, kOffset);
    EXPECT_EQ(l.added(), (Added{{1, 1}, {2, 1}}));
    const auto& b = QVClusteredShading::uploadedBuffers();
    EXPECT_EQ(b.positionRange[0].y, 202.0f);
    EXPECT_EQ(b.positionRange[0].w, 10.0f);
    EXPECT_EQ(b.colourAttenuation[0].w, 0.0f);
    // ratio 0.5, range 10: 1 / 5^2; exponent 2: 3.
    EXPECT_FLOAT_EQ(b.attenuation[0][0], 0.04f);
    EXPECT_FLOAT_EQ(b.attenuation[0][1], 3.0f);
    l.light->addPointLights(1, kOffset);
    EXPECT_EQ(l.added(), (Added{{1, 1}, {3, 1}}));
    l.light->addPointLights(7, kOffset);
    EXPECT_EQ(l.added(), (Added{{1, 1}, {2, 1}, {3, 1}}));
}

TEST(QVResourceLight, CrossFadeScalesTheTwoAlternativeSets) {
    LightList l;
    ASSERT_NE(l.light, nullptr);
    l.light->addPointLightsBlended(0.25f, 0, kOffset);
    EXPECT_EQ(l.added(), (Added{{1, 1}, {2, 0.25f}, {3, 0.75f}}));
    l.light->addPointLightsBlended(0.25f, 1, kOffset);
    EXPECT_EQ(l.added(), (Added{{1, 1}, {2, 0.75f}, {3, 0.25f}}));
    l.light->addPointLightsBlended(1.0f, 0, kOffset);
    EXPECT_EQ(l.added(), (Added{{1, 1}, {2, 1}}));
    l.light->addPointLightsBlended(1.5f, 1, kOffset);
    EXPECT_EQ(l.added(), (Added{{1, 1}, {3, 1}}));
}

TEST(QVClusteredShading, DefaultsForNegativeRatioAndExponentAndTheLimitOf128) {
    QVClusteredShading::lockFieldPointLights();
    QVClusteredShading::clearFieldPointLights();
    QVClusteredShading::setFieldPointLights(Vector4{0, 0, 0, 0}, 2.0f, Vector4{1, 1, 1, 0}, -1.0f, -1.0f);
    platform::DebugCapture capture;
    for (int i = 1; i < 130; ++i)
        QVClusteredShading::setFieldPointLights(Vector4{0, 0, 0, 0}, 1.0f, Vector4{1, 1, 1, 0}, 1, 1);
    QVClusteredShading::unlockFieldPointLights();
    EXPECT_EQ(QVClusteredShading::fieldPointLightCount(), 128u);
    EXPECT_TRUE(restest::mentions(capture, "Clustered shading point lights num is over!"));
    const auto& b = QVClusteredShading::uploadedBuffers();
    EXPECT_FLOAT_EQ(b.attenuation[0][0], 1.0f / (4.0f * (1.0f / 6.0f)));
    EXPECT_FLOAT_EQ(b.attenuation[0][1], 4.0f);
    EXPECT_EQ(b.clusterBits[3], 0xFFFFFFFFu);
}

}  // namespace
