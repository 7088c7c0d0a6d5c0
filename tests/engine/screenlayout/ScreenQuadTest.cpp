#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/DisplayListOpcode.h"
#include "engine/screenlayout/CLayoutSystem.h"
#include "engine/screenlayout/CScreenQuad.h"
#include "engine/screenlayout/CScreenTarget.h"
#include "engine/screenlayout/CRenderCanvas.h"
#include "engine/screenlayout/CDrawListRing.h"
#include "engine/screenlayout/CLayoutRenderer.h"
#include "platform/Display.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"
#include "support/CommandStreamDecoder.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa::scl;
using Op = vexa::DisplayListOpcode;

class ScreenQuadTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::resetGpuControls();
        platform::resetDisplay();
        vexa::S_DEVICE_DESC desc;
        desc.threadedDispatch = false;
        device = vexa::CGraphicsDevice::CreateDevice(&desc);
        vexa::S_DISPLAY_SETTING d;
        d.width = 32;
        d.height = 16;
        ASSERT_TRUE(device->Setup(d, nullptr));
        list = device->DisplayList();
        system = CLayoutSystem::Create(device, nullptr, &memory, 0);
        ASSERT_NE(system, nullptr);
        system->SetScreenSize(32, 16);
    }
    void TearDown() override {
        system->Release();
        device->Release();
        platform::clearGpuFaults();
        EXPECT_EQ(memory.live, 0);
    }
    std::vector<std::uint32_t> opcodesSince(std::size_t before) {
        const std::vector<std::uint32_t> words = list->openSegmentWords();
        std::vector<std::uint32_t> ops;
        for (const auto& c : testsupport::decodeCommands(words.data() + before, words.size() - before))
            ops.push_back(c.opcode);
        return ops;
    }
    testsupport::TestAllocator memory;
    vexa::CGraphicsDevice* device = nullptr;
    vexa::CDisplayList* list = nullptr;
    CLayoutSystem* system = nullptr;
};

TEST_F(ScreenQuadTest, TheQuadCoversTheScreenSizeAndIsSharedByTheSystem) {
    CScreenQuad* quad = system->GetScreenQuad();
    ASSERT_NE(quad, nullptr);
    CScreenQuad* again = system->GetScreenQuad();
    EXPECT_EQ(again, quad);
    again->Release();
    const std::vector<std::uint8_t>& bytes = quad->vertexBuffer()->buffer()->bytes();
    ASSERT_EQ(bytes.size(), 160u);
    float f[10];
    std::memcpy(f, bytes.data() + 40, sizeof f);  // vertex 1
    EXPECT_EQ(f[0], -16.0f);
    EXPECT_EQ(f[1], -8.0f);
    EXPECT_EQ(f[3], 0.0f);  // coord 0 (0, 1)
    EXPECT_EQ(f[4], 1.0f);
    EXPECT_EQ(f[5], 0.0f);  // coord 1 (0, 0)
    std::uint32_t colour;
    std::memcpy(&colour, bytes.data() + 36, 4);
    EXPECT_EQ(colour, 0xFFFFFFFFu);
    const std::vector<std::uint8_t>& strip = quad->indexBuffer()->buffer()->bytes();
    ASSERT_EQ(strip.size(), 16u);
    std::uint32_t last;
    std::memcpy(&last, strip.data() + 12, 4);
    EXPECT_EQ(last, 3u);
    quad->Release();
}

TEST_F(ScreenQuadTest, DrawingPutsBlendingAndAlphaTestBackAndAFailedPushDrawsNothing) {
    CScreenQuad* quad = system->GetScreenQuad();
    ASSERT_NE(quad, nullptr);
    vexa::CTexture* texture = device->CreateTexture2D(8, 8, 1, 0, 0);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(device->Begin(0, 0, 1.0f, 0));
    // Both off already: neither is recorded.
    list->SetBlendEnable(0, false);
    list->SetAlphaTestEnable(false);
    std::size_t before = list->openSegmentWords().size();
    quad->DrawTextureFullscreen(texture);
    std::vector<std::uint32_t> ops = opcodesSince(before);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), std::uint32_t(Op::BlendEnable)), 0);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), std::uint32_t(Op::AlphaTestEnable)), 0);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), std::uint32_t(Op::ImmediateRectangle)), 1);
    // Both on: switched off for the draw and on again after it.
    list->SetBlendEnable(0, true);
    list->SetAlphaTestEnable(true);
    before = list->openSegmentWords().size();
    quad->DrawTextureFullscreen(texture);
    ops = opcodesSince(before);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), std::uint32_t(Op::BlendEnable)), 2);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), std::uint32_t(Op::AlphaTestEnable)), 2);
    EXPECT_TRUE(list->fixedStates().blendEnable[0]);
    EXPECT_TRUE(list->fixedStates().alphaTestEnable);
    // A texture without a render surface cannot be a target: nothing drawn.
    before = list->openSegmentWords().size();
    EXPECT_FALSE(quad->CopyTextureToTarget(texture, texture));
    EXPECT_TRUE(opcodesSince(before).empty());
    vexa::CTexture* target = device->CreateRenderTexture(8, 8, 1, 0, 0, false);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(quad->CopyTextureToTarget(target, texture));
    device->End(0);
    target->Release();
    texture->Release();
    quad->Release();
}

