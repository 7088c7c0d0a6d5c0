// Event message files: any bytes into balloon records and motion entries.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/event/EventFile.h"
#include "support/EventFileWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<BalloonData> records;
    std::vector<EventMessageMotion> motions;
    parseEventMessage(data, size, records, motions);
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    testsupport::EbmFile file;
    file.records.push_back({1, 2, 3, 4, 5, 6, 7, 8, "hello", 9});
    std::vector<std::vector<uint8_t>> seeds{testsupport::writeEbm(file)};
    file.extended = true;
    file.motions = {{0, 1, 2, 3, 4, 5}};
    seeds.push_back(testsupport::writeEbm(file));
    return seeds;
}
