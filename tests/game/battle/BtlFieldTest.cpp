// The battle field: its packs, sky, environment, ambient sound and placement
// file through the scene, environment, sound and effect services; the stage
// tint; the field acts and their suspension.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/env/QVEnvDataManager.h"
#include "framework/env/QVField.h"
#include "framework/scene/QVFieldPackLoader.h"
#include "framework/scene/QVSceneManager.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlField.h"
#include "game/battle/BtlFieldActMgr.h"
#include "game/battle/EventExecBtlChara.h"
#include "support/TableFixture.h"
#include "game/data/field/FMDataFieldMapXml.h"
#include "game/data/field/FMSkyDefaultXml.h"
#include "game/effect/EffectManager.h"
#include "game/field/world/FMSkyMgr.h"
#include "game/sound/EventSoundService.h"
#include "platform/DebugOutput.h"
#include "support/BtlTableWriter.h"

namespace {

constexpr std::int32_t kForestMap = 66;
constexpr std::int32_t kCaveMap = 67;  // sheltered by its fixed environment
constexpr std::int32_t kRoomMap = 68;  // indoors
constexpr std::int32_t kRainEffect = 700;
constexpr std::int32_t kRainSubEffect = 701;

class RecordingFieldSound final : public IEventSoundService {
public:
    int32_t playSE(const SERequest& request) override {
        played.push_back(request);
        return request.id;
    }
    void stopSE(int32_t handle) override { stopped.push_back(handle); }
    void playBGM(const BGMRequest&) override {}
    void stopBGM(int32_t, float) override {}
    void fadeBGM(int32_t, float, float) override {}
    void playVoice(int32_t, int32_t) override {}
    void setBgmChannelVolume(int32_t channel, float factor, float time) override {
        channels.push_back({float(channel), factor, time});
    }
    void createSoundScene(int32_t fieldMap) override { scenes.push_back(fieldMap); }

    std::vector<SERequest> played;
    std::vector<int32_t> stopped;
    std::vector<std::vector<float>> channels;
    std::vector<int32_t> scenes;
};

class BtlFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSound = EventSound::setService(&sound);
        previousPacks = brisal::QVFieldPackLoader::install(&packs);
        FMDataFieldMapXml::deleteInstance();
        FMDataFieldMapXml* maps = FMDataFieldMapXml::getInstance();
        maps->fieldMapInfos.resize(90, FMDataFieldMapXml::FieldMapInfo{});
        maps->fieldMapInfos[kForestMap].dataFileName = "bf_forest";
        maps->fieldMapInfos[kCaveMap].dataFileName = "bf_cave";
        maps->fieldMapInfos[kCaveMap].envFix = true;
        maps->fieldMapInfos[kCaveMap].overallShadow = true;
        maps->fieldMapInfos[kRoomMap].dataFileName = "bf_room";
        maps->fieldMapInfos[kRoomMap].inRoom = true;
        FMSkyDefaultXml::deleteInstance();
        FMSkyDefaultXml* skies = FMSkyDefaultXml::getInstance();
        for (std::int32_t sky = 0; sky < FMSkyDefaultXml::kSkyCount; ++sky) {
            const bool rain = sky % 6 == 2;
            skies->rows.push_back(
                {sky % 6, sky / 6, rain ? kRainEffect : -1, rain ? kRainSubEffect : -1, 1.0f, 1.0f});
        }
        battle = std::make_unique<GameModeBattle>();
        scene = battle->getSceneMgr();
        effects = battle->getEffectMgr();
    }
    void TearDown() override {
        battle.reset();
        FMSkyDefaultXml::deleteInstance();
        FMDataFieldMapXml::deleteInstance();
        brisal::QVFieldPackLoader::install(previousPacks);
        EventSound::setService(previousSound);
    }
    void putPlacement(const std::string& name, const std::string& offset, const std::string& rotateY) {
        reader.put("ROOT:Saves/FieldMap/cameraParam/" + name + ".xml.e",
                   tablefixture::encode(btlwriter::placement(offset, rotateY)));
    }
    std::unique_ptr<BtlField> make(std::int32_t fieldIndex, std::int32_t sky, bool deferred = false) {
        return std::unique_ptr<BtlField>(
            BtlFieldCreator::createBtlField(battle.get(), scene, fieldIndex, sky, 0, deferred));
    }

    tablefixture::MemoryReader reader;
    platform::DebugCapture capture;
    RecordingFieldSound sound;
    brisal::QVFieldPackLoader packs;
    IEventSoundService* previousSound = nullptr;
    brisal::QVFieldPackLoader* previousPacks = nullptr;
    std::unique_ptr<GameModeBattle> battle;
    brisal::QVSceneManager* scene = nullptr;
    EffectManager* effects = nullptr;
};

