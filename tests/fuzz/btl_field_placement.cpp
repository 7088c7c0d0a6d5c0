// A battle field's placement file: the terrain offset and rotation read from
// whatever bytes the file holds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/battle/BtlField.h"
#include "support/BtlTableWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    Vector4 offset;
    float rotY = 0.0f;
    (void)BtlFieldCreator::parsePlacement(data, size, offset, rotY);
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::string& text : {btlwriter::placement("1.5,0,-2", "90"), btlwriter::placement("", "-45.5"),
                                    btlwriter::placement("3", ""), std::string("<root><camera/></root>")})
        seeds.emplace_back(text.begin(), text.end());
    return seeds;
}
