// The debug HUD: its header line, page switching by the key chord, which
// pages draw and with which arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/CDebugHud.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "platform/Display.h"
#include "platform/GraphicsDevice.h"
#include "support/CommandStreamDecoder.h"

namespace {

using vexa::CDebugHud;
using vexa::CDebugHudPage;
using vexa::CDebugTextWriter;
using vexa::SDebugInput;

// The HUDs below belong to no device (so nothing is recorded); their pages
// name that same no-device unless a test says otherwise.
vexa::CGraphicsDevice* const kDevice = nullptr;
vexa::CGraphicsDevice* const kOtherDevice = reinterpret_cast<vexa::CGraphicsDevice*>(uintptr_t(0x2000));

struct Call {
    CDebugHudPage* page;
    const SDebugInput* input;
    uint64_t a, b;
};
std::vector<Call> g_calls;

uint64_t recordCall(CDebugHudPage* page, CDebugTextWriter* writer, const SDebugInput* input, uint64_t a,
                    uint64_t b) {
    g_calls.push_back({page, input, a, b});
    writer->PrintLine("page body");
    return 77;
}

class Page : public CDebugHudPage {
public:
    Page(CDebugHud* hud, const char* name, DrawCallback draw = recordCall) : CDebugHudPage(hud, draw), name_(name) {}
    const char* Name() const override { return name_; }
    vexa::CGraphicsDevice* OwnerDevice(CDebugTextWriter*, const SDebugInput*, uint64_t) override { return owner; }
    bool WantsArgB() const override { return wantsB; }
    bool WantsInput() const override { return wantsInput; }
    bool WantsArgA() const override { return wantsA; }
    vexa::CGraphicsDevice* owner = kDevice;
    bool wantsA = false, wantsB = false, wantsInput = false;

private:
    const char* name_;
};

SDebugInput chord(uint8_t toggle, uint8_t next, uint8_t previous) {
    SDebugInput in;
    in.valid = 1;
    in.modifiers = CDebugHud::kHudModifiers;
    in.toggleKey = toggle;
    in.nextPageKey = next;
    in.previousPageKey = previous;
    return in;
}

std::string header(CDebugHud& hud, const SDebugInput* input = nullptr) {
    CDebugTextWriter w;
    hud.Draw(&w, input, 0, 0);
    return w.lines().empty() ? std::string() : w.Text().substr(0, w.Text().find('\n'));
}

class DebugHudTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
};

TEST_F(DebugHudTest, HeaderNamesTheStateInItsColours) {
    CDebugHud hud(kDevice);
    EXPECT_EQ(header(hud), "-- VEXA HUD( 0)[DISABLE] --");
    hud.SetEnabled(true);
    EXPECT_EQ(header(hud), "-- VEXA HUD( 0)[NO_ENTRY] --");

    Page first(&hud, "frame"), second(&hud, "memory", nullptr);
    EXPECT_EQ(hud.selected(), &first) << "the first page registered is selected";
    CDebugTextWriter w;
    EXPECT_EQ(hud.Draw(&w, nullptr, 0, 0), 77u);
    ASSERT_EQ(w.lines().size(), 2u);
    const std::vector<CDebugTextWriter::SRun> expected = {{0xAF2FAF2Fu, "-- VEXA HUD("},
                                                          {0xAF5FAFAFu, " 2"},
                                                          {0xAF2FAF2Fu, ")["},
                                                          {0xAF5FAFAFu, "frame"},
                                                          {0xAF2FAF2Fu, "] --"}};
    EXPECT_EQ(w.lines()[0], expected);
    EXPECT_EQ(w.Text(), "-- VEXA HUD( 2)[frame] --\npage body\n");

    first.owner = kOtherDevice;
    EXPECT_EQ(header(hud), "-- VEXA HUD( 2)[frame(OTHER)] --");
    hud.Select(&second);
    EXPECT_EQ(header(hud), "-- VEXA HUD( 2)[memory(INVALID)] --");
    EXPECT_TRUE(g_calls.size() == 1u) << "pages that are not live do not draw";

    CDebugTextWriter unused;
    hud.SetEnabled(false);
    EXPECT_EQ(hud.Draw(&unused, nullptr, 0, 0), uint64_t(reinterpret_cast<uintptr_t>(&unused)))
        << "without a drawing page the writer comes back";
}

TEST_F(DebugHudTest, TheKeyChordTogglesAndStepsThroughThePagesBothWays) {
    CDebugHud hud(kDevice);
    Page a(&hud, "a"), b(&hud, "b"), c(&hud, "c");
    const SDebugInput toggle = chord(1, 0, 0), next = chord(0, 1, 0), previous = chord(0, 0, 1);

    header(hud, &next);
    EXPECT_EQ(hud.selected(), &a) << "a disabled HUD keeps its page";
    header(hud, &toggle);
    EXPECT_TRUE(hud.enabled());
    struct Step {
        const SDebugInput* input;
        CDebugHudPage* expected;
    } steps[] = {{&next, &b}, {&next, &c}, {&next, &a}, {&previous, &c}, {&previous, &b}};
    for (const Step& s : steps) {
        header(hud, s.input);
        EXPECT_EQ(hud.selected(), s.expected);
    }

    SDebugInput held = chord(0, 2, 0);  // a held key is not a press
    header(hud, &held);
    EXPECT_EQ(hud.selected(), &b);
    SDebugInput withoutChord = next;
    withoutChord.modifiers = 0x1;  // one of the two modifier bits
    header(hud, &withoutChord);
    EXPECT_EQ(hud.selected(), &b);
    SDebugInput invalid = next;
    invalid.valid = 0;
    header(hud, &invalid);
    EXPECT_EQ(hud.selected(), &b);
    header(hud, &toggle);
    EXPECT_FALSE(hud.enabled());
}

