#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "DeviceObjectsFixture.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGpuBuffer.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "support/CommandStreamDecoder.h"
#include "support/ImageDump.h"

namespace {

using namespace platform;
using testsupport::DecodedCommand;

uint32_t drawBitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
uint32_t lo(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }
uint32_t hi(const void* p) { return uint32_t(uint64_t(reinterpret_cast<uintptr_t>(p)) >> 32); }

DecodedCommand command(uint32_t header, std::vector<uint32_t> payload = {}) {
    DecodedCommand c;
    c.opcode = header & 0xFFFF;
    c.a = (header >> 16) & 0xFF;
    c.b = header >> 24;
    c.c = header >> 16;
    c.payload = std::move(payload);
    return c;
}

// A display list on the device's GPU with the immediate objects on both
// sides, recording into a 16 x 8 target cleared to black.
class DisplayListDrawTest : public DeviceObjectsTest {
protected:
    void make(bool singleContext) {
        GpuTextureDesc d;
        d.width = 16;
        d.height = 8;
        d.format = gpufmt::R8G8B8A8_UNORM;
        d.bindFlags = GpuBindRenderTarget;
        ASSERT_EQ(device_->gpu()->createTexture(d, nullptr, &texture_), GPU_OK);
        GpuView* view = nullptr;
        ASSERT_EQ(device_->gpu()->createTargetView(texture_, nullptr, &view), GPU_OK);
        surface_ = std::make_unique<vexa::CRenderSurface>(view, 0);
        view->release();
        const std::vector<uint8_t> vsCode = blob(testsupport::immediateVertexShaderInfo());
        vs_ = device_->CreateVertexShader(vsCode.data(), uint32_t(vsCode.size()));
        for (uint32_t e = 0; e < 10; ++e) {
            if (e == 5) continue;
            const std::vector<uint8_t> code = blob(testsupport::builtinPixelShaderInfo(e));
            ps_[e] = device_->CreatePixelShader(code.data(), uint32_t(code.size()));
        }
        const vexa::S_VERTEX_ELEMENT elements[3] = {
            {0, 0, 2, 0, 0, 0}, {0, 12, 13, 0, 10, 0}, {0, 16, 1, 0, 5, 0}};
        decl_ = device_->GetVertexDeclaration(elements, 3);
        dl_ = std::make_unique<vexa::CDisplayList>(device_->gpu(), gpu_);
        vexa::DisplayListConfig config;
        config.threaded = false;
        config.singleContext = singleContext;
        ASSERT_TRUE(dl_->Create(config, vexa::StateConfig{}));
        ASSERT_TRUE(dl_->CreateImmediateObjects(device_, 0, vs_, ps_, decl_));
        ASSERT_TRUE(dl_->executor()->CreateImmediateObjects(device_, 64, vs_, ps_, decl_));
    }
    void TearDown() override {
        dl_.reset();
        if (vs_) vs_->Release();
        for (vexa::CPixelShader* p : ps_)
            if (p) p->Release();
        if (decl_) decl_->Release();
        surface_.reset();
        if (texture_) texture_->release();
        DeviceObjectsTest::TearDown();
    }
    std::vector<DecodedCommand> recordedBy(const std::function<void()>& action) {
        const size_t before = dl_->openSegmentWords().size();
        action();
        const std::vector<uint32_t> words = dl_->openSegmentWords();
        std::string error;
        std::vector<DecodedCommand> out =
            testsupport::decodeCommands(words.data() + before, words.size() - before, &error);
        EXPECT_EQ(error, "");
        return out;
    }

    void drawRecorded(bool single);

