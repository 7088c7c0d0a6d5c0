// The battle voice tables and the voice lines: how rows group by member and
// pair into skill entries, the bounds of every lookup, the boot step, and
// which line each battle moment speaks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BtlTestChara.h"
#include "engine/core/Random.h"
#include "game/battle/BtlVoice.h"
#include "game/battle/BtlVoiceXml.h"
#include "game/data/SampleBootFixture.h"
#include "support/TableFixture.h"
#include "game/data/XmlLoader.h"
#include "game/sound/SoundVoice.h"
#include "support/BtlVoiceWriter.h"

namespace {

using btlvoicewriter::party;

constexpr const char* kVoiceTagAlchemist = "PARTY_VOICE_ALCHEMIST";
constexpr const char* kVoiceTagKnight = "PARTY_VOICE_KNIGHT";
constexpr const char* kVoiceTagHealer = "PARTY_VOICE_HEALER";

// Records the voice numbers played.
class RecordingVoices : public Sound::IVoiceOutput {
public:
    RecordingVoices() { previous = Sound::setVoiceOutput(this); }
    ~RecordingVoices() override { Sound::setVoiceOutput(previous); }
    std::int32_t play(std::int32_t voice, std::int32_t) override {
        played.push_back(voice);
        return std::int32_t(played.size());
    }
    bool isPlaying(std::int32_t) const override { return false; }
    void stop(std::int32_t) override {}
    std::vector<std::int32_t> played;
    Sound::IVoiceOutput* previous = nullptr;
};

class BtlVoiceTableTest : public ::testing::Test {
protected:
    void SetUp() override { BtlVoiceXml::deleteInstance(); }
    void TearDown() override {
        XmlLoader::releaseAll();
        XmlLoader::clearRegistry();
        BtlVoiceXml::deleteInstance();
    }
    void put(std::int32_t kind, const std::vector<btlvoicewriter::Row>& rows) {
        reader.put("ROOT:" + BtlVoiceXml::getFilePath(kind) + ".e", btlvoicewriter::encodedTable(rows));
    }
    tablefixture::MemoryReader reader;
    DiagCapture diag;
};

TEST_F(BtlVoiceTableTest, SkillRowsPairIntoEntriesFiledUnderThePairsLastMember) {
    put(BtlVoiceXml::kPartySkill, {
                                      // Before any known tag: no member, the pair is dropped.
                                      party("", 1), party("NOT_A_VOICE_TAG", 2),
                                      // An ordinary pair of member 0.
                                      party(kVoiceTagAlchemist, 10), party("", 11),
                                      // A pair naming two members goes to the second.
                                      party(kVoiceTagAlchemist, 20), party(kVoiceTagKnight, 21),
                                      // An odd last row: its second alternative stays absent.
                                      party("", 30),
                                  });
    BtlVoiceXml* x = BtlVoiceXml::getInstance();
    ASSERT_TRUE(x->load(BtlVoiceXml::kPartySkill));
    ASSERT_EQ(x->skillList(0).size(), 1u);
    EXPECT_EQ(x->skillList(0)[0].alt[0].no, 10);
    EXPECT_EQ(x->skillList(0)[0].alt[1].no, 11);
    ASSERT_EQ(x->skillList(1).size(), 2u);
    EXPECT_EQ(x->skillList(1)[0].alt[0].no, 20);
    EXPECT_EQ(x->skillList(1)[0].alt[1].no, 21);
    EXPECT_EQ(x->skillList(1)[1].alt[0].no, 30);
    EXPECT_EQ(x->skillList(1)[1].alt[1].no, -1);
    EXPECT_EQ(x->skillList(1)[1].alt[1].frame, -1);

    // Both alternatives come up over a few draws.
    randSeed(7);
    bool seen[2] = {false, false};
    for (int i = 0; i < 32; ++i) {
        const BtlVoiceXml::Voice* v = x->getSkillVoice(0, 0);
        ASSERT_NE(v, nullptr);
        seen[v->no - 10] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    EXPECT_EQ(x->getSkillVoice(0, 1), nullptr);
    EXPECT_EQ(x->getSkillVoice(0, -1), nullptr);
    EXPECT_EQ(x->getSkillVoice(7, 0), nullptr);
    EXPECT_EQ(x->getSkillVoice(-1, 0), nullptr);
}

TEST_F(BtlVoiceTableTest, SystemLinesFollowTheLastKnownTagAndAreLookedUpWithinTheList) {
    std::vector<btlvoicewriter::Row> rows = btlvoicewriter::systemLines(kVoiceTagHealer, 40, 100);
    rows.push_back(party(kVoiceTagAlchemist, 7));
    rows.push_back(party("UNKNOWN", 8));
    put(BtlVoiceXml::kPartySystem, rows);
    BtlVoiceXml* x = BtlVoiceXml::getInstance();
    ASSERT_TRUE(x->load(BtlVoiceXml::kPartySystem));
    EXPECT_EQ(x->systemList(6).size(), 40u);
    ASSERT_NE(x->getSystemVoice(6, 39), nullptr);
    EXPECT_EQ(x->getSystemVoice(6, 39)->no, 139);
    EXPECT_EQ(x->getSystemVoice(6, 40), nullptr);
    ASSERT_EQ(x->systemList(0).size(), 2u);
    EXPECT_EQ(x->getSystemVoice(0, 1)->no, 8);
    EXPECT_EQ(x->getSystemVoice(0, -1), nullptr);
    EXPECT_EQ(x->getSystemVoice(7, 0), nullptr);
    EXPECT_TRUE(x->systemList(3).empty());
}

TEST_F(BtlVoiceTableTest, MonsterSkillRowsGroupByTagAndEveryLoadEmptiesItsListsFirst) {
    put(BtlVoiceXml::kMonsterSkill, {btlvoicewriter::monster("", 0, 1),
                                     btlvoicewriter::monster("MONSTER_SKILL_ELEMENT_04_0", 0, 700, 3),
                                     btlvoicewriter::monster("", 2, 701)});
    BtlVoiceXml* x = BtlVoiceXml::getInstance();
    ASSERT_TRUE(x->load(BtlVoiceXml::kMonsterSkill));
    const auto& list = x->monsterSkillList(130);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].no, 700);
    EXPECT_EQ(list[0].frame, 3);
    EXPECT_EQ(list[1].index, 2);
    EXPECT_TRUE(x->monsterSkillList(131).empty());
    EXPECT_TRUE(x->monsterSkillList(-1).empty());

