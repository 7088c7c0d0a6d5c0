#include "game/battle/BtlField.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "framework/env/QVEnvDataManager.h"
#include "framework/env/QVField.h"
#include "framework/multilang/MLSetting.h"
#include "framework/scene/QVFieldPackLoader.h"
#include "framework/scene/QVSceneManager.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlXml.h"
#include "game/data/FileIO.h"
#include "game/data/GameDiag.h"
#include "game/data/field/FMDataFieldMapXml.h"
#include "game/data/field/FMSkyDefaultXml.h"
#include "game/data/field/FieldSoundXml.h"
#include "game/effect/EffectManager.h"
#include "game/field/world/FMSkyMgr.h"
#include "game/save/UserDataDate.h"
#include "game/sound/EventSoundService.h"

namespace {

constexpr char kBtlFieldSource[] = "Src\\BtlField";

struct BtlFieldRow {
    const char* tag;
    std::int32_t fieldMap;
};

constexpr BtlFieldRow kBtlFieldRows[BtlField::kFieldCount] = {
    {"BTL_FIELD_BF_POINT00_FOREST", 66},        {"BTL_FIELD_BF_POINT01_HIGHWAY", 67},
    {"BTL_FIELD_BF_POINT02_MINE", 68},          {"BTL_FIELD_BF_POINT03_VALLEY", 69},
    {"BTL_FIELD_BF_POINT04_WASTELAND", 70},     {"BTL_FIELD_BF_POINT05_MINE_RUINS", 71},
    {"BTL_FIELD_BF_POINT06_UNDER_RUINS", 72},   {"BTL_FIELD_BF_POINT07_WATER_RUINS", 73},
    {"BTL_FIELD_BF_POINT08_FOREST_RUINS", 74},  {"BTL_FIELD_BF_POINT09_BONE_RUINS", 75},
    {"BTL_FIELD_BF_POINT10_CORE_RUINS_01", 76}, {"BTL_FIELD_BF_POINT11_CORE_RUINS_02", 77},
    {"BTL_FIELD_BF_POINT12_LAST_BOSS", 78},     {"BTL_FIELD_BF_POINT00_FAIRYFOREST", 66},
    {"BTL_FIELD_BF_POINT13_CLEAR_BOSS", 79},    {"BTL_FIELD_BF_POINT14_BONE_RUINS_02", 80},
    {"BTL_FIELD_BF_POINT15_CORE_RUINS", 81},    {"BTL_FIELD_BF_POINT16_FAIRYFOREST", 84},
    {"BTL_FIELD_BF_POINT17_HIGHWAY", 85},       {"BTL_FIELD_BF_POINT18_MAPLEFOREST", 86},
    {"BTL_FIELD_BF_POINT19_CITADEL", 87},       {"BTL_FIELD_BF_POINT20_VOLCANO", 88},
    {"BTL_FIELD_BF_POINT21_FOREST", 82},
};

constexpr float kBtlFieldDarkShade = 0.3f;
constexpr float kBtlFieldChannelFactor = 5.0f;
constexpr std::int32_t kBtlFieldAmbientChannel = 1;
constexpr float kBtlFieldAmbientFade = 5.0f;
constexpr float kBtlFieldGridStep = 1000.0f;
constexpr float kBtlFieldPlacementParam = 10.0f;
constexpr float kBtlFieldMetre = 100.0f;
constexpr float kBtlFieldDegree = 0.017453292f;
constexpr const char* kBtlFieldPlacementFolder = "Saves/FieldMap/cameraParam/";

std::int32_t g_btlFieldFootSe = -1;
std::int32_t g_btlFieldCurrentWeather = -1;

IEventSoundService* btlFieldSound() { return EventSound::getService(); }

const FMDataFieldMapXml::FieldMapInfo* btlFieldMapInfo(std::int32_t fieldMap) {
    const FMDataFieldMapXml* maps = FMDataFieldMapXml::peekInstance();
    return maps && fieldMap >= 0 ? maps->getFieldMapInfo(fieldMap) : nullptr;
}

// Environment kinds of the field weathers (rain, storm and snow-rain share
// the wet set) and of the times of day (evening and night share one).
bool btlFieldWeatherKind(std::int32_t weather, std::int32_t& kind) {
    static constexpr std::int32_t kinds[6] = {0, 1, 2, 2, 3, 2};
    if (weather < 0 || weather >= 6) return false;
    kind = kinds[weather];
    return true;
}

bool btlFieldTimeKind(std::int32_t time, std::int32_t& kind) {
    static constexpr std::int32_t kinds[5] = {0, 1, 2, 3, 3};
    if (time < 0 || time >= 5) return false;
    kind = kinds[time];
    return true;
}

}  // namespace

