// Battles from the field's request to the return record, run by the game-mode
// manager with a scripted pad: one encounter row (one monster), a squad of
// one battle member and one reserve member, performances written as event
// files (the entry performance and the defeat performance release the
// states' hold with the battle's release command), a fixed seed, characters
// updated inline, the HUD's result pages recording what they are asked.
// A won battle credits experience (with a level-up), money and drops and
// fills the return record; two runs with one seed log the same calls. An
// escape skips the result screens and credits nothing; an annihilation waits
// for its release command and does not resume the field music.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "framework/scene/QVFieldPackLoader.h"
#include "framework/input/QVInputManager.h"
#include "game/app/ObjectRegistry.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/effect/Contrast.h"
#include "game/effect/PostEffectManager.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/app/mode/GameModeManager.h"
#include "game/battle/BtlBoss.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlField.h"
#include "game/battle/BtlExecMacro.h"
#include "game/battle/BtlInit.h"
#include "game/battle/BtlScoreData.h"
#include "game/battle/BtlState.h"
#include "game/battle/BtlTreasure.h"
#include "game/battle/BtlTutorialMgr.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlVoice.h"
#include "game/battle/BtlVoiceXml.h"
#include "game/battle/BtlXml.h"
#include "game/battle/EnemyTable.h"
#include "game/battle/hud/BtlHudResult.h"
#include "game/chara/Party.h"
#include "game/data/ConvertTagName.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/EnemyFixture.h"
#include "game/event/EventFile.h"
#include "game/event/EventManager.h"
#include "game/item/ItemBox.h"
#include "game/save/MonsterKnowledge.h"
#include "game/save/SystemDataOption.h"
#include "game/save/UserDataCollectData.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataItem.h"
#include "game/save/UserDataMoney.h"
#include "game/save/UserDataParty.h"
#include "game/sound/EventSoundService.h"
#include "game/sound/SoundVoice.h"
#include "game/store/AchievementManager.h"
#include "platform/InputDevices.h"
#include "support/BtlTableWriter.h"
#include "support/BtlVoiceWriter.h"
#include "support/EventFileWriter.h"
#include "support/ScriptedInput.h"

