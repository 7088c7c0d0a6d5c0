#include <gtest/gtest.h>

#include <cmath>

#include "ModelDataFixture.h"
#include "engine/math/MathLibrary.h"
#include "engine/model/CModelObject.h"

namespace {

using testsupport::G1mModel;

Matrix4 translation(float x, float y, float z) {
    Matrix4 m = Matrix4::identity();
    m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
    return m;
}

void expectMatrixNear(const Matrix4& a, const Matrix4& b, const char* what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << what << " [" << r << "][" << c << "]";
}

class ModelObjectTest : public ModelDataTest {
protected:
    void SetUp() override {
        ModelDataTest::SetUp();
        data_ = load(chainModel());
        ASSERT_NE(data_, nullptr) << log_;
        object_.Set(data_, nullptr, nullptr);
    }
    void TearDown() override {
        object_.Clear();
        other_.Clear();
        if (data_) data_->Release();
        ModelDataTest::TearDown();
    }
    vexa::CModelData* data_ = nullptr;
    vexa::CModelObject object_, other_;
};

TEST_F(ModelObjectTest, RestPoseThroughTheHierarchyUnderARoot) {
    ASSERT_EQ(object_.palette.size(), 3u);
    vexa::SetRestPose(&object_);
    vexa::CalcHierarchy(&object_, nullptr);
    EXPECT_EQ(object_.rootMatrix, nullptr);
    expectMatrixNear(object_.palette[0], translation(1, 0, 0), "root");
    expectMatrixNear(object_.palette[2], translation(1, 1, 1), "leaf");

    const Matrix4 up = translation(0, 0, 5);
    vexa::SetRestPose(&object_);
    vexa::CalcHierarchy(&object_, &up);
    expectMatrixNear(object_.palette[2], translation(1, 1, 6), "under the root");

    // A root matrix kept on the object wins over the argument.
    const Matrix4 kept = translation(0, 3, 0);
    object_.rootMatrix = &kept;
    vexa::SetRestPose(&object_);
    vexa::CalcHierarchy(&object_, &up);
    expectMatrixNear(object_.palette[2], translation(1, 4, 1), "kept root");
    EXPECT_EQ(object_.rootMatrix, &kept);
    object_.rootMatrix = nullptr;
}

TEST_F(ModelObjectTest, NodeAccessAnswersByIdAndUnknownIdsReadTheIdentity) {
    vexa::SetRestPose(&object_);
    vexa::CalcHierarchy(&object_, nullptr);
    Matrix4 m;
    object_.GetNodeMatrix(2, &m);
    expectMatrixNear(m, translation(1, 1, 1), "node 2");
    for (std::uint32_t id : {3u, 0x7FFFu, 0x80000001u}) {
        object_.GetNodeMatrix(id, &m);
        expectMatrixNear(m, Matrix4::identity(), "unknown id");
        expectMatrixNear(*object_.GetNodeMatrixPointer(id), Matrix4::identity(), "unknown id pointer");
    }
    object_.GetNodeInverseMatrix(1, &m);
    expectMatrixNear(m, translation(-1, -1, 0), "inverse");
    const Matrix4 in = translation(0, 0, 2);
    object_.MultiplyByNodeMatrix(1, &m, &in);
    expectMatrixNear(m, translation(1, 1, 2), "multiply");
    // The rest matrix composes up the chain whatever the current pose.
    object_.palette[2] = Matrix4::identity();
    object_.GetNodeRestMatrix(2, &m);
    expectMatrixNear(m, translation(1, 1, 1), "rest");
    Vector4 lo, hi;
    vexa::SetRestPose(&object_);
    vexa::CalcHierarchy(&object_, nullptr);
    ASSERT_TRUE(object_.GetNodeBounds(&lo, &hi, 0));
    EXPECT_EQ(lo.x, 1.0f);
    EXPECT_EQ(hi.y, 1.0f);
    EXPECT_EQ(hi.z, 1.0f);
    EXPECT_TRUE(object_.PaletteFits(0, 3));
    EXPECT_FALSE(object_.PaletteFits(0, 2));
}

TEST_F(ModelObjectTest, LinkedChainsHangOnTheAttachNodeOrStayLocal) {
    other_.Set(data_, nullptr, nullptr);
    vexa::SetRestPose(&object_);
    vexa::CalcHierarchy(&object_, nullptr);
    other_.linked = &object_;
    other_.attachNode = 2;
    vexa::SetRestPose(&other_);
    vexa::CalcHierarchy(&other_, nullptr);
    expectMatrixNear(other_.palette[0], translation(2, 1, 1), "hung on node 2");
    Matrix4 m;
    other_.GetNodeMatrix(0x80000002u, &m);
    expectMatrixNear(m, translation(1, 1, 1), "linked node by id");

    other_.attachNode = 9;  // names no node of the linked skeleton
    vexa::SetRestPose(&other_);
    vexa::CalcHierarchy(&other_, nullptr);
    expectMatrixNear(other_.palette[0], translation(1, 0, 0), "root stays local");
    expectMatrixNear(other_.palette[1], translation(1, 1, 0), "its chain still combines");
    // The rest matrix of a chain root adds the linked object's rest matrix of the same index.
    other_.GetNodeRestMatrix(0, &m);
    expectMatrixNear(m, translation(2, 0, 0), "rest through the link");
}

TEST_F(ModelObjectTest, NodeMatrixOperations) {
    vexa::SetRestPose(&object_);
    const Matrix4 x = translation(1, 2, 3), y = translation(0, 0, 1);
    Matrix4 scale = Matrix4::identity();
    scale.m[3][0] = 2, scale.m[3][1] = 3, scale.m[3][2] = 4, scale.m[3][3] = 1;
    const vexa::S_NODE_MATRIX_OP ops[] = {{1, 3, &x}, {1, 0, &y}, {2, 4, &scale}, {2, 2, &y}, {9, 3, &x}, {0, 7, &x}};
    vexa::ApplyNodeMatrixOps(&object_, ops, 6);
    expectMatrixNear(object_.palette[1], translation(1, 2, 4), "copy then multiply");
    expectMatrixNear(object_.palette[2], translation(0, 0, 5), "scaled translation then premultiplied");
    expectMatrixNear(object_.palette[0], translation(1, 0, 0), "unknown operation");
    Matrix4 affine;
    Matrix4 odd = Matrix4::identity();
    odd.m[0][3] = 5;
    Matrix4::mulAffine(&affine, odd, x);
    EXPECT_EQ(affine.m[0][3], 0.0f);
    EXPECT_EQ(affine.m[3][3], 1.0f);
}

TEST_F(ModelObjectTest, LocalsBlendAndBecomeNodeMatrices) {
    std::vector<vexa::S_LOCAL_TRANSFORM> locals(3);
    vexa::S_LOCAL_POSE pose{&object_, locals.data()};
    vexa::CopyRestLocals(&pose);
    EXPECT_EQ(locals[2].parent, 1);
    vexa::S_MOTION_POSE sample;
    sample.translation[0] = 4.0f;
    sample.rotation[2] = std::sqrt(0.5f);
    sample.rotation[3] = std::sqrt(0.5f);
    vexa::BlendIntoLocal(&locals[0], sample, 1.0f);
    EXPECT_FLOAT_EQ(locals[0].translation[0], 4.0f);
    EXPECT_NEAR(locals[0].rotation[2], std::sqrt(0.5f), 1e-6f);
    vexa::BlendIntoLocal(&locals[1], sample, 0.0f);
    EXPECT_FLOAT_EQ(locals[1].translation[1], 1.0f);
    EXPECT_FLOAT_EQ(locals[1].rotation[3], 1.0f);
    vexa::BlendIntoLocal(&locals[2], sample, 0.5f);
    EXPECT_FLOAT_EQ(locals[2].translation[0], 2.0f);
    const float n = std::hypot(locals[2].rotation[2], locals[2].rotation[3]);
    EXPECT_NEAR(n, 1.0f, 1e-6f);
    vexa::SetPoseFromLocals(&object_, &pose);
    EXPECT_FLOAT_EQ(object_.palette[0].m[3][0], 4.0f);
    EXPECT_NEAR(object_.palette[0].m[0][1], 1.0f, 1e-6f);  // x turned onto y

    // World matrices decompose back into the locals they came from.
    vexa::SetPoseFromLocals(&object_, &pose);
    vexa::CalcHierarchy(&object_, nullptr);
    std::vector<vexa::S_LOCAL_TRANSFORM> back(3);
    vexa::DecomposeNodeMatrices(object_.palette.data(), nullptr, *object_.ModelSkeleton(), back.data());
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(back[i].translation[k], locals[i].translation[k], 1e-5f) << i;
            EXPECT_NEAR(std::fabs(back[i].rotation[k]), std::fabs(locals[i].rotation[k]), 1e-5f) << i;
        }
}