    std::unique_ptr<vexa::CDisplayList> dl_;
    std::unique_ptr<vexa::CRenderSurface> surface_;
    GpuTexture* texture_ = nullptr;
    vexa::CVertexShader* vs_ = nullptr;
    vexa::CPixelShader* ps_[10] = {};
    vexa::CVertexDeclaration* decl_ = nullptr;
};

TEST_F(DisplayListDrawTest, EncodingsAndSkippedRepeats) {
    make(true);
    vexa::CVertexBuffer* vb = device_->CreateVertexBuffer(nullptr, 480, false);
    vexa::CVertexBuffer* inst = device_->CreateVertexBuffer(nullptr, 480, false);
    vexa::CIndexBuffer* ib = device_->CreateIndexBuffer(nullptr, 64, vexa::kIndex16, 0);
    vexa::CConstantBuffer* cb = device_->CreateConstantBuffer(32);
    ASSERT_TRUE(vb && inst && ib && cb);
    inst->perVertex = 0;
    const float user[6] = {1, 2, 3, 4, 5, 6};
    const float rect[4] = {1, 2, 3, 4}, uv[4] = {0, 0, 1, 1};
    const struct Row {
        const char* what;
        std::function<void()> action;
        std::vector<DecodedCommand> want;
    } rows[] = {
        {"vertex shader", [&] { dl_->SetVertexShader(vs_); }, {command(13, {lo(vs_), hi(vs_)})}},
        {"the same vertex shader", [&] { dl_->SetVertexShader(vs_); }, {}},
        {"pixel shader", [&] { dl_->SetPixelShader(ps_[1]); }, {command(14, {lo(ps_[1]), hi(ps_[1])})}},
        {"vertex buffer",
         [&] { dl_->SetVertexBuffer(3, vb, 24, 16); },
         {command(40 | 3 << 16 | 24u << 24, {16, lo(vb), hi(vb)})}},
        {"the same vertex buffer", [&] { dl_->SetVertexBuffer(3, vb, 24, 16); }, {}},
        {"another offset",
         [&] { dl_->SetVertexBuffer(3, vb, 24, 0); },
         {command(40 | 3 << 16 | 24u << 24, {0, lo(vb), hi(vb)})}},
        {"per-instance buffer",
         [&] { dl_->SetVertexBuffer(4, inst, 32, 0); },
         {command(40 | 4 << 16 | 1 << 21 | 32u << 24, {0, lo(inst), hi(inst)})}},
        {"index buffer", [&] { dl_->SetIndexBuffer(ib); }, {command(41, {lo(ib), hi(ib)})}},
        {"the same index buffer", [&] { dl_->SetIndexBuffer(ib); }, {}},
        {"declaration", [&] { dl_->SetVertexDeclaration(decl_); }, {command(42, {lo(decl_), hi(decl_)})}},
        {"constant buffer, nothing written",
         [&] { dl_->SetConstantBuffer(4, 2, cb); },
         {command(44 | 2 << 16 | 4u << 24, {lo(cb), hi(cb)})}},
        {"indexed draw", [&] { dl_->DrawIndexed(3, 6, 12); }, {command(46 | 3 << 16, {6, 12})}},
        {"instanced draw", [&] { dl_->DrawInstanced(4, 3, 2, 1, 0); }, {command(49 | 4 << 16, {3, 2, 1, 0})}},
        {"whole indexed instanced draw",
         [&] { dl_->DrawIndexedInstancedAll(3, 5); },
         {command(47 | 3 << 16, {5})}},
        {"draw auto", [&] { dl_->DrawAuto(1); }, {command(51 | 1 << 16)}},
        {"dispatch", [&] { dl_->Dispatch(1, 2, 3); }, {command(55, {1, 2, 3})}},
        {"user primitives",
         [&] { EXPECT_EQ(dl_->DrawUserPrimitives(3, 2, user, 12), 24u); },
         {command(52 | 3 << 16 | 12u << 24, {2, drawBitsOf(1), drawBitsOf(2), drawBitsOf(3), drawBitsOf(4),
                                             drawBitsOf(5), drawBitsOf(6)})}},
        {"begin immediate", [&] { dl_->BeginImmediate(); }, {command(68)}},
        {"pixel scale",
         [&] { dl_->SetImmediatePixelScale(2, 1); },
         {command(98, {drawBitsOf(2), drawBitsOf(1)})}},
        {"the same pixel scale", [&] { dl_->SetImmediatePixelScale(2, 1); }, {}},
        {"pixel mode", [&] { dl_->SetImmediatePixelMode(0, nullptr); }, {command(70, {0, 0})}},
        {"rectangle",
         [&] { dl_->DrawImmediateRect(rect, uv, 0xFF0000FFu, 0.5f); },
         {command(73, {drawBitsOf(1), drawBitsOf(2), drawBitsOf(3), drawBitsOf(4), drawBitsOf(0),
                       drawBitsOf(0), drawBitsOf(1), drawBitsOf(1), 0xFF0000FFu, drawBitsOf(0.5f)})}},
        {"line",
         [&] { dl_->DrawImmediateLine(0, 1, 2, 3, 7, 0); },
         {command(78, {drawBitsOf(0), drawBitsOf(1), drawBitsOf(2), drawBitsOf(3), 7, drawBitsOf(0)})}},
        {"end immediate", [&] { dl_->EndImmediate(); }, {command(69)}},
        {"end again", [&] { dl_->EndImmediate(); }, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<DecodedCommand> got = recordedBy(r.action);
        ASSERT_EQ(got.size(), r.want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], r.want[i])
                << testsupport::describe(got[i]) << " vs " << testsupport::describe(r.want[i]);
    }
    // Ending immediate drawing forgets the vertex and pixel shaders on both
    // sides: the next binding is recorded again.
    EXPECT_EQ(recordedBy([&] { dl_->SetVertexShader(vs_); }).size(), 1u);
    dl_->SetVertexShader(nullptr);
    dl_->SetPixelShader(nullptr);
    dl_->SetVertexBuffer(3, nullptr, 0, 0);
    dl_->SetVertexBuffer(4, nullptr, 0, 0);
    dl_->SetIndexBuffer(nullptr);
    dl_->SetVertexDeclaration(nullptr);
    dl_->SetConstantBuffer(4, 2, nullptr);
    dl_->Present();
    for (vexa::CResource* r : std::initializer_list<vexa::CResource*>{vb, inst, ib, cb}) r->Release();
}

TEST_F(DisplayListDrawTest, DefaultsRecordOnlyWhatDiffers) {
    make(true);
    const std::vector<DecodedCommand> first = recordedBy([&] { dl_->ResetRenderStates(); });
    const uint32_t order[] = {11, 10, 23, 24, 21, 22, 25, 12, 29, 7, 6, 70};
    size_t at = 0;
    for (const DecodedCommand& c : first) {
        while (at < std::size(order) && order[at] != c.opcode) ++at;
        ASSERT_LT(at, std::size(order)) << "out of order: " << testsupport::describe(c);
    }
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(recordedBy([&] { dl_->ResetRenderStates(); }).empty());
    dl_->SetImmediatePixelMode(2, nullptr);
    const std::vector<DecodedCommand> again = recordedBy([&] { dl_->ResetRenderStates(); });
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], command(70 | 4 << 16, {0, 0}));
    dl_->Present();
}

