#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CResource.h"
#include "engine/fs/CFileStreams.h"
#include "engine/shader/CShaderDecorator.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTextureKindTable.h"
#include "engine/shaders/CIllustrationAccessory.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using Props = std::vector<std::pair<std::string, std::uint32_t>>;

class IlluQuietShader : public CShader {
public:
    explicit IlluQuietShader(CShaderContext* context) : CShader(context) {}
    bool Begin() override { return true; }
    void End() override {}
    void CommitChanges() override {}
};

struct IlluCountedTexture : CResource {
    IlluCountedTexture() : CResource(1) {}
    void Destroy() override {}
};

struct IllustrationTest : ::testing::Test {
    CShader* make(Props properties) {
        CIllustrationAccessoryCreator::Register();
        testsupport::ProgramDesc d = testsupport::sampleProgram(testsupport::ProgramForm::S2G3000);
        d.accessories = {{"Illustration", 0, std::move(properties)}};
        bytes = testsupport::writeShaderProgram(d);
        stream.Open(bytes.data(), 0, bytes.size());
        S_SHADER_CREATION args;
        args.program = CShaderProgram::LoadTables(&stream, &programs);
        args.allocator = &shaders;
        args.context = &context;
        CShader* s = CShaderDecorator<IlluQuietShader>::CreateFromProgram(args);
        if (s) CShaderTextureKindTable::SetPrimary(&s->textureKinds, CIllustrationAccessory::kMaskKind, 2, 0, nullptr);
        return s;
    }
    void TearDown() override {
        EXPECT_EQ(shaders.live, 0);
        EXPECT_EQ(programs.live, 0);
    }
    static std::vector<float> get(CShader* s, const char* name, int n = 4) {
        std::int32_t index = -1;
        CShaderParameterSet* set = s->FindParameterSet(name, &index);
        if (!set || index < 0) return {};
        const float* f = set->record(std::uint32_t(index))->value.f;
        return std::vector<float>(f, f + n);
    }

    testsupport::TestAllocator programs, shaders;
    CShaderContext context;
    std::vector<std::uint8_t> bytes;
    CMemoryInputStream stream;
};

TEST_F(IllustrationTest, ParametersStartAtTheirDefaultsAndFlagsNeedAValueOfOne) {
    const struct {
        Props properties;
        std::uint8_t ambient, mask;
    } cases[] = {
        {{}, 0, 0},
        {{{"GlobalMask", 1}}, 0, 1},
        {{{"GlobalMask", 0}, {"AmbientDiffuseControl", 7}}, 1, 0},
    };
    for (const auto& c : cases) {
        CShader* s = make(c.properties);
        ASSERT_NE(s, nullptr);
        auto* a = static_cast<CIllustrationAccessory*>(s->FindAccessory("Illustration"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->ambientDiffuseControl, c.ambient);
        EXPECT_EQ(a->globalMask, c.mask);
        EXPECT_EQ(get(s, "ilaCenter"), (std::vector<float>{0, 0, -1, 0}));
        EXPECT_EQ(get(s, "ilGMParam"), (std::vector<float>{0, 0, 1, 1}));
        EXPECT_EQ(get(s, "ilGMOffsetScale"), (std::vector<float>{0, 0, 1, 1}));
        EXPECT_EQ(get(s, "ilaScale", 2), (std::vector<float>{0, 0}));
        s->Release();
    }
}

TEST_F(IllustrationTest, TheCentreIsProjectedThroughTheCameraOnlyWithTheGlobalMask) {
    // A camera that scales x by 2, y by 3 and puts w = -z + 5.
    S_SHADER_CAMERA camera;
    const float vp[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, -1, 1, 0, 0, 5};
    std::copy(vp, vp + 16, camera.viewProjection);
    camera.aspect = 1.5f;
    S_SHADER_ENVIRONMENT env;
    env.camera = &camera;
    context.environment = &env;
    IlluCountedTexture mask;

    const struct {
        const char* label;
        bool globalMask;
        float center[4];
        std::vector<float> expected;
        std::uint64_t slot;
    } cases[] = {
        {"projected", true, {1, 2, 1, 0}, {3.0f / 4, 6.0f / 4, 4.0f / 1000 * 1.5f, -4.0f / 1000}, 0x60},
        {"on the camera plane w = 0 keeps the value", true, {1, 2, 5, 0}, {0, 0, 1, 1}, 0x60},
        {"without the global mask nothing moves", false, {1, 2, 1, 0}, {0, 0, 1, 1}, CShader::kUnsetTexture},
    };
    for (const auto& c : cases) {
        CShader* s = make(c.globalMask ? Props{{"GlobalMask", 1}} : Props{});
        ASSERT_NE(s, nullptr);
        s->SetTextureByKind(CIllustrationAccessory::kMaskKind, 0x60, &mask);
        s->SetTextureByKind(6, 0x70, nullptr);  // another kind is not the accessory's
        EXPECT_EQ(mask.GetRefCount(), 2) << c.label;
        ASSERT_TRUE(s->SetParameterByName("ilaCenter", CShader::kParamFloat4, 1, c.center));
        s->CommitChanges();
        EXPECT_EQ(get(s, "ilGMParam"), c.expected) << c.label;
        EXPECT_EQ(s->pixelTextures[2], c.slot) << c.label;
        s->Release();
        EXPECT_EQ(mask.GetRefCount(), 1) << c.label << ": the accessory lets its texture go";
    }
    context.environment = nullptr;
}

}  // namespace
