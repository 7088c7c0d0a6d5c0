#pragma once
// Writes material banks ("BCLS" "1000"): header, 96-byte records, the name
// block and a small ".g1t" texture, with knobs to forge the header fields.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct BankRecord {
    std::uint32_t scale[3] = {0, 0, 0};
    float offset[4] = {};
    float size[4] = {};
    float ambient[4] = {};
    std::string name;
};

struct BankFile {
    char magic[4] = {'B', 'C', 'L', 'S'};
    char version[4] = {'1', '0', '0', '0'};
    std::vector<BankRecord> records;
    bool names = true;
    // Bytes between the names and the texture.
    std::uint32_t padding = 4;
    bool texture = true;
    // Forgeries: a count, a name-block size and a texture start in place of
    // the true ones (when set), and bytes cut off the end.
    bool forgeCount = false;
    std::uint32_t count = 0;
    bool forgeNameSize = false;
    std::uint32_t nameSize = 0;
    bool forgeTextureStart = false;
    std::uint32_t textureStart = 0;
    std::uint32_t cut = 0;
};

std::vector<std::uint8_t> writeMaterialBank(const BankFile& bank);
// Two named records and the texture.
BankFile sampleMaterialBank();

}  // namespace testsupport
