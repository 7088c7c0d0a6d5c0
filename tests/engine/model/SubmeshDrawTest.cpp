// A model's material items recorded into the display list: declaration,
// index and vertex buffer binds once per change, indexed or instanced draws
// from the item's ranges, and the segment handed over when the budget ends.
#include <gtest/gtest.h>

#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/model/CModelData.h"
#include "engine/model/SubmeshDraw.h"
#include "platform/GraphicsDevice.h"
#include "support/CommandStreamDecoder.h"
#include "support/G1mWriter.h"
#include "support/TestAllocator.h"

namespace {

class SubmeshDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::resetGpuControls();
        vexa::S_DEVICE_DESC desc;
        desc.threadedDispatch = false;
        device = vexa::CGraphicsDevice::CreateDevice(&desc);
        vexa::S_DISPLAY_SETTING d;
        d.width = 32;
        d.height = 16;
        ASSERT_TRUE(device->Setup(d, nullptr));
        list = device->DisplayList();
    }
    void TearDown() override {
        if (model) model->Release();
        device->Release();
        EXPECT_EQ(heap.live, 0);
    }
    void load(const testsupport::G1mModel& m) {
        const std::vector<std::uint8_t> bytes = testsupport::writeG1m(m);
        vexa::CMemoryInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        model = vexa::CModelData::CreateModelData(&stream, device, &heap, nullptr);
        ASSERT_NE(model, nullptr);
    }
    std::vector<testsupport::DecodedCommand> since(std::size_t before) {
        const std::vector<std::uint32_t> words = list->openSegmentWords();
        return testsupport::decodeCommands(words.data() + before, words.size() - before);
    }

    testsupport::TestAllocator heap;
    vexa::CGraphicsDevice* device = nullptr;
    vexa::CDisplayList* list = nullptr;
    vexa::CModelData* model = nullptr;
};

TEST_F(SubmeshDrawTest, AOneTriangleModelRecordsItsBindsOnceAndOneIndexedDrawPerRange) {
    load(testsupport::oneTriangleG1m());
    const vexa::S_G1M_MATERIAL_ITEM& item = model->materialItems[0];
    vexa::S_SUBMESH_DRAW_CURSOR cursor;
    const std::size_t before = list->openSegmentWords().size();
    vexa::RecordSubmeshDraw(cursor, item, list, model);
    const auto first = since(before);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].opcode, 42u);
    EXPECT_EQ(testsupport::payloadPointer(first[0], 0),
              reinterpret_cast<std::uint64_t>(model->streamSets[0].declaration));
    EXPECT_EQ(first[1].opcode, 41u);
    EXPECT_EQ(testsupport::payloadPointer(first[1], 0),
              reinterpret_cast<std::uint64_t>(model->indexStreams[0].buffer));
    EXPECT_EQ(first[2].opcode, 40u);
    EXPECT_EQ(first[3].opcode, 46u);
    EXPECT_EQ(first[3].payload, (std::vector<std::uint32_t>{model->indexStreams[0].baseIndex, 3u}));

    // The same item again: the bindings stand, only the draw is recorded.
    const std::size_t again = list->openSegmentWords().size();
    vexa::RecordSubmeshDraw(cursor, item, list, model);
    const auto second = since(again);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].opcode, 46u);
}

TEST_F(SubmeshDrawTest, InstancedObjectsDrawEveryRangeWithThePassModesCount) {
    testsupport::G1mModel m = testsupport::oneTriangleG1m();
    m.geometry.materialItems[0].ranges = {{3, 0, 0, 0, 3}, {3, 0, 0, 1, 2}};
    load(m);
    vexa::S_SUBMESH_DRAW_STATE state;
    state.instanceCounts[0] = 2;
    state.instanceCounts[1] = 5;
    struct Case {
        bool instanced;
        std::uint32_t passMode;
        std::uint32_t opcode;
        std::uint32_t instances;
    };
    for (const Case c : {Case{false, 0, 46, 0}, Case{true, 0, 48, 2}, Case{true, 1, 48, 5}}) {
        vexa::S_SUBMESH_DRAW_CURSOR cursor{&state, c.instanced, c.passMode};
        const std::size_t before = list->openSegmentWords().size();
        vexa::RecordSubmeshDraw(cursor, model->materialItems[0], list, model);
        std::vector<testsupport::DecodedCommand> draws;
        for (const auto& d : since(before))
            if (d.opcode == 46 || d.opcode == 48) draws.push_back(d);
        ASSERT_EQ(draws.size(), 2u) << c.opcode;
        for (std::size_t r = 0; r < 2; ++r) {
            EXPECT_EQ(draws[r].opcode, c.opcode);
            EXPECT_EQ(draws[r].payload[0], model->indexStreams[0].baseIndex + (r == 0 ? 0u : 1u));
            EXPECT_EQ(draws[r].payload[1], r == 0 ? 3u : 2u);
            if (c.opcode == 48) EXPECT_EQ(draws[r].payload[2], c.instances);
        }
    }
}

TEST_F(SubmeshDrawTest, DrawsBeyondTheSegmentBudgetHandTheSegmentOver) {
    testsupport::G1mModel m = testsupport::oneTriangleG1m();
    m.geometry.materialItems[0].ranges.assign(40, testsupport::G1mDrawRange{});
    load(m);
    vexa::S_SUBMESH_DRAW_STATE state;
    state.instanceCounts[0] = 1;
    for (const bool instanced : {false, true}) {
        const std::uint32_t segments = list->stats().segments;
        vexa::S_SUBMESH_DRAW_CURSOR cursor{&state, instanced, 0};
        vexa::RecordSubmeshDraw(cursor, model->materialItems[0], list, model);
        EXPECT_GT(list->stats().segments, segments) << "instanced " << instanced;
    }
}

}  // namespace
