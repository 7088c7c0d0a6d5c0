#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/fs/IInputStream.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "platform/Display.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"
#include "platform/Window.h"
#include "support/CommandStreamDecoder.h"
#include "support/ImageDump.h"

#include "DeviceTestSupport.h"

namespace {

using namespace platform;
using testsupport::DecodedCommand;
using vexa::CGraphicsDevice;
using vexa::CTexture;
using vexa::SRect;

using devicetest::withinTimeLimit;
using devicetest::kModes;
using devicetest::Mode;

class VectorStream : public vexa::IOutputStream {
public:
    uint64_t WriteByte(uint8_t byte) override {
        bytes.push_back(byte);
        return 1;
    }
    std::vector<uint8_t> bytes;
};

// A device set up for a 32 x 16 back buffer with a depth target.
class DeviceFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGpuControls();
        clearGpuFaults();
        resetDisplay();
        setGpuMultisampleQualityLevels(1, 1, 1, 1);
        baseline_ = liveGpuObjects();
    }
    void TearDown() override {
        release();
        clearGpuFaults();
        resetGpuControls();
        EXPECT_EQ(liveGpuObjects(), baseline_) << "GPU objects leaked";
    }
    void release() {
        for (CTexture* t : textures_) t->Release();
        textures_.clear();
        if (device_) device_->Release();
        device_ = nullptr;
    }
    CGraphicsDevice* make(const Mode& mode) {
        vexa::S_DEVICE_DESC desc;
        desc.threadedDispatch = mode.threaded;
        desc.multithreadProtected = 1;
        desc.settings.displayListConfig.singleContext = mode.singleContext;
        device_ = CGraphicsDevice::CreateDevice(&desc);
        vexa::S_DISPLAY_SETTING d;
        d.width = 32;
        d.height = 16;
        d.depthFormat = 5;
        d.sRGB = 0;
        EXPECT_TRUE(device_->Setup(d, nullptr));
        device_->ResetRenderStates();
        return device_;
    }
    // A texture of the engine format with each texel coloured by `colour`.
    CTexture* texture(uint32_t w, uint32_t h, uint32_t format, const std::function<uint32_t(uint32_t, uint32_t)>& colour) {
        CTexture* t = device_->CreateTexture2D(w, h, 1, format, 0);
        EXPECT_NE(t, nullptr);
        if (!t) return nullptr;
        textures_.push_back(t);
        void* data = nullptr;
        const uint32_t pitch = t->Lock(&data, 0, vexa::kLockWrite);
        EXPECT_NE(pitch, 0u);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                uint32_t c = colour(x, y);
                // Engine format 1 keeps blue first.
                if (format == 1) c = (c & 0xFF00FF00u) | (c & 0xFF) << 16 | ((c >> 16) & 0xFF);
                std::memcpy(static_cast<uint8_t*>(data) + y * pitch + x * 4, &c, 4);
            }
        t->Unlock(0);
        return t;
    }
    testsupport::RgbaImage backBuffer() { return testsupport::readTarget(*device_->BackBuffer()->Resource()); }
    std::vector<DecodedCommand> recordedBy(const std::function<void()>& action) {
        vexa::CDisplayList* dl = device_->DisplayList();
        const size_t before = dl->openSegmentWords().size();
        action();
        const std::vector<uint32_t> words = dl->openSegmentWords();
        std::string error;
        std::vector<DecodedCommand> out =
            testsupport::decodeCommands(words.data() + before, words.size() - before, &error);
        EXPECT_EQ(error, "");
        return out;
    }

    CGraphicsDevice* device_ = nullptr;
    std::vector<CTexture*> textures_;
    size_t baseline_ = 0;
};

uint32_t checker(uint32_t x, uint32_t y) { return 0xFF000000u | (x * 60 + 10) | (y * 60 + 10) << 8; }

