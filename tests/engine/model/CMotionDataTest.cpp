#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ModelDataFixture.h"
#include "engine/model/CLightSet.h"
#include "engine/model/CModelObject.h"
#include "engine/model/CMotionData.h"
#include "support/A1gWriter.h"

namespace {

using testsupport::A1gFile;
using testsupport::A1gKey;
using testsupport::A1gTrack;
using testsupport::a1gConstant;
using testsupport::a1gLinear;

vexa::CMotionData* loadMotion(const std::vector<std::uint8_t>& bytes, testsupport::TestAllocator& heap) {
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    return vexa::CMotionData::Create(&stream, &heap);
}

A1gFile floatFile(std::vector<A1gKey> keys) {
    A1gFile f;
    f.entries = {{A1gTrack{7, 401, {std::move(keys)}}}};
    return f;
}

TEST(MotionDataTest, HeaderVersionsDurationAndShortFiles) {
    testsupport::TestAllocator heap;
    struct Row {
        const char* version;
        float duration;
        bool loads;
    };
    const Row rows[] = {{"1400", 1, false}, {"6400", 1, false}, {"2400", 1, true},
                        {"5400", 1, true},  {"5400", 0, false}, {"3400", -2, false}};
    for (const Row& r : rows) {
        A1gFile f = floatFile(a1gConstant(1));
        f.version = r.version;
        f.duration = r.duration;
        vexa::CMotionData* m = loadMotion(testsupport::writeA1g(f), heap);
        EXPECT_EQ(m != nullptr, r.loads) << r.version << " " << r.duration;
        if (m) {
            EXPECT_EQ(m->GetRefCount(), 1);
            EXPECT_FLOAT_EQ(m->Duration(), 0.99998808f);
            m->Release();
        }
    }
    const auto whole = testsupport::writeA1g(floatFile(a1gConstant(1)));
    for (std::size_t n : {std::size_t(0), std::size_t(40), whole.size() - 1})
        EXPECT_EQ(loadMotion(std::vector<std::uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(n)), heap), nullptr) << n;
    // A forged size never reaches the heap before its bytes arrive.
    A1gFile forged = floatFile(a1gConstant(1));
    forged.forcedSize = 0x0FFFFFFF;
    EXPECT_EQ(loadMotion(testsupport::writeA1g(forged), heap), nullptr);
    EXPECT_LT(heap.largestSize, 1u << 20);
    EXPECT_EQ(heap.live, 0);
}

TEST(MotionDataTest, ChannelSearchAndCubicKeys) {
    testsupport::TestAllocator heap;
    // Ends {0.5, 1}: 2s on the first segment, 10 flat on the second.
    A1gFile two = floatFile({A1gKey{0, 0, 2, 0, 0.5f}, A1gKey{0, 0, 0, 10, 1.0f}});
    vexa::CMotionData* m = loadMotion(testsupport::writeA1g(two), heap);
    ASSERT_NE(m, nullptr);
    float v = -1;
    m->SampleFloat(&v, 0, 0.25f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    m->SampleFloat(&v, 0, 0.5f);
    EXPECT_FLOAT_EQ(v, 10.0f);
    m->Release();

    // Seven keys, each holding its index, plus one cubic.
    std::vector<A1gKey> keys;
    for (int i = 0; i < 7; ++i) keys.push_back(A1gKey{0, 0, 0, float(i), float(i + 1)});
    keys[3] = A1gKey{1, 2, 3, 4, 4.0f};
    A1gFile seven = floatFile(keys);
    seven.duration = 7.0f;
    m = loadMotion(testsupport::writeA1g(seven), heap);
    ASSERT_NE(m, nullptr);
    const std::pair<float, float> samples[] = {{0.0f, 0}, {0.99f, 0}, {1.0f, 1}, {2.5f, 2}, {3.5f, 6.125f},
                                               {4.0f, 4}, {5.5f, 5}, {6.9f, 6}};
    for (const auto& [t, expected] : samples) {
        m->SampleFloat(&v, 0, t);
        EXPECT_FLOAT_EQ(v, expected) << t;
    }
    m->Release();
    EXPECT_EQ(heap.live, 0);
}

TEST(MotionDataTest, OffsetsOutsideTheImageReadNothing) {
    testsupport::TestAllocator heap;
    auto bytes = testsupport::writeA1g(floatFile(a1gConstant(3)));
    // Entry 0 points far past the end; then the key record of the channel.
    auto bad = bytes;
    const std::int32_t far = 0x100000;
    std::memcpy(bad.data() + 32, &far, 4);
    vexa::CMotionData* m = loadMotion(bad, heap);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->TrackCount(0), 0u);
    EXPECT_EQ(m->TrackCount(1000), 0u);
    float v = -1;
    m->SampleFloat(&v, 0, 0.5f);
    EXPECT_EQ(v, -1.0f);
    m->Release();
    const std::size_t track = 64;  // the only track: header 32, table padded to 48, entry padded to 64
    const std::uint32_t keyIndex = 0x7FFFFFF;
    bad = bytes;
    std::memcpy(bad.data() + track + 8, &keyIndex, 4);
    m = loadMotion(bad, heap);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->EvaluateChannel(m->Track(0, 0, nullptr), 0, 0.5f), 0.0f);
    EXPECT_EQ(m->EvaluateChannel(m->Track(0, 0, nullptr), 5, 0.5f), 0.0f);
    m->Release();
    EXPECT_EQ(heap.live, 0);
}