const char* BtlField::getFieldTag(std::int32_t fieldIndex) {
    return fieldIndex >= 0 && fieldIndex < kFieldCount ? kBtlFieldRows[fieldIndex].tag : nullptr;
}

std::int32_t BtlField::getFieldMapIndex(std::int32_t fieldIndex) {
    return fieldIndex >= 0 && fieldIndex < kFieldCount ? kBtlFieldRows[fieldIndex].fieldMap : -1;
}

std::int32_t BtlField::getFootSe() { return g_btlFieldFootSe; }

std::int32_t BtlField::getCurrentWeather() { return g_btlFieldCurrentWeather; }

BtlField::BtlField(GameModeBattle* battle, brisal::QVSceneManager* scene, std::int32_t fieldIndex,
                   std::int32_t skyIndex, std::int32_t flag, bool deferred)
    : battle_(battle), scene_(scene), skyIndex_(skyIndex), fieldIndex_(fieldIndex) {
    (void)flag;
    std::fill(std::begin(skyEffects_), std::end(skyEffects_), -1);
    std::fill(std::begin(subSkyEffects_), std::end(subSkyEffects_), -1);

    fieldMap_ = getFieldMapIndex(fieldIndex);
    const FMDataFieldMapXml::FieldMapInfo* info = btlFieldMapInfo(fieldMap_);
    inRoom_ = info && info->inRoom;
    sheltered_ = info && (info->inRoom || info->envFix);
    if (sheltered_) skyIndex_ = kShelteredSky;
    weather_ = FMSkyMgr::getWeatherIndexFromSkyIndex(skyIndex_);
    time_ = FMSkyMgr::getTimeIndexFromSkyIndex(skyIndex_);

    const BtlXml* xml = BtlXml::peekInstance();
    const BtlFieldData* fieldData = xml ? xml->getBtlFieldData(fieldIndex) : nullptr;
    g_btlFieldFootSe = fieldData ? fieldData->footSe : -1;

    if (info) {
        name_ = info->dataFileName;
        if (scene_) {
            if (info->overallShadow)
                scene_->overallShadow = 1.0f;
            else
                scene_->semiStaticShadowMode = 2;
        }
    }

    if (deferred) {
        char path[256];
        brisal::QVFieldPackLoader& packs = brisal::QVFieldPackLoader::get();
        std::snprintf(path, sizeof path, "Field/%s/%s.brisal.gz", name_.c_str(), name_.c_str());
        packNode_ = packs.request(path, brisal::QVFieldPackLoader::kFieldDataPack);
        std::snprintf(path, sizeof path, "Field/%s/%s_Obj.brisal.gz", name_.c_str(), name_.c_str());
        objPackNode_ = packs.request(path, brisal::QVFieldPackLoader::kFieldObjectPack);
        loaded_ = 0;
    } else {
        load();
    }
}

BtlField::~BtlField() {
    const std::int32_t se = getAmbientSe();
    IEventSoundService* sound = btlFieldSound();
    if (sound) {
        if (se != -1) sound->stopSE(se);
        sound->setBgmChannelVolume(kBtlFieldAmbientChannel, kBtlFieldChannelFactor, 0.0f);
    }
    g_btlFieldCurrentWeather = -1;
    brisal::QVSceneManager* scene = battle_ ? battle_->getSceneMgr() : scene_;
    if (scene && field_) scene->removeField(field_.get());
    field_.reset();
    brisal::QVFieldPackLoader& packs = brisal::QVFieldPackLoader::get();
    if (packNode_ != -1) packs.release(packNode_);
    if (objPackNode_ != -1) packs.release(objPackNode_);
}

EffectManager* BtlField::effects() const { return battle_ ? battle_->getEffectMgr() : nullptr; }

void BtlField::load() {
    const FMDataFieldMapXml::FieldMapInfo* info = btlFieldMapInfo(fieldMap_);
    field_ = std::make_unique<brisal::QVField>(1, 0, 0);
    field_->skySkip[0] = info && info->skipSkyRender;
    field_->load(name_.c_str(), scene_, battle_ ? battle_->getBtlCamera() : nullptr, nullptr, nullptr);

    std::int32_t weatherKind = 0;
    std::int32_t timeKind = 0;
    if (!btlFieldWeatherKind(weather_, weatherKind)) {
        gamediag::assertion(kBtlFieldSource, __LINE__, "BtlField::load");
        weatherKind = 0;
    }
    if (!btlFieldTimeKind(time_, timeKind)) {
        gamediag::assertion(kBtlFieldSource, __LINE__, "BtlField::load");
        timeKind = 0;
    }
    if (scene_ && scene_->envDataManager) scene_->envDataManager->changeEnv(0, weatherKind, timeKind);
    field_->setEnvPair(weatherKind, timeKind);
    field_->getSkyDome().reloadSkyDome(weatherKind, timeKind, scene_);

    const float h = field_->mapSize[6] * 0.5f;
    field_->extent = {h, 0.0f, h, 0.0f};
}

