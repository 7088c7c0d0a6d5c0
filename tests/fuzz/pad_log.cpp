// Pad logs ("ROOT:padlog.dat") read entry by entry and replayed into a pad
// state.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/input/CPadLog.h"
#include "engine/input/PadRecord.h"
#include "platform/InputDevices.h"
#include "support/PadLogWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vexa::PadLogReader reader(data, size);
    uint32_t slot = 0;
    vexa::PadRecord record;
    platform::JoyState state{};
    while (reader.next(&slot, &record)) vexa::decodePadRecord(record, &state);

    vexa::CMemoryInputStream in;
    if (!in.Open(data, 0, size)) return 0;
    vexa::CReplayPad replay;
    replay.setStream(&in);
    while (replay.replay(0, &record)) vexa::decodePadRecord(record, &state);
    replay.setStream(nullptr);
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    PadLogWriter one;
    one.entry(0, PadLogWriter::kA | PadLogWriter::kUp, 100, -100, 0, 0);
    PadLogWriter several;
    several.entry(0, 0)
        .entry(1, PadLogWriter::kMenu | PadLogWriter::kLT, -128, 127, 127, -128)
        .entry(15, 0xFFFFFFFFu, 32767, -32768, 5, 5);
    PadLogWriter cut;
    cut.entry(3, PadLogWriter::kB).raw({1, 2, 3, 4, 5});
    return {one.bytes(), several.bytes(), cut.bytes(), {}};
}