TEST_F(BtlFieldTest, AnImmediateFieldLoadsItsMapSkyPlacementAndAmbientSound) {
    putPlacement("bf_forest", "1.5,0,-2", "90");
    scene->envDataManager->changeEnv(0, 0, 0);
    brisal::QVEnvData* env = scene->getCurEnvData();
    env->heights[0].enabled = true;
    env->heights[0].value[1] = 5.0f;
    env->heights[1].value[0] = 7.0f;
    // Afternoon rain: time 1, weather 2.
    const std::int32_t sky = FMSkyMgr::combineTimeWeatherIndex(1, 2);
    auto field = make(0, sky);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isLoaded());
    EXPECT_EQ(field->getName(), "bf_forest");
    brisal::QVField* object = field->getField();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->name, "bf_forest");
    EXPECT_EQ(object->loadScene, scene);
    EXPECT_EQ(object->loadCamera, static_cast<const void*>(battle->getBtlCamera()));
    // Rain is the wet environment set, the afternoon its own time kind.
    EXPECT_EQ(object->envWeatherKind, 2);
    EXPECT_EQ(object->envTimeKind, 1);
    EXPECT_EQ(object->getSkyDome().reloadCount, 1);
    EXPECT_EQ(scene->envDataManager->getWeatherKind(), 2);

    // The placement file: metres to centimetres, degrees to radians.
    EXPECT_FLOAT_EQ(field->getTerrainOffset().x, 150.0f);
    EXPECT_FLOAT_EQ(field->getTerrainOffset().y, 0.0f);
    EXPECT_FLOAT_EQ(field->getTerrainOffset().z, -200.0f);
    EXPECT_NEAR(field->getTerrainRotY(), 1.5707963f, 1e-5f);
    EXPECT_FLOAT_EQ(object->position.z, -200.0f);
    EXPECT_FLOAT_EQ(scene->placementParam, 10.0f);
    EXPECT_EQ(scene->semiStaticShadowMode, 2u);
    EXPECT_TRUE(scene->semiStaticShadowDirty);
    EXPECT_FLOAT_EQ(scene->shadowOffset.x, 150.0f);
    // Only enabled height entries follow the stage (its height is 0 here).
    EXPECT_FLOAT_EQ(env->heights[0].value[1], 5.0f);
    EXPECT_FLOAT_EQ(env->heights[1].value[0], 7.0f);

    // The rain's effects on the 3 x 3 grid, 1000 apart, with their sub
    // effects at the same places.
    ASSERT_EQ(effects->count(), 18u);
    for (std::int32_t cell = 0; cell < BtlField::kGridCells; ++cell) {
        const std::int32_t id = field->getSkyEffect(cell);
        EXPECT_EQ(effects->getEffectNo(std::uint32_t(id)), kRainEffect);
        EXPECT_EQ(effects->getEffectNo(std::uint32_t(field->getSubSkyEffect(cell))), kRainSubEffect);
        float pos[3];
        effects->getEffectPos(std::uint32_t(id), pos);
        EXPECT_FLOAT_EQ(pos[0], float(cell / 3 - 1) * 1000.0f) << cell;
        EXPECT_FLOAT_EQ(pos[2], float(cell % 3 - 1) * 1000.0f) << cell;
    }
    // Ambient rain, the ambient music channel and the map's sound scene.
    ASSERT_EQ(sound.played.size(), 1u);
    EXPECT_EQ(sound.played[0].id, BtlField::kRainSe);
    EXPECT_EQ(sound.channels, (std::vector<std::vector<float>>{{1.0f, 5.0f, 0.0f}}));
    EXPECT_EQ(sound.scenes, std::vector<int32_t>{kForestMap});
    EXPECT_EQ(capture.text().find("ASSERTION"), std::string::npos) << capture.text();

    // Field 13 is the same map.
    auto fairy = make(13, sky);
    EXPECT_EQ(fairy->getName(), "bf_forest");

    field.reset();
    EXPECT_EQ(sound.stopped.back(), BtlField::kRainSe);
    EXPECT_EQ(BtlField::getCurrentWeather(), -1);
}

