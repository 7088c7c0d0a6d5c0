// Reaction rules: what each trigger kind makes of a rule, the conditions
// over the actor, the target and the list, the answers that add actions,
// the help requests, and the character manager's offers over all its
// characters.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BtlTestChara.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlCharaAction.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaReaction.h"
#include "game/battle/BtlHelpMgr.h"
#include "game/chara/Chara.h"
#include "platform/DebugOutput.h"
#include "game/item/ItemUnit.h"

namespace {

constexpr std::uint32_t kAnyValue = BtlCharaReaction::kAny;

// A fighter shown by a game character of the given base index (its tag).
struct ReactingChara : TestChara {
    ReactingChara(std::int32_t side, std::int32_t tag, std::int32_t id) : TestChara(side) {
        model.baseIndex = tag;
        setChara(&model);
        setPools(100, 100);
        setBtlId(id);
    }
    ~ReactingChara() override { setChara(nullptr); }
    // Every skill sits in the slot of its own number, is usable and aims at
    // the monsters.
    std::int32_t findSkillSlot(std::int32_t skill) const override { return skill; }
    bool canUseSkill(std::int32_t) const override { return true; }
    std::int32_t getSkillTargetType(std::int32_t) const override { return 1; }
    Chara model;
};

class BtlCharaReactionTest : public ::testing::Test {
protected:
    void SetUp() override { BtlCharaReactionMgr::shared() = {}; }
    void TearDown() override { BtlCharaReactionMgr::shared() = {}; }

    // A rule of the condition with the values (trigger kind set through the
    // table, so the condition is the kind's).
    static std::unique_ptr<BtlCharaReaction> rule(std::uint32_t triggerKind, std::uint32_t a, std::uint32_t b) {
        auto r = std::make_unique<BtlCharaReaction>();
        r->setTriggerKind(triggerKind);
        r->valueA = a;
        r->valueB = b;
        return r;
    }