    // A second load of a missing file fails and leaves the lists empty.
    reader.remove("ROOT:" + BtlVoiceXml::getFilePath(BtlVoiceXml::kMonsterSkill) + ".e");
    EXPECT_FALSE(x->load(BtlVoiceXml::kMonsterSkill));
    EXPECT_TRUE(x->monsterSkillList(130).empty());
    EXPECT_FALSE(x->load(3));
    EXPECT_FALSE(x->load(-1));
}

TEST_F(BtlVoiceTableTest, LoadAllStopsAtTheFirstMissingFileAndTheBootStepReleasesTheStore) {
    put(BtlVoiceXml::kPartySkill, {party(kVoiceTagAlchemist, 1)});
    put(BtlVoiceXml::kMonsterSkill, {});
    BtlVoiceXml* x = BtlVoiceXml::getInstance();
    EXPECT_FALSE(x->loadAll());
    EXPECT_EQ(x->skillList(0).size(), 1u);

    put(BtlVoiceXml::kPartySystem, btlvoicewriter::systemLines(kVoiceTagAlchemist, 36, 0));
    XmlLoader::registerGameSteps();
    EXPECT_STREQ(XmlLoader::getStepName(XmlLoader::kStepBattleVoice), "BtlVoiceXml");
    ASSERT_TRUE(XmlLoader::hasStep(XmlLoader::kStepBattleVoice));
    XmlLoader::releaseAll();
    EXPECT_EQ(BtlVoiceXml::peekInstance(), nullptr);
}

// The boot list loads the sample voice tables through the file layer.
class BtlVoiceSampleTest : public SampleBootFixture {
protected:
    BtlVoiceSampleTest() : SampleBootFixture("Saves/BtlVoice/party_systeml_voice.xml.e") {}
};

TEST_F(BtlVoiceSampleTest, TheSampleTablesGiveEveryMemberItsLines) {
    XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
    ASSERT_TRUE(XmlLoader::smartLoadXml(0)) << capture.text();
    const BtlVoiceXml* x = BtlVoiceXml::peekInstance();
    ASSERT_NE(x, nullptr);
    for (std::int32_t m = 0; m < BtlVoiceXml::kMemberCount; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(x->systemList(m).size(), 36u);
        EXPECT_EQ(x->skillList(m).size(), 2u);
        ASSERT_NE(x->getSystemVoice(m, 35), nullptr);
        EXPECT_EQ(x->getSystemVoice(m, 35)->no, 5000 + 100 * m + 35);
    }
    EXPECT_EQ(x->monsterSkillList(130).size(), 2u);
    XmlLoader::releaseAll();
    EXPECT_EQ(BtlVoiceXml::peekInstance(), nullptr);
}