// One frame: cleared, a rectangle drawn, a texture copied as it is and one
// copied at twice its size, then ended and presented.
TEST_F(DeviceFrameTest, AFrameDrawsTheSamePixelsInEveryMode) {
    std::vector<testsupport::RgbaImage> images;
    std::vector<size_t> draws;
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        make(mode);
        CTexture* same = texture(4, 4, 1, checker);
        CTexture* scaled = texture(4, 4, 0, checker);
        withinTimeLimit([&] {
            vexa::CDisplayList* dl = device_->DisplayList();
            ASSERT_TRUE(device_->Begin(15, 0xFF400000u, 1.0f, 0));
            dl->SetImmediatePixelMode(0, nullptr);
            ASSERT_TRUE(dl->BeginImmediate());
            const float rect[4] = {0, 0, 8, 8}, uv[4] = {};
            dl->DrawImmediateRect(rect, uv, 0xFF00FF00u, 0);
            dl->EndImmediate();
            const SRect at{16, 0, 4, 4};
            device_->CopyToRenderTarget(0, &at, same, nullptr);
            const SRect big{24, 8, 8, 8};
            device_->CopyToRenderTarget(0, &big, scaled, nullptr);
            device_->End(0);
            device_->Present();
        });
        const testsupport::RgbaImage image = backBuffer();
        int wrong = 0;
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 32; ++x) {
                uint32_t want = 0xFF400000u;
                if (x < 8 && y < 8) want = 0xFF00FF00u;
                if (x >= 16 && x < 20 && y < 4) want = checker(x - 16, y);
                if (x >= 24 && y >= 8) want = checker((x - 24) / 2, (y - 8) / 2);
                if (image.at(x, y) != want && wrong++ < 4)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << image.at(x, y) << " not "
                                  << want;
            }
        if (wrong) ADD_FAILURE() << testsupport::dumpPam(image, std::string("frame_") + mode.name);
        images.push_back(image);
        draws.push_back(device_->gpu()->immediateContext()->snapshots().size());
        release();
    }
    EXPECT_EQ(images[0].pixels, images[1].pixels);
    EXPECT_EQ(images[0].pixels, images[2].pixels);
    EXPECT_EQ(draws[0], draws[1]);
    EXPECT_EQ(draws[0], draws[2]);
}

TEST_F(DeviceFrameTest, FrameCommandsAndTheirEncodings) {
    make(kModes[1]);
    vexa::CDisplayList* dl = device_->DisplayList();
    const std::vector<DecodedCommand> begin = recordedBy([&] { ASSERT_TRUE(device_->Begin(0x3F, 0x11223344u, 0.5f, 7)); });
    ASSERT_EQ(begin.size(), 1u);
    EXPECT_EQ(begin[0].opcode, 0u);
    EXPECT_EQ(begin[0].a, 0x3Fu);
    EXPECT_EQ(begin[0].b, 7u);
    float half = 0.5f;
    uint32_t halfBits;
    std::memcpy(&halfBits, &half, 4);
    EXPECT_EQ(begin[0].payload, (std::vector<uint32_t>{0x11223344u, halfBits}));
    EXPECT_EQ(device_->GetRenderTarget(0), device_->ColorTarget());
    EXPECT_EQ(device_->GetRenderTarget(1), nullptr);

    const uint32_t slotsBefore = dl->resultSlotsWritten();
    device_->End(0x40000000u);
    EXPECT_EQ(device_->GetRenderTarget(0), nullptr);
    EXPECT_EQ(dl->resultSlotsWritten(), slotsBefore + 1) << "the frame's list is closed";
    EXPECT_EQ(dl->executor()->framesEnded(), 1u);
    EXPECT_EQ(dl->executor()->topLevelIndex(), -1);
    device_->Present();

    // Without a frame there is nothing to end, and End records nothing.
    EXPECT_TRUE(recordedBy([&] { device_->End(0); }).empty());
}

