// The dialog's state stack: the calls a push, a pop, a pop-to and the
// destructor make on the states, in order, with recording states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/save/SaveLoadStateManager.h"

namespace {

std::vector<std::string>& stateCalls() {
    static std::vector<std::string> calls;
    return calls;
}
int& statesCreated() {
    static int n = 0;
    return n;
}

class RecordingSaveLoadState : public SaveData::StateBase {
public:
    using SaveData::StateBase::StateBase;
    void initialize() override { note("initialize"); }
    void start() override { note("start"); }
    void finish() override { note("finish"); }
    void pause() override { note("pause"); }
    void resume() override { note("resume"); }

private:
    void note(const char* what) {
        stateCalls().push_back(what + std::string(" ") + std::to_string(typeFor()));
    }
    // The type is set after initialize; the cache index tells it before.
    int typeFor() const { return getType() >= 0 ? getType() : -1; }
};

std::unique_ptr<SaveData::StateBase> recordingStateFactory(SaveData::StateManager* manager, std::uint32_t) {
    ++statesCreated();
    return std::make_unique<RecordingSaveLoadState>(manager);
}

class StateManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SaveData::StateManager::setFactory(&recordingStateFactory);
        stateCalls().clear();
        statesCreated() = 0;
    }
    void TearDown() override { SaveData::StateManager::setFactory(nullptr); }
    static std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(stateCalls());
        return out;
    }
    using Calls = std::vector<std::string>;
};

TEST_F(StateManagerTest, TheFirstPushPutsTheCommonStateBelow) {
    SaveData::StateManager states(nullptr);
    states.Push(1);
    EXPECT_EQ(states.GetSize(), 2u);
    EXPECT_EQ(take(), (Calls{"initialize -1", "start 0", "initialize -1", "pause 0", "start 1"}));
    EXPECT_EQ(states.GetTop()->getType(), 1);
}

TEST_F(StateManagerTest, PopToFinishesOnlyTheTopAndResumesTheTarget) {
    SaveData::StateManager states(nullptr);
    for (std::uint32_t t : {1u, 8u, 9u, 10u}) states.Push(t);
    take();
    states.PopTo(8);
    EXPECT_EQ(take(), (Calls{"finish 10", "resume 8"}));
    EXPECT_EQ(states.GetSize(), 3u);

    states.PopTo(11);  // not on the stack
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(states.GetSize(), 3u);

    states.PopTo(8);  // already on top
    EXPECT_EQ(take(), (Calls{"finish 8", "resume 8"}));

    states.Pop();
    EXPECT_EQ(take(), (Calls{"finish 8", "resume 1"}));
}

TEST_F(StateManagerTest, StatesAreKeptAcrossRunsAndTheDestructorPopsAll) {
    {
        SaveData::StateManager states(nullptr);
        states.Push(4);
        states.Push(1);
        states.PopAll();
        EXPECT_EQ(statesCreated(), 3);
        take();
        states.Push(1);
        EXPECT_EQ(statesCreated(), 3) << "the cached state is pushed again";
        EXPECT_EQ(take(), (Calls{"start 0", "pause 0", "start 1"})) << "no second initialize";

        states.Push(14);  // no such type
        EXPECT_EQ(states.GetSize(), 2u);
        states.Update(0.1f);
        take();
    }
    EXPECT_EQ(take(), (Calls{"finish 1", "resume 0", "finish 0"}));

    SaveData::StateManager empty(nullptr);
    empty.Update(0.1f);
    empty.HandleInputs(0.1f);
    empty.Pop();
    EXPECT_TRUE(take().empty());
}

}  // namespace
