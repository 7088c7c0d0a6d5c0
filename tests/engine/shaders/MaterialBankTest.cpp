#include <cstring>

#include "ShaderClassRig.h"
#include "engine/shaders/CMaterialBank.h"
#include "engine/shaders/CMaterialBankShader.h"
#include "engine/shaders/ShaderClassUtil.h"
#include "support/MaterialBankWriter.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using testsupport::BankFile;
using PSet = CShaderParameterSet;
namespace BankP = bankparam;

class MaterialBankTest : public ShaderClassRig {
protected:
    // Banks read outside a shader come from here, so leaks show.
    testsupport::TestAllocator banks;
};

TEST_F(MaterialBankTest, ReadsRecordsNamesAndTexture) {
    for (bool names : {true, false}) {
        SCOPED_TRACE(names);
        const auto bytes = testsupport::writeMaterialBank(testsupport::sampleMaterialBank());
        CMaterialBank* bank = CMaterialBank::Read(bytes.data(), bytes.size(), names, device_, &banks);
        ASSERT_NE(bank, nullptr);
        EXPECT_EQ(bank->Count(), 2u);
        EXPECT_EQ(bank->HasNames(), names);
        const S_MATERIAL_BANK_RECORD* moss = bank->Record(1);
        ASSERT_NE(moss, nullptr);
        EXPECT_EQ(moss->offset[0], 0.9f);
        EXPECT_EQ(moss->size[1], 0.75f);
        EXPECT_EQ(moss->ambient[3], 1.0f);
        EXPECT_EQ(moss->scale[1], 0x40000000u);
        EXPECT_EQ(bank->Record(2), nullptr);
        // The names were skipped when not wanted, yet the texture was found.
        EXPECT_NE(bank->TextureView(), 0u);
        if (names) {
            EXPECT_STREQ(bank->Name(1), "moss");
            EXPECT_EQ(bank->NameLength(0), 5u);
            EXPECT_EQ(bank->NameLength(1), 4u);
            EXPECT_EQ(bank->FindIndex("moss"), 1u);
            EXPECT_EQ(bank->FindRecord("stone"), bank->Record(0));
        }
        EXPECT_EQ(bank->FindIndex("sand"), 0xFFFFFFFFu);
        bank->Release();
    }
    EXPECT_EQ(banks.live, 0);
}

TEST_F(MaterialBankTest, MalformedBanksAreRefused) {
    struct Case {
        const char* name;
        void (*forge)(BankFile&);
    };
    const Case cases[] = {
        {"wrong magic", [](BankFile& b) { b.magic[0] = 'X'; }},
        {"wrong version", [](BankFile& b) { b.version[0] = '2'; }},
        {"count 0", [](BankFile& b) { b.forgeCount = true, b.count = 0; }},
        {"count beyond the bytes", [](BankFile& b) { b.forgeCount = true, b.count = 0x2AAAAAB; }},
        // "stone\0moss" without the last terminator.
        {"no terminator", [](BankFile& b) { b.forgeNameSize = true, b.nameSize = 10; }},
        {"names larger than the gap", [](BankFile& b) { b.forgeNameSize = true, b.nameSize = 0x7FFFFFFF; }},
        {"texture before the records end", [](BankFile& b) { b.forgeTextureStart = true, b.textureStart = 8; }},
        {"texture beyond the bytes", [](BankFile& b) { b.forgeTextureStart = true, b.textureStart = 0xFFFFFF00; }},
        {"short texture", [](BankFile& b) { b.cut = 8; }},
        {"no texture", [](BankFile& b) { b.texture = false; }},
        {"header only", [](BankFile& b) { b.records.clear(), b.texture = false, b.padding = 0; }},
    };
    for (const Case& c : cases) {
        BankFile bank = testsupport::sampleMaterialBank();
        c.forge(bank);
        const auto bytes = testsupport::writeMaterialBank(bank);
        EXPECT_EQ(CMaterialBank::Read(bytes.data(), bytes.size(), true, device_, &banks), nullptr) << c.name;
        EXPECT_EQ(banks.live, 0) << c.name;
    }
    const auto good = testsupport::writeMaterialBank(testsupport::sampleMaterialBank());
    EXPECT_EQ(CMaterialBank::Read(good.data(), 31, true, device_, &banks), nullptr);
    EXPECT_EQ(CMaterialBank::Read(nullptr, 100, true, device_, &banks), nullptr);
}

