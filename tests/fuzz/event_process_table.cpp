// Event process tables: any bytes into the table, then every lookup into a
// caller-sized buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/event/EventProcessData.h"
#include "support/EventFileWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EventProcessData::parse(data, size);
    std::vector<uint32_t> out(EventProcessData::kMaxWords);
    for (int32_t e = -1; e < 4; ++e)
        for (int32_t s = -1; s < 4; ++s) EventProcessData::getProcessSequence(e, s, out.data(), out.size());
    EventProcessData::destroy();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    testsupport::EpdFile file;
    file.events = {{{0x75000065u, 1, 2, 0x7F000000u}, {}}, {}, {{}, {}, {0x7F000000u}}};
    return {testsupport::writeEpd(file)};
}