TEST_F(ModelDataTest, ScaleBitDecidesWhetherJointScaleCounts) {
    for (bool scaled : {false, true}) {
        G1mModel model = chainModel(scaled);
        model.skeletons[0].joints[0].scale[0] = 2.0f;
        vexa::CModelData* data = load(model);
        ASSERT_NE(data, nullptr);
        vexa::CModelObject o;
        o.Set(data, nullptr, nullptr);
        vexa::SetRestPose(&o);
        EXPECT_EQ(o.palette[0].m[0][0], scaled ? 2.0f : 1.0f);
        o.Clear();
        data->Release();
    }
}

TEST_F(ModelDataTest, ScaleSeparatedChainsScaleOffsetsWithoutShear) {
    G1mModel model = chainModel(true);
    auto& j = model.skeletons[0].joints;
    j[0].translation[0] = 0.0f;
    j[0].scale[0] = 2.0f;
    j[1].translation[1] = 0.0f;
    j[1].translation[0] = 1.0f;
    j[1].rotation[2] = std::sin(0.3926991f);  // 45 degrees about z
    j[1].rotation[3] = std::cos(0.3926991f);
    vexa::CModelData* data = load(model);
    ASSERT_NE(data, nullptr);
    vexa::CModelObject o;
    o.Set(data, nullptr, nullptr);
    o.scaleSeparated = 1;
    vexa::SetRestPose(&o);
    vexa::CalcHierarchy(&o, nullptr);
    const Matrix4& c = o.palette[1];
    EXPECT_NEAR(c.m[3][0], 2.0f, 1e-5f);  // offset doubled along the parent's x
    const float len0 = std::sqrt(c.m[0][0] * c.m[0][0] + c.m[0][1] * c.m[0][1] + c.m[0][2] * c.m[0][2]);
    EXPECT_NEAR(len0, 2.0f, 1e-5f);
    const float dot = c.m[0][0] * c.m[1][0] + c.m[0][1] * c.m[1][1] + c.m[0][2] * c.m[1][2];
    EXPECT_NEAR(dot, 0.0f, 1e-5f);
    // The plain product shears the same child.
    o.scaleSeparated = 0;
    vexa::SetRestPose(&o);
    vexa::CalcHierarchy(&o, nullptr);
    const Matrix4& p = o.palette[1];
    EXPECT_GT(std::fabs(p.m[0][0] * p.m[1][0] + p.m[0][1] * p.m[1][1]), 0.1f);
    o.Clear();
    data->Release();
}

