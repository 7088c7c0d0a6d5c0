#include <gtest/gtest.h>

#include "engine/math/Vector.h"
#include "framework/model/QVCurve.h"
#include "framework/model/QVCurveData.h"
#include "framework/xml/XmlTestFileAccess.h"
#include "platform/DebugOutput.h"

using brisal::QVCurve;
using brisal::QVCurveData;

namespace {

TEST(QVCurve, CurveZeroIsLinearOverTheDuration) {
    QVCurve<float> curve;
    curve.set(0, 2.0f, 4.0f, 1.0f);
    EXPECT_TRUE(curve.isPlaying());
    EXPECT_FLOAT_EQ(curve.getValue(), 2.0f);
    curve.update(0.25f);
    EXPECT_FLOAT_EQ(curve.getValue(), 2.5f);
    curve.update(0.5f);
    curve.update(0.5f);
    EXPECT_FLOAT_EQ(curve.getValue(), 4.0f);
    EXPECT_TRUE(curve.isPlaying());
    curve.update(0.1f);  // the update that finds the end stops it
    EXPECT_FALSE(curve.isPlaying());
    EXPECT_FLOAT_EQ(curve.getTime(), 1.0f);
}

TEST(QVCurve, CurveNumbersAboveTheTableSelectEasings) {
    QVCurve<float> quad;
    quad.set(QVCurveData::kCurveCount + 3, 0.0f, 8.0f, 2.0f);  // quadratic in
    quad.update(1.0f);
    EXPECT_FLOAT_EQ(quad.getValue(), 2.0f);

    for (int number : {103, 200, -5}) {
        QVCurve<float> none;
        none.set(number, 3.0f, 9.0f, 1.0f);
        none.update(0.5f);
        EXPECT_FALSE(none.isPlaying()) << number;
        EXPECT_FLOAT_EQ(none.getValue(), 3.0f) << number;
    }
}

TEST(QVCurve, ZeroDurationReturnsFromAndStopsAtTheFirstUpdate) {
    QVCurve<float> curve;
    curve.set(0, 1.0f, 5.0f, 0.0f);
    curve.update(0.016f);
    EXPECT_FALSE(curve.isPlaying());
    EXPECT_FLOAT_EQ(curve.getTime(), 0.0f);
    EXPECT_FLOAT_EQ(curve.getValue(), 1.0f);
}

TEST(QVCurve, IntegerAndVectorForms) {
    QVCurve<int> whole;
    whole.set(0, 0, 3, 1.0f);
    whole.update(0.5f);
    EXPECT_EQ(whole.getValue(), 1);
    QVCurve<int> down;
    down.set(0, 0, -3, 1.0f);
    down.update(0.5f);
    EXPECT_EQ(down.getValue(), -1);  // toward zero

    QVCurve<Vector4> colour;
    colour.set(0, Vector4{0.0f, 1.0f, 2.0f, 3.0f}, Vector4{4.0f, 1.0f, 0.0f, 7.0f}, 2.0f);
    colour.update(1.0f);
    Vector4 out{};
    EXPECT_EQ(colour.getValue(&out), &out);
    EXPECT_FLOAT_EQ(out.x, 2.0f);
    EXPECT_FLOAT_EQ(out.y, 1.0f);
    EXPECT_FLOAT_EQ(out.z, 1.0f);
    EXPECT_FLOAT_EQ(out.w, 5.0f);

    QVCurve<Vector3> pos;
    pos.set(0, Vector3{1.0f, 1.0f, 1.0f}, Vector3{3.0f, 5.0f, -1.0f}, 1.0f);
    pos.update(0.25f);
    const Vector3 p = pos.getValue();
    EXPECT_FLOAT_EQ(p.x, 1.5f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_FLOAT_EQ(p.z, 0.5f);
}

class QVCurveTable : public testing::Test {
protected:
    void SetUp() override {
        access.files["ROOT:curves.xml"] =
            "<root>"
            "<CurveData id=\"curve_obj_001\"><CURVE_ENVELOPE_LINKER_DATA num=\"2\">"
            "<CURVE_ENVELOPE_DATA point=\"0\" frame=\"0\" liner=\"1\"/>"
            "<CURVE_ENVELOPE_DATA point=\"1\" frame=\"60\" liner=\"1\"/>"
            "</CURVE_ENVELOPE_LINKER_DATA></CurveData>"
            "</root>";
        QVCurveData::initialize("curves.xml", QVCurveData::kCurveCount);
    }
    void TearDown() override { QVCurveData::release(); }

    XmlTestFileAccess access;
};

TEST_F(QVCurveTable, TableEntryIsStretchedToTheDuration) {
    QVCurve<float> curve;
    curve.set(1, 0.0f, 10.0f, 2.0f);
    EXPECT_EQ(curve.getEaseType(), -1);
    EXPECT_FLOAT_EQ(curve.getLength(), 2.0f);
    curve.update(1.0f);
    EXPECT_FLOAT_EQ(curve.getValue(), 5.0f);
    curve.update(1.5f);
    EXPECT_FLOAT_EQ(curve.getValue(), 10.0f);
    EXPECT_TRUE(curve.isPlaying());
    curve.update(0.1f);
    EXPECT_FALSE(curve.isPlaying());
}

TEST_F(QVCurveTable, EmptyEntryLeavesTheCurveAsItWas) {
    QVCurve<float> curve;
    curve.set(0, 1.0f, 2.0f, 1.0f);
    curve.update(0.5f);
    curve.set(7, 5.0f, 9.0f, 1.0f);
    EXPECT_FLOAT_EQ(curve.getValue(), 1.5f);
    EXPECT_TRUE(curve.isPlaying());
}

TEST_F(QVCurveTable, AfterReleaseTableCurvesAreIgnoredWithoutWaiting) {
    QVCurveData::release();
    EXPECT_EQ(QVCurveData::getCurve(1), nullptr);
    QVCurve<float> curve;
    curve.set(1, 0.0f, 10.0f, 2.0f);
    EXPECT_FALSE(curve.isPlaying());
}

}  // namespace