TEST_F(DisplayListDrawTest, ConstantDataTravelsOnlyAfterAChange) {
    make(true);
    vexa::CConstantBuffer* cb = device_->CreateConstantBuffer(24);
    ASSERT_NE(cb, nullptr);
    void* copy = nullptr;
    cb->Map(&copy, 3);
    const uint32_t values[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(copy, values, sizeof values);
    cb->Unmap();
    size_t before = dl_->openSegmentWords().size();
    dl_->SetConstantBuffer(0, 1, cb);
    std::vector<uint32_t> words = dl_->openSegmentWords();
    ASSERT_EQ(words.size() - before, 3u + 6u);
    EXPECT_EQ(words[before], 44u | 1u << 16 | 1u << 28);
    EXPECT_EQ(std::vector<uint32_t>(words.begin() + long(before) + 3, words.end()),
              std::vector<uint32_t>(values, values + 6));
    before = words.size();
    dl_->SetConstantBuffer(0, 1, cb);
    words = dl_->openSegmentWords();
    ASSERT_EQ(words.size() - before, 3u);
    EXPECT_EQ(words[before], 44u | 1u << 16);
    dl_->Present();
    // Played: the data reached the GPU buffer, which is bound.
    EXPECT_EQ(std::memcmp(cb->buffer()->bytes().data(), values, sizeof values), 0);
    EXPECT_EQ(gpu_->constantBuffer(GpuShaderStage::Vertex, 1), cb->buffer());
    dl_->SetConstantBuffer(0, 1, nullptr);
    dl_->Present();
    cb->Release();
}

TEST_F(DisplayListDrawTest, APartialClearForgetsTheShaders) {
    make(true);
    vexa::CRenderSurface* target = surface_.get();
    ASSERT_TRUE(dl_->PushRenderTargets(&target, nullptr, 1, true, 0, 0, 1.0f, 0));
    dl_->SetVertexShader(vs_);
    dl_->SetPixelShader(ps_[0]);
    dl_->Clear(vexa::kClearColor, 0, 1.0f, 0);
    EXPECT_TRUE(recordedBy([&] { dl_->SetVertexShader(vs_); }).empty()) << "a whole-target clear keeps them";
    dl_->SetViewport(vexa::SViewport{4, 4, 2, 2, 0.0f, 1.0f});
    dl_->Clear(0, 0, 1.0f, 0);
    EXPECT_TRUE(recordedBy([&] { dl_->SetVertexShader(vs_); }).empty()) << "no clear flags";
    dl_->Clear(vexa::kClearDepth, 0, 1.0f, 0);
    EXPECT_EQ(recordedBy([&] { dl_->SetVertexShader(vs_); }).size(), 1u);
    EXPECT_EQ(recordedBy([&] { dl_->SetPixelShader(ps_[0]); }).size(), 1u);
    dl_->SetVertexShader(nullptr);
    dl_->SetPixelShader(nullptr);
    dl_->PopRenderTargets(0);
    dl_->Present();
}

void DisplayListDrawTest::drawRecorded(bool single) {
    make(single);
    vexa::CRenderSurface* target = surface_.get();
    ASSERT_TRUE(dl_->PushRenderTargets(&target, nullptr, 1, true, vexa::kClearColor, 0xFF000000u, 1.0f, 0));
    dl_->SetImmediatePixelMode(0, nullptr);
    ASSERT_TRUE(dl_->BeginImmediate());
    const float rect[4] = {2, 1, 6, 4}, uv[4] = {};
    dl_->DrawImmediateRect(rect, uv, 0xFF0000FFu, 0);
    const int32_t quad[8] = {8, 2, 12, 2, 8, 7, 12, 7};
    const float uv8[8] = {};
    const uint32_t colors[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
    dl_->DrawImmediateQuadColorsInt(quad, uv8, colors, 0);
    dl_->EndImmediate();
    dl_->PopRenderTargets(0);
    dl_->Present();
    const testsupport::RgbaImage image = testsupport::readTarget(*texture_);
    int wrong = 0;
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            uint32_t want = 0xFF000000u;
            if (x >= 2 && x < 6 && y >= 1 && y < 4) want = 0xFF0000FFu;
            if (x >= 8 && x < 12 && y >= 2 && y < 7) want = 0xFF00FF00u;
            if (image.at(x, y) != want && wrong++ < 4)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << image.at(x, y);
        }
    if (wrong) ADD_FAILURE() << testsupport::dumpPam(image, single ? "dl_single" : "dl_lists");
    EXPECT_EQ(dl_->executor()->immediateDraws(), 1u);
}

TEST_F(DisplayListDrawTest, RecordedImmediateDrawingHitsThePixelsOnOneContext) { drawRecorded(true); }
TEST_F(DisplayListDrawTest, RecordedImmediateDrawingHitsThePixelsThroughCommandLists) { drawRecorded(false); }

}  // namespace

