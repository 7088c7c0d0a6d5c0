#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DeviceObjectsFixture.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CFigure.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CVertexBuffer.h"
#include "support/CommandStreamDecoder.h"
#include "support/TestAllocator.h"

namespace {

class FigureTest : public DeviceObjectsTest {
protected:
    void TearDown() override {
        DeviceObjectsTest::TearDown();
        EXPECT_EQ(heap.live, 0);
        EXPECT_EQ(scratch.live, 0);
    }
    template <class T>
    static std::vector<T> contents(const platform::GpuBuffer* b) {
        std::vector<T> out(b->bytes().size() / sizeof(T));
        std::memcpy(out.data(), b->bytes().data(), out.size() * sizeof(T));
        return out;
    }
    testsupport::TestAllocator heap, scratch;
};

struct FigureVertex {
    float p[3], n[3];
    std::uint32_t color;
};

TEST_F(FigureTest, CylinderSizesAndLayoutWithAndWithoutScratchMemory) {
    struct Case {
        std::uint32_t slices, stacks;
        std::uint32_t builtSlices, vertices, indices;
    } cases[] = {{2, 0, 3, 14, 36}, {32, 1, 32, 130, 384}, {8, 3, 8, 50, 192}};
    for (const Case& c : cases)
        for (bool useScratch : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.slices << " x " << c.stacks << (useScratch ? " scratch" : ""));
            vexa::CFigureCylinder* f = vexa::CFigureCylinder::Create(device_, &heap, 0xFFE1FFE1u, 500, 10, c.slices,
                                                                     c.stacks, useScratch ? &scratch : nullptr);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->slices(), c.builtSlices);
            const auto v = contents<FigureVertex>(f->vertexBuffer()->buffer());
            const auto idx = contents<std::uint32_t>(f->indexBuffer()->buffer());
            ASSERT_EQ(v.size(), c.vertices);
            ASSERT_EQ(idx.size(), c.indices);
            const std::uint32_t s = c.builtSlices;
            // Top rim then centre, bottom rim then centre, then the rings.
            EXPECT_EQ(v[0].p[0], 500.0f);
            EXPECT_EQ(v[0].p[1], 5.0f);
            EXPECT_EQ(v[s].p[0], 0.0f);
            EXPECT_EQ(v[s].n[1], 1.0f);
            EXPECT_EQ(v[2 * s + 1].p[1], -5.0f);
            EXPECT_EQ(v[2 * s + 1].n[1], -1.0f);
            EXPECT_EQ(v[2 * s + 2].n[0], 1.0f);  // side ring 0, slice 0 faces +x
            EXPECT_EQ(v.back().p[1], -5.0f);     // the last ring is at the bottom
            EXPECT_EQ(v.back().color, 0xFFE1FFE1u);
            EXPECT_EQ(idx[0], s);
            EXPECT_EQ(idx[1], 1u);
            EXPECT_EQ(idx[3 * s], 2 * s + 1);
            const std::uint32_t a = 2 * s + 2;
            EXPECT_EQ(std::vector<std::uint32_t>(idx.begin() + 6 * s, idx.begin() + 6 * s + 6),
                      (std::vector<std::uint32_t>{a, a + 1, a + s, a + 1, a + s + 1, a + s}));
            for (std::uint32_t i : idx) EXPECT_LT(i, c.vertices);
            f->Release();
        }
}

TEST_F(FigureTest, DrawsRecordBuffersDeclarationAndOneDraw) {
    auto dl = std::make_unique<vexa::CDisplayList>(device_->gpu(), gpu_);
    vexa::DisplayListConfig config;
    config.threaded = false;
    config.singleContext = true;
    ASSERT_TRUE(dl->Create(config, vexa::StateConfig{}));
    const float a[3] = {0, 0, 0}, b[3] = {1000, 0, 0};
    vexa::CFigureLine* line = vexa::CFigureLine::Create(device_, &heap, 0xFF2020FFu, a, b, &scratch);
    vexa::CFigureCylinder* cyl = vexa::CFigureCylinder::Create(device_, &heap, 0xFFE1FFE1u, 700, 10, 32, 1);
    vexa::CFigurePlane* plane = vexa::CFigurePlane::Create(device_, &heap, 0xFFFFFFFFu, 4, 2);
    ASSERT_TRUE(line && cyl && plane);
    EXPECT_EQ(line->GetPrimitiveType(), 1u);
    EXPECT_EQ(contents<std::uint32_t>(line->vertexBuffer()->buffer())[7], 0xFF2020FFu);
    const auto pv = contents<float>(plane->vertexBuffer()->buffer());
    ASSERT_EQ(pv.size(), 6u * 9);
    EXPECT_EQ(std::vector<float>(pv.begin(), pv.begin() + 2), (std::vector<float>{-2, 1}));
    EXPECT_EQ(std::vector<float>(pv.begin() + 7, pv.begin() + 9), (std::vector<float>{0, 0}));
    EXPECT_EQ(std::vector<float>(pv.begin() + 9 * 2 + 7, pv.begin() + 9 * 2 + 9), (std::vector<float>{1, 1}));

    const size_t before = dl->openSegmentWords().size();
    EXPECT_TRUE(line->Draw(dl.get()));
    EXPECT_TRUE(cyl->Draw(dl.get()));
    EXPECT_TRUE(plane->Draw(dl.get()));
    const std::vector<uint32_t> words = dl->openSegmentWords();
    const auto cmds = testsupport::decodeCommands(words.data() + before, words.size() - before);
    std::vector<std::uint32_t> ops;
    for (const auto& c : cmds) ops.push_back(c.opcode);
    EXPECT_EQ(ops, (std::vector<std::uint32_t>{42, 40, 45, 41, 42, 40, 46, 42, 40, 45}));
    EXPECT_EQ(cmds[1].b, 16u);
    EXPECT_EQ(cmds[2].payload, (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(cmds[5].b, 28u);
    EXPECT_EQ(cmds[6].payload, (std::vector<std::uint32_t>{0, 384}));
    EXPECT_EQ(cmds[8].b, 36u);
    EXPECT_EQ(cmds[9].a, 3u);
    dl->Present();

    // Rebuild keeps the counts it was made for.
    EXPECT_TRUE(cyl->Rebuild(0xFF0000FFu, 100, 20, 32, 1));
    EXPECT_EQ(contents<FigureVertex>(cyl->vertexBuffer()->buffer())[0].p[0], 100.0f);
    EXPECT_FALSE(cyl->Rebuild(0xFF0000FFu, 100, 20, 64, 1));
    dl->SetVertexBuffer(0, nullptr, 0, 0);
    dl->SetIndexBuffer(nullptr);
    dl->SetVertexDeclaration(nullptr);
    dl->Present();
    dl.reset();
    line->Release();
    cyl->Release();
    plane->Release();
}

TEST_F(FigureTest, FailedBuffersGiveNoFigureAndLeakNothing) {
    // No memory for the object.
    testsupport::TestAllocator none;
    none.refuse = true;
    const float a[3] = {0, 0, 0};
    EXPECT_EQ(vexa::CFigureLine::Create(device_, &none, 0, a, a), nullptr);
    // A refused buffer: the object is released again.
    platform::setGpuFault(platform::GpuFault::CreateBuffer, platform::GPU_E_OUTOFMEMORY);
    EXPECT_EQ(vexa::CFigurePlane::Create(device_, &heap, 0, 1, 1, &scratch), nullptr);
}

}  // namespace
