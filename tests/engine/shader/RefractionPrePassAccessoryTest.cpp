#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../graphics/DeviceObjectsFixture.h"
#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/DisplayListOpcode.h"
#include "engine/shader/CRefractionPrePassAccessory.h"
#include "engine/shader/CShaderDecorator.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "support/CommandStreamDecoder.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using testsupport::DecodedCommand;

// A shader class that leaves the device alone, so that only the accessory
// records commands.
class RppQuietShader : public CShader {
public:
    explicit RppQuietShader(CShaderContext* context) : CShader(context) {}
    bool Begin() override { return true; }
    void End() override {}
    void CommitChanges() override {}
};

class RefractionPrePassTest : public DeviceObjectsTest {
protected:
    void SetUp() override {
        DeviceObjectsTest::SetUp();
        CRefractionPrePassAccessoryCreator::Register();
        list = std::make_unique<CDisplayList>(device_->gpu(), gpu_);
        DisplayListConfig config;
        config.threaded = false;
        config.singleContext = true;
        ASSERT_TRUE(list->Create(config, StateConfig{}));
        context.displayList = list.get();
        testsupport::ProgramDesc d = testsupport::sampleProgram(testsupport::ProgramForm::S2G3000);
        d.accessories = {{"RefractionPrePass", 0, {}}};
        bytes = testsupport::writeShaderProgram(d);
        stream.Open(bytes.data(), 0, bytes.size());
        S_SHADER_CREATION args;
        args.program = CShaderProgram::LoadTables(&stream, &programs);
        args.allocator = &shaders;
        args.context = &context;
        shader = CShaderDecorator<RppQuietShader>::CreateFromProgram(args);
        ASSERT_NE(shader, nullptr);
    }
    void TearDown() override {
        CRefractionPrePassAccessory::SetPrePassActive(false);
        if (shader) shader->Release();
        list->Present();
        list.reset();
        EXPECT_EQ(shaders.live, 0);
        EXPECT_EQ(programs.live, 0);
        DeviceObjectsTest::TearDown();
    }
    // The alpha-test commands recorded while `f` runs, as (mode, reference).
    template <class F>
    std::vector<std::pair<std::uint32_t, std::uint32_t>> alphaCommands(F&& f) {
        const size_t before = list->openSegmentWords().size();
        f();
        const std::vector<std::uint32_t> words = list->openSegmentWords();
        std::string error;
        const auto commands = testsupport::decodeCommands(words.data() + before, words.size() - before, &error);
        EXPECT_EQ(error, "");
        std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
        for (const DecodedCommand& c : commands) {
            if (c.opcode != std::uint32_t(DisplayListOpcode::AlphaTestFunction)) continue;
            out.push_back({c.a, c.b});
        }
        return out;
    }
    float threshold() const {
        auto* a = static_cast<CRefractionPrePassAccessory*>(shader->FindAccessory("RefractionPrePass"));
        return shader->parameterSet->record(a->block.baseIndex)->value.f[0];
    }

    testsupport::TestAllocator programs, shaders;
    std::unique_ptr<CDisplayList> list;
    CShaderContext context;
    std::vector<std::uint8_t> bytes;
    CMemoryInputStream stream;
    CShader* shader = nullptr;
};

using RppCommands = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

TEST_F(RefractionPrePassTest, OutsideThePrePassNothingIsRecorded) {
    EXPECT_EQ(threshold(), 0.75f);
    list->SetAlphaFunc(4, 10);
    EXPECT_EQ(alphaCommands([&] {
                  shader->Begin();
                  shader->CommitChanges();
                  shader->End();
              }),
              RppCommands{});
}

TEST_F(RefractionPrePassTest, BeginAppliesTheThresholdAndEndRestoresTheSurroundingReference) {
    list->SetAlphaFunc(4, 10);
    CRefractionPrePassAccessory::SetPrePassActive(true);
    EXPECT_EQ(alphaCommands([&] { shader->Begin(); }), (RppCommands{{4, 191}}));
    // Already at 191: nothing more.
    EXPECT_EQ(alphaCommands([&] { shader->CommitChanges(); }), RppCommands{});
    const float half = 0.5f;
    ASSERT_TRUE(shader->SetParameterByName("fRpAlphaThres", CShader::kParamFloat1, 1, &half));
    EXPECT_EQ(alphaCommands([&] { shader->CommitChanges(); }), (RppCommands{{4, 127}}));
    EXPECT_EQ(alphaCommands([&] { shader->End(); }), (RppCommands{{4, 10}}));
    // With the device at the shader's own reference already, End has nothing to restore.
    list->SetAlphaFunc(4, 127);
    EXPECT_EQ(alphaCommands([&] {
                  shader->Begin();
                  shader->End();
              }),
              RppCommands{});
}

TEST(RefractionPrePassReference, ThresholdsMapClampedOntoBytes) {
    const struct {
        float threshold;
        std::uint32_t reference;
    } cases[] = {{0.75f, 191}, {1.5f, 255}, {-1.0f, 0}, {0.0f, 0}, {1.0f, 255}, {0.999f, 254}};
    for (const auto& c : cases) EXPECT_EQ(CRefractionPrePassAccessory::ReferenceOf(c.threshold), c.reference) << c.threshold;
}

TEST(RefractionPrePassLink, TheParameterFollowsThePreviousBlock) {
    S_SHADER_PARAMETER_BLOCK previous;
    previous.baseIndex = 4;
    previous.count = 3;
    CRefractionPrePassAccessory a;
    const S_SHADER_PARAMETER_BLOCK* top = a.LinkParameterTable(&previous);
    EXPECT_EQ(top->baseIndex, 7u);
    EXPECT_EQ(top->count, 1u);
    EXPECT_EQ(top->parent, &previous);
    EXPECT_EQ(a.LinkParameterTable(nullptr)->baseIndex, 0u);
}

}  // namespace
