#include <gtest/gtest.h>

#include <cmath>

#include "engine/fs/CFileStreams.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/model/CCompressedMotionData.h"
#include "engine/model/CModelObject.h"
#include "support/A2gWriter.h"
#include "support/TestAllocator.h"

namespace {

using testsupport::A2gEntry;
using testsupport::A2gFile;
using testsupport::A2gTrack;
using testsupport::a2gConstant;

vexa::CCompressedMotionData* loadA2g(const std::vector<std::uint8_t>& bytes, testsupport::TestAllocator& heap) {
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    return vexa::CCompressedMotionData::Create(&stream, &heap);
}

A2gEntry translationEntry(std::uint32_t id, std::int32_t x) {
    return A2gEntry{id, {A2gTrack{1, {0}, {a2gConstant(x, 2, 3)}}}};
}

TEST(CompressedMotionTest, VersionsEntryWordsAndChecks) {
    testsupport::TestAllocator heap;
    for (const char* bad : {"0000", "0600", "0150"}) {
        A2gFile f;
        f.version = bad;
        f.entries = {translationEntry(1, 1)};
        EXPECT_EQ(loadA2g(testsupport::writeA2g(f), heap), nullptr) << bad;
    }
    A2gFile five;
    five.version = "0100";
    for (std::uint32_t i = 0; i < 5; ++i) five.entries.push_back(translationEntry(i, std::int32_t(i)));
    vexa::CCompressedMotionData* m = loadA2g(testsupport::writeA2g(five), heap);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->EntryCount(), 5u);
    EXPECT_EQ(m->idFlags, 0);
    EXPECT_EQ(m->idMode, 0u);
    m->Release();
    five.version = "0300";
    five.idFlags = 1;
    m = loadA2g(testsupport::writeA2g(five), heap);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->EntryCount(), 5u);
    EXPECT_EQ(m->idFlags, 1);
    EXPECT_EQ(m->idMode, 0x7FFFFFFFu);
    Vector4 t;
    ASSERT_TRUE(m->SampleTranslationById(&t, 4, 0.0f));
    EXPECT_EQ(t.x, 4.0f);
    EXPECT_FALSE(m->SampleTranslationById(&t, 9, 0.0f));
    m->Release();
    for (const char* v : {"0400", "0500"}) {
        five.version = v;
        m = loadA2g(testsupport::writeA2g(five), heap);
        ASSERT_NE(m, nullptr) << v;
        ASSERT_TRUE(m->SampleTranslationById(&t, 3, 0.0f));
        EXPECT_EQ(t.y, 2.0f);
        m->Release();
    }
    EXPECT_EQ(vexa::CCompressedMotionData::GetVersionClass(0x30303430), 0u);
    EXPECT_EQ(vexa::CCompressedMotionData::GetVersionClass(0x30303530), 2u);
    EXPECT_EQ(vexa::CCompressedMotionData::GetVersionClass(0x30303630), 1u);

    // Key indices past the key count, short files: nothing is made.
    five.keyCountDelta = -1;
    EXPECT_EQ(loadA2g(testsupport::writeA2g(five), heap), nullptr);
    five.keyCountDelta = 0;
    five.firstKeyOverride = 1000;
    EXPECT_EQ(loadA2g(testsupport::writeA2g(five), heap), nullptr);
    five.firstKeyOverride = 0;
    // A negative rate reads every time as frame 0.
    five.fps = -30.0f;
    m = loadA2g(testsupport::writeA2g(five), heap);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->FrameTime(1.0f), 0u);
    m->Release();
    five.fps = 30.0f;
    const auto whole = testsupport::writeA2g(five);
    for (std::size_t n = 0; n < whole.size(); n += 5)
        EXPECT_EQ(loadA2g(std::vector<std::uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(n)), heap), nullptr);
    EXPECT_EQ(heap.live, 0);
}

TEST(CompressedMotionTest, KeyDecodingAndFrameSearch) {
    const std::uint64_t one[4] = {testsupport::a2gWord(15, 1, -1, 0), 0, 0, 0};
    float v[3];
    vexa::CCompressedMotionData::DecodeKey(v, one, 0.0f, 1.0f);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], -1.0f);
    const std::uint64_t tiny[4] = {testsupport::a2gWord(0, -1, 0, 0), 0, 0, 0};
    vexa::CCompressedMotionData::DecodeKey(v, tiny, 0.0f, 1.0f);
    EXPECT_EQ(v[0], -1.0f / 32768.0f);

    testsupport::TestAllocator heap;
    const std::int32_t a[3] = {0, 0, 0}, d[3] = {30, 0, 0}, a1[3] = {100, 0, 0}, d1[3] = {20, 0, 0};
    A2gFile f;
    f.entries = {A2gEntry{0, {A2gTrack{1, {0}, {testsupport::a2gLinear(a, d)}}}},
                 A2gEntry{1, {A2gTrack{1, {0, 10}, {a2gConstant(5, 0, 0), testsupport::a2gLinear(a1, d1)}}}}};
    vexa::CCompressedMotionData* m = loadA2g(testsupport::writeA2g(f), heap);
    ASSERT_NE(m, nullptr);
    // One key at frame 0 spans the whole motion.
    m->EvaluateTrack(v, m->TrackOf(0, 0), 15u << 16);
    EXPECT_FLOAT_EQ(v[0], 15.0f);
    m->EvaluateTrack(v, m->TrackOf(1, 0), 9u << 16);
    EXPECT_FLOAT_EQ(v[0], 5.0f);
    // Past the last key frame: the last key up to the frame count.
    m->EvaluateTrack(v, m->TrackOf(1, 0), 20u << 16);
    EXPECT_FLOAT_EQ(v[0], 110.0f);
    EXPECT_EQ(m->FrameTime(-1.0f), 0u);
    EXPECT_EQ(m->FrameTime(0.5f), 15u << 16);
    EXPECT_EQ(m->FrameTime(100.0f), 30u << 16);
    float values[6] = {};
    m->SampleEntryValues(values, 2, 10u << 16);
    EXPECT_FLOAT_EQ(values[0], 10.0f);
    EXPECT_FLOAT_EQ(values[3], 100.0f);
    m->Release();
    EXPECT_EQ(heap.live, 0);
}

