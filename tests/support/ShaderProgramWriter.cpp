#include "support/ShaderProgramWriter.h"

#include <cstring>

#include "support/ShaderBlobWriter.h"

namespace testsupport {

namespace {

struct ProgramOut {
    std::vector<std::uint8_t> b;
    void align() {
        while (b.size() % 4) b.push_back(0);
    }
    std::uint32_t here() const { return std::uint32_t(b.size()); }
    void u16(std::uint16_t v) { b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
    }
    void text(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
    }
    void bytes(const std::vector<std::uint8_t>& v) { b.insert(b.end(), v.begin(), v.end()); }
};

std::uint32_t word4(const char (&c)[4]) {
    return std::uint32_t(std::uint8_t(c[0])) | std::uint32_t(std::uint8_t(c[1])) << 8 |
           std::uint32_t(std::uint8_t(c[2])) << 16 | std::uint32_t(std::uint8_t(c[3])) << 24;
}

}  // namespace

void poke32(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}
void poke16(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint16_t value) {
    std::memcpy(bytes.data() + at, &value, 2);
}
std::uint32_t peek32(const std::vector<std::uint8_t>& bytes, std::uint32_t at) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

std::uint32_t shaderNameHash(const std::string& name) {
    std::uint32_t h = 0;
    for (char c : name) h = h * 27u + std::uint32_t(std::int32_t(static_cast<signed char>(c)));
    return h;
}

std::vector<std::uint8_t> writeShaderProgram(const ProgramDesc& d, ProgramLayout* layoutOut) {
    const bool library = d.form == ProgramForm::Library7110;
    const std::uint32_t headerSize = library ? 184
                                     : d.form == ProgramForm::S2G1000 ? 220
                                     : d.form == ProgramForm::S2G2000 ? 232
                                                                      : 256;
    const std::uint32_t shift = 256 - headerSize;
    ProgramLayout layout;
    layout.headerSize = headerSize;
    ProgramOut o;
    o.b.assign(headerSize, 0);
    auto& h = o.b;

    std::memcpy(h.data(), library ? "LHSV" : "_S2G", 4);
    const char* version = library ? "7110"
                          : d.form == ProgramForm::S2G1000 ? "1000"
                          : d.form == ProgramForm::S2G2000 ? "2000"
                                                           : "3000";
    std::memcpy(h.data() + 4, version, 4);
    poke16(h, 0x0E, d.kind);
    std::memcpy(h.data() + 0x10, d.shortName.data(), d.shortName.size() < 31 ? d.shortName.size() : 31);
    poke32(h, 0x30, word4(d.contentVersion));
    poke32(h, 0x34, 0x3A);
    poke32(h, 0x38, 0x10000 | 0x3A);
    poke32(h, 0x3C, d.passesPerTechnique);
    poke32(h, 0x40, std::uint32_t(d.usageMask));
    poke32(h, 0x44, std::uint32_t(d.usageMask >> 32));
    for (int k = 0; k < 7; ++k) poke32(h, 0x48 + 4 * k, d.selectorCounts[k]);
    poke32(h, 0x64, d.selector6EntrySize);
    poke32(h, 0x68, std::uint32_t(d.stages[0].size()));
    poke32(h, 0x6C, std::uint32_t(d.stages[1].size()));
    poke32(h, 0x70, std::uint32_t(d.accessories.size()));

    if (!d.fullName.empty()) {
        poke32(h, 0x74, o.here());
        o.text(d.fullName);
        o.align();
    }
    for (int k = 0; k < 7; ++k) {
        if (d.selectorTables[k].empty()) continue;
        poke32(h, 0x78 + 4 * k, o.here());
        o.bytes(d.selectorTables[k]);
        o.align();
    }
    // Stage tables, with the bytecode laid out stage after stage.
    std::vector<std::uint8_t> code;
    static const std::uint32_t kCountField[6] = {0x68, 0x6C, 0xC4, 0xC8, 0xCC, 0xE0};
    static const std::uint32_t kTableField[6] = {0x98, 0x9C, 0xD0, 0xD4, 0xD8, 0xE4};
    for (int s = 0; s < 6; ++s) {
        if (d.stages[s].empty()) continue;
        layout.stageTables[s] = o.here();
        // The later stages' offsets are stored as the loaded image sees them.
        // Fields beyond the form's header are not written (the form has no such stage).
        if (kTableField[s] + 4 <= headerSize) poke32(o.b, kTableField[s], s < 2 ? o.here() : o.here() + shift);
        if (s >= 2 && kCountField[s] + 4 <= headerSize)
            poke32(o.b, kCountField[s], std::uint32_t(d.stages[s].size()));
        for (const auto& blob : d.stages[s]) {
            o.u32(std::uint32_t(code.size()));
            o.u32(std::uint32_t(blob.size()));
            code.insert(code.end(), blob.begin(), blob.end());
        }
    }
    for (const ProgramSamplerList& list : d.samplerLists) {
        const std::uint32_t at = o.here();
        layout.samplerLists.push_back(at);
        o.u16(std::uint16_t(list.samplers.size()));
        o.u16(list.extra);
        std::vector<std::uint32_t> nameFields;
        for (const ProgramSampler& s : list.samplers) {
            o.u16(s.kind);
            o.u16(s.secondKind);
            o.u16(s.slot);
            o.u16(std::uint16_t(s.fourth));
            nameFields.push_back(o.here());
            o.u32(0);
        }
        for (std::size_t i = 0; i < list.samplers.size(); ++i) {
            if (list.samplers[i].name.empty()) continue;
            poke32(o.b, nameFields[i], o.here());
            o.text(list.samplers[i].name);
        }
        o.align();
    }
    if (!d.passes.empty()) {
        layout.passTable = o.here();
        layout.passEntrySize = library ? 8 : 16;
        poke32(o.b, 0x94, o.here());
        for (const ProgramPass& p : d.passes) {
            o.u16(std::uint16_t(p.vertex));
            o.u16(std::uint16_t(p.pixel));
            o.u32(p.samplerList >= 0 ? layout.samplerLists[p.samplerList] : 0);
            if (library) continue;
            o.u16(std::uint16_t(p.hull));
            o.u16(std::uint16_t(p.domain));
            o.u16(std::uint16_t(p.geometry));
            o.u16(std::uint16_t(p.compute));
        }
    }
    if (!d.accessories.empty()) {
        const std::uint32_t table = layout.accessoryTable = o.here();
        poke32(o.b, 0xA0, table);
        for (std::size_t i = 0; i < d.accessories.size(); ++i) o.u32(0);
        for (std::size_t i = 0; i < d.accessories.size(); ++i) {
            const ProgramAccessory& a = d.accessories[i];
            layout.accessories.push_back(o.here());
            poke32(o.b, table + 4 * std::uint32_t(i), o.here() - table);
            o.u32(shaderNameHash(a.name));
            o.u32(a.reserved);
            o.u32(std::uint32_t(a.properties.size()));
            for (const auto& [name, value] : a.properties) {
                o.u32(shaderNameHash(name));
                o.u32(value);
            }
            o.text(a.name);
            o.align();
        }
    }
    if (d.hasMaterial) {
        const std::uint32_t block = layout.material = o.here();
        poke32(o.b, 0xAC, block);
        const ProgramMaterialBlock& m = d.material;
        o.u32(0);
        o.u32(word4(m.version));
        o.u32(std::uint32_t(m.parameters.size()));
        o.u32(std::uint32_t(m.textures.size()));
        o.u32(0);
        o.u32(0x1C);
        o.u32(0);
        const std::uint32_t paramTable = block + 0x1C;
        for (std::size_t i = 0; i < m.parameters.size(); ++i) o.u32(0);
        const std::uint32_t textureTable = o.here();
        poke32(o.b, block + 0x18, textureTable - block);
        for (std::size_t i = 0; i < m.textures.size(); ++i) o.u32(0);
        for (std::size_t i = 0; i < m.parameters.size(); ++i) {
            const ProgramMaterialParameter& p = m.parameters[i];
            const std::uint32_t rec = o.here();
            poke32(o.b, paramTable + 4 * std::uint32_t(i), rec - paramTable);
            o.u32(p.flags);
            o.u32(std::uint32_t(p.type));
            o.u32(p.count);
            o.u32(0);
            o.u32(0x24);  // name right behind the record
            for (int k = 0; k < 3; ++k) o.u32(0);
            o.u32(0);
            o.text(p.name);
            o.align();
            if (!p.defaults.empty()) {
                poke32(o.b, rec + 0x20, o.here() - rec);
                for (float f : p.defaults) {
                    std::uint32_t bits;
                    std::memcpy(&bits, &f, 4);
                    o.u32(bits);
                }
            }
        }
        for (std::size_t i = 0; i < m.textures.size(); ++i) {
            const ProgramMaterialTexture& t = m.textures[i];
            const std::uint32_t rec = o.here();
            poke32(o.b, textureTable + 4 * std::uint32_t(i), rec - textureTable);
            o.u32(t.flags);
            o.u32(t.kind);
            o.u32(t.secondKind);
            o.u32(0);
            o.u32(0);
            o.b.insert(o.b.end(), {t.bindFlags, 0, 0, 0});
            o.u32(std::uint32_t(t.slot));
            o.u32(0x20);
            o.text(t.name);
            o.align();
        }
    }
    if (!d.hasMaterial && !d.rawMaterial.empty()) {
        layout.material = o.here();
        poke32(o.b, 0xAC, o.here());
        o.bytes(d.rawMaterial);
        o.align();
    }
    if (d.form == ProgramForm::S2G3000)
        for (int s = 0; s < 5; ++s)
            poke32(o.b, 0xE8 + 4 * s, d.stageTextureLists[s] >= 0 ? layout.samplerLists[d.stageTextureLists[s]]
                                                                    : 0xFFFFFFFFu);
    o.align();
    layout.byteCode = o.here();
    poke32(o.b, 0xB0, o.here());
    poke32(o.b, 0xB4, std::uint32_t(code.size()));
    poke32(o.b, 0x08, o.here() + std::uint32_t(code.size()));
    o.bytes(code);
    if (layoutOut) *layoutOut = layout;
    return o.b;
}

ProgramDesc sampleProgram(ProgramForm form) {
    ProgramDesc d;
    d.form = form;
    d.fullName = "sample/program";
    d.stages[0].push_back(testsupport::writeShaderBlob(immediateVertexShaderInfo()));
    d.stages[1].push_back(testsupport::writeShaderBlob(constantColourPixelShaderInfo()));
    d.stages[1].push_back(testsupport::writeShaderBlob(builtinPixelShaderInfo(3)));
    d.selectorCounts[0] = 2;
    d.selectorTables[0].assign(2 * 48, 0);
    d.selectorTables[0][48] = 1;
    d.samplerLists.push_back({0, {{3, 0, 0, 0, "normalMap"}, {6, 0, 1, -1, "envMap"}}});
    d.passes.push_back({0, 0, -1, -1, -1, -1, 0});
    d.passes.push_back({0, 1, -1, -1, -1, -1, 0});
    d.accessories.push_back({"Rim", 0, {{"Count", 3}, {"Branch", 1}}});
    return d;
}

}  // namespace testsupport