TEST_F(BtlFieldTest, ADeferredFieldStaysUnloadedUntilBothPacksAreIn) {
    putPlacement("bf_forest", "0,2,0", "");
    packs.hold = true;
    auto field = make(0, 0, true);
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(packs.requests.size(), 2u);
    EXPECT_EQ(packs.requests[0].path, "Field/bf_forest/bf_forest.brisal.gz");
    EXPECT_EQ(packs.requests[1].path, "Field/bf_forest/bf_forest_Obj.brisal.gz");
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(field->isLoadDone());
        EXPECT_FALSE(field->update(1.0f / 60.0f));
    }
    EXPECT_EQ(field->getField(), nullptr);
    EXPECT_FLOAT_EQ(field->getTerrainOffset().y, 0.0f);

    packs.hold = false;
    EXPECT_TRUE(field->isLoadDone());
    ASSERT_NE(field->getField(), nullptr);
    EXPECT_FLOAT_EQ(field->getTerrainOffset().y, 200.0f);
    EXPECT_TRUE(field->update(1.0f / 60.0f));
    EXPECT_EQ(field->getField()->updateCount, 1);
    field.reset();
    EXPECT_TRUE(packs.requests[0].released);
    EXPECT_TRUE(packs.requests[1].released);
}

TEST_F(BtlFieldTest, TheBattleChangesFieldsAtOnce) {
    packs.hold = true;  // a change never waits for packs
    battle->setSkyIndex(FMSkyMgr::combineTimeWeatherIndex(0, 2));
    battle->changeField(3, 0);  // a map without a record: the field loads nameless
    ASSERT_NE(battle->getBtlField(), nullptr);
    EXPECT_TRUE(battle->getBtlField()->isLoaded());
    EXPECT_TRUE(battle->isFieldChanged());
    EXPECT_EQ(scene->field, battle->getBtlField()->getField());
    EXPECT_EQ(effects->count(), 18u);
    EXPECT_NE(capture.text().find("load failed(Saves/FieldMap/cameraParam/.xml)"), std::string::npos);

    // The change kills the old grid effects before the new field makes its own.
    battle->changeField(0, 0);
    EXPECT_EQ(effects->count(), 18u);
    EXPECT_EQ(battle->getBtlFieldIndex(), 0);

    capture.clear();
    battle->changeField(23, 0);
    EXPECT_NE(capture.text().find("GameModeBattle::changeField"), std::string::npos);
    EXPECT_EQ(battle->getBtlFieldIndex(), 0);
}