// ------------------------------------------------------------ the lines

class BtlVoiceLineTest : public BtlVoiceTableTest {
protected:
    void SetUp() override {
        BtlVoiceTableTest::SetUp();
        // Member 0 speaks line n as voice 1000 + n; member 1 has only six
        // lines; skills: member 0 one full entry and one with a missing
        // second alternative.
        std::vector<btlvoicewriter::Row> rows = btlvoicewriter::systemLines(kVoiceTagAlchemist, 36, 1000);
        for (const auto& r : btlvoicewriter::systemLines(kVoiceTagKnight, 6, 2000)) rows.push_back(r);
        // Line 4 of member 0 has no voice.
        rows[4] = party("", -1);
        put(BtlVoiceXml::kPartySystem, rows);
        put(BtlVoiceXml::kPartySkill, {party(kVoiceTagAlchemist, 500), party("", 501), party(kVoiceTagAlchemist, 510)});
        ASSERT_TRUE(BtlVoiceXml::getInstance()->load(BtlVoiceXml::kPartySystem));
        ASSERT_TRUE(BtlVoiceXml::getInstance()->load(BtlVoiceXml::kPartySkill));
        member0.setCharaIndex(0);
        member1.setCharaIndex(1);
        monster.setCharaIndex(0);
        randSeed(1);
    }
    std::int32_t last() const { return voices.played.empty() ? -1 : voices.played.back(); }

    RecordingVoices voices;
    TestChara member0{0};
    TestChara member1{0};
    TestChara monster{1};
};

TEST_F(BtlVoiceLineTest, DamageLinesFollowTheShareOfMaximumHp) {
    struct Case {
        float ratio;
        std::int32_t line;
    };
    for (const Case c : {Case{0.0f, 10}, Case{0.1499f, 10}, Case{0.15f, 11}, Case{0.2999f, 11}, Case{0.3f, 12},
                         Case{2.0f, 12}}) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(BtlVoice::damageLine(c.ratio), c.line);
        EXPECT_TRUE(BtlVoice::playDamage(&member0, c.ratio));
        EXPECT_EQ(last(), 1000 + c.line);
    }
    EXPECT_FALSE(BtlVoice::playDamage(&monster, 0.5f));
    EXPECT_EQ(voices.played.size(), 6u);
}

