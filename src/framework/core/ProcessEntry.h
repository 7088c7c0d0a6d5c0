#pragma once
// The process entry's logic: single instance, store client, framework
// start-up on the main thread, the game thread with the frame loop, the
// message pump, and the orderly end. The program's main only parses its
// options and calls runProcess.
#include <cstdint>
#include <string>

namespace brisal {

class QVFramework;

// Name of the single-instance lock.
extern const char* const kInstanceLockName;

struct ProcessOptions {
    // End the run (as the game's quit would) after this many frames; -1 runs
    // until something asks to quit.
    int64_t maxFrames = -1;
    // Present at the display's pace instead of as fast as possible.
    bool pacePresents = true;
    // Folder mounted as "ROOT:" (native form, absolute); empty means the
    // executable's folder.
    std::string rootFolder;
};

// Reads "--frames N", "--no-pacing", "--root DIR" and "--help"; false on an
// argument it does not know, a missing, empty, negative or overflowing count
// or a root that is not an existing folder.
bool parseProcessOptions(int argc, char** argv, ProcessOptions* out);

enum class ParseOutcome { kRun, kHelp, kError };
// As above, telling "--help" apart and naming the argument at fault in
// `message` (one line, no line end).
ParseOutcome parseProcessArguments(int argc, char** argv, ProcessOptions* out, std::string* message);
// The options as "--help" prints them.
const char* processUsage();

// The boot phase of an application that has one: frames counted against
// "--frames N" start once it ends (at the title), so a short run still sees
// the game. An application that never begins one is counted from its first
// frame. Failures noted during the boot are summed up in the run's last lines.
void beginBootPhase();
void endBootPhase();
void noteBootFailure(const char* what);

// What the last run did, for the closing lines and for tests.
struct RunSummary {
    int64_t bootFrames = 0;  // frames before the boot phase ended
    int64_t frames = 0;      // frames counted after it
    bool bootEnded = false;
    bool frameLimitReached = false;
    uint32_t bootFailures = 0;
    std::string firstBootFailure;
};
RunSummary lastRunSummary();
// The closing lines: how many frames ran and why the run ended.
std::string describeRun(const RunSummary& summary);

// Returns the exit code: 0 for a normal end and every early refusal, 1 when
// the framework cannot initialise.
int runProcess(QVFramework& framework, const ProcessOptions& options);

// Fills the root path prefix and reseeds the random generator with the
// calendar time.
int setupProcessGlobals();

// The game thread's routine.
uint32_t gameThreadMain(QVFramework& framework, int64_t maxFrames);

}  // namespace brisal
