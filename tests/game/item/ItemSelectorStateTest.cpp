#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/item/ItemSelectorState.h"
#include "platform/DebugOutput.h"

namespace {

using ItemSelector::StateBase;
using ItemSelector::StateManager;

// Records every hook as "<number><letter>": b boot, e end, r resume, s suspend, a animate.
class RecordingState : public StateBase {
public:
    RecordingState(StateManager& m, std::int32_t n, std::vector<std::string>& log) : StateBase(m, n), log_(log) {}
    void onBoot() override { note('b'); }
    void onEnd() override { note('e'); }
    void onResume() override { note('r'); }
    void onSuspend() override { note('s'); }
    void animate(float) override {
        note('a');
        if (changeTo >= 0) getManager().Change(changeTo);
    }
    std::int32_t changeTo = -1;

private:
    void note(char c) { log_.push_back(std::to_string(getNumber()) + c); }
    std::vector<std::string>& log_;
};

class ItemSelectorStateTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    platform::DebugCapture capture;
    StateManager manager{[this](StateManager& m, std::int32_t n) -> std::unique_ptr<StateBase> {
        return std::make_unique<RecordingState>(m, n, log);
    }};
    using Log = std::vector<std::string>;
};

TEST_F(ItemSelectorStateTest, PushPopAndChangeRunTheHooks) {
    EXPECT_EQ(log, (Log{"0b"}));
    ASSERT_NE(manager.GetCurrentState(), nullptr);
    EXPECT_EQ(manager.GetCurrentState()->getNumber(), 0);
    log.clear();
    manager.Push(4);
    EXPECT_EQ(log, (Log{"0s", "4b"}));
    log.clear();
    manager.Change(5);
    EXPECT_EQ(log, (Log{"4e", "5b"}));
    EXPECT_EQ(manager.GetStackSize(), 2u);
    log.clear();
    manager.Pop();
    EXPECT_EQ(log, (Log{"5e", "0r"}));
    // A state object is created once and reused.
    StateBase* sub = nullptr;
    manager.Push(4);
    sub = manager.GetCurrentState();
    manager.Pop();
    manager.Push(4);
    EXPECT_EQ(manager.GetCurrentState(), sub);
}

TEST_F(ItemSelectorStateTest, NumbersOutsideTheTableLeaveTheStack) {
    for (int bad : {8, -1, 100}) {
        capture.clear();
        manager.Push(bad);
        EXPECT_NE(capture.text().find("ItemSelector::StateManager::Push"), std::string::npos) << bad;
        capture.clear();
        manager.Change(bad);
        EXPECT_NE(capture.text().find("ItemSelector::StateManager::Change"), std::string::npos) << bad;
        EXPECT_EQ(manager.GetStackSize(), 1u);
        ASSERT_NE(manager.GetCurrentState(), nullptr);
        EXPECT_EQ(manager.GetCurrentState()->getNumber(), 0);
    }
    EXPECT_EQ(manager.create(8), nullptr);
}

TEST_F(ItemSelectorStateTest, EmptyStackAndFrameNumbers) {
    manager.Push(7);
    manager.Animate(0.0f);
    EXPECT_EQ(manager.GetCurrentNumber(), 7);
    EXPECT_EQ(manager.GetPreviousNumber(), -1);
    // A change made inside the animate is seen after it.
    static_cast<RecordingState*>(manager.GetCurrentState())->changeTo = 6;
    manager.Animate(0.0f);
    EXPECT_EQ(manager.GetCurrentNumber(), 6);
    EXPECT_EQ(manager.GetPreviousNumber(), 7);
    manager.Pop();
    manager.Pop();
    EXPECT_EQ(manager.GetCurrentState(), nullptr);
    capture.clear();
    manager.Pop();
    manager.Change(1);
    EXPECT_NE(capture.text().find("ItemSelector::StateManager::Pop : No Stack."), std::string::npos);
    EXPECT_NE(capture.text().find("ItemSelector::StateManager::Change : No Stack."), std::string::npos);
    EXPECT_EQ(manager.GetStackSize(), 0u);
    EXPECT_TRUE(manager.Animate(0.0f));
    EXPECT_EQ(manager.GetCurrentNumber(), -1);
    EXPECT_TRUE(manager.HandleInputs());
    EXPECT_TRUE(manager.Render());
}

TEST(ItemSelectorStatePlainTest, WithoutAFactoryTheStatesArePlain) {
    StateManager manager;
    manager.Push(3);
    ASSERT_NE(manager.GetCurrentState(), nullptr);
    EXPECT_EQ(manager.GetCurrentState()->getNumber(), 3);
}

}  // namespace
