#include <gtest/gtest.h>

#include <vector>

#include "engine/core/CSystem.h"
#include "engine/fs/CFileStreams.h"
#include "engine/input/CPadDevice.h"
#include "engine/input/CPadLog.h"
#include "platform/InputDevices.h"
#include "support/ScriptedInput.h"

using platform::JoyState;
using vexa::CPadDevice;

namespace {

constexpr uint8_t kDown = 0x80;

JoyState restState() {
    JoyState s{};
    for (uint32_t& p : s.pov) p = 0xFFFFFFFFu;
    return s;
}

struct PadReleaser {
    std::vector<CPadDevice*> pads;
    ~PadReleaser() {
        for (CPadDevice* p : pads) p->Release();
    }
    CPadDevice* keep(CPadDevice* p) {
        if (p != nullptr) pads.push_back(p);
        return p;
    }
};

TEST(CPadDevice, XInputTakesTheLowestFreeUserOnly) {
    ScriptedInput input;
    PadReleaser keep;
    input.plugXInputPad(1);
    EXPECT_EQ(CPadDevice::CreatePad({}), nullptr);  // user 0 empty: user 1 is not tried

    input.plugXInputPad(0);
    CPadDevice* first = keep.keep(CPadDevice::CreatePad({}));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsXInput());
    EXPECT_EQ(first->GetXInputUser(), 0);
    EXPECT_EQ(first->GetSlotIndex(), 0);
    EXPECT_FLOAT_EQ(first->GetDeadZone(), 0.3f);
    CPadDevice* second = keep.keep(CPadDevice::CreatePad({}));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetXInputUser(), 1);
    EXPECT_EQ(CPadDevice::FindPad(1), second);
    EXPECT_EQ(CPadDevice::CreatePad({}), nullptr);  // users 2 and 3 empty

    second->Release();
    keep.pads.pop_back();
    EXPECT_EQ(CPadDevice::FindPad(1), nullptr);
    EXPECT_EQ(CPadDevice::GetPadCount(), 1);
}

TEST(CPadDevice, XInputStateInTheCanonicalLayout) {
    ScriptedInput input;
    PadReleaser keep;
    input.plugXInputPad(0);
    CPadDevice* pad = keep.keep(CPadDevice::CreatePad({}));
    ASSERT_NE(pad, nullptr);

    struct Case {
        uint16_t bit;
        int button;
    };
    const Case cases[] = {
        {platform::kXInputDpadUp, vexa::kPadUp},
        {platform::kXInputDpadRight, vexa::kPadRight},
        {platform::kXInputDpadDown, vexa::kPadDown},
        {platform::kXInputDpadLeft, vexa::kPadLeft},
        {platform::kXInputBack, vexa::kPadView},
        {platform::kXInputStart, vexa::kPadMenu},
        {platform::kXInputLeftShoulder, vexa::kPadLB},
        {platform::kXInputRightShoulder, vexa::kPadRB},
        {platform::kXInputA, vexa::kPadA},
        {platform::kXInputB, vexa::kPadB},
        {platform::kXInputX, vexa::kPadX},
        {platform::kXInputY, vexa::kPadY},
        {platform::kXInputLeftThumb, vexa::kPadL3},
        {platform::kXInputRightThumb, vexa::kPadR3},
    };
    for (const Case& c : cases) {
        input.hold(c.bit);
        ASSERT_TRUE(pad->Poll());
        for (int b = 0; b < 128; ++b)
            EXPECT_EQ(pad->GetState().buttons[b] != 0, b == c.button) << c.bit << " " << b;
        input.release(c.bit);
    }

    input.setTriggers(30, 31);
    pad->Poll();
    EXPECT_EQ(pad->GetState().buttons[vexa::kPadLT], 0);
    EXPECT_EQ(pad->GetState().buttons[vexa::kPadRT], kDown);

    input.tiltLeft(-32768, 32767);
    input.tiltRight(256, -32768);
    pad->Poll();
    EXPECT_EQ(pad->GetState().x, -128);
    EXPECT_EQ(pad->GetState().y, -128);  // up reads negative
    EXPECT_EQ(pad->GetState().z, 1);
    EXPECT_EQ(pad->GetState().rz, 127);
}

