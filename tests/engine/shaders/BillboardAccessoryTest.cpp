#include <cmath>

#include "ShaderClassRig.h"
#include "engine/math/MathLibrary.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shaders/CBillboardAccessory.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;
using Rows = std::vector<float>;  // three rows of four

class BillboardAccessoryTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        CBillboardAccessoryCreator::Register();
        // A camera at (10, 0, 0) looking at the origin, y up: its x axis is
        // world -z, its z axis world +x.
        Vector3 eye{10, 0, 0}, at{0, 0, 0}, up{0, 1, 0};
        Matrix4 view;
        MatrixLookAtRH(&view, &eye, &at, &up);
        camera.eye[0] = 10, camera.eye[3] = 1;
        camera.target[3] = 1;
        camera.up[1] = 1;
        std::memcpy(camera.view, view.m, 64);
        std::memcpy(camera.viewCopy, view.m, 64);
        const float projection[16] = {3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5, -1, 0, 0, 0.5f, 0};
        std::memcpy(camera.projection, projection, 64);
        // A stand-in view-projection that scales x by 0.5 and y by 0.25.
        const float vp[16] = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(camera.viewProjection, vp, 64);
        env.camera = &camera;
        ctx->SetEnvironment(&env);
    }
    void TearDown() override {
        drop();
        ShaderClassRig::TearDown();
    }
    // A program with the billboard and the type's constants.
    CShader* build(std::vector<std::pair<std::string, std::uint32_t>> properties, std::vector<Constant> constants) {
        RigProgram p;
        p.constants = std::move(constants);
        p.accessories = {{"Billboard", 0, std::move(properties)}};
        return make<CShader>(p);
    }
    // World matrix (row vectors): x axis scaled by `sx`, y by `sy`, moved
    // to (5, 6, 7); the pass's world-to-projection is `q`.
    void place(float sx, float sy, const float* q = nullptr) {
        const float world[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
        ctx->SetWorldMatrix(0, world);
        ctx->CommitWorldMatrices(0, 1);
        static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        PSet::SetMatrix(ctx->ParameterSet(kSlotTransforms), ctxparam::mW2P, q ? q : identity);
    }
    // Rows scaled by the stand-in view-projection (columns x 0.5 and 0.25).
    static Rows timesVp(Rows r) {
        for (int row = 0; row < 3; ++row) r[row * 4] *= 0.5f, r[row * 4 + 1] *= 0.25f;
        return r;
    }

    S_SHADER_CAMERA camera;
    S_SHADER_ENVIRONMENT env;
};

