#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "../fs/FsTestFixture.h"
#include "../graphics/DeviceObjectsFixture.h"
#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderProgram.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace testsupport;
using vexa::CShaderProgram;
namespace H = vexa::ShaderProgramHeader;

struct LoadedProgram {
    TestAllocator tables, data;
    vexa::CMemoryInputStream stream;
    CShaderProgram* program = nullptr;

    CShaderProgram* load(const std::vector<uint8_t>& bytes) {
        stream.Open(bytes.data(), 0, bytes.size());
        return program = CShaderProgram::Load(&stream, &tables, &data);
    }
    ~LoadedProgram() {
        if (program) program->Release();
        EXPECT_EQ(tables.live, 0);
        EXPECT_EQ(data.live, 0);
    }
};

// A program file on an engine file system with manual devices, opened for
// the file-handle loads.
struct ProgramFile {
    fstest::TempFolder tmp;
    fstest::FsInstance fs{0x220002, 15, 7, true};
    uint64_t handle = 0;

    ProgramFile() { EXPECT_EQ(fs->CreateMountPoint(tmp.prog.c_str(), "ROOT:"), vexa::FS_OK); }
    vexa::S_SHADER_PROGRAM_FILE open(const std::vector<uint8_t>& bytes) {
        tmp.write("prog.bin", std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(fs->Open("ROOT:prog.bin", vexa::FS_MODE_READ, 2, &handle), vexa::FS_OK);
        return {handle, fs.get()};
    }
    bool handleOpen() const { return fs->GetOpenMode(handle) != 0; }
};

std::string nameAt(const CShaderProgram* p, uint32_t offset) {
    return offset ? static_cast<const char*>(p->At(offset)) : std::string();
}

std::string samplerName(const CShaderProgram* p, uint32_t list, uint32_t record) {
    uint32_t name = p->Word(list + 4 + record * 12 + 8);
    return nameAt(p, name);
}

struct FormCase {
    ProgramForm form;
    const char* label;
};

class ProgramFormTest : public ::testing::TestWithParam<FormCase> {};

// Every form loads into the same "3000" image: widened pass entries, names
// relocated once even when passes share a sampler list, stage texture lists
// marked absent for the older forms.
TEST_P(ProgramFormTest, NormalisesToTheSameImage) {
    const ProgramForm form = GetParam().form;
    LoadedProgram l;
    CShaderProgram* p = l.load(writeShaderProgram(sampleProgram(form)));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsResident());
    EXPECT_EQ(p->GetRefCount(), 1);
    EXPECT_EQ(l.tables.lastTag, 6);
    EXPECT_EQ(p->Word(0), H::kMagicS2G);
    EXPECT_EQ(p->Word(4), H::kVersion3000);
    EXPECT_EQ(std::string(p->FullName()), "sample/program");
    EXPECT_EQ(p->Word(H::kTotalSize), p->Word(H::kByteCodeOffset) + p->Word(H::kByteCodeSize));

    ASSERT_EQ(p->PassEntryCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        vexa::S_SHADER_PASS_ENTRY e;
        ASSERT_TRUE(p->PassEntry(i, &e));
        EXPECT_EQ(e.vertex, 0);
        EXPECT_EQ(e.pixel, int16_t(i));
        EXPECT_EQ(e.hull, -1);
        EXPECT_EQ(e.domain, -1);
        EXPECT_EQ(e.geometry, -1);
        EXPECT_EQ(e.compute, -1);
        EXPECT_EQ(samplerName(p, e.samplerList, 0), "normalMap");
        EXPECT_EQ(samplerName(p, e.samplerList, 1), "envMap");
    }
    if (form == ProgramForm::Library7110) {
        // The widened table sits behind the tables, where the bytecode offset points.
        EXPECT_EQ(p->Word(H::kPassTable), p->Word(H::kByteCodeOffset));
    }
    for (uint32_t s = 0; s < 5; ++s)
        EXPECT_EQ(p->Word(H::kStageTextureLists + 4 * s), 0xFFFFFFFFu) << s;

