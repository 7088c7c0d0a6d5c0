#include "support/MaterialBankWriter.h"

#include <algorithm>
#include <cstring>

#include "support/G1tWriter.h"

namespace testsupport {

namespace {

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = std::uint8_t(v >> (8 * k));
}
void putFloats(std::vector<std::uint8_t>& b, std::size_t at, const float* f) { std::memcpy(&b[at], f, 16); }

}  // namespace

std::vector<std::uint8_t> writeMaterialBank(const BankFile& bank) {
    const std::uint32_t n = std::uint32_t(bank.records.size());
    std::vector<std::uint8_t> b(32 + 96 * std::size_t(n), 0);
    std::memcpy(&b[0], bank.magic, 4);
    std::memcpy(&b[4], bank.version, 4);
    for (std::uint32_t k = 0; k < n; ++k) {
        const BankRecord& r = bank.records[k];
        const std::size_t at = 32 + 96 * std::size_t(k);
        for (int c = 0; c < 3; ++c) put32(b, at + 4 + 4 * c, r.scale[c]);
        putFloats(b, at + 16, r.offset);
        putFloats(b, at + 32, r.size);
        putFloats(b, at + 80, r.ambient);
        put32(b, at + 60, 0xDEADBEEF);  // filled in by the reader
    }
    const std::uint32_t recordsEnd = std::uint32_t(b.size());
    std::uint32_t nameSize = 0;
    if (bank.names)
        for (const BankRecord& r : bank.records) {
            b.insert(b.end(), r.name.begin(), r.name.end());
            b.push_back(0);
            nameSize += std::uint32_t(r.name.size() + 1);
        }
    b.insert(b.end(), bank.padding, 0);
    const std::uint32_t textureStart = std::uint32_t(b.size());
    if (bank.texture) {
        G1tFile file;
        G1tTexture t;
        t.format = 1;
        t.widthExp = 2;
        t.heightExp = 2;
        fillG1tPixels(t, 7);
        file.textures.push_back(t);
        const std::vector<std::uint8_t> g1t = writeG1t(file);
        b.insert(b.end(), g1t.begin(), g1t.end());
    }
    put32(b, 12, bank.forgeCount ? bank.count : n);
    put32(b, 16, recordsEnd);
    put32(b, 20, bank.forgeNameSize ? bank.nameSize : nameSize);
    put32(b, 24, bank.forgeTextureStart ? bank.textureStart : textureStart);
    b.resize(b.size() - std::min<std::size_t>(bank.cut, b.size()));
    return b;
}

BankFile sampleMaterialBank() {
    BankFile bank;
    BankRecord stone;
    stone.scale[0] = 0x3F800000;  // 1.0f
    stone.scale[1] = 0x40000000;  // 2.0f
    stone.scale[2] = 0x40400000;  // 3.0f
    for (int c = 0; c < 4; ++c) {
        stone.offset[c] = 0.1f * float(c + 1);
        stone.size[c] = 0.5f;
        stone.ambient[c] = 0.25f;
    }
    stone.name = "stone";
    BankRecord moss = stone;
    moss.offset[0] = 0.9f;
    moss.size[1] = 0.75f;
    moss.ambient[3] = 1.0f;
    moss.name = "moss";
    bank.records = {stone, moss};
    return bank;
}

}  // namespace testsupport