TEST_F(BillboardAccessoryTest, MatrixTypesAgainstAHandBuiltCamera) {
    // World x scaled by 2. transpose(V) rows: (0, 0, -1, 0), (0, 1, 0, 0),
    // (1, 0, 0, -10); the facing basis towards the eye: (0, 0, -1), (0, 1, 0),
    // (1, 0, 0); the pass direction of an identity pass: -z.
    struct Case {
        std::int32_t type;
        Rows l2w, l2p;
    } cases[] = {
        {0, {0, 0, -1, 0, 0, 1, 0, 0, 2, 0, 0, -10}, timesVp({0, 0, -1, 0, 0, 1, 0, 0, 2, 0, 0, -10})},
        {1, {0, 0, -1, 0, 0, 1, 0, 0, 2, 0, 0, 0}, timesVp({0, 0, -1, 0, 0, 1, 0, 0, 2, 0, 0, 0})},
        {3, {-2, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0}, {-2, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0}},
        {4, {-2, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0}, {-2, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0}},
        {5, {-2, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0}, {-2, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0}},
        // Camera world matrix (rows (0, 0, -1), (0, 1, 0), (1, 0, 0), eye) x D.
        {6, {0, 0, -1, 0, 0, 1, 0, 0, 2, 0, 0, -10}, {0, 0, -1, 0, 0, 1, 0, 0, 2, 0, 0, 0}},
        {7, {0, 0, -1, 0, 0, 1, 0, 0, 2, 0, 0, 0}, {0, 0, -1, 0, 0, 1, 0, 0, 2, 0, 0, 0}},
        // Rows scaled instead of columns.
        {10, {0, 0, -2, 0, 0, 1, 0, 0, 1, 0, 0, -10}, timesVp({0, 0, -2, 0, 0, 1, 0, 0, 1, 0, 0, -10})},
        {11, {0, 0, -2, 0, 0, 1, 0, 0, 1, 0, 0, 0}, timesVp({0, 0, -2, 0, 0, 1, 0, 0, 1, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        std::vector<Constant> constants = {{"mBbL2W", 3, 3}, {"mBbL2P", 3, 3}};
        if (c.type == 0 || c.type == 10) constants.push_back({"BbScl"});
        ASSERT_NE(build({{"Type", std::uint32_t(c.type)}, {"S3D", 0}}, constants), nullptr) << c.type;
        place(2, 1);
        beginAndCommit();
        EXPECT_TRUE(Near(uploaded("mBbL2W", 12, 0), c.l2w)) << "type " << c.type;
        EXPECT_TRUE(Near(uploaded("mBbL2P", 12, 0), c.l2p)) << "type " << c.type;
        if (c.type == 0 || c.type == 10) {
            EXPECT_TRUE(Near(uploaded("BbScl", 4, 0), {6, 4, 5, -1})) << "projection diagonal times the scale";
        }
        shader->End();
        drop();
    }
}

TEST_F(BillboardAccessoryTest, RollTurnsTheCameraAlignedType) {
    camera.roll = 1.5707964f;
    ASSERT_NE(build({{"Type", 10}, {"S3D", 0}}, {{"mBbL2W", 3, 3}, {"mBbL2P", 3, 3}, {"BbScl"}}), nullptr);
    place(2, 1);
    beginAndCommit();
    // Rz(-pi/2) x transpose(V), row x scaled by 2.
    EXPECT_TRUE(Near(uploaded("mBbL2W", 12, 0), {0, -2, 0, 0, 0, 0, -1, 0, 1, 0, 0, -10}));
    shader->End();
}

TEST_F(BillboardAccessoryTest, PassDirectionOfAnAffinePass) {
    // N[3][3] = 1: the ratio is N[2][3] itself; N row 2 = (-1, 0, 0).
    const float q[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    ASSERT_NE(build({{"Type", 3}, {"S3D", 1}}, {{"mBbL2W", 3, 3}, {"mBbL2P", 3, 3}}), nullptr);
    place(1, 1, q);
    beginAndCommit();
    // dQ = -(N row 2) = (1, 0, 0): z = +x, x = up x d = (0, 0, -1).
    EXPECT_TRUE(Near(uploaded("mBbL2W", 12, 0), {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0}));
    shader->End();
}

TEST_F(BillboardAccessoryTest, PositionTypesGiveEyeAxisAndScale) {
    for (std::uint32_t type : {2u, 8u}) {
        ASSERT_NE(build({{"Type", type}, {"S3D", 0}}, {{"BbPos"}, {"BbAxisY"}, {"BbL2WScl"}}), nullptr);
        place(3, 2);
        beginAndCommit();
        EXPECT_TRUE(Near(uploaded("BbPos", 3, 0), {10, 0, 0}));
        EXPECT_TRUE(Near(uploaded("BbAxisY", 3, 0), {0, 1, 0}));
        EXPECT_TRUE(Near(uploaded("BbL2WScl", 3, 0), {3, 2, 1}));
        shader->End();
        drop();
    }
}

TEST_F(BillboardAccessoryTest, DirectionSwitchTurnsTheFacing) {
    // Type 1 faces the eye: B row 2 = (1, 0, 0), input (1, 0).
    struct Case {
        const char* what;
        std::int32_t type;
        std::uint32_t sw;
        float stepW;  // NaN: BbStep not in the program
        std::vector<float> dir;
    } cases[] = {
        {"type 1, 90 degrees", 1, 1, NAN, {0, -0.0f, 1}},
        {"type 1, 135 degrees", 1, 2, NAN, {-0.70710677f, 0.70710677f, 0.70710677f}},
        {"type 1, 157.5 degrees", 1, 3, NAN, {-0.9238795f, 0.9238795f, 0.38268343f}},
        {"type 1, step 2: 90 degrees", 1, 4, 2.0f, {0, -0.0f, 1}},
        {"type 1, step 3: no turn", 1, 4, 3.0f, {1, -1, 0}},
        {"type 1, switch 4 without BbStep: no turn", 1, 4, NAN, {1, -1, 0}},
        {"type 1, switch 5: nothing", 1, 5, NAN, {0, -0.0f, 0}},
        {"type 2, switch 4 with the initial step", 2, 4, 3.0f, {0, -0.0f, 1}},
        {"type 2, 90 degrees from (0, 1)", 2, 1, NAN, {-1, 1, 0}},
        // Type 0: (V[0][2], V[2][2]) = (1, 0).
        {"type 0, 90 degrees", 0, 1, NAN, {0, -0.0f, 1}},
    };
    for (const Case& c : cases) {
        std::vector<Constant> constants;
        if (c.type == 2)
            constants = {{"BbPos"}, {"BbAxisY"}, {"BbL2WScl"}};
        else
            constants = {{"mBbL2W", 3, 3}, {"mBbL2P", 3, 3}};
        if (c.type == 0) constants.push_back({"BbScl"});
        constants.push_back({"BbDir"});
        if (!std::isnan(c.stepW)) constants.push_back({"BbStep"});
        ASSERT_NE(build({{"Type", std::uint32_t(c.type)}, {"Switch", c.sw}, {"S3D", 0}}, constants), nullptr)
            << c.what;
        if (!std::isnan(c.stepW)) {
            std::int32_t i = -1;
            shader->FindParameterSet("BbStep", &i);
            const float step[4] = {3, 3, 3, c.stepW};
            PSet::SetFloat4(shader->parameterSet, std::uint32_t(i), step);
        }
        place(2, 1);
        beginAndCommit();
        EXPECT_TRUE(Near(uploaded("BbDir", 3, 0), c.dir)) << c.what;
        shader->End();
        drop();
    }
}

TEST(BillboardDirection, DegenerateInputAndTheCrossProductPair) {
    float out[3];
    CBillboardAccessory::Direction(0, 1, 1, nullptr, out);
    EXPECT_FLOAT_EQ(out[0], -1.0f);
    EXPECT_FLOAT_EQ(out[1], 1.0f);
    EXPECT_NEAR(out[2], 0.0f, 1e-7f);
}

TEST_F(BillboardAccessoryTest, TypesOutsideTheTableFailAndTheQueriesAnswerZero) {
    CShaderAccessoryCreator* creator = CShaderAccessoryCreator::First();
    while (creator && std::string(creator->name) != "Billboard") creator = creator->next;
    ASSERT_NE(creator, nullptr);
    alignas(16) unsigned char memory[sizeof(CBillboardAccessory)];
    for (std::uint32_t type : {12u, 0xFFFFFFFFu}) {
        ASSERT_NE(build({{"Type", type}, {"S3D", 0}, {"Switch", 1}}, {{"mBbL2W", 3, 3}}), nullptr)
            << "the program's other parts still make a shader";
        const S_SHADER_ACCESSORY_DESC* desc = shader->program->Accessory(0);
        EXPECT_EQ(shader->FindAccessory("Billboard"), nullptr) << type;
        EXPECT_EQ(creator->GetSize(desc), 0u) << type;
        EXPECT_EQ(creator->GetParameterCount(desc), 0u) << type;
        EXPECT_EQ(creator->Create(memory, desc, nullptr), nullptr) << type;
        drop();
    }
    // A missing "S3D" fails creation, so does a missing "Type".
    make<CShader>([] {
        RigProgram p;
        p.accessories = {{"Billboard", 0, {{"Type", 1}}}};
        return p;
    }());
    EXPECT_EQ(shader, nullptr);
}

TEST_F(BillboardAccessoryTest, CountsOfTheCreatorAndWhatTheTypesLink) {
    CShaderAccessoryCreator* creator = CShaderAccessoryCreator::First();
    while (creator && std::string(creator->name) != "BillboardShadow") creator = creator->next;
    ASSERT_NE(creator, nullptr) << "registered under both names";
    struct Case {
        std::uint32_t type, sw, count, linked;
    } cases[] = {{0, 0, 3, 3}, {0, 4, 5, 5}, {1, 1, 3, 3}, {2, 4, 5, 5}, {5, 1, 3, 2}, {9, 0, 0, 0}, {9, 4, 2, 0},
                 {10, 0, 3, 3}, {11, 2, 3, 2}};
    for (const Case& c : cases) {
        ASSERT_NE(build({{"Type", c.type}, {"Switch", c.sw}, {"S3D", 0}}, {{"mBbL2W", 3, 3}}), nullptr) << c.type;
        const S_SHADER_ACCESSORY_DESC* desc = shader->program->Accessory(0);
        EXPECT_EQ(creator->GetParameterCount(desc), c.count) << c.type << " " << c.sw;
        const auto* a = static_cast<const CBillboardAccessory*>(shader->FindAccessory("Billboard"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->block.count, c.linked) << c.type;
        drop();
    }
}

TEST_F(BillboardAccessoryTest, NothingIsWrittenWhenTheProgramReadsNoneOfTheMatrices) {
    ASSERT_NE(build({{"Type", 1}, {"S3D", 0}}, {{"other"}}), nullptr);
    place(2, 1);
    auto* a = static_cast<CBillboardAccessory*>(shader->FindAccessory("Billboard"));
    beginAndCommit();
    EXPECT_EQ(a->localToWorld[0], 1.0f) << "identity kept";
    EXPECT_EQ(a->localToWorld[2], 0.0f);
    shader->End();
}

}  // namespace