TEST_F(ModelObjectTest, PaletteFormsBlocksGapsAndSkippedItems) {
    vexa::SetRestPose(&object_);
    vexa::CalcHierarchy(&object_, nullptr);
    // Matrix form: set 0 once for two items; the type-3 item adds nothing.
    object_.skinningMode = 0;
    object_.skinningPalette.assign(36, 7.0f);
    vexa::BuildSkinningPalette(&object_);
    const float columns[12] = {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(object_.skinningPalette[i], columns[i]) << i;
    EXPECT_EQ(object_.skinningPalette[12], 7.0f);
    // Layout 2 leaves a one-block gap after the block.
    object_.paletteLayout = 2;
    object_.skinningPalette.assign(36, 7.0f);
    vexa::BuildSkinningPalette(&object_);
    EXPECT_EQ(object_.skinningPalette[12], 7.0f);
    // Dual quaternions: every item; the second set goes through bind matrix 0.
    object_.skinningMode = 1;
    object_.paletteLayout = 0;
    object_.skinningPalette.assign(36, 7.0f);
    vexa::BuildSkinningPalette(&object_);
    const float first[12] = {0, 0, 0, 1, 0.5f, 0, 0, 0, 1, 0, 0, 1};
    const float second[12] = {0, 0, 0, 1, 0.5f, 0.5f, 0, 0, 1, 1, 0, 1};
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(object_.skinningPalette[i], first[i], 1e-6f) << i;
        EXPECT_NEAR(object_.skinningPalette[12 + i], second[i], 1e-6f) << i;
    }
    EXPECT_EQ(object_.skinningPalette[24], 7.0f);
    // Any non-zero layout leaves a gap after each block in these forms.
    object_.paletteLayout = 1;
    object_.skinningPalette.assign(48, 7.0f);
    vexa::BuildSkinningPalette(&object_);
    EXPECT_EQ(object_.skinningPalette[12], 7.0f);
    EXPECT_NEAR(object_.skinningPalette[24 + 5], 0.5f, 1e-6f);
    object_.paletteLayout = 0;
    // Scale-separated: 24 floats per entry; q, d, the scale columns, the translation.
    object_.scaleSeparated = 1;
    object_.skinningPalette.assign(48, 7.0f);
    vexa::BuildSkinningPalette(&object_);
    EXPECT_NEAR(object_.skinningPalette[4], 0.5f, 1e-6f);
    EXPECT_EQ(object_.skinningPalette[8], 1.0f);
    EXPECT_EQ(object_.skinningPalette[20], 1.0f);
    EXPECT_NEAR(object_.skinningPalette[24 + 21], 1.0f, 1e-6f);
    // Other modes write nothing; a short palette is never overrun.
    object_.skinningMode = 2;
    object_.skinningPalette.assign(4, 7.0f);
    vexa::BuildSkinningPalette(&object_);
    object_.skinningMode = 0;
    vexa::BuildSkinningPalette(&object_);
    EXPECT_EQ(object_.skinningPalette[0], 7.0f);
}

