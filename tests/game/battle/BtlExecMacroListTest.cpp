// The performance starter's revival, defeat, camera and screen lists and its
// item performances (use, return and effect with their tables).
#include <algorithm>

#include "game/battle/BtlActionFixture.h"
#include "game/battle/BtlXml.h"
#include "game/data/ConvertTagName.h"
#include "game/effect/PostEffectManager.h"
#include "game/item/ItemUnit.h"
#include "support/BtlTableWriter.h"

namespace {

using namespace actiontest;

// First words of the logged lines, in order.
std::vector<std::string> heads(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const std::string& line : log) out.push_back(line.substr(0, line.find(' ')));
    return out;
}

class MacroListTest : public ActionFlowTest {
protected:
    void SetUp() override {
        ActionFlowTest::SetUp();
        hero = add(0, 0.0f, 0.0f);
        slime = add(1, 0.0f, 500.0f);
    }
    void TearDown() override {
        BtlXml::deleteInstance();
        ActionFlowTest::TearDown();
    }
    void addBattleMode() { modes->stackCondPush(1, new GameModeBase(modes.get(), 1)); }
    void pump() {
        for (int i = 0; i < 5; ++i) modes->animate(kFrame);
    }
    Fighter* hero = nullptr;
    Fighter* slime = nullptr;
};

TEST_F(MacroListTest, RevivalRunsTheMotionAtOnceBetweenItsTwoEvents) {
    BtlExecMacro::autoReviveMacro(hero);
    // The revival motion runs at once; the camera and effect event and the
    // closing wait run with the events.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "7300002D 10063");
    EXPECT_NE(std::find(log.begin(), log.end(), "7300002C 10063 1032 -1 0"), log.end());
    const std::size_t atOnce = log.size();
    pump();
    const std::vector<std::string> later(log.begin() + std::ptrdiff_t(atOnce), log.end());
    const std::vector<std::string> expected{"74000001", "74000007", "74000003", "73000076",
                                            "73000076", "73000076", "73000045", "73000001"};
    EXPECT_EQ(heads(later), expected);
    EXPECT_EQ(later[6].substr(0, 29), "73000045 10063 0 0 1176 1 100");
}

TEST_F(MacroListTest, AMonsterRevivesWithoutThePartysCameraAndSounds) {
    BtlExecMacro::autoReviveMacro(slime);
    EXPECT_TRUE(log.empty());
    pump();
    EXPECT_EQ(heads(log), std::vector<std::string>{"73000001"});
}

TEST_F(MacroListTest, DefeatListsDifferForPartyAndMonsters) {
    BtlExecMacro::deadMacro(hero);
    EXPECT_EQ(log, (std::vector<std::string>{"7300002D 10063", "730000D4 10063 1", "7300002C 10063 1030 -1 0",
                                             "7300002C 10063 1031 -1 0"}));
    log.clear();
    BtlExecMacro::deadMacro(slime);
    // The monster idles, fades and disappears.
    const std::vector<std::string> tail(log.end() - 4, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"73000033 10063 200 60 60 60 30 3", "73000034 10063",
                                              "73000033 10063 200 60 60 0 30 1", "73000037 10063 0"}));
    EXPECT_EQ(log.front(), "7300002D 10063");

    // The motion reset is for the living only, and reserves the pose.
    log.clear();
    slime->setFlag(btl::STATE_ALIVE, false);
    BtlExecMacro::motionResetMacro(slime);
    EXPECT_TRUE(log.empty());
    const int reserves = hero->model.reserveRequests;
    BtlExecMacro::motionResetMacro(hero);
    EXPECT_EQ(heads(log), (std::vector<std::string>{"73000022", "73000026", "73000027"}));
    EXPECT_EQ(log[0], "73000022 10063 1000 -1 1800 -1");
    EXPECT_EQ(hero->model.reserveRequests, reserves + 1);
    EXPECT_FLOAT_EQ(hero->model.reserveBlend, 1.0f);
}

TEST_F(MacroListTest, CameraAndScreenLists) {
    BtlExecMacro::breakCameraMacro();
    EXPECT_EQ(log, std::vector<std::string>{"7400000B"});
    log.clear();
    BtlExecMacro::quakeMacro();
    EXPECT_TRUE(log.empty());
    pump();
    EXPECT_EQ(log, (std::vector<std::string>{"74000001 7", "74000024 20 6 2200 150 60 0 1",
                                             "74000024 21 7 2200 150 60 0 1", "74000029 20 0 150 0",
                                             "74000029 21 0 150 0"}));

    // The control change replaces the post effects of its id only.
    PostEffectManager* post = modes->getPostEffectManager();
    ASSERT_NE(post, nullptr);
    BtlExecMacro::addPostEffect(3, 1, 50, 9);
    post->addPostEffect(8, 0, 0, BtlExecMacro::kControlChangePostEffectId, 0, 0, 0);
    BtlExecMacro::controlChangeMacro();
    ASSERT_EQ(post->getPostEffects().size(), 1u);
    const PostEffectManager::Entry& kept = post->getPostEffects().front();
    EXPECT_EQ(std::vector<std::int32_t>({kept.type, kept.a, kept.value, kept.id, kept.b, kept.c, kept.d}),
              (std::vector<std::int32_t>{3, 1, 50, -1, 9, 0, 0}));
}

