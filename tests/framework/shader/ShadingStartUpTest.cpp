#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "../../engine/collision/EngineSystemScope.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shaders/FeatureAccessories.h"
#include "framework/shader/QVShaderCoordinator.h"

namespace {

using namespace vexa;
using brisal::QVShaderCoordinator;

TEST(ShadingStartUp, RegistersTheFeaturesAndInstallsTheirSettings) {
    collisiontest::EngineSystemScope engine;
    ASSERT_NE(engine.get(), nullptr);
    QVShaderCoordinator::startUp();

    std::set<std::string> names;
    for (CShaderAccessoryCreator* c = CShaderAccessoryCreator::First(); c; c = c->next) names.insert(c->name);
    for (const char* name : {"TexAnimationColor0", "TexAnimationAll", "ToneMap", "PatternMap", "TextureMatrix", "GlossinessFader", "OccFader", "ShadowBias", "VertexDepthBias", "ShadowMask",
                             "SphereNormal", "HairHighlight", "LightTransmission"})
        EXPECT_EQ(names.count(name), 1u) << name;

    CGlossinessFaderParameter* gloss = CGlossinessFaderParameter::GetDefault();
    ASSERT_NE(gloss, nullptr);
    EXPECT_EQ(gloss->GetRefCount(), 1) << "the default holds the only reference";
    const float want[4] = {0.0f, -0.0f, 1.0f, 0.0f};
    EXPECT_EQ(std::memcmp(gloss->shaderValue, want, sizeof want), 0);
    ASSERT_NE(COccFaderParameter::GetDefault(), nullptr);
    EXPECT_EQ(COccFaderParameter::GetDefault()->rate[0], 1.0f);
    CShadowBiasParameter* first = QVShaderCoordinator::getShadowBiasSettings(0);
    CShadowBiasParameter* second = QVShaderCoordinator::getShadowBiasSettings(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(CShadowBiasParameter::GetDefault(), first);
    EXPECT_EQ(first->GetRefCount(), 2);

    QVShaderCoordinator::end();
    EXPECT_EQ(CGlossinessFaderParameter::GetDefault(), nullptr);
    EXPECT_EQ(COccFaderParameter::GetDefault(), nullptr);
    EXPECT_EQ(CShadowBiasParameter::GetDefault(), nullptr);
    EXPECT_EQ(QVShaderCoordinator::getShadowBiasSettings(0), nullptr);
}

}  // namespace
