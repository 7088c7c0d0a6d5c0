// The window's component tree: duplicate ids, the loading passes, phases
// called out of order, subtree activation and removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/GameDiag.h"
#include "game/ui/GUIWindow.h"

namespace {

using App::GUI::Component;
using App::GUI::Placement;
using App::GUI::Window;

std::vector<std::string>& guiCalls() {
    static std::vector<std::string> calls;
    return calls;
}
std::string& guiLog() {
    static std::string text;
    return text;
}

class RecordingComponent : public Component {
public:
    explicit RecordingComponent(const char* name) : Component(Placement(), nullptr), name_(name) {}
    ~RecordingComponent() override { guiCalls().push_back(name_ + ".delete"); }
    void OnInitialize() override { guiCalls().push_back(name_ + ".init"); }
    bool OnLoading() override { return loadPasses-- <= 0; }
    void OnEnter() override { guiCalls().push_back(name_ + ".enter"); }
    void OnLeave() override { guiCalls().push_back(name_ + ".leave"); }
    void OnUpdate(float) override { guiCalls().push_back(name_ + ".update"); }
    void OnLateUpdate(float) override { guiCalls().push_back(name_ + ".late"); }
    void Activate() override { inactive = false, guiCalls().push_back(name_ + ".activate"); }
    void Deactivate() override { inactive = true, guiCalls().push_back(name_ + ".deactivate"); }
    bool IsInactive() override { return inactive; }
    bool IsActive() override { return !inactive; }
    int loadPasses = 0;
    bool inactive = true;

private:
    std::string name_;
};

class GUIWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        guiCalls().clear();
        guiLog().clear();
        previous_ = gamediag::setSink([](const char* text) { guiLog() += text; });
        window_.AddComponent(1, a_);
        window_.AddComponent(1, 2, b_);
        window_.AddComponent(2, 3, c_);
    }
    void TearDown() override { gamediag::setSink(previous_); }
    void ready() {
        window_.Initialize();
        ASSERT_EQ(window_.loading(), 0);
        window_.Enter();
        guiCalls().clear();
    }
    gamediag::Sink previous_ = nullptr;
    Window window_{100};
    RecordingComponent* a_ = new RecordingComponent("a");
    RecordingComponent* b_ = new RecordingComponent("b");
    RecordingComponent* c_ = new RecordingComponent("c");
};

TEST_F(GUIWindowTest, DuplicateIdsAtAnyDepthAreReportedAndNotAdded) {
    auto* dup = new RecordingComponent("dup");
    EXPECT_EQ(window_.AddComponent(3, dup), nullptr);
    EXPECT_NE(guiLog().find("already added same id. id->[3]"), std::string::npos);
    window_.AddComponent(1, 3, dup);
    EXPECT_EQ(a_->GetChildren().size(), 1u);
    EXPECT_EQ(window_.FindComponent(3), c_);
    delete dup;
    EXPECT_EQ(c_->GetParent(), b_);
    EXPECT_EQ(c_->GetWindow(), &window_);
}

TEST_F(GUIWindowTest, LoadingRepeatsUntilEveryComponentIsDone) {
    b_->loadPasses = 2;
    window_.Initialize();
    EXPECT_EQ(window_.loading(), -1);
    EXPECT_EQ(window_.loading(), -1);
    EXPECT_FALSE(window_.IsLoaded());
    EXPECT_EQ(window_.loading(), 0);
    EXPECT_TRUE(window_.IsLoaded());
    EXPECT_EQ(window_.loading(), 0);
    EXPECT_EQ(guiCalls(), (std::vector<std::string>{"a.init", "b.init", "c.init"}));
}

TEST_F(GUIWindowTest, PhasesOutOfOrderAreReported) {
    window_.Update(0.1f);
    window_.Render();
    EXPECT_TRUE(guiCalls().empty());
    EXPECT_NE(guiLog().find("App::GUI::Window::Update"), std::string::npos);
    window_.Enter();  // not loaded: reported, entering goes on
    EXPECT_NE(guiLog().find("App::GUI::Window::Enter"), std::string::npos);
    EXPECT_TRUE(guiCalls().empty());  // no component is loaded yet
    ready();
    window_.Update(0.1f);
    EXPECT_EQ(guiCalls(), (std::vector<std::string>{"a.update", "b.update", "c.update", "a.late", "b.late",
                                                    "c.late"}));
    guiCalls().clear();
    window_.Leave();
    EXPECT_EQ(guiCalls(), (std::vector<std::string>{"c.leave", "b.leave", "a.leave"}));
}

TEST_F(GUIWindowTest, SubtreesSwitchOnlyAsAWhole) {
    ready();
    c_->inactive = false;
    window_.Activate(1, false);  // one descendant already active: nothing at all
    EXPECT_TRUE(guiCalls().empty());
    window_.Deactivate(2, false);
    EXPECT_EQ(guiCalls(), (std::vector<std::string>{"b.deactivate", "c.deactivate"}));
    guiCalls().clear();
    window_.Deactivate(1, false);  // everything inactive: nothing
    EXPECT_TRUE(guiCalls().empty());
    window_.Activate(100, false);  // the window's own id: the whole window
    EXPECT_EQ(guiCalls(), (std::vector<std::string>{"a.activate", "b.activate", "c.activate"}));
    EXPECT_TRUE(window_.IsAllActive());
}

TEST_F(GUIWindowTest, RemovingANestedComponentDeletesItsSubtree) {
    window_.RemoveComponent(2);
    EXPECT_TRUE(a_->GetChildren().empty());
    EXPECT_EQ(guiCalls(), (std::vector<std::string>{"b.delete", "c.delete"}));
    EXPECT_EQ(window_.FindComponent(3), nullptr);
    window_.RemoveComponent(42);  // no such id: nothing
    EXPECT_EQ(window_.FindComponent(1), a_);
}

}  // namespace
