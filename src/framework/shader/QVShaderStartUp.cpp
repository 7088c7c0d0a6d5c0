#include <algorithm>

#include "engine/shader/CLightPropagationVolume.h"
#include "engine/shader/CRefractionPrePassAccessory.h"
#include "engine/shaders/CAlbedoRetouch2Accessory.h"
#include "engine/shaders/CAlbedoRetouchAccessory.h"
#include "engine/shaders/CBillboardAccessory.h"
#include "engine/shaders/CEmiMapAccessory.h"
#include "engine/shaders/CEnvMapAccessory.h"
#include "engine/shaders/CGBufferAccessory.h"
#include "engine/shaders/CHeightFogAccessory.h"
#include "engine/shaders/CIndexedRampAccessory.h"
#include "engine/shaders/CIndexedRimAccessory.h"
#include "engine/shaders/CIllustrationAccessory.h"
#include "engine/shaders/CLightMapAccessory.h"
#include "engine/shaders/CParallaxMapAccessory.h"
#include "engine/shaders/CRefractionAccessory.h"
#include "engine/shaders/CSSSTransmitAccessory.h"
#include "engine/shaders/CToneMapAccessory.h"
#include "engine/shaders/CWeatheringAccessory.h"
#include "engine/shaders/FeatureAccessories.h"
#include "engine/shaders/IndirectLightAccessories.h"
#include "engine/shaders/MaterialColorAccessories.h"
#include "engine/shaders/TexAnimationAccessories.h"
#include "engine/shaders/TextureTransformAccessories.h"
#include "framework/shader/CVantrelToonShaderFU_2Pass.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "framework/shader/QVShaderStartUp.h"