TEST_F(BtlFieldTest, ShelteredFieldsKeepSkySixButReportTheWeatherAskedFor) {
    struct Case {
        std::int32_t field;
        std::int32_t sky;
        std::int32_t expectSky;
        std::int32_t ambientSe;
        bool rain;
    };
    const Case cases[] = {
        {0, FMSkyMgr::combineTimeWeatherIndex(2, 3), 15, BtlField::kStormSe, true},
        {0, FMSkyMgr::combineTimeWeatherIndex(0, 1), 1, -1, false},
        {1, FMSkyMgr::combineTimeWeatherIndex(0, 2), 6, -1, false},  // the cave: sky 6, clear
        {2, FMSkyMgr::combineTimeWeatherIndex(3, 4), 6, -1, false},  // the room
    };
    for (const Case& c : cases) {
        auto field = make(c.field, c.sky);
        EXPECT_EQ(field->getSkyIndex(), c.expectSky) << c.field << " " << c.sky;
        EXPECT_EQ(field->getAmbientSe(), c.ambientSe) << c.field << " " << c.sky;
        EXPECT_EQ(field->isRainWeather(), c.rain) << c.field << " " << c.sky;
    }

    // The cave asked for rain during the battle stays at sky 6, yet rain is
    // the battle's weather; with no room it counts as rain.
    auto cave = make(1, 0);
    EXPECT_FLOAT_EQ(scene->overallShadow, 1.0f);
    cave->setSkyIndex(FMSkyMgr::combineTimeWeatherIndex(1, 3));
    EXPECT_EQ(cave->getSkyIndex(), 6);
    EXPECT_EQ(BtlField::getCurrentWeather(), 3);
    EXPECT_TRUE(cave->isRainWeather());
    EXPECT_EQ(cave->getAmbientSe(), -1);
    EXPECT_EQ(scene->envDataManager->getTimeKind(), 1);  // the sheltered pair (0, 1)
}

TEST_F(BtlFieldTest, LightPointsOfTheTimeOfDayAreLitWhereTheStageStands) {
    putPlacement("bf_forest", "1,0,0", "");
    struct Case {
        std::int32_t time;
        std::vector<float> litX;  // x of the lights, after the 100 cm offset
    };
    const Case cases[] = {
        {0, {100.0f, 101.0f}},  // morning: always-lit and day lights
        {1, {100.0f, 101.0f}},
        {3, {100.0f, 102.0f}},  // evening: always-lit and night lights
        {5, {7.0f}},            // no such time: the lights stay as they were
    };
    for (const Case& c : cases) {
        auto field = make(0, FMSkyMgr::combineTimeWeatherIndex(c.time, 0));
        brisal::QVField* object = field->getField();
        object->hasLightPoints = true;
        for (std::int32_t kind = 0; kind < 3; ++kind)
            object->lightPoints.push_back({kind, {float(kind), 0.0f, 0.0f}});
        scene->pointLights = {{{7.0f, 0.0f, 0.0f}}};
        field->syncField();
        std::vector<float> lit;
        for (const brisal::QVSceneManager::PointLight& l : scene->pointLights) lit.push_back(l.pos[0]);
        EXPECT_EQ(lit, c.litX) << c.time;
    }
    // A map without light points leaves the scene unlit.
    auto field = make(0, 0);
    scene->pointLights = {{{7.0f, 0.0f, 0.0f}}};
    field->syncField();
    EXPECT_TRUE(scene->pointLights.empty());
}

TEST_F(BtlFieldTest, SetWeatherKeepsTheTimeAndRenewsTheGridAndAmbientSound) {
    auto field = make(0, FMSkyMgr::combineTimeWeatherIndex(3, 0));
    EXPECT_EQ(effects->count(), 0u);
    field->setWeather(2);
    EXPECT_EQ(field->getSkyIndex(), 20);
    EXPECT_EQ(field->getTime(), 3);
    EXPECT_EQ(effects->count(), 18u);
    EXPECT_FLOAT_EQ(field->getField()->timeFactor, 1.0f);  // evening
    EXPECT_EQ(sound.played.back().id, BtlField::kRainSe);
    field->setWeather(3);
    EXPECT_EQ(sound.stopped.back(), BtlField::kRainSe);
    EXPECT_EQ(sound.played.back().id, BtlField::kStormSe);
    EXPECT_EQ(effects->count(), 0u);  // storms have no grid effect here
    EXPECT_EQ(field->getWeatherIndex(), 3);
    field->setSkyIndex(-1);
    EXPECT_EQ(field->getWeatherIndex(), -1);
    field->killSkyEffects();
    EXPECT_EQ(field->getSkyEffect(0), -1);
}

