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
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "framework/input/QVInputManager.h"
#include "game/app/ObjectRegistry.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/app/mode/GameModeManager.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlInit.h"
#include "game/battle/BtlState.h"
#include "game/battle/BtlTreasure.h"
#include "game/battle/BtlXml.h"
#include "game/battle/EnemyTable.h"
#include "game/battle/hud/BtlHudResult.h"
#include "game/chara/Party.h"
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
#include "game/store/AchievementManager.h"
#include "platform/InputDevices.h"
#include "support/BtlTableWriter.h"
#include "support/EventFileWriter.h"
#include "support/ScriptedInput.h"

namespace {

constexpr float kScenarioFrame = 1.0f / 60.0f;
constexpr std::uint32_t kScenarioRelease = 0x77000005u;  // the states' release command
constexpr std::uint32_t kScenarioWait = 0x70000001u;     // timed wait, hundredths of a second
constexpr std::int32_t kScenarioDropItem = 5;
constexpr std::int32_t kScenarioFieldBgm = 4100;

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
        putEncoded(0,
                   fieldtest::table({R"(monster_tag="MONSTER_GEN_000" division="MONSTER_DIVISION_NORMAL")"}));
        putEncoded(1,
                   fieldtest::table({R"(monster_tag="MONSTER_GEN_000" lv="1" hp="10" exp="30" money="50")"}));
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
        }
        randSeed(seed);
        returned.reset();
        returned.memberFlags[0] = 7;  // overwritten on victory

        modes = std::make_unique<GameModeManager>();
        GameModeBattle::registerMode();
        // The encounter row: one monster of group 0, start point 0.
        const std::array<std::int32_t, EnemyTable::kFieldCount> row = {5, 0,  1,  1, 0, 1,  -1, 0, -1, 0,
                                                                       0, -1, -1, 2, 0, -1, 0,  0, -1};
        auto* init = new BtlInit();
        init->setEncountData(row.data());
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

TEST_F(BattleScenarioStatesTest, AnEscapeSkipsTheResultScreensAndCreditsNothing) {
    start();
    ASSERT_TRUE(runUntil(BTL_STATE_WAIT_TURN));
    battle->global().escaped = true;
    // No result-in wait: within a few frames the battle is over.
    ASSERT_TRUE(runUntilGone(10));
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
    battle->getCharaMgr()->killGroup(6);
    ASSERT_TRUE(runUntil(BTL_STATE_RESULT_START));
    EXPECT_EQ(returned.result, 2);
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

}  // namespace