// Item performances: the item's row names the performer and the kinds of the
// party member's use table; the performances are numbered by the common
// performance tags.
class ItemMacroTest : public MacroListTest {
protected:
    static constexpr int kUse = 10, kFinish = 11, kEffect = 12, kCamera = 13;
    void SetUp() override {
        MacroListTest::SetUp();
        item = ItemUnit(convertTagName::convertItem("ITEM_MAT_LIQUID_001"));
        ASSERT_GE(item.getItemTag(), 0);
        const std::string party = BtlExecMacro::getPerformerTag(0, hero->getCharaIndex());
        put(BtlXml::kItemMacro, {btlwriter::itemMacro("ITEM_MAT_LIQUID_001", tag(kEffect),
                                                      "ITEM_RUSH_CAMERA_MACRO_KIND_PARTY_ALL")});
        put(BtlXml::kPartyItemUseMacro, {btlwriter::partyMacro(party, {{0, tag(kUse)}, {1, tag(kFinish)}})});
        ASSERT_TRUE(BtlXml::getInstance()->loadItemMacro());
        ASSERT_TRUE(BtlXml::getInstance()->loadPartyItemUseMacro());
        for (int n : {kUse, kFinish, kEffect, kCamera})
            putPerformance(std::string("skill/") + tag(n) + ".ebd", {kMark, std::uint32_t(n), kEnd});
        addBattleMode();
        battle.getCharaMgr()->setRefChara(10000, hero);
        battle.getCharaMgr()->setRefChara(10001, slime);
    }
    static std::string tag(int n) { return BtlExecMacro::getSkillMacroTagName(n); }
    void put(std::int32_t kind, const std::vector<btlwriter::Row>& rows) {
        files.put(BtlXml::getFilePath(kind) + ".e", enemytest::encoded(itemwriter::xmlTable(rows)));
    }
    void putCameras(const std::string& macro) {
        put(BtlXml::kItemRushCameraMacro, std::vector<btlwriter::Row>(4, btlwriter::rushCamera({macro})));
        ASSERT_TRUE(BtlXml::getInstance()->loadItemRushCameraMacro());
    }
    ItemUnit item;
};

TEST_F(ItemMacroTest, TheUsePerformanceSpawnsItsPerformerAndEndsOnTheActor) {
    BtlExecMacro::itemUseMacroDirect(&item, false);
    BtlChara* performer = hero->getChild(BtlExecMacro::kItemPerformerSlot);
    ASSERT_NE(performer, nullptr);
    EXPECT_EQ(performer->getBtlCharaType(), 2);
    // Waited for: the performer is set, the use plays, the item end follows.
    EXPECT_EQ(log, (std::vector<std::string>{"default " + std::to_string(performer->getBtlId()), "mark 10",
                                             "730000C0 10000"}));
    log.clear();
    BtlExecMacro::itemUseReturnMacroDirect(&item, true);
    EXPECT_EQ(log, std::vector<std::string>{"mark 11"});

    // A monster actor or an item without a row is refused.
    log.clear();
    battle.getCharaMgr()->setRefChara(10000, slime);
    BtlExecMacro::itemUseMacroDirect(&item, false);
    battle.getCharaMgr()->setRefChara(10000, hero);
    const ItemUnit other(convertTagName::convertItem("ITEM_GEN_0908"));
    BtlExecMacro::itemUseMacroDirect(&other, false);
    pump();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(fieldtest::countOf(fieldtest::capturedLog(), "BtlExecMacro::itemUseMacroDirect"), 2);
}

TEST_F(ItemMacroTest, TheEffectPerformancePlaysThePendingNumberThenTheItemsEffect) {
    putPerformance(BtlExecMacro::numberedPath(BtlExecMacro::getPerformerTag(0, 0), 7), {kMark, 7, kEnd});
    hero->setPendingMacro(7);
    BtlExecMacro::setItemUseFlag(true);
    BtlExecMacro::itemEffectMacroDirect(&item, 0, nullptr, true, false);
    EXPECT_EQ(log, (std::vector<std::string>{"mark 7", "mark 12", "730000C0 10000"}));
    EXPECT_EQ(hero->getPendingMacro(), -1);
    EXPECT_FALSE(BtlExecMacro::getItemUseFlag());

    // In an item rush the camera of the row's kind comes first; a path
    // given replaces the effect performance.
    log.clear();
    putCameras(tag(kCamera));
    putPerformance("skill/OWN.ebd", {kMark, 99, kEnd});
    BtlExecMacro::itemEffectMacroDirect(&item, 0, "skill/OWN.ebd", true, true);
    EXPECT_EQ(log, (std::vector<std::string>{"mark 13", "mark 99", "730000C0 10000"}));

    // A kind without cameras is reported and the effect still plays.
    log.clear();
    putCameras("");
    BtlExecMacro::itemEffectMacroDirect(&item, 0, nullptr, true, true);
    EXPECT_EQ(log, (std::vector<std::string>{"mark 12", "730000C0 10000"}));
    EXPECT_NE(fieldtest::capturedLog().find("BtlExecMacro::itemEffectMacroDirect"), std::string::npos);
}

}  // namespace