TEST(MotionDataTest, BoneTypesCamerasAndFloats) {
    testsupport::TestAllocator heap;
    A1gFile f;
    const float h = std::sqrt(0.5f);
    A1gTrack full{1, 6, {a1gConstant(2), a1gConstant(2), a1gConstant(2), a1gConstant(0), a1gConstant(0),
                         a1gConstant(h), a1gConstant(h), a1gLinear(0, 4), a1gConstant(0), a1gConstant(0)}};
    A1gTrack euler{2, 1, {a1gConstant(0.5f), a1gConstant(0), a1gConstant(0)}};
    A1gTrack bind{3, 0, {}};
    std::vector<std::vector<A1gKey>> camera;
    for (int c = 0; c < 9; ++c) camera.push_back(a1gConstant(float(c)));
    A1gTrack cam{9, 102, camera};
    f.entries = {{full, euler, bind, cam}};
    vexa::CMotionData* m = loadMotion(testsupport::writeA1g(f), heap);
    ASSERT_NE(m, nullptr);
    vexa::S_JOINT rest;
    rest.translation[1] = 5.0f;
    vexa::S_MOTION_POSE p;
    EXPECT_EQ(m->SampleBoneTrack(&p, m->FindTrack(0, 1), &rest, 0.5f), 1);
    EXPECT_FLOAT_EQ(p.scale[1], 2.0f);
    EXPECT_FLOAT_EQ(p.rotation[2], h);
    EXPECT_FLOAT_EQ(p.translation[0], 2.0f);
    EXPECT_EQ(m->SampleBoneTrack(&p, m->FindTrack(0, 2), &rest, 0.5f), 0);
    EXPECT_FLOAT_EQ(p.rotation[0], 0.5f);
    EXPECT_FLOAT_EQ(p.translation[1], 5.0f);  // from the bind pose
    EXPECT_EQ(m->SampleBoneTrack(&p, m->FindTrack(0, 3), &rest, 0.5f), 1);
    EXPECT_FLOAT_EQ(p.rotation[3], 1.0f);
    EXPECT_EQ(m->FindTrack(0, 4), nullptr);

    float eye[3], target[3], roll = 0, fov = 0, extra = -1;
    ASSERT_TRUE(m->SampleCamera(0, eye, target, &roll, &fov, &extra, 3, 0.5f));
    EXPECT_EQ(eye[2], 2.0f);
    EXPECT_EQ(target[0], 3.0f);
    EXPECT_EQ(fov, 7.0f);
    EXPECT_EQ(extra, 8.0f);
    EXPECT_FALSE(m->SampleCamera(0, eye, target, &roll, &fov, &extra, 0, 0.5f));
    float v = -1;
    m->SampleFloat(&v, 0, 0.5f);  // a bone track, not a float
    EXPECT_EQ(v, -1.0f);
    m->Release();
}

