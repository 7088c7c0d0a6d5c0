// Event check tables: any bytes into the table and its index, then a check
// of every group.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/event/EventCheck.h"
#include "support/EventFileWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EventCheck::parseTables(data, size);
    for (int32_t group = -1; group < 30; ++group) EventCheck::checkGroup(group, {1, 2, 3, 4}, false, false);
    EventCheck::destroyTables();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    testsupport::EcdRecord r;
    r.priority = 2;
    r.lists = {{0x7000001Eu, 3}, {0x7000006Du, 1}, {0x70000062u, 1, 0, 0, 0, 5, 5}};
    testsupport::EcdRecord empty;
    return {testsupport::writeEcd({r, empty})};
}