TEST_F(DeviceFrameTest, TextureBindingsAreRecordedOnlyWhenTheSlotChanges) {
    make(kModes[1]);
    vexa::CDisplayList* dl = device_->DisplayList();
    CTexture* a = texture(4, 4, 0, checker);
    ASSERT_TRUE(device_->Begin(15, 0, 1.0f, 0));
    EXPECT_TRUE(recordedBy([&] { dl->SetTextureWithSampler(4, 2, nullptr); }).empty()) << "empty slot";
    const std::vector<DecodedCommand> bound = recordedBy([&] { dl->SetTextureWithSampler(4, 2, &a->body); });
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0].opcode, 30u);
    EXPECT_EQ(bound[0].a, 4u);
    EXPECT_EQ(bound[0].b, 2u);
    ASSERT_EQ(bound[0].payload.size(), 4u);
    const uint64_t view = uint64_t(bound[0].payload[2]) | uint64_t(bound[0].payload[3]) << 32;
    EXPECT_EQ(view, reinterpret_cast<uintptr_t>(a->body.linearView));
    EXPECT_TRUE(recordedBy([&] { dl->SetTextureWithSampler(4, 2, &a->body); }).empty()) << "same body again";

    // The view alone travels every time and leaves the slot to be bound
    // with its sampler again.
    EXPECT_EQ(recordedBy([&] { dl->SetTexture(4, 2, &a->body); }).size(), 1u);
    EXPECT_EQ(recordedBy([&] { dl->SetTexture(4, 2, &a->body); }).size(), 1u);
    EXPECT_EQ(recordedBy([&] { dl->SetTextureWithSampler(4, 2, &a->body); }).size(), 1u);

    const std::vector<DecodedCommand> cleared = recordedBy([&] { dl->SetTextureWithSampler(4, 2, nullptr); });
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].payload, (std::vector<uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0}));

    // A render texture bound for reading is emptied from its slot when it
    // becomes a target.
    CTexture* target = device_->CreateRenderTexture(32, 16, 1, 0, 0, false);
    ASSERT_NE(target, nullptr);
    textures_.push_back(target);
    dl->SetTextureWithSampler(0, 5, &target->body);
    dl->SetTextureWithSampler(4, 1, &a->body);
    vexa::CRenderSurface* surface = target->Surface(0);
    const std::vector<DecodedCommand> pushed =
        recordedBy([&] { ASSERT_TRUE(dl->PushRenderTargets(&surface, nullptr, 1, true, 0, 0, 1.0f, 0)); });
    ASSERT_EQ(pushed.size(), 2u);
    EXPECT_EQ(pushed[1].opcode, 30u);
    EXPECT_EQ(pushed[1].a, 0u);
    EXPECT_EQ(pushed[1].b, 5u);
    dl->PopRenderTargets(0);
    device_->End(0);

    // Frame end forgets every binding on both sides.
    EXPECT_EQ(dl->executor()->gpuContext()->shaderView(GpuShaderStage::Pixel, 1), nullptr);
    ASSERT_TRUE(device_->Begin(15, 0, 1.0f, 0));
    EXPECT_EQ(recordedBy([&] { dl->SetTextureWithSampler(4, 1, &a->body); }).size(), 1u);
    device_->End(0);
    device_->Present();
}

TEST_F(DeviceFrameTest, TexturesReadAsAnotherFormatOrThroughASurface) {
    make(kModes[2]);
    vexa::CDisplayList* dl = device_->DisplayList();
    GpuContext* ctx = device_->gpu()->immediateContext();
    CTexture* a = texture(4, 4, 0, checker);
    ASSERT_TRUE(device_->Begin(15, 0, 1.0f, 0));
    ASSERT_TRUE(dl->SetTextureAsFormat(4, 0, &a->body, 103));
    dl->FlushCommands(false);
    GpuView* other = ctx->shaderView(GpuShaderStage::Pixel, 0);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->desc().format, gpufmt::R8G8B8A8_UINT);
    EXPECT_EQ(other->resource(), a->body.resource);
    // The view is kept for the next request of the same format.
    EXPECT_TRUE(recordedBy([&] { ASSERT_TRUE(dl->SetTextureAsFormat(4, 0, &a->body, 103)); }).empty());
    // The body's own format binds its own view.
    ASSERT_TRUE(dl->SetTextureAsFormat(4, 0, &a->body, 0));
    dl->FlushCommands(false);
    EXPECT_EQ(ctx->shaderView(GpuShaderStage::Pixel, 0), a->body.linearView);
    // A view that cannot be made binds nothing.
    EXPECT_FALSE(dl->SetTextureAsFormat(4, 0, &a->body, 124));

    CTexture* target = device_->CreateRenderTexture(8, 8, 2, 0, 0, false);
    ASSERT_NE(target, nullptr);
    textures_.push_back(target);
    dl->SetTextureSurface(4, 3, target, 1);
    dl->FlushCommands(false);
    GpuView* level = ctx->shaderView(GpuShaderStage::Pixel, 3);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->desc().firstLevel, 1u);
    EXPECT_EQ(level->desc().levelCount, 1u);
    device_->End(0);
    device_->Present();
}