TEST(CPadDevice, UnpluggedPadKeepsItsObjectAndComesBack) {
    ScriptedInput input;
    PadReleaser keep;
    input.plugXInputPad(0);
    CPadDevice* pad = keep.keep(CPadDevice::CreatePad({}));
    input.hold(platform::kXInputA);
    input.tiltLeft(20000, 0);
    ASSERT_TRUE(pad->Poll());
    input.unplugXInputPad(0);
    EXPECT_FALSE(pad->Poll());
    EXPECT_TRUE(pad->WasConnected());
    EXPECT_EQ(pad->GetState().buttons[vexa::kPadA], 0);
    EXPECT_EQ(pad->GetState().x, 0);
    input.plugXInputPad(0);
    EXPECT_TRUE(pad->Poll());
}

TEST(CPadDevice, MotorSpeedsReachThePadAtEachPoll) {
    ScriptedInput input;
    PadReleaser keep;
    input.plugXInputPad(0);
    CPadDevice* pad = keep.keep(CPadDevice::CreatePad({}));
    pad->SetMotorSpeeds(1000, 65535);
    uint16_t left = 0, right = 0;
    platform::input_script::getXInputMotors(0, &left, &right);
    EXPECT_EQ(left, 0);
    pad->Poll();
    platform::input_script::getXInputMotors(0, &left, &right);
    EXPECT_EQ(left, 1000);
    EXPECT_EQ(right, 65535);
}

TEST(CPadDevice, DirectPadsOpenOnceEachUpToSixteen) {
    ScriptedInput input;
    PadReleaser keep;
    auto api = platform::createInputApi();
    for (int i = 0; i < 17; ++i) input.plugDirectPad(0x12345678u);
    for (int i = 0; i < 16; ++i) {
        CPadDevice* pad = keep.keep(CPadDevice::CreatePad({0, api.get(), 6}));
        ASSERT_NE(pad, nullptr) << i;
        EXPECT_EQ(pad->GetXInputUser(), -1);
        EXPECT_FALSE(pad->IsXInput());
    }
    EXPECT_EQ(CPadDevice::CreatePad({0, api.get(), 6}), nullptr);
    EXPECT_EQ(CPadDevice::GetPadCount(), 16);
}

TEST(CPadDevice, DirectPadCreationFaultsAnswerNull) {
    ScriptedInput input;
    PadReleaser keep;
    auto api = platform::createInputApi();
    const platform::Guid bad = input.plugDirectPad(0x1u);
    platform::input_script::setFaults(bad, platform::input_script::kFailCapabilities);
    EXPECT_EQ(CPadDevice::CreatePad({0, api.get(), 6}), nullptr);

    // A failing controller is skipped for the next one.
    const platform::Guid good = input.plugDirectPad(0x2u);
    CPadDevice* pad = keep.keep(CPadDevice::CreatePad({0, api.get(), 6}));
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetInstanceGuid(), good);

    const platform::Guid formatless = input.plugDirectPad(0x3u);
    platform::input_script::setFaults(formatless, platform::input_script::kFailFormat);
    EXPECT_EQ(CPadDevice::CreatePad({0, api.get(), 6}), nullptr);
}

TEST(CPadDevice, DirectPadPollFailureReacquires) {
    ScriptedInput input;
    PadReleaser keep;
    auto api = platform::createInputApi();
    const platform::Guid id = input.plugDirectPad(0x11111111u);
    CPadDevice* pad = keep.keep(CPadDevice::CreatePad({0, api.get(), 6}));
    ASSERT_NE(pad, nullptr);
    JoyState s = restState();
    s.buttons[3] = kDown;
    input.setDirectPad(id, s);
    ASSERT_TRUE(pad->Poll());
    EXPECT_EQ(pad->GetState().buttons[3], kDown);

    platform::input_script::setFaults(id, platform::input_script::kFailGetState);
    EXPECT_FALSE(pad->Poll());
    platform::input_script::setFaults(id, 0);
    EXPECT_TRUE(pad->Poll());
    platform::input_script::unplug(id);
    EXPECT_FALSE(pad->Poll());
}

