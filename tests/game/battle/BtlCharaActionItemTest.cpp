// An item action over the item tables: its range and wait from the use data
// and the item's effects, what using it costs the actor, and its core slot.
#include <gtest/gtest.h>

#include "BtlTestChara.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlCharaAction.h"
#include "game/battle/BtlTargetMgr.h"
#include "game/battle/BtlStatusEffect.h"
#include "game/data/ConvertTagName.h"
#include "game/item/ItemTestFixture.h"
#include "game/item/ItemUnit.h"

namespace {

constexpr int kActionItemBomb = 1;
// Effect rows: 7 sets the range to 6, 8 to 2, 9 to 9 (refused), 10 costs 30%
// of the maximum HP, 11 uses 10 action points (second value 40).
constexpr int kRangeAll = 7, kRangeTwo = 8, kRangeBad = 9, kConsume = 10, kApUse = 11;
constexpr int kRevive = 12, kLevelRevive = 13;

class ActionPointServices : public BtlActionServices {
public:
    ActionPointServices() { previous = BtlActionServices::install(this); }
    ~ActionPointServices() override { BtlActionServices::install(previous); }
    std::int32_t getActionPoints() override { return points; }
    void spendActionPoints(std::int32_t n) override { spent.push_back(n); }
    void showActionMessage(BtlChara*, std::int32_t kind, std::int32_t id) override { messages.push_back({kind, id}); }
    bool isItemMessageOff() override { return messagesOff; }
    BtlActionServices* previous;
    std::int32_t points = 0;
    bool messagesOff = false;
    std::vector<std::int32_t> spent;
    std::vector<std::pair<std::int32_t, std::int32_t>> messages;
};

class ItemActionTest : public itemtest::ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        BtlStatus::clearTable();
        tables.table[ItemXml::kSlotItemData][kActionItemBomb] = {
            {"kindTag", "ITEM_KIND_ATTACK"}, {"lv", "5"}, {"cat_0", "ITEM_CATEGORY_POISON"}};
        tables.table[ItemXml::kSlotUse] = {
            {{"ItemTag", "ITEM_GEN_0001"}, {"EffRange", "RANGE_RANGE_SMALL"}, {"WtCost", "200"}}};
        auto effect = [this](int row, const char* act, const char* v0, const char* v1) {
            tables.table[ItemXml::kSlotEffect][row] = {{"actTag_0", act}, {"min_1_0", v0}, {"max_1_0", v0},
                                                       {"min_2_0", v1}, {"max_2_0", v1}};
        };
        effect(kRangeAll, "ACT_ITEM_CHANGERANGE", "6", "0");
        effect(kRangeTwo, "ACT_ITEM_CHANGERANGE", "2", "0");
        effect(kRangeBad, "ACT_ITEM_CHANGERANGE", "9", "0");
        effect(kConsume, "ACT_CONSUME_HP", "30", "0");
        effect(kApUse, "ACT_AP_USE", "10", "40");
        effect(kRevive, "ACT_CURE_REVIVE", "50", "0");
        effect(kLevelRevive, "ACT_TACTICS_LV_REVIVE", "30", "3");
        ASSERT_TRUE(load());
        actor.setPools(100, 1000);
        actor.updateAlive();
    }
    ItemUnit bomb(std::initializer_list<int> effects) {
        ItemUnit u(kActionItemBomb);
        u.clearEff(true);
        std::uint32_t slot = 0;
        for (int e : effects) u.setEff(slot++, e, false);
        return u;
    }
    RecordingServices charaServices;
    ActionPointServices services;
    TestChara actor{0};
};

TEST_F(ItemActionTest, RangeChangeEffectsReplaceTheUseDataRange) {
    const ItemUnit plain = bomb({});
    EXPECT_EQ(BtlCharaActionItem::getRangeDirect(&plain), 1);
    EXPECT_EQ(BtlCharaActionItem::getRangeDirect(nullptr), -1);
    const ItemUnit all = bomb({kRangeAll});
    EXPECT_EQ(BtlCharaActionItem::getRangeDirect(&all), 6);
    // A value above 6 is refused; with two entries the last valid one counts.
    const ItemUnit bad = bomb({kRangeBad});
    EXPECT_EQ(BtlCharaActionItem::getRangeDirect(&bad), 1);
    const ItemUnit both = bomb({kRangeAll, kRangeTwo});
    EXPECT_EQ(BtlCharaActionItem::getRangeDirect(&both), 2);
    EXPECT_EQ(count("BtlCharaActionItem::getRangeDirect"), 2);

    BtlCharaActionItem action(&actor, 0, nullptr, 1);
    action.setItem(all);
    EXPECT_EQ(action.getRange(), 6);
}