    RecordingServices services;
    ReactingChara owner{0, 1, 1};
    ReactingChara ally{0, 2, 2};
    ReactingChara foe{1, 50, 3};
};

TEST_F(BtlCharaReactionTest, TriggerKindsGiveTimingArgumentHelpKindAndCondition) {
    struct Case {
        std::uint32_t kind;
        std::uint32_t timing, arg;
        std::int32_t help;
        std::uint32_t condition;
    };
    for (const Case& c : {Case{1, 2, 1, 0, 2}, Case{23, 2, 1, 0, 12}, Case{3, 3, 2, 1, 0}, Case{22, 3, 2, 1, 13},
                          Case{8, 4, 2, 2, 8}, Case{9, 0, 2, -1, 8}, Case{18, 0, 2, -1, 0}, Case{32, 0, 2, -1, 24}}) {
        SCOPED_TRACE(c.kind);
        BtlCharaReaction r;
        r.setTriggerKind(c.kind);
        EXPECT_EQ(r.timing, c.timing);
        EXPECT_EQ(r.actionArg, c.arg);
        EXPECT_EQ(r.helpKind, c.help);
        EXPECT_EQ(r.condition, c.condition);
    }
    // Kinds without a row are never tested, whatever happens.
    for (std::uint32_t kind : {0u, 12u, 13u, 15u, 20u, 33u}) {
        SCOPED_TRACE(kind);
        BtlCharaReaction r;
        r.setTriggerKind(kind);
        EXPECT_EQ(r.timing, BtlCharaReaction::kNoTiming);
        EXPECT_FALSE(r.checkCondition(&owner, &ally, &foe, nullptr));
    }
}

TEST_F(BtlCharaReactionTest, ConditionsReadTheActorsLastActionTheTargetAndTheList) {
    std::vector<BtlChara*> list{&ally, &foe};
    ally.setTurnRecord(15, 1);  // the ally used item 40
    ally.setTurnRecord(17, 40);

    // Condition 0 (kind 3): another character's item of the kind.
    EXPECT_TRUE(rule(3, 2, 40)->checkCondition(&owner, &ally, &foe, &list));
    EXPECT_TRUE(rule(3, kAnyValue, kAnyValue)->checkCondition(&owner, &ally, &foe, &list));
    EXPECT_FALSE(rule(3, 2, 41)->checkCondition(&owner, &ally, &foe, &list));
    EXPECT_FALSE(rule(3, kAnyValue, kAnyValue)->checkCondition(&owner, &owner, &foe, &list));  // not its own

    // Condition 2 (kind 1): a skill; with any tag the target is found,
    // else the first of the list with the tag.
    foe.setTurnRecord(15, 2);
    foe.setTurnRecord(16, 7);
    auto skillAny = rule(1, kAnyValue, 7);
    ASSERT_TRUE(skillAny->checkCondition(&owner, &foe, &ally, &list));
    EXPECT_EQ(skillAny->found, &ally);
    auto skillTag = rule(1, 50, kAnyValue);
    ASSERT_TRUE(skillTag->checkCondition(&owner, &foe, &ally, &list));
    EXPECT_EQ(skillTag->found, &foe);
    EXPECT_FALSE(rule(1, kAnyValue, 8)->checkCondition(&owner, &foe, &ally, &list));

    // Condition 3 (kind 2): a listed character of the tag at or below the HP
    // share; 30 of 100 is 30 percent.
    ally.paramRow()[1] = 30;
    auto low = rule(2, 2, 30);
    ASSERT_TRUE(low->checkCondition(&owner, &foe, nullptr, &list));
    EXPECT_EQ(low->found, &ally);
    EXPECT_FALSE(rule(2, 2, 29)->checkCondition(&owner, &foe, nullptr, &list));

    // Condition 20 (kind 28): the target first, else the list.
    ally.setTurnRecord(29, 1);
    auto marked = rule(28, 0, 0);
    ASSERT_TRUE(marked->checkCondition(&owner, &foe, &foe, &list));
    EXPECT_EQ(marked->found, &ally);
    foe.setTurnRecord(29, 1);
    ASSERT_TRUE(marked->checkCondition(&owner, &foe, &foe, &list));
    EXPECT_EQ(marked->found, &foe);

    // Condition 14 (kind 19): the mark of another side's character is used up.
    foe.setTurnRecord(21, 1);
    auto once = rule(19, kAnyValue, 0);
    EXPECT_TRUE(once->checkCondition(&owner, nullptr, nullptr, &list));
    EXPECT_EQ(foe.getTurnRecord(21), 0);
    EXPECT_FALSE(once->checkCondition(&owner, nullptr, nullptr, &list));

    // Fixed answers: 22 never, 25 always (kinds 30 and 32 give 22 and 24).
    EXPECT_FALSE(rule(30, 0, 0)->checkCondition(&owner, &foe, &foe, &list));
    EXPECT_FALSE(rule(32, 0, 0)->checkCondition(&owner, &foe, &foe, &list));
    BtlCharaReactionMgr::shared().fieldChanged = true;
    EXPECT_TRUE(rule(32, 0, 0)->checkCondition(&owner, &foe, &foe, &list));
}

TEST_F(BtlCharaReactionTest, ADefeatIsConsumedAndAMissingListIsReported) {
    platform::DebugCapture capture;
    BtlCharaReactionMgr::shared().lastDefeatedKind = 1;
    auto defeat = rule(14, 1, 0);  // condition 10
    EXPECT_TRUE(defeat->checkCondition(&owner, &foe, nullptr, nullptr));
    EXPECT_EQ(BtlCharaReactionMgr::shared().lastDefeatedKind, -1);
    EXPECT_FALSE(defeat->checkCondition(&owner, &foe, nullptr, nullptr));

    EXPECT_FALSE(rule(2, 2, 100)->checkCondition(&owner, &foe, nullptr, nullptr));
    EXPECT_NE(capture.text().find("BtlCharaReaction::checkCondition"), std::string::npos);

    // An owner that cannot act, or a rule used in this turn, never holds.
    auto any = rule(24, kAnyValue, 0);
    EXPECT_TRUE(any->checkCondition(&owner, &foe, nullptr, nullptr));
    any->used = 1;
    EXPECT_FALSE(any->checkCondition(&owner, &foe, nullptr, nullptr));
    any->used = 0;
    owner.paramRow()[3] = 0;  // broken
    EXPECT_FALSE(any->checkCondition(&owner, &foe, nullptr, nullptr));
}

TEST_F(BtlCharaReactionTest, TheLastMatchingRuleAnswersAndLimitedRulesRunOut) {
    BtlCharaReactionMgr& reactions = owner.getReactions();
    // Timing 0, condition 17 (kind 24): two rules, the later one answers
    // first; it has one use.
    const std::uint32_t early[5] = {3, 24, kAnyValue, 0, 2};
    const std::uint32_t late[5] = {4, 24, kAnyValue, 0, 1};
    reactions.addSkillReaction(early);
    reactions.addSkillReaction(late);
    ASSERT_EQ(reactions.size(), 2u);
    EXPECT_FALSE(reactions.trigger(2, &foe, &owner, nullptr));  // no rule of timing 2

    ASSERT_TRUE(reactions.trigger(0, &foe, &owner, nullptr));
    BtlCharaActionList& actions = owner.getActionList();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.front()->kind, 2);
    EXPECT_GE(actions.front()->targetId, 0);
    // The used-up rule is gone; the other answers next, once a turn.
    ASSERT_EQ(reactions.size(), 1u);
    EXPECT_EQ(reactions.at(0).reactId, 3u);
    EXPECT_TRUE(reactions.trigger(0, &foe, &owner, nullptr));
    EXPECT_EQ(reactions.at(0).count, 1);
    EXPECT_EQ(actions.size(), 2u);
    EXPECT_FALSE(reactions.trigger(0, &foe, &owner, nullptr));
    reactions.reset();
    EXPECT_TRUE(reactions.trigger(0, &foe, &owner, nullptr));
    EXPECT_EQ(reactions.size(), 0u);
}

