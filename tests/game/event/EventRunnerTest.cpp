// Events run frame by frame through the game-mode manager.
#include <algorithm>

#include "framework/multilang/MLSetting.h"
#include "game/chara/Party.h"
#include "game/chara/Squad.h"
#include "game/data/party/ExpTable.h"
#include "game/data/party/PartyXml.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/event/EventFixture.h"
#include "game/event/ReservedMacroManager.h"
#include "game/item/ItemBox.h"
#include "game/mix/NewRecipeNotice.h"
#include "platform/DebugOutput.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataParty.h"
#include "game/save/UserDataQuest.h"
#include "support/EventFileWriter.h"
#include "support/ItemTableWriter.h"

namespace {

using namespace eventfixture;

constexpr uint32_t kEnd = kEventMacroEnd;
constexpr uint32_t kFlagSet = 0x75000065u;
constexpr uint32_t kFlagAdd = 0x75000066u;

TEST_F(EventRun, ForwardedCommandsRunBesideTheEventAndItsWaitBlocksIt) {
    events().pushEvent(makeEvent({{kCharaMove, 2, kCharaWait, kFlagSet, 5, 9, kMark, 1, kEnd}}), 1);
    modes.animate(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"move 2", "moved"}));
    EXPECT_EQ(UserDataEvent::getEventFlag(5), 0);  // the wait holds the event
    const int more = runUntilIdle();
    EXPECT_EQ(more, 2);
    EXPECT_EQ(UserDataEvent::getEventFlag(5), 9);
    EXPECT_EQ(log.back(), "mark 1");
}

TEST_F(EventRun, ATimedWaitEndsTheEventInTheFrameItRunsOut) {
    events().pushEvent(makeEvent({{0x70000001u, 10, kEnd}}), 1);
    for (int i = 0; i < 3; ++i) modes.animate(0.02f);
    EXPECT_TRUE(events().isEventExec());
    modes.animate(0.02f);
    EXPECT_FALSE(events().isEventExec());
}

TEST_F(EventRun, AWaitPumpedAtFrameTimeZeroLeavesTheFrame) {
    events().pushEvent(makeEvent({{0x70000001u, 10, kEnd}}), 1);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(modes.animate(0.0f));
    EXPECT_TRUE(events().isEventExec());
    EXPECT_EQ(capture.text().find("event pump limit"), std::string::npos);
    EXPECT_EQ(runUntilIdle(0.05f), 2);
}

TEST_F(EventRun, LabelsJumpsAndCalls) {
    const std::vector<uint32_t> main{kFlagSet,    1,           1,  0x7500005Eu, 20,  kFlagSet, 1,
                                     99,          0x7500005Cu, 20, 0x77000001u, 1,   kFlagAdd, 1,
                                     10,          0x75000008u, 1,  kFlagAdd,    1,   1000,     0x75000009u,
                                     0x75000009u, kFlagAdd,    1,  100,         kEnd};
    const std::vector<uint32_t> called{kFlagAdd, 1, 5, kEnd};
    events().pushEvent(makeEvent({main, called}), 1);
    runUntilIdle();
    // set 1, skip 99, call adds 5, add 10, jump to the second automatic
    // label past 1000, add 100.
    EXPECT_EQ(UserDataEvent::getEventFlag(1), 116);
}

TEST_F(EventRun, ParameterJumpsCompareAsTheirWordsSay) {
    struct Case {
        uint32_t word;
        uint32_t param;
        int32_t value;
        int32_t expected;  // 1 = base, 2 = base + 1
    };
    const Case cases[] = {{0x75000062u, 4, 4, 1},
                          {0x75000062u, 4, 5, 1},
                          {0x75000062u, 4, 3, 2},
                          {0x75000063u, 4, 4, 1},
                          {0x75000063u, 4, 5, 2}};
    for (const Case& c : cases) {
        UserDataEvent::setEventFlag(2, 0);
        Event* e = makeEvent({{c.word,   40,          3,  uint32_t(c.value), 0x7500005Eu,
                               50,       0x7500005Cu, 40, kFlagSet,          2,
                               1,        0x7500005Eu, 50, 0x7500005Cu,       41,
                               kFlagSet, 2,           2,  0x7500005Cu,       50,
                               kEnd}});
        e->getData().setParam(3, c.param);
        events().pushEvent(e, 1);
        runUntilIdle();
        EXPECT_EQ(UserDataEvent::getEventFlag(2), c.expected)
            << std::hex << c.word << std::dec << " " << c.value;
    }
}