TEST(MotionDataTest, LightTracksFillTheirRecords) {
    testsupport::TestAllocator heap;
    auto channels = [](int n) {
        std::vector<std::vector<A1gKey>> c;
        for (int i = 0; i < n; ++i) c.push_back(a1gConstant(float(i + 1)));
        return c;
    };
    A1gTrack directional{0, 201, channels(6)}, point{1, 202, channels(13)}, spot{2, 203, channels(18)};
    directional.channels[0] = a1gConstant(3), directional.channels[1] = a1gConstant(0), directional.channels[2] = a1gConstant(4);
    spot.channels[16] = a1gConstant(0.5f), spot.channels[17] = a1gConstant(1.0f);
    A1gFile f;
    f.entries = {{directional, point, spot}};
    vexa::CMotionData* m = loadMotion(testsupport::writeA1g(f), heap);
    ASSERT_NE(m, nullptr);
    vexa::S_DIRECTIONAL_LIGHT d{};
    ASSERT_TRUE(m->SampleDirectionalLight(0, &d, 0, 0.5f));
    EXPECT_FLOAT_EQ(d.direction[0], 0.6f);
    EXPECT_FLOAT_EQ(d.direction[2], 0.8f);
    EXPECT_EQ(d.direction[3], 0.0f);
    EXPECT_EQ(d.group1[2], 6.0f);
    EXPECT_FALSE(m->SampleDirectionalLight(0, &d, 1, 0.5f));  // a point track
    vexa::S_POINT_LIGHT p{};
    p.position[3] = 9.0f;
    ASSERT_TRUE(m->SamplePointLight(0, &p, 1, 0.5f, true));
    EXPECT_EQ(p.position[3], 9.0f);
    EXPECT_EQ(p.group2[0], 7.0f);
    EXPECT_EQ(p.attenuation[3], 13.0f);
    vexa::S_SPOT_LIGHT s{};
    ASSERT_TRUE(m->SampleSpotLight(0, &s, 2, 0.5f));
    EXPECT_EQ(s.position[2], 3.0f);
    EXPECT_EQ(s.group3[0], 10.0f);
    EXPECT_EQ(s.attenuation[0], 13.0f);
    EXPECT_EQ(s.cone[1], 0.5f);
    EXPECT_EQ(s.cone[2], 1.0f);
    m->Release();
}

TEST_F(ModelDataTest, MotionsBlendIntoTheLocalsOfMappedNodes) {
    vexa::CModelData* data = load(chainModel());
    ASSERT_NE(data, nullptr);
    vexa::CModelObject object;
    object.Set(data, nullptr, nullptr);
    A1gFile f;
    f.duration = 2.0f;
    const float h = std::sqrt(0.5f);
    f.entries = {{A1gTrack{0, 4, {a1gConstant(0), a1gConstant(0), a1gConstant(h), a1gConstant(h), a1gLinear(0, 4, 2),
                                  a1gConstant(0), a1gConstant(0)}},
                  A1gTrack{2, 1, {a1gConstant(0), a1gConstant(0), a1gConstant(1.5707964f)}},
                  A1gTrack{40, 2, {a1gConstant(0), a1gConstant(0), a1gConstant(0), a1gConstant(1)}}}};
    testsupport::TestAllocator heap;
    vexa::CMotionData* m = loadMotion(testsupport::writeA1g(f), heap);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(vexa::MotionFitsSkeleton(&object, 0, m));  // id 40 maps to no node
    std::vector<vexa::S_LOCAL_TRANSFORM> locals(3);
    vexa::S_LOCAL_POSE pose{&object, locals.data()};
    vexa::CopyRestLocals(&pose);
    vexa::BlendMotionIntoLocals(&pose, 0, m, 5.0f, 1.0f);  // past the end: the reduced duration
    EXPECT_NEAR(locals[0].translation[0], 4.0f, 1e-3f);
    EXPECT_NEAR(locals[0].rotation[2], h, 1e-6f);
    EXPECT_FLOAT_EQ(locals[1].translation[1], 1.0f);   // no track: untouched
    EXPECT_NEAR(locals[2].rotation[2], h, 1e-3f);      // Euler z quarter turn as a quaternion
    EXPECT_NEAR(locals[2].rotation[3], h, 1e-3f);
    vexa::BlendMotionIntoLocals(&pose, 0, m, -1.0f, 1.0f);
    EXPECT_FLOAT_EQ(locals[0].translation[0], 0.0f);
    m->Release();
    f.entries[0].pop_back();
    m = loadMotion(testsupport::writeA1g(f), heap);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(vexa::MotionFitsSkeleton(&object, 0, m));
    vexa::S_MOTION_POSE out;
    EXPECT_TRUE(m->SampleBone(&out, data, 0, 0, 1.0f, 0));
    EXPECT_NEAR(out.translation[0], 2.0f, 1e-5f);
    EXPECT_FALSE(m->SampleBone(&out, data, 0, 0, 1.0f, 1));
    m->Release();
    object.Clear();
    data->Release();
    EXPECT_EQ(heap.live, 0);
}

}  // namespace