TEST_F(BtlCharaReactionTest, OneItemAnswerATurnAndOnlyFromPartyCharacters) {
    ItemUnit potion;
    owner.getReactions().addItemReaction(24, 5, potion, 0, kAnyValue, 0);
    ally.getReactions().addItemReaction(24, 5, potion, 0, kAnyValue, 0);
    foe.getReactions().addItemReaction(24, 5, potion, 0, kAnyValue, 0);
    // The item goes to the target on the owner's side.
    EXPECT_TRUE(owner.getReactions().trigger(0, &foe, &ally, nullptr));
    EXPECT_TRUE(BtlCharaReactionMgr::shared().itemAnswered);
    EXPECT_EQ(owner.getActionList().front()->kind, 1);
    EXPECT_EQ(owner.getActionList().front()->targetId, ally.getBtlId());
    // A second item answer in the same turn is refused and its rule spent.
    EXPECT_FALSE(ally.getReactions().trigger(0, &foe, &owner, nullptr));
    EXPECT_EQ(ally.getReactions().size(), 0u);
    // A monster holds no items.
    BtlCharaReactionMgr::clearTurnValues();
    EXPECT_FALSE(foe.getReactions().trigger(0, &owner, nullptr, nullptr));
    EXPECT_TRUE(foe.getActionList().empty());
}

TEST_F(BtlCharaReactionTest, HelpRequestsWaitInTheFrontLineSlot) {
    BtlHelpMgr help(nullptr);
    // Timing 2, condition 12 (kind 23): a monster acts while the list holds
    // tag 0.
    ReactingChara hero{0, 0, 4};
    std::vector<BtlChara*> list{&hero};
    const std::uint32_t record[4] = {23, 0, 0, 0};
    owner.getReactions().addSkillReactionUnlimited(record);
    owner.setPartySlot(1);
    owner.getReactions().triggerHelp(&help, 2, &foe, nullptr, &list);
    const BtlHelpMgr::Request* request = help.getRequest(1);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->chara, &owner);
    EXPECT_EQ(request->helpKind, 0u);
    EXPECT_EQ(request->found, &foe);
    EXPECT_EQ(request->targetIndex, std::uint32_t(foe.getBtlId()));
    EXPECT_EQ(help.getRequest(0), nullptr);
    // A second request replaces the first; a reserve member adds none; a
    // blocked battle asks nobody.
    owner.getReactions().reset();
    owner.getReactions().triggerHelp(&help, 2, &foe, nullptr, &list);
    EXPECT_NE(help.getRequest(1), request);
    ally.setPartySlot(3);
    ally.getReactions().addSkillReactionUnlimited(record);
    ally.getReactions().triggerHelp(&help, 2, &foe, nullptr, &list);
    for (std::int32_t slot = 0; slot < 3; ++slot)
        if (help.getRequest(slot)) EXPECT_EQ(help.getRequest(slot)->chara, &owner);
    BtlCharaReactionMgr::shared().helpBlocked = true;
    owner.getReactions().reset();
    owner.setPartySlot(0);
    owner.getReactions().triggerHelp(&help, 2, &foe, nullptr, &list);
    EXPECT_EQ(help.getRequest(0), nullptr);
}

