// The battle timeline over small registries: initial waits, empty cards,
// difficulty, the countdown with breaks and time cards, turn ends, and the
// cards' places, depths and animation queue on a recording HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "BtlTestChara.h"
#include "engine/core/Random.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/SkillUtil.h"
#include "game/battle/hud/BtlHudTurn.h"

namespace {

class RecordingTurnHud : public BtlHudTurn {
public:
    void setCardPos(bool party, std::int32_t card, const float p[3]) override {
        positions[{party, card}] = {p[0], p[1], p[2]};
    }
    void setCardAlpha(bool party, std::int32_t card, std::int32_t a) override {
        events.push_back("alpha " + std::to_string(party) + std::to_string(card) + " " + std::to_string(a));
    }
    void setCardUseCount(bool, std::int32_t, std::int32_t count) override { useCounts.push_back(count); }
    void setCardLook(bool, std::int32_t, std::int32_t look, bool on) override {
        if (on) looks.push_back(look);
    }
    void setPartyGauge(std::int32_t slot, float ratio, float) override { gauges[slot] = ratio; }
    std::map<std::pair<bool, std::int32_t>, std::vector<float>> positions;
    std::vector<std::string> events;
    std::vector<std::int32_t> useCounts;
    std::vector<std::int32_t> looks;
    std::map<std::int32_t, float> gauges;
};

class TurnLinks : public BtlTurnLinks {
public:
    std::int32_t getDifficulty() override { return difficulty; }
    bool isOrdinaryBattle() override { return ordinary; }
    std::int32_t difficulty = 1;
    bool ordinary = true;
};

struct BtlTurnMgrTest : ::testing::Test {
    void SetUp() override {
        randSeed(5489);
        turns.setLinks(&links);
        turns.initHud(&hud);
    }
    // A fighter on the field with the given speed; first: initiative 1000.
    TestChara* add(std::int32_t side, bool first = false) {
        auto* c = new TestChara(side);
        c->setPools(100, 100);
        c->updateAlive();
        c->setFlag(btl::STATE_ON_FIELD, true);
        c->setFlag(btl::STATE_FIRST, first);
        mgr.registChara(c);
        return c;
    }
    std::vector<float> emptyWaits(bool party) const {
        std::vector<float> out;
        for (const auto& t : turns.getTurns())
            if (t->isEmpty() && (t->partyRow != 0) == party) out.push_back(t->wait);
        std::sort(out.begin(), out.end());
        return out;
    }

