#include "ShaderClassRig.h"
#include "engine/shaders/ShaderClassUtil.h"
#include "engine/shaders/TexAnimationAccessories.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;

TEST(TexAnimationOffset, ScrollAndFlipBookCells) {
    struct Case {
        const char* what;
        float scroll[4], cells[4], timer[3];
        float u, v;
    } cases[] = {
        {"scroll", {0.5f, 0, 0.25f, 0}, {0, 0, 0, 0}, {0, 1, 3}, 0.75f, 0},
        {"cell 5 of 4 x 2", {0, 0, 0, 0}, {4, 2, 0.5f, 1}, {2.2f, 0, 3600}, 0.25f, 0.5f},
        {"no time per cell: scrolling only", {0.25f, 0, 0, 0}, {4, 2, 0, 1}, {1, 0, 3600}, 0.25f, 0},
        {"cells below one: skipped, no division", {0, 0, 0, 0}, {0.5f, 0.5f, 1, 0}, {3, 0, 3600}, 0, 0},
    };
    for (const Case& c : cases) {
        float uv[2];
        TexAnimation::ComputeOffset(c.scroll, c.cells, c.timer, uv);
        EXPECT_NEAR(uv[0], c.u, 1e-5f) << c.what;
        EXPECT_NEAR(uv[1], c.v, 1e-5f) << c.what;
    }
    // Flip-book cells over one cycle of 8 cells, 0.5 s each, from cell 0.
    for (int step = 0; step < 16; ++step) {
        const float scroll[4] = {}, cells[4] = {4, 2, 0.5f, 0}, timer[3] = {0.5f * step + 0.1f, 0, 3600};
        float uv[2];
        TexAnimation::ComputeOffset(scroll, cells, timer, uv);
        const int k = step % 8;
        EXPECT_FLOAT_EQ(uv[0], float(k % 4) / 4) << step;
        EXPECT_FLOAT_EQ(uv[1], float(k / 4) / 2) << step;
    }
}

TEST(TexAnimationOffset, PhaseAfterTenHoursEqualsThePhaseAfterOneSecond) {
    // vTimer = (time within the period, whole periods, period length).
    const float scroll[4] = {0.3f, 0.7f, 0.1f, 0.2f}, cells[4] = {4, 4, 0.25f, 0};
    const float oneSecond[3] = {1.0f, 0, 3600}, tenHours[3] = {1.0f, 10, 3600};
    float a[2], b[2];
    TexAnimation::ComputeOffset(scroll, cells, oneSecond, a);
    TexAnimation::ComputeOffset(scroll, cells, tenHours, b);
    EXPECT_NEAR(a[0], b[0], 1e-4f);
    EXPECT_NEAR(a[1], b[1], 1e-4f);
}

class TexAnimationTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        TexAnimation::Register();
    }
    RigProgram program(const char* accessory, std::vector<testsupport::ProgramSampler> samplers) {
        RigProgram p;
        p.constants = {{"txTrs01"}, {"txTrs23"}, {"txTrs45"}, {"txTrs67"}};
        p.accessories = {{accessory, 0, {}}};
        p.samplerLists = {{0, std::move(samplers)}};
        return p;
    }
    // The program uses the four txTrs entries of the context's system set.
    CShader* makeAnimated(const RigProgram& p) {
        testsupport::ProgramDesc d = describe(p);
        for (std::uint32_t s : {ctxparam::txTrs01, ctxparam::txTrs23, ctxparam::txTrs45, ctxparam::txTrs67})
            d.usageMask |= std::uint64_t(1) << s;
        file = testsupport::writeShaderProgram(d);
        stream.Open(file.data(), 0, file.size());
        S_SHADER_CREATION args;
        args.program = CShaderProgram::Load(&stream, &heap, &heap);
        if (!args.program) return nullptr;
        args.allocator = &heap;
        args.context = ctx.get();
        args.device = device_;
        shader = CShaderDecorator<CShader>::CreateFromProgram(args);
        return shader;
    }
    void setTimer(float x, float y, float z) {
        const float t[4] = {x, y, z, 0};
        PSet::SetFloat4(ctx->ParameterSet(kSlotSystem), ctxparam::vTimer, t);
    }
    std::uint32_t indexOf(const char* name) {
        std::int32_t i = -1;
        shader->FindParameterSet(name, &i);
        EXPECT_GE(i, 0) << name;
        return std::uint32_t(i);
    }
    std::vector<float> system(std::uint32_t s) {
        const float* f = ShaderClass::Floats(ctx->ParameterSet(kSlotSystem), s);
        return std::vector<float>(f, f + 4);
    }
};