TEST_F(DeviceFrameTest, ReadRenderTargetCutsOrPadsEveryRow) {
    make(kModes[0]);
    withinTimeLimit([&] {
        ASSERT_TRUE(device_->Begin(15, 0xFF030201u, 1.0f, 0));
        const struct {
            uint32_t rowBytes;
            uint32_t kept;
        } cases[] = {{8, 8}, {32 * 4, 32 * 4}, {32 * 4 + 6, 32 * 4}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.rowBytes);
            VectorStream out;
            EXPECT_EQ(device_->ReadRenderTarget(&out, 0, c.rowBytes), c.rowBytes * 16);
            ASSERT_EQ(out.bytes.size(), size_t(c.rowBytes) * 16);
            for (uint32_t y = 0; y < 16; ++y)
                for (uint32_t i = 0; i < c.rowBytes; ++i) {
                    // The back buffer keeps blue first.
                    const uint8_t want = i >= c.kept ? 0 : (i % 4 == 0 ? 3 : i % 4 == 1 ? 2 : i % 4 == 2 ? 1 : 0xFF);
                    if (out.bytes[size_t(y) * c.rowBytes + i] != want) {
                        ADD_FAILURE() << "row " << y << " byte " << i;
                        return;
                    }
                }
        }
        VectorStream none;
        EXPECT_EQ(device_->ReadRenderTarget(&none, 1, 16), 0u) << "no second target";
        setGpuFault(GpuFault::CreateTexture, GPU_E_OUTOFMEMORY);
        EXPECT_EQ(device_->ReadRenderTarget(&none, 0, 16), 0u);
        EXPECT_EQ(device_->LastError(), GPU_E_OUTOFMEMORY);
        EXPECT_TRUE(none.bytes.empty());
        device_->End(0);
        device_->Present();
    });
}

TEST_F(DeviceFrameTest, CopiesTakeWholeRectanglesForNull) {
    make(kModes[1]);
    CTexture* a = texture(8, 4, 0, checker);
    ASSERT_TRUE(device_->Begin(15, 0, 1.0f, 0));
    const SRect part{1, 1, 2, 2};
    const std::vector<DecodedCommand> back = recordedBy([&] { device_->CopyToBackBuffer(nullptr, a, &part); });
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].opcode, 104u);
    ASSERT_EQ(back[0].payload.size(), 10u);
    EXPECT_EQ(std::vector<uint32_t>(back[0].payload.begin(), back[0].payload.begin() + 8),
              (std::vector<uint32_t>{0, 0, 32, 16, 1, 1, 2, 2}));
    const std::vector<DecodedCommand> copy = recordedBy([&] { device_->CopyToRenderTarget(0, nullptr, a, nullptr); });
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0].opcode, 79u);
    EXPECT_EQ(copy[0].c, 0u);
    EXPECT_EQ(std::vector<uint32_t>(copy[0].payload.begin(), copy[0].payload.begin() + 8),
              (std::vector<uint32_t>{0, 0, 32, 16, 0, 0, 8, 4}));
    EXPECT_TRUE(recordedBy([&] { device_->CopyToRenderTarget(1, nullptr, a, nullptr); }).empty()) << "no target 1";
    device_->End(0);
    device_->Present();
    // The whole 8 x 4 texture was drawn over the whole 32 x 16 target.
    const testsupport::RgbaImage image = backBuffer();
    EXPECT_EQ(image.at(0, 0), checker(0, 0));
    EXPECT_EQ(image.at(31, 15), checker(7, 3));
}

// A 64 x 32 picture into a 32 x 32 back buffer: it lands at rows 8-23,
// with black bars above and below when the border flag is set.
TEST_F(DeviceFrameTest, EndResolvesTheOffscreenTargetIntoTheBackBuffer) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        vexa::S_DEVICE_DESC desc;
        desc.threadedDispatch = mode.threaded;
        desc.multithreadProtected = 1;
        desc.settings.displayListConfig.singleContext = mode.singleContext;
        desc.settings.backBufferWidth = 32;
        desc.settings.backBufferHeight = 32;
        device_ = CGraphicsDevice::CreateDevice(&desc);
        vexa::S_DISPLAY_SETTING d;
        d.width = 64;
        d.height = 32;
        d.depthFormat = 5;
        d.sRGB = 0;
        ASSERT_TRUE(device_->Setup(d, nullptr));
        device_->ResetRenderStates();
        ASSERT_NE(device_->OffscreenTexture(), nullptr);
        device_->borderFlag = 1;
        // White in the back buffer shows where the bars were not drawn.
        const float white[4] = {1, 1, 1, 1};
        device_->gpu()->immediateContext()->clearTarget(device_->BackBuffer()->Surface(0)->view(), white);
        withinTimeLimit([&] {
            ASSERT_TRUE(device_->Begin(15, 0xFF0000FFu, 1.0f, 0));
            device_->End(0);
            device_->Present();
        });
        const testsupport::RgbaImage image = backBuffer();
        int wrong = 0;
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 32; ++x) {
                const uint32_t want = y >= 8 && y < 24 ? 0xFF0000FFu : 0u;
                if (image.at(x, y) != want && wrong++ < 4)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << image.at(x, y);
            }
        if (wrong) ADD_FAILURE() << testsupport::dumpPam(image, std::string("resolve_") + mode.name);
        EXPECT_EQ(device_->DisplayList()->executor()->topLevelIndex(), -1);
        release();
    }
}

