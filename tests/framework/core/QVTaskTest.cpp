#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/QVTask.h"

namespace {

std::vector<std::string> g_taskLog;

class LogTask : public brisal::QVTask {
public:
    LogTask(std::string name, uint32_t priority, uint32_t mask = 7)
        : QVTask(priority, mask, 0), name_(std::move(name)) {}
    ~LogTask() override { g_taskLog.push_back("~" + name_); }
    void onStart() override { g_taskLog.push_back("start " + name_); }
    void onFinish() override { g_taskLog.push_back("finish " + name_); }
    int update(brisal::QVTaskList*, float seconds) override {
        g_taskLog.push_back("update " + name_);
        EXPECT_EQ(brisal::QVTaskManager::currentTask(), this);
        if (spawnChild) {
            spawnChild = false;
            spawned = new LogTask(name_ + ".child", 0);
        }
        return 0;
    }
    void draw(brisal::QVTaskList*) override { g_taskLog.push_back("draw " + name_); }

    bool spawnChild = false;
    LogTask* spawned = nullptr;

private:
    std::string name_;
};

class QVTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_taskLog.clear();
        brisal::QVTaskManager::initialize();
    }
    void TearDown() override { brisal::QVTaskManager::end(); }
};

TEST_F(QVTaskTest, PhasesRunInPriorityThenRegistrationOrder) {
    new LogTask("p5", 5);
    new LogTask("p1", 1);
    new LogTask("p3a", 3);
    new LogTask("p3b", 3);
    new LogTask("drawOnly", 2, brisal::QVTask::kPhaseDraw);

    // Registered tasks run no phase before the bookkeeping has started them.
    brisal::QVTaskManager::runUpdatePhase(0.016f);
    EXPECT_TRUE(g_taskLog.empty());

    brisal::QVTaskManager::update();
    g_taskLog.clear();
    brisal::QVTaskManager::runUpdatePhase(0.016f);
    brisal::QVTaskManager::runDrawPhase();
    EXPECT_EQ(g_taskLog,
              (std::vector<std::string>{"update p1", "update p3a", "update p3b", "update p5", "draw p1",
                                        "draw drawOnly", "draw p3a", "draw p3b", "draw p5"}));
    EXPECT_EQ(brisal::QVTaskManager::currentTask(), nullptr);
}

TEST_F(QVTaskTest, TaskCreatedInAHookBecomesAChildAndStartsNextFrame) {
    auto* parent = new LogTask("parent", 4);
    parent->spawnChild = true;
    brisal::QVTaskManager::update();
    g_taskLog.clear();

    brisal::QVTaskManager::runUpdatePhase(0.0f);
    ASSERT_NE(parent->spawned, nullptr);
    EXPECT_EQ(parent->spawned->parent(), parent);
    EXPECT_EQ(parent->spawned->depth(), 1u);
    EXPECT_EQ(parent->spawned->serial(), parent->serial() + 1);
    EXPECT_EQ(g_taskLog, (std::vector<std::string>{"update parent"}));

    g_taskLog.clear();
    brisal::QVTaskManager::update();
    brisal::QVTaskManager::runUpdatePhase(0.0f);
    EXPECT_EQ(g_taskLog,
              (std::vector<std::string>{"start parent.child", "update parent.child", "update parent"}));
}

TEST_F(QVTaskTest, EndDeletesEveryTaskChildrenFirst) {
    auto* parent = new LogTask("parent", 0);
    parent->spawnChild = true;
    new LogTask("other", 9);
    brisal::QVTaskManager::update();
    brisal::QVTaskManager::runUpdatePhase(0.0f);
    auto* late = new LogTask("late", 1);  // still waiting to start
    (void)late;
    g_taskLog.clear();

    brisal::QVTaskManager::end();
    EXPECT_EQ(g_taskLog, (std::vector<std::string>{"start parent.child", "start late", "~parent.child", "~parent",
                                               "~late", "~other"}));
    EXPECT_FALSE(brisal::QVTaskManager::isInitialized());
    brisal::QVTaskManager::initialize();  // for TearDown
}

TEST_F(QVTaskTest, OwnerMayDeleteATaskItself) {
    auto* a = new LogTask("a", 1);
    brisal::QVTaskManager::update();
    delete a;
    EXPECT_EQ(brisal::QVTaskManager::activeCount(), 0u);
    EXPECT_EQ(brisal::QVTaskManager::rootCount(), 0u);
    brisal::QVTaskManager::runUpdatePhase(0.0f);
}

}  // namespace
