#include <gtest/gtest.h>

#include <cstring>

#include "ModelDataFixture.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/model/CMorphData.h"
#include "engine/model/CMotionData.h"
#include "support/A1gWriter.h"
#include "support/G1hWriter.h"

namespace {

using testsupport::G1hFile;
using testsupport::G1hSet;

// A target of the one-triangle model whose positions are these offsets.
std::vector<std::uint8_t> morphTarget(const std::vector<float>& offsets) {
    testsupport::G1mModel m = testsupport::oneTriangleG1m();
    testsupport::G1mBytes b;
    for (float f : offsets) b.f32(f);
    m.geometry.vertexStreams[0].data = b.b;
    return testsupport::writeG1m(m);
}

class MorphTest : public ModelDataTest {
protected:
    vexa::CMorphData* loadMorph(const std::vector<std::uint8_t>& bytes, const vexa::CModelData* data) {
        vexa::CMemoryInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        platform::DebugCapture quiet;
        vexa::CMorphData* m = vexa::CMorphData::Create(&stream, data, device_, &heap_, nullptr);
        log_ = quiet.text();
        return m;
    }
    static std::vector<float> positions(const vexa::CVertexBuffer* b) {
        std::vector<float> p(9);
        std::memcpy(p.data(), b->buffer()->bytes().data(), 36);
        return p;
    }
};

TEST_F(MorphTest, TargetsBlendOnTheCpuAndSwapIntoTheCallersStreams) {
    vexa::CModelData* data = load(testsupport::oneTriangleG1m());
    ASSERT_NE(data, nullptr);
    G1hFile f;
    f.sets = {G1hSet{0, {morphTarget({0, 0, 1, 0, 0, 1, 0, 0, 1}), morphTarget({1, 0, 0, 0, 0, 0, 0, 0, 0})}, 12, -1}};
    vexa::CMorphData* morph = loadMorph(testsupport::writeG1h(f), data);
    ASSERT_NE(morph, nullptr) << log_;
    ASSERT_EQ(morph->sets.size(), 1u);
    const vexa::S_MORPH_SET& set = morph->sets[0];
    EXPECT_EQ(set.targets.size(), 2u);
    EXPECT_EQ(set.positionStream, 0);
    EXPECT_EQ(set.positionOffset, 0);
    EXPECT_EQ(set.normalStream, -1);

    vexa::CMorphInstance* state = vexa::CMorphInstance::Create(data, morph, &heap_);
    ASSERT_NE(state, nullptr);
    vexa::S_G1M_VERTEX_STREAM* mine = data->CopyVertexStreams(&heap_, nullptr, 0);
    vexa::CVertexBuffer* before = mine[0].buffer;
    const float full[2] = {1.0f, 0.0f};
    ASSERT_TRUE(state->SetWeights(mine, 0, full, 2));
    EXPECT_NE(mine[0].buffer, before);
    EXPECT_EQ(positions(mine[0].buffer), (std::vector<float>{0, 0, 1, 1, 0, 1, 0, 1, 1}));
    // Weights within 0.0011920929 of 0 are passed over.
    const float small[2] = {0.001f, 0.002f};
    ASSERT_TRUE(state->SetWeights(mine, 0, small, 2));
    EXPECT_FLOAT_EQ(positions(mine[0].buffer)[0], 0.002f);
    EXPECT_FLOAT_EQ(positions(mine[0].buffer)[2], 0.0f);
    // Weights from a morph-weight animation: one float track per target.
    testsupport::A1gFile weights;
    weights.kind = 4;
    weights.entries = {{testsupport::A1gTrack{0, 401, {testsupport::a1gConstant(0.5f)}},
                        testsupport::A1gTrack{1, 401, {testsupport::a1gConstant(1.0f)}}}};
    const auto bytes = testsupport::writeA1g(weights);
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    vexa::CMotionData* motion = vexa::CMotionData::Create(&stream, &heap_);
    ASSERT_NE(motion, nullptr);
    state->ApplyMotion(mine, motion, 0.5f);
    EXPECT_EQ(positions(mine[0].buffer), (std::vector<float>{1, 0, 0.5f, 1, 0, 0.5f, 0, 1, 0.5f}));
    motion->Release();
    vexa::CModelData::FreeVertexStreamCopy(mine, data->vertexStreamCount, &heap_);
    state->Release();
    morph->Release();
    data->Release();
}

TEST_F(MorphTest, GroupsAndRefusals) {
    vexa::CModelData* data = load(testsupport::oneTriangleG1m());
    ASSERT_NE(data, nullptr);
    G1hFile f;
    f.version = "2200";
    for (int i = 0; i < 5; ++i) f.sets.push_back(G1hSet{0, {morphTarget({0, 0, 0, 0, 0, 0, 0, 0, float(i)})}, 0, -1});
    f.groups = {2, 3};
    vexa::CMorphData* morph = loadMorph(testsupport::writeG1h(f), data);
    ASSERT_NE(morph, nullptr);
    EXPECT_EQ(morph->groupFirst, (std::vector<std::uint16_t>{0, 2}));
    EXPECT_FALSE(morph->BuildBases(data));  // bases exist already
    morph->Release();

    f.groups = {2, 4};  // more sets than the file has
    EXPECT_EQ(loadMorph(testsupport::writeG1h(f), data), nullptr);
    G1hFile many;
    many.sets = {G1hSet{0, {}, 0, 129}};
    EXPECT_EQ(loadMorph(testsupport::writeG1h(many), nullptr), nullptr);
    G1hFile old;
    old.version = "0200";
    old.sets = {G1hSet{0, {morphTarget({0, 0, 0, 0, 0, 0, 0, 0, 0})}, 0, -1}};
    auto bytes = testsupport::writeG1h(old);
    vexa::CMorphData* ok = loadMorph(bytes, nullptr);
    ASSERT_NE(ok, nullptr);
    ok->Release();
    bytes[32 + 1] = 'X';  // the set's magic (header 16, table 4, padded to 32)
    EXPECT_EQ(loadMorph(bytes, nullptr), nullptr);
    bytes = testsupport::writeG1h(old);
    for (std::size_t n = 0; n < bytes.size(); n += 11)
        EXPECT_EQ(loadMorph(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)), nullptr), nullptr);
    // A target with fewer vertices than the base cannot build it.
    testsupport::G1mModel two = testsupport::oneTriangleG1m();
    two.geometry.vertexStreams[0].count = 2;
    two.geometry.vertexStreams[0].data.resize(24);
    two.geometry.indexStreams[0].indices = {0, 1, 1};
    old.sets = {G1hSet{0, {testsupport::writeG1m(two)}, 0, -1}};
    EXPECT_EQ(loadMorph(testsupport::writeG1h(old), data), nullptr);
    data->Release();
}

}  // namespace