namespace {

constexpr float kScenarioFrame = 1.0f / 60.0f;
constexpr std::uint32_t kScenarioRelease = 0x77000005u;  // the states' release command
constexpr std::uint32_t kScenarioWait = 0x70000001u;     // timed wait, hundredths of a second
constexpr std::int32_t kScenarioDropItem = 5;
constexpr std::int32_t kScenarioFieldBgm = 4100;
constexpr std::int32_t kScenarioBossMonster = 118;
constexpr const char* kScenarioBossEnter = "SKILL_GEN_004";
constexpr const char* kScenarioBossDead = "SKILL_GEN_003";

// Every music and sound request.
class ScenarioSound : public IEventSoundService {
public:
    std::int32_t playSE(const SERequest& r) override {
        log.push_back("se " + std::to_string(r.id));
        return 1;
    }
    void stopSE(std::int32_t handle) override { log.push_back("se stop " + std::to_string(handle)); }
    void playBGM(const BGMRequest& r) override {
        log.push_back("bgm " + std::to_string(r.id) + " ch" + std::to_string(r.channel));
    }
    void stopBGM(std::int32_t channel, float fade) override {
        log.push_back("bgm stop ch" + std::to_string(channel) + " " +
                      std::to_string(std::int32_t(fade * 10)));
    }
    void fadeBGM(std::int32_t, float, float) override {}
    void playVoice(std::int32_t, std::int32_t) override {}
    bool has(const std::string& line) const {
        for (const std::string& l : log)
            if (l == line) return true;
        return false;
    }
    std::vector<std::string> log;
};

std::vector<std::string>& scenarioPrints() {
    static std::vector<std::string> lines;
    return lines;
}
void scenarioSink(const char* text) { scenarioPrints().push_back(text); }

class BattleScenarioStatesTest : public enemytest::EnemyTableTest {
protected:
    void SetUp() override {
        EnemyTableTest::SetUp();
        putAll();
        // Monster 118 is a boss (kind 5) when an encounter names it.
        putEncoded(0, fieldtest::table({R"(monster_tag="MONSTER_GEN_000" division="MONSTER_DIVISION_NORMAL")",
                                        R"(monster_tag="MONSTER_GEN_118" chara_tag="CHARA_HUNTER")"}));
        putEncoded(1, fieldtest::table({R"(monster_tag="MONSTER_GEN_000" lv="1" hp="10" exp="30" money="50")",
                                        R"(monster_tag="MONSTER_GEN_118" lv="1" hp="10" exp="30" money="50")"}));
        ASSERT_TRUE(EnemyXml::getInstance()->loadAll());
        // The monster drops one item of slot 0 every time.
        EnemyXml& enemies = *EnemyXml::getInstance();
        ASSERT_FALSE(enemies.drops.empty());
        ASSERT_FALSE(enemies.monsters.empty());
        enemies.monsters[0].statuses[0].drop = 0;
        DropSlot& slot = enemies.drops[0].slots[0];
        slot.item = kScenarioDropItem;
        slot.rate = 100;
        slot.qualityMin = slot.qualityMax = 20;
        slot.eff = -1;
        slot.potentialGroup = -1;
        slot.potentialNumMin = slot.potentialNumMax = 0;
        for (std::size_t s = 1; s < enemies.drops[0].slots.size(); ++s) enemies.drops[0].slots[s].item = -1;
        for (std::int32_t& sp : enemies.drops[0].spItems) sp = -1;

        // Start points: row 0 for the encounter, row 6 for the entry.
        std::vector<btlwriter::Row> points;
        for (int i = 0; i < 8; ++i)
            points.push_back({{"party_0", "9"},
                              {"party_1", "8"},
                              {"party_2", "10"},
                              {"enemy_0", "4"},
                              {"enemy_1", "0"},
                              {"enemy_2", "2"}});
        BtlXml::deleteInstance();
        files.put(BtlXml::getFilePath(BtlXml::kInitPoint) + ".e",
                  enemytest::encoded(itemwriter::xmlTable(points)));
        ASSERT_TRUE(BtlXml::getInstance()->loadInitPoint());

        // Performances: the first member's entry releases the hold; the
        // defeat performance waits 0.5 s before it releases.
        // The start performances run at once: the entry's wait keeps its release
        // for a later frame.
        putPerformance("SKILL_COMMON_SYSTEM_BATTLESTART_PC20A",
                       {kScenarioWait, 10, kScenarioRelease, kEventMacroEnd});
        putPerformance("SKILL_COMMON_SYSTEM_ANNIHILATED",
                       {kScenarioWait, 50, kScenarioRelease, kEventMacroEnd});
        putPerformance("SKILL_COMMON_SYSTEM_RESULT_IN", {kEventMacroEnd});

        previousSound = EventSound::setService(&sound);
        previousSink = gamediag::setSink(&scenarioSink);
        brisal::QVInputManager::initialize();
    }
    void TearDown() override {
        pad.reset();
        modes.reset();
        GameModeFactory::unregisterCreator(GameModeBattle::kModeType);
        gamediag::setSink(previousSink);
        EventSound::setService(previousSound);
        UserDataEvent::setExecFlag(17, 0);
        UserDataParty::reset();
        UserDataItem::reset();
        MonsterKnowledge::clear();
        SystemDataOption::reset();
        BtlXml::deleteInstance();
        BtlVoiceXml::deleteInstance();
        EnemyTableTest::TearDown();
    }
    void putPerformance(const std::string& name, const std::vector<std::uint32_t>& commands) {
        testsupport::EbdFile ebd;
        ebd.sequences.push_back({{}, "", "", commands, {}});
        const auto bytes = testsupport::writeEbd(ebd);
        files.files[eventSequencePath(("skill/" + name + ".ebd").c_str())] =
            std::string(bytes.begin(), bytes.end());
    }

