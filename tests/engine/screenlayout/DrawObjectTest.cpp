#include <gtest/gtest.h>

#include <cstdint>

#include "engine/screenlayout/CDrawObject.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa::scl;
using testsupport::TestAllocator;

struct TwoLayerSource : IDrawSource {
    float shift = 0.0f;
    std::uint32_t Value() const override { return 77; }
    std::uint8_t Byte() const override { return 5; }
    std::uint32_t LayerCount() const override { return 2; }
    void Points(std::uint32_t layer, float out[4][2]) const override {
        const float base = float(layer) + shift;
        for (int k = 0; k < 4; ++k) out[k][0] = out[k][1] = base + float(k);
    }
};

TEST(DrawObjectTest, DefaultsMatrixAndRecords) {
    TestAllocator heap;
    CDrawObject* object = CDrawObject::Create(&heap);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->kind(), 17u);
    EXPECT_EQ(object->params().flags[2], 2);
    EXPECT_EQ(object->params().word, 0xFFFFFFFFu);
    EXPECT_EQ(object->params().instance, &object->instance());
    EXPECT_EQ(CDrawObject::GetDrawObjectSize(), 336u);

    // A quarter turn about z moves the x axis onto y; the position is the
    // translation row.
    object->rotation[2] = 90.0f;
    object->position[0] = 5.0f;
    object->position[1] = -2.0f;
    object->UpdateMatrix();
    const float* row0 = object->params().Row(0);
    EXPECT_NEAR(row0[0], 0.0f, 1e-6f);
    EXPECT_NEAR(row0[1], 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(object->params().Row(3)[0], 5.0f);
    EXPECT_FLOAT_EQ(object->params().Row(3)[1], -2.0f);
    EXPECT_EQ(object->params().Row(4), nullptr);

    int texture = 0;
    object->SetParameterTexture(&texture);
    EXPECT_EQ(object->params().flags[3], 1);
    EXPECT_EQ(object->params().textureKind, 4);
    object->SetParameterTexture(nullptr);
    EXPECT_EQ(object->params().flags[3], 0);
    object->SetFlag(9);
    EXPECT_EQ(object->params().flags[6], 9);
    SDrawFactors f;
    f.colour[1] = 0.25f;
    object->SetFactors(f);
    EXPECT_FLOAT_EQ(object->factors().colour[1], 0.25f);

    alignas(16) unsigned char memory[sizeof(SDrawParameters)];
    SDrawParameters* copy = CopyDrawParameters(object->params(), memory);
    EXPECT_FLOAT_EQ(copy->matrix[12], 5.0f);
    EXPECT_EQ(copy->flags[6], 9);

    object->Reset();
    EXPECT_FLOAT_EQ(object->params().matrix[12], 0.0f);
    EXPECT_EQ(object->params().flags[6], 0);
    object->Release();
    EXPECT_EQ(heap.live, 0);
    EXPECT_EQ(CDrawObject::Construct(nullptr), nullptr);
}

TEST(DrawObjectTest, CornersComeFromTheSourceUntilBuilt) {
    TwoLayerSource source;
    CDrawInstance instance;
    SDrawCorners out[4];
    EXPECT_EQ(instance.FillCorners(out, 4), 0u);
    instance.Bind(&source);
    instance.SetSwap(true);
    ASSERT_EQ(instance.FillCorners(out, 4), 2u);
    EXPECT_FLOAT_EQ(out[1].points[0][0], 1.0f);  // read directly, not swapped
    ASSERT_TRUE(instance.BuildCorners());
    EXPECT_EQ(instance.blockValue(), 77u);
    EXPECT_EQ(instance.blockByte(), 5);
    // The source changes: a built block keeps what it read, the pairs swapped.
    source.shift = 10.0f;
    ASSERT_EQ(instance.FillCorners(out, 1), 1u);
    EXPECT_FLOAT_EQ(out[0].points[0][0], 2.0f);
    EXPECT_FLOAT_EQ(out[0].points[2][0], 0.0f);
    instance.Unbind();
    EXPECT_FALSE(instance.built());
}

}  // namespace