TEST_F(ScreenQuadTest, AScreenTargetStaysBoundAfterBeingFilled) {
    CScreenTarget* target = system->CreateScreenTarget(false, 0);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->texture()->GetWidth(), 32u);
    EXPECT_EQ(target->texture()->GetHeight(), 16u);
    CScreenQuad* quad = system->GetScreenQuad();
    vexa::CTexture* picture = device->CreateTexture2D(8, 8, 1, 0, 0);
    ASSERT_TRUE(device->Begin(0, 0, 1.0f, 0));
    std::size_t before = list->openSegmentWords().size();
    ASSERT_TRUE(target->CopyIntoScreenTarget(picture, quad));
    const std::vector<std::uint32_t> words = list->openSegmentWords();
    std::vector<std::uint32_t> steps;
    for (const auto& c : testsupport::decodeCommands(words.data() + before, words.size() - before))
        if (c.opcode == std::uint32_t(Op::PushRenderTargets) ||
            c.opcode == std::uint32_t(Op::PopRenderTargets) ||
            c.opcode == std::uint32_t(Op::ImmediateRectangle))
            steps.push_back(c.opcode);
    // Pushed (cleared), filled, popped, and pushed again to stay bound.
    EXPECT_EQ(steps, (std::vector<std::uint32_t>{
                         std::uint32_t(Op::PushRenderTargets), std::uint32_t(Op::ImmediateRectangle),
                         std::uint32_t(Op::PopRenderTargets), std::uint32_t(Op::PushRenderTargets)}));
    list->PopRenderTargets(0);
    EXPECT_TRUE(target->BeginScreenTarget());
    list->PopRenderTargets(0);
    device->End(0);
    picture->Release();
    quad->Release();
    target->Release();
}