TEST(CompressedMotionTest, RotationVectors) {
    Quaternion q;
    const float zero[3] = {0, 0, 0};
    vexa::RotationVectorToQuaternion(&q, zero);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.z, 0.0f);
    const float half[3] = {0, 0, 3.1415927f};
    vexa::RotationVectorToQuaternion(&q, half);
    EXPECT_NEAR(q.z, 1.0f, 1e-4f);
    EXPECT_NEAR(q.w, 0.0f, 1e-4f);
    float back[4];
    const float quarter[3] = {0, 1.5707964f, 0};
    vexa::RotationVectorToQuaternion(&q, quarter);
    vexa::QuaternionToRotationVector(back, q);
    EXPECT_NEAR(back[1], 1.5707964f, 1e-4f);
    EXPECT_EQ(back[3], 0.0f);
    Matrix4 m;
    vexa::RotationVectorToMatrix(&m, zero);
    EXPECT_EQ(m.m[0][0], 1.0f);
    const float z90[3] = {0, 0, 1.5707964f};
    vexa::RotationVectorToMatrix(&m, z90);
    EXPECT_NEAR(m.m[0][1], 1.0f, 1e-5f);  // x turns onto y, as Matrix4's rotations do
    vexa::SlerpRotationVectors(back, zero, z90, 0.5f);
    EXPECT_NEAR(back[2], 0.7853982f, 3e-3f);
}

TEST(CompressedMotionTest, PoseSamplersAndCameras) {
    testsupport::TestAllocator heap;
    A2gFile f;
    // Entry 0: rotation (quarter turn about z), translation (1, 2, 3), scale (2, 2, 2).
    // Entry 1: translation only. Entry 2: a camera.
    f.entries = {
        A2gEntry{7, {A2gTrack{0, {0}, {a2gConstant(0, 0, 0)}}, A2gTrack{1, {0}, {a2gConstant(1, 2, 3)}},
                     A2gTrack{2, {0}, {a2gConstant(2, 2, 2)}}}},
        A2gEntry{8, {A2gTrack{1, {0}, {a2gConstant(4, 0, 0)}}}},
        A2gEntry{9, {A2gTrack{0, {0}, {a2gConstant(1, 2, 3)}}, A2gTrack{1, {0}, {a2gConstant(4, 5, 6)}},
                     A2gTrack{2, {0}, {a2gConstant(7, 8, 9)}}}}};
    vexa::CCompressedMotionData* m = loadA2g(testsupport::writeA2g(f), heap);
    ASSERT_NE(m, nullptr);
    Matrix4 mat;
    m->SampleMatrix(&mat, 0, 0);
    EXPECT_EQ(mat.m[0][0], 2.0f);
    EXPECT_EQ(mat.m[3][2], 3.0f);
    vexa::S_COMPRESSED_POSE pose;
    m->SampleLocal(&pose, 0, 0);
    EXPECT_EQ(pose.rotation[3], 1.0f);
    EXPECT_EQ(pose.scale[1], 2.0f);

    vexa::S_COMPRESSED_POSE held;
    held.rotation[2] = std::sqrt(0.5f);
    held.rotation[3] = std::sqrt(0.5f);
    held.translation[0] = 1.0f;
    m->AddLocal(&held, 1, 0, 0.5f, nullptr);
    EXPECT_FLOAT_EQ(held.translation[0], 3.0f);
    EXPECT_FLOAT_EQ(held.rotation[2], std::sqrt(0.5f));  // no rotation track: untouched
    m->BlendLocal(&held, 1, 0, 0.5f);
    EXPECT_FLOAT_EQ(held.translation[0], 3.5f);

    vexa::S_JOINT bind;
    bind.translation[1] = 9.0f;
    bind.scale[0] = 3.0f;
    m->SampleLocalWithBind(&pose, 1, 0, bind);
    EXPECT_EQ(pose.translation[0], 4.0f);
    EXPECT_EQ(pose.scale[0], 3.0f);
    m->SampleMatrixWithBind(&mat, 1, 0, bind);
    EXPECT_EQ(mat.m[0][0], 3.0f);

    float eye[4], target[4], roll = 0, fov = 0, extra = 0;
    m->SampleCamera(2, eye, target, &roll, &fov, &extra, 0);
    EXPECT_EQ(eye[2], 3.0f);
    EXPECT_EQ(eye[3], 1.0f);
    EXPECT_EQ(target[0], 4.0f);
    EXPECT_EQ(fov, 8.0f);
    EXPECT_EQ(extra, 9.0f);
    m->SampleCamera(2, nullptr, nullptr, &roll, nullptr, nullptr, 0);
    EXPECT_EQ(roll, 7.0f);
    Quaternion q;
    EXPECT_FALSE(m->SampleRotationById(&q, 8, 0.0f));
    EXPECT_TRUE(m->SampleRotationById(&q, 7, 0.0f));
    EXPECT_TRUE(m->SampleMatrixById(&mat, 7, 0.0f));
    m->Release();
    EXPECT_EQ(heap.live, 0);
}

}  // namespace
