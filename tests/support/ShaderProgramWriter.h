#pragma once
// Writes shader program files ("_S2G" 1000/2000/3000 and the "LHSV" library
// form) from a description whose stage entries are GPU stand-in shader
// blobs, and reports where each table landed so tests can forge fields.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

enum class ProgramForm { S2G1000, S2G2000, S2G3000, Library7110 };

struct ProgramSampler {
    std::uint16_t kind = 0;
    std::uint16_t secondKind = 0;
    std::uint16_t slot = 0;
    std::int16_t fourth = 0;
    std::string name;  // empty = no name
};

struct ProgramSamplerList {
    std::uint16_t extra = 0;
    std::vector<ProgramSampler> samplers;
};

// Stage indices are -1 for none; samplerList indexes ProgramDesc::samplerLists.
struct ProgramPass {
    std::int16_t vertex = -1, pixel = -1, hull = -1, domain = -1, geometry = -1, compute = -1;
    int samplerList = -1;
};

struct ProgramAccessory {
    std::string name;
    std::uint32_t reserved = 0;
    std::vector<std::pair<std::string, std::uint32_t>> properties;
};

struct ProgramMaterialParameter {
    std::uint32_t flags = 0;
    std::int32_t type = 4;
    std::uint32_t count = 0;
    std::string name;
    std::vector<float> defaults;  // empty = none
};

struct ProgramMaterialTexture {
    std::uint32_t flags = 1;
    std::uint32_t kind = 0, secondKind = 0;
    std::uint8_t bindFlags = 0;
    std::int32_t slot = -1;
    std::string name;
};

struct ProgramMaterialBlock {
    char version[4] = {'4', '0', '0', '0'};
    std::vector<ProgramMaterialParameter> parameters;
    std::vector<ProgramMaterialTexture> textures;
};

struct ProgramDesc {
    ProgramForm form = ProgramForm::S2G3000;
    std::uint16_t kind = 0;
    std::string shortName = "test";
    std::string fullName;  // empty = none
    char contentVersion[4] = {'1', '0', '0', '0'};
    std::uint32_t passesPerTechnique = 1;
    std::uint64_t usageMask = 0;
    // Raw selector tables 0-6 and their entry counts; table 6's entry size.
    std::array<std::vector<std::uint8_t>, 7> selectorTables;
    std::array<std::uint32_t, 7> selectorCounts{};
    std::uint32_t selector6EntrySize = 0;
    // Stage blobs in the order vertex, pixel, hull, domain, geometry, compute.
    std::array<std::vector<std::vector<std::uint8_t>>, 6> stages;
    std::vector<ProgramPass> passes;
    std::vector<ProgramSamplerList> samplerLists;
    std::vector<ProgramAccessory> accessories;
    bool hasMaterial = false;
    ProgramMaterialBlock material;
    // Without hasMaterial: bytes placed as they stand where the material
    // block goes (data blocks of other kinds).
    std::vector<std::uint8_t> rawMaterial;
    // "3000" only: per-stage texture lists (vertex .. compute), -1 = none.
    std::array<int, 5> stageTextureLists{-1, -1, -1, -1, -1};
};

// File offsets of what the writer placed, for forging.
struct ProgramLayout {
    std::uint32_t headerSize = 0;
    std::uint32_t passTable = 0;
    std::uint32_t passEntrySize = 0;
    std::vector<std::uint32_t> samplerLists;
    std::array<std::uint32_t, 6> stageTables{};
    std::uint32_t accessoryTable = 0;
    std::vector<std::uint32_t> accessories;
    std::uint32_t material = 0;
    std::uint32_t byteCode = 0;
};

std::vector<std::uint8_t> writeShaderProgram(const ProgramDesc& desc, ProgramLayout* layout = nullptr);

// A small program: one vertex and two pixel shaders from the stand-in's
// blobs, two selector-0 entries with one pass each sharing a sampler list,
// one accessory with two properties.
ProgramDesc sampleProgram(ProgramForm form);

std::uint32_t shaderNameHash(const std::string& name);

void poke32(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint32_t value);
void poke16(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint16_t value);
std::uint32_t peek32(const std::vector<std::uint8_t>& bytes, std::uint32_t at);

}  // namespace testsupport
