#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/DeviceObjectsFixture.h"
#include "engine/screenlayout/CDrawList.h"
#include "engine/screenlayout/CDrawListRing.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa::scl;
using platform::GpuFault;
using platform::setGpuFault;

struct GeometryCommand : IDrawCommand {
    std::uint32_t kind = 0;
    float alpha = 1.0f;
    std::uint32_t Kind() const override { return kind; }
    IDrawCommand* CloneInto(void* memory) const override { return new (memory) GeometryCommand(*this); }
    std::uint32_t ByteSize() const override { return sizeof(GeometryCommand); }
    float AlphaScale() const override { return alpha; }
};

// Four 44-byte vertices filled with `fill`, alpha byte 200, and six 16-bit
// indices.
struct QuadSource : IGeometrySource {
    std::uint8_t fill = 0;
    bool fail = false;
    bool Write(const SDrawContext& c) override {
        if (fail || c.list->vertexRoom() < 176 || c.list->indexRoom() < 12) return false;
        std::uint8_t* v = c.list->vertexCursor();
        std::memset(v, fill, 176);
        for (int k = 0; k < 4; ++k) v[k * 44 + 39] = 200;
        const std::uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
        std::memcpy(c.list->indexCursor(), idx, sizeof idx);
        c.list->AdvanceVertices(176);
        c.list->AdvanceIndices(12);
        c.node->vertexCount = 4;
        c.node->indexCount = 6;
        return true;
    }
};

class DrawListGeometryTest : public DeviceObjectsTest {
protected:
    void TearDown() override {
        if (ring) ring->Release();
        EXPECT_EQ(memory.live, 0);
        DeviceObjectsTest::TearDown();
    }
    void MakeRing(std::uint32_t lists) {
        ring = CDrawListRing::CreateRing(&memory);
        ring->AddRef();
        SDrawListSizes sizes;
        sizes.vertexBytes = 4096;
        sizes.indexBytes = 1024;
        ASSERT_TRUE(ring->InitRing(lists, sizes, nullptr, 0, 0, device_));
    }
    static float paletteIndex(const std::vector<std::uint8_t>& bytes, std::size_t vertex) {
        float f;
        std::memcpy(&f, bytes.data() + vertex * 44 + 40, 4);
        return f;
    }
    testsupport::TestAllocator memory;
    CDrawListRing* ring = nullptr;
};

TEST_F(DrawListGeometryTest, GroupedQuadsGetTheirPaletteIndexAndAlpha) {
    MakeRing(2);
    CDrawList* list = ring->AcquireWriteList();
    ASSERT_NE(list, nullptr);
    list->SetColourScale(true, 16);
    GeometryCommand a, b, other, c;
    b.alpha = 0.5f;
    other.kind = 3;
    QuadSource qa, qb, qo, qc;
    qo.fill = 0xAB;
    ASSERT_TRUE(list->BeginRecording());
    ASSERT_TRUE(list->RecordCommand(&qa, &a, false, nullptr));
    ASSERT_TRUE(list->RecordCommand(&qb, &b, false, nullptr));
    ASSERT_TRUE(list->RecordCommand(&qo, &other, false, nullptr));
    ASSERT_TRUE(list->RecordCommand(&qc, &c, false, nullptr));
    list->EndRecording();
    ASSERT_EQ(list->groups().GetCount(), 2u);
    ASSERT_TRUE(list->BuildGeometry());
    EXPECT_EQ(list->vertexBytesWritten(), 4u * 176u);
    EXPECT_EQ(list->indexBytesWritten(), 48u);
    const std::vector<std::uint8_t>& bytes = list->vertexBuffer()->buffer()->bytes();
    for (std::size_t v = 0; v < 4; ++v) {
        EXPECT_EQ(paletteIndex(bytes, v), 0.0f);
        EXPECT_EQ(bytes[v * 44 + 39], 200);
        EXPECT_EQ(paletteIndex(bytes, 4 + v), 1.0f);
        EXPECT_EQ(bytes[(4 + v) * 44 + 39], 100);   // alpha scaled by 0.5
        EXPECT_EQ(bytes[(8 + v) * 44 + 40], 0xAB);  // the kind-3 node is passed over
        EXPECT_EQ(paletteIndex(bytes, 12 + v), 0.0f);
    }
    // The next build takes the ring's other buffer pair.
    vexa::CVertexBuffer* first = list->vertexBuffer();
    ASSERT_TRUE(list->BuildGeometry());
    EXPECT_NE(list->vertexBuffer(), first);
    ASSERT_TRUE(list->BuildGeometry());
    EXPECT_EQ(list->vertexBuffer(), first);
    ring->ReleaseWriteList(true);
}

TEST_F(DrawListGeometryTest, AFailingSourceOrLockFailsTheBuild) {
    MakeRing(1);
    CDrawList* list = ring->AcquireWriteList();
    GeometryCommand a;
    QuadSource bad;
    bad.fail = true;
    ASSERT_TRUE(list->BeginRecording());
    ASSERT_TRUE(list->RecordCommand(&bad, &a, false, nullptr));
    list->EndRecording();
    EXPECT_FALSE(list->BuildGeometry());
    bad.fail = false;
    setGpuFault(GpuFault::Map, platform::GPU_E_OUTOFMEMORY);
    EXPECT_FALSE(list->BuildGeometry());
    EXPECT_TRUE(list->BuildGeometry());
    // A source asking for more room than is left is refused, not written.
    EXPECT_FALSE(list->AdvanceVertices(1));  // not building: no cursor
    ring->ReleaseWriteList(false);
}

// The ring's buffers are made with the lists; a refused buffer fails the
// ring and gives back everything made so far.
TEST_F(DrawListGeometryTest, ARefusedBufferLeavesNoHalfMadeRing) {
    for (int after : {0, 1, 2, 3}) {
        SCOPED_TRACE(after);
        CDrawListRing* r = CDrawListRing::CreateRing(&memory);
        r->AddRef();
        setGpuFault(GpuFault::CreateBuffer, platform::GPU_E_OUTOFMEMORY, after);
        EXPECT_FALSE(r->InitRing(2, SDrawListSizes{}, nullptr, 0, 0, device_));
        EXPECT_EQ(r->listCount(), 0u);
        EXPECT_EQ(r->NextBufferRecord(), nullptr);
        platform::clearGpuFaults();
        EXPECT_TRUE(r->InitRing(2, SDrawListSizes{}, nullptr, 0, 0, device_));
        r->Release();
    }
}

}  // namespace
