#include <gtest/gtest.h>

#include <string>

#include "framework/model/QVCurveData.h"
#include "framework/xml/XmlTestFileAccess.h"
#include "platform/DebugOutput.h"

using brisal::QVCurveData;

namespace {

std::string point(const char* attrs) { return std::string("<CURVE_ENVELOPE_DATA ") + attrs + "/>"; }

std::string entry(const char* id, const char* linkerAttrs, const std::string& points) {
    return std::string("<CurveData id=\"") + id + "\"><CURVE_ENVELOPE_LINKER_DATA " + linkerAttrs + ">" +
           points + "</CURVE_ENVELOPE_LINKER_DATA></CurveData>";
}

class QVCurveDataFile : public testing::Test {
protected:
    void TearDown() override { QVCurveData::release(); }

    void loadText(const std::string& body) {
        access.files["ROOT:Saves/curve/curve_data.xml"] = "<root>" + body + "</root>";
        EXPECT_TRUE(QVCurveData::initialize(QVCurveData::kBootPath, QVCurveData::kCurveCount));
    }

    XmlTestFileAccess access;
    platform::DebugCapture capture;
};

TEST_F(QVCurveDataFile, OnlyNamedEntriesAreFilled) {
    loadText(entry("curve_obj_001", "num=\"2\" bLoop=\"1\" offset=\"4\" initData=\"0.5\"",
                   point("point=\"0.25\" frame=\"0\" liner=\"1\"") +
                       point("point=\"2\" frame=\"30\" liner=\"2\"")) +
             entry("curve_obj_5", "num=\"1\"", point("point=\"3\" frame=\"6\" liner=\"0\"")));
    const QVCurveData::LinkerData* one = QVCurveData::getCurve(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->num, 2);
    EXPECT_EQ(one->bLoop, 1);
    EXPECT_EQ(one->offset, 4);
    EXPECT_FLOAT_EQ(one->initData, 0.5f);
    EXPECT_FLOAT_EQ(one->points[0].point, 0.25f);
    EXPECT_EQ(one->points[1].frame, 30);
    EXPECT_EQ(one->points[1].liner, 2);
    ASSERT_NE(QVCurveData::getCurve(5), nullptr);
    EXPECT_FLOAT_EQ(QVCurveData::getCurve(5)->points[0].point, 3.0f);
    for (int i : {0, 2, 4, 71}) EXPECT_EQ(QVCurveData::getCurve(i)->num, 0) << i;
    EXPECT_EQ(QVCurveData::getCurve(72), nullptr);
    EXPECT_EQ(QVCurveData::getCurve(-1), nullptr);
    EXPECT_TRUE(capture.text().empty()) << capture.text();
}

TEST_F(QVCurveDataFile, PointElementsAreCappedSkippedAndDefaulted) {
    std::string many;
    for (int k = 0; k < 20; ++k) many += point(("point=\"" + std::to_string(k + 1) + "\"").c_str());
    std::string gap = point("point=\"1\" frame=\"1\" liner=\"1\"") + "<Other point=\"9\"/>" +
                      point("point=\"3\" frame=\"3\" liner=\"1\"") + point("");
    loadText(entry("curve_obj_002", "num=\"16\"", many) + entry("curve_obj_003", "num=\"4\"", gap));

    const QVCurveData::LinkerData* capped = QVCurveData::getCurve(2);
    EXPECT_FLOAT_EQ(capped->points[15].point, 16.0f);
    const QVCurveData::LinkerData* holed = QVCurveData::getCurve(3);
    EXPECT_FLOAT_EQ(holed->points[1].point, 0.0f);
    EXPECT_FLOAT_EQ(holed->points[2].point, 3.0f);
    EXPECT_EQ(holed->points[3].frame, 0);
    EXPECT_EQ(holed->points[3].liner, 0);
    EXPECT_NE(capture.text().find("NOT FOUND <CURVE_ENVELOPE_DATA>(Saves/curve/curve_data.xml)"),
              std::string::npos);
}

TEST_F(QVCurveDataFile, BadEntriesAreSkippedWithAMessage) {
    loadText("<Curve id=\"curve_obj_004\"/>" + entry("curve_obj_072", "num=\"1\"", point("point=\"1\"")) +
             entry("curve_obj_-3", "num=\"1\"", point("point=\"1\"")) +
             "<CurveData><CURVE_ENVELOPE_LINKER_DATA num=\"1\"/></CurveData>" +
             "<CurveData id=\"curve_obj_006\"><Wrong num=\"1\"/></CurveData>" +
             "<CurveData id=\"curve_obj_007\"/>" + entry("curve_obj_008", "num=\"1\"", point("point=\"8\"")));
    const std::string log = capture.text();
    EXPECT_NE(log.find("NOT FOUND <CurveData>"), std::string::npos);
    EXPECT_NE(log.find("curve_obj_072 out of range"), std::string::npos);
    EXPECT_NE(log.find("curve_obj_-3 out of range"), std::string::npos);
    EXPECT_NE(log.find("CurveData without id"), std::string::npos);
    EXPECT_NE(log.find("NOT FOUND <CURVE_ENVELOPE_LINKER_DATA>"), std::string::npos);
    EXPECT_EQ(QVCurveData::getCurve(0)->num, 0);
    EXPECT_EQ(QVCurveData::getCurve(6)->num, 0);
    EXPECT_FLOAT_EQ(QVCurveData::getCurve(8)->points[0].point, 8.0f);
}

TEST_F(QVCurveDataFile, UnreadableFilesLeaveAnEmptyTable) {
    EXPECT_TRUE(QVCurveData::initialize("Saves/curve/none.xml", 72));
    EXPECT_NE(capture.text().find("CAN'T LOAD(Saves/curve/none.xml)"), std::string::npos);
    EXPECT_EQ(QVCurveData::getCurve(1), nullptr);
    EXPECT_FALSE(QVCurveData::load("Saves/curve/none.xml"));

    access.files["ROOT:Saves/curve/comment.xml"] = "<!-- nothing -->";
    EXPECT_TRUE(QVCurveData::initialize("Saves/curve/comment.xml", 72));
    EXPECT_NE(capture.text().find("NOT FOUND ROOT NODE(Saves/curve/comment.xml)"), std::string::npos);
    EXPECT_EQ(QVCurveData::getCurve(0), nullptr);
}

TEST_F(QVCurveDataFile, SaveWritesEveryEntryAndReadsBack) {
    loadText(entry(
        "curve_obj_009", "num=\"2\" bLoop=\"1\" offset=\"-2\" initData=\"1.5\"",
        point("point=\"0.125\" frame=\"0\" liner=\"1\"") + point("point=\"-4\" frame=\"60\" liner=\"2\"")));
    ASSERT_TRUE(QVCurveData::save("Saves/curve/out.xml"));
    const std::string text = access.files["ROOT:Saves/curve/out.xml"];
    EXPECT_NE(text.find("encoding=\"SHIFT-JIS\""), std::string::npos);
    EXPECT_NE(text.find("<CurveData id=\"curve_obj_000\">"), std::string::npos);
    EXPECT_NE(text.find("<CurveData id=\"curve_obj_071\">"), std::string::npos);
    EXPECT_NE(text.find("point=\"0.125000\" frame=\"0\" liner=\"1\""), std::string::npos);
    std::size_t elements = 0;
    for (std::size_t at = text.find("<CURVE_ENVELOPE_DATA "); at != std::string::npos;
         at = text.find("<CURVE_ENVELOPE_DATA ", at + 1)) {
        ++elements;
    }
    EXPECT_EQ(elements, 72u * 16u);

    EXPECT_TRUE(QVCurveData::release());
    EXPECT_TRUE(QVCurveData::initialize("Saves/curve/out.xml", 72));
    const QVCurveData::LinkerData* back = QVCurveData::getCurve(9);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->num, 2);
    EXPECT_EQ(back->bLoop, 1);
    EXPECT_EQ(back->offset, -2);
    EXPECT_FLOAT_EQ(back->initData, 1.5f);
    EXPECT_FLOAT_EQ(back->points[1].point, -4.0f);
    EXPECT_EQ(back->points[1].liner, 2);
    EXPECT_TRUE(capture.text().empty()) << capture.text();
}

TEST(QVCurveDataRelease, WithoutATableReturnsAtOnce) {
    EXPECT_TRUE(QVCurveData::release());
    EXPECT_TRUE(QVCurveData::release());
    EXPECT_EQ(QVCurveData::getCurve(3), nullptr);
}

}  // namespace