TEST(CPadDevice, DefaultLayoutsByProduct) {
    const vexa::PadDeadBands bands;
    // Other products: the d-pad follows the left stick outside the bands.
    JoyState s = restState();
    s.x = 39;
    s.y = -38;
    CPadDevice::DefaultLayoutFor(0xDEADBEEFu)(&s, bands);
    EXPECT_EQ(s.buttons[vexa::kPadRight], kDown);
    EXPECT_EQ(s.buttons[vexa::kPadUp], kDown);
    EXPECT_EQ(s.buttons[vexa::kPadLeft], 0);
    EXPECT_EQ(s.buttons[vexa::kPadDown], 0);

    // 360-family controllers: triggers on z, right stick from the rotations.
    JoyState x = restState();
    x.z = 31;
    x.rx = 50;
    x.ry = -60;
    x.pov[0] = 9000;
    CPadDevice::DefaultLayoutFor(0x028E045Eu)(&x, bands);
    EXPECT_EQ(x.buttons[vexa::kPadLT], kDown);
    EXPECT_EQ(x.buttons[vexa::kPadRT], 0);
    EXPECT_EQ(x.z, 50);
    EXPECT_EQ(x.rz, -60);
    EXPECT_EQ(x.rx, 0);
    EXPECT_EQ(x.buttons[vexa::kPadRight], kDown);
}

TEST(CPadDevice, HatRule) {
    struct Case {
        uint32_t pov;
        bool up, right, down, left;
    };
    const Case cases[] = {
        {0xFFFFFFFFu, false, false, false, false},
        {0x0000FFFFu, false, false, false, false},
        {0, true, false, false, false},
        {4500, true, true, false, false},
        {4501, false, true, false, false},
        {9000, false, true, false, false},
        {13500, false, true, true, false},
        {18000, false, false, true, false},
        {22500, false, false, true, true},
        {27000, false, false, false, true},
        {31499, false, false, false, true},
        {31500, true, false, false, true},
        {40000, true, false, false, false},
    };
    for (const Case& c : cases) {
        JoyState s = restState();
        CPadDevice::ApplyHat(&s, c.pov);
        EXPECT_EQ(s.buttons[vexa::kPadUp] != 0, c.up) << c.pov;
        EXPECT_EQ(s.buttons[vexa::kPadRight] != 0, c.right) << c.pov;
        EXPECT_EQ(s.buttons[vexa::kPadDown] != 0, c.down) << c.pov;
        EXPECT_EQ(s.buttons[vexa::kPadLeft] != 0, c.left) << c.pov;
    }
}

// An output stream into memory that can be told to fail.
class MemoryOutput : public vexa::IOutputStream {
public:
    uint64_t WriteByte(uint8_t byte) override {
        if (full) return 0;
        bytes.push_back(byte);
        return 1;
    }
    std::vector<uint8_t> bytes;
    bool full = false;
};

