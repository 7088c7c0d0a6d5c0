#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/DeviceObjectsFixture.h"
#include "engine/graphics/DisplayListOpcode.h"
#include "engine/screenlayout/CDrawList.h"
#include "engine/screenlayout/CDrawListRing.h"
#include "engine/screenlayout/CLayoutRenderer.h"
#include "engine/screenlayout/CLayoutShader.h"
#include "engine/screenlayout/CTextDrawer.h"
#include "engine/graphics/CGlyphBatch.h"
#include "engine/graphics/CGlyphFont.h"
#include "engine/graphics/CGlyphSet.h"
#include "support/GlyphFontWriter.h"
#include "engine/shader/CShaderParameterSet.h"
#include "support/CommandStreamDecoder.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using namespace vexa::scl;

struct ExecCommand : IDrawCommand {
    std::uint32_t kind = 0, sub = 0, mask = 0xFFFFFFFFu;
    std::uint64_t texture = 0;
    CTexture* group = nullptr;
    std::int32_t testedMask = -1;
    std::uint8_t opaque = 0;
    const STextDrawDescription* text = nullptr;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Kind 6: -1 refuses; otherwise the masks the records build.
    std::int32_t records = -1;
    void DrawParameters(SCommandDrawParams* out) const override {
        *out = SCommandDrawParams{};
        out->opaque = opaque;
    }
    std::int32_t MaskIndex() const override { return testedMask; }
    const float* WorldMatrix() const override { return matrix; }
    bool TextDescription(STextDrawDescription* out) const override {
        if (!text) return false;
        *out = *text;
        return true;
    }
    bool DrawRecords(CDisplayList*, std::uint8_t, std::uint32_t* maskCounter) override {
        if (records < 0) return false;
        *maskCounter += std::uint32_t(records);
        return true;
    }
    std::uint32_t Kind() const override { return kind; }
    std::uint32_t Subkind() const override { return sub; }
    void SetMaskId(std::uint32_t id) override { mask = id; }
    IDrawCommand* CloneInto(void* memory) const override { return new (memory) ExecCommand(*this); }
    std::uint32_t ByteSize() const override { return sizeof(ExecCommand); }
    std::uint32_t TextureCount() const override { return texture ? 1 : 0; }
    std::uint64_t TextureIdentity(std::uint32_t) const override { return texture; }
    bool GroupDescription(CTexture** target, std::uint32_t size[2], float offset[4]) const override {
        *target = group;
        size[0] = size[1] = 16;
        offset[0] = offset[1] = offset[2] = 0.0f;
        offset[3] = 1.0f;
        return group != nullptr;
    }
};

// Four vertices and six indices per quad-like node; lines and meshes get
// `indices` indices.
struct ExecSource : IGeometrySource {
    std::uint32_t indices = 6;
    bool Write(const SDrawContext& c) override {
        std::memset(c.list->vertexCursor(), 0, 160);
        std::memset(c.list->indexCursor(), 0, indices * 2);
        c.node->vertexCount = 4;
        c.node->indexCount = indices;
        return c.list->AdvanceVertices(160) && c.list->AdvanceIndices(indices * 2);
    }
};

ExecCommand execOf(std::uint32_t kind, std::uint32_t sub = 0, std::uint64_t texture = 0) {
    ExecCommand c;
    c.kind = kind;
    c.sub = sub;
    c.texture = texture;
    return c;
}

