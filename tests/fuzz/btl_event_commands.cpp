// Battle performances: any bytes read as an event sequence file whose
// commands go to the battle event executor over two battle characters
// (execute, wait check and query), hits included.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/BtlEventExec.h"
#include "game/event/Event.h"
#include "game/event/EventMacro.h"
#include "support/EventFileWriter.h"

namespace {

class Services : public BtlCharaServices {
public:
    explicit Services(BtlCharaMgr& mgr) : mgr(mgr) { previous = install(this); }
    ~Services() override { install(previous); }
    BtlChara* getBC(std::int32_t id) override { return mgr.getBC(id); }
    BtlChara* getBCByRefId(std::int32_t ref) override { return mgr.getBCByRefId(std::uint32_t(ref)); }
    void setRefChara(std::int32_t ref, BtlChara* c) override { mgr.setRefChara(std::uint32_t(ref), c); }
    BtlCharaMgr& mgr;
    BtlCharaServices* previous = nullptr;
};

BtlChara* fighter(BtlCharaMgr& mgr, std::int32_t gameId) {
    auto* c = new BtlChara(nullptr);
    c->setBaseParam(1, 500);
    c->setRawParam(1, 500);
    c->setRawParam(5, 500);
    c->setRawParam(3, 50);
    c->setRawParam(4, 50);
    c->setRawParam(12, 50);
    c->updateAlive();
    c->createChara(gameId, 0);
    mgr.registChara(c);
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    Event event(nullptr);
    event.readEventSequence(data, size);
    event.pushEntry(0);
    BtlCharaMgr mgr(nullptr);
    Services services(mgr);
    BtlChara* actor = fighter(mgr, 1);
    fighter(mgr, 2);
    mgr.setRefChara(10000, actor);
    BtlDamageMgr damage(nullptr);
    BtlDamageMgr::install(&damage);
    BtlEventExec exec(nullptr, &mgr, nullptr, nullptr);
    EventCommand command;
    for (int i = 0; i < 256 && event.takeCommand(command, true); ++i) {
        if (command[0] == kEventMacroEnd) {
            event.getData().popEntry();
            continue;
        }
        EventCommand copy = command;
        exec.execEventMacro(copy, 0.0f);
        copy = command;
        bool done = false;
        exec.checkEventMacro(copy, done);
        EventMacroResult result;
        exec.eventMacroQuery(command, result);
        exec.updateEventMacro(0.016f);
        mgr.flushRemoveRequests();
    }
    BtlDamageMgr::install(nullptr);
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    testsupport::EbdFile file;
    // A hit on the actor's record set up by 0x78000008, a wait and a marker.
    file.sequences.push_back({{}, "skill", "", {0x78000008u, 10000, 0, 0, 1, 0x730000aau, 10000, 0, 0, 0, 100,
                                                 0, 0, 0, 0, 0, 0, 0x730000c5u, 1, 0x7600001bu, 1,
                                                 0x730000aau, 1, 4, 0, 0, 50, 0x7F000000u},
                              {}});
    file.sequences.push_back({{}, "refs", "", {0x78000003u, 1, 0x78000006u, 5, 1, 0x730000b9u, 10008, 3, 0,
                                                0x72000008u, 1, 0x76000008u, 0x7F000000u},
                              {}});
    std::vector<std::vector<uint8_t>> seeds{testsupport::writeEbd(file)};
    return seeds;
}