TEST_F(BtlFieldTest, TheStageTintFadesAndComesBackWithoutCompounding) {
    scene->envDataManager->changeEnv(0, 0, 0);
    scene->getCurEnvData()->baseLightColor[1][2] = 0.8f;
    brisal::QVSceneManager::LightData light;
    light.colour[0] = {0.6f, 0.6f, 0.6f, 1.0f};
    scene->setLightData(light);
    brisal::QVSceneManager::ExtraParam extra;
    scene->extraParam = &extra;
    auto field = make(0, 0);

    field->setColor({0.5f, 0.25f, 2.0f, 1.0f});
    EXPECT_FLOAT_EQ(scene->envDataManager->getLightColor(1)[2], 1.6f);
    EXPECT_FLOAT_EQ(scene->envDataManager->getLightColor(1)[1], 0.25f);
    EXPECT_FLOAT_EQ(scene->getLightData().colour[0].x, 0.3f);
    EXPECT_FLOAT_EQ(extra.colour.y, 0.25f);

    // A darkening over 0.25 s runs frame by frame to the dim shade.
    field->darken(0.25f);
    EXPECT_TRUE(field->waitColorFade());
    EXPECT_FALSE(field->getField()->display);
    EXPECT_EQ(scene->stageDimmed, 1);
    for (int frame = 0; frame < 30; ++frame) field->update(1.0f / 60.0f);
    EXPECT_FALSE(field->waitColorFade());
    EXPECT_NEAR(field->getColor().x, 0.3f, 1e-5f);
    EXPECT_NEAR(scene->getLightData().colour[0].x, 0.18f, 1e-5f);

    field->restore(0.25f);
    for (int frame = 0; frame < 30; ++frame) field->update(1.0f / 60.0f);
    EXPECT_NEAR(field->getColor().x, 1.0f, 1e-5f);
    // Back at the sky's own light after every frame of both fades.
    EXPECT_NEAR(scene->getLightData().colour[0].x, 0.6f, 1e-5f);
    EXPECT_EQ(scene->stageDimmed, 0);

    // No length: at once. An invisible colour hides the stage.
    field->darken(0.0f);
    EXPECT_FALSE(field->waitColorFade());
    EXPECT_FLOAT_EQ(field->getColor().y, 0.3f);
    field->setColor({1.0f, 1.0f, 1.0f, 0.0f});
    EXPECT_FALSE(field->getField()->display);
    EXPECT_EQ(scene->stageDimmed, 1);
    field->startColorFade({1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, 0);
    field->stopColorFade();
    EXPECT_FALSE(field->waitColorFade());
    field->update(0.5f);
    EXPECT_FLOAT_EQ(field->getColor().w, 0.0f);
    scene->extraParam = nullptr;
}

TEST_F(BtlFieldTest, PlacementFilesGiveOffsetAndRotationOrNothing) {
    struct Case {
        std::string text;
        bool parses;
        float x, y, z, rotY;
    };
    const Case cases[] = {
        {btlwriter::placement("1.5,0,-2", "180"), true, 150.0f, 0.0f, -200.0f, 3.1415927f},
        {btlwriter::placement("", "-90"), true, 0.0f, 0.0f, 0.0f, -1.5707963f},
        {btlwriter::placement("2", ""), true, 200.0f, 0.0f, 0.0f, 0.0f},
        {"<root><camera offset=\"1,1,1\"/></root>", true, 0.0f, 0.0f, 0.0f, 0.0f},
        {"<root><terrain offset=\"1,2,3\"", false, 0.0f, 0.0f, 0.0f, 0.0f},
        {"", false, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Vector4 offset = {9.0f, 9.0f, 9.0f, 9.0f};
        float rotY = 9.0f;
        EXPECT_EQ(BtlFieldCreator::parsePlacement(reinterpret_cast<const std::uint8_t*>(c.text.data()),
                                                  c.text.size(), offset, rotY),
                  c.parses)
            << c.text;
        EXPECT_FLOAT_EQ(offset.x, c.x) << c.text;
        EXPECT_FLOAT_EQ(offset.y, c.y) << c.text;
        EXPECT_FLOAT_EQ(offset.z, c.z) << c.text;
        EXPECT_FLOAT_EQ(offset.w, 0.0f) << c.text;
        EXPECT_NEAR(rotY, c.rotY, 1e-5f) << c.text;
    }

    // A file that does not parse is reported and changes nothing.
    reader.put("ROOT:Saves/FieldMap/cameraParam/bf_forest.xml.e", tablefixture::encode("<root><terrain"));
    auto field = make(0, 0);
    EXPECT_NE(capture.text().find("ERROR!! BtlFieldCreator::loadDataForXml() load failed("
                                  "Saves/FieldMap/cameraParam/bf_forest.xml)"),
              std::string::npos);
    EXPECT_FLOAT_EQ(field->getTerrainOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(scene->placementParam, 0.0f);
}

TEST_F(BtlFieldTest, FieldIndicesOutsideTheTableMakeNoField) {
    for (std::int32_t index : {23, -1}) {
        capture.clear();
        EXPECT_EQ(BtlFieldCreator::createBtlField(battle.get(), scene, index, 0, 0, false), nullptr);
        EXPECT_NE(capture.text().find("BtlFieldCreator::createBtlField"), std::string::npos);
    }
    EXPECT_STREQ(BtlField::getFieldTag(13), "BTL_FIELD_BF_POINT00_FAIRYFOREST");
    EXPECT_EQ(BtlField::getFieldMapIndex(22), 82);
    EXPECT_EQ(BtlField::getFieldMapIndex(23), -1);
}

TEST_F(BtlFieldTest, ASuccessfulEscapeDimsTheStage) {
    battle->changeField(0, 0);
    BtlField* field = battle->getBtlField();
    BtlActionServices::get().onEscape(nullptr, false);
    EXPECT_FALSE(field->waitColorFade());
    BtlActionServices::get().onEscape(nullptr, true);
    EXPECT_TRUE(field->waitColorFade());
    for (int frame = 0; frame < 20; ++frame) field->update(1.0f / 60.0f);
    EXPECT_NEAR(field->getColor().x, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(field->getColor().w, 1.0f);
    EXPECT_EQ(battle->getGlobal().escapeCount, 2);
}

TEST_F(BtlFieldTest, TheBattleRunsARequestedFieldActAfterACharactersOwnHit) {
    BtlFieldActMgr& acts = *battle->getFieldActMgr();
    BtlEventLinks& links = BtlEventLinks::get();
    links.applyRequestedFieldAct();
    EXPECT_EQ(acts.getFieldActKind(), -1);
    acts.requestFieldAct(1);
    links.applyRequestedFieldAct();
    EXPECT_EQ(acts.getFieldActKind(), 1);
    EXPECT_EQ(acts.getRequestedKind(), -1);
    // Outside the character updates the act has no source.
    EXPECT_EQ(acts.getDamage().attackerId, -1);
    EXPECT_FALSE(links.isFieldActRunning());
}

// ---- field acts

// One step of a field-act script and what the manager holds after it.
struct FieldActStep {
    enum Op { REQUEST, APPLY, SUSPEND, COUNT_DOWN, RANDOM, END } op;
    std::int32_t arg;   // kind, count, or the holder number (0: null)
    std::int32_t kind;  // the running act's kind after the step
    std::int32_t requested;
    std::int32_t pending;
    std::int32_t holdCount;
};

void runFieldActSteps(const char* name, const std::vector<FieldActStep>& steps) {
    BtlFieldActMgr acts(nullptr, nullptr);
    int holders[3];
    auto holder = [&](std::int32_t n) -> const void* { return n == 0 ? nullptr : &holders[n]; };
    int at = 0;
    for (const FieldActStep& s : steps) {
        switch (s.op) {
            case FieldActStep::REQUEST:
                acts.requestFieldAct(s.arg);
                break;
            case FieldActStep::APPLY:
                acts.applyRequestedFieldAct();
                break;
            case FieldActStep::SUSPEND:
                acts.suspendFieldActs(holder(1), s.arg);
                break;
            case FieldActStep::COUNT_DOWN:
                acts.countDownSuspend(holder(s.arg));
                break;
            case FieldActStep::RANDOM:
                acts.setRandomFieldAct();
                break;
            case FieldActStep::END:
                acts.endFieldAct();
                break;
        }
        EXPECT_EQ(acts.getFieldActKind(), s.kind) << name << " step " << at;
        EXPECT_EQ(acts.getRequestedKind(), s.requested) << name << " step " << at;
        EXPECT_EQ(acts.getPendingKind(), s.pending) << name << " step " << at;
        EXPECT_EQ(acts.getHoldCount(), s.holdCount) << name << " step " << at;
        EXPECT_FALSE(acts.isRunning()) << name << " step " << at;
        ++at;
    }
}

TEST(BtlFieldActMgrTest, SuspensionRemembersTheActAndStartsItOnTheLastCount) {
    using S = FieldActStep;
    runFieldActSteps("suspend a running act",
                     {{S::REQUEST, 1, -1, 1, -1, 0},
                      {S::APPLY, 0, 1, -1, -1, 0},
                      {S::SUSPEND, 2, -1, -1, 1, 2},
                      {S::COUNT_DOWN, 1, -1, -1, 1, 1},
                      {S::COUNT_DOWN, 0, -1, -1, 1, 1},  // a null caller leaves another's hold alone
                      {S::COUNT_DOWN, 2, 1, -1, 1, 0},   // any other holder counts
                      {S::END, 0, -1, -1, 1, 0}});
    runFieldActSteps("the second count starts the act", {{S::REQUEST, 0, -1, 0, -1, 0},
                                                         {S::APPLY, 0, 0, -1, -1, 0},
                                                         {S::SUSPEND, 2, -1, -1, 0, 2},
                                                         {S::COUNT_DOWN, 1, -1, -1, 0, 1},
                                                         {S::COUNT_DOWN, 1, 0, -1, 0, 0}});
    runFieldActSteps("requests wait while held", {{S::SUSPEND, 1, -1, -1, -1, 1},
                                                  {S::REQUEST, 1, -1, -1, 1, 1},
                                                  {S::APPLY, 0, -1, -1, 1, 1},
                                                  {S::COUNT_DOWN, 1, 1, -1, 1, 0}});
    runFieldActSteps("random acts alternate", {{S::REQUEST, 1, -1, 1, -1, 0},
                                               {S::APPLY, 0, 1, -1, -1, 0},
                                               {S::RANDOM, 0, -1, 0, -1, 0},
                                               {S::APPLY, 0, 0, -1, -1, 0},
                                               {S::RANDOM, 0, -1, 1, -1, 0}});
}

TEST(BtlFieldActMgrTest, TheRunningActKeepsEachStatusOnceAndAnEndFreesIt) {
    BtlFieldActMgr acts(nullptr, nullptr);
    acts.addActStatus(5);  // no act: nothing kept
    acts.requestFieldAct(0);
    acts.applyRequestedFieldAct();
    ASSERT_NE(acts.getAct(), nullptr);
    EXPECT_TRUE(acts.getAct()->actStatuses.empty());
    for (std::uint32_t id : {7u, 9u, 7u}) acts.addActStatus(id);
    EXPECT_EQ(acts.getAct()->actStatuses, (std::vector<std::uint32_t>{7, 9}));
    EXPECT_EQ(acts.getDamage().kind, 2);
    EXPECT_EQ(acts.getDamage().id, 0);
    acts.endFieldAct();
    EXPECT_EQ(acts.getAct(), nullptr);
    EXPECT_EQ(acts.getFieldActKind(), -1);
}

}  // namespace