TEST_F(DeviceFrameTest, TheBackBufferTurnsSrgbBetweenFrames) {
    make(kModes[1]);
    GpuSwapChain* chain = device_->SwapChain();
    EXPECT_EQ(chain->desc().format, gpufmt::B8G8R8A8_UNORM);
    ASSERT_TRUE(device_->Begin(15, 0, 1.0f, 0));
    EXPECT_FALSE(device_->SetBackBufferSRGB(1)) << "not inside a frame";
    device_->End(0);
    device_->Present();
    ASSERT_TRUE(device_->SetBackBufferSRGB(1));
    EXPECT_EQ(device_->DisplaySettings().sRGB, 1);
    EXPECT_EQ(device_->BackBuffer()->Resource()->desc().format, gpufmt::B8G8R8A8_UNORM_SRGB);
    EXPECT_EQ(device_->ColorTarget(), device_->BackBuffer()->Surface(0));
    ASSERT_TRUE(device_->Begin(15, 0xFF00FF00u, 1.0f, 0));
    EXPECT_EQ(device_->GetRenderTarget(0), device_->ColorTarget());
    device_->End(0);
    device_->Present();
    EXPECT_EQ(backBuffer().at(3, 3), 0xFF00FF00u);
    setGpuFault(GpuFault::ResizeBuffers, GPU_E_FAIL);
    EXPECT_FALSE(device_->SetBackBufferSRGB(0));
    EXPECT_EQ(device_->LastError(), GPU_E_FAIL);
}

intptr_t g_seen = 0;
intptr_t countingProc(WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_ACTIVATEAPP) ++g_seen;
    return defWindowProc(w, message, wParam, lParam);
}

TEST_F(DeviceFrameTest, TheHookedWindowProcedureKeepsFullScreenAcrossActivation) {
    resetWindowSystem();
    WindowClass cls;
    cls.name = "DeviceFrameTestWindow";
    cls.proc = countingProc;
    ASSERT_TRUE(registerWindowClass(cls));
    WindowHandle window = createWindow(0, cls.name, "t", 0, 0, 0, 32, 16, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    vexa::S_DEVICE_DESC desc;
    desc.threadedDispatch = false;
    desc.hookFlags = 1;
    desc.settings.window = window;
    desc.settings.windowed = 0;
    device_ = CGraphicsDevice::CreateDevice(&desc);
    vexa::S_DISPLAY_SETTING d;
    d.width = 32;
    d.height = 16;
    ASSERT_TRUE(device_->Setup(d, nullptr));
    EXPECT_EQ(getWindowLongPtr(window, GWLP_WNDPROC), reinterpret_cast<intptr_t>(&CGraphicsDevice::WindowProc));
    g_seen = 0;
    device_->SwapChain()->setFullscreenState(false);
    sendMessage(window, WM_ACTIVATEAPP, 0, 0);
    sendMessage(window, WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(g_seen, 2) << "every message goes on to the old procedure";
    EXPECT_TRUE(device_->SwapChain()->fullscreen());
    EXPECT_EQ(windowShowHistory(window), (std::vector<int>{SW_MINIMIZE, SW_RESTORE}));
    release();
    EXPECT_EQ(getWindowLongPtr(window, GWLP_WNDPROC), reinterpret_cast<intptr_t>(&countingProc))
        << "the device's end puts the old procedure back";
    destroyWindow(window);
    resetWindowSystem();
}

}  // namespace
