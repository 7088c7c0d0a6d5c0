#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "../../engine/collision/EngineSystemScope.h"
#include "engine/shader/CLightPropagationVolume.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderTypeTable.h"
#include "engine/shaders/CAlbedoRetouch2Accessory.h"
#include "engine/shaders/CAlbedoRetouchAccessory.h"
#include "engine/shaders/CIndexedRampAccessory.h"
#include "engine/shaders/CIndexedRimAccessory.h"
#include "engine/shaders/CLightMapAccessory.h"
#include "engine/shaders/CWeatheringAccessory.h"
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
    for (const char* name :
         {"Billboard", "BillboardShadow", "TexAnimationColor0", "TexAnimationAll", "ToneMap", "AmbientOcc", "EmiMap",
          "EnvMap", "WaterDrop", "PatternMap", "LightProbe", "PrecomputedPixelLight",
          "LightMap", "AlbedoRetouch", "AlbedoRetouch2", "GlossinessFader", "IndexedRamp", "ParallaxMap", "Illustration", "VertexDepthBias",
          "SphereNormal", "SSSTransmit", "ShadowMask", "TextureMatrix", "Weathering", "ShadowBias", "OccFader", "LightTransmission",
          "HairHighlight", "RefractionPrePass", "IndexedRim", "ColorController", "GBuffer", "LPV", "HeightFog",
          "Refraction", "MaterialScaler"})
        EXPECT_EQ(names.count(name), 1u) << name;
    // The G-buffer layouts have room for three shader types.
    EXPECT_EQ(CGBufferLayoutTable::Global().capacity(), 3u);

    // Light map: applied dark once, then diffuse 0, 1, 3, specular 0, 1 and
    // the shadow scaler all ones.
    CLightMapParameter* lightMap = CLightMapParameter::GetDefault();
    ASSERT_NE(lightMap, nullptr);
    EXPECT_EQ(lightMap->GetRefCount(), 1);
    for (int i : {0, 1, 3}) EXPECT_EQ(lightMap->diffuse[i][0], 1.0f) << i;
    EXPECT_EQ(lightMap->diffuse[2][0], 0.0f);
    EXPECT_EQ(lightMap->specular[1][0], 1.0f);
    EXPECT_EQ(lightMap->specular[2][0], 0.0f);
    EXPECT_EQ(lightMap->shadow[3], 1.0f);
    ASSERT_NE(CAlbedoRetouch2Parameter::GetDefault(), nullptr);
    EXPECT_EQ(CAlbedoRetouch2Parameter::GetDefault()->direction[1], -1.0f);
    CLightPropagationVolumeSettings* lpv = CLightPropagationVolumeSettings::GetDefault();
    ASSERT_NE(lpv, nullptr);
    EXPECT_EQ(lpv->GetRefCount(), 1);
    EXPECT_NE(CLightPropagationVolumeSettings::SharedSet(nullptr), nullptr);
    ASSERT_NE(CAlbedoRetouchParameter::GetDefault(), nullptr);
    EXPECT_EQ(CAlbedoRetouchParameter::GetDefault()->retouch[17], 10.0f);
    EXPECT_NE(CIndexedRampParameter::GetDefault(), nullptr);
    ASSERT_NE(CWeatheringParameter::GetDefault(), nullptr);
    EXPECT_EQ(CWeatheringParameter::GetDefault()->tint[2], 0.9f);
    ASSERT_NE(CIndexedRimTable::GetDefault(), nullptr);
    EXPECT_EQ(CIndexedRimTable::GetDefault()->GetRefCount(), 1);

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
    EXPECT_EQ(CLightMapParameter::GetDefault(), nullptr);
    EXPECT_EQ(CAlbedoRetouch2Parameter::GetDefault(), nullptr);
    EXPECT_EQ(CLightPropagationVolumeSettings::GetDefault(), nullptr);
    EXPECT_EQ(CGBufferLayoutTable::Global().capacity(), 0u);
    EXPECT_EQ(CIndexedRimTable::GetDefault(), nullptr);
    EXPECT_EQ(CWeatheringParameter::GetDefault(), nullptr);
    EXPECT_EQ(CIndexedRampParameter::GetDefault(), nullptr);
    EXPECT_EQ(CAlbedoRetouchParameter::GetDefault(), nullptr);
}

}  // namespace