RigProgram bankProgram(const std::vector<std::uint8_t>& bank) {
    RigProgram p;
    p.constants = {{"rDirt"}, {"MBOff", 4, 4}, {"MBSiz", 4, 4}, {"MBsc", 4, 4}, {"MBAmb", 4, 4}};
    p.keyWords = 3;
    p.keys = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    p.samplerLists.push_back({0, {{130, 0, 2, 0, "bankTexture"}}});
    p.rawMaterial = bank;
    return p;
}

TEST_F(MaterialBankTest, TheShaderCopiesChosenRecordsAndClampsTheCount) {
    auto* s = make<CMaterialBankShader>(bankProgram(testsupport::writeMaterialBank(testsupport::sampleMaterialBank())));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->Bank(), nullptr);
    EXPECT_EQ(value(BankP::rDirt, 1), std::vector<float>{1.0f});
    PSet::SetInt(s->parameterSet, BankP::MBNum, 6);
    const std::int32_t idx[4] = {1, 0, 7, -1};
    PSet::SetIntArray(s->parameterSet, BankP::MBIdx, 0, 4, idx);
    beginAndCommit();
    EXPECT_EQ(keyWord(0, false), 4u);
    const std::vector<float> off = uploaded("MBOff", 8), siz = uploaded("MBSiz", 16), amb = uploaded("MBAmb", 16),
                             sc = uploaded("MBsc", 16);
    EXPECT_EQ(off, (std::vector<float>{0.9f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(std::vector<float>(siz.begin(), siz.begin() + 4), (std::vector<float>{0.5f, 0.75f, 0.5f, 0.5f}));
    EXPECT_EQ(std::vector<float>(sc.begin(), sc.begin() + 4), (std::vector<float>{1, 2, 3, 1}));
    // Records 7 and -1 do not exist: zero size and ambient, scale (0, 0, 0, 1).
    EXPECT_EQ(std::vector<float>(siz.begin() + 8, siz.end()), std::vector<float>(8, 0.0f));
    EXPECT_EQ(std::vector<float>(amb.begin() + 8, amb.end()), std::vector<float>(8, 0.0f));
    EXPECT_EQ(std::vector<float>(sc.begin() + 8, sc.end()), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1}));
    // The bank texture sits in the slot of kind 130.
    EXPECT_EQ(s->pixelTextures[2], s->Bank()->TextureView());
    s->End();
}

TEST_F(MaterialBankTest, AShaderWithABadBankWorksWithoutOne) {
    BankFile bad = testsupport::sampleMaterialBank();
    bad.version[3] = '1';
    auto* s = make<CMaterialBankShader>(bankProgram(testsupport::writeMaterialBank(bad)));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Bank(), nullptr);
    EXPECT_EQ(s->GetChoiceCount(BankP::MBIdx), 0u);
    PSet::SetInt(s->parameterSet, BankP::MBNum, 3);
    beginAndCommit();
    EXPECT_EQ(keyWord(0, false), 1u) << "without a bank nothing is copied and the key stays";
    s->End();
}

