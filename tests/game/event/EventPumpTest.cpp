// Running the events to their end inside a frame (a performance that must
// finish before the next step of a battle action) stays bounded when an
// event waits on time that a frame time of 0 never gives.
#include "game/event/EventFixture.h"

namespace {

using namespace eventfixture;

TEST_F(EventRun, RunningEventsToTheirEndAtFrameTimeZeroIsBounded) {
    // Without waits every event ends inside the call.
    events().pushEvent(makeEvent({{kMark, 1, kEventMacroEnd}}), 1);
    events().pushEvent(makeEvent({{kMark, 2, kEventMacroEnd}}), 0);
    EXPECT_TRUE(modes.updateUntilEventsDone(0.0f));
    EXPECT_EQ(log, (std::vector<std::string>{"mark 1", "mark 2"}));
    EXPECT_FALSE(events().isEventExec());

    // A timed wait: the call reports the overrun and returns; the event
    // goes on in the following frames.
    log.clear();
    events().pushEvent(makeEvent({{kMark, 3, 0x70000001u, 10, kMark, 4, kEventMacroEnd}}), 1);
    EXPECT_FALSE(modes.updateUntilEventsDone(0.0f));
    EXPECT_NE(capture.text().find("GameModeManager::updateUntilEventsDone"), std::string::npos);
    EXPECT_EQ(log, std::vector<std::string>{"mark 3"});
    EXPECT_TRUE(events().isEventExec());
    EXPECT_LE(runUntilIdle(0.05f), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"mark 3", "mark 4"}));
}

}  // namespace
