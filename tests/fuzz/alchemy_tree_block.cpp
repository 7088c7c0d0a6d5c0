// The skill tree chunk of the save data, in every format version.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/save/UserDataAlchemyTree.h"
#include "support/SaveImageWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveStream stream(std::vector<std::uint8_t>(data, data + size));
    UserDataAlchemyTree block;
    if (UserDataBase::findEntry(stream, "AlchemyTree")) block.load(stream);
    for (int tag = 0; tag < UserDataAlchemyTree::kNodeCount; ++tag) (void)*UserDataAlchemyTree::getSkillState(tag);
    UserDataAlchemyTree::subSkillPoint(7);
    (void)UserDataAlchemyTree::addSkillPoint(9);
    UserDataAlchemyTree::resetData();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    std::vector<std::uint8_t> states(268, 0);
    states[0] = 6;
    states[3] = 0x0B;
    for (std::uint16_t version : {0, 1, 2, 3, 4, 9}) {
        const std::uint32_t points = 500;
        const std::uint16_t focus = 0xFFFF;
        SaveImageWriter w(0, false);
        w.begin("AlchemyTree")
            .sized("ver", &version, 2, 2)
            .sized("SkillPoint", &points, 4, 4)
            .sized("SkillState", states.data(), version == 2 ? 100 : 268, 1)
            .sized("FocusNode", &focus, 2, 2)
            .end();
        seeds.push_back(w.bytes());
    }
    return seeds;
}
