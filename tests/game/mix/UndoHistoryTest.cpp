#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/mix/UndoCommand.h"
#include "game/mix/UndoHistory.h"
#include "platform/DebugOutput.h"

namespace {

// Records what happened to it in a shared log ("+A" redo, "-A" undo, "~A" deleted).
class LoggedCommand : public Mix::IUndoCommand {
public:
    LoggedCommand(std::string name, std::string& log) : name_(std::move(name)), log_(log) {}
    ~LoggedCommand() override { log_ += "~" + name_; }
    std::int32_t Undo() override {
        log_ += "-" + name_;
        return 0;
    }
    std::int32_t Redo() override {
        log_ += "+" + name_;
        return 0;
    }

private:
    std::string name_;
    std::string& log_;
};

TEST(MixUndoHistory, APushAfterAnUndoDropsTheUndoneBranch) {
    std::string log;
    Mix::UndoHistory history;
    auto run = [&](const char* name) {
        history.Push(new LoggedCommand(name, log));
        history.Redo();
    };
    EXPECT_FALSE(history.CanUndo());
    run("A");
    run("B");
    history.Undo();
    EXPECT_TRUE(history.CanRedo());
    run("C");
    EXPECT_EQ(log, "+A+B-B~B+C");
    EXPECT_FALSE(history.CanRedo());
    ASSERT_EQ(history.GetDone().size(), 2u);

    history.Undo();
    history.Undo();
    EXPECT_FALSE(history.CanUndo());
    history.Redo();
    EXPECT_EQ(log, "+A+B-B~B+C-C-A+A");

    // Clearing deletes every command once, whichever stack holds it.
    history.Clear();
    EXPECT_EQ(log, "+A+B-B~B+C-C-A+A~A~C");
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
}

TEST(MixUndoHistory, StepsOnAnEmptyStackReportAndDoNothing) {
    Mix::UndoHistory history;
    platform::DebugCapture capture;
    history.Undo();
    history.Redo();
    EXPECT_NE(capture.text().find("Mix::UndoHistory::Undo"), std::string::npos);
    EXPECT_NE(capture.text().find("Mix::UndoHistory::Redo"), std::string::npos);
}

TEST(MixUndoHistory, TheHistoryDeletesItsCommandsWhenItGoes) {
    std::string log;
    {
        Mix::UndoHistory history;
        history.Push(new LoggedCommand("A", log));
        history.Redo();
        history.Push(new LoggedCommand("B", log));
    }
    EXPECT_EQ(log, "+A~A~B");
}

TEST(MixUndoCommand, DummiesReportTheirTextAndChangeNothing) {
    struct Case {
        const char* message;
        const char* text;
    };
    const Case cases[] = {{nullptr, "!! FATAL_ERROR !!"}, {"no ring", "!! FATAL_ERROR : no ring !!"}};
    for (const Case& c : cases) {
        Mix::UndoCommandDummy dummy(c.message);
        EXPECT_EQ(dummy.GetMessage(), c.text);
        EXPECT_EQ(dummy.GetType(), -1);
        EXPECT_EQ(dummy.GetHistoryRecord(), 0u);
        platform::DebugCapture capture;
        dummy.Undo();
        dummy.Redo();
        EXPECT_NE(capture.text().find("Mix::UndoCommandDummy::Undo"), std::string::npos);
        EXPECT_NE(capture.text().find("Mix::UndoCommandDummy::Redo"), std::string::npos);
        EXPECT_NE(capture.text().find(c.text), std::string::npos);
    }
}

}  // namespace