TEST_F(TexAnimationTest, SingleMapFindsItsTargetFromTheSamplerAndFillsItsHalf) {
    // The emissive map's sampler (kind 19) carries animation target 5.
    makeAnimated(program("TexAnimationEmissiveMap", {{19, 0, 0, 5, "texEm"}}));
    ASSERT_NE(shader, nullptr);
    const float scroll[4] = {0.5f, 0.25f, 0, 0};
    PSet::SetFloat4(shader->parameterSet, indexOf("txEm"), scroll);
    const float before[4] = {9, 8, 7, 6};
    PSet::SetFloat4(ctx->ParameterSet(kSlotSystem), ctxparam::txTrs45, before);
    record([&] {
        ASSERT_TRUE(shader->Begin());
        setTimer(1.0f, 0, 3600);
        shader->CommitChanges();
    });
    EXPECT_TRUE(Near(system(ctxparam::txTrs45), {9, 8, 0.5f, 0.25f})) << "odd target: z and w";
    EXPECT_TRUE(Near(uploaded("txTrs45", 4, 0), {9, 8, 0.5f, 0.25f}));
    shader->End();
}

TEST_F(TexAnimationTest, SingleMapWithoutItsSamplerWritesNothing) {
    makeAnimated(program("TexAnimationNormalMap", {{19, 0, 0, 2, "texEm"}}));
    ASSERT_NE(shader, nullptr);
    PSet::SetFloat4(shader->parameterSet, indexOf("txNm"), std::vector<float>{0.5f, 0.5f, 0, 0}.data());
    const float before[4] = {1, 2, 3, 4};
    for (std::uint32_t s : {ctxparam::txTrs01, ctxparam::txTrs23})
        PSet::SetFloat4(ctx->ParameterSet(kSlotSystem), s, before);
    ASSERT_TRUE(shader->Begin());
    setTimer(1.0f, 0, 3600);
    shader->CommitChanges();
    EXPECT_TRUE(Near(system(ctxparam::txTrs01), {1, 2, 3, 4}));
    EXPECT_TRUE(Near(system(ctxparam::txTrs23), {1, 2, 3, 4}));
    shader->End();
}

TEST_F(TexAnimationTest, AllMapsLowerMapWinsASharedTarget) {
    // Normal map (kind 3) and dirt mask (kind 47) both on target 4.
    makeAnimated(program("TexAnimationAll", {{3, 0, 0, 4, "texNm"}, {47, 0, 1, 4, "texDm"}}));
    ASSERT_NE(shader, nullptr);
    PSet::SetFloat4(shader->parameterSet, indexOf("txNm"), std::vector<float>{0, 0, 0.125f, 0.25f}.data());
    PSet::SetFloat4(shader->parameterSet, indexOf("txDm"), std::vector<float>{0, 0, 0.5f, 0.5f}.data());
    ASSERT_TRUE(shader->Begin());
    setTimer(1.0f, 0, 3600);
    shader->CommitChanges();
    const std::vector<float> got = system(ctxparam::txTrs45);
    EXPECT_FLOAT_EQ(got[0], 0.125f);
    EXPECT_FLOAT_EQ(got[1], 0.25f);
    shader->End();
}

}  // namespace
