// Character event commands on a recording character.
#include <gtest/gtest.h>

#include <cmath>

#include "game/app/ObjectRegistry.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/IGameMode.h"
#include "game/chara/Chara.h"
#include "game/chara/CharaCreator.h"
#include "game/chara/EventExecChara.h"
#include "game/effect/EventCharaEffectService.h"
#include "game/event/ObjAccessHelper.h"
#include "game/input/PadVibration.h"
#include "game/sound/EventSoundService.h"
#include "platform/DebugOutput.h"

namespace {

class EventExecCharaTest : public ::testing::Test {
protected:
    EventExecCharaTest() {
        chara.setCharaId(12);
        chara.fieldId = 400;
        chara.addMotionListEntry(5);
    }
    Chara chara;
    platform::DebugCapture capture;
};

TEST_F(EventExecCharaTest, CommandsAddressedToTheCharacterOnly) {
    EventExecChara& x = chara.getEventExec();
    EXPECT_FALSE(x.pushEventMacro({0x7300000Du, 13, 90, 0, 0}));
    EXPECT_TRUE(x.execEventMacro(0.0f, {0x7300000Du, 12, 90, 0, 0}));
    EXPECT_NEAR(chara.getRotation().y, 0.0f, 1e-6f);
    EXPECT_NEAR(chara.getRotation().x, 1.5707963f, 1e-5f);
    // Field ids address the character while replaced tags are on.
    EventExecChara::setReplacedTags(true);
    EXPECT_TRUE(x.execEventMacro(0.0f, {0x7300000Du, 400, 0, 45, 0}));
    EXPECT_FALSE(x.pushEventMacro({0x7300000Du, 12, 0, 45, 0}));
    // The end marker of a sequence switches them off.
    x.eventMacroExecSet({0x7F000000u});
    EXPECT_FALSE(EventExecChara::isReplacedTags());

    EventMacroResult r;
    EXPECT_TRUE(x.eventMacroQuery({0x76000002u, 5, 12}, r));
    EXPECT_EQ(r.object, &chara);
    EXPECT_FALSE(x.eventMacroQuery({0x76000002u, 2, 12}, r));
}

TEST_F(EventExecCharaTest, TimedWaitsMotionsAndTheQueueClear) {
    EventExecChara& x = chara.getEventExec();
    x.execEventMacro(0.1f, {0x73000001u, 12, 50});
    x.pushEventMacro({0x73000022u, 12, 5, 2, 600});
    bool done = false;
    EXPECT_TRUE(x.checkEventMacro({0x70000003u}, done));
    EXPECT_FALSE(done);
    EXPECT_TRUE(chara.waitedOn[0] && chara.waitedOn[1]);
    x.updateEventMacro(0.2f);
    EXPECT_EQ(chara.playingMotion, -1);
    x.updateEventMacro(0.25f);
    EXPECT_EQ(chara.playingMotion, 5);
    EXPECT_EQ(chara.playingOffset, 2);
    EXPECT_TRUE(x.checkEventMacro({0x70000003u}, done));
    EXPECT_TRUE(done);

    x.execEventMacro(0.0f, {0x73000001u, 12, 1000});
    x.pushEventMacro({0x73000022u, 12, 6, 0, 0});
    EXPECT_FALSE(x.pushEventMacro({0x75F00007u}));
    EXPECT_TRUE(x.getQueue().isEmpty());
    // A second executor keeps its own queue.
    chara.setUseSecondExec(true);
    EXPECT_NE(&chara.getEventExec(), &x);
    chara.setUseSecondExec(false);
}

}  // namespace

