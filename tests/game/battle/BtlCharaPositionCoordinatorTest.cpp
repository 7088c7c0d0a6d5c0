// Spacing of freely moving party characters: overlaps are pushed back
// along the line to where the character came from, in list order.
#include <gtest/gtest.h>

#include "BtlTestChara.h"
#include "engine/math/Vector.h"
#include "game/battle/BtlCharaPositionCoordinator.h"
#include "game/chara/Chara.h"

namespace {

class SpacingTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            models[i].setWorldPosition(Vector3{0, 0, 0});
            charas[i].setChara(&models[i]);
            charas[i].setFlag(btl::STATE_ALIVE, true);
            services.side.push_back(&charas[i]);
        }
    }
    void TearDown() override {
        for (TestChara& c : charas) c.setChara(nullptr);
    }
    RecordingServices services;
    Chara models[3];
    TestChara charas[3]{TestChara(0), TestChara(0), TestChara(1)};
};

TEST_F(SpacingTest, AnOverlapIsPushedBackTowardsTheStart) {
    // Radii 0.5 each: 0.6 apart becomes 1.0 apart, on the side it came from.
    models[2].setWorldPosition(Vector3{50, 0, 50});
    Vector4 to{0.6f, 0, 0, 0};
    BtlCharaPositionCoordinator::integrate(nullptr, &charas[0], Vector4{2, 0, 0, 0}, to);
    // charas[1] stands at the origin; the mover is charas[0] itself (skipped).
    EXPECT_FLOAT_EQ(to.x, 1.0f);
    EXPECT_FLOAT_EQ(to.z, 0.0f);

    Vector4 clear{3, 0, 0, 0};
    BtlCharaPositionCoordinator::integrate(nullptr, &charas[0], Vector4{2, 0, 0, 0}, clear);
    EXPECT_FLOAT_EQ(clear.x, 3.0f);
}

TEST_F(SpacingTest, TheModelsOwnMoveInACharactersFrameIsSpaced) {
    // A move of the model onto charas[1] at the origin: the character's frame
    // runs the move and keeps the model clear, 1.0 from the origin.
    models[2].setWorldPosition(Vector3{50, 0, 50});
    models[0].setWorldPosition(Vector3{2, 0, 0});
    models[0].move = std::make_unique<Chara::MoveData>();
    models[0].move->from = Vector4{2, 0, 0, 0};
    models[0].move->to = Vector4{0.6f, 0, 0, 0};
    models[0].move->time = 0.1f;
    charas[0].setAttached(true);
    charas[0].setFlag(btl::STATE_UPDATED, true);
    charas[0].update(0.2f);
    EXPECT_FLOAT_EQ(models[0].getWorldPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(models[0].getWorldPosition().z, 0.0f);
    // Without the update mark the model stays where it is.
    models[0].setWorldPosition(Vector3{2, 0, 0});
    models[0].move->elapsed = 0.0f;
    charas[0].setFlag(btl::STATE_UPDATED, false);
    charas[0].update(0.2f);
    EXPECT_FLOAT_EQ(models[0].getWorldPosition().x, 2.0f);
}

TEST_F(SpacingTest, OnlyFreelyMovingPartyCharactersAreSpaced) {
    const Vector4 from{2, 0, 0, 0};
    struct Row {
        int mover;
        bool walking;
        Vector4 to;
    };
    const Row rows[] = {
        {2, false, {0.6f, 0, 0, 0}},  // a monster
        {0, true, {0.6f, 0, 0, 0}},   // a field-point walk
        {0, false, {2, 0, 0, 0}},     // no move at all
    };
    for (const Row& r : rows) {
        Vector4 to = r.to;
        BtlCharaPositionCoordinator::integrate(nullptr, &charas[r.mover], from, to, r.walking);
        EXPECT_FLOAT_EQ(to.x, r.to.x) << "mover " << r.mover;
    }
    Vector4 to{0.6f, 0, 0, 0};
    BtlCharaPositionCoordinator::integrate(nullptr, nullptr, from, to);
    EXPECT_FLOAT_EQ(to.x, 0.6f);
}

}  // namespace
