// Process entry: builds the application and hands over to the framework's
// process logic.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/MemoryProfile.h"
#include "framework/core/ProcessEntry.h"
#include "framework/core/QVMemorySetup.h"
#include "game/app/HorlApp.h"

int main(int argc, char** argv) {
    brisal::ProcessOptions options;
    std::string message;
    switch (brisal::parseProcessArguments(argc, argv, &options, &message)) {
        case brisal::ParseOutcome::kHelp:
            std::fputs(brisal::processUsage(), stdout);
            return 0;
        case brisal::ParseOutcome::kError:
            std::fprintf(stderr, "horl: %s\n%s", message.c_str(), brisal::processUsage());
            return 2;
        case brisal::ParseOutcome::kRun:
            break;
    }
    // An unknown profile would silently mean the 2.7 GB default.
    const char* profile = std::getenv(vexa::kMemoryProfileEnvironment);
    if (profile && *profile && std::strcmp(profile, "default") != 0 && std::strcmp(profile, "small") != 0) {
        std::fprintf(stderr, "horl: %s='%s' is not a memory profile (use default or small)\n",
                     vexa::kMemoryProfileEnvironment, profile);
        return 2;
    }
    // The framework builds its heaps at start-up; from then on global new
    // and containers allocate from them.
    brisal::installFrameworkHeaps();
    return brisal::runProcess(HorlApp::getInstance(), options);
}