namespace {

struct Vibration {
    float left, right, time;
    int pad;
};
Vibration gVibration{};
bool recordVibration(float l, float r, std::int32_t pad, float t) {
    gVibration = {l, r, t, pad};
    return true;
}

TEST(EventExecCharaAppearance, ColourVisibilityAndPadVibration) {
    Chara chara;
    chara.setCharaId(3);
    EventExecChara& x = chara.getEventExec();
    x.execEventMacro(0.0f, {0x73000032u, 3, 128, 64, 0, 128});
    EXPECT_FLOAT_EQ(chara.color[1], 0.5f);
    x.execEventMacro(0.0f, {0x73000033u, 3, 0, 0, 0, 0, 150, 2});
    EXPECT_FLOAT_EQ(chara.colorTime, 1.5f);
    EXPECT_FLOAT_EQ(chara.colorTarget[3], 0.0f);
    x.execEventMacro(0.0f, {0x73000037u, 3, 0});
    EXPECT_FALSE(chara.visible);
    PadVibration::setHook(recordVibration);
    x.execEventMacro(0.0f, {0x730000A2u, 3, 50, 100, 1, 25});
    PadVibration::setHook(nullptr);
    EXPECT_FLOAT_EQ(gVibration.left, 0.5f);
    EXPECT_FLOAT_EQ(gVibration.right, 1.0f);
    EXPECT_EQ(gVibration.pad, 1);
    EXPECT_FLOAT_EQ(gVibration.time, 0.25f);
}

}  // namespace

