#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "framework/core/HeapMgrFixture.h"
#include "game/data/XmlLoader.h"
#include "platform/DebugOutput.h"
#include "platform/Sleep.h"

namespace {

// Every registered step records its index; a chosen step fails.
struct BootRecorder {
    std::mutex lock;
    std::vector<int> loads;
    std::vector<int> reloads;
    std::vector<int> releases;
    int failAt = -1;
};
BootRecorder g_rec;

template <int N>
bool loadStep() {
    std::lock_guard<std::mutex> guard(g_rec.lock);
    g_rec.loads.push_back(N);
    return N != g_rec.failAt;
}

template <int N>
bool reloadStep() {
    std::lock_guard<std::mutex> guard(g_rec.lock);
    g_rec.reloads.push_back(N);
    return N != g_rec.failAt;
}

// Owners exist until released; a release only frees what exists.
bool g_owner[XmlLoader::kReleaseCount];

template <int N>
void releaseOwner() {
    if (!g_owner[N]) return;
    g_owner[N] = false;
    g_rec.releases.push_back(N);
}

template <int... I>
void registerAll(std::integer_sequence<int, I...>) {
    // Step 32 keeps the list's own empty step.
    ((I == XmlLoader::kStepEmpty32
          ? void()
          : XmlLoader::registerStep(I, &loadStep<I>, XmlLoader::isQueuedStep(I) ? &reloadStep<I> : nullptr)),
     ...);
}

template <int... I>
void registerReleases(std::integer_sequence<int, I...>) {
    (XmlLoader::registerRelease(I, &releaseOwner<I>), ...);
}

std::atomic<bool> g_quit{false};
bool quitCheck() { return g_quit.load(); }

std::vector<int> range(int first, int end, std::vector<int> except = {}) {
    std::vector<int> out;
    for (int i = first; i < end; ++i)
        if (std::find(except.begin(), except.end(), i) == except.end()) out.push_back(i);
    return out;
}

class XmlLoaderBootTest : public ::testing::Test {
protected:
    heapmgrtest::EngineSystem engine;  // the parse and run threads are engine threads
    platform::DebugCapture capture;