    RecordingServices services;
    BtlCharaMgr mgr{nullptr};
    TurnLinks links;
    RecordingTurnHud hud;
    BtlTurnMgr turns{nullptr};
};

TEST_F(BtlTurnMgrTest, InitialWaitsFollowInitiativeAndEmptyCardsFillTheRows) {
    struct Row {
        std::int32_t party, monsters, difficulty;
        std::vector<float> partyEmpty, enemyEmpty;
    };
    const Row rows[] = {
        {3, 2, 1, {51.0f}, {101.0f, 151.0f}},
        {1, 1, 1, {51.0f, 101.0f, 151.0f}, {201.0f, 251.0f, 301.0f}},
        {4, 4, 1, {}, {}},
    };
    for (const Row& r : rows) {
        BtlCharaMgr local(nullptr);
        BtlTurnMgr order(nullptr);
        links.difficulty = r.difficulty;
        order.setLinks(&links);
        for (std::int32_t i = 0; i < r.party + r.monsters; ++i) {
            auto* c = new TestChara(i < r.party ? 0 : 1);
            c->setPools(100, 100);
            c->updateAlive();
            c->setFlag(btl::STATE_ON_FIELD, true);
            local.registChara(c);
        }
        order.init(&local, nullptr);
        std::vector<float> party, enemy;
        for (const auto& t : order.getTurns())
            if (t->isEmpty()) ((t->partyRow != 0) ? party : enemy).push_back(t->wait);
        std::sort(party.begin(), party.end());
        std::sort(enemy.begin(), enemy.end());
        EXPECT_EQ(party, r.partyEmpty) << r.party << "+" << r.monsters;
        EXPECT_EQ(enemy, r.enemyEmpty) << r.party << "+" << r.monsters;
        for (std::size_t i = 1; i < order.getTurns().size(); ++i)
            EXPECT_LE(order.getTurns()[i - 1]->wait, order.getTurns()[i]->wait);
    }
}

TEST_F(BtlTurnMgrTest, EqualInitiativeKeepsTheManagersOrder) {
    TestChara* a = add(0, true);
    TestChara* b = add(1, true);
    TestChara* c = add(0, true);
    turns.init(&mgr, nullptr);
    const float wa = turns.getTurnWait(a, false);
    const float wb = turns.getTurnWait(b, false);
    const float wc = turns.getTurnWait(c, false);
    EXPECT_GE(wa, 20.0f);
    EXPECT_LE(wa, 60.0f);
    EXPECT_GE(wb, 120.0f);
    EXPECT_LE(wb, 160.0f);
    EXPECT_GE(wc, 220.0f);
    EXPECT_LE(wc, 260.0f);
    // Serial numbers start at 0 with the first entry created.
    EXPECT_EQ(turns.getTurnSerial(a, false), 0);
}

TEST_F(BtlTurnMgrTest, DifficultyZeroGivesMonstersAWaitBonusAndSlowerTime) {
    links.difficulty = 0;
    TestChara* monster = add(1, true);
    turns.init(&mgr, nullptr);
    EXPECT_FLOAT_EQ(turns.getEnemyWaitBonus(), 100.0f);
    EXPECT_FLOAT_EQ(turns.getEnemyTimeScale(), 0.7f);
    const float w = turns.getTurnWait(monster, false);
    EXPECT_GE(w, 120.0f);
    EXPECT_LE(w, 160.0f);
    // The turn end adds the bonus before the clamp.
    turns.endTurn(turns.getTurnSerial(monster, false), 200.0f, -1, false);
    EXPECT_FLOAT_EQ(turns.getTurnWait(monster, false), 300.0f);
    turns.endTurn(turns.getTurnSerial(monster, false), 700.0f, -1, false);
    EXPECT_FLOAT_EQ(turns.getTurnWait(monster, false), 750.0f);
    // Monster time runs at 0.7.
    turns.advanceTime(1.0f);
    EXPECT_FLOAT_EQ(turns.getTurnWait(monster, false), 750.0f - 35.0f);

    // Battles outside the ordinary ones keep the neutral values.
    links.ordinary = false;
    turns.init(&mgr, nullptr);
    EXPECT_FLOAT_EQ(turns.getEnemyWaitBonus(), 0.0f);
    EXPECT_FLOAT_EQ(turns.getEnemyTimeScale(), 1.0f);
}

TEST_F(BtlTurnMgrTest, CountdownHandsReadyFightersOnAndABrokenFighterRecoversInstead) {
    TestChara* ready = add(0, true);
    TestChara* broken = add(1, true);
    turns.init(&mgr, nullptr);
    turns.clearTurnWait(ready);
    turns.clearTurnWait(broken);
    broken->setRawParam(btl::PARAM_BREAK, 0);
    std::vector<BtlTurnMgr::Ready> out;
    ASSERT_TRUE(turns.update(0.0f, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].charaId, ready->getBtlId());
    EXPECT_EQ(out[0].serial, turns.getTurnSerial(ready, false));
    // The break ended and the wait became 100.
    EXPECT_GE(broken->getRawParam(btl::PARAM_BREAK), 1);
    EXPECT_FLOAT_EQ(turns.getTurnWait(broken, false), 100.0f);
    EXPECT_FALSE(turns.isTurnReady(broken));
    EXPECT_TRUE(turns.isTurnReady(ready));

    // Locked entries do not count down; unlocking lets them go on.
    turns.lockTurn(turns.getTurnSerial(broken, false), BtlTurnMgr::getLockKind(2));
    turns.advanceTime(1.0f);
    EXPECT_FLOAT_EQ(turns.getTurnWait(broken, false), 100.0f);
    turns.unlockAll();
    turns.advanceTime(1.0f);
    EXPECT_FLOAT_EQ(turns.getTurnWait(broken, false), 50.0f);
}

TEST_F(BtlTurnMgrTest, TimeCardsSpreadOverTheTimelineAndIgnoreTheCastersBreak) {
    TestChara* caster = add(1, true);
    add(0, true);
    turns.init(&mgr, nullptr);
    SkillUtil::TimeCardRecord record{1, 278, {0, 0, 0, 0, 0, 2, 3, 228}, -1, 0};
    turns.addDot(caster, &record, 5, -1, 2, 3, nullptr);
    std::vector<float> cards;
    for (const auto& t : turns.getTurns())
        if (t->timeCard) cards.push_back(t->wait);
    EXPECT_EQ(cards, (std::vector<float>{187.5f, 375.0f, 562.5f}));
    EXPECT_EQ(turns.countTimeCards(1), 3);
    EXPECT_EQ(turns.countTimeCards(0), 0);
    EXPECT_EQ(turns.countTimeCardsById(228), 3);
    EXPECT_TRUE(turns.isTimeCardFull(1));  // 4 - 1 living monster

    turns.getTurn(caster)->setWait(500.0f);
    caster->setRawParam(btl::PARAM_BREAK, 0);
    turns.advanceTime(1.0f);
    cards.clear();
    for (const auto& t : turns.getTurns())
        if (t->timeCard) cards.push_back(t->wait);
    EXPECT_EQ(cards, (std::vector<float>{137.5f, 325.0f, 512.5f}));
    EXPECT_FLOAT_EQ(turns.getTurnWait(caster, false), 462.5f);

    // A card's uses run out at its turn ends; the card is released in place.
    BtlTurn* first = turns.getTurn(caster, true);
    ASSERT_NE(first, nullptr);
    const float at = first->wait;
    turns.endTurn(first->serial, 100.0f, -1, false);
    turns.endTurn(first->serial, 100.0f, -1, false);
    EXPECT_TRUE(first->isEmpty());
    EXPECT_FLOAT_EQ(first->wait, 100.0f);
    (void)at;
    EXPECT_EQ(turns.countTimeCards(1), 2);
    turns.removeTimeCards(-1);
    EXPECT_EQ(turns.countTimeCards(-1), 0);
}

TEST_F(BtlTurnMgrTest, PartyTimeCardsAreLimitedToOne) {
    TestChara* caster = add(0, true);
    turns.init(&mgr, nullptr);
    SkillUtil::TimeCardRecord record{1, 278, {0, 0, 0, 0, 0, 1, 2, 228}, -1, 0};
    turns.addDot(caster, &record, 5, -1, 1, 2, nullptr);
    // The second card found the side full and released the first.
    EXPECT_EQ(turns.countTimeCards(0), 1);
    DiagCapture diag;
    turns.addDot(caster, &record, -1, -1, 1, 1, nullptr);
    EXPECT_TRUE(diag.contains("Time card skill is not registered."));
}

TEST_F(BtlTurnMgrTest, CardsStandOnTheirRowsPathWithDepthsMeetingInTheMiddle) {
    struct Place {
        bool party;
        float wait, x, y;
    };
    const Place places[] = {
        {true, 750.0f, 473.0f, 639.0f}, {true, 375.0f, 542.5f, 639.0f}, {true, 0.0f, 612.0f, 639.0f},
        {false, 0.0f, 655.0f, 637.0f},  {false, 750.0f, 797.0f, 637.0f},
    };
    for (const Place& p : places) {
        float x, y, s;
        BtlTurn::calcPlace(p.party, p.wait, &x, &y, &s);
        EXPECT_FLOAT_EQ(x, p.x) << p.party << " " << p.wait;
        EXPECT_FLOAT_EQ(y, p.y);
        EXPECT_FLOAT_EQ(s, 1.0f);
    }
    struct Depth {
        float x, z;
        bool reported;
    };
    const Depth depths[] = {{634.0f, -3.0f, false}, {473.0f, -2.0f, false}, {811.0f, -2.0f, false},
                            {900.0f, -2.0f, true},  {400.0f, -2.0f, true}};
    for (const Depth& d : depths) {
        DiagCapture diag;
        EXPECT_FLOAT_EQ(BtlTurn::getZPosition(d.x), d.z) << d.x;
        EXPECT_EQ(diag.contains("BtlTurn::getZPosition"), d.reported) << d.x;
    }
    // place() hands the HUD the card's position and depth.
    TestChara* member = add(0, true);
    turns.init(&mgr, nullptr);
    BtlTurn* t = turns.getTurn(member);
    t->setWait(375.0f);
    t->place();
    const std::vector<float>& hudPos = hud.positions[{true, std::int32_t(t->cardNo)}];
    ASSERT_EQ(hudPos.size(), 3u);
    EXPECT_FLOAT_EQ(hudPos[0], 542.5f);
    EXPECT_FLOAT_EQ(hudPos[2], BtlTurn::getZPosition(542.5f));
}

TEST_F(BtlTurnMgrTest, AnimationQueueWaitsForTheMovementBeforeTheFade) {
    BtlTurn card(&turns, &hud, true, 0, false, -1, 750.0f, -1, -1);
    card.place();
    card.moveIn(0.25f, 600, 639);
    card.pushAnim(BtlTurn::ANIM_WAIT_MOVE, 0.0f);
    card.fadeTo(0.5f, 255, 0);
    hud.events.clear();
    card.update(0.1f);
    EXPECT_TRUE(hud.events.empty());
    EXPECT_TRUE(card.isMoving());
    std::int32_t x = 0, y = 0;
    card.getPos(&x, &y);
    EXPECT_EQ(x, 600);  // the end of the running move
    card.update(0.2f);
    card.update(0.0f);
    EXPECT_FALSE(card.isMoving());
    ASSERT_FALSE(hud.events.empty());
    EXPECT_EQ(hud.events.front(), "alpha 10 255");
    card.update(0.5f);
    card.update(0.0f);
    EXPECT_EQ(card.alpha, 0);
    EXPECT_TRUE(card.anims.empty());
}

TEST_F(BtlTurnMgrTest, JoiningCharacterTakesAFreeCardAndSlidesIn) {
    // The slide-in starts left of the row, outside the depth range.
    DiagCapture outside;
    add(0, true);
    turns.init(&mgr, nullptr);
    TestChara* joining = add(0, false);
    turns.addChara(joining, 200.0f);
    BtlTurn* t = turns.getTurn(joining);
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->wait, 200.0f);
    EXPECT_FALSE(t->anims.empty());
    for (std::int32_t i = 0; i < 10; ++i) t->update(0.05f);
    EXPECT_TRUE(t->anims.empty());
    float x, y, s;
    BtlTurn::calcPlace(true, 200.0f, &x, &y, &s);
    EXPECT_FLOAT_EQ(t->pos[0], static_cast<float>(static_cast<std::int32_t>(x)));

    // A full row reports and changes nothing.
    for (std::int32_t i = 0; i < 2; ++i) turns.addChara(add(0, false), 10.0f);
    DiagCapture diag;
    turns.addChara(add(0, false), 10.0f);
    EXPECT_TRUE(diag.contains("BtlTurnMgr::addChara"));
}

TEST_F(BtlTurnMgrTest, DefeatEmptiesAMonsterCardInPlaceAndMarksAPartyCard) {
    TestChara* member = add(0, true);
    TestChara* monster = add(1, true);
    turns.init(&mgr, nullptr);
    BtlTurn* card = turns.getTurn(monster);
    const float wait = card->wait;
    turns.resetCharaTurn(monster);
    EXPECT_TRUE(card->isEmpty());
    EXPECT_FLOAT_EQ(card->wait, wait);
    EXPECT_EQ(turns.getTurn(monster), nullptr);
    turns.resetCharaTurn(member);
    EXPECT_NE(turns.getTurn(member), nullptr);
    EXPECT_NE(std::find(hud.looks.begin(), hud.looks.end(), BtlHudTurn::LOOK_KNOCKED_OUT), hud.looks.end());
}

}  // namespace