class LayoutCommandExecutionTest : public DeviceObjectsTest {
protected:
    void SetUp() override {
        DeviceObjectsTest::SetUp();
        display = std::make_unique<CDisplayList>(device_->gpu(), gpu_);
        DisplayListConfig config;
        config.threaded = false;
        config.singleContext = true;
        ASSERT_TRUE(display->Create(config, StateConfig{}));
        context = std::make_unique<CShaderContext>();
        context->displayList = display.get();
        shader = std::make_unique<CLayoutShader>(context.get());
        shader->parameterSet = CShaderParameterSet::Create(&heap, CLayoutShader::OwnParameters(), 0);
        ASSERT_NE(shader->parameterSet, nullptr);
        ASSERT_TRUE(shader->InitializeLayout());
        screen = device_->CreateRenderTexture(64, 32, 1, 0, 0, false);
        inner = device_->CreateRenderTexture(16, 16, 1, 0, 0, false);
        outer = device_->CreateRenderTexture(16, 16, 1, 0, 0, false);
        CRenderSurface* base = screen->Surface(0);
        ASSERT_TRUE(display->PushColorTargets(&base, 1, true, 0, 0));
        ring = CDrawListRing::CreateRing(&heap);
        ring->AddRef();
        ASSERT_TRUE(ring->InitRing(1, SDrawListSizes{}, nullptr, 0, 0, device_));
        renderer = CLayoutRenderer::CreateLayoutRenderer(&heap);
        renderer->AddRef();
        renderer->InitLayoutRenderer(0, nullptr, nullptr);
    }
    void TearDown() override {
        // The recorded frame still names the ring's buffers: it is played
        // before they go.
        display->PopRenderTargets(1);
        display->Present();
        renderer->Release();
        ring->Release();
        CShaderParameterSet* set = shader->parameterSet;
        shader->parameterSet = nullptr;
        shader.reset();
        CShaderParameterSet::Release(set);
        display.reset();
        context.reset();
        for (CTexture* t : {screen, inner, outer}) t->Release();
        EXPECT_EQ(heap.live, 0);
        DeviceObjectsTest::TearDown();
    }
    // Records the commands (each with a source), builds and executes them;
    // the indexed draws as {first index, index count}.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Run(std::vector<ExecCommand>& commands,
                                                             bool colourScale, bool* ok,
                                                             std::uint32_t palette = 16,
                                                             std::vector<ExecCommand>* late = nullptr) {
        CDrawList* list = ring->AcquireWriteList();
        list->SetColourScale(colourScale, palette);
        std::vector<ExecSource> sources(commands.size());
        list->BeginRecording();
        for (std::size_t i = 0; i < commands.size(); ++i) {
            if (commands[i].kind == 1 || commands[i].kind == 3) sources[i].indices = 4;
            EXPECT_TRUE(list->RecordCommand(&sources[i], &commands[i], false, nullptr));
        }
        list->EndRecording();
        // Commands recorded after the list was finished have no group.
        std::vector<ExecSource> lateSources(late ? late->size() : 0);
        for (std::size_t i = 0; late && i < late->size(); ++i)
            EXPECT_TRUE(list->RecordCommand(&lateSources[i], &(*late)[i], false, nullptr));
        EXPECT_TRUE(list->BuildGeometry());
        const std::size_t before = display->openSegmentWords().size();
        *ok = renderer->ExecuteDrawListCommands(list, display.get(), shader.get());
        const std::vector<std::uint32_t> words = display->openSegmentWords();
        std::vector<std::pair<std::uint32_t, std::uint32_t>> draws;
        pushes = pops = 0;
        recorded = testsupport::decodeCommands(words.data() + before, words.size() - before);
        for (const auto& c : recorded) {
            if (c.opcode == std::uint32_t(DisplayListOpcode::DrawIndexed) && c.payload.size() >= 2)
                draws.emplace_back(c.payload[0], c.payload[1]);
            if (c.opcode == std::uint32_t(DisplayListOpcode::PushRenderTargets)) ++pushes;
            if (c.opcode == std::uint32_t(DisplayListOpcode::PopRenderTargets)) ++pops;
        }
        ring->ReleaseWriteList(true);
        return draws;
    }
    using Draws = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    testsupport::TestAllocator heap;
    std::unique_ptr<CDisplayList> display;
    std::unique_ptr<CShaderContext> context;
    std::unique_ptr<CLayoutShader> shader;
    CTexture* screen = nullptr;
    CTexture* inner = nullptr;
    CTexture* outer = nullptr;
    CDrawListRing* ring = nullptr;
    CLayoutRenderer* renderer = nullptr;
    int pushes = 0, pops = 0;
    std::vector<testsupport::DecodedCommand> recorded;
};

TEST_F(LayoutCommandExecutionTest, CompatibleQuadsAreOneDrawAndKind4OnlyMovesTheGroupCursor) {
    std::vector<ExecCommand> commands = {execOf(0, 0, 7), execOf(0, 0, 7), execOf(4),
                                         execOf(0, 0, 7), execOf(3),       execOf(1)};
    bool ok = false;
    const Draws draws = Run(commands, true, &ok);
    EXPECT_TRUE(ok);
    // Two quads in one draw, the third after the kind-4 node, then the mesh
    // and the line list at the running first index.
    EXPECT_EQ(draws, (Draws{{0, 12}, {12, 6}, {18, 4}, {22, 4}}));
    EXPECT_EQ(renderer->nextIndex(), 26u);
}

