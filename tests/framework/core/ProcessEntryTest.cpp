#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/core/ProcessEntry.h"
#include "platform/InstanceLock.h"
#include "platform/Thread.h"

namespace {

class ProcessEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Forked children share the fixture's folders; no thread runs before the fork.
        GTEST_FLAG_SET(death_test_style, "fast");
        char tmpl[] = "/tmp/procentryXXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        platform::setInstanceLockFolder(dir_);
        fwtest::resetPlatform();
    }
    void TearDown() override {
        platform::setInstanceLockFolder("");
        std::filesystem::remove_all(dir_);
    }
    std::string dir_;
};

brisal::ProcessOptions fastOptions(int64_t frames) {
    brisal::ProcessOptions o;
    o.maxFrames = frames;
    o.pacePresents = false;
    return o;
}

TEST_F(ProcessEntryTest, SecondInstanceEndsAtOnceWithoutAWindow) {
    uint32_t err = 0;
    platform::InstanceLock* held = platform::createInstanceLock(brisal::kInstanceLockName, &err);
    ASSERT_EQ(err, platform::kErrorSuccess);
    EXPECT_EXIT(
        {
            fwtest::TestFramework fw;
            const int code = brisal::runProcess(fw, fastOptions(3));
            std::exit(code == 0 && platform::liveWindowCount() == 0 && fw.calls().empty() ? 0 : 9);
        },
        ::testing::ExitedWithCode(0), "");
    platform::closeInstanceLock(held);
}