// Render canvases: the targets are cleared, masks written only when masking
// is on and masks exist, then the entries drawn in order.
TEST_F(ScreenQuadTest, ACanvasWritesItsMasksThenDrawsItsEntries) {
    CRenderCanvas* canvas = system->CreateRenderCanvas(16, 8, false, 1);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->colourTexture()->GetWidth(), 16u);
    EXPECT_EQ(canvas->depthTexture()->GetHeight(), 8u);
    vexa::CTexture* picture = device->CreateTexture2D(4, 2, 1, 0, 0);
    EXPECT_EQ(canvas->AddTextureEntry(picture, 3, 5, -1), 0u);
    ASSERT_TRUE(device->Begin(0, 0, 1.0f, 0));

    struct Step {
        std::uint32_t op;
        std::vector<std::uint32_t> payload;
    };
    auto render = [&](std::uint32_t clear) {
        const std::size_t before = list->openSegmentWords().size();
        EXPECT_FALSE(canvas->RenderCanvas(clear));
        const std::vector<std::uint32_t> words = list->openSegmentWords();
        std::vector<Step> steps;
        for (const auto& c : testsupport::decodeCommands(words.data() + before, words.size() - before))
            if (c.opcode == std::uint32_t(Op::PushRenderTargets) || c.opcode == std::uint32_t(Op::PopRenderTargets) ||
                c.opcode == std::uint32_t(Op::ImmediateRectangle) || c.opcode == std::uint32_t(Op::StencilOperations))
                steps.push_back({c.opcode, c.payload});
        return steps;
    };
    auto ops = [](const std::vector<Step>& steps) {
        std::vector<std::uint32_t> out;
        for (const Step& s : steps) out.push_back(s.op);
        return out;
    };
    auto rectOf = [](const Step& s) {
        float r[4];
        std::memcpy(r, s.payload.data(), sizeof r);
        return std::vector<float>(r, r + 4);
    };
    const auto push = std::uint32_t(Op::PushRenderTargets), pop = std::uint32_t(Op::PopRenderTargets),
               rect = std::uint32_t(Op::ImmediateRectangle), stencilOps = std::uint32_t(Op::StencilOperations);

    // Masking on but no masks: no mask is written.
    canvas->SetMasking(true);
    std::vector<Step> steps = render(0x11223344u);
    EXPECT_EQ(ops(steps), (std::vector<std::uint32_t>{push, rect, pop}));
    EXPECT_EQ(rectOf(steps[1]), (std::vector<float>{3, 5, 7, 7}));

    // One mask: written before the entries.
    SCanvasMaskRect m;
    m.right = 8;
    m.bottom = 4;
    EXPECT_EQ(canvas->AddMaskRect(m, 2), 0u);
    EXPECT_EQ(canvas->maskFlag(0), 2u);
    steps = render(0);
    EXPECT_EQ(ops(steps), (std::vector<std::uint32_t>{push, stencilOps, rect, rect, pop}));
    EXPECT_EQ(rectOf(steps[2]), (std::vector<float>{0, 0, 8, 4}));

    // Masking off: the masks are kept but not written.
    canvas->SetMasking(false);
    EXPECT_EQ(ops(render(0)), (std::vector<std::uint32_t>{push, rect, pop}));

    // The canvas drawn as a texture.
    const std::size_t before = list->openSegmentWords().size();
    EXPECT_TRUE(canvas->DrawCanvasTextureRect(1, 2, 10, 20));
    const std::vector<std::uint32_t> words = list->openSegmentWords();
    bool drawn = false;
    for (const auto& c : testsupport::decodeCommands(words.data() + before, words.size() - before))
        if (c.opcode == rect) {
            float r[4];
            std::memcpy(r, c.payload.data(), sizeof r);
            EXPECT_EQ(std::vector<float>(r, r + 4), (std::vector<float>{1, 2, 11, 22}));
            EXPECT_EQ(c.payload[8], 0xFFFFFFFFu);
            drawn = true;
        }
    EXPECT_TRUE(drawn);
    device->End(0);
    picture->Release();
    canvas->Release();
}

TEST_F(ScreenQuadTest, CanvasListsAreBoundedAndAnIdleRingLeavesTheRendererAsItWas) {
    CRenderCanvas* canvas = system->CreateRenderCanvas(8, 8, false, 1);
    ASSERT_NE(canvas, nullptr);
    vexa::CTexture* picture = device->CreateTexture2D(2, 2, 1, 0, 0);
    CDrawListRing* ring = system->CreateRing(1, SDrawListSizes{});
    ASSERT_NE(ring, nullptr);
    CLayoutRenderer* renderer = system->CreateRenderer();
    ASSERT_NE(renderer, nullptr);
    renderer->SetProjectionMode(1);
    EXPECT_EQ(canvas->AddDrawListEntry(ring, renderer, 0), 0u);
    for (std::uint32_t i = 1; i < CRenderCanvas::kMaxEntries; ++i)
        EXPECT_EQ(canvas->AddTextureEntry(picture, 0, 0, -1), i);
    EXPECT_EQ(canvas->AddTextureEntry(picture, 0, 0, -1), CRenderCanvas::kNone);
    EXPECT_EQ(canvas->AddDrawListEntry(ring, renderer, 0), CRenderCanvas::kNone);
    for (std::uint32_t i = 0; i < CRenderCanvas::kMaxMasks; ++i) EXPECT_EQ(canvas->AddMaskRect({}, 0), i);
    EXPECT_EQ(canvas->AddMaskRect({}, 0), CRenderCanvas::kNone);
    ASSERT_TRUE(device->Begin(0, 0, 1.0f, 0));
    // No completed list: nothing drawn for that entry, and the renderer gets
    // its own projection mode back.
    EXPECT_FALSE(canvas->RenderCanvas(0));
    EXPECT_EQ(renderer->projectionMode(), 1u);
    device->End(0);
    canvas->Release();
    picture->Release();
    system->RemoveRenderer(renderer);
    renderer->Release();
    system->RemoveRing(ring);
    ring->Release();
}

}  // namespace