bool BtlField::isLoadDone() {
    if (loaded_ == 0) {
        const brisal::QVFieldPackLoader& packs = brisal::QVFieldPackLoader::get();
        if (packs.isLoaded(packNode_) && packs.isLoaded(objPackNode_)) {
            load();
            BtlFieldCreator::loadDataForXml(this);
            syncField();
            loaded_ = 1;
        }
    }
    return loaded_ != 0;
}

void BtlField::syncField() {
    // Light points: those that fit the time of day, moved with the stage.
    if (scene_) {
        const std::vector<brisal::QVField::LightPoint>* points =
            field_ ? field_->getLightPointData() : nullptr;
        if (!points) {
            scene_->clearPointLights();
        } else if (time_ >= 0 && time_ <= 4) {
            scene_->clearPointLights();
            const std::int32_t timed = time_ <= 1 ? 1 : 2;
            for (const brisal::QVField::LightPoint& p : *points) {
                if (p.kind != 0 && p.kind != timed) continue;
                const float pos[3] = {p.pos[0] + terrainOffset_.x, p.pos[1] + terrainOffset_.y,
                                      p.pos[2] + terrainOffset_.z};
                scene_->addPointLight(pos);
            }
        }
    }

    applySky();

    if (IEventSoundService* sound = btlFieldSound()) {
        sound->setBgmChannelVolume(kBtlFieldAmbientChannel, kBtlFieldChannelFactor, 0.0f);
        sound->createSoundScene(fieldMap_);
        std::vector<FieldEnvSoundPlay> ambient;
        if (const FieldSoundXml* table = FieldSoundXml::peekInstance();
            table && fieldMap_ >= 0 && weather_ >= 0)
            table->getEnvSoundList(std::uint32_t(fieldMap_), std::uint32_t(weather_),
                                   UserDataDate::getTime().hour, ambient);
        if (!ambient.empty()) {
            SERequest request;
            request.id = ambient.front().se;
            request.volume = ambient.front().volume;
            request.fade = kBtlFieldAmbientFade;
            sound->playSE(request);
        }
    }

    brisal::QVEnvData* env = scene_ ? scene_->getCurEnvData() : nullptr;
    if (!env) {
        gamediag::assertion(kBtlFieldSource, __LINE__, "BtlField::syncField");
    } else {
        for (brisal::QVEnvData::Height& h : env->heights) {
            if (!h.enabled) continue;
            h.value[0] += terrainOffset_.y;
            h.value[1] += terrainOffset_.y;
        }
    }

    if (scene_ && scene_->semiStaticShadowMode != 0) {
        scene_->shadowOffset = terrainOffset_;
        scene_->shadowRotY = terrainRotY_;
        scene_->semiStaticShadowDirty = true;
    }
}

void BtlField::setSkyIndex(std::int32_t sky) {
    const std::int32_t se = getAmbientSe();
    if (se != -1)
        if (IEventSoundService* sound = btlFieldSound()) sound->stopSE(se);
    skyIndex_ = sheltered_ ? kShelteredSky : sky;
    // The weather the battle reports is the one asked for, even where the
    // stage stays sheltered.
    weather_ = FMSkyMgr::getWeatherIndexFromSkyIndex(sky);
    time_ = FMSkyMgr::getTimeIndexFromSkyIndex(sky);
    g_btlFieldCurrentWeather = weather_;
    if (!scene_) return;
    applySky();
}

void BtlField::setWeather(std::int32_t weather) {
    setSkyIndex(FMSkyMgr::combineTimeWeatherIndex(FMSkyMgr::getTimeIndexFromSkyIndex(skyIndex_), weather));
}