    ASSERT_EQ(p->AccessoryCount(), 1u);
    const vexa::S_SHADER_ACCESSORY_DESC* rim = p->Accessory(0);
    ASSERT_NE(rim, nullptr);
    EXPECT_EQ(std::string(rim->name()), "Rim");
    EXPECT_EQ(rim->nameHash, vexa::ShaderNameHash("Rim"));
    ASSERT_NE(vexa::CShaderPropertyTable::Find(rim, "Count"), nullptr);
    EXPECT_EQ(vexa::CShaderPropertyTable::Find(rim, "Count")->value, 3u);
    EXPECT_EQ(vexa::CShaderPropertyTable::Find(rim, "Branch")->value, 1u);
    EXPECT_EQ(vexa::CShaderPropertyTable::Find(rim, "Missing"), nullptr);
    EXPECT_EQ(p->Accessory(1), nullptr);
    // Absent tables stay absent.
    EXPECT_EQ(p->Word(H::kMaterialBlock), 0u);
    EXPECT_EQ(p->Word(H::kSelectorTables + 4), 0u);
}

INSTANTIATE_TEST_SUITE_P(Forms, ProgramFormTest,
                         ::testing::Values(FormCase{ProgramForm::S2G1000, "s2g1000"},
                                           FormCase{ProgramForm::S2G2000, "s2g2000"},
                                           FormCase{ProgramForm::S2G3000, "s2g3000"},
                                           FormCase{ProgramForm::Library7110, "library"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ShaderProgramTest, ThreeThousandImageIsTheFileAsStored) {
    ProgramDesc d = sampleProgram(ProgramForm::S2G3000);
    d.stageTextureLists[1] = 0;
    const std::vector<uint8_t> file = writeShaderProgram(d);
    LoadedProgram l;
    CShaderProgram* p = l.load(file);
    ASSERT_NE(p, nullptr);
    const uint32_t tablesEnd = p->Word(H::kByteCodeOffset);
    EXPECT_EQ(std::memcmp(p->header(), file.data(), tablesEnd), 0);
}

TEST(ShaderProgramTest, CompatibilityFieldsOfTheOlderForms) {
    // A "1000" file has no compute index: whatever the entry held becomes -1,
    // while "2000" keeps it.
    for (ProgramForm form : {ProgramForm::S2G1000, ProgramForm::S2G2000}) {
        ProgramDesc d = sampleProgram(form);
        d.stages[5].push_back(testsupport::writeShaderBlob(constantColourPixelShaderInfo()));
        d.passes[0].compute = 0;
        LoadedProgram l;
        CShaderProgram* p = l.load(writeShaderProgram(d));
        ASSERT_NE(p, nullptr);
        vexa::S_SHADER_PASS_ENTRY e;
        ASSERT_TRUE(p->PassEntry(0, &e));
        EXPECT_EQ(e.compute, form == ProgramForm::S2G1000 ? -1 : 0);
    }
}

TEST(ShaderProgramTest, MaterialBlockAndSelectorTablesAreRelocated) {
    ProgramDesc d = sampleProgram(ProgramForm::S2G1000);
    d.hasMaterial = true;
    d.material.parameters.push_back({0, 4, 0, "vDiffuse", {1, 0.5f, 0.25f, 1}});
    d.material.parameters.push_back({0, 7, 2, "mBones", std::vector<float>(32, 2.0f)});
    d.material.textures.push_back({1, 65, 0, 0, 3, "texExtra"});
    LoadedProgram l;
    CShaderProgram* p = l.load(writeShaderProgram(d));
    ASSERT_NE(p, nullptr);
    const uint32_t block = p->Word(H::kMaterialBlock);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(p->Word(block + 4), 0x30303034u);
    const uint32_t paramTable = block + p->Word(block + 0x14);
    const uint32_t rec = paramTable + p->Word(paramTable);
    EXPECT_EQ(nameAt(p, rec + p->Word(rec + 0x10)), "vDiffuse");
    // Selector table 0's second entry starts with the 1 the writer put there.
    EXPECT_EQ(p->Word(p->Word(H::kSelectorTables) + 48), 1u);
}

TEST(ShaderProgramTest, CountPassEntriesTakesZeroSelectorsAsOneAndZeroPassesAsZero) {
    uint8_t header[256] = {};
    std::memset(header + H::kSelectorCounts, 0, 28);
    header[H::kPassesPerTechnique] = 2;
    header[H::kSelectorCounts + 8] = 3;  // D2
    header[H::kSelectorCounts + 24] = 5; // D6
    EXPECT_EQ(CShaderProgram::CountPassEntries(header), 30u);
    header[H::kPassesPerTechnique] = 0;
    EXPECT_EQ(CShaderProgram::CountPassEntries(header), 0u);
}

TEST(ShaderProgramTest, TablesOnlyLoadLeavesTheProgramEmpty) {
    const std::vector<uint8_t> file = writeShaderProgram(sampleProgram(ProgramForm::S2G3000));
    TestAllocator a;
    vexa::CMemoryInputStream s;
    s.Open(file.data(), 0, file.size());
    CShaderProgram* p = CShaderProgram::LoadTables(&s, &a);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsEmpty());
    EXPECT_EQ(p->GetVertexShader(nullptr, 0), nullptr);
    EXPECT_EQ(a.live, 1);
    p->Release();
    EXPECT_EQ(a.live, 0);
}

TEST(ShaderProgramTest, PropertyLookupComparesHashesOnly) {
    EXPECT_EQ(vexa::ShaderNameHash(""), 0u);
    EXPECT_EQ(vexa::ShaderNameHash("ab"), uint32_t('a') * 27 + 'b');
    EXPECT_EQ(vexa::ShaderNameHash("\xFF"), 0xFFFFFFFFu);  // bytes count as signed
    ProgramDesc d = sampleProgram(ProgramForm::S2G3000);
    d.accessories[0].properties = {{"AB", 7}};
    LoadedProgram l;
    CShaderProgram* p = l.load(writeShaderProgram(d));
    ASSERT_NE(p, nullptr);
    // 'A'*27 + 'B' == '@'*27 + ('B' + 27)
    const std::string twin = std::string("@") + char('B' + 27);
    ASSERT_EQ(vexa::ShaderNameHash(twin.c_str()), vexa::ShaderNameHash("AB"));
    ASSERT_NE(vexa::CShaderPropertyTable::Find(p->Accessory(0), twin.c_str()), nullptr);
    EXPECT_EQ(vexa::CShaderPropertyTable::Find(p->Accessory(0), twin.c_str())->value, 7u);
}

// Forged files: every one fails, and nothing stays allocated.
struct Forgery {
    const char* name;
    ProgramForm form;
    std::function<void(std::vector<uint8_t>&, const ProgramLayout&)> forge;
};

std::vector<Forgery> forgeries() {
    using B = std::vector<uint8_t>;
    using L = ProgramLayout;
    const auto s3 = ProgramForm::S2G3000, s1 = ProgramForm::S2G1000, lib = ProgramForm::Library7110;
    return {
        {"ShortHeader", s3, [](B& b, const L&) { b.resize(100); }},
        {"ShortRestOfHeader", s3, [](B& b, const L&) { b.resize(200); }},
        {"WrongMagic", s3, [](B& b, const L&) { std::memcpy(b.data(), "_S2H", 4); }},
        {"Version0999", s3, [](B& b, const L&) { std::memcpy(b.data() + 4, "0999", 4); }},
        {"Version4000", s3, [](B& b, const L&) { std::memcpy(b.data() + 4, "4000", 4); }},
        {"LibraryVersion7111", lib, [](B& b, const L&) { std::memcpy(b.data() + 4, "7111", 4); }},
        {"LibraryWithS2GVersion", lib, [](B& b, const L&) { std::memcpy(b.data() + 4, "3000", 4); }},
        {"NoTables", s3, [](B& b, const L& l) {
             poke32(b, 0xB0, l.headerSize);
             poke32(b, 0x08, l.headerSize + peek32(b, 0xB4));
         }},
        {"TotalSizeMismatch", s1, [](B& b, const L&) { poke32(b, 0x08, peek32(b, 0x08) + 1); }},
        {"ShortTables", s3, [](B& b, const L& l) { b.resize(l.byteCode - 8); }},
        {"ShortByteCode", s3, [](B& b, const L&) { b.resize(b.size() - 1); }},
        {"KindOneReadingParameter35", s3, [](B& b, const L&) {
             poke16(b, 0x0E, 1);
             poke32(b, 0x44, 1u << 3);
         }},
        {"VertexIndexBeyondTable", s3, [](B& b, const L& l) { poke16(b, l.passTable, 1); }},
        {"PixelIndexBeyondTable", lib, [](B& b, const L& l) { poke16(b, l.passTable + 8 + 2, 2); }},
        {"IndexBelowMinusOne", s3, [](B& b, const L& l) { poke16(b, l.passTable + 16 + 12, 0xFFFE); }},
        {"HullIndexWithoutHullShaders", s3, [](B& b, const L& l) { poke16(b, l.passTable + 8, 0); }},
        {"SamplerListBeyondTables", s1, [](B& b, const L& l) { poke32(b, l.passTable + 4, l.byteCode); }},
        {"SamplerCountBeyondTables", s3, [](B& b, const L& l) { poke16(b, l.samplerLists[0], 0x4000); }},
        {"SamplerNameBeyondTables", lib, [](B& b, const L& l) { poke32(b, l.samplerLists[0] + 4 + 8, l.byteCode + 4); }},
        {"SamplerNameWithMarkBit", s3, [](B& b, const L& l) {
             poke32(b, l.samplerLists[0] + 4 + 8, peek32(b, l.samplerLists[0] + 4 + 8) | 0x80000000u);
         }},
        {"SamplerNameInHeader", s3, [](B& b, const L& l) { poke32(b, l.samplerLists[0] + 4 + 8, 0x10); }},
        {"StageCodeBeyondByteCode", s3, [](B& b, const L& l) { poke32(b, l.stageTables[1] + 8 + 4, 0x100000); }},
        {"StageCountBeyondTables", s3, [](B& b, const L&) { poke32(b, 0x6C, 0x10000000); }},
        {"PassCountBeyondTables", s3, [](B& b, const L&) { poke32(b, 0x3C, 0x80000000u); }},
        {"SelectorTableMissing", s3, [](B& b, const L&) { poke32(b, 0x48 + 4, 1); }},
        {"SelectorTableBeyondTables", s1, [](B& b, const L&) { poke32(b, 0x48, 0x1000); }},
        {"PassTableMissing", s3, [](B& b, const L&) { poke32(b, 0x94, 0); }},
        {"FullNameBeyondTables", s3, [](B& b, const L& l) { poke32(b, 0x74, l.byteCode); }},
        {"FullNameUnterminated", s3, [](B& b, const L& l) { poke32(b, 0x74, l.byteCode - 1); b[l.byteCode - 1] = 'x'; }},
        {"AccessoryCountBeyondTables", s3, [](B& b, const L&) { poke32(b, 0x70, 0x1000); }},
        {"AccessoryOffsetBeyondTables", s3, [](B& b, const L& l) { poke32(b, l.accessoryTable, 0x10000); }},
        {"AccessoryPropertyCountBeyondTables", lib, [](B& b, const L& l) { poke32(b, l.accessories[0] + 8, 0x1000000); }},
        {"TextureListBeyondTables", s3, [](B& b, const L& l) { poke32(b, 0xEC, l.byteCode + 2); }},
    };
}

// The loads that read a whole file and those that read its tables only.
enum class Entry { Load, Tables, TablesFromFile, Streamed };

std::string forgeryName(const std::tuple<Forgery, Entry>& param) {
    static const char* const kEntry[] = {"Load", "Tables", "TablesFromFile", "Streamed"};
    return std::string(std::get<0>(param).name) + "_" + kEntry[int(std::get<1>(param))];
}

class ProgramForgeryTest : public ::testing::TestWithParam<std::tuple<Forgery, Entry>> {};

TEST_P(ProgramForgeryTest, IsRefusedWithNothingAllocated) {
    const Forgery& forgery = std::get<0>(GetParam());
    const Entry entry = std::get<1>(GetParam());
    ProgramLayout layout;
    std::vector<uint8_t> file = writeShaderProgram(sampleProgram(forgery.form), &layout);
    forgery.forge(file, layout);
    TestAllocator tables, data;
    vexa::CMemoryInputStream stream;
    stream.Open(file.data(), 0, file.size());
    ProgramFile onDisk;
    CShaderProgram* p = nullptr;
    switch (entry) {
    case Entry::Load: p = CShaderProgram::Load(&stream, &tables, &data); break;
    case Entry::Tables: p = CShaderProgram::LoadTables(&stream, &tables); break;
    case Entry::TablesFromFile: p = CShaderProgram::LoadTablesFromFile(onDisk.open(file), &tables); break;
    case Entry::Streamed: p = CShaderProgram::LoadStreamed(onDisk.open(file), &tables, &data); break;
    }
    // The tables-only loads never look at the bytecode.
    const bool tablesOnly = entry == Entry::Tables || entry == Entry::TablesFromFile;
    if (tablesOnly && std::string(forgery.name) == "ShortByteCode") {
        ASSERT_NE(p, nullptr);
        p->Release();
    } else {
        EXPECT_EQ(p, nullptr);
    }
    EXPECT_EQ(tables.live, 0);
    EXPECT_EQ(data.live, 0);
    // A refused streamed load closes the handle it was given.
    if (entry == Entry::Streamed) EXPECT_FALSE(onDisk.handleOpen());
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramForgeryTest,
                         ::testing::Combine(::testing::ValuesIn(forgeries()),
                                            ::testing::Values(Entry::Load, Entry::Tables, Entry::TablesFromFile,
                                                              Entry::Streamed)),
                         [](const auto& info) { return forgeryName(info.param); });

struct MaterialForgery {
    const char* name;
    std::function<void(ProgramMaterialBlock&)> change;
    std::function<void(std::vector<uint8_t>&, uint32_t block)> forge;
};

class MaterialForgeryTest : public ::testing::TestWithParam<MaterialForgery> {};

TEST_P(MaterialForgeryTest, IsRefused) {
    ProgramDesc d = sampleProgram(ProgramForm::S2G2000);
    d.hasMaterial = true;
    d.material.parameters.push_back({0, 3, 4, "vArray", std::vector<float>(12, 1.0f)});
    d.material.textures.push_back({1, 3, 0, 0, 0, "texNormal"});
    if (GetParam().change) GetParam().change(d.material);
    ProgramLayout layout;
    std::vector<uint8_t> file = writeShaderProgram(d, &layout);
    if (GetParam().forge) GetParam().forge(file, layout.material);
    LoadedProgram l;
    EXPECT_EQ(l.load(file), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, MaterialForgeryTest,
    ::testing::Values(
        MaterialForgery{"ParameterCountBeyondTables", nullptr,
                        [](std::vector<uint8_t>& b, uint32_t m) { poke32(b, m + 8, 0x01000000); }},
        MaterialForgery{"TextureTableBeyondTables", nullptr,
                        [](std::vector<uint8_t>& b, uint32_t m) { poke32(b, m + 0x18, 0x00100000); }},
        MaterialForgery{"TypeCodeEight", [](ProgramMaterialBlock& m) { m.parameters[0].type = 8; }, nullptr},
        // The writer stored 12 floats of defaults; 4000 float3 elements would
        // need far more than the file holds.
        MaterialForgery{"DefaultsBeyondTables", [](ProgramMaterialBlock& m) { m.parameters[0].count = 4000; },
                        nullptr},
        MaterialForgery{"ParameterNameBeyondTables", nullptr,
                        [](std::vector<uint8_t>& b, uint32_t m) {
                            const uint32_t rec = m + 0x1C + peek32(b, m + 0x1C);
                            poke32(b, rec + 0x10, 0x00200000);
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShaderProgramTest, MaterialBlockOfAnotherVersionIsCarriedUnread) {
    ProgramDesc d = sampleProgram(ProgramForm::S2G3000);
    d.hasMaterial = true;
    std::memcpy(d.material.version, "3000", 4);
    d.material.parameters.push_back({0, 99, 0, "ignored", {}});
    LoadedProgram l;
    EXPECT_NE(l.load(writeShaderProgram(d)), nullptr);
}

TEST(ShaderProgramTest, FailedAllocationsLeaveNothing) {
    const std::vector<uint8_t> file = writeShaderProgram(sampleProgram(ProgramForm::Library7110));
    {
        LoadedProgram l;
        l.tables.refuse = true;
        EXPECT_EQ(l.load(file), nullptr);
    }
    {
        LoadedProgram l;
        l.data.refuse = true;
        EXPECT_EQ(l.load(file), nullptr);
    }
}

class ShaderProgramDeviceTest : public DeviceObjectsTest {};

TEST_F(ShaderProgramDeviceTest, ResidentAndCreatedProgramsMakeStageShaders) {
    const std::vector<uint8_t> file = writeShaderProgram(sampleProgram(ProgramForm::S2G2000));
    TestAllocator tables, data;
    {
        vexa::CMemoryInputStream s;
        s.Open(file.data(), 0, file.size());
        CShaderProgram* p = CShaderProgram::Load(&s, &tables, &data);
        ASSERT_NE(p, nullptr);
        vexa::CPixelShader* ps = p->GetPixelShader(device_, 0);
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->GetParameterHandle("colour"), vexa::CDeviceShader::MakeHandle(0, 0, 1));
        EXPECT_EQ(p->GetPixelShader(device_, 2), nullptr);
        EXPECT_EQ(p->GetHullShader(device_, 0), nullptr);
        ps->Release();
        p->Release();
    }
    vexa::CMemoryInputStream s;
    s.Open(file.data(), 0, file.size());
    CShaderProgram* p = CShaderProgram::LoadAndCreateShaders(device_, &s, &tables, &data);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsCreated());
    EXPECT_EQ(data.live, 0);  // the bytecode went once the shaders were made
    vexa::CVertexShader* vs = p->GetVertexShader(nullptr, 0);
    ASSERT_NE(vs, nullptr);
    EXPECT_EQ(vs->GetRefCount(), 2);
    EXPECT_EQ(vs->GetParameterHandle("vexaColorScale"), vexa::CDeviceShader::MakeHandle(0, 16, 1));
    vs->Release();
    vexa::CPixelShader* second = p->GetPixelShader(nullptr, 1);
    ASSERT_NE(second, nullptr);
    second->Release();
    p->Release();
    EXPECT_EQ(tables.live, 0);
}

TEST_F(ShaderProgramDeviceTest, OneFailedStageShaderFailsTheLoadAndReleasesTheOthers) {
    ProgramDesc d = sampleProgram(ProgramForm::S2G3000);
    d.stages[1][1] = {'n', 'o', 't', ' ', 'a', ' ', 'b', 'l', 'o', 'b'};
    const std::vector<uint8_t> file = writeShaderProgram(d);
    TestAllocator tables, data;
    vexa::CMemoryInputStream s;
    s.Open(file.data(), 0, file.size());
    EXPECT_EQ(CShaderProgram::LoadAndCreateShaders(device_, &s, &tables, &data), nullptr);
    EXPECT_EQ(tables.live, 0);
    EXPECT_EQ(data.live, 0);
    // The fixture checks that the shaders made before the failure are gone.
}

}  // namespace

namespace {

using testsupport::ProgramForm;

TEST(ShaderProgramFileTest, TablesFromAFileMatchTheStreamLoadInEveryForm) {
    for (ProgramForm form : {ProgramForm::S2G1000, ProgramForm::S2G2000, ProgramForm::S2G3000,
                             ProgramForm::Library7110}) {
        const std::vector<uint8_t> file = writeShaderProgram(sampleProgram(form));
        LoadedProgram fromStream;
        CShaderProgram* expected = fromStream.load(file);
        ASSERT_NE(expected, nullptr);
        ProgramFile onDisk;
        TestAllocator tables;
        CShaderProgram* p = CShaderProgram::LoadTablesFromFile(onDisk.open(file), &tables);
        ASSERT_NE(p, nullptr) << int(form);
        EXPECT_TRUE(p->IsEmpty());
        const uint32_t end = expected->Word(H::kByteCodeOffset);
        EXPECT_EQ(std::memcmp(p->header(), expected->header(), end), 0) << int(form);
        // The file stays the caller's.
        EXPECT_TRUE(onDisk.handleOpen());
        p->Release();
        EXPECT_EQ(tables.live, 0);
    }
}

class ShaderProgramStreamedTest : public DeviceObjectsTest {};

// A program that starts inside a larger file: its bytecode is found from
// where the load began, whatever the form's header size.
TEST_F(ShaderProgramStreamedTest, StageShadersAreReadFromTheFileOnDemand) {
    for (ProgramForm form : {ProgramForm::S2G1000, ProgramForm::S2G3000, ProgramForm::Library7110}) {
        std::vector<uint8_t> file(37, 0xEE);
        const std::vector<uint8_t> program = writeShaderProgram(sampleProgram(form));
        file.insert(file.end(), program.begin(), program.end());
        ProgramFile onDisk;
        const vexa::S_SHADER_PROGRAM_FILE f = onDisk.open(file);
        uint64_t at = 0;
        ASSERT_EQ(onDisk.fs->Seek(f.handle, 37, 0, &at, false), vexa::FS_OK);
        TestAllocator tables, data;
        CShaderProgram* p = CShaderProgram::LoadStreamed(f, &tables, &data);
        ASSERT_NE(p, nullptr) << int(form);
        EXPECT_TRUE(p->IsStreamed());
        // The scratch buffer holds the largest stage's bytecode, not the section.
        EXPECT_EQ(data.live, 1);
        EXPECT_LT(data.lastSize, p->Word(H::kByteCodeSize));
        vexa::CPixelShader* second = p->GetPixelShader(device_, 1);
        vexa::CPixelShader* first = p->GetPixelShader(device_, 0);
        vexa::CVertexShader* vs = p->GetVertexShader(device_, 0);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(vs, nullptr);
        EXPECT_EQ(first->GetParameterHandle("colour"), vexa::CDeviceShader::MakeHandle(0, 0, 1));
        EXPECT_EQ(vs->GetParameterHandle("vexaColorScale"), vexa::CDeviceShader::MakeHandle(0, 16, 1));
        EXPECT_EQ(p->GetPixelShader(device_, 2), nullptr);
        first->Release();
        second->Release();
        vs->Release();
        // Dropping the data closes the file.
        p->ReleaseData();
        EXPECT_FALSE(onDisk.handleOpen());
        EXPECT_EQ(data.live, 0);
        EXPECT_EQ(p->GetPixelShader(device_, 0), nullptr);
        p->Release();
        EXPECT_EQ(tables.live, 0);
    }
}

TEST_F(ShaderProgramStreamedTest, AFileCutAfterTheLoadGivesNoShader) {
    const std::vector<uint8_t> file = writeShaderProgram(sampleProgram(ProgramForm::S2G2000));
    ProgramFile onDisk;
    TestAllocator tables, data;
    CShaderProgram* p = CShaderProgram::LoadStreamed(onDisk.open(file), &tables, &data);
    ASSERT_NE(p, nullptr);
    onDisk.tmp.write("prog.bin", std::string(file.begin(), file.end() - 40));
    EXPECT_EQ(p->GetPixelShader(device_, 1), nullptr);
    p->Release();
    EXPECT_FALSE(onDisk.handleOpen());
    EXPECT_EQ(tables.live + data.live, 0);
}

TEST(ShaderProgramFileTest, StreamedEdgeCases) {
    // No stage holds bytecode: the program comes back empty, the file closed.
    ProgramDesc bare = sampleProgram(ProgramForm::S2G3000);
    for (auto& stage : bare.stages) stage.clear();
    for (auto& pass : bare.passes) pass.vertex = pass.pixel = -1;
    {
        ProgramFile onDisk;
        TestAllocator tables, data;
        CShaderProgram* p = CShaderProgram::LoadStreamed(onDisk.open(writeShaderProgram(bare)), &tables, &data);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->IsEmpty());
        EXPECT_FALSE(onDisk.handleOpen());
        EXPECT_EQ(data.live, 0);
        p->Release();
        EXPECT_EQ(tables.live, 0);
    }
    const std::vector<uint8_t> file = writeShaderProgram(sampleProgram(ProgramForm::Library7110));
    struct Case {
        const char* label;
        bool refuseTables, refuseData;
        std::function<void(std::vector<uint8_t>&)> forge;
    };
    const Case cases[] = {
        {"no scratch buffer", false, true, nullptr},
        {"no table block", true, false, nullptr},
        // A bytecode section said to be far larger than the file would size
        // the scratch buffer by a claim.
        {"bytecode beyond the file", false, false, [](std::vector<uint8_t>& b) {
             poke32(b, 0xB4, 0x40000000);
             poke32(b, 0x08, peek32(b, 0xB0) + 0x40000000);
             const uint32_t table = peek32(b, 0x9C) - 72;  // stored library offsets are unshifted
             poke32(b, table + 4, 0x3FFFFFF0);
         }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = file;
        if (c.forge) c.forge(bytes);
        ProgramFile onDisk;
        TestAllocator tables, data;
        tables.refuse = c.refuseTables;
        data.refuse = c.refuseData;
        EXPECT_EQ(CShaderProgram::LoadStreamed(onDisk.open(bytes), &tables, &data), nullptr) << c.label;
        EXPECT_FALSE(onDisk.handleOpen()) << c.label;
        EXPECT_EQ(tables.live + data.live, 0) << c.label;
        EXPECT_LE(data.largestSize, 0x10000u) << c.label;
    }
}

}  // namespace
