// Local modes: the manager's stack order (input to the top, updates from the
// top down within one frame, drawing from the bottom), successors and
// stacked children, and owners told when their modes end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/mode/LocalGameMode.h"

namespace {

using Log = std::vector<std::string>;

class ProbeLocalMode : public LocalGameModeBase {
public:
    ProbeLocalMode(Log& log, std::string name, LocalGameModeBase* owner = nullptr)
        : LocalGameModeBase(owner), log_(log), name_(std::move(name)) {}
    ~ProbeLocalMode() override { log_.push_back(name_ + ".delete"); }

    bool handleInputs(float) override { return log_.push_back(name_ + ".input"), inputAnswer; }
    bool animate(float) override {
        log_.push_back(name_ + ".animate");
        if (finishOnAnimate) finish();
        return true;
    }
    bool render() override { return log_.push_back(name_ + ".render"), true; }
    LocalGameModeBase* getPushMode() override {
        LocalGameModeBase* m = push;
        push = nullptr;
        return m;
    }
    void onLocalModeEnd(LocalGameModeBase*) override { log_.push_back(name_ + ".childEnded"); }
    std::intptr_t callOwner(std::int32_t request, std::intptr_t argument) override {
        if (answersCalls) return request * 100 + argument;
        return LocalGameModeBase::callOwner(request, argument);
    }

    bool inputAnswer = true;
    bool finishOnAnimate = false;
    bool answersCalls = false;
    LocalGameModeBase* push = nullptr;

private:
    Log& log_;
    std::string name_;
};

TEST(LocalGameModeManagerTest, InputReachesTheTopUpdatesRunFromTheTopAndDrawingFromTheBottom) {
    Log log;
    LocalGameModeManager manager;
    EXPECT_FALSE(manager.handleInputs(0.1f));  // empty
    auto* bottom = new ProbeLocalMode(log, "bottom");
    auto* top = new ProbeLocalMode(log, "top");
    top->inputAnswer = false;
    manager.pushLocalMode(bottom);
    manager.pushLocalMode(top);

    EXPECT_FALSE(manager.handleInputs(0.1f));  // the top mode's answer
    EXPECT_TRUE(manager.animate(0.1f));
    EXPECT_TRUE(manager.render());
    EXPECT_EQ(log, (Log{"top.input", "top.animate", "bottom.render", "top.render"}));

    // The top finishes: the mode below runs again in the same frame.
    log.clear();
    top->finishOnAnimate = true;
    EXPECT_TRUE(manager.animate(0.1f));
    EXPECT_EQ(log, (Log{"top.animate", "top.delete", "bottom.animate"}));
    EXPECT_EQ(manager.size(), 1u);

    // The last one finishing empties the stack and finishes the manager.
    log.clear();
    bottom->finishOnAnimate = true;
    EXPECT_FALSE(manager.animate(0.1f));
    EXPECT_TRUE(manager.isFinished());
    EXPECT_EQ(log, (Log{"bottom.animate", "bottom.delete"}));
    log.clear();
    EXPECT_TRUE(manager.render());
    EXPECT_TRUE(log.empty());
}

TEST(LocalGameModeManagerTest, ASuccessorReplacesItsPredecessorWithoutTellingTheOwner) {
    Log log;
    ProbeLocalMode owner(log, "owner");
    {
        LocalGameModeManager manager;
        auto* first = new ProbeLocalMode(log, "first", &owner);
        auto* second = new ProbeLocalMode(log, "second");
        first->setNextMode(second);
        EXPECT_EQ(second->getOwner(), &owner);
        manager.pushLocalMode(first);

        EXPECT_TRUE(manager.animate(0.1f));
        // Replaced in the same frame, and the successor runs at once.
        EXPECT_EQ(log, (Log{"first.animate", "first.delete", "second.animate"}));
        EXPECT_EQ(manager.top(), second);

        // A stacked child runs above its parent, which stays below.
        log.clear();
        auto* child = new ProbeLocalMode(log, "child");
        second->push = child;
        manager.animate(0.1f);
        EXPECT_EQ(log, (Log{"second.animate", "child.animate"}));
        EXPECT_EQ(manager.size(), 2u);
        log.clear();
    }
    // The manager's end deletes the stack top first; the successor's own end
    // does tell the owner.
    EXPECT_EQ(log, (Log{"child.delete", "second.delete", "owner.childEnded"}));
}

TEST(LocalGameModeManagerTest, CallsClimbTheOwnerChainToTheFirstThatAnswers) {
    Log log;
    ProbeLocalMode root(log, "root");
    root.answersCalls = true;
    ProbeLocalMode middle(log, "middle", &root);
    ProbeLocalMode leaf(log, "leaf", &middle);
    EXPECT_EQ(leaf.callOwner(3, 4), 304);
    ProbeLocalMode orphan(log, "orphan");
    EXPECT_EQ(orphan.callOwner(3, 4), 0);
    leaf.setOwner(nullptr);
    orphan.setOwner(nullptr);
    middle.setOwner(nullptr);
}

}  // namespace