TEST_F(MaterialBankTest, ChoiceNamesAndNamedIndices) {
    auto* s = make<CMaterialBankShader>(bankProgram(testsupport::writeMaterialBank(testsupport::sampleMaterialBank())));
    ASSERT_NE(s, nullptr);
    char buffer[16];
    EXPECT_EQ(s->GetChoiceCount(BankP::MBIdx), 2u);
    EXPECT_EQ(s->GetChoiceName(buffer, sizeof buffer, BankP::MBIdx, 1), 4u);
    EXPECT_STREQ(buffer, "moss");
    EXPECT_EQ(s->GetChoiceName(buffer, 5, BankP::MBIdx, 0), 0u) << "stone needs six bytes";
    EXPECT_EQ(s->GetChoiceName(buffer, sizeof buffer, BankP::MBIdx, 2), 0u);

    const std::int32_t idx[4] = {0, 0, 0, 0};
    const S_SHADER_PARAMETER_ENTRY list[] = {
        {"MBIdx", CShader::kParamInt, 4, idx},
        {"MBName", 0, 0, "moss\r\nstone"},
    };
    s->ApplyParameterList(list, 2);
    const std::int32_t* got = ShaderClass::Ints(s->parameterSet, BankP::MBIdx);
    EXPECT_EQ(std::vector<int>(got, got + 4), (std::vector<int>{1, 0, 0, 0}));
    const S_SHADER_PARAMETER_ENTRY other[] = {
        {"MBIdx", CShader::kParamInt, 2, idx},
        {"MBName", 0, 0, "sand\nmoss\nmoss"},  // only two names count; unknown ones change nothing
    };
    s->ApplyParameterList(other, 2);
    EXPECT_EQ(std::vector<int>(got, got + 4), (std::vector<int>{0, 1, 0, 0}));

    // Without names the index is written in decimal.
    BankFile unnamed = testsupport::sampleMaterialBank();
    unnamed.names = false;
    unnamed.forgeNameSize = true;
    unnamed.nameSize = 0;
    for (int k = 0; k < 11; ++k) unnamed.records.push_back(unnamed.records[0]);
    const auto bytes = testsupport::writeMaterialBank(unnamed);
    CMaterialBank* bank = CMaterialBank::Read(bytes.data(), bytes.size(), true, device_, &heap);
    ASSERT_NE(bank, nullptr);
    s->SetBank(bank);
    bank->Release();
    EXPECT_EQ(s->GetChoiceName(buffer, sizeof buffer, BankP::MBIdx, 12), 2u);
    EXPECT_STREQ(buffer, "12");
    EXPECT_EQ(s->GetChoiceName(buffer, 2, BankP::MBIdx, 12), 0u);
    EXPECT_EQ(s->GetChoiceName(buffer, sizeof buffer, BankP::MBIdx, 0), 1u);
    EXPECT_STREQ(buffer, "0");
}

TEST_F(MaterialBankTest, KeyCompatibility) {
    auto* s = make<CLitMaterialBankShader>(bankProgram({}));
    ASSERT_NE(s, nullptr);
    auto key = [](std::vector<std::uint32_t> w) {
        w.resize(6, 0);
        std::vector<std::uint8_t> b(24);
        std::memcpy(b.data(), w.data(), 24);
        return b;
    };
    struct Case {
        std::vector<std::uint32_t> a, b;
        bool match;
    };
    const Case cases[] = {
        {{1, 0, 0}, {1, 0, 0}, true},
        {{1, 0, 0}, {2, 0, 0}, false},
        {{1, 0, 0xFFFFFFFF}, {2, 0, 0xFFFFFFFF}, true},  // both keys "any": the count does not matter
        {{1, 1, 0}, {1, 0, 0}, true},
        {{1, 0, 0}, {1, 1, 0}, false},
        {{1, 0, 1}, {1, 0, 0}, true},
        {{1, 0, 0, 2}, {1, 0, 0, 3}, false},
        {{1, 0, 0, 0, 1, 5}, {1, 0, 0, 0, 0, 9}, true},
        {{1, 0, 0, 0, 0, 5}, {1, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s->VariantKeyMatches(key(c.a).data(), key(c.b).data()), c.match) << c.a[0] << c.a[1] << c.a[2];
}

}  // namespace
