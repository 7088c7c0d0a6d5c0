// Event sequence files: any bytes into an event, which then runs its
// commands out without an executor.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/event/Event.h"
#include "support/EventFileWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Event event(nullptr);
    event.readEventSequence(data, size);
    event.pushEntry(0);
    EventCommand command;
    for (int i = 0; i < 256 && event.takeCommand(command, true); ++i)
        if (command[0] == 0x7F000000u) event.getData().popEntry();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    testsupport::EbdFile file;
    file.sequences.push_back({{1, 2}, "a", "b", {0x7500005Cu, 3, 0x70000001u, 10, 0x7F000000u}, {}});
    file.sequences.push_back({{}, "", "", {0x75000009u, 0x7500005Cu}, {}});
    file.extraLists = {{0x75000067u, 2, 0x7F000000u}};
    file.strings = {"x", "yz"};
    std::vector<std::vector<uint8_t>> seeds{testsupport::writeEbd(file)};
    file.forgedSequenceCount = 1000;
    seeds.push_back(testsupport::writeEbd(file));
    return seeds;
}
