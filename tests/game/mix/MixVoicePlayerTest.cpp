#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "support/TableFixture.h"
#include "game/event/EzLipSyncManager.h"
#include "game/mix/MixVoicePlayer.h"
#include "game/mix/MixXml.h"
#include "game/sound/SoundVoice.h"
#include "platform/DebugOutput.h"

namespace {

struct Context : MixVoicePlayer::Context {
    std::int32_t tag = 1;
    bool lecture = false;
    std::int32_t getProducer() const override { return 0; }
    std::int32_t getTopStateTag() const override { return tag; }
    bool isLectureBusy() const override { return lecture; }
    std::int32_t getCharaModel() const override { return 42; }
    EventManager* getEventManager() const override { return nullptr; }
};

class MixVoicePlayerTest : public ::testing::Test {
protected:
    tablefixture::MemoryReader reader;
    Sound::HeadlessVoiceOutput output;
    Sound::IVoiceOutput* previous = nullptr;
    Context context;

    void SetUp() override {
        previous = Sound::setVoiceOutput(&output);
        MixXml::deleteInstance();
        randSeed(99);
        const std::vector<tablefixture::Row> rows = {
            {{"rate", "1"},
             {"mix_voice", "MIX_VOICE_RANDOM_WAIT_MIX"},
             {"chara", "CHARA_ALCHEMIST"},
             {"voice_no", "501"}},
            {{"rate", "1"},
             {"mix_voice", "MIX_VOICE_SELECT_RECIPE"},
             {"chara", "CHARA_ALCHEMIST"},
             {"voice_no", "502"}},
            {{"rate", "1"},
             {"mix_voice", "MIX_VOICE_SELECT_RING"},
             {"chara", "CHARA_ALCHEMIST"},
             {"voice_no", "-1"}},
        };
        reader.put(std::string("ROOT:") + MixXml::kVoicePath + ".e",
                   tablefixture::encode(tablefixture::xmlTable(rows)));
        ASSERT_TRUE(MixXml::getInstance()->loadVoiceData());
    }
    void TearDown() override {
        Sound::setVoiceOutput(previous);
        MixXml::deleteInstance();
    }
};

TEST_F(MixVoicePlayerTest, ALineSoundsWithLipSyncAndIsNeverCut) {
    MixVoicePlayer player(context);
    player.playVoice(0, -1);
    const std::int32_t first = player.getCurrentVoice();
    EXPECT_EQ(output.voiceOf(first), 502);
    EXPECT_TRUE(player.isVoicePlaying());
    ASSERT_EQ(player.getLipSync().active().size(), 1u);
    EXPECT_EQ(player.getLipSync().active()[0].voice, 502);
    EXPECT_EQ(player.getLipSync().active()[0].model, 42);
    EXPECT_EQ(player.getLipSync().active()[0].charas[0], (std::pair<std::int32_t, std::int32_t>{0, 3}));

    // A second line while the first sounds is skipped, its lip sync is still asked.
    player.playVoice(5, -1);
    EXPECT_EQ(player.getCurrentVoice(), first);
    EXPECT_EQ(output.playCount(), 1);
    EXPECT_EQ(player.getLipSync().active().size(), 2u);

    // No line for the situation: nothing at all.
    player.playVoice(20, -1);
    EXPECT_EQ(player.getLipSync().active().size(), 2u);

    output.finish(first);
    EXPECT_FALSE(player.isVoicePlaying());
    player.update(0.0f);
    EXPECT_TRUE(player.getLipSync().active().empty());
}

TEST_F(MixVoicePlayerTest, IdleLinesComeFiveToTenSecondsAfterTheLastOnTheBoard) {
    MixVoicePlayer player(context);
    context.tag = 0;  // recipe selection: no idle lines
    for (int i = 0; i < 20; ++i) player.update(1.0f);
    EXPECT_EQ(output.playCount(), 0);
    EXPECT_LT(player.getIdleTimer(), 0.0f);

    context.tag = 1;
    player.update(0.0f);
    const float planned = player.getIdleTimer();
    EXPECT_GE(planned, 5.0f);
    EXPECT_LE(planned, 10.0001f);
    context.lecture = true;  // a lecture holds the idle lines
    player.update(20.0f);
    EXPECT_EQ(output.playCount(), 0);
    context.lecture = false;
    player.update(planned - 0.5f);
    EXPECT_EQ(output.playCount(), 0);
    player.update(1.0f);
    ASSERT_EQ(output.playCount(), 1);
    EXPECT_EQ(output.voiceOf(player.getCurrentVoice()), 501);
    EXPECT_LT(player.getIdleTimer(), 0.0f);  // a line that plays stops the timer
    player.update(30.0f);                    // the line still sounds: nothing new
    EXPECT_EQ(output.playCount(), 1);
}

TEST_F(MixVoicePlayerTest, VoiceRowsWithoutSpeakerOrNumberAreReported) {
    Mix::VoiceData row;
    row.chara = 1600;
    row.sysMsg = -1;
    platform::DebugCapture capture;
    EXPECT_EQ(Mix::GetVoiceNumber(row), -1);
    EXPECT_NE(capture.text().find("This data is NOT set."), std::string::npos);
    row.chara = 3;
    row.voiceNo = 77;
    EXPECT_EQ(Mix::GetVoiceNumber(row), 77);
}

}  // namespace
