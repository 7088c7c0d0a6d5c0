// Action orders: the level a draw chooses, orders issued to the controlled
// character, fulfilled with the order skill and used up, their turns and
// holds, and the orders dropped or passed on when control changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BtlTestChara.h"
#include "engine/core/Random.h"
#include "game/battle/BtlActionOrderMgr.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/hud/BtlHudActionOrder.h"
#include "support/TableFixture.h"
#include "game/data/party/PartyDataManager.h"
#include "game/data/party/PartyXml.h"
#include "game/save/UserDataEvent.h"
#include "support/ItemTableWriter.h"

namespace {

using itemwriter::Row;

TEST(ActionOrderLevels, ADrawWalksTheThreeLevelRates) {
    struct Case {
        std::int32_t rates[3];
        std::int32_t draw;
        std::int32_t level;
    };
    const Case cases[] = {
        {{30, 30, 40}, 45, 1}, {{30, 30, 40}, 0, 0},  {{30, 30, 40}, 29, 0}, {{30, 30, 40}, 60, 2},
        {{30, 30, 40}, 99, 2}, {{0, 0, 0}, 0, -1},    {{0, 0, 0}, 99, -1},   {{10, 0, 0}, 10, -1},
        {{0, 0, 100}, 0, 2},   {{50, 50, 0}, 99, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BtlActionOrderCharaData::chooseLevel(c.rates, c.draw), c.level) << "draw " << c.draw;
}

// A party member with its own order data.
class OrderMember : public TestChara {
public:
    explicit OrderMember(std::int32_t partyIndex) : TestChara(0) {
        setCharaIndex(partyIndex);
        setFlag(btl::STATE_ALIVE, true);
        setFlag(btl::STATE_ON_FIELD, true);
        setPools(100, 100);
    }
    void makeOrderData() { data = std::make_unique<BtlActionOrderCharaData>(nullptr, this); }
    void* getActionOrderData() override { return data.get(); }
    bool hasActionOrderData(std::int32_t skill) const override { return skill == 2 || skill == 3; }
    bool canUseSkill(std::int32_t i) const override { return i >= 0 && i != barred; }
    BtlActionOrderCharaData& order() { return *data; }

    std::unique_ptr<BtlActionOrderCharaData> data;
    std::int32_t barred = -1;
};

class OrderLinks : public BtlActionOrderLinks {
public:
    bool isInputBlocked() override { return blocked; }
    BtlChara* getControlChara() override { return control; }
    BtlChara* getCommandChara() override { return target; }
    void playOrderVoice(BtlChara* member, BtlChara* receiver) override { voices.push_back({member, receiver}); }
    bool blocked = false;
    BtlChara* control = nullptr;
    BtlChara* target = nullptr;
    std::vector<std::pair<BtlChara*, BtlChara*>> voices;
};

class SerialServices : public BtlActionServices {
public:
    SerialServices() { previous = BtlActionServices::install(this); }
    ~SerialServices() override { BtlActionServices::install(previous); }
    std::int32_t getTurnSerial(BtlChara*) override { return serial; }
    BtlActionServices* previous;
    std::int32_t serial = 9;
};

class ActionOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The knight (party index 1) has two orders for the alchemist
        // (party index 0): skill 2, once per battle, on level 0 whenever
        // given, fulfilled by any item use; skill 3, strong, twice, on
        // level 1, fulfilled by a skill that breaks.
        Row first = {{"party_tag", "PARTY_KNIGHT"},           {"skill_no", "2"},
                     {"order_rate", "100"},                   {"order_use_num", "1"},
                     {"order_kind", "ACTION_ORDER_KIND_NORMAL"}, {"rate00", "100"},
                     {"orderCondTag00", "ACTION_ORDER_COND_DATA_GEN_000"}};
        Row second = {{"skill_no", "3"},
                      {"order_rate", "100"},
                      {"order_use_num", "2"},
                      {"order_kind", "ACTION_ORDER_KIND_STRONG"},
                      {"rate01", "100"},
                      {"orderCondTag01", "ACTION_ORDER_COND_DATA_GEN_001"}};
        std::vector<std::vector<Row>> files(PartyXml::kFileCount);
        files[6] = {first, second};
        files[7] = {{{"cond_tag00", "ACTION_ORDER_COND_USE_ITEM"}},
                    {{"cond_tag00", "ACTION_ORDER_COND_USE_SKILL"}, {"cond_tag01", "ACTION_ORDER_COND_ENEMY_BREAK"}}};
        for (int i = 0; i < PartyXml::kFileCount; ++i)
            reader.put(std::string("ROOT:") + PartyXml::kFiles[i] + ".e",
                       itemwriter::encode(itemwriter::xmlTable(files[std::size_t(i)])));
        PartyXml::deleteInstance();
        ASSERT_TRUE(PartyXml::getInstance()->loadAll());
        UserDataEvent::setExecFlag(BtlActionOrderMgr::kEventFlag, 1);
        randSeed(1);

        alchemist.makeOrderData();
        knight.makeOrderData();
        links.control = &alchemist;
        links.target = &slime;
        mgr.setLinks(&links);
        mgr.setup(&hud);
        mgr.init({&alchemist, &knight});
    }
    void TearDown() override {
        UserDataEvent::setExecFlag(BtlActionOrderMgr::kEventFlag, 0);
        PartyXml::deleteInstance();
    }
    // The knight's own turns end until its hold has run out.
    void passHold() {
        for (int i = 0; i < 6; ++i) mgr.turnEndUpdate(2, &knight, false, false);
    }