TEST(BtlCharaMgrReactions, TheFirstCharacterThatAnswersEndsTheOfferAndTurnEndsResetAll) {
    BtlCharaReactionMgr::shared() = {};
    GameModeBattle battle;
    BtlCharaMgr& m = *battle.getCharaMgr();
    auto* a = new ReactingChara(0, 1, -1);
    auto* b = new ReactingChara(0, 2, -1);
    m.registChara(a);
    m.registChara(b);
    const std::uint32_t record[4] = {24, 0, kAnyValue, 0};  // timing 0, any
    a->getReactions().addSkillReactionUnlimited(record);
    b->getReactions().addSkillReactionUnlimited(record);
    EXPECT_TRUE(m.triggerReaction(0, b, a, nullptr));
    EXPECT_EQ(a->getActionList().size(), 1u);
    EXPECT_TRUE(b->getActionList().empty());
    // a's rule is used: b answers next.
    EXPECT_TRUE(m.triggerReaction(0, a, b, nullptr));
    EXPECT_EQ(b->getActionList().size(), 1u);
    EXPECT_FALSE(m.triggerReaction(0, a, b, nullptr));
    BtlCharaReactionMgr::shared().itemAnswered = true;
    m.resetReactionsAll();
    EXPECT_FALSE(BtlCharaReactionMgr::shared().itemAnswered);
    EXPECT_TRUE(m.triggerReaction(0, b, a, nullptr));
    EXPECT_EQ(a->getActionList().size(), 2u);
}

TEST(BtlCharaMgrReactions, HelpRulesRaiseRequestsWithTheBattlesOwnHelpManager) {
    BtlCharaReactionMgr::shared() = {};
    GameModeBattle battle;
    ASSERT_NE(battle.getHelpMgr(), nullptr);
    BtlCharaMgr& m = *battle.getCharaMgr();
    auto* hero = new ReactingChara(0, 0, -1);
    auto* foe = new ReactingChara(1, 50, -1);
    m.registChara(hero);
    m.registChara(foe);
    hero->setPartySlot(2);
    // Timing 2, condition 12: a monster acts while the list holds tag 0.
    const std::uint32_t record[4] = {23, 0, 0, 0};
    hero->getReactions().addSkillReactionUnlimited(record);
    std::vector<BtlChara*> list{hero};
    m.triggerReactionHelp(2, foe, nullptr, &list);
    const BtlHelpMgr::Request* request = battle.getHelpMgr()->getRequest(2);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->chara, hero);
    EXPECT_EQ(request->found, foe);
    EXPECT_EQ(battle.getHelpMgr()->getRequest(0), nullptr);
    // A manager without a battle has no help manager to ask: nothing fires.
    BtlCharaMgr lone{nullptr};
    ReactingChara* other = new ReactingChara(0, 0, -1);
    lone.registChara(other);
    other->setPartySlot(0);
    other->getReactions().addSkillReactionUnlimited(record);
    lone.triggerReactionHelp(2, foe, nullptr, &list);
    EXPECT_EQ(other->getReactions().at(0).used, 0);
    EXPECT_EQ(hero->getReactions().at(0).used, 1);
}

}  // namespace