TEST_F(DebugHudTest, ThePageGetsOnlyTheArgumentsItAsksFor) {
    CDebugHud hud(kDevice);
    hud.SetEnabled(true);
    Page page(&hud, "p");
    SDebugInput plain;
    plain.valid = 1;
    CDebugTextWriter w;
    hud.Draw(&w, &plain, 11, 22);
    page.wantsA = page.wantsB = page.wantsInput = true;
    hud.Draw(&w, &plain, 11, 22);
    // A frame whose keys belong to the HUD hands the page nothing.
    const SDebugInput keys = chord(0, 0, 0);
    hud.Draw(&w, &keys, 11, 22);
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0].input, nullptr);
    EXPECT_EQ(g_calls[0].a, 0u);
    EXPECT_EQ(g_calls[0].b, 0u);
    EXPECT_EQ(g_calls[1].input, &plain);
    EXPECT_EQ(g_calls[1].a, 11u);
    EXPECT_EQ(g_calls[1].b, 22u);
    EXPECT_EQ(g_calls[2].input, nullptr);
    EXPECT_EQ(g_calls[2].a, 0u);
    EXPECT_EQ(g_calls[2].b, 0u);
}

TEST_F(DebugHudTest, PagesLeaveTheListWhenDestroyedAndOutliveTheHud) {
    auto hud = std::make_unique<CDebugHud>(kDevice);
    hud->SetEnabled(true);
    Page kept(hud.get(), "kept");
    {
        Page gone(hud.get(), "gone");
        hud->Select(&gone);
        EXPECT_EQ(hud->PageCount(), 2u);
    }
    EXPECT_EQ(hud->PageCount(), 1u);
    EXPECT_EQ(hud->selected(), &kept) << "the selection moves to a page that is still there";
    hud.reset();  // the page outlives the HUD without touching it
}

TEST_F(DebugHudTest, TextWriterCutsFormattedTextAtItsBuffer) {
    CDebugTextWriter w;
    const std::string longText(2000, 'x');
    w.PrintF("%s", longText.c_str());
    EXPECT_EQ(w.Text().size(), 1023u);
    w.SetColour(5);
    w.Print("a\nb");
    ASSERT_EQ(w.lines().size(), 1u);
    EXPECT_EQ(w.openLine(), (std::vector<CDebugTextWriter::SRun>{{5, "b"}}));
}

TEST(DebugHudDeviceTest, TheHeaderSelectsTheTextStateOfImmediateDrawing) {
    platform::resetGpuControls();
    platform::resetDisplay();
    vexa::S_DEVICE_DESC desc;
    desc.threadedDispatch = false;
    vexa::CGraphicsDevice* device = vexa::CGraphicsDevice::CreateDevice(&desc);
    vexa::S_DISPLAY_SETTING d;
    d.width = 32;
    d.height = 16;
    ASSERT_TRUE(device->Setup(d, nullptr));
    vexa::CDisplayList* list = device->DisplayList();
    ASSERT_NE(list, nullptr);
    CDebugHud* hud = device->DebugHud();
    ASSERT_EQ(hud, device->DebugHud()) << "one HUD per device";
    EXPECT_EQ(hud->device(), device);

    list->SetImmediatePixelMode(3, nullptr);
    size_t before = list->openSegmentWords().size();
    CDebugTextWriter w;
    hud->Draw(&w, nullptr, 0, 0);
    std::vector<uint32_t> words = list->openSegmentWords();
    auto cmds = testsupport::decodeCommands(words.data() + before, words.size() - before);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].opcode, 70u);
    EXPECT_EQ(cmds[0].c, 4u);
    before = list->openSegmentWords().size();
    hud->Draw(&w, nullptr, 0, 0);
    EXPECT_EQ(list->openSegmentWords().size(), before) << "already in the text state";

    // Each frame end prints the header with that frame's input (used once)
    // and, while the HUD is on, the counters of the last frame played.
    const SDebugInput toggle = chord(1, 0, 0);
    device->SetDebugInput(&toggle);
    const char* expected[] = {
        "-- VEXA HUD( 0)[NO_ENTRY] --\nDRAW CALL 2D[0] 3D[0]\nDISPATCH 0\n",
        "-- VEXA HUD( 0)[NO_ENTRY] --\nDRAW CALL 2D[1] 3D[0]\nDISPATCH 0\n",
        "-- VEXA HUD( 0)[NO_ENTRY] --\nDRAW CALL 2D[0] 3D[0]\nDISPATCH 0\n",
    };
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(device->Begin(0, 0, 1.0f, 0));
        if (frame == 0) {
            // One immediate batch in the first frame only.
            ASSERT_TRUE(list->BeginImmediate());
            const float rect[4] = {0, 0, 4, 4}, uv[4] = {0, 0, 1, 1};
            list->DrawImmediateRect(rect, uv, 0xFFFFFFFFu, 0.0f);
            list->EndImmediate();
        }
        device->End(0);
        device->Present();
        EXPECT_EQ(device->DebugTextWriter()->Text(), expected[frame]) << "frame " << frame;
    }
    hud->SetEnabled(false);
    ASSERT_TRUE(device->Begin(0, 0, 1.0f, 0));
    device->End(0);
    device->Present();
    EXPECT_EQ(device->DebugTextWriter()->Text(), "-- VEXA HUD( 0)[DISABLE] --\n");
    device->Release();
    platform::resetGpuControls();
}

}  // namespace
