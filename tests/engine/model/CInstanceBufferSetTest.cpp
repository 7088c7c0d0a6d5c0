#include <gtest/gtest.h>

#include <cstring>

#include "ModelDataFixture.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/model/CInstanceBufferSet.h"

namespace {

bool instanceTestCallback(void*, std::uint32_t, const Matrix4&, const float*) { return true; }

class InstanceBufferSetTest : public ModelDataTest {
protected:
    void SetUp() override {
        ModelDataTest::SetUp();
        data_ = load(testsupport::oneTriangleG1m());
        ASSERT_NE(data_, nullptr);
        vexa::S_VERTEX_ELEMENT rows[4];
        const std::uint8_t usage[4] = {5, 5, 5, 5}, index[4] = {11, 12, 13, 14};
        ASSERT_EQ(vexa::DeclareInstanceMatrix(rows, 8, usage, index, false), 3u);
        EXPECT_EQ(rows[2].offset, 32);
        EXPECT_EQ(rows[2].type, 3);
        ASSERT_TRUE(data_->ExtendVertexStreams(rows, 3, 4, 0));
    }
    void TearDown() override {
        if (data_) data_->Release();
        ModelDataTest::TearDown();
    }
    vexa::CModelData* data_ = nullptr;
};

TEST_F(InstanceBufferSetTest, CopiesRangesAndMatrixWrites) {
    vexa::CInstanceBufferSet* one = vexa::CInstanceBufferSet::Create(data_, 1, 0, &heap_, 0);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->stride, 48);
    EXPECT_EQ(one->slots[0], 8);
    EXPECT_EQ(one->buffers[1][0], one->buffers[0][0]);
    EXPECT_EQ(one->buffers[0][0]->GetRefCount(), 3);
    EXPECT_EQ(one->buffers[0][0]->size(), 48u * 4);
    vexa::CInstanceBufferSet* three = vexa::CInstanceBufferSet::Create(data_, 1, 2, &heap_, 1);
    ASSERT_NE(three, nullptr);
    EXPECT_NE(three->buffers[2][0], three->buffers[1][0]);
    EXPECT_EQ(three->buffers[2][0]->size(), 48u * 8);

    vexa::CInstanceRecord a, b;
    one->AddRecord(1, &a);
    one->AddRecord(2, &b);
    EXPECT_EQ(one->FindRecord(1), &a);
    one->RemoveRecord(9);
    EXPECT_EQ(one->FindRecord(2), &b);
    a.counts[0] = 3, a.counts[2] = 2;
    one->counter = 10;
    a.AssignRanges();
    EXPECT_EQ(a.offsets[0], 10);
    EXPECT_EQ(a.offsets[1], 13);
    EXPECT_EQ(a.offsets[2], 13);
    EXPECT_EQ(a.offsets[3], 15);
    EXPECT_EQ(one->counter, 15);
    one->counter = 0;
    a.AssignRanges();

    // A single-buffer set maps on set and unmaps on clear.
    one->SetWriteTarget(&instanceTestCallback, true);
    ASSERT_NE(one->mapped[0], nullptr);
    EXPECT_NE(one->buffers[0][0]->lockState().size, 0u);
    a.counts[0] = 0;
    a.offsets[0] = 1;
    EXPECT_TRUE(vexa::WriteInstanceMatrix(a, 0, Matrix4::identity(), nullptr, false));
    one->SetWriteTarget(nullptr, false);
    EXPECT_EQ(one->mapped[0], nullptr);
    EXPECT_EQ(one->buffers[0][0]->lockState().size, 0u);
    const auto& bytes = one->buffers[0][0]->buffer()->bytes();
    float written[12];
    std::memcpy(written, bytes.data() + 48, 48);
    const float expected[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(written[i], expected[i]) << i;
    // Writes past the buffer are dropped.
    one->SetWriteTarget(&instanceTestCallback, true);
    a.offsets[0] = 4;
    vexa::WriteInstanceMatrix(a, 0, Matrix4::identity(), nullptr, false);
    one->SetWriteTarget(nullptr, false);
    one->RemoveRecord(1);
    EXPECT_EQ(one->FindRecord(1), nullptr);
    EXPECT_EQ(a.set, nullptr);

    // Staging: the write row's copies are the targets and end dirty.
    ASSERT_TRUE(three->CreateStaging(nullptr));
    three->stagingMode = 1;
    three->writeRow = 1;
    three->SetWriteTarget(&instanceTestCallback, true);
    EXPECT_EQ(three->mapped[0], three->staging[1][0]);
    three->SetWriteTarget(nullptr, false);
    EXPECT_EQ(three->dirty[1][0], 1);
    EXPECT_EQ(three->dirty[0][0], 0);
    one->Release();
    three->Release();
}

}  // namespace
