#include <gtest/gtest.h>

#include "BtlTestChara.h"
#include "game/chara/Chara.h"

namespace {

using Words = std::vector<std::uint32_t>;

struct BtlCharaMacroTest : ::testing::Test {
    void SetUp() override {
        model.setCharaId(77);
        chara.setChara(&model);
        chara.setBtlId(4);
    }
    void TearDown() override { chara.setChara(nullptr); }
    RecordingServices services;
    Chara model;
    TestChara chara;
};

TEST_F(BtlCharaMacroTest, ForwardedCommandsBecomeSystemCommandsWithoutTheCharacter) {
    const std::pair<std::uint32_t, std::uint32_t> rows[] = {
        {0x730000a4u, 0x75000028u}, {0x730000c8u, 0x75000029u}, {0x730000cau, 0x7500002bu},
        {0x730000f5u, 0x7500002cu}, {0x730000f7u, 0x7500002eu}, {0x730000fau, 0x75000031u}};
    for (const auto& [from, to] : rows) {
        services.gameModeCommands.clear();
        EXPECT_TRUE(chara.setMacroExecSet(Words{from, 77, 5, 6}, 2));
        ASSERT_EQ(services.gameModeCommands.size(), 1u);
        EXPECT_EQ(services.gameModeCommands[0], (Words{to, 5, 6}));
    }
    DiagCapture diag;
    EXPECT_EQ(BtlChara::translateForwardedWord(0x730000f6u), 0x7f000000u);
    EXPECT_TRUE(diag.contains("BtlChara::setMacroExecSet"));
}

TEST_F(BtlCharaMacroTest, BattleMacroStartsWithOrWithoutTheDefaultCharacter) {
    chara.setMacroExecSet(Words{0x730000c6u, 77, 12}, 2);
    EXPECT_TRUE(services.reactions.empty());
    EXPECT_EQ(services.macros, std::vector<std::int32_t>{12});

    TestChara other;
    other.setBtlId(9);
    services.refs[10002] = &other;
    chara.setMacroExecSet(Words{0x730000c6u, 77, 3}, 2);
    ASSERT_EQ(services.reactions.size(), 1u);
    EXPECT_EQ(services.reactions[0], (Words{0x78000004u, 9, 0x7f000000u}));
    EXPECT_EQ(services.macros.back(), 3);
}

TEST_F(BtlCharaMacroTest, EventMotionBytesOfChildrenAndOthers) {
    TestChara child(2), other;
    chara.addChildAt(&child, 5);
    child.setEventMotion(true);
    chara.setMacroExecSet(Words{0x730000bfu, 77, 5}, 2);
    EXPECT_EQ(child.getEventMotion(), 0);
    chara.setMacroExecSet(Words{0x730000bfu, 77, 40}, 2);  // no such child: nothing

    services.registry = {&other};
    chara.setMacroExecSet(Words{0x730000c4u, 77, 0, 1}, 2);
    EXPECT_EQ(other.getEventMotion(), 1);
    child.detachFromOwner();
}

TEST_F(BtlCharaMacroTest, CameraQuakeReadsItsArgumentsAndZeroesMissingOnes) {
    chara.setCameraQuakeMacroExecSet(Words{0x730000acu, 77, 3, 1, 150, 250, 50, 100, 1}, 2);
    ASSERT_EQ(services.quakes.size(), 1u);
    const BtlCameraQuakeArgs& q = services.quakes[0];
    EXPECT_EQ(q.ints, (std::vector<std::int32_t>{3, 1}));
    EXPECT_EQ(q.floats, (std::vector<float>{1.5f, 2.5f, 0.5f, 1.0f}));
    EXPECT_TRUE(q.flag);

    DiagCapture diag;
    chara.setCameraQuakeMacroExecSet(Words{0x730000b1u, 77, 8}, 2);
    const BtlCameraQuakeArgs& shortOne = services.quakes.back();
    EXPECT_EQ(shortOne.ints, (std::vector<std::int32_t>{8, 0}));
    EXPECT_EQ(shortOne.floats, (std::vector<float>{0.0f, 0.0f}));

    chara.setCameraQuakeMacroExecSet(Words{0x730000b7u, 77, 1}, 2);
    EXPECT_EQ(services.quakes.size(), 2u);
}

TEST_F(BtlCharaMacroTest, ExecutorsTakeTheBattleSubsetAddressedToTheCharacter) {
    const std::pair<std::uint32_t, bool> rows[] = {
        {0x73000002u, true},  {0x73000014u, true}, {0x73000101u, true},  {0x73000102u, true},
        {0x7300004eu, true},  {0x730000aau, true}, {0x730000cau, true},  {0x730000cbu, false},
        {0x730000dfu, true},  {0x730000fdu, true}, {0x730000feu, false}, {0x78000008u, true},
        {0x73000001u, false}, {0x70000004u, false}};
    for (const auto& [word, accepted] : rows) {
        EXPECT_EQ(chara.acceptsCommand(Words{word, 77}), accepted) << std::hex << word;
        EXPECT_FALSE(chara.acceptsCommand(Words{word, 78})) << std::hex << word;
    }
    EXPECT_TRUE(chara.acceptsWaitCommand(Words{0x70000004u, 77}));
    EXPECT_FALSE(chara.acceptsWaitCommand(Words{0x70000004u, 76}));
    EXPECT_FALSE(chara.isCommandFinished(Words{0x70000004u, 77}));
    chara.setFlag(btl::STATE_HUD_WAIT, true);
    EXPECT_TRUE(chara.isCommandFinished(Words{0x70000004u, 77}));
    EXPECT_TRUE(chara.isCommandFinished(Words{0x73000002u, 77}));
}

TEST_F(BtlCharaMacroTest, ReferenceActorIsTheNearestOwnerWithAnEventReference) {
    TestChara child(2), before;
    chara.addChild(&child);
    services.refs[10000] = &before;
    BtlChara* prevActor = nullptr;
    BtlChara* prevTarget = nullptr;
    child.setReferenceActor(&prevActor, &prevTarget);
    EXPECT_EQ(services.refs[10000], &before);  // nobody holds a reference

    services.eventRefChara = &chara;
    child.setReferenceActor(&prevActor, &prevTarget);
    EXPECT_EQ(prevActor, &before);
    EXPECT_EQ(services.refs[10000], &chara);
    BtlChara::restoreReference(prevActor, nullptr);
    EXPECT_EQ(services.refs[10000], &before);
    child.detachFromOwner();
}

}  // namespace