    void SetUp() override {
        XmlLoader::clearRegistry();
        registerAll(std::make_integer_sequence<int, XmlLoader::kBootStepCount>());
        g_rec.loads.clear();
        g_rec.reloads.clear();
        g_rec.releases.clear();
        g_rec.failAt = -1;
        g_quit = false;
        XmlLoader::setQuitCheck(&quitCheck);
    }
    void TearDown() override {
        XmlLoader::endParseQueue();
        XmlLoader::setQuitCheck(nullptr);
        XmlLoader::clearRegistry();
    }
};

TEST_F(XmlLoaderBootTest, ModeOneRunsOnlyStepZeroAndOtherModesNeverDo) {
    EXPECT_TRUE(XmlLoader::smartLoadXml(1));
    EXPECT_EQ(g_rec.loads, std::vector<int>{0});
    EXPECT_TRUE(XmlLoader::isParseQueueRunning());
    XmlLoader::endParseQueue();

    g_rec.loads.clear();
    EXPECT_TRUE(XmlLoader::smartLoadXml(0));
    // Step 32 is the list's own empty step and records nothing.
    EXPECT_EQ(g_rec.loads, range(1, 55, {32}));
    XmlLoader::endParseQueue();
    g_rec.loads.clear();
    EXPECT_TRUE(XmlLoader::smartLoadXml(7));
    EXPECT_EQ(g_rec.loads.front(), 1);
}

TEST_F(XmlLoaderBootTest, FailingStepStopsTheListAndIsReported) {
    g_rec.failAt = 7;
    EXPECT_FALSE(XmlLoader::smartLoadXml(0));
    EXPECT_EQ(g_rec.loads, range(1, 8));
    const std::string log = capture.text();
    EXPECT_NE(log.find("SUPER ASSERTION -> "), std::string::npos);
    EXPECT_NE(log.find("XmlLoader::smartLoadXml"), std::string::npos);
    EXPECT_NE(log.find("XmlLoader :: smartLoadXml error:7\n"), std::string::npos);
}

TEST_F(XmlLoaderBootTest, StepsWithoutOwnerAreSkippedWithALogLine) {
    XmlLoader::clearRegistry();
    XmlLoader::registerStep(XmlLoader::kStepTextData, &loadStep<22>);
    EXPECT_FALSE(XmlLoader::hasStep(XmlLoader::kStepItem));
    EXPECT_TRUE(XmlLoader::hasStep(XmlLoader::kStepEmpty32));
    EXPECT_TRUE(XmlLoader::smartLoadXml(0));
    EXPECT_EQ(g_rec.loads, std::vector<int>{22});
    const std::string log = capture.text();
    EXPECT_NE(log.find("step 5 (ItemXml) has no owner, skipped"), std::string::npos);
    EXPECT_NE(log.find("step 54 (QuickMenuXml) has no owner, skipped"), std::string::npos);
    EXPECT_EQ(log.find("step 22 "), std::string::npos);
    EXPECT_EQ(log.find("step 32 "), std::string::npos);
}

TEST_F(XmlLoaderBootTest, QuitRequestEndsTheRunWithoutMessage) {
    g_quit = true;
    EXPECT_FALSE(XmlLoader::smartLoadXml(0));
    EXPECT_TRUE(g_rec.loads.empty());
    EXPECT_EQ(capture.text().find("error:"), std::string::npos);
    const std::int32_t all[2] = {0, 55};
    EXPECT_FALSE(XmlLoader::reloadXmlRange(nullptr, all));
}

TEST_F(XmlLoaderBootTest, ReloadListUsesReloadEntriesOfTheQueuedOwners) {
    const std::int32_t all[2] = {0, 55};
    EXPECT_TRUE(XmlLoader::reloadXmlRange(nullptr, all));
    EXPECT_EQ(g_rec.reloads, (std::vector<int>{5, 8, 10, 12, 14, 22, 25, 30, 37, 40, 44, 45}));
    EXPECT_EQ(g_rec.loads, range(0, 55, {5, 8, 10, 12, 14, 22, 25, 30, 32, 37, 40, 44, 45}));

    g_rec.loads.clear();
    g_rec.reloads.clear();
    const std::int32_t empty[2] = {5, 5};
    const std::int32_t backwards[2] = {9, 3};
    EXPECT_TRUE(XmlLoader::reloadXmlRange(nullptr, empty));
    EXPECT_TRUE(XmlLoader::reloadXmlRange(nullptr, backwards));
    EXPECT_TRUE(g_rec.loads.empty() && g_rec.reloads.empty());

    g_rec.failAt = 10;
    const std::int32_t some[2] = {9, 20};
    EXPECT_FALSE(XmlLoader::reloadXmlRange(nullptr, some));
    EXPECT_EQ(g_rec.loads, std::vector<int>{9});
    EXPECT_EQ(g_rec.reloads, std::vector<int>{10});
    EXPECT_NE(capture.text().find("XmlLoader :: reloadAllXml error:10\n"), std::string::npos);
}

TEST_F(XmlLoaderBootTest, ReloadAllLogsItsTimeAndTheTwoThreadFormSkipsShaders) {
    EXPECT_TRUE(XmlLoader::reloadAllXml());
    EXPECT_NE(capture.text().find("XmlLoader :: reloadAllXml start\n"), std::string::npos);
    EXPECT_NE(capture.text().find(" sec)\n"), std::string::npos);

    g_rec.loads.clear();
    g_rec.reloads.clear();
    EXPECT_TRUE(XmlLoader::reloadAllXmlWithOutShader());
    std::vector<int> all = g_rec.loads;
    all.insert(all.end(), g_rec.reloads.begin(), g_rec.reloads.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, range(1, 55, {32}));
}

TEST_F(XmlLoaderBootTest, ReleaseRunsInOrderOnceForEachExistingOwner) {
    registerReleases(std::make_integer_sequence<int, XmlLoader::kReleaseCount>());
    for (bool& owner : g_owner) owner = true;
    g_owner[XmlLoader::kReleaseProgress] = false;  // never created
    EXPECT_TRUE(XmlLoader::releaseAll());
    EXPECT_EQ(g_rec.releases, range(0, 56, {XmlLoader::kReleaseProgress}));
    g_rec.releases.clear();
    EXPECT_TRUE(XmlLoader::releaseAll());
    EXPECT_TRUE(g_rec.releases.empty());
}

// A table that runs out of memory on the parse thread fails to load; the
// thread lives on and parses the jobs queued behind it.
struct ParseJob : XmlLoader::parseArg::base {
    explicit ParseJob(bool exhausted, std::atomic<int>* parsed) : exhausted(exhausted), parsed(parsed) {}
    bool parse() override {
        if (exhausted) throw std::bad_alloc();
        parsed->fetch_add(1);
        return true;
    }
    bool exhausted;
    std::atomic<int>* parsed;
};

TEST_F(XmlLoaderBootTest, AParseThatRunsOutOfMemoryFailsAndTheThreadGoesOn) {
    XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);
    XmlLoader::startParseQueue();
    ASSERT_TRUE(XmlLoader::isParseQueueRunning());
    std::atomic<int> parsed{0};
    XmlLoader::pushParseJob(new ParseJob(false, &parsed));
    XmlLoader::pushParseJob(new ParseJob(true, &parsed));
    XmlLoader::pushParseJob(new ParseJob(false, &parsed));
    EXPECT_FALSE(XmlLoader::endParseQueue());
    EXPECT_EQ(parsed.load(), 2);
    EXPECT_NE(capture.text().find("XmlLoader :: queued parse ran out of memory\n"), std::string::npos);