TEST_F(ProcessEntryTest, DeviceFailingInEveryModeExitsOneAfterTerminate) {
    EXPECT_EXIT(
        {
            platform::setSupportedDeviceModes(0);
            fwtest::TestFramework fw;
            const int code = brisal::runProcess(fw, fastOptions(3));
            const bool ok = fw.count("terminate") == 1 && fw.count("appInitialize") == 0 &&
                            fw.device == nullptr && fw.profileView->saves == 1;
            std::exit(ok ? code : 9);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(ProcessEntryTest, StoreClientFailureEndsQuietly) {
    EXPECT_EXIT(
        {
            platform::setStoreClientInitResult(false);
            fwtest::TestFramework fw;
            const int code = brisal::runProcess(fw, fastOptions(3));
            std::exit(code == 0 && platform::liveWindowCount() == 0 ? 0 : 9);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ProcessEntryTest, FrameLimitEndsNormallyAndSavesTheProfile) {
    EXPECT_EXIT(
        {
            fwtest::TestFramework fw;
            const int code = brisal::runProcess(fw, fastOptions(5));
            const bool ok = code == 0 && fw.profileView->saves == 1 && fw.count("appInitialize") == 1 &&
                            fw.count("appTerminate") == 1 && fw.count("appPreUpdate") == 5 &&
                            platform::storeClientStats().shutdownCalls == 1;
            std::exit(ok ? 0 : 9);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ProcessEntryTest, FrameLimitCountsFromTheEndOfTheBoot) {
    // A boot of 40 frames, then "--frames 3": the run sees 3 frames of the
    // title, and its last lines say so.
    EXPECT_EXIT(
        {
            fwtest::TestFramework fw;
            int updates = 0;
            brisal::beginBootPhase();
            brisal::noteBootFailure("data tables (second phase)");
            fw.onPreUpdate = [&updates]() {
                if (++updates == 40) brisal::endBootPhase();
            };
            const int code = brisal::runProcess(fw, fastOptions(3));
            const brisal::RunSummary r = brisal::lastRunSummary();
            const std::string text = brisal::describeRun(r);
            const bool ok = code == 0 && fw.count("appPreUpdate") == 43 && r.bootFrames == 40 &&
                            r.frames == 3 && r.frameLimitReached &&
                            text ==
                                "run: 3 frames after the title (boot 40 frames); ended: frame limit reached\n"
                                "run: the boot had 1 failure, first: data tables (second phase)\n";
            std::exit(ok ? 0 : 9);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ProcessEntryTest, QuitMessageClosesTheWindowAndEnds) {
    EXPECT_EXIT(
        {
            fwtest::TestFramework fw;
            const platform::ThreadId mainThread = platform::currentThreadId();
            bool posted = false;
            fw.onUpdate = [&] {
                if (!posted) {
                    posted = true;
                    platform::postThreadMessage(mainThread, platform::WM_QUIT, 0, 0);
                }
            };
            const int code = brisal::runProcess(fw, fastOptions(-1));
            // WM_CLOSE destroyed the window; the end request came from the pump.
            const bool ok = code == 0 && platform::liveWindowCount() == 0 && fw.endRequested.load() &&
                            fw.profileView->saves == 1 && fw.count("appTerminate") == 1;
            std::exit(ok ? 0 : 9);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ProcessEntryTest, RequestEndFromGameCodeEndsAndSaves) {
    EXPECT_EXIT(
        {
            fwtest::TestFramework fw;
            int frames = 0;
            fw.onPreUpdate = [&] {
                if (++frames == 3) fw.requestEnd();
            };
            const int code = brisal::runProcess(fw, fastOptions(-1));
            const bool ok = code == 0 && fw.profileView->saves == 1 && fw.count("appUpdate") == 2 &&
                            platform::liveWindowCount() == 1;
            std::exit(ok ? 0 : 9);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ProcessEntryTest, NormalEndWritesTheSettingsFile) {
    const std::string docs = dir_ + "/docs";
    const std::string folder = docs + "/Ostrevik/Vantrel Dovi 2";
    std::filesystem::create_directories(folder);
    EXPECT_EXIT(
        {
            ::setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
            brisal::QVFramework fw;  // with its own file-backed profile
            const int code = brisal::runProcess(fw, fastOptions(2));
            std::exit(code);
        },
        ::testing::ExitedWithCode(0), "");
    std::ifstream in(folder + "/Setting.ini");
    ASSERT_TRUE(in.good());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Window]"), std::string::npos);
    EXPECT_NE(text.find("FullScreen=0"), std::string::npos);
    EXPECT_NE(text.find("ScreenWidth=1280"), std::string::npos);
    EXPECT_NE(text.find("IS_CIRCLE_DECIDE=0"), std::string::npos);
}

TEST(ProcessOptions, BadArgumentsAreNamedAndHelpIsNoError) {
    struct Case {
        std::vector<const char*> args;
        brisal::ParseOutcome outcome;
        const char* message;
    };
    const Case cases[] = {
        {{"--help"}, brisal::ParseOutcome::kHelp, ""},
        {{"--frames", "5", "-h"}, brisal::ParseOutcome::kHelp, ""},
        {{"--frames", "0"}, brisal::ParseOutcome::kRun, ""},
        {{"--frames", "9223372036854775807"}, brisal::ParseOutcome::kRun, ""},
        {{"--frames"}, brisal::ParseOutcome::kError, "--frames needs a frame count"},
        {{"--frames", ""}, brisal::ParseOutcome::kError, "--frames: '' is not a frame count"},
        {{"--frames", "9223372036854775808"},
         brisal::ParseOutcome::kError,
         "--frames: '9223372036854775808'"},
        {{"--frames", "12x"}, brisal::ParseOutcome::kError, "--frames: '12x'"},
        {{"--frames", "+5"}, brisal::ParseOutcome::kError, "--frames: '+5'"},
        {{"--frames", " 5"}, brisal::ParseOutcome::kError, "--frames: ' 5'"},
        {{"--root"}, brisal::ParseOutcome::kError, "--root needs a folder"},
        {{"--root", "/no/such/folder"}, brisal::ParseOutcome::kError, "--root: '/no/such/folder'"},
        {{"--fast"}, brisal::ParseOutcome::kError, "unknown argument '--fast'"},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv{const_cast<char*>("horl")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        brisal::ProcessOptions o;
        std::string message;
        const auto outcome =
            brisal::parseProcessArguments(static_cast<int>(argv.size()), argv.data(), &o, &message);
        const std::string what = c.args.size() > 1 ? std::string(c.args[0]) + " " + c.args[1] : c.args[0];
        EXPECT_EQ(outcome, c.outcome) << what;
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << what << ": " << message;
    }
    EXPECT_NE(std::string(brisal::processUsage()).find("--frames N"), std::string::npos);
}

TEST(ProcessOptions, ParsesFramesAndPacing) {
    brisal::ProcessOptions o;
    char a0[] = "horl", a1[] = "--frames", a2[] = "120", a3[] = "--no-pacing", bad[] = "--bogus",
         neg[] = "-4";
    char* ok[] = {a0, a1, a2, a3};
    EXPECT_TRUE(brisal::parseProcessOptions(4, ok, &o));
    EXPECT_EQ(o.maxFrames, 120);
    EXPECT_FALSE(o.pacePresents);
    char* unknown[] = {a0, bad};
    EXPECT_FALSE(brisal::parseProcessOptions(2, unknown, &o));
    char* negative[] = {a0, a1, neg};
    EXPECT_FALSE(brisal::parseProcessOptions(3, negative, &o));
}

TEST_F(ProcessEntryTest, RootOptionNamesAnExistingFolder) {
    std::filesystem::create_directories(dir_ + "/sample/Saves");
    std::ofstream(dir_ + "/plain.txt") << "x";
    brisal::ProcessOptions o;
    EXPECT_TRUE(o.rootFolder.empty());  // the executable's folder by default
    std::string folder = dir_ + "/sample/Saves/..";
    std::string missing = dir_ + "/nowhere", file = dir_ + "/plain.txt";
    char a0[] = "horl", a1[] = "--root";
    char* ok[] = {a0, a1, folder.data()};
    ASSERT_TRUE(brisal::parseProcessOptions(3, ok, &o));
    EXPECT_EQ(o.rootFolder, std::filesystem::canonical(dir_ + "/sample").string());
    for (std::string* bad : {&missing, &file}) {
        char* args[] = {a0, a1, bad->data()};
        EXPECT_FALSE(brisal::parseProcessOptions(3, args, &o)) << *bad;
    }
    char* noValue[] = {a0, a1};
    EXPECT_FALSE(brisal::parseProcessOptions(2, noValue, &o));
}

TEST_F(ProcessEntryTest, SettingsSurviveAFirstRunWithoutTheGameFolder) {
    const std::string docs = dir_ + "/docs";
    EXPECT_EXIT(
        {
            ::setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
            brisal::QVFramework fw;
            std::exit(brisal::runProcess(fw, fastOptions(2)));
        },
        ::testing::ExitedWithCode(0), "");
    std::ifstream in(docs + "/Ostrevik/Vantrel Dovi 2/Setting.ini");
    ASSERT_TRUE(in.good());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Window]"), std::string::npos);
}

}  // namespace