namespace brisal {

namespace {
vexa::CShadowBiasParameter* g_shadowBias[2] = {};

// Installs a new settings object as its feature's default; the default
// keeps the only reference.
template <class T>
T* installNew(T* object) {
    if (!object) return nullptr;
    T::SetDefault(object);
    object->Release();
    return object;
}

void registerFeature(const char* name) { vexa::FeatureAccessories::Register(name); }
}  // namespace

void QVShaderCoordinator::initializeShading() {
    // Order matters: creators registered under equal names resolve to the
    // last one, and later features build on the settings installed before
    // them. Features not yet part of the engine join at their place.
    vexa::CBillboardAccessoryCreator::Register();  // "Billboard", "BillboardShadow"
    vexa::TexAnimation::Register();                // "TexAnimationColor0" ... "TexAnimationAll"
    vexa::ToneMap::Register();
    vexa::IndirectLightAccessories::RegisterAmbientOcc();
    vexa::CEmiMapAccessoryCreator::Register();
    vexa::CEnvMapAccessoryCreator::Register();  // "EnvMap", "WaterDrop"
    vexa::TextureTransformAccessories::RegisterPatternMap();

    // Light map: no light map, shadow off; diffuse scalers 0, 1, 3, specular
    // scalers 0, 1 and the shadow scaler all ones.
    if (auto* lightMap = vexa::CLightMapParameter::Create(nullptr)) {
        vexa::CLightMapParameter::Apply(lightMap, false, false);
        const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (std::uint32_t i : {0u, 1u, 3u}) lightMap->SetDiffuseScaler(ones, i);
        for (std::uint32_t i : {0u, 1u}) lightMap->SetSpecularScaler(ones, i);
        for (int k = 0; k < 4; ++k) lightMap->shadow[k] = 1.0f;
        installNew(lightMap);
    }
    vexa::CLightMapAccessoryCreator::Register();
    vexa::CAlbedoRetouchAccessoryCreator::Register();
    // Albedo retouch: the start values and the three lights from their
    // angles (-63.4, 24.1), (-111.3, 44.2) and (0, 0).
    if (auto* retouch = vexa::CAlbedoRetouchParameter::Create(nullptr)) {
        retouch->SetStartValues();
        installNew(retouch);
    }

    vexa::CAlbedoRetouch2AccessoryCreator::Register();
    if (auto* retouch2 = vexa::CAlbedoRetouch2Parameter::Create(nullptr)) {
        retouch2->Reset();
        installNew(retouch2);
    }

    // Glossiness fader: an empty range with floor 1.
    registerFeature("GlossinessFader");
    if (auto* gloss = vexa::CGlossinessFaderParameter::Create(nullptr)) {
        gloss->Set(0.0f, 0.0f, 1.0f);
        installNew(gloss);
    }

    // Indexed ramp: the settings the scene writes per shader later.
    vexa::IndexedRamp::Register();
    installNew(vexa::CIndexedRampParameter::Create(nullptr));

    vexa::CParallaxMapAccessoryCreator::Register();
    vexa::CParallaxMapBlendAccessoryCreator::Register();
    vexa::CIllustrationAccessoryCreator::Register();
    registerFeature("VertexDepthBias");
    registerFeature("SphereNormal");
    vexa::CSSSTransmitAccessoryCreator::Register();
    registerFeature("ShadowMask");
    vexa::TextureTransformAccessories::RegisterTextureMatrix();
    vexa::CWeatheringAccessoryCreator::Register();
    // Weather: a wetness tint of (0.2, 0.1, 0.9, 0.5), dry, every channel on.
    if (auto* weather = vexa::CWeatheringParameter::Create(nullptr)) {
        const float tint[4] = {0.2f, 0.1f, 0.9f, 0.5f};
        std::copy(tint, tint + 4, weather->tint);
        weather->wetness = 0.0f;
        weather->wetnessFixed = 0;
        std::fill(weather->channelDefault, weather->channelDefault + 4, 1.0f);
        installNew(weather);
    }

    // Shadow bias: two objects kept here; the first is in force until the
    // shader creation picks one per shader.
    registerFeature("ShadowBias");
    for (auto*& bias : g_shadowBias) {
        if (bias) bias->Release();
        bias = vexa::CShadowBiasParameter::Create(nullptr);
    }
    vexa::CShadowBiasParameter::SetDefault(g_shadowBias[0]);
    // Occlusion fader: rates (1, 1).
    registerFeature("OccFader");
    installNew(vexa::COccFaderParameter::Create(nullptr));

    registerFeature("LightTransmission");
    registerFeature("HairHighlight");
    vexa::CRefractionPrePassAccessoryCreator::Register();
    vexa::IndirectLightAccessories::RegisterLightProbe();
    vexa::CIndexedRimAccessoryCreator::Register();
    // The rim table the toon materials index; the scene fills its entries.
    installNew(vexa::CIndexedRimTable::Create(nullptr));

    // G-buffer layouts: room for three shader types.
    vexa::MaterialColorAccessories::RegisterColorController();
    vexa::CGBufferAccessoryCreator::Register();
    vexa::CGBufferAccessory::InitializeLayoutTable(3);

    // Light propagation volume: the settings are committed once and made
    // the ones in force.
    vexa::IndirectLightAccessories::RegisterPrecomputedPixelLight();
    vexa::CLightPropagationVolumeAccessoryCreator::Register();
    if (auto* lpv = vexa::CLightPropagationVolumeSettings::Create(nullptr)) {
        lpv->CommitSharedValues();
        installNew(lpv);
    }

    vexa::HeightFog::Register();
    vexa::CRefractionAccessoryCreator::Register();
    vexa::MaterialColorAccessories::RegisterMaterialScaler();
    // The toon materials' textures: "atMaskConstant", "atHighLight", "atDoubleMask".
    ToonAccessories::Register();
}

vexa::CShadowBiasParameter* QVShaderCoordinator::getShadowBiasSettings(int which) {
    return which == 0 || which == 1 ? g_shadowBias[which] : nullptr;
}

void releaseShadingSettings() {
    vexa::CLightMapParameter::SetDefault(nullptr);
    vexa::CAlbedoRetouch2Parameter::SetDefault(nullptr);
    vexa::CAlbedoRetouchParameter::SetDefault(nullptr);
    vexa::CGlossinessFaderParameter::SetDefault(nullptr);
    vexa::COccFaderParameter::SetDefault(nullptr);
    vexa::CShadowBiasParameter::SetDefault(nullptr);
    for (auto*& bias : g_shadowBias) {
        if (bias) bias->Release();
        bias = nullptr;
    }
    vexa::CLightPropagationVolumeSettings::SetDefault(nullptr);
    vexa::CGBufferAccessory::InitializeLayoutTable(0);
    vexa::CIndexedRimTable::SetDefault(nullptr);
    vexa::CWeatheringParameter::SetDefault(nullptr);
    vexa::CIndexedRampParameter::SetDefault(nullptr);
}

}  // namespace brisal
