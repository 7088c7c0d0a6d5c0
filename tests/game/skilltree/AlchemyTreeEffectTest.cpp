// The skill tree's two effect sets: the background effect, effect ids that
// wrap, finished effects leaving their list, and id lists asking after
// their groups.
#include <gtest/gtest.h>

#include "SkillTreeRootFixture.h"
#include "game/effect/EffectManager.h"
#include "game/effect/EzEffectPlayer.h"
#include "game/mix/view/MixEffectObject.h"
#include "game/skilltree/AlchemyTreeEffectManager.h"

namespace {

using _AlchemyTree::Effect::EffectIdList;

const Vector4 kEffectZero{0, 0, 0, 0};
const Vector4 kEffectOne{1, 1, 1, 0};

class AlchemyTreeEffectTest : public skilltreetest::RootFixture {};

TEST_F(AlchemyTreeEffectTest, InitializeStartsTheBackgroundAndLendsOnlySetOne) {
    EffectManager host;
    AlchemyTreeEffectManager effects;
    // Before initialize set 1 has no manager: nothing starts, the id is spent.
    EXPECT_EQ(effects.create(2, 0, kEffectZero, kEffectOne, kEffectZero), nullptr);
    EXPECT_EQ(effects.peekNextId(), 1u);

    effects.initialize(&host, nullptr);
    EXPECT_EQ(effects.peekNextId(), 1u);
    auto* set0 = effects.getEffectSet(0);
    auto* set1 = effects.getEffectSet(1);
    ASSERT_NE(set0, nullptr);
    EXPECT_EQ(effects.getEffectSet(2), nullptr);
    ASSERT_EQ(set0->getList().size(), 1u);
    EXPECT_EQ(set0->getList()[0]->getId(), 0u);
    EXPECT_EQ(set0->getList()[0]->getGroup(), 3);
    EXPECT_FALSE(set0->isBorrowed());
    EXPECT_NE(set0->getManager(), nullptr);
    EXPECT_TRUE(set1->isBorrowed());
    EXPECT_EQ(set1->getManager(), &host);
    EXPECT_NE(set1->getPlayer()->getGroup(5), nullptr);

    // The background runs until the screen closes.
    for (int i = 0; i < 100; ++i) effects.update(0.1f);
    EXPECT_EQ(set0->getList().size(), 1u);
    EXPECT_EQ(effects.findEffect(0), set0->getList()[0]);
    effects.finalize();
    EXPECT_EQ(host.count(), 0u);
    EXPECT_EQ(set1->getManager(), nullptr);
}

TEST_F(AlchemyTreeEffectTest, IdsWrapAfterTheLastAndLookupsAboveItFail) {
    AlchemyTreeEffectManager effects;
    effects.initialize(nullptr, nullptr);
    effects.setNextId(AlchemyTreeEffectManager::kMaxId);
    MixEffectObject* last = effects.create(5, 0, kEffectZero, kEffectOne, kEffectZero);
    MixEffectObject* wrapped = effects.create(5, 0, kEffectZero, kEffectOne, kEffectZero);
    ASSERT_NE(last, nullptr);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(last->getId(), 1000000000u);
    EXPECT_EQ(wrapped->getId(), 0u);
    EXPECT_EQ(effects.findEffect(1000000000u), last);
    EXPECT_EQ(effects.findEffect(1000000001u), nullptr);
    // Set 0's background (id 0) is found before set 1's wrapped id 0.
    EXPECT_EQ(effects.findEffect(0)->getGroup(), 3);
}

TEST_F(AlchemyTreeEffectTest, AnEffectThatEndsLeavesItsListInThatFrameAndItsGroupWithIt) {
    AlchemyTreeEffectManager effects;
    effects.initialize(nullptr, nullptr);
    EffectIdList list(&effects);
    MixEffectObject* first = list.create(5, 0, kEffectZero, kEffectOne, kEffectZero);
    MixEffectObject* second = list.create(5, 0, kEffectZero, kEffectOne, kEffectZero);
    MixEffectObject* other = list.create(2, 0, kEffectZero, kEffectOne, kEffectZero);
    ASSERT_TRUE(first && second && other);
    const std::uint32_t firstId = first->getId();
    EffectManager* manager = effects.getEffectSet(1)->getManager();

    manager->endEffect(first->getHandle());
    effects.update(0.016f);
    EXPECT_EQ(effects.findEffect(firstId), nullptr);
    EXPECT_TRUE(list.hasGroup(5));  // the second still runs

    // Stopping fades group 5 out over its 0.25 s; group 2 is untouched.
    list.stopGroup(5);
    effects.update(0.2f);
    EXPECT_TRUE(list.hasGroup(5));
    effects.update(0.1f);  // the fade ends here; the objects see it next frame
    effects.update(0.016f);
    EXPECT_FALSE(list.hasGroup(5));
    EXPECT_TRUE(list.hasGroup(2));
    EXPECT_EQ(list.ids().size(), 3u);  // ids stay listed until pruned
    list.removeFinished();
    ASSERT_EQ(list.ids().size(), 1u);
    // Group 2 lives 1.5 s.
    effects.update(1.3f);
    effects.update(0.016f);
    EXPECT_FALSE(list.hasGroup(2));
    EXPECT_EQ(effects.getEffectSet(0)->getList().size(), 1u);
}

TEST_F(AlchemyTreeEffectTest, AListWithoutManagerRecordsNothing) {
    EffectIdList list;
    EXPECT_EQ(list.create(2, 0, kEffectZero, kEffectOne, kEffectZero), nullptr);
    EXPECT_TRUE(list.ids().empty());
    EXPECT_FALSE(list.hasGroup(2));
}

TEST_F(AlchemyTreeEffectTest, AMissingEffectFileWarnsAndItsEffectsEndAtOnce) {
    tmp.write("Saves/ez_eff_player/alchemy_tree.xml", "not xml <");
    AlchemyTreeEffectManager effects;
    effects.initialize(nullptr, nullptr);
    EXPECT_EQ(effects.getEffectSet(0)->getPlayer()->getGroupCount(), 0u);
    effects.update(0.016f);
    EXPECT_TRUE(effects.getEffectSet(0)->getList().empty());
}

}  // namespace