namespace {

TEST_F(DisplayListDrawTest, SamplerChangeEncodings) {
    make(true);
    const std::vector<DecodedCommand> got = recordedBy([&] {
        dl_->BeginSamplerChanges(4);
        dl_->SetSamplerAddress(4, 1, 2, 3);
        dl_->SetSamplerFilter(0, 2, 1, 0);
        dl_->SetSamplerLodBias(4, -1.0f);
        dl_->SetSamplerMinLod(4, 3);
        dl_->SetSamplerAnisotropy(4, 5);
        dl_->EndSamplerChanges(4);
        dl_->SetGeometryShaderInt(1);
        dl_->SetGeometryShaderInt(1);
        dl_->SetGeometryShaderFloat(2.0f);
        dl_->SetComputeUAV(3, nullptr);
    });
    const std::vector<DecodedCommand> want = {
        command(89 | 4 << 16),
        command(91 | 4 << 16, {0x321}),
        command(92, {0x012}),
        command(93 | 4 << 16, {drawBitsOf(-1.0f)}),
        command(94 | 4 << 16, {3}),
        command(95 | 4 << 16, {5}),
        command(90 | 4 << 16),
        command(38 | 1 << 16),
        command(39, {drawBitsOf(2.0f)}),
        command(32 | 3 << 16, {0, 0}),
    };
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << testsupport::describe(got[i]);
    dl_->Present();
}

}  // namespace