TEST_F(LayoutCommandExecutionTest, MasksAreNumberedInTheOrderTheyAreDrawn) {
    std::vector<ExecCommand> commands = {execOf(0), execOf(0, 2), execOf(0, 2)};
    bool ok = false;
    const Draws draws = Run(commands, false, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(draws.size(), 3u);
    ASSERT_EQ(renderer->maskCount(), 2u);
    // Masks were moved to the front when recording ended.
    EXPECT_EQ(commands[1].mask, 0u);
    EXPECT_EQ(commands[2].mask, 1u);
    EXPECT_EQ(renderer->maskAt(1), &commands[2]);
}

// A colour-scale group of no quads (the empty list's {0, 0}) is stepped
// over instead of being stood on for ever: a quad recorded after an empty
// list was finished meets that group, and the walk ends for want of one.
TEST_F(LayoutCommandExecutionTest, AGroupOfNoQuadsIsSteppedOver) {
    std::vector<ExecCommand> none;
    bool ok = false;
    EXPECT_TRUE(Run(none, true, &ok).empty());
    EXPECT_TRUE(ok);
    std::vector<ExecCommand> late = {execOf(0)};
    EXPECT_TRUE(Run(none, true, &ok, 16, &late).empty());
    EXPECT_FALSE(ok);
}

TEST_F(LayoutCommandExecutionTest, NestedOffscreenGroupsComeBackOutInOrder) {
    std::vector<ExecCommand> commands = {execOf(7), execOf(0), execOf(7), execOf(0), execOf(8), execOf(8)};
    commands[0].group = outer;
    commands[2].group = inner;
    bool ok = false;
    const Draws draws = Run(commands, false, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(pushes, 2);
    EXPECT_EQ(pops, 2);
    EXPECT_EQ(renderer->offscreenDepth(), 0);
    // Inner quad, inner composite, outer quad before it, outer composite.
    EXPECT_EQ(draws.size(), 4u);
    // A group whose target cannot be pushed ends the walk.
    std::vector<ExecCommand> failing = {execOf(7), execOf(0), execOf(8)};
    EXPECT_TRUE(Run(failing, false, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(pushes, 0);
}

TEST_F(LayoutCommandExecutionTest, FiltersUnknownKindsAndRefusingPanesEndTheFrame) {
    struct Case {
        std::uint32_t kind;
        std::int32_t records;
    } cases[] = {{5, -1}, {9, -1}, {6, -1}};
    for (const Case& k : cases) {
        std::vector<ExecCommand> commands = {execOf(0), execOf(k.kind), execOf(0)};
        commands[1].records = k.records;
        bool ok = true;
        const Draws draws = Run(commands, false, &ok);
        EXPECT_FALSE(ok) << k.kind;
        EXPECT_EQ(draws.size(), 1u) << k.kind;
    }
}

TEST_F(LayoutCommandExecutionTest, PanesDrawingThemselvesTakeMaskIdsFromTheCounter) {
    // Quad masks go first when the list is finished; the pane's two masks
    // follow them.
    std::vector<ExecCommand> commands = {execOf(0), execOf(6), execOf(0, 2)};
    commands[1].records = 2;
    bool ok = false;
    const Draws draws = Run(commands, false, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(draws.size(), 2u);
    EXPECT_EQ(commands[2].mask, 0u);
    EXPECT_EQ(renderer->maskCount(), 3u);
    EXPECT_EQ(renderer->maskAt(0), &commands[2]);
    EXPECT_EQ(renderer->maskAt(1), nullptr);
    // A pane claiming more ids than the table holds cannot push the count
    // past it, and the ids it took name no command of an earlier frame.
    std::vector<ExecCommand> greedy = {execOf(6)};
    greedy[0].records = 100;
    Run(greedy, false, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(renderer->maskCount(), CLayoutRenderer::kMaxMasks);
    EXPECT_EQ(renderer->maskAt(0), nullptr);
}

// Per command: the draw parameters and the mask test, each recorded only
// where the device differs. A mask index at the mask count switches the
// stencil test off.
TEST_F(LayoutCommandExecutionTest, CommandsSetTheirBlendAndMaskStateBeforeDrawing) {
    std::vector<ExecCommand> commands = {execOf(0, 2), execOf(0), execOf(0), execOf(0)};
    commands[1].testedMask = 0;
    commands[2].testedMask = 1;  // == mask count: no such mask
    commands[3].opaque = 1;
    bool ok = false;
    Run(commands, false, &ok);
    ASSERT_TRUE(ok);
    // Stencil and blend-enable commands between the draws.
    std::vector<std::vector<std::uint32_t>> between(1);
    for (const auto& c : recorded) {
        if (c.opcode == std::uint32_t(DisplayListOpcode::DrawIndexed)) between.emplace_back();
        else if (c.opcode == std::uint32_t(DisplayListOpcode::StencilEnable) ||
                 c.opcode == std::uint32_t(DisplayListOpcode::StencilFunction) ||
                 c.opcode == std::uint32_t(DisplayListOpcode::BlendEnable))
            between.back().push_back(c.opcode);
    }
    ASSERT_EQ(between.size(), 5u);
    // Before the second draw the stencil is tested against mask 0.
    EXPECT_NE(std::count(between[1].begin(), between[1].end(), 26u), 0) << testing::PrintToString(between[1]);
    // Before the third, it is switched off.
    EXPECT_EQ(between[2], (std::vector<std::uint32_t>{25u}));
    // The opaque quad switches blending off.
    EXPECT_EQ(between[3], (std::vector<std::uint32_t>{11u}));
}

TEST_F(LayoutCommandExecutionTest, ImmediateTextsAreDrawnThroughTheTextDrawerAtTheCommandsPosition) {
    testsupport::GlyphFontLayout layout;
    std::array<std::uint32_t, 16> pal{};
    pal.fill(0xFFFFFFFFu);
    layout.palettes = {pal};
    testsupport::GlyphSpec blank, ref, a;
    ref.character = 0x3042;
    ref.width = ref.height = 20;
    a.character = 'a';
    a.width = a.height = 8;
    a.advanceX = 8;
    for (testsupport::GlyphSpec* g : {&blank, &ref, &a}) {
        g->encoding = 2;
        g->pixels.assign(std::size_t(g->width) * g->height, 0xFF);
    }
    layout.tables = {{blank, ref, a}};
    const testsupport::GlyphFontBytes bytes = testsupport::writeGlyphFont(layout);
    CGlyphFont* font = CGlyphFont::Create(bytes.font.data(), bytes.font.size(), bytes.bitmaps.data(),
                                          bytes.bitmaps.size());
    ASSERT_NE(font, nullptr);
    CGlyphSet* set = CGlyphSet::Create(font, 16, 1, false);
    CTexture* cache = device_->CreateTexture2D(64, 64, 1, 1, 1);
    set->SetTexture(0, cache);
    set->SetTexture(5, cache);
    CGlyphBatch* batch = CGlyphBatch::Create(16);
    CTextDrawer* drawer = CTextDrawer::CreateTextDrawer(display.get(), batch, &heap);
    ASSERT_NE(drawer, nullptr);
    drawer->AddRef();
    renderer->AttachTextDrawer(drawer, set);

    STextStyle style;
    style.bodyColour[0] = 0xFF00FF00u;
    STextCommand glyph;
    glyph.type = kTcGlyph;
    glyph.a = 'a';
    glyph.b = 0xFFFFFFFFu;
    STextDrawDescription text;
    text.style = &style;
    text.commands.commands = &glyph;
    text.commands.count = 1;
    text.size[0] = 100;
    text.size[1] = 50;
    text.blendValue = 0x123400;
    text.colour = 0x80FFFFFFu;
    EXPECT_TRUE(renderer->CacheRecordGlyphs(style, &glyph, 1));
    EXPECT_TRUE(renderer->glyphSetLocked());

    std::vector<ExecCommand> commands = {execOf(2), execOf(2), execOf(0)};
    for (int i = 0; i < 2; ++i) {
        commands[i].text = &text;
        commands[i].matrix[12] = 30.7f + float(i) * 100;
        commands[i].matrix[13] = 40.0f;
    }
    bool ok = false;
    const Draws draws = Run(commands, false, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(draws.size(), 1u);
    std::vector<std::pair<float, std::uint32_t>> quads;
    bool blendSeen = false;
    for (const auto& c : recorded) {
        if (c.opcode == std::uint32_t(DisplayListOpcode::ImmediateQuadColours)) {
            float x;
            std::memcpy(&x, &c.payload[0], 4);
            quads.emplace_back(x, c.payload[16]);
        }
        if (c.opcode == std::uint32_t(DisplayListOpcode::BlendValue) && !c.payload.empty() &&
            c.payload[0] == 0x123400u)
            blendSeen = true;
    }
    // Positions truncated from the matrices; alpha 0xFF x 0x80 / 255.
    EXPECT_EQ(quads, (std::vector<std::pair<float, std::uint32_t>>{{30.0f, 0x8000FF00u}, {130.0f, 0x8000FF00u}}));
    EXPECT_TRUE(blendSeen);
    renderer->EndTextFrame();
    EXPECT_FALSE(renderer->glyphSetLocked());
    EXPECT_FALSE(drawer->glyphSetLocked());

    display->Present();
    renderer->AttachTextDrawer(nullptr, nullptr);
    drawer->Release();
    batch->Release();
    set->Release();
    cache->Release();
    font->Release();
}

}  // namespace