TEST_F(EventRun, AJumpToAMissingLabelContinuesAndMissingOperandsReadZero) {
    events().pushEvent(makeEvent({{0x7500005Eu, 77, kFlagSet, 3, 4, 0x7500005Eu, kEnd}}), 1);
    EXPECT_EQ(runUntilIdle(), 1);
    EXPECT_EQ(UserDataEvent::getEventFlag(3), 4);
    EXPECT_NE(capture.text().find("Event::eventMacroExecSet"), std::string::npos);
}

TEST_F(EventRun, CallsNestOnlyToTheEntryCap) {
    events().pushEvent(makeEvent({{kFlagAdd, 6, 1, 0x77000001u, 0, kEnd}}), 1);
    EXPECT_EQ(runUntilIdle(), 1);
    EXPECT_EQ(UserDataEvent::getEventFlag(6), int32_t(Event::kMaxEntryDepth));
    EXPECT_NE(capture.text().find("entry stack full"), std::string::npos);
}

TEST_F(EventRun, OpeningProcessRunsFirstAndClosingProcessLast) {
    testsupport::EpdFile epd;
    epd.events = {{{kMark, 998, kEnd}, {kMark, 999, kEnd}, {}, {kMark, 3, kEnd}}};
    const auto table = testsupport::writeEpd(epd);
    ASSERT_TRUE(EventProcessData::parse(table.data(), table.size()));
    testsupport::EbdFile ebd;
    ebd.sequences.push_back({{}, "", "", {kMark, 0, kEnd}, {}});
    files.put(MLSetting::convertPath("ROOT:Event/event/AA01/EVENT_AA01_010.ebd"), testsupport::writeEbd(ebd));

    EXPECT_TRUE(events().pushEventNo(0, 1));
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"mark 998", "mark 0", "mark 999"}));
    EXPECT_EQ(UserDataEvent::getExecFlag(0), 1);

    // The closing number picks another list; no closing skips it.
    log.clear();
    ebd.sequences[0].commands = {0x75000067u, 3, kMark, 0, kEnd};
    files.put(MLSetting::convertPath("ROOT:Event/event/AA01/EVENT_AA01_010.ebd"), testsupport::writeEbd(ebd));
    events().pushEventNo(0, 1);
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"mark 998", "mark 0", "mark 3"}));
    log.clear();
    ebd.sequences[0].commands = {0x7500006Au, kMark, 0, kEnd};
    files.put(MLSetting::convertPath("ROOT:Event/event/AA01/EVENT_AA01_010.ebd"), testsupport::writeEbd(ebd));
    events().pushEventNo(0, 1);
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"mark 998", "mark 0"}));
    EXPECT_EQ(UserDataEvent::getExecFlag(0), 0);
}

TEST_F(EventRun, MissingFilesQueueNumberedEventsButRefuseFileEvents) {
    EXPECT_FALSE(events().pushEventNo(0, 1));
    EXPECT_EQ(events().getEventCount(), 1u);
    EXPECT_EQ(runUntilIdle(), 1);
    EXPECT_FALSE(events().pushEventFile(-1, "skill/SKILL_X_1.ebd", 0));
    EXPECT_FALSE(events().pushEventPart(0));
    EXPECT_EQ(events().getEventCount(), 0u);
    testsupport::EbdFile ebd;
    ebd.sequences.push_back({{}, "", "", {kMark, 7, kEnd}, {}});
    files.put(MLSetting::convertPath("ROOT:Event/parts/BSP_TEST2.ebd"), testsupport::writeEbd(ebd));
    EXPECT_TRUE(events().pushEventPart(1));
    runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"mark 7"});
}

TEST_F(EventRun, StartModesPlaceEventsAndBadModesReleaseThem) {
    auto marked = [this](uint32_t n) { return makeEvent({{kMark, n, kEnd}}); };
    events().pushEvent(marked(1), 0);
    events().pushEvent(marked(2), 0);
    events().pushEvent(marked(3), 2);  // before the last
    events().pushEvent(marked(4), 1);  // at the front
    EXPECT_FALSE(events().pushEvent(marked(5), 3));
    EXPECT_EQ(events().getEventCount(), 4u);
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"mark 4", "mark 1", "mark 3", "mark 2"}));
}