void BtlField::applySky() {
    const FMSkyDefaultXml* skies = FMSkyDefaultXml::peekInstance();
    const FMSkyDefaultData* record = skies ? skies->getData(skyIndex_) : nullptr;
    brisal::QVEnvDataManager* envs = scene_ ? scene_->envDataManager : nullptr;
    if (record) {
        if (envs) {
            if (sheltered_)
                envs->changeEnv(0, 0, 1);
            else
                envs->changeEnv(0, record->weather, record->time);
        }
        if (!sheltered_) {
            brisal::QVEnvData* env = scene_ ? scene_->getCurEnvData() : nullptr;
            const std::int32_t weather = FMSkyMgr::getWeatherIndexFromSkyIndex(skyIndex_);
            if (env && (weather == 1 || weather == 5)) {
                env->weatherEffectValue = 0.0f;
                env->weatherEffectFlag[0] = false;
            } else if (env && weather == 4) {
                env->weatherEffectFlag[0] = false;
                env->weatherEffectFlag[1] = true;
            }
            if (field_) {
                field_->timeParam = field_->timeParamBase;
                field_->timeFactor = record->time >= 2 && record->time <= 4 ? 1.0f : 0.0f;
            }
        }
    }
    killSkyEffects();
    createSkyEffects(record);
    const std::int32_t se = getAmbientSe();
    if (se != -1)
        if (IEventSoundService* sound = btlFieldSound()) sound->playSE(SERequest{se});
    if (const brisal::QVEnvData* env = scene_ ? scene_->getCurEnvData() : nullptr)
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 3; ++c) lightColors_[i][c] = env->baseLightColor[i][c];
    if (scene_)
        for (int i = 0; i < 2; ++i) baseLightData_[i] = scene_->getLightData().colour[i];
}

void BtlField::createSkyEffects(const FMSkyDefaultData* record) {
    const std::int32_t effectNo = record ? record->effectNo : -1;
    const std::int32_t subEffectNo = record ? record->subEffectNo : -1;
    EffectManager* manager = effects();
    if (effectNo == -1 || !manager) return;
    for (std::int32_t i = 0; i < 3; ++i) {
        for (std::int32_t j = -1; j <= 1; ++j) {
            const std::int32_t cell = i * 3 + j + 1;
            if (skyEffects_[cell] >= 0) continue;
            const float pos[3] = {float(i - 1) * kBtlFieldGridStep, 0.0f, float(j) * kBtlFieldGridStep};
            skyEffects_[cell] = manager->add(effectNo, pos);
            if (subEffectNo >= 0) subSkyEffects_[cell] = manager->add(subEffectNo, pos);
        }
    }
}

void BtlField::killSkyEffects() {
    EffectManager* manager = effects();
    for (std::int32_t* ids : {skyEffects_, subSkyEffects_}) {
        for (std::int32_t cell = 0; cell < kGridCells; ++cell) {
            if (ids[cell] != -1 && manager) manager->kill(std::uint32_t(ids[cell]));
            ids[cell] = -1;
        }
    }
}

bool BtlField::update(float dt) {
    if (!loaded_ || !updateEnabled_) return false;
    if (field_) field_->update(scene_);
    if (colorMoving_) {
        colorMove_.update(dt);
        if (colorMove_.isPlaying())
            setColor(colorMove_.getValue());
        else
            colorMoving_ = false;
    }
    return true;
}

void BtlField::setColor(const Vector4& c) {
    if (field_) {
        field_->setColor(c);
        field_->display = c.w != 0.0f;
    }
    if (scene_) scene_->stageDimmed = c.w == 0.0f ? 1 : 0;
    const float rgb[3] = {std::max(c.x, 0.0f), std::max(c.y, 0.0f), std::max(c.z, 0.0f)};
    if (brisal::QVEnvDataManager* envs = scene_ ? scene_->envDataManager : nullptr) {
        for (int i = 0; i < 3; ++i) {
            const float scaled[3] = {lightColors_[i][0] * rgb[0], lightColors_[i][1] * rgb[1],
                                     lightColors_[i][2] * rgb[2]};
            envs->setLightColor(i, scaled);
        }
    }
    if (scene_) {
        // Scaled from the colours the sky left, so repeated tints (every
        // frame of a fade) do not compound.
        brisal::QVSceneManager::LightData light = scene_->getLightData();
        for (int i = 0; i < 2; ++i) {
            light.colour[i] = baseLightData_[i];
            light.colour[i].x *= rgb[0];
            light.colour[i].y *= rgb[0];
            light.colour[i].z *= rgb[0];
            light.colour[i].w *= rgb[0];
        }
        scene_->setLightData(light);
        if (scene_->extraParam) scene_->extraParam->colour = c;
    }
    color_ = c;
}

void BtlField::startColorFade(const Vector4& target, float seconds, std::int32_t easing) {
    if (seconds <= 0.0f) {
        // A fade of no length lands at once.
        colorMoving_ = false;
        setColor(target);
        return;
    }
    colorMove_.set(easing, color_, target, seconds);
    colorMoving_ = true;
}

