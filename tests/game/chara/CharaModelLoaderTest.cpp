// The model loader: ordered runs load in request order on the caller's
// thread; the loader thread loads the same models; a character destroyed
// while it waits (or while it loads) is never touched afterwards.
#include "game/chara/CharaModelLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "game/chara/Chara.h"

namespace {

class CharaModelLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { CharaModelLoader::setMode(CharaModelLoader::Mode::kOrdered); }
    void TearDown() override {
        CharaModelLoader::setMode(CharaModelLoader::Mode::kOrdered);
        CharaModelLoader::serviceAll();
        CharaModelLoader::setLoadStep(nullptr);
        CharaModelLoader::setMode(CharaModelLoader::Mode::kThread);
    }
    // Records the character ids in the order their models were loaded.
    void recordLoads() {
        CharaModelLoader::setLoadStep([this](Chara& c) {
            std::lock_guard<std::mutex> guard(mutex);
            loaded.push_back(c.getCharaId());
        });
    }
    std::vector<std::int32_t> loadedIds() {
        std::lock_guard<std::mutex> guard(mutex);
        return loaded;
    }

    std::mutex mutex;
    std::vector<std::int32_t> loaded;
};

TEST_F(CharaModelLoaderTest, OrderedRunsLoadInRequestOrderWhenServed) {
    recordLoads();
    std::vector<std::unique_ptr<Chara>> charas;
    for (std::int32_t id : {7, 3, 5}) {
        charas.push_back(std::make_unique<Chara>());
        charas.back()->setCharaId(id);
        CharaModelLoader::request(*charas.back());
    }
    // A second request of a waiting model is not queued again.
    CharaModelLoader::request(*charas[1]);
    EXPECT_EQ(CharaModelLoader::getPending(), 3u);
    for (const auto& c : charas) EXPECT_FALSE(c->isModelLoaded());
    EXPECT_TRUE(loadedIds().empty());

    EXPECT_EQ(CharaModelLoader::serviceAll(), 3u);
    EXPECT_EQ(loadedIds(), (std::vector<std::int32_t>{7, 3, 5}));
    for (const auto& c : charas) EXPECT_TRUE(c->isModelLoaded());
    EXPECT_EQ(CharaModelLoader::getPending(), 0u);

    // loadNow takes a waiting model off the queue and loads it at once.
    Chara late;
    late.setCharaId(9);
    CharaModelLoader::request(late);
    CharaModelLoader::loadNow(late);
    EXPECT_TRUE(late.isModelLoaded());
    EXPECT_EQ(CharaModelLoader::getPending(), 0u);
    EXPECT_EQ(loadedIds().back(), 9);
}

TEST_F(CharaModelLoaderTest, ADestroyedCharacterLeavesTheQueue) {
    recordLoads();
    Chara kept;
    kept.setCharaId(1);
    {
        Chara gone;
        gone.setCharaId(2);
        CharaModelLoader::request(gone);
        CharaModelLoader::request(kept);
    }
    EXPECT_EQ(CharaModelLoader::getPending(), 1u);
    CharaModelLoader::serviceAll();
    EXPECT_EQ(loadedIds(), (std::vector<std::int32_t>{1}));
}

TEST_F(CharaModelLoaderTest, TheLoaderThreadLoadsEveryModelOffTheCallersThread) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> offThread{0};
    CharaModelLoader::setLoadStep([&](Chara& c) {
        if (std::this_thread::get_id() != caller) ++offThread;
        std::lock_guard<std::mutex> guard(mutex);
        loaded.push_back(c.getCharaId());
    });
    CharaModelLoader::setMode(CharaModelLoader::Mode::kThread);
    std::vector<std::unique_ptr<Chara>> charas;
    for (std::int32_t id = 0; id < 20; ++id) {
        charas.push_back(std::make_unique<Chara>());
        charas.back()->setCharaId(id);
        CharaModelLoader::request(*charas.back());
    }
    CharaModelLoader::waitIdle();
    for (const auto& c : charas) EXPECT_TRUE(c->isModelLoaded());
    EXPECT_EQ(offThread.load(), 20);
    // One thread works the queue: the order is the request order.
    std::vector<std::int32_t> expected;
    for (std::int32_t id = 0; id < 20; ++id) expected.push_back(id);
    EXPECT_EQ(loadedIds(), expected);
}

TEST_F(CharaModelLoaderTest, DestroyingACharacterWaitsForItsRunningLoad) {
    std::atomic<bool> inStep{false};
    std::atomic<bool> release{false};
    std::atomic<int> touchedAfterRelease{0};
    CharaModelLoader::setLoadStep([&](Chara& c) {
        inStep = true;
        while (!release) std::this_thread::yield();
        // The character must still be alive here.
        if (c.getCharaId() == 4) ++touchedAfterRelease;
    });
    CharaModelLoader::setMode(CharaModelLoader::Mode::kThread);
    auto chara = std::make_unique<Chara>();
    chara->setCharaId(4);
    CharaModelLoader::request(*chara);
    while (!inStep) std::this_thread::yield();
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    chara.reset();  // waits for the step
    EXPECT_EQ(touchedAfterRelease.load(), 1);
    releaser.join();
    CharaModelLoader::waitIdle();
    EXPECT_EQ(CharaModelLoader::getPending(), 0u);
}

}  // namespace
