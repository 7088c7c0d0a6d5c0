#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "game/app/ScreenCapture.h"
#include "platform/DebugOutput.h"
#include "support/CommandStreamDecoder.h"

namespace {

using Lines = std::vector<std::string>;

class ScreenCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        vexa::S_DEVICE_DESC desc;
        desc.threadedDispatch = false;
        device_ = vexa::CGraphicsDevice::CreateDevice(&desc);
        vexa::S_DISPLAY_SETTING display;
        display.width = 64;
        display.height = 32;
        ASSERT_TRUE(device_->Setup(display, nullptr));
        capture_ = new ScreenCapture(64, 32, device_);
        a_ = device_->CreateRenderTexture(8, 8, 1, 1, 0, false);
        b_ = device_->CreateRenderTexture(8, 8, 1, 1, 0, false);
        work_ = device_->CreateRenderTexture(64, 32, 1, 1, 0, false);
        s_work = work_;
        ScreenCapture::setPostEffectTargetHook([] { return s_work; });
        start_ = device_->DisplayList()->openSegmentWords().size();
    }
    void TearDown() override {
        ScreenCapture::setPostEffectTargetHook(nullptr);
        delete capture_;
        device_->Present();
        for (vexa::CTexture* t : {a_, b_, work_}) t->Release();
        device_->Release();
    }
    std::string name(uint64_t pointer) const {
        const vexa::CTexture* capture = capture_->captureTexture();
        const struct {
            const vexa::CTexture* texture;
            const char* name;
        } known[] = {{a_, "a"}, {b_, "b"}, {work_, "work"}, {capture, "capture"}};
        for (const auto& k : known)
            if (pointer == reinterpret_cast<uintptr_t>(&k.texture->body) ||
                pointer == reinterpret_cast<uintptr_t>(k.texture->Surface(0)))
                return k.name;
        return pointer == reinterpret_cast<uintptr_t>(device_->ColorTarget()) ? "frame" : "?";
    }
    // The pushes, copies (into colour target 0 of the top level) and pops
    // recorded since the set-up.
    Lines recorded() const {
        const std::vector<uint32_t> words = device_->DisplayList()->openSegmentWords();
        Lines out;
        for (const testsupport::DecodedCommand& c :
             testsupport::decodeCommands(words.data() + start_, words.size() - start_)) {
            if (c.opcode == 2) out.push_back("push " + name(testsupport::payloadPointer(c, 5)));
            if (c.opcode == 79) out.push_back("copy " + name(testsupport::payloadPointer(c, 8)) + " to " +
                                              std::to_string(c.c));
            if (c.opcode == 3) out.push_back("pop");
        }
        return out;
    }

    static inline vexa::CTexture* s_work = nullptr;
    vexa::CGraphicsDevice* device_ = nullptr;
    ScreenCapture* capture_ = nullptr;
    vexa::CTexture *a_ = nullptr, *b_ = nullptr, *work_ = nullptr;
    size_t start_ = 0;
};

}  // namespace

TEST_F(ScreenCaptureTest, CreatesAScreenSizedRenderTextureWithLinearSampling) {
    vexa::CTexture* t = capture_->captureTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetWidth(), 64u);
    EXPECT_EQ(t->GetHeight(), 32u);
    EXPECT_EQ(t->GetMipLevels(), 1u);
    EXPECT_TRUE(t->IsRenderTarget());
    EXPECT_EQ(capture_->samplingState() >> 10, 5);
}

TEST_F(ScreenCaptureTest, RenderCopiesListOneIntoTheWorkTextureThenListZeroAndEmptiesBoth) {
    capture_->addTexture(a_, 0);
    capture_->addTexture(a_, 0);
    capture_->addTexture(nullptr, 0);
    capture_->addTexture(b_, 1);
    capture_->addTexture(a_, 1);
    capture_->addTexture(b_, 1);
    capture_->removeTexture(b_, 1);  // the first b goes, a and the second b keep their order
    capture_->render();
    EXPECT_EQ(recorded(), (Lines{"push work", "copy a to 0", "copy b to 0", "pop",  //
                                 "push capture", "copy a to 0", "copy a to 0", "pop"}));
    EXPECT_TRUE(capture_->list(0).empty());
    EXPECT_TRUE(capture_->list(1).empty());
    EXPECT_EQ(device_->DisplayList()->topLevelIndex(), -1);

    const size_t after = device_->DisplayList()->openSegmentWords().size();
    capture_->render();  // empty lists draw nothing
    EXPECT_EQ(device_->DisplayList()->openSegmentWords().size(), after);
}

TEST_F(ScreenCaptureTest, AListWhoseTargetCannotBePushedKeepsItsEntries) {
    s_work = nullptr;
    capture_->addTexture(a_, 1);
    capture_->addTexture(b_, 0);
    capture_->render();
    EXPECT_EQ(capture_->list(1).size(), 1u);
    EXPECT_TRUE(capture_->list(0).empty());
    EXPECT_EQ(recorded(), (Lines{"push capture", "copy b to 0", "pop"}));
}

TEST_F(ScreenCaptureTest, CaptureScreenDrawsIntoTheCurrentLevelOnlyForIndexZero) {
    platform::DebugCapture log;
    capture_->captureScreen(1);
    EXPECT_NE(log.text().find("ScreenCapture::captureScreen"), std::string::npos);
    EXPECT_TRUE(recorded().empty());

    capture_->captureScreen(0);  // no level to draw into
    EXPECT_TRUE(recorded().empty());
    ASSERT_TRUE(device_->Begin(15, 0, 1.0f, 0));
    capture_->captureScreen(0);
    vexa::CRenderSurface* work = work_->Surface(0);
    ASSERT_TRUE(device_->DisplayList()->PushColorTargets(&work, 1, true, 0, 0));
    capture_->captureScreen(0);
    device_->DisplayList()->PopRenderTargets(0);
    EXPECT_EQ(recorded(), (Lines{"copy capture to 0", "push work", "copy capture to 0", "pop"}));
    device_->End(0);
}

TEST(ScreenCaptureNoDevice, WithoutADeviceNothingIsDrawnAndListsAreKept) {
    ScreenCapture capture(64, 32);
    EXPECT_EQ(capture.captureTexture(), nullptr);
    auto* t = reinterpret_cast<vexa::CTexture*>(0x10);
    capture.addTexture(t, 0);
    capture.render();
    EXPECT_EQ(capture.list(0).size(), 1u);
    capture.captureScreen(0);
}