void BtlField::stopColorFade() { colorMoving_ = false; }

bool BtlField::waitColorFade() const { return colorMoving_; }

void BtlField::darken(float seconds) {
    startColorFade({kBtlFieldDarkShade, kBtlFieldDarkShade, kBtlFieldDarkShade, 1.0f}, seconds, 0);
    if (field_) field_->display = false;
    if (scene_) scene_->stageDimmed = 1;
}

void BtlField::restore(float seconds) {
    startColorFade({1.0f, 1.0f, 1.0f, 1.0f}, seconds, 0);
    if (field_) field_->display = true;
    if (scene_) scene_->stageDimmed = 0;
}

void BtlField::setSkySkip(bool flag) {
    if (!field_) return;
    field_->skySkip[0] = flag;
    field_->skySkip[1] = flag;
}

void BtlField::setHideFlag(bool flag) {
    hideFlag_ = flag ? 1 : 0;
    if (flag && field_) field_->display = false;
}

std::int32_t BtlField::getWeatherIndex() const { return skyIndex_ == -1 ? -1 : skyIndex_ % 6; }

bool BtlField::isRainWeather() const { return !inRoom_ && (weather_ == 2 || weather_ == 3); }

std::int32_t BtlField::getAmbientSe() const {
    if (sheltered_) return -1;
    if (weather_ == 2) return kRainSe;
    if (weather_ == 3) return kStormSe;
    return -1;
}

void BtlField::setPlacement(const Vector4& offset, float rotY) {
    terrainOffset_ = offset;
    terrainRotY_ = rotY;
    if (field_) {
        field_->setPosition(offset);
        field_->setRotationY(rotY);
    }
}

std::int32_t BtlField::getSkyEffect(std::int32_t cell) const {
    return cell >= 0 && cell < kGridCells ? skyEffects_[cell] : -1;
}

std::int32_t BtlField::getSubSkyEffect(std::int32_t cell) const {
    return cell >= 0 && cell < kGridCells ? subSkyEffects_[cell] : -1;
}

namespace BtlFieldCreator {

BtlField* createBtlField(GameModeBattle* battle, brisal::QVSceneManager* scene, std::int32_t fieldIndex,
                         std::int32_t skyIndex, std::int32_t flag, bool deferred) {
    if (fieldIndex < 0 || fieldIndex >= BtlField::kFieldCount) {
        gamediag::assertion(kBtlFieldSource, __LINE__, "BtlFieldCreator::createBtlField");
        return nullptr;
    }
    auto* field = new BtlField(battle, scene, fieldIndex, skyIndex, flag, deferred);
    if (!deferred) {
        loadDataForXml(field);
        field->syncField();
    }
    return field;
}

bool parsePlacement(const std::uint8_t* data, std::size_t size, Vector4& offset, float& rotY) {
    offset = {0.0f, 0.0f, 0.0f, 0.0f};
    rotY = 0.0f;
    if (!data || size == 0) return false;
    tinyxml2::XMLDocument document;
    if (document.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root) return false;
    if (const tinyxml2::XMLElement* terrain = root->FirstChildElement("terrain")) {
        float v[3] = {0.0f, 0.0f, 0.0f};
        if (const char* text = terrain->Attribute("offset"))
            std::sscanf(text, "%f,%f,%f", &v[0], &v[1], &v[2]);
        offset = {v[0] * kBtlFieldMetre, v[1] * kBtlFieldMetre, v[2] * kBtlFieldMetre, 0.0f};
        float degrees = 0.0f;
        terrain->QueryFloatAttribute("rotateY", &degrees);
        rotY = degrees * kBtlFieldDegree;
    }
    return true;
}

void loadDataForXml(BtlField* field) {
    if (!field) return;
    const std::string relative = std::string(kBtlFieldPlacementFolder) + field->getName() + ".xml";
    const std::string path = MLSetting::convertPath(("ROOT:" + relative).c_str());
    std::vector<std::uint8_t> bytes;
    Vector4 offset;
    float rotY = 0.0f;
    if (!FileIO::readEncodedV(path.c_str(), bytes, 0) ||
        !parsePlacement(bytes.data(), bytes.size(), offset, rotY)) {
        gamediag::print("ERROR!! BtlFieldCreator::loadDataForXml() load failed(%s)\n", relative.c_str());
        return;
    }
    field->setPlacement(offset, rotY);
    if (brisal::QVSceneManager* scene = field->getScene()) scene->placementParam = kBtlFieldPlacementParam;
}

}  // namespace BtlFieldCreator