namespace {

constexpr uint32_t kId = 12;
constexpr float kDeg = 0.017453292f;

class CharaCommands : public ::testing::Test {
protected:
    CharaCommands() {
        chara.setCharaId(int32_t(kId));
        chara.addMotionListEntry(5);
    }
    // Runs one command to its end, at most `frames` frames of `dt`; the
    // frames it took.
    int run(std::vector<uint32_t> command, float dt = 0.125f, int frames = 50) {
        command.insert(command.begin() + 1, kId);
        EventExecChara& x = chara.getEventExec();
        x.pushEventMacro(command);
        int n = 0;
        bool done = false;
        do {
            chara.updateCurves(dt);
            x.updateEventMacro(dt);
            x.checkEventMacro({0x70000003u}, done);
            ++n;
        } while (!done && n < frames);
        return n;
    }
    Chara chara;
    platform::DebugCapture capture;
};

TEST_F(CharaCommands, PositionsAndRotations) {
    CharaCreator::setCharaHeight(int32_t(kId), 2.0f);
    run({0x73000004u, 0, 0, 0, 10, 20, 30});
    EXPECT_FLOAT_EQ(chara.getWorldPosition().y, 19.0f);  // half the height below the point
    EXPECT_TRUE(chara.transformChanged);
    EXPECT_EQ(chara.settleRequests, 1);
    CharaCreator::setCharaHeight(int32_t(kId), 0.0f);

    chara.setWorldPosition(Vector3{0, 0, 0});
    run({0x7300000Eu, 0, 0, 0, 10, 50, 0});
    EXPECT_NEAR(chara.getRotation().y, 1.5707963f, 1e-5f);
    EXPECT_NEAR(chara.getRotation().x, 0.0f, 1e-6f);
    run({0x7300000Fu, 0, 0, 0, 10, 10, 0});
    EXPECT_NEAR(chara.getRotation().x, -0.7853982f, 1e-5f);  // looking up

    // A timed turn: the wait on it lasts its time; an offset turn adds.
    chara.setRotation(Vector4{0, 0, 0, 0});
    run({0x73000010u, 0, 90, 0, 100, 0});
    EXPECT_TRUE(chara.isRotCurveActive());
    EXPECT_EQ(run({0x73000013u}), 8);
    EXPECT_NEAR(chara.getRotation().y, 90 * kDeg, 1e-5f);
    run({0x73000018u, 0, 90, 0, 0, 0});
    EXPECT_NEAR(chara.getRotation().y, 180 * kDeg, 1e-5f);
    // The wrapped turn goes the short way round; the unwrapped one does not.
    run({0x73000018u, 0, 270, 0, 100, 0});
    EXPECT_LT(chara.rotCurve.target.y, 180 * kDeg);
    run({0x73000017u});
    run({0x73000019u, 0, 270, 0, 100, 0});
    EXPECT_GT(chara.rotCurve.target.y, 360 * kDeg);
    run({0x73000017u});
    EXPECT_FALSE(chara.isRotCurveActive());
    // A wait without a curve ends at once.
    EXPECT_EQ(run({0x73000013u}), 1);
}

TEST_F(CharaCommands, TurningOnTheSpotPicksTheMotionOfTheTurnsSize) {
    struct Case {
        float x, z;
        int32_t motion;  // -1: no turn
        float rate;
    };
    const Case cases[] = {
        {0, 10, -1, 0},                       // straight ahead
        {10, 0, 60, 1.5707963f / 1.91986f},   // 90 degrees to the left
        {-10, 0, 70, 1.5707963f / 1.91986f},  // 90 degrees to the right
        {1, 10, 30, 0.0996687f / 1.0472f},
    };
    for (const Case& c : cases) {
        chara.setRotation(Vector4{0, 0, 0, 0});
        chara.setWorldPosition(Vector3{0, 0, 0});
        chara.playingMotion = -1;
        chara.addMotion(3, 0, 0);  // something queued before
        chara.playingMotion = -1;
        chara.setMotionSpeed(1.0f);
        run({0x7300001Fu, 0, 0, 0, uint32_t(int32_t(c.x * 100)), 0, uint32_t(int32_t(c.z * 100))});
        EXPECT_EQ(chara.playingMotion, c.motion) << c.x << " " << c.z;
        if (c.motion < 0) {
            EXPECT_TRUE(chara.motionQueue.empty());
            EXPECT_FALSE(chara.isRotCurveActive());
            continue;
        }
        EXPECT_NEAR(chara.speed, c.rate, 1e-4f);
        ASSERT_EQ(chara.motionQueue.size(), 2u);
        EXPECT_EQ(chara.motionQueue.back().motion, 0);
        EXPECT_EQ(chara.multiMotionLoop, 1);
    }
}

TEST_F(CharaCommands, MotionsFacialLayersAndLooks) {
    // Listed divided motions play their division; others and variants by number.
    run({0x73000022u, 5, 2, 600});
    EXPECT_EQ(chara.playingOffset, 2);
    EXPECT_NEAR(chara.blendTime, 0.1f, 1e-6f);
    run({0x73000023u, 6, 2, 0, 3});
    EXPECT_EQ(chara.playingMotion, 6);
    EXPECT_EQ(chara.playingSub, 3);
    EXPECT_TRUE(chara.quietMotion);
    EXPECT_EQ(chara.actionMotion, -1);
    chara.actionMotion = 9;
    run({0x73000028u, 7, 0, 1});
    EXPECT_TRUE(chara.loop);
    EXPECT_FALSE(chara.quietMotion);
    EXPECT_EQ(chara.actionMotion, 9);
    run({0x73000026u, 600, 1200, 0});
    EXPECT_NEAR(chara.motionTime, 0.1f, 1e-6f);  // moved into the range
    EXPECT_FALSE(chara.loop);
    run({0x73000027u, uint32_t(-5)});
    EXPECT_FLOAT_EQ(chara.speed, 0.1f);
    run({0x730000D4u, 2});
    EXPECT_EQ(chara.multiMotionLoop, 2);
    chara.modelReady = false;
    run({0x7300002Cu, 8, 0, 0});
    EXPECT_TRUE(chara.motionQueue.empty());

    run({0x73000069u, 4, 10, 6});
    EXPECT_EQ(chara.facial[0].motion, 4);
    EXPECT_EQ(chara.facial[0].restarts, 0);
    EXPECT_EQ(chara.facial[1].motion, -1);  // 10: no eye motion
    EXPECT_EQ(chara.facial[2].restarts, 1);
    run({0x73000072u, 2, 1});
    EXPECT_EQ(chara.facial[3].motion, -1);
    run({0x73000073u, 2, 1, 600});
    EXPECT_EQ(chara.facial[3].motion, 2);  // not mapped with a blend
    EXPECT_TRUE(chara.facial[3].loop);
    run({0x73000070u, 30, 90});
    EXPECT_FLOAT_EQ(chara.facial[2].start, 0.5f);
    EXPECT_FLOAT_EQ(chara.facial[2].end, 1.5f);

    run({0x73000058u, 10, 20, 0});
    EXPECT_TRUE(chara.lookOn);
    EXPECT_NEAR(chara.lookAngles.y, 20 * kDeg, 1e-6f);
    run({0x7300005Au, 0, 40, 0, 50, 0});
    EXPECT_EQ(run({0x7300005Cu}), 4);
    EXPECT_NEAR(chara.lookAngles.y, 40 * kDeg, 1e-5f);
    // Following oneself sets nothing; another object is followed.
    run({0x7300005Du, 1, kId, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(chara.lookFollow);
    run({0x7300005Du, 1, 99, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(chara.lookFollow);
    run({0x7300005Eu});
    EXPECT_FALSE(chara.lookOn || chara.lookFollow);
}

TEST_F(CharaCommands, MovesAndDivisionLoops) {
    // A one-second move; its pre-wait ends when at most 0.4 s remain.
    run({0x73000005u, 0, 0, 0, 0, 0, 1000, 100});
    ASSERT_TRUE(chara.move);
    EXPECT_EQ(run({0x73000008u, 40}), 5);
    EXPECT_EQ(run({0x73000006u}), 3);
    EXPECT_FLOAT_EQ(chara.getWorldPosition().z, 1000.0f);
    EXPECT_EQ(run({0x73000007u, 0, 0, 0, 0, 0, 0, 50}), 5);
    EXPECT_FLOAT_EQ(chara.getWorldPosition().z, 0.0f);

    // The whole motion first, then divisions 0, 1, 2; the last one loops.
    EventExecChara& x = chara.getEventExec();
    x.pushEventMacro({0x7300002Au, kId, 5, 0, 2, 0});
    std::vector<int32_t> divisions;
    for (int frame = 0; frame < 6; ++frame) {
        chara.motionEnded = true;  // each ends at once
        x.updateEventMacro(0.1f);
        divisions.push_back(chara.playingOffset);
    }
    EXPECT_EQ(divisions, (std::vector<int32_t>{-1, 0, 1, 2, 2, 2}));
    EXPECT_TRUE(chara.loop);
    EXPECT_TRUE(x.getQueue().isEmpty());
}

TEST_F(CharaCommands, ScenePlacementResetsTheCharacter) {
    EventExecChara& x = chara.getEventExec();
    chara.setVisible(false, 0);
    chara.setLookTarget(Vector4{1, 1, 0, 0});
    chara.setColor(0, 0, 0, 0, 0.0f, 0);
    EXPECT_TRUE(x.eventMacroIntercept({0x71000005u, kId, 0, 0, 0, 0, 0, 0, 0, 90, 0, 5, 0, 1}));
    EXPECT_NEAR(chara.getRotation().y, 90 * kDeg, 1e-5f);
    EXPECT_EQ(chara.playingMotion, 5);
    EXPECT_TRUE(chara.loop);
    EXPECT_FALSE(chara.weaponVisible);
    EXPECT_FALSE(chara.lookOn);
    EXPECT_TRUE(chara.visible);
    EXPECT_FLOAT_EQ(chara.color[3], 1.0f);
    // Motions from 153 up are not played; another character is not placed.
    EXPECT_TRUE(x.eventMacroIntercept({0x71000006u, kId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 153, 0, 0}));
    EXPECT_EQ(chara.playingMotion, 5);
    EXPECT_FALSE(x.eventMacroIntercept({0x71000005u, kId + 1}));
}

TEST_F(CharaCommands, WordsLeftToOtherExecutorsAreRefused) {
    EventExecChara& x = chara.getEventExec();
    for (uint32_t op : {0x03u, 0x14u, 0x36u, 0xAAu, 0xB6u, 0xDDu, 0xE2u, 0xF5u, 0x102u})
        EXPECT_FALSE(x.eventMacroExecSet({0x73000000u + op, kId})) << std::hex << op;
    for (uint32_t op : {0xD0u, 0xD2u, 0xE9u, 0xF4u, 0x93u})
        EXPECT_TRUE(x.eventMacroExecSet({0x73000000u + op, kId, 0, 0})) << std::hex << op;
    EXPECT_TRUE(x.eventMacroExecSet({0x7300009Cu, kId}));
    EXPECT_NE(capture.text().find("EventExecChara::eventMacroExecSet"), std::string::npos);
}

}  // namespace

namespace {

class RecordingEffects : public IEventCharaEffects {
public:
    bool hasEffectManager(const Chara&) const override { return own; }
    void execEffectCommand(Chara&, const EventCommand& c) override { commands.push_back(c); }
    bool isEffectWait(Chara&, const EventCommand&) override { return --waitFrames <= 0; }
    bool hasGameEffectManager() const override { return game; }
    void addNodeEffect(Chara& chara, const NodeEffectRequest& r) override {
        nodeTargets.push_back(&chara);
        nodeEffects.push_back(r);
    }
    void endNodeEffect(Chara&, int32_t slot, NodeEffectEnd how) override { ends.emplace_back(slot, how); }
    bool own = true;
    bool game = true;
    int waitFrames = 3;
    std::vector<EventCommand> commands;
    std::vector<Chara*> nodeTargets;
    std::vector<NodeEffectRequest> nodeEffects;
    std::vector<std::pair<int32_t, NodeEffectEnd>> ends;
};

class RecordingSound : public IEventSoundService {
public:
    int32_t playSE(const SERequest& r) override {
        se.push_back(r);
        return r.id;
    }
    void stopSE(int32_t handle) override { stopped.push_back(handle); }
    void playBGM(const BGMRequest&) override {}
    void stopBGM(int32_t, float) override {}
    void fadeBGM(int32_t, float, float) override {}
    void playVoice(int32_t, int32_t) override {}
    int32_t playSEWithParams(const SEParamRequest& r) override {
        placed.push_back(r);
        return r.id;
    }
    std::vector<SERequest> se;
    std::vector<SEParamRequest> placed;
    std::vector<int32_t> stopped;
};

class CharaLooks : public CharaCommands {
protected:
    void SetUp() override {
        previousEffects_ = EventCharaEffects::setService(&effects);
        previousSound_ = EventSound::setService(&sound);
    }
    void TearDown() override {
        EventCharaEffects::setService(previousEffects_);
        EventSound::setService(previousSound_);
    }
    RecordingEffects effects;
    RecordingSound sound;

private:
    IEventCharaEffects* previousEffects_ = nullptr;
    IEventSoundService* previousSound_ = nullptr;
};

TEST_F(CharaLooks, ColourScaleEmissiveAndParts) {
    run({0x73000033u, 0, 0, 0, 0, 100, 0});
    EXPECT_EQ(run({0x73000034u}), 8);
    EXPECT_FLOAT_EQ(chara.color[3], 0.0f);
    run({0x7300003Fu, 200, 200, 200, 50, 0});
    EXPECT_EQ(run({0x73000040u}), 4);
    EXPECT_FLOAT_EQ(chara.scale.x, 2.0f);
    run({0x7300003Eu, 1, 300, 0});
    EXPECT_FLOAT_EQ(chara.scale.x, 0.05f);  // at least 0.05 per axis
    EXPECT_FLOAT_EQ(chara.scale.y, 3.0f);

    run({0x73000038u, 21, 0});
    EXPECT_FALSE(chara.partsVisible[21]);
    run({0x73000038u});  // no index: the default -1 is out of range
    run({0x73000038u, 22, 0});
    EXPECT_TRUE(chara.partsVisible[0]);
    run({0x73000039u, 25500, 0, 0, 0, 12750, 0});
    EXPECT_FLOAT_EQ(chara.colorControl[0].x, 1.0f);
    EXPECT_FLOAT_EQ(chara.colorControl[1].y, 0.5f);

    // Emissive changes reach the owned sub-characters.
    Chara sub;
    chara.subCharas.push_back(&sub);
    run({0x730000CBu, 4, 100, 200, 300});
    EXPECT_TRUE(sub.emissive[4].set);
    EXPECT_FLOAT_EQ(sub.emissive[4].value[2], 3.0f);
    run({0x730000CBu, 23, 100, 200, 300});  // beyond the indices
    run({0x730000CCu, 4});
    EXPECT_FALSE(sub.emissive[4].set);
    run({0x730000CDu, 100, 0, 0});
    EXPECT_TRUE(chara.emissive[22].set && sub.emissive[0].set);
    run({0x730000CEu});
    EXPECT_FALSE(sub.emissive[22].set);
    chara.subCharas.clear();
}

TEST_F(CharaLooks, EffectsGoToTheEffectManagerTurnedWithTheirReference) {
    // The rotation reference (words 5 to 10) names nothing here, so the
    // angles at words 13 to 15 go on as they are.
    run({0x73000045u, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 200, 300});
    ASSERT_EQ(effects.commands.size(), 1u);
    EXPECT_EQ(int32_t(effects.commands[0][14]), 200);
    // Effect waits ask the effect manager.
    EXPECT_EQ(run({0x73000046u, 1}), 3);
    effects.own = false;
    EXPECT_EQ(run({0x73000049u, 1}), 1);
    EXPECT_NE(capture.text().find("EffManager not found!"), std::string::npos);
    run({0x7300004Cu, 1});
    EXPECT_EQ(effects.commands.size(), 1u);

    // Node effects: position as it stands, scale in ten-thousandths.
    run({0x7300004Fu, 7,     300,   1,   2,   10, 20,  30, 0,   9000, 0,
         10000,       20000, 10000, 255, 128, 0,  255, 4,  150, 250});
    ASSERT_EQ(effects.nodeEffects.size(), 1u);
    const NodeEffectRequest& r = effects.nodeEffects[0];
    EXPECT_EQ(r.node, 7);
    EXPECT_EQ(r.effect, 300);
    EXPECT_FLOAT_EQ(r.position.z, 30.0f);
    EXPECT_FLOAT_EQ(r.rotation.y, 90.0f);
    EXPECT_FLOAT_EQ(r.scale.y, 2.0f);
    EXPECT_FLOAT_EQ(r.color[1], 128.0f);
    EXPECT_FLOAT_EQ(r.params[1], 2.5f);
    run({0x73000051u, 6});
    ASSERT_EQ(effects.ends.size(), 1u);
    EXPECT_EQ(effects.ends[0].second, IEventCharaEffects::kKill);
    // The weapon's node effects land on the weapon; none without one.
    run({0x73000097u, 1, 2});
    Chara weapon;
    chara.weapon = &weapon;
    run({0x73000097u, 1, 2});
    EXPECT_EQ(effects.nodeTargets.back(), &weapon);
    EXPECT_EQ(effects.nodeEffects.size(), 2u);
    effects.game = false;
    run({0x7300004Fu, 1, 2});
    EXPECT_EQ(effects.nodeEffects.size(), 2u);
    chara.weapon = nullptr;
}

TEST_F(CharaLooks, SoundPitchAndPlacedSounds) {
    struct Case {
        int32_t operand;  // hundredths
        float pitch;
    };
    const Case cases[] = {
        {1200, 4 / 12.0f}, {100, 1 / 12.0f}, {50, 0.0f}, {-100, -1 / 12.0f}, {400, 2 / 12.0f}};
    for (const Case& c : cases) {
        sound.se.clear();
        run({0x7300007Cu, 31, 0, 0, 0, uint32_t(c.operand)});
        ASSERT_EQ(sound.se.size(), 1u);
        EXPECT_FLOAT_EQ(sound.se[0].pitch, c.pitch) << c.operand;
    }
    // Volume only when above 0; the third parameter replaces 64 even when missing.
    sound.se.clear();
    run({0x73000076u, 31, 10, 0});
    EXPECT_FLOAT_EQ(sound.se[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(sound.se[0].param, 0.0f);
    EXPECT_FLOAT_EQ(sound.se[0].delay, 0.1f);

    static int32_t played = -1;
    EventExecChara::setSEPlayedHook([](int32_t id) { played = id; });
    run({0x730000ECu, 0, 0, 0, 1, 2, 3, 44, 100, 200, uint32_t(-100), uint32_t(-100), 300});
    EventExecChara::setSEPlayedHook(nullptr);
    ASSERT_EQ(sound.placed.size(), 1u);
    EXPECT_FLOAT_EQ(sound.placed[0].position[2], 3.0f);
    EXPECT_FLOAT_EQ(sound.placed[0].params[2], 20000.0f);
    EXPECT_FLOAT_EQ(sound.placed[0].params[3], 1000.0f);
    EXPECT_EQ(played, 44);
    run({0x730000EDu});
    EXPECT_EQ(sound.stopped, std::vector<int32_t>{0});
}

TEST_F(CharaLooks, AttachmentsNodeTransformsAndCloth) {
    Chara child;
    child.setCharaId(40);
    Chara::ActionLookup lookup = [](int32_t base, int32_t action) { return action == 3; };
    Chara::setActionLookup(lookup);
    run({0x730000A8u, 3, uint32_t(-1), 600, 1});
    EXPECT_EQ(chara.actionPlay.action, 3);
    EXPECT_FLOAT_EQ(chara.actionPlay.start, -1.0f);
    run({0x730000A9u, 4, uint32_t(-1)});
    EXPECT_EQ(chara.actionPlay.action, 3);  // no data for action 4
    run({0x730000A9u, 3, uint32_t(-1)});
    EXPECT_FLOAT_EQ(chara.actionPlay.start, 1.0f / 60.0f);
    Chara::setActionLookup(nullptr);
    run({0x7300009Bu, 0});
    run({0x7300009Au, 1});
    EXPECT_FALSE(chara.weaponVisible);
    EXPECT_TRUE(chara.weaponOptionVisible);

    // Kind 2 entries are kept in hundredths.
    run({0x7300008Cu, 5, 100, 200, 300, 1, 50});
    EXPECT_FLOAT_EQ(chara.getNodeTransform(5, 2).y, 200.0f);
    run({0x7300008Eu, 5, 100, 0, 0});
    EXPECT_FLOAT_EQ(chara.getNodeTransform(5, 0).x, 1.0f);
    EXPECT_EQ(chara.nodeTransforms.size(), 2u);
    run({0x7300008Fu, 5});
    EXPECT_TRUE(chara.nodeTransforms.empty());

    chara.cloth.hasPhysics = true;
    run({0x73000080u});
    EXPECT_EQ(chara.cloth.resets, 1);
    EXPECT_FLOAT_EQ(chara.reserveBlend, 3.0f);
    run({0x73000082u, 0});
    EXPECT_TRUE(chara.cloth.stopped);
    run({0x73000089u, uint32_t(-5), 10});
    EXPECT_FLOAT_EQ(chara.cloth.warmup[1], 0.0f);  // a negative first value is ignored
    run({0x73000089u, 500, 10});
    EXPECT_FLOAT_EQ(chara.cloth.warmup[0], 0.5f);
    run({0x730000EAu});
    EXPECT_NE(capture.text().find("ECT_CHARA_CLOTH_SET_VALID"), std::string::npos);
}

}  // namespace

namespace {

// Answers the character query for the characters it holds.
class CharaHolderMode : public GameModeBase {
public:
    explicit CharaHolderMode(GameModeManager* m) : GameModeBase(m, 0) {}
    bool eventMacroQuery(const EventCommand& c, EventMacroResult* r) override {
        if (c[0] != 0x76000002u || c.size() < 3) return false;
        for (Chara* held : charas)
            if (int32_t(c[2]) == held->getCharaId()) {
                r->object = held;
                return true;
            }
        return false;
    }
    std::vector<Chara*> charas;
};

class CharaScene : public CharaLooks {
protected:
    void SetUp() override {
        CharaLooks::SetUp();
        holder = new CharaHolderMode(&modes);
        modes.stackCondPush(0, holder);
        child.setCharaId(40);
        turned.setCharaId(33);
        turned.setRotation(Vector4{0, 1.5707964f, 0, 0});
        holder->charas = {&child, &turned};
    }
    ObjectRegistry registry;
    GameModeManager modes;
    CharaHolderMode* holder = nullptr;
    Chara child, turned;
};

TEST_F(CharaScene, EffectsTurnWithTheObjectTheirReferenceNames) {
    // Words 5 to 10 name character 33 (kind 5), turned a quarter.
    run({0x73000045u, 1, 2, 0, 5, 33, 0, 0, 0, 0, 0, 0, 100, 200, 300});
    ASSERT_EQ(effects.commands.size(), 1u);
    EXPECT_EQ(int32_t(effects.commands[0][13]), 100);
    EXPECT_NEAR(int32_t(effects.commands[0][14]), 9200, 1);  // 2 + 90 degrees
    EXPECT_EQ(int32_t(effects.commands[0][15]), 300);
}

TEST_F(CharaScene, NodeCharactersAttachOnceAndOwnedOnesAreOnlyShown) {
    child.setVisible(false, 0);
    run({0x73000063u, 3, 40, 1, 2, 3, 0, 9000, 0, 100, 100, 2});
    EXPECT_TRUE(child.visible);
    EXPECT_FLOAT_EQ(child.getWorldPosition().z, 3.0f);
    EXPECT_NEAR(child.getRotation().y, 90 * kDeg, 1e-5f);
    EXPECT_FLOAT_EQ(child.scale.z, 0.05f);
    ASSERT_EQ(chara.nodeChildren.size(), 1u);
    EXPECT_EQ(chara.nodeChildren[0].first, 3);
    EXPECT_EQ(child.attachParent, &chara);
    run({0x73000063u, 3, 40, 1, 2, 3, 0, 0, 0, 100, 100, 100});
    EXPECT_EQ(chara.nodeChildren.size(), 1u);
    run({0x73000066u, 40});
    EXPECT_TRUE(chara.nodeChildren.empty());
    EXPECT_FALSE(child.visible);
    EXPECT_EQ(child.attachParent, nullptr);

    // An owned sub-character of the same id is shown and hidden instead.
    Chara sub;
    sub.setCharaId(40);
    sub.setVisible(false, 0);
    chara.subCharas.push_back(&sub);
    run({0x73000063u, 3, 40, 0, 0, 0, 0, 0, 0, 100, 100, 100});
    EXPECT_TRUE(sub.visible);
    EXPECT_TRUE(chara.nodeChildren.empty());
    run({0x73000064u, 40});
    EXPECT_FALSE(sub.visible);
    chara.subCharas.clear();
    // A reference to nobody does nothing.
    run({0x73000063u, 3, 41, 0, 0, 0, 0, 0, 0, 100, 100, 100});
    EXPECT_TRUE(chara.nodeChildren.empty());
}

}  // namespace