    // The next run starts clean.
    XmlLoader::startParseQueue();
    XmlLoader::pushParseJob(new ParseJob(false, &parsed));
    EXPECT_TRUE(XmlLoader::endParseQueue());
    EXPECT_EQ(parsed.load(), 3);
}

// A queued table whose parse takes a while, and one held back by a gate the
// test opens only after its wait: waiting for the first must see it parsed
// and must not wait for the second.
struct SlowTable {
    std::atomic<bool>* gate = nullptr;
    std::atomic<bool> parsed{false};
    bool parse() {
        if (gate)
            while (!gate->load()) platform::sleepMs(1);
        else
            platform::sleepMs(30);
        parsed = true;
        return true;
    }
};

class XmlLoaderWaitTest : public XmlLoaderBootTest, public ::testing::WithParamInterface<XmlLoader::ParseMode> {
    void TearDown() override {
        XmlLoaderBootTest::TearDown();
        XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);
    }
};

TEST_P(XmlLoaderWaitTest, AStepWaitsOnlyForTheTableItReads) {
    XmlLoader::setParseMode(GetParam());
    const bool threaded = GetParam() == XmlLoader::ParseMode::kThread;
    // Inline jobs run inside the push, so the gate must already be open.
    std::atomic<bool> gate{!threaded};
    SlowTable read;
    SlowTable other;
    other.gate = &gate;
    XmlLoader::startParseQueue();
    XmlLoader::queueParse(&read);
    XmlLoader::queueParse(&other);
    XmlLoader::waitForParse(&read);
    EXPECT_TRUE(read.parsed.load());
    EXPECT_EQ(other.parsed.load(), !threaded);
    XmlLoader::waitForParse(nullptr);  // no owner: nothing to wait for
    gate = true;
    XmlLoader::waitForParse(&other);
    EXPECT_TRUE(other.parsed.load());
    EXPECT_TRUE(XmlLoader::endParseQueue());
    XmlLoader::waitForParse(&read);  // no queue: returns at once
}

INSTANTIATE_TEST_SUITE_P(Modes, XmlLoaderWaitTest,
                         ::testing::Values(XmlLoader::ParseMode::kThread, XmlLoader::ParseMode::kInline));

TEST(XmlLoaderNames, ListsKeepTheirOrder) {
    EXPECT_STREQ(XmlLoader::getStepName(0), "ShaderParam");
    EXPECT_STREQ(XmlLoader::getStepName(XmlLoader::kStepTextData), "TextDataXml");
    EXPECT_STREQ(XmlLoader::getStepName(22), "TextDataXml");
    EXPECT_STREQ(XmlLoader::getStepName(40), "FMDataFieldMapXml");
    EXPECT_STREQ(XmlLoader::getStepName(54), "QuickMenuXml");
    EXPECT_STREQ(XmlLoader::getStepName(55), "");
    EXPECT_STREQ(XmlLoader::getReleaseName(XmlLoader::kReleaseTextData), "TextDataXml");
    EXPECT_EQ(XmlLoader::kReleaseTextData, 21);
    EXPECT_STREQ(XmlLoader::getReleaseName(35), "FMProgressXml");
    EXPECT_STREQ(XmlLoader::getReleaseName(55), "QuickMenuXml");
    int queued = 0;
    for (int i = 0; i < XmlLoader::kBootStepCount; ++i) queued += XmlLoader::isQueuedStep(i);
    EXPECT_EQ(queued, 12);
}

}  // namespace