TEST_F(BtlVoiceLineTest, MomentsSpeakTheirLines) {
    struct Case {
        const char* what;
        void (*speak)(BtlChara*);
        std::int32_t line;
    };
    const Case cases[] = {
        {"start", [](BtlChara* c) { BtlVoice::playBattleStart(c, false, false, false); }, 0},
        {"start, weak enemy", [](BtlChara* c) { BtlVoice::playBattleStart(c, false, true, false); }, 1},
        {"start, strong enemy", [](BtlChara* c) { BtlVoice::playBattleStart(c, true, true, false); }, 2},
        {"boss", [](BtlChara* c) { BtlVoice::playBossBattleStart(c); }, 3},
        {"victory", [](BtlChara* c) { BtlVoice::playVictory(c, false, false); }, 5},
        {"victory in pinch", [](BtlChara* c) { BtlVoice::playVictory(c, true, false); }, 6},
        {"quick victory beats pinch", [](BtlChara* c) { BtlVoice::playVictory(c, true, true); }, 7},
        {"dead", &BtlVoice::playDead, 8},
        {"revive", &BtlVoice::playRevive, 9},
        {"break", &BtlVoice::playBreak, 13},
        {"level up", &BtlVoice::playLevelUp, 14},
        {"party change", &BtlVoice::playPartyChange, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        voices.played.clear();
        c.speak(&member0);
        ASSERT_EQ(voices.played.size(), 1u);
        EXPECT_EQ(voices.played[0], 1000 + c.line);
        // Monsters never speak these lines.
        c.speak(&monster);
        EXPECT_EQ(voices.played.size(), 1u);
    }
    // A boss battle has no ordinary start line; a line without a voice is silent.
    voices.played.clear();
    BtlVoice::playBattleStart(&member0, false, false, true);
    EXPECT_FALSE(BtlVoice::playFinalBossBattleStart(&member0));
    EXPECT_TRUE(voices.played.empty());
}

TEST_F(BtlVoiceLineTest, PairedLinesDrawOneOfTwo) {
    struct Case {
        const char* what;
        void (*speak)(BtlChara*);
        std::int32_t base;
    };
    const Case cases[] = {{"item rush enter", &BtlVoice::playItemRushEnter, 15},
                          {"item rush act", &BtlVoice::playItemRushActStart, 17},
                          {"item use", &BtlVoice::playItemUse, 17},
                          {"core drive", &BtlVoice::playCoreDriveUse, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        voices.played.clear();
        for (int i = 0; i < 40; ++i) c.speak(&member0);
        bool seen[2] = {false, false};
        for (std::int32_t v : voices.played) {
            ASSERT_TRUE(v == 1000 + c.base || v == 1001 + c.base) << v;
            seen[v - 1000 - c.base] = true;
        }
        EXPECT_TRUE(seen[0] && seen[1]);
    }
    DiagCapture reports;
    voices.played.clear();
    BtlVoice::playItemUse(&monster);
    EXPECT_TRUE(voices.played.empty());
    EXPECT_TRUE(reports.contains("BtlVoice::playItemUse"));
}

TEST_F(BtlVoiceLineTest, ActionOrderLinesAddressAnotherMember) {
    for (int i = 0; i < 20; ++i) BtlVoice::playActionOrder(&member0, &member1);
    for (std::int32_t v : voices.played) EXPECT_TRUE(v == 1024 || v == 1025) << v;
    EXPECT_EQ(voices.played.size(), 20u);

    DiagCapture reports;
    voices.played.clear();
    BtlVoice::playActionOrder(&member0, &member0);
    BtlVoice::playActionOrder(&member0, &monster);
    BtlVoice::playActionOrder(&member0, nullptr);
    EXPECT_TRUE(voices.played.empty());
    EXPECT_TRUE(reports.contains("BtlVoice::playActionOrder"));
    // An addressed index outside 0..6.
    member1.setCharaIndex(7);
    BtlVoice::playActionOrder(&member0, &member1);
    EXPECT_TRUE(voices.played.empty());
}

TEST_F(BtlVoiceLineTest, AShortSystemListLeavesTheMissingLinesSilentAndReported) {
    DiagCapture reports;
    EXPECT_TRUE(BtlVoice::stockAdd(&member1, 1, 5));
    EXPECT_EQ(last(), 2005);
    EXPECT_FALSE(BtlVoice::stockAdd(&member1, 1, 6));
    EXPECT_TRUE(reports.contains("BtlVoice::stockAdd"));
    EXPECT_FALSE(BtlVoice::stockAdd(nullptr, 0, 0));
    EXPECT_FALSE(BtlVoice::stockAdd(&member0, -1, 0));
    EXPECT_EQ(voices.played.size(), 1u);
}

TEST_F(BtlVoiceLineTest, NormalAttacksUseFixedNumbersAndSkillsTheirTable) {
    EXPECT_EQ(BtlVoice::playNormalAttackParty(&member0, 0), 7721);
    EXPECT_EQ(BtlVoice::playNormalAttackParty(&member0, 9), 7725);
    EXPECT_EQ(BtlVoice::playNormalAttackParty(&member0, -3), 7721);
    member1.setCharaIndex(6);
    EXPECT_EQ(BtlVoice::playNormalAttackParty(&member1, 4), 7905);
    member1.setCharaIndex(7);
    EXPECT_EQ(BtlVoice::playNormalAttackParty(&member1, 0), -1);
    EXPECT_EQ(BtlVoice::playNormalAttackParty(&monster, 0), -1);
    EXPECT_EQ(voices.played, (std::vector<std::int32_t>{7721, 7725, 7721, 7905}));

    // Entry 1 has only its first alternative: half the draws stay silent.
    voices.played.clear();
    for (int i = 0; i < 40; ++i) BtlVoice::playSkillParty(&member0, 1);
    EXPECT_GT(voices.played.size(), 0u);
    EXPECT_LT(voices.played.size(), 40u);
    for (std::int32_t v : voices.played) EXPECT_EQ(v, 510);
    DiagCapture reports;
    voices.played.clear();
    BtlVoice::playSkillParty(&member0, 2);
    EXPECT_TRUE(voices.played.empty());
    EXPECT_TRUE(reports.contains("BtlVoice::playSkillParty"));
}

}  // namespace
