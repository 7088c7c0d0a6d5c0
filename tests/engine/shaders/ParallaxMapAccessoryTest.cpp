#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/shader/CShaderDecorator.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTextureKindTable.h"
#include "engine/shaders/CParallaxMapAccessory.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using Props = std::vector<std::pair<std::string, std::uint32_t>>;

class PlxQuietShader : public CShader {
public:
    explicit PlxQuietShader(CShaderContext* context) : CShader(context) {}
    bool Begin() override { return true; }
    void End() override {}
    void CommitChanges() override {}
};

struct ParallaxTest : ::testing::Test {
    CShader* make(const char* name, Props properties) {
        CParallaxMapAccessoryCreator::Register();
        CParallaxMapBlendAccessoryCreator::Register();
        testsupport::ProgramDesc d = testsupport::sampleProgram(testsupport::ProgramForm::S2G3000);
        d.accessories = {{name, 0, std::move(properties)}};
        bytes = testsupport::writeShaderProgram(d);
        stream.Open(bytes.data(), 0, bytes.size());
        S_SHADER_CREATION args;
        args.program = CShaderProgram::LoadTables(&stream, &programs);
        args.allocator = &shaders;
        args.context = &context;
        return CShaderDecorator<PlxQuietShader>::CreateFromProgram(args);
    }
    void TearDown() override {
        EXPECT_EQ(shaders.live, 0);
        EXPECT_EQ(programs.live, 0);
    }
    static const S_SHADER_PARAMETER_RECORD* rec(CShader* s, const char* name) {
        std::int32_t index = -1;
        CShaderParameterSet* set = s->FindParameterSet(name, &index);
        return set && index >= 0 ? set->record(std::uint32_t(index)) : nullptr;
    }

    testsupport::TestAllocator programs, shaders;
    CShaderContext context;
    std::vector<std::uint8_t> bytes;
    CMemoryInputStream stream;
};

TEST_F(ParallaxTest, BothPropertiesAreRequiredAndTheDefaultsAreWritten) {
    const struct {
        const char* name;
        Props properties;
        bool created;
    } cases[] = {
        {"ParallaxMap", {{"Mirror", 1}, {"TexCoord", 2}}, true},
        {"ParallaxMap", {{"Mirror", 1}}, false},
        {"ParallaxMapBlend", {{"TexCoord", 0}}, false},
        {"ParallaxMapBlend", {{"TexCoord", 0}, {"Mirror", 0}}, true},
    };
    for (const auto& c : cases) {
        CShader* s = make(c.name, c.properties);
        EXPECT_EQ(s != nullptr, c.created) << c.name << " " << c.properties.size();
        if (!s) continue;
        const S_SHADER_PARAMETER_RECORD* plx = rec(s, "vPlx");
        ASSERT_NE(plx, nullptr);
        EXPECT_EQ(plx->value.f[0], 0.02f);
        EXPECT_EQ(plx->value.f[1], 0.04f);
        if (std::string(c.name) == "ParallaxMap") {
            auto* a = static_cast<CParallaxMapAccessory*>(s->FindAccessory(c.name));
            EXPECT_EQ(a->mirror, 1u);
            EXPECT_EQ(a->texCoord, 2u);
            ASSERT_NE(rec(s, "nPlxExtraSampleNum"), nullptr);
            EXPECT_EQ(rec(s, "nPlxExtraSampleNum")->value.i[0], 0);
        } else {
            auto* a = static_cast<CParallaxMapBlendAccessory*>(s->FindAccessory(c.name));
            const S_SHADER_PARAMETER_RECORD* bw = rec(s, "fBW");
            ASSERT_NE(bw, nullptr);
            EXPECT_EQ(bw->value.storage.data, static_cast<void*>(a->blendWeights));
            EXPECT_EQ(bw->dirtyFirst, 0);
            EXPECT_GE(bw->dirtyCount, 16);
        }
        s->Release();
    }
}

TEST_F(ParallaxTest, TheFirstTwoNormalMapsGoBelowAndAtTheKindSlot) {
    const std::uint64_t textures[4] = {0x100, 0x200, 0x300, 0x400};
    S_MATERIAL_TEXTURE_SET set;
    set.count = 4;
    set.textures = textures;
    using Entry = S_MATERIAL_DESCRIPTION::Entry;
    const struct {
        const char* label;
        std::vector<Entry> extra;  // entries behind the one material texture
        std::uint32_t unit;
        std::vector<std::uint64_t> units4to6;
    } cases[] = {
        {"one normal map: only the slot below", {{1, 0, 3, 0, {}}}, 5, {0x200, 1, 1}},
        {"three: the third ignored", {{1, 0, 3, 0, {}}, {2, 0, 6, 0, {}}, {3, 0, 3, 0, {}}, {0, 0, 3, 0, {}}}, 5,
         {0x200, 0x400, 1}},
        {"an index beyond the set gives null", {{9, 0, 3, 0, {}}}, 5, {0, 1, 1}},
        {"no slot for the kind writes nothing", {{1, 0, 3, 0, {}}}, 16, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        CShader* s = make("ParallaxMapBlend", {{"Mirror", 0}, {"TexCoord", 0}});
        ASSERT_NE(s, nullptr);
        s->material = {};
        s->material.textureCount = 1;
        s->material.entries[0] = {0, 0, 3, 0, {}};  // a material texture: not walked
        for (std::size_t k = 0; k < c.extra.size(); ++k) s->material.entries[1 + k] = c.extra[k];
        s->material.totalCount = std::uint16_t(1 + c.extra.size());
        s->textureSet = &set;
        CShaderTextureKindTable::SetPrimary(&s->textureKinds, 3, std::int32_t(c.unit), 0, nullptr);
        s->CommitChanges();
        EXPECT_EQ(std::vector<std::uint64_t>(s->pixelTextures + 4, s->pixelTextures + 7), c.units4to6) << c.label;
        s->textureSet = nullptr;
        s->Release();
    }
}

}  // namespace