TEST_F(ItemActionTest, RevivingItemsReachTheFallen) {
    struct Case {
        const char* name;
        int effect;
        std::int32_t tactics;
        std::int32_t life;
    };
    const Case cases[] = {
        {"no revival", kConsume, 5, 0},
        {"revival", kRevive, 1, 2},
        {"level revival below its level", kLevelRevive, 2, 0},
        {"level revival at its level", kLevelRevive, 3, 2},
    };
    for (const Case& c : cases) {
        const ItemUnit item = bomb({c.effect});
        EXPECT_EQ(BtlTargetMgr::getTgtLifeItem(&item, c.tactics), c.life) << c.name;
        BtlCharaActionItem action(&actor, 0, nullptr, 1);
        action.setItem(item);
        action.tacticsLevel = c.tactics;
        std::int32_t targetClass = -1, reviveKind = -1;
        action.getTargetType(&targetClass, &reviveKind);
        EXPECT_EQ(reviveKind, c.life) << c.name;
    }
    EXPECT_EQ(BtlTargetMgr::getTgtLifeItem(nullptr, 5), 0);
}

TEST_F(ItemActionTest, CategoryPassivesShortenTheItemWaitUpToTheCap) {
    const std::int32_t reduce = btl::actKind("ACT_PASSIVE_ITEM_WT_REDUCE");
    const std::int32_t bombCategory = convertTagName::convertItemCategory("ITEM_CATEGORY_POISON");
    ASSERT_GE(reduce, 0);
    ASSERT_GE(bombCategory, 1);
    ASSERT_LT(bombCategory, 32);
    BtlCharaActionItem action(&actor, 0, nullptr, 1);
    action.setItem(bomb({}));
    EXPECT_FLOAT_EQ(action.getWait(), 200.0f);
    // Only the entry naming a category of the item counts (categories
    // from 32 on are not item categories).
    actor.giveEffect(reduce, 20, bombCategory);
    actor.giveEffect(reduce, 30, 0);
    actor.giveEffect(reduce, 30, 40);
    EXPECT_FLOAT_EQ(action.getWait(), 160.0f);
    action.tacticsLevel = 4;
    EXPECT_FLOAT_EQ(action.getWait(), 140.0f);
    actor.giveEffect(reduce, 90, bombCategory);
    EXPECT_FLOAT_EQ(action.getWait(), 50.0f);  // 75 at most: 200 x 25 / 100
}

TEST_F(ItemActionTest, UsingTheItemCostsHitPointsAndActionPoints) {
    BtlCharaActionItem consume(&actor, 0, nullptr, 1);
    consume.setItem(bomb({kConsume}));
    consume.applyUseEffects();
    // 30% of 1,000 is 300; with 100 HP the actor acts at 33% and survives.
    EXPECT_EQ(actor.values().actionPower[0], 33);
    EXPECT_EQ(actor.getRawParam(btl::PARAM_HP), 1);

    services.points = 5;
    BtlCharaActionItem ap(&actor, 0, nullptr, 2);
    ap.setItem(bomb({kApUse}));
    ap.applyUseEffects();
    EXPECT_EQ(actor.values().actionPower[2], 60);
    EXPECT_EQ(services.spent, std::vector<std::int32_t>{10});
    actor.values().actionPower[2] = 100;
    services.points = 50;
    ap.applyUseEffects();
    EXPECT_EQ(actor.values().actionPower[2], 100);
}

TEST_F(ItemActionTest, MessagesAndTheCoreSlot) {
    BtlCharaActionItem action(&actor, 0, nullptr, 1);
    action.setItem(bomb({}));
    action.setMessage();
    services.messagesOff = true;
    action.setMessage();
    // A core item names its slot's skill whatever the switch.
    action.coreIndex = 2;
    action.setMessage();
    EXPECT_EQ(services.messages, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, kActionItemBomb}, {1, 0}}));

    action.setCoreItemSlot(3);
    EXPECT_EQ(action.coreSlotSelect, 3u);
    action.setCoreItemSlot(4);
    EXPECT_EQ(action.coreSlotSelect, 3u);
    EXPECT_EQ(count("BtlCharaActionItem::setCoreItemSlot"), 1);
}

TEST_F(ItemActionTest, ADelayedUseWaitsInTheActionListWithItsItemIdAndRushFlag) {
    actor.setUseItemSlot(2);
    BtlCharaActionItem action(&actor, 2, nullptr, 1);
    action.setItem(bomb({kRangeTwo}));
    actor.getUseItem() = bomb({kRangeTwo});  // the item in use is what waits
    action.itemId = 77;
    action.itemRush = 1;
    action.delay = 2;
    action.exec();
    ASSERT_EQ(actor.getActionList().size(), 1u);
    auto* queued = dynamic_cast<BtlCharaActionItem*>(actor.getActionList().front());
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->delay, 2);
    EXPECT_EQ(queued->itemSlot, 2u);
    EXPECT_EQ(queued->itemId, 77u);
    EXPECT_EQ(queued->itemRush, 1);
    EXPECT_EQ(queued->getItemCopy().getItemTag(), kActionItemBomb);
    // Not ready before its turns have passed.
    EXPECT_EQ(actor.getActionList().findReady(1), nullptr);

    // Used at once, nothing waits.
    actor.getActionList().clear();
    action.delay = 0;
    action.exec();
    EXPECT_TRUE(actor.getActionList().empty());
}

}  // namespace