    tablefixture::MemoryReader reader;
    RecordingServices services;
    DiagCapture diag;
    SerialServices serials;
    OrderLinks links;
    BtlHudActionOrder hud;
    OrderMember alchemist{0};
    OrderMember knight{1};
    TestChara slime{1};
    BtlActionOrderMgr mgr{nullptr};
};

TEST_F(ActionOrderTest, AnOrderIsIssuedFulfilledWithItsSkillAndUsedUp) {
    ASSERT_EQ(mgr.getMembers().size(), 1u);  // the alchemist gives no orders
    EXPECT_EQ(knight.order().getRecords().size(), 2u);
    // A fresh battle holds orders back for two of the member's turns.
    mgr.onAction(&alchemist, 1, false);
    EXPECT_FALSE(knight.order().hasCurrent());
    passHold();
    mgr.onAction(&alchemist, 1, false);
    ASSERT_TRUE(knight.order().hasCurrent());
    const BtlActionOrderActiveData& order = knight.order().getCurrent();
    EXPECT_EQ(order.orderData->skillNo, 2);
    EXPECT_EQ(order.condId, 0);
    EXPECT_EQ(order.turnsLeft, 2);
    EXPECT_EQ(order.targetIndex, 0);
    EXPECT_TRUE(knight.order().isStrongGiven());
    EXPECT_EQ(hud.lines.count(&knight), 1u);
    EXPECT_EQ(services.sounds, std::vector<std::int32_t>{BtlActionOrderMgr::kIssueSound});
    ASSERT_EQ(links.voices.size(), 1u);

    // Acting counts the order's turns down; a skill does not fulfil an
    // item order, a plain attack is never looked at.
    mgr.addActed(&alchemist);
    EXPECT_EQ(order.turnsLeft, 1);
    mgr.checkOrder(&alchemist, 2, 1);
    mgr.checkOrder(&alchemist, 2, 0);
    mgr.checkOrder(&knight, 1, 0);  // not the controlled character
    EXPECT_TRUE(knight.order().hasCurrent());

    mgr.checkOrder(&alchemist, 1, 0);
    EXPECT_FALSE(knight.order().hasCurrent());
    EXPECT_TRUE(knight.order().isCompleted());
    EXPECT_EQ(knight.order().getRecords()[0].usesLeft, 0);
    EXPECT_EQ(order.holdTurns, 5);
    EXPECT_EQ(mgr.getLastFulfilled(), &alchemist);
    EXPECT_EQ(services.sounds.back(), BtlActionOrderMgr::kCompleteSound);
    EXPECT_EQ(hud.completions.count(&knight), 1u);
    // The order skill is queued for the knight against the command target.
    const auto& queued = knight.getActionMgr()->getOrderList();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued.front().kind, std::uint32_t(btl::CMD_SKILL));
    EXPECT_EQ(queued.front().id, 2u);
    EXPECT_EQ(queued.front().target, &slime);
    EXPECT_EQ(queued.front().turnSerial, 9);

    // The once-per-battle order is not chosen again: only the other is left.
    for (int i = 0; i < 8; ++i) {
        const PartyActionOrderData* next = knight.order().selectOrderData(1);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->skillNo, 3);
    }
}

TEST_F(ActionOrderTest, OrdersRunOutAfterTwoTurnsAndWaitWhileInputIsBlocked) {
    passHold();
    mgr.onAction(&alchemist, 1, false);
    ASSERT_TRUE(knight.order().hasCurrent());
    mgr.addActed(&alchemist);
    mgr.turnEndUpdate(2, &alchemist, false, false);
    EXPECT_TRUE(knight.order().hasCurrent());  // one turn left
    mgr.addActed(&alchemist);
    EXPECT_EQ(knight.order().getCurrent().turnsLeft, 0);
    mgr.turnEndUpdate(2, &alchemist, false, false);
    EXPECT_FALSE(knight.order().hasCurrent());
    EXPECT_EQ(knight.order().getCurrent().holdTurns, 5);
    EXPECT_EQ(hud.lines.count(&knight), 0u);

    // While the command input is blocked the timing waits for a turn end.
    passHold();
    links.blocked = true;
    mgr.onAction(&alchemist, 1, false);
    EXPECT_FALSE(knight.order().hasCurrent());
    EXPECT_EQ(mgr.getPendingTiming(), 1);
    mgr.turnEndUpdate(2, &slime, true, false);
    EXPECT_TRUE(knight.order().hasCurrent());
    EXPECT_EQ(mgr.getPendingTiming(), -1);
    mgr.onAction(&alchemist, 7, false);
    mgr.turnEndUpdate(2, &slime, true, false);
    EXPECT_TRUE(diag.contains("BtlActionOrderMgr::turnEndUpdate"));

    // An order given by a command skips the first check after it.
    links.blocked = false;
    mgr.cancelAll();
    passHold();
    ASSERT_TRUE(knight.order().issueOrder(&alchemist, true, 0));
    mgr.addActed(&alchemist);
    EXPECT_FALSE(knight.order().checkCond(&alchemist, 2, 3));
    alchemist.setFlag(btl::STATE_BREAK_MARK, true);
    EXPECT_TRUE(knight.order().checkCond(&alchemist, 2, 3));
}

