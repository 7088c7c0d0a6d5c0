#include <gtest/gtest.h>

#include "engine/fs/CFileStreams.h"
#include "engine/math/Matrix4.h"
#include "engine/model/CModelData.h"
#include "engine/model/CPoseAnimationData.h"
#include "support/Pac0Writer.h"
#include "support/TestAllocator.h"

namespace {

using testsupport::Pac0File;
using testsupport::Pac0Key;
using testsupport::PoseRecordDesc;

vexa::CPoseAnimationData* loadPac0(const std::vector<std::uint8_t>& bytes, testsupport::TestAllocator& heap) {
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    return vexa::CPoseAnimationData::Create(&stream, &heap);
}

// Node ids 0 and 1 map to joints 0 and 1.
struct PoseFixture {
    std::int16_t map[2] = {0, 1};
    vexa::S_JOINT joints[2];
    vexa::S_G1M_SKELETON skeleton;
    std::vector<std::vector<std::uint8_t>> poses;
    std::vector<const std::uint8_t*> pointers;
    std::vector<std::uint32_t> sizes;
    vexa::S_POSE_LIBRARY library;

    PoseFixture() {
        skeleton.jointCount = 2;
        skeleton.mapCount = 2;
        skeleton.nodeMap = map;
        skeleton.joints = joints;
        // Pose 0: the base at the origin; poses 1 and 2 move bone 1 by 10 and 20 in x.
        for (float x : {0.0f, 10.0f, 20.0f}) {
            PoseRecordDesc r;
            r.id = 1;
            r.translation = {x, 0, 0, 1};
            poses.push_back(testsupport::writePose(13, {r}));
        }
        for (const auto& p : poses) pointers.push_back(p.data()), sizes.push_back(std::uint32_t(p.size()));
        library = {pointers.data(), sizes.data(), std::uint32_t(poses.size())};
    }
};

TEST(PoseAnimationTest, LoadingRatesAndRefusals) {
    testsupport::TestAllocator heap;
    Pac0File f;
    f.frames = 60;
    f.rateCode = 24;
    f.channels[0] = {Pac0Key{1, 127, 9}};
    vexa::CPoseAnimationData* m = loadPac0(testsupport::writePac0(f), heap);
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->GetLength(), 2.0f);
    EXPECT_EQ(m->Key(0, 0)[2], 0);  // the first key's duration is forced to 0
    m->Release();
    f.rateCode = 60;
    m = loadPac0(testsupport::writePac0(f), heap);
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->GetLength(), 1.0f);
    m->Release();
    f.channels[1] = {Pac0Key{}, Pac0Key{}};
    f.cut = 1;
    EXPECT_EQ(loadPac0(testsupport::writePac0(f), heap), nullptr);
    auto bad = testsupport::writePac0(Pac0File{});
    bad[5] = '3';
    EXPECT_EQ(loadPac0(bad, heap), nullptr);
    EXPECT_EQ(heap.live, 0);
}

TEST(PoseAnimationTest, KeysBlendFromTheBasePose) {
    testsupport::TestAllocator heap;
    PoseFixture fx;
    Pac0File f;
    f.channels[0] = {Pac0Key{1, 127, 7}, Pac0Key{2, 127, 10}, Pac0Key{2, 127, 10}};
    vexa::CPoseAnimationData* m = loadPac0(testsupport::writePac0(f), heap);
    ASSERT_NE(m, nullptr);
    vexa::S_POSE_ANIMATION_STATE state;
    m->InitState(&state);
    Matrix4 nodes[2] = {Matrix4::identity(), Matrix4::identity()};
    // f = 5: key 1 (e = 10) in effect, halfway from key 0's pose (10) to key 1's (20).
    m->EvaluateToMatrices(&state, nodes, 2, fx.skeleton, fx.library, 5.0f / 30.0f);
    EXPECT_EQ(state.channels[0].key, 1);
    EXPECT_EQ(state.channels[0].frames, 10u);
    EXPECT_NEAR(nodes[1].m[3][0], 15.0f, 1e-4f);
    EXPECT_EQ(nodes[0].m[3][0], 0.0f);  // no record names bone 0
    // Later, then back again: the key index follows.
    m->EvaluateToMatrices(&state, nodes, 2, fx.skeleton, fx.library, 15.0f / 30.0f);
    EXPECT_EQ(state.channels[0].key, 2);
    m->EvaluateToMatrices(&state, nodes, 2, fx.skeleton, fx.library, 0.0f);
    EXPECT_EQ(state.channels[0].key, 0);
    EXPECT_NEAR(nodes[1].m[3][0], 10.0f, 1e-4f);  // held at key 0's pose
    // Local records with a half weight.
    vexa::S_JOINT locals[2];
    m->EvaluateToPoses(&state, locals, 2, fx.skeleton, fx.library, 0.0f);
    EXPECT_NEAR(locals[1].translation[0], 10.0f, 1e-4f);
    m->Release();

    // Pose indices outside the library and empty channels change nothing.
    Pac0File outside;
    outside.basePoses[0] = 9;
    outside.channels[0] = {Pac0Key{1, 127, 0}};
    outside.channels[2] = {Pac0Key{40, 127, 0}};
    m = loadPac0(testsupport::writePac0(outside), heap);
    ASSERT_NE(m, nullptr);
    m->InitState(&state);
    nodes[1] = Matrix4::identity();
    m->EvaluateToMatrices(&state, nodes, 2, fx.skeleton, fx.library, 0.5f);
    EXPECT_EQ(nodes[1].m[3][0], 0.0f);
    m->Release();
    EXPECT_EQ(heap.live, 0);
}

}  // namespace