TEST_F(EventRun, StateCommandsReachTheSaveData) {
    events().pushEvent(makeEvent({{0x77100001u, 50, 0x77100002u, 20, 0x77130001u, 3, 0x77130003u, 0, 1,
                                   0x77120001u, 12, kEnd}}),
                       1);
    runUntilIdle();
    EXPECT_EQ(UserDataMoney::getMoney(), 230);
    EXPECT_EQ(UserDataEvent::getEventFlag(150), 3);
    EXPECT_EQ(UserDataEvent::getEventFlag(0), 2);
    EXPECT_EQ(UserDataEvent::getExecFlag(12), 1);
    events().pushEvent(makeEvent({{0x77100003u, uint32_t(-5), kEnd}}), 1);
    runUntilIdle();
    EXPECT_EQ(UserDataMoney::getMoney(), 0);
}

TEST_F(EventRun, AReservedMacroFiresWhenItsModeCloses) {
    events().pushEvent(makeEvent({{0x75600001u, 16, kEnd}}), 1);
    runUntilIdle();
    EXPECT_EQ(events().getReservedMacros().size(), 1u);
    modes.requestPush(0, GAMEMODE_CREATE_DATA(16));
    modes.animate(kFrame);
    modes.animate(kFrame);
    EXPECT_TRUE(std::find(log.begin(), log.end(), "75300001 1") == log.end());
    modes.requestPop(0);
    modes.animate(kFrame);
    modes.animate(kFrame);
    EXPECT_TRUE(std::find(log.begin(), log.end(), "75300001 1") != log.end());
    EXPECT_EQ(events().getReservedMacros().size(), 0u);

    ReservedMacroManager& r = events().getReservedMacros();
    EXPECT_FALSE(r.reserve(0, {0x75600034u, 16}));
    EXPECT_FALSE(r.reserve(1, {0x75600001u, 16}));
    EXPECT_TRUE(r.reserve(0, {0x75600033u, 16}));
    events().pushEventNo(0, 0);  // a numbered push drops reservations
    EXPECT_EQ(r.size(), 0u);
}

struct PushedMode {
    uint32_t type = 0;
    uint32_t menuKind = 0;
    int32_t params[4] = {};
};
std::vector<PushedMode>& pushedModes() {
    static std::vector<PushedMode> v;
    return v;
}
IGameMode* recordPush(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data) {
    PushedMode m{data.modeType, data.menuKind, {}};
    std::copy(std::begin(data.modeParams), std::end(data.modeParams), m.params);
    pushedModes().push_back(m);
    return createRecordingMode(manager, data);
}

TEST_F(EventRun, ModePushesCarryTheirWordsAndTheMainMenuItsStartKind) {
    pushedModes().clear();
    GameModeFactory::registerCreator(14, recordPush);
    GameModeFactory::registerCreator(29, recordPush);
    const std::vector<uint32_t> pushes[] = {{0x7500006Du, 14, 3, 7, kEnd}, {0x7500006Du, 14, kEnd},
                                            {0x7500006Du, 29, 5, kEnd}};
    for (const std::vector<uint32_t>& push : pushes) {
        events().pushEvent(makeEvent({push}), 1);
        for (int k = 0; k < 4; ++k) modes.animate(kFrame);
        modes.requestPop(0);
        for (int k = 0; k < 4; ++k) modes.animate(kFrame);
    }
    GameModeFactory::unregisterCreator(14);
    GameModeFactory::unregisterCreator(29);
    ASSERT_EQ(pushedModes().size(), 3u);
    EXPECT_EQ(pushedModes()[0].type, 14u);
    EXPECT_EQ(pushedModes()[0].menuKind, 3u);
    EXPECT_EQ(pushedModes()[0].params[0], 3);
    EXPECT_EQ(pushedModes()[0].params[1], 7);
    EXPECT_EQ(pushedModes()[0].params[2], -1);
    EXPECT_EQ(pushedModes()[1].menuKind, 0u);  // no start kind: the top menu
    EXPECT_EQ(pushedModes()[1].params[0], -1);
    EXPECT_EQ(pushedModes()[2].menuKind, 0u);  // only the main menu takes it
    EXPECT_EQ(pushedModes()[2].params[0], 5);
}

