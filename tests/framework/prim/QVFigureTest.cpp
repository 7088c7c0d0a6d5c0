#include <gtest/gtest.h>

#include <cstring>

#include "engine/graphics/CFigure.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/DeviceObjectsFixture.h"
#include "framework/prim/QVFigure.h"
#include "support/TestAllocator.h"

namespace {

class QVFigureTest : public DeviceObjectsTest {
protected:
    void TearDown() override {
        DeviceObjectsTest::TearDown();
        EXPECT_EQ(heap.live, 0);
    }
    static float firstX(const vexa::CFigure* f) {
        float x;
        std::memcpy(&x, f->vertexBuffer()->buffer()->bytes().data(), 4);
        return x;
    }
    testsupport::TestAllocator heap;
};

TEST_F(QVFigureTest, UpdateRebuildsOnlyWhatIsDirty) {
    brisal::QVFigureCylinder cylinder(0xFFE1FFE1u, 500, 10, 32, 1, device_, &heap);
    ASSERT_NE(cylinder.figure(), nullptr);
    EXPECT_EQ(cylinder.shaderNode(), nullptr);  // no resource manager here
    const Matrix4 before = cylinder.world;
    cylinder.radius = 700;
    cylinder.position[0] = 5;
    EXPECT_TRUE(cylinder.update());  // neither flag: nothing changes
    EXPECT_EQ(firstX(cylinder.figure()), 500.0f);
    EXPECT_EQ(std::memcmp(&before, &cylinder.world, sizeof before), 0);

    cylinder.geometryDirty = 1;
    EXPECT_TRUE(cylinder.update());
    EXPECT_EQ(firstX(cylinder.figure()), 700.0f);
    EXPECT_EQ(cylinder.geometryDirty, 0);

    cylinder.scale[0] = cylinder.scale[1] = cylinder.scale[2] = 2.0f;
    cylinder.position[1] = 6;
    cylinder.position[2] = 7;
    cylinder.matrixDirty = 1;
    cylinder.update();
    EXPECT_EQ(cylinder.world.m[0][0], 2.0f);
    EXPECT_EQ(cylinder.world.m[2][2], 2.0f);
    EXPECT_EQ(cylinder.world.m[3][0], 5.0f);
    EXPECT_EQ(cylinder.world.m[3][2], 7.0f);
    EXPECT_EQ(cylinder.world.m[3][3], 1.0f);

    // A slice count the buffer was not made for is refused.
    cylinder.slices = 64;
    EXPECT_FALSE(cylinder.rebuildGeometry());

    const float a[3] = {0, 0, 0}, b[3] = {0, 1000, 0};
    brisal::QVFigureLine line(0xFF2020FFu, a, b, device_, &heap);
    ASSERT_NE(line.figure(), nullptr);
    EXPECT_FALSE(line.rebuildGeometry());
}

TEST_F(QVFigureTest, WithoutAnEngineFigureNothingRebuilds) {
    heap.refuse = true;
    brisal::QVFigureCylinder cylinder(0, 1, 1, 8, 1, device_, &heap);
    EXPECT_EQ(cylinder.figure(), nullptr);
    EXPECT_FALSE(cylinder.rebuildGeometry());
    cylinder.geometryDirty = 1;
    EXPECT_TRUE(cylinder.update());
}

}  // namespace