    // Fresh saved data and a new battle requested from the field: member 0
    // fights, member 1 waits in reserve.
    // With `bothFight` member 1 takes battle slot 1 instead of waiting.
    // The encounter's enemy key is `enemyKey`; `extraMonster`, when set,
    // joins the encounter's monster.
    void start(std::uint32_t seed = 77, bool bothFight = false) {
        pad.reset();
        modes.reset();
        scenarioPrints().clear();
        sound.log.clear();
        UserDataParty::reset();
        UserDataItem::reset();
        itembox::container().reset();
        UserDataCollectData::initialize();
        UserDataMoney::setMoney(0);
        UserDataMoney::setGoldCoin(0);
        MonsterKnowledge::clear();
        SystemDataOption::reset();
        SystemDataOption::setDifficulty(1);
        UserDataEvent::setExecFlag(17, 1);  // drops are on
        AchievementManager::getInstance()->clearBattleReports();
        UserDataParty::setJoined(0, true);
        UserDataParty::setJoined(1, true);
        UserDataParty::setBattleMember(0, 0);
        if (bothFight) UserDataParty::setBattleMember(1, 1);
        for (std::int32_t m : {0, 1}) {
            Party* p = UserDataParty::getParty(m);
            p->level = 1;
            p->exp = 0;
            // Stat 7 is the break gauge: a member without one never gets a turn.
            p->param[Party::kParamBase + 7] = memberBreak;
        }
        randSeed(seed);
        returned.reset();
        returned.memberFlags[0] = 7;  // overwritten on victory

        modes = std::make_unique<GameModeManager>();
        GameModeBattle::registerMode();
        // The encounter row: one monster of group 0, start point 0.
        const std::array<std::int32_t, EnemyTable::kFieldCount> row = {enemyKey, 0, 1,  1, 0, 1,  -1, 0, -1, 0,
                                                                       0,        -1, -1, 2, 0, -1, 0, 0, -1};
        auto* init = new BtlInit();
        init->setEncountData(row.data());
        if (extraMonster >= 0) init->addMonster(std::uint32_t(extraMonster), 0);
        if (fieldIndex >= 0) init->btlFieldIndex = fieldIndex;
        init->setupParty();
        GAMEMODE_CREATE_DATA request;
        request.setBattle(init, 0, true, true, true);
        request.battleReturn = &returned;
        modes->requestPush(0, request);
        pad = std::make_unique<ScriptedInput>([this] {
            brisal::QVInputManager::update();
            modes->animate(kScenarioFrame);
        });
        pad->plugXInputPad();
        pad->step(brisal::QVInputManager::kDeviceSearchFrames);
        battle = dynamic_cast<GameModeBattle*>(modes->findGameMode(GameModeBattle::kModeType, 0));
        ASSERT_NE(battle, nullptr);
        battle->setFieldBgm({kScenarioFieldBgm, 12.5f, 0});
    }
    // The top state's id; -1 once the battle has ended.
    std::int32_t state() {
        if (battleGone()) battle = nullptr;
        return battle ? battle->getStateMgr()->topId() : -1;
    }
    bool battleGone() const { return modes->findGameMode(GameModeBattle::kModeType, 0) == nullptr; }
    // Frames until the top state is the id; false after the limit.
    bool runUntil(std::int32_t id, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (state() == id) return true;
            pad->step();
        }
        return state() == id;
    }
    bool runUntilGone(int limit = 600) {
        for (int i = 0; i < limit && !battleGone(); ++i) pad->step();
        return battleGone();
    }
    // A released frame, then a press of decide.
    void confirm() {
        pad->step();
        pad->tap(platform::kXInputA);
    }
    // From the command phase to the victory, through every result screen.
    void winAndConfirm() {
        ASSERT_TRUE(runUntil(BTL_STATE_WAIT_TURN));
        battle->getCharaMgr()->killGroup(7);
        ASSERT_TRUE(runUntil(BTL_STATE_RESULT_START));
        // 0.5 s must pass before confirm counts.
        confirm();
        pad->step();
        ASSERT_EQ(state(), BTL_STATE_RESULT_START);
        pad->step(30);
        confirm();
        ASSERT_TRUE(runUntil(BTL_STATE_RESULT_COUNT_EXP, 10));
        confirm();
        ASSERT_TRUE(runUntil(BTL_STATE_RESULT_LEVEL_UP, 10));
        confirm();
        ASSERT_TRUE(runUntil(BTL_STATE_RESULT_DROP_ITEM, 10));
        confirm();
        battle = nullptr;
        ASSERT_TRUE(runUntilGone(10));
    }
    static bool printed(const std::string& text) {
        for (const std::string& line : scenarioPrints())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> callLog() const {
        std::vector<std::string> all = scenarioPrints();
        all.insert(all.end(), sound.log.begin(), sound.log.end());
        return all;
    }

    // The boss table: kind 5 (monster 118) enters and falls with its own
    // performances, stands at (0, 0, -5) and keeps the encounter's field,
    // start point and music.
    void putBossTable() {
        std::vector<btlwriter::Row> rows(7, btlwriter::boss("BOSS_NORMAL", "", "", "", false));
        rows[5] = btlwriter::boss("BOSS_BOSS_KING_A", kScenarioBossDead, "", "", false);
        rows[5].push_back({"enter_macro", kScenarioBossEnter});
        files.put(BtlXml::getFilePath(BtlXml::kBtlBoss) + ".e", enemytest::encoded(itemwriter::xmlTable(rows)));
        ASSERT_TRUE(BtlXml::getInstance()->loadBtlBoss());
    }
    // The performance file a boss row's SKILL_ tag starts.
    void putBossPerformance(const char* tag, const std::vector<std::uint32_t>& commands) {
        const std::int32_t index = convertTagName::convertSkill(tag);
        ASSERT_GE(index, 0) << tag;
        const std::string name = BtlExecMacro::getSkillMacroTagName(index);
        ASSERT_FALSE(name.empty()) << tag;
        putPerformance(name, commands);
    }

    std::int32_t enemyKey = 5;
    std::int32_t extraMonster = -1;
    std::int32_t fieldIndex = -1;
    std::int32_t memberBreak = 0;
    ObjectRegistry registry;
    ScenarioSound sound;
    IEventSoundService* previousSound = nullptr;
    gamediag::Sink previousSink = nullptr;
    std::unique_ptr<GameModeManager> modes;
    std::unique_ptr<ScriptedInput> pad;
    GameModeBattle* battle = nullptr;
    BtlReturn returned;
};

TEST_F(BattleScenarioStatesTest, AWonBattleCreditsExperienceMoneyAndDropsAndFillsTheReturnRecord) {
    start();
    // The entry holds until its performance releases it.
    ASSERT_TRUE(runUntil(BTL_STATE_WAIT_TURN))
        << state() << " loaded " << battle->isLoadingDone() << " entered " << battle->isEntered() << " wait "
        << (battle->getStateMgr()->top() ? int(battle->getStateMgr()->top()->isWait) : -1) << " log "
        << callLog().size() << " " << (callLog().empty() ? "" : callLog().back());
    EXPECT_TRUE(battle->isEntered());
    EXPECT_EQ(battle->getHudResult()->shownPage, 13);
    EXPECT_TRUE(sound.has("bgm 5027 ch3"));
    // The battle's best combo and single action leave with the record.
    battle->getScore()->updateMaxComboDamage(900);
    battle->getScore()->updateOneActionDamage(450, 0, 12, -1);
    battle->getCharaMgr()->killGroup(7);
    ASSERT_TRUE(runUntil(BTL_STATE_RESULT_START));
    EXPECT_EQ(returned.result, 0);
    EXPECT_EQ(returned.memberFlags[0], 1);
    EXPECT_TRUE(sound.has("bgm 5059 ch3"));
    EXPECT_EQ(battle->getTreasure()->getExpTotal(), 30u);
    EXPECT_EQ(battle->getTreasure()->getDrops().size(), 1u);
    pad->step(31);
    confirm();
    ASSERT_TRUE(runUntil(BTL_STATE_RESULT_COUNT_EXP, 10));
    const BtlHudResultPage& page = battle->getHudResult()->resultPage();
    EXPECT_TRUE(page.opened);
    EXPECT_EQ(page.expTotal, 30);
    EXPECT_EQ(page.money, 50);
    ASSERT_EQ(page.lines.size(), 1u);
    // Nothing is credited before confirm.
    EXPECT_EQ(UserDataParty::getParty(0)->exp, 0);
    EXPECT_EQ(UserDataMoney::getMoney(), 0);
    confirm();
    ASSERT_TRUE(runUntil(BTL_STATE_RESULT_LEVEL_UP, 10));
    // Battle and reserve member both get 30: level 3. The reserve member is
    // levelled at once; the battle member on the level-up screen.
    EXPECT_EQ(UserDataParty::getParty(0)->exp, 30);
    EXPECT_EQ(UserDataParty::getParty(1)->exp, 30);
    EXPECT_EQ(UserDataParty::getParty(1)->level, 3);
    EXPECT_EQ(UserDataParty::getParty(0)->level, 3);
    EXPECT_EQ(UserDataMoney::getMoney(), 50);
    const BtlHudLevelUpPage& levels = battle->getHudResult()->levelUpPage();
    ASSERT_EQ(levels.entries.size(), 1u);
    EXPECT_EQ(levels.entries[0].levelBefore, 1);
    EXPECT_EQ(levels.entries[0].levelAfter, 3);
    confirm();
    ASSERT_TRUE(runUntil(BTL_STATE_RESULT_DROP_ITEM, 10));
    // The drop went into storage.
    std::vector<ItemBoxUnit> stored;
    EXPECT_EQ(itembox::container().listupItem(kScenarioDropItem, stored), 1);
    confirm();
    battle = nullptr;
    ASSERT_TRUE(runUntilGone(10));
    EXPECT_EQ(returned.afterValue, 0);  // score 0 gives rank 0
    EXPECT_EQ(returned.score.frontPartyIndex[0], 0);
    EXPECT_EQ(returned.score.frontPartyIndex[1], -1);
    EXPECT_EQ(returned.score.maxComboDamage, 900);
    EXPECT_EQ(returned.score.oneAction.damage, 450);
    EXPECT_EQ(returned.score.oneAction.skillTag, 12);
    EXPECT_EQ(UserDataCollectData::getData(0), 1);  // one victory
    EXPECT_TRUE(sound.has("bgm " + std::to_string(kScenarioFieldBgm) + " ch0"));
    EXPECT_EQ(AchievementManager::getInstance()->getLastBattleEndReport().outcome, 0);
}

TEST_F(BattleScenarioStatesTest, TwoRunsWithOneSeedLogTheSameCalls) {
    start(4242);
    winAndConfirm();
    const std::vector<std::string> first = callLog();
    start(4242);
    winAndConfirm();
    EXPECT_EQ(callLog(), first);
    EXPECT_FALSE(first.empty());
}

TEST_F(BattleScenarioStatesTest, TheBattlesOwnFadeMovesWithTheBattle) {
    start();
    ASSERT_TRUE(runUntil(BTL_STATE_WAIT_TURN));
    Contrast* fade = battle->getContrast();
    ASSERT_NE(fade, nullptr);
    fade->start(1, 0.1f);
    for (int i = 0; i < 30; ++i) pad->step();
    // The one extra busy answer after the end, then idle.
    EXPECT_TRUE(fade->isBusy());
    EXPECT_FALSE(fade->isBusy());
}

TEST_F(BattleScenarioStatesTest, AnEscapeSkipsTheResultScreensAndCreditsNothing) {
    start();
    ASSERT_TRUE(runUntil(BTL_STATE_WAIT_TURN));
    // The wrap-up takes back a contrast a performance left on the screen.
    PostEffectManager* post = battle->getPostEffectManager();
    ASSERT_NE(post, nullptr);
    post->setContrastStrength(0, 0.6f);
    post->setContrastStrength(1, 0.3f);
    ASSERT_NE(battle->getContrast(), nullptr);
    EXPECT_EQ(battle->getContrast()->getId(), 1u);
    battle->global().escaped = true;
    // No result-in wait: within a few frames the battle is over.
    ASSERT_TRUE(runUntilGone(10));
    EXPECT_EQ(post->getContrastStrength(0), 0.0f);
    EXPECT_EQ(post->getContrastStrength(1), 0.0f);
    EXPECT_EQ(returned.result, 3);
    // No result-in wait, no screens, nothing credited; one escape counted.
    EXPECT_EQ(UserDataParty::getParty(0)->exp, 0);
    EXPECT_EQ(UserDataParty::getParty(1)->exp, 0);
    EXPECT_EQ(UserDataMoney::getMoney(), 0);
    EXPECT_EQ(UserDataCollectData::getData(2), 1);
    EXPECT_EQ(UserDataCollectData::getData(0), 0);
    EXPECT_EQ(returned.memberFlags[0], 7);
    EXPECT_TRUE(printed("stateType=31"));
    EXPECT_TRUE(printed("stateType=35"));
    EXPECT_FALSE(printed("stateType=33"));
    EXPECT_FALSE(printed("stateType=34"));
    EXPECT_FALSE(sound.has("bgm 5059 ch3"));
    // The field music comes back after an escape.
    EXPECT_TRUE(sound.has("bgm " + std::to_string(kScenarioFieldBgm) + " ch0"));
}

TEST_F(BattleScenarioStatesTest, AnAnnihilationWaitsForItsReleaseAndResumesNoFieldMusic) {
    start();
    ASSERT_TRUE(runUntil(BTL_STATE_WAIT_TURN));
    // The fallen member plays the defeat performance even when left frozen.
    BtlChara* fallen = battle->getCharaMgr()->getPartyAtPosition(0);
    ASSERT_NE(fallen, nullptr);
    fallen->setFlag(btl::STATE_UPDATED, false);
    battle->getCharaMgr()->killGroup(6);
    ASSERT_TRUE(runUntil(BTL_STATE_RESULT_START));
    EXPECT_EQ(returned.result, 2);
    EXPECT_TRUE(fallen->getFlag(btl::STATE_UPDATED));
    EXPECT_TRUE(sound.has("bgm stop ch3 30"));
    // Confirm does nothing; the defeat performance releases after 0.5 s.
    pad->step(2);
    confirm();
    pad->step(2);
    EXPECT_EQ(state(), BTL_STATE_RESULT_START);
    battle = nullptr;
    ASSERT_TRUE(runUntilGone(120));
    EXPECT_EQ(returned.result, 2);
    EXPECT_FALSE(sound.has("bgm " + std::to_string(kScenarioFieldBgm) + " ch0"));
    EXPECT_EQ(UserDataParty::getParty(0)->exp, 0);
}

TEST_F(BattleScenarioStatesTest, EachMemberWhoRoseIsPresentedInTurnOnTheLevelUpScreen) {
    start(77, true);
    ASSERT_TRUE(runUntil(BTL_STATE_WAIT_TURN));
    battle->getCharaMgr()->killGroup(7);
    ASSERT_TRUE(runUntil(BTL_STATE_RESULT_START));
    pad->step(31);
    confirm();
    ASSERT_TRUE(runUntil(BTL_STATE_RESULT_COUNT_EXP, 10));
    ASSERT_EQ(battle->getHudResult()->resultPage().lines.size(), 2u);
    confirm();
    ASSERT_TRUE(runUntil(BTL_STATE_RESULT_LEVEL_UP, 10));
    const BtlHudLevelUpPage& levels = battle->getHudResult()->levelUpPage();
    ASSERT_EQ(levels.entries.size(), 2u);
    ASSERT_NE(levels.getCurrent(), nullptr);
    const std::int32_t first = levels.getCurrent()->partyIndex;
    // Confirm moves to the second member; the screen stays.
    confirm();
    EXPECT_EQ(state(), BTL_STATE_RESULT_LEVEL_UP);
    ASSERT_NE(levels.getCurrent(), nullptr);
    EXPECT_NE(levels.getCurrent()->partyIndex, first);
    // Once the last member has been shown long enough the drops follow.
    ASSERT_TRUE(runUntil(BTL_STATE_RESULT_DROP_ITEM, 90));
    EXPECT_EQ(UserDataParty::getParty(0)->level, 3);
    EXPECT_EQ(UserDataParty::getParty(1)->level, 3);
}

TEST_F(BattleScenarioStatesTest, ABossIsPlacedByItsEntryAndItsDefeatHoldsUntilReleased) {
    putBossTable();
    // The boss's entry releases the entry state a frame later; its defeat
    // waits 0.5 s before it releases the boss-defeat state.
    putBossPerformance(kScenarioBossEnter, {kScenarioWait, 10, kScenarioRelease, kEventMacroEnd});
    putBossPerformance(kScenarioBossDead, {kScenarioWait, 50, kScenarioRelease, kEventMacroEnd});
    extraMonster = kScenarioBossMonster;
    start();
    BtlBoss* boss = battle->getBoss();
    ASSERT_TRUE(boss->isBoss());
    EXPECT_EQ(boss->getBossType(), 5);
    ASSERT_TRUE(runUntil(BTL_STATE_WAIT_TURN));
    BtlChara* bossChara = boss->getBossChara();
    ASSERT_NE(bossChara, nullptr);
    EXPECT_FLOAT_EQ(bossChara->getHomePos()[2], -5.0f);
    EXPECT_TRUE(bossChara->getFlag(btl::STATE_6));

    battle->getCharaMgr()->killGroup(7);
    ASSERT_TRUE(runUntil(BTL_STATE_DEAD_BOSS, 300)) << state() << " result " << returned.result;
    EXPECT_EQ(returned.result, 0);
    // Held while the defeat performance waits.
    pad->step(10);
    EXPECT_EQ(state(), BTL_STATE_DEAD_BOSS);
    ASSERT_TRUE(runUntil(BTL_STATE_RESULT_START, 120));
    EXPECT_EQ(battle->getCharaMgr()->getPerformActor(), bossChara);
}

TEST_F(BattleScenarioStatesTest, ABossDefeatWhosePerformanceNeverReleasesHoldsItsState) {
    putBossTable();
    putBossPerformance(kScenarioBossEnter, {kScenarioWait, 10, kScenarioRelease, kEventMacroEnd});
    putBossPerformance(kScenarioBossDead, {kEventMacroEnd});
    extraMonster = kScenarioBossMonster;
    start();
    ASSERT_TRUE(runUntil(BTL_STATE_WAIT_TURN));
    battle->getCharaMgr()->killGroup(7);
    ASSERT_TRUE(runUntil(BTL_STATE_DEAD_BOSS, 300)) << state();
    pad->step(200);
    EXPECT_EQ(state(), BTL_STATE_DEAD_BOSS);
}

TEST_F(BattleScenarioStatesTest, TheFirstTutorialBattleWalksItsFirstStepsWithTheScriptedInput) {
    // Every tutorial row has one page.
    files.put(BtlXml::getFilePath(BtlXml::kTutorial) + ".e",
              enemytest::encoded(itemwriter::xmlTable(std::vector<btlwriter::Row>(
                  BtlXml::kTutorialRowCount, btlwriter::tutorial({"STR_UI_0000"}, "")))));
    ASSERT_TRUE(BtlXml::getInstance()->loadTutorial());
    enemyKey = BtlTutorialMgr::kKeyFirst;
    memberBreak = 100;
    start();
    ASSERT_TRUE(runUntil(BTL_STATE_WAIT_TURN));
    BtlTutorialMgr& tutorial = battle->getCommandMgr()->getTutorial();
    for (int i = 0; i < 30 && tutorial.getStep() != 1; ++i) pad->step();
    ASSERT_EQ(tutorial.getStep(), 1);
    EXPECT_EQ(battle->getTutorialNo(), 0);
    // Key 346's restrictions, the camera's turning among them.
    for (std::int32_t n = 0; n < BtlTutorialMgr::kRestrictionCount; ++n) {
        const bool expected = n == 0 || n == 2 || n == 3 || n == 4 || n == 6 || n == 7 || n == 8;
        EXPECT_EQ(BtlTutorialMgr::isRestriction(n), expected) << n;
    }
    // The page stays until the player closes it.
    pad->step(60);
    EXPECT_EQ(tutorial.getStep(), 1);
    auto stepUntil = [&](std::int32_t step, int limit) {
        for (int i = 0; i < limit && tutorial.getStep() != step; ++i) pad->step();
        pad->step();
        return tutorial.getStep() == step;
    };
    // Decide closes it and the second page opens.
    pad->tap(platform::kXInputB);
    ASSERT_TRUE(stepUntil(2, 30));
    EXPECT_EQ(battle->getTutorialNo(), 1);
    pad->step(30);
    pad->tap(platform::kXInputB);
    // Closing the second page hands the frame back to the command manager,
    // which waits for the member's command input.
    ASSERT_TRUE(stepUntil(3, 30)) << tutorial.getStep();
    EXPECT_EQ(tutorial.getCommandState(), -1);
    // The member's turn comes round: the attack lesson opens on the command
    // list and lifts the attack restriction.
    BtlCommandMgr* commands = battle->getCommandMgr();
    ASSERT_TRUE(stepUntil(5, 600)) << tutorial.getStep();
    EXPECT_EQ(commands->getMode(), BtlCommandMgr::MODE_SELECT_COMMAND);
    EXPECT_EQ(battle->getTutorialNo(), 2);
    EXPECT_FALSE(BtlTutorialMgr::isRestriction(2));
    EXPECT_TRUE(BtlTutorialMgr::isRestriction(3));
    // Nothing but the attack button moves the lesson on.
    pad->step(30);
    EXPECT_EQ(tutorial.getStep(), 5);
    BtlChara* member = commands->getControlChara();
    ASSERT_NE(member, nullptr);
    EXPECT_FALSE(member->getActionMgr()->hasPendingCommand());
    pad->tap(platform::kXInputB);
    ASSERT_TRUE(stepUntil(6, 30)) << tutorial.getStep();
    // The attack was handed to the member and the page is gone; the lesson
    // now waits for the chain prompt with the command manager held.
    EXPECT_EQ(tutorial.getCommandState(), 0);
    EXPECT_NE(commands->getMode(), BtlCommandMgr::MODE_SELECT_COMMAND);
    EXPECT_TRUE(member->getActionMgr()->hasPendingCommand() || member->getActionMgr()->getControlMode() != 0);
}

TEST_F(BattleScenarioStatesTest, TheEntryWaitsForTheFieldAndTheVictoryDimsIt) {
    // The field's packs are held back: the entry waits for them.
    struct HeldPacks {
        HeldPacks() { previous = brisal::QVFieldPackLoader::install(&packs); }
        ~HeldPacks() { brisal::QVFieldPackLoader::install(previous); }
        brisal::QVFieldPackLoader packs;
        brisal::QVFieldPackLoader* previous = nullptr;
    } held;
    held.packs.hold = true;
    fieldIndex = 0;
    start();
    ASSERT_NE(battle->getBtlField(), nullptr);
    pad->step(60);
    EXPECT_EQ(state(), BTL_STATE_ENTER);
    EXPECT_FALSE(battle->isEntered());
    EXPECT_FALSE(battle->getBtlField()->isLoaded());
    held.packs.hold = false;
    ASSERT_TRUE(runUntil(BTL_STATE_WAIT_TURN));
    EXPECT_TRUE(battle->getBtlField()->isLoaded());
    EXPECT_FLOAT_EQ(battle->getBtlField()->getColor().x, 1.0f);
    // A member left frozen by the fight still plays its victory pose.
    BtlChara* lead = battle->getCharaMgr()->getPartyAtPosition(0);
    ASSERT_NE(lead, nullptr);
    lead->setFlag(btl::STATE_UPDATED, false);
    battle->getCharaMgr()->killGroup(7);
    ASSERT_TRUE(runUntil(BTL_STATE_RESULT_START));
    EXPECT_TRUE(lead->getFlag(btl::STATE_UPDATED));
    // The victory pose stands before a dimmed stage.
    EXPECT_FLOAT_EQ(battle->getBtlField()->getColor().x, 0.3f);
    EXPECT_FLOAT_EQ(battle->getBtlField()->getColor().w, 1.0f);
}

// Every voice asked for.
class ScenarioVoices : public Sound::IVoiceOutput {
public:
    ScenarioVoices() { previous = Sound::setVoiceOutput(this); }
    ~ScenarioVoices() override { Sound::setVoiceOutput(previous); }
    std::int32_t play(std::int32_t voice, std::int32_t) override {
        played.push_back(voice);
        return std::int32_t(played.size());
    }
    bool isPlaying(std::int32_t) const override { return false; }
    void stop(std::int32_t) override {}
    bool has(std::int32_t voice) const { return std::find(played.begin(), played.end(), voice) != played.end(); }
    std::vector<std::int32_t> played;
    Sound::IVoiceOutput* previous = nullptr;
};

TEST_F(BattleScenarioStatesTest, TheMemberSpeaksAtTheStartAtTheVictoryAndAtItsLevelUp) {
    // Member 0's lines are voices 100 + line.
    constexpr std::int32_t kBase = 100;
    files.put(BtlVoiceXml::getFilePath(BtlVoiceXml::kPartySystem) + ".e",
              enemytest::encoded(itemwriter::xmlTable(
                  btlvoicewriter::systemLines("PARTY_VOICE_ALCHEMIST", BtlVoice::kLineLast + 1, kBase))));
    ASSERT_TRUE(BtlVoiceXml::getInstance()->load(BtlVoiceXml::kPartySystem));
    ScenarioVoices voices;
    start();
    ASSERT_TRUE(runUntil(BTL_STATE_WAIT_TURN));
    // Level 1 against level 1: the plain start line.
    EXPECT_EQ(voices.played, std::vector<std::int32_t>{kBase + BtlVoice::kLineStart});
    battle->getCharaMgr()->killGroup(7);
    ASSERT_TRUE(runUntil(BTL_STATE_RESULT_START));
    // The tension never rose: the low-tension victory line.
    EXPECT_TRUE(voices.has(kBase + BtlVoice::kLineVictoryQuick));
    EXPECT_FALSE(voices.has(kBase + BtlVoice::kLineLevelUp));
    pad->step(31);
    confirm();
    ASSERT_TRUE(runUntil(BTL_STATE_RESULT_COUNT_EXP, 10));
    confirm();
    ASSERT_TRUE(runUntil(BTL_STATE_RESULT_LEVEL_UP, 10));
    EXPECT_TRUE(voices.has(kBase + BtlVoice::kLineLevelUp));
}

}  // namespace