class PadLogTest : public testing::Test {
protected:
    void SetUp() override {
        block.resize(1 << 20);
        system = vexa::CSystem::CreateInBuffer(block.data(), block.size(), nullptr);
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override { vexa::CResource::LockedRelease(system); }

    std::vector<uint8_t> block;
    vexa::CSystem* system = nullptr;
};

TEST_F(PadLogTest, CaptureThenReplayGivesTheSameButtonsAndSticks) {
    ScriptedInput input;
    PadReleaser keep;
    input.plugXInputPad(0);
    CPadDevice* live = keep.keep(CPadDevice::CreatePad({}));
    ASSERT_NE(live, nullptr);
    vexa::CCapturePad capture;
    ASSERT_TRUE(capture.initialize());
    MemoryOutput out;
    capture.setStream(&out);
    live->SetCapturePad(&capture);

    struct Frame {
        uint16_t buttons;
        int16_t lx, ly, rx, ry;
        uint8_t lt, rt;
    };
    const Frame frames[] = {
        {platform::kXInputA | platform::kXInputDpadUp, 30000, -20000, 0, 0, 0, 0},
        {platform::kXInputStart | platform::kXInputBack | platform::kXInputY, 0, 32767, -32768, 12800, 200,
         0},
        {platform::kXInputLeftThumb | platform::kXInputRightShoulder, -9000, 0, 0, -20000, 0, 255},
    };
    std::vector<JoyState> seen;
    for (const Frame& f : frames) {
        input.release(0xFFFF);
        input.hold(f.buttons);
        input.tiltLeft(f.lx, f.ly);
        input.tiltRight(f.rx, f.ry);
        input.setTriggers(f.lt, f.rt);
        ASSERT_TRUE(live->Poll());
        seen.push_back(live->GetState());
    }
    input.unplugXInputPad(0);
    EXPECT_FALSE(live->Poll());  // nothing captured while disconnected
    ASSERT_EQ(out.bytes.size(), 3 * vexa::kPadLogEntrySize);

    vexa::PadLogReader reader(out.bytes.data(), out.bytes.size());
    uint32_t slot = 99;
    vexa::PadRecord record;
    ASSERT_TRUE(reader.next(&slot, &record));
    EXPECT_EQ(slot, 0u);
    EXPECT_EQ(record.buttons, (1u << 12) | (1u << 2));

    vexa::CMemoryInputStream in;
    ASSERT_TRUE(in.Open(out.bytes.data(), 0, out.bytes.size()));
    vexa::CReplayPad replay;
    ASSERT_TRUE(replay.initialize());
    replay.setStream(&in);
    live->SetCapturePad(nullptr);
    live->SetReplayPad(&replay);
    for (const JoyState& want : seen) {
        ASSERT_TRUE(live->Poll());
        for (int b = 0; b < 32; ++b) EXPECT_EQ(live->GetState().buttons[b] != 0, want.buttons[b] != 0) << b;
        // Values inside the dead bands are logged as rest.
        const vexa::PadDeadBands b;
        auto banded = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi ? 0 : v; };
        EXPECT_EQ(live->GetState().x, banded(want.x, b.xMin, b.xMax));
        EXPECT_EQ(live->GetState().y, banded(want.y, b.yMin, b.yMax));
        EXPECT_EQ(live->GetState().z, banded(want.z, b.xMin, b.xMax));
        EXPECT_EQ(live->GetState().rz, banded(want.rz, b.yMin, b.yMax));
    }
    EXPECT_FALSE(live->Poll());  // the log has ended

    // Detaching the stream returns the pad to live input.
    replay.setStream(nullptr);
    input.plugXInputPad(0);
    input.hold(platform::kXInputB);
    ASSERT_TRUE(live->Poll());
    EXPECT_EQ(live->GetState().buttons[vexa::kPadB], kDown);
}

TEST_F(PadLogTest, StreamsThatFailOrRunShortAnswerFalse) {
    vexa::CCapturePad capture;
    ASSERT_TRUE(capture.initialize());
    EXPECT_FALSE(capture.capture(0, vexa::PadRecord{}));  // no stream
    MemoryOutput out;
    out.full = true;
    capture.setStream(&out);
    EXPECT_FALSE(capture.capture(0, vexa::PadRecord{}));

    vexa::CReplayPad replay;
    ASSERT_TRUE(replay.initialize());
    vexa::PadRecord record;
    EXPECT_FALSE(replay.replay(0, &record));
    const std::vector<uint8_t> cut(15, 0x11);
    vexa::CMemoryInputStream in;
    ASSERT_TRUE(in.Open(cut.data(), 0, cut.size()));
    replay.setStream(&in);
    EXPECT_FALSE(replay.replay(0, &record));
}

TEST(PadLogReader, StopsAtACutEntry) {
    std::vector<uint8_t> bytes(16 * 2 + 5, 0);
    bytes[16] = 7;
    vexa::PadLogReader reader(bytes.data(), bytes.size());
    EXPECT_EQ(reader.entryCount(), 2u);
    uint32_t slot = 0;
    vexa::PadRecord record;
    EXPECT_TRUE(reader.next(&slot, &record));
    EXPECT_TRUE(reader.next(&slot, &record));
    EXPECT_EQ(slot, 7u);
    EXPECT_TRUE(reader.truncated());
    EXPECT_FALSE(reader.next(&slot, &record));
}

}  // namespace