TEST_F(EventRun, KnowledgeAndReputationCommandsReachTheSaveData) {
    UserDataKnowledge::clear();
    UserDataQuest::initialize();
    NewRecipeNotice::getInstance()->initialize();
    struct Case {
        uint32_t word, target, value;
        int32_t (*read)(int32_t);
    };
    const Case cases[] = {
        {0x77140001u, 12, 3, UserDataKnowledge::itemLevel},
        {0x77140002u, 4, 2, UserDataKnowledge::bookLevel},
        {0x77140003u, 30, 1, UserDataKnowledge::fieldMapLevel},
        {0x77140005u, 7, 3, UserDataKnowledge::recipeLevel},
        {0x77150001u, 2, 40, UserDataQuest::getReputationPoint},
    };
    for (const Case& k : cases) {
        events().pushEvent(makeEvent({{k.word, k.target, k.value, kEnd}}), 1);
        runUntilIdle();
        EXPECT_EQ(k.read(int32_t(k.target)), int32_t(k.value)) << std::hex << k.word;
    }
    // The learned recipe is announced as new.
    EXPECT_EQ(NewRecipeNotice::getInstance()->getMark(7), NewRecipeNotice::kNew);
    UserDataKnowledge::clear();
    UserDataQuest::initialize();
    NewRecipeNotice::getInstance()->initialize();
}

TEST_F(EventRun, StateFlagsAreRememberedAndRestored) {
    UserDataParty::reset();
    UserDataParty::getParty(2)->chara = 0;  // the protagonist's record
    const bool before[4] = {true, false, false, true};
    const bool changed[4] = {false, true, true, true};
    // The protagonist keeps a flag switched on since; every other record
    // gets back what was remembered.
    const bool after[4] = {true, false, true, true};
    for (int32_t slot = 0; slot < 4; ++slot) UserDataParty::getParty(slot)->stateFlag = before[slot];
    events().pushEvent(makeEvent({{0x7500007Bu, kEnd}}), 1);
    runUntilIdle();
    for (int32_t slot = 0; slot < 4; ++slot) UserDataParty::getParty(slot)->stateFlag = changed[slot];
    events().pushEvent(makeEvent({{0x7500007Cu, kEnd}}), 1);
    runUntilIdle();
    for (int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(UserDataParty::getParty(slot)->stateFlag, after[slot]) << slot;
    UserDataParty::reset();
}

TEST_F(EventRun, ItemCommandsOnTheContainerAndTheBasket) {
    ItemContainer& box = itembox::container();
    struct Case {
        int32_t remove, left;
        bool warned;
    } cases[] = {{1, 3, false}, {2, 2, false}, {3, 1, false}, {4, 0, false}, {9, 0, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.remove);
        box.reset();
        // Three units of item 6 (the middle one a stack of two) around one of item 7.
        ItemUnit* units = box.units();
        units[0] = ItemUnit(6);
        units[1] = ItemUnit(7);
        units[2] = ItemUnit(6);
        units[2].setNum(2);
        units[3] = ItemUnit(6);
        for (int i = 0; i < 4; ++i) units[i].setID(int16_t(100 + i));
        platform::DebugCapture capture;
        events().pushEvent(makeEvent({{0x77100005u, 6, uint32_t(k.remove), kEnd}}), 1);
        runUntilIdle();
        EXPECT_EQ(box.getItemNum(6), k.left);
        EXPECT_EQ(box.getItemNum(7), 1);
        EXPECT_EQ(capture.text().find("Event::eventMacroExecSet") != std::string::npos, k.warned);
    }
    box.reset();

    itembox::basket().setLimitSize(10);
    events().pushEvent(makeEvent({{0x77160006u, kEnd}}), 1);
    runUntilIdle();
    EXPECT_EQ(itembox::basket().getLimitSize(), 200);
}

TEST_F(EventRun, PartyCommandsGoThroughTheSquad) {
    PartyXml::deleteInstance();
    const std::vector<itemwriter::Row> parties = {
        {{"charaTag", "CHARA_KNIGHT"}}, {{"charaTag", "CHARA_HUNTER"}}, {{"charaTag", "CHARA_ALCHEMIST"}}};
    for (int i = 0; i < PartyXml::kFileCount; ++i)
        files.put(
            std::string("ROOT:") + PartyXml::kFiles[i] + ".e",
            itemwriter::encode(itemwriter::xmlTable(i == 0 ? parties : std::vector<itemwriter::Row>{})));
    ASSERT_TRUE(PartyXml::getInstance()->loadAll());
    UserDataParty::reset();
    UserDataParty::getParty(2)->level = 30;  // the leader (character 0)
    constexpr uint32_t kHunter = 2;
    events().pushEvent(makeEvent({{0x77110001u, kHunter, 0x77110008u, kHunter, 4, 0x7500008Cu, kHunter, 33, 7,
                                   0x7500008Cu, kHunter, 38, 7, 0x7711000Au, 1, 2, kEnd}}),
                       1);
    runUntilIdle();
    EXPECT_TRUE(Squad::isInSquad(1));
    EXPECT_NE(Squad::getBattleSlot(1), -1);
    const Party* hunter = UserDataParty::getParty(1);
    EXPECT_EQ(hunter->level, 5);
    EXPECT_EQ(hunter->exp, ExpTable::getPartyExp(5));
    EXPECT_EQ(hunter->param[33], 7);
    EXPECT_EQ(hunter->param[Party::kParamMaxHp], 7);  // recalculated from the bonus
    EXPECT_EQ(hunter->param[38], 0);
    EXPECT_EQ(UserDataParty::getParty(0)->level, 32);  // the leader's level + 2

    // A level below the present one is not taken.
    events().pushEvent(makeEvent({{0x7711000Au, 1, uint32_t(-5), kEnd}}), 1);
    runUntilIdle();
    EXPECT_EQ(UserDataParty::getParty(0)->level, 32);

    events().pushEvent(makeEvent({{0x77110002u, kHunter, kEnd}}), 1);
    runUntilIdle();
    EXPECT_FALSE(Squad::isInSquad(1));
    EXPECT_EQ(Squad::getBattleSlot(1), -1);
    UserDataParty::reset();
    PartyXml::deleteInstance();
}

}  // namespace