TEST_F(ActionOrderTest, AChangeOfControlPassesOrDropsTheOrders) {
    passHold();
    mgr.onAction(&alchemist, 1, false);
    ASSERT_TRUE(knight.order().hasCurrent());
    // Control goes from the alchemist to the knight: the knight's own order
    // is dropped; the alchemist gives none (it has no orders).
    EXPECT_FALSE(mgr.setCharaChangeActionOrder(&knight, &knight));
    EXPECT_FALSE(mgr.setCharaChangeActionOrder(nullptr, &alchemist));
    EXPECT_TRUE(mgr.setCharaChangeActionOrder(&knight, &alchemist));
    EXPECT_FALSE(knight.order().hasCurrent());

    // A flagless change without characters drops every order with hold 1.
    passHold();
    mgr.onAction(&alchemist, 1, false);
    ASSERT_TRUE(knight.order().hasCurrent());
    mgr.addActed(&alchemist);
    mgr.cancelAll();
    EXPECT_FALSE(knight.order().hasCurrent());
    EXPECT_EQ(knight.order().getCurrent().holdTurns, 1);
    EXPECT_FALSE(mgr.isActed(&alchemist));
    // With the flag the acted list follows the change instead.
    mgr.addActed(&alchemist);
    mgr.onCharaChange(true, &knight, &alchemist);
    EXPECT_FALSE(mgr.isActed(&alchemist));
    EXPECT_TRUE(mgr.isActed(&knight));

    // Before story event 28 nothing is ever issued.
    UserDataEvent::setExecFlag(BtlActionOrderMgr::kEventFlag, 0);
    BtlActionOrderMgr locked(nullptr);
    locked.setLinks(&links);
    locked.setup(&hud);
    locked.init({&alchemist, &knight});
    EXPECT_TRUE(locked.getMembers().empty());
}

TEST_F(ActionOrderTest, UnusableOrderSkillsAreNotGiven) {
    knight.barred = 2;
    knight.barred = 3;
    passHold();
    mgr.onAction(&alchemist, 1, false);
    EXPECT_TRUE(knight.order().hasCurrent());  // skill 2 still usable
    mgr.cancelAll();
    passHold();
    // Both order skills barred: no candidate, no order.
    class Barred : public OrderMember {
    public:
        Barred() : OrderMember(1) {}
        bool canUseSkill(std::int32_t) const override { return false; }
    } barred;
    barred.makeOrderData();
    EXPECT_FALSE(barred.order().issueOrder(&alchemist, false, 0));
    // A receiver that is not a living party member gets nothing.
    EXPECT_FALSE(knight.order().issueOrder(&slime, false, 0));
    alchemist.setFlag(btl::STATE_ALIVE, false);
    EXPECT_FALSE(knight.order().issueOrder(&alchemist, false, 0));
}

}  // namespace

namespace {

// A member that answered an order stays busy, and gives no new order, until
// a turn end finds its order skill done.
TEST_F(ActionOrderTest, AMemberThatAnsweredStaysBusyUntilATurnEndFindsItsActionsDone) {
    passHold();
    mgr.onAction(&alchemist, 1, false);
    ASSERT_TRUE(knight.order().hasCurrent());
    mgr.addActed(&alchemist);
    mgr.checkOrder(&alchemist, 1, 0);
    ASSERT_EQ(knight.getActionMgr()->getOrderList().size(), 1u);
    EXPECT_TRUE(knight.order().isBusyMarked());

    knight.getActionMgr()->changeChargeEffect();  // the order skill has run
    ASSERT_TRUE(knight.getActionMgr()->getOrderList().empty());
    mgr.onAction(&alchemist, 2, false);  // timing 2 ignores the hold
    EXPECT_FALSE(knight.order().hasCurrent());

    mgr.turnEndUpdate(2, &slime, false, false);
    EXPECT_FALSE(knight.order().isBusyMarked());
    mgr.onAction(&alchemist, 2, false);
    EXPECT_TRUE(knight.order().hasCurrent());
}

}  // namespace
