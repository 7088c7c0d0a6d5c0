#include "game/event/EventProcessData.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "framework/core/QVFramework.h"
#include "game/data/FileIO.h"
#include "game/event/EventFile.h"
#include "game/event/EventMacro.h"

namespace EventProcessData {

namespace {
std::map<int32_t, std::map<int32_t, std::vector<uint32_t>>> gProcessTable;
}

void create() { gProcessTable.clear(); }
void destroy() { gProcessTable.clear(); }

bool parse(const uint8_t* data, size_t size) {
    gProcessTable.clear();
    EventWordReader in(data, size);
    const int32_t events = in.readI32();
    if (!in.fits(events, 4, "process event")) return false;
    for (int32_t e = 0; e < events; ++e) {
        const int32_t subs = in.readI32();
        if (!in.fits(subs, 4, "process sub-id")) return false;
        for (int32_t s = 0; s < subs; ++s) {
            const int32_t words = in.readI32();
            if (!in.fits(words, 4, "process word")) return false;
            if (words <= 0) continue;
            if (size_t(words) > kMaxWords) {
                vexa::DebugPrint("EventProcessData: list %d/%d of %d words exceeds %zu\n", e, s, words,
                                 kMaxWords);
                return false;
            }
            std::vector<uint32_t>& list = gProcessTable[e][s];
            in.readWords(list, size_t(words));
        }
        if (brisal::QVFramework::isEndRequested()) break;
    }
    return true;
}

bool load() {
    std::vector<uint8_t> bytes;
    if (!FileIO::readV(kFileName, bytes)) {
        gProcessTable.clear();
        vexa::DebugPrint("EventProcessData::load: %s missing\n", kFileName);
        return false;
    }
    return parse(bytes.data(), bytes.size());
}

const std::vector<uint32_t>* find(int32_t eventNo, int32_t subId) {
    auto e = gProcessTable.find(eventNo);
    if (e == gProcessTable.end()) return nullptr;
    auto s = e->second.find(subId);
    return s == e->second.end() ? nullptr : &s->second;
}

void getProcessSequence(int32_t eventNo, int32_t subId, uint32_t* out, size_t capacity) {
    if (!out || capacity == 0) return;
    out[0] = kEventMacroEnd;
    auto e = gProcessTable.find(eventNo);
    if (e == gProcessTable.end()) return;
    if (uint32_t(subId) >= e->second.size())
        vexa::ReportAssertion("EventProcessData", 111, "EventProcessData::getProcessSequence");
    auto s = e->second.find(subId);
    if (s == e->second.end()) return;
    const size_t n = std::min(capacity, s->second.size());
    std::copy_n(s->second.begin(), n, out);
    if (n < capacity && (n == 0 || out[n - 1] != kEventMacroEnd)) out[n] = kEventMacroEnd;
}

}  // namespace EventProcessData