namespace {

using namespace eventfixture;

TEST(EventProcessTable, LookupsAndListsThatDoNotFitTheBuffer) {
    platform::DebugCapture capture;
    testsupport::EpdFile epd;
    epd.events = {{}, {{}, {}},
                  {}, {},
                  {}, {{0x75000065u, 1, 1, kEventMacroEnd}, {}, {0x75000066u, 1, 1, kEventMacroEnd}}};
    auto bytes = testsupport::writeEpd(epd);
    ASSERT_TRUE(EventProcessData::parse(bytes.data(), bytes.size()));
    EXPECT_EQ(EventProcessData::find(1, 0), nullptr);  // empty sub-entries are absent
    uint32_t out[8] = {};
    EventProcessData::getProcessSequence(5, 1, out, 8);
    EXPECT_EQ(out[0], kEventMacroEnd);
    EXPECT_EQ(capture.text().find("getProcessSequence"), std::string::npos);
    // Sub-ids are compared with the count of stored entries, not the largest.
    EventProcessData::getProcessSequence(5, 2, out, 8);
    EXPECT_EQ(out[0], 0x75000066u);
    EXPECT_NE(capture.text().find("EventProcessData::getProcessSequence"), std::string::npos);

    epd.events = {{std::vector<uint32_t>(EventProcessData::kMaxWords + 1, 0x75000004u)}};
    bytes = testsupport::writeEpd(epd);
    EXPECT_FALSE(EventProcessData::parse(bytes.data(), bytes.size()));
    epd.events = {{{0x75000004u, kEventMacroEnd}}};
    bytes = testsupport::writeEpd(epd);
    testsupport::patchEventWord(bytes, 8, 0x20000000);  // the list's word count
    EXPECT_FALSE(EventProcessData::parse(bytes.data(), bytes.size()));
    EventProcessData::destroy();
}

// Adds 1000 to every flag-add amount it meets, and counts the commands.
int gConverted = 0;
bool bumpFlagAdds(EventManager&, EventCommand& command) {
    ++gConverted;
    if (command[0] != 0x75000066u || command.size() < 3) return false;
    command[2] += 1000;
    return true;
}

TEST_F(EventRun, TagConversionFollowsNestedCallsOnce) {
    gConverted = 0;
    EventManager::setTagConverter(bumpFlagAdds);
    // 0 calls 1, 1 calls 2, 2 calls itself and 1 again.
    events().pushEvent(makeEvent({{0x75000066u, 1, 1, 0x77000001u, 1, kEnd},
                                  {0x75000066u, 1, 2, 0x77000001u, 2, kEnd},
                                  {0x75000066u, 1, 3, 0x77000001u, 2, 0x77000001u, 1, kEnd}}),
                       1);
    EventManager::setTagConverter(nullptr);
    EXPECT_EQ(gConverted, 7);
    EXPECT_TRUE(events().isEventExec());
    // Sequence 2 was converted once although it is reached twice; its calls
    // are cut here so that the event ends.
    std::vector<uint32_t>& two = events().getFrontEvent()->getData().findSequence(2)->commandListForEdit();
    EXPECT_EQ(two[2], 1003u);
    two = {two[0], two[1], two[2], kEnd};
    runUntilIdle();
    EXPECT_EQ(UserDataEvent::getEventFlag(1), 1001 + 1002 + 1003);
}

}  // namespace