// ---- transform blends ----

TEST(ModelTransformTest, BlendsToMatrices) {
    Matrix4 m;
    const Vector4 one{1, 1, 1, 0}, t0{1, 2, 3, 1}, t1{3, 2, 1, 1};
    vexa::BlendEulerToMatrix(&m, one, one, Vector4{0.3f, 0.2f, 0.1f, 0}, Vector4{1, 1, 1, 0}, t0, t1, 0.0f);
    Matrix4 r;
    r.setRotationXYZ(0.3f, 0.2f, 0.1f);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.m[i][k], r.m[i][k], 2e-4f);
    EXPECT_EQ(m.m[3][0], 1.0f);
    vexa::BlendEulerToMatrix(&m, one, one, Vector4{0, 0, 1.5707964f, 0}, Vector4{0, 0, 1.5707964f, 0}, t0, t1, 0.5f);
    EXPECT_NEAR(m.m[0][0], 0.0f, 1e-4f);
    EXPECT_NEAR(m.m[0][1], 1.0f, 1e-4f);
    EXPECT_EQ(m.m[3][0], 2.0f);
    // A quaternion of length 2 still gives a pure rotation.
    const Quaternion q{0, 0, 2 * std::sqrt(0.5f), 2 * std::sqrt(0.5f)};
    vexa::BlendTransformToMatrix(&m, Vector4{2, 1, 1, 0}, Vector4{2, 1, 1, 0}, q, q, t0, t0, 0.25f);
    EXPECT_NEAR(m.m[0][1], 2.0f, 1e-5f);
    EXPECT_NEAR(m.m[1][0], -1.0f, 1e-5f);
    vexa::BlendRigidToMatrix(&m, q, q, t0, t1, 1.0f);
    EXPECT_EQ(m.m[3][0], 3.0f);
}

TEST(ModelTransformTest, RowScalesSeparateAndComeBack) {
    Matrix4 nodes[2];
    nodes[0].setRotationXYZ(0.4f, 0.0f, 0.2f);
    nodes[1].setRotationXYZ(0.0f, 0.7f, 0.0f);
    for (int c = 0; c < 3; ++c) nodes[0].m[0][c] *= 3.0f, nodes[1].m[2][c] *= 0.5f;
    const Matrix4 before[2] = {nodes[0], nodes[1]};
    vexa::S_JOINT joints[2];
    joints[1].parent = 0;
    vexa::SeparateRowScales(nodes, 2, joints, nullptr);
    EXPECT_NEAR(nodes[0].m[0][3], 3.0f, 1e-4f);
    EXPECT_NEAR(nodes[1].m[0][3], 3.0f, 1e-4f);  // times the parent's row length
    EXPECT_NEAR(nodes[1].m[2][3], 0.5f, 1e-4f);
    nodes[1].m[0][3] = 1.0f;  // back to its own length for the round trip
    vexa::ApplyRowScales(nodes, 2);
    for (int n = 0; n < 2; ++n) expectMatrixNear(nodes[n], before[n], "round trip");
}

}  // namespace
