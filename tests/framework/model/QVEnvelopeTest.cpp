#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/model/QVEnvelope.h"
#include "platform/DebugOutput.h"

using brisal::QVEnvelope;

namespace {

TEST(QVEnvelope, TwoLinearKeysRunToTheirEndAndStopOneUpdateLater) {
    QVEnvelope env;
    env.addKey(0.0f, 0.0f, QVEnvelope::KEY_LINEAR);
    env.addKey(10.0f, 1.0f, QVEnvelope::KEY_LINEAR);
    EXPECT_FLOAT_EQ(env.getLength(), 1.0f);
    EXPECT_FLOAT_EQ(env.getEnvValue(), 0.0f);

    env.update(0.5f);
    EXPECT_FLOAT_EQ(env.getEnvValue(), 5.0f);
    env.setEndValue(12.0f);
    env.update(1.0f);
    EXPECT_FLOAT_EQ(env.getEnvValue(), 12.0f);
    EXPECT_TRUE(env.isPlaying());
    env.update(0.1f);
    EXPECT_FALSE(env.isPlaying());
    EXPECT_FLOAT_EQ(env.getEnvValue(), 12.0f);
}

TEST(QVEnvelope, TwoKeysIgnoreTheirTypesWhileThreeKeysHonourStep) {
    QVEnvelope two;
    two.addKey(0.0f, 0.0f, QVEnvelope::KEY_STEP);
    two.addKey(4.0f, 2.0f, QVEnvelope::KEY_STEP);
    two.update(0.5f);
    EXPECT_FLOAT_EQ(two.getEnvValue(), 1.0f);

    QVEnvelope three;
    three.addKey(1.0f, 0.0f, QVEnvelope::KEY_STEP);
    three.addKey(3.0f, 1.0f, QVEnvelope::KEY_STEP);
    three.addKey(5.0f, 2.0f, QVEnvelope::KEY_LINEAR);
    three.update(0.5f);
    EXPECT_FLOAT_EQ(three.getEnvValue(), 1.0f);
    three.update(1.0f);
    EXPECT_FLOAT_EQ(three.getEnvValue(), 3.0f);
    three.update(0.5f);  // exactly at the last key
    EXPECT_FLOAT_EQ(three.getEnvValue(), 5.0f);

    // A type with no segment rule keeps the previous value.
    QVEnvelope odd;
    odd.addKey(7.0f, 0.0f, 9);
    odd.addKey(3.0f, 1.0f, 9);
    odd.addKey(5.0f, 2.0f, 9);
    odd.update(0.5f);
    EXPECT_FLOAT_EQ(odd.getEnvValue(), 7.0f);
    EXPECT_FLOAT_EQ(odd.getValueAtRate(0.25f), 0.0f);
}

TEST(QVEnvelope, FirstKeyAfterZeroIsOutOfRangeAtOnce) {
    QVEnvelope env;
    env.addKeyFrame(1.0f, 10, QVEnvelope::KEY_LINEAR);
    env.addKeyFrame(2.0f, 70, QVEnvelope::KEY_LINEAR);
    EXPECT_FLOAT_EQ(env.getLength(), 1.0f);
    env.update(1.0f / 60.0f);
    EXPECT_TRUE(env.isEnded());
    EXPECT_FLOAT_EQ(env.getEnvValue(), 2.0f);
}

TEST(QVEnvelope, LoopWrapsTheEvaluationButNotTheStoredTime) {
    QVEnvelope env;
    env.addKey(0.0f, 0.0f, QVEnvelope::KEY_LINEAR);
    env.addKey(8.0f, 2.0f, QVEnvelope::KEY_LINEAR);
    env.setLoop(true);
    env.update(5.0f);
    EXPECT_FLOAT_EQ(env.getTime(), 5.0f);
    EXPECT_FLOAT_EQ(env.getEnvValue(), 4.0f);
    EXPECT_FALSE(env.isEnded());
    for (int i = 0; i < 100; ++i) env.update(0.37f);
    EXPECT_TRUE(env.isPlaying());
}

TEST(QVEnvelope, NegativeTimeCutsTheLength) {
    QVEnvelope env;
    env.addKey(0.0f, 0.0f, QVEnvelope::KEY_LINEAR);
    env.addKey(1.0f, 2.0f, QVEnvelope::KEY_LINEAR);
    env.addKey(9.0f, -1.0f, QVEnvelope::KEY_LINEAR);
    env.addKey(9.0f, 5.0f, QVEnvelope::KEY_LINEAR);
    EXPECT_FLOAT_EQ(env.getLength(), 2.0f);
}

TEST(QVEnvelope, SplineKeysFitANaturalCubic) {
    // Through (0,0), (1,1), (2,0) the natural cubic is x - (x^3 - x) / 2 on
    // the first segment.
    QVEnvelope env;
    env.addKey(0.0f, 0.0f, QVEnvelope::KEY_SPLINE);
    env.addKey(1.0f, 1.0f, QVEnvelope::KEY_SPLINE);
    env.addKey(0.0f, 2.0f, QVEnvelope::KEY_SPLINE);
    env.update(0.5f);
    EXPECT_NEAR(env.getEnvValue(), 0.6875f, 1e-6f);
    env.update(1.0f);
    EXPECT_NEAR(env.getEnvValue(), 0.6875f, 1e-6f);
    EXPECT_NEAR(env.getValueAtRate(0.25f), 0.6875f, 1e-6f);

    // Neighbours that are not spline keys leave a two-point (linear) segment.
    QVEnvelope lone;
    lone.addKey(0.0f, 0.0f, QVEnvelope::KEY_LINEAR);
    lone.addKey(2.0f, 1.0f, QVEnvelope::KEY_SPLINE);
    lone.addKey(4.0f, 2.0f, QVEnvelope::KEY_LINEAR);
    lone.addKey(0.0f, 3.0f, QVEnvelope::KEY_LINEAR);
    lone.update(1.5f);
    EXPECT_FLOAT_EQ(lone.getEnvValue(), 3.0f);
}

TEST(QVEnvelope, ValueAtRateOutsideTheRangeAndWithoutKeys) {
    QVEnvelope empty;
    EXPECT_FLOAT_EQ(empty.getValueAtRate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(empty.getValueAtRate(0.7f), 0.0f);

    QVEnvelope env;
    env.addKey(2.0f, 0.0f, QVEnvelope::KEY_LINEAR);
    env.addKey(6.0f, 4.0f, QVEnvelope::KEY_LINEAR);
    env.setEndValue(-3.0f);
    EXPECT_FLOAT_EQ(env.getValueAtRate(-0.1f), -3.0f);
    EXPECT_FLOAT_EQ(env.getValueAtRate(1.1f), -3.0f);
    EXPECT_FLOAT_EQ(env.getValueAtRate(0.5f), 4.0f);
    EXPECT_FLOAT_EQ(env.getTime(), 0.0f);
}

TEST(QVEnvelope, ClearKeysEmptiesAndStops) {
    QVEnvelope env;
    env.addKey(1.0f, 0.0f, QVEnvelope::KEY_LINEAR);
    env.update(0.0f);
    EXPECT_TRUE(env.isPlaying());
    env.clearKeys();
    EXPECT_FALSE(env.isPlaying());
    EXPECT_FLOAT_EQ(env.getLength(), -1.0f);
    EXPECT_FLOAT_EQ(env.getTime(), -1.0f);
    env.update(1.0f);  // nothing to evaluate
    EXPECT_FLOAT_EQ(env.getTime(), -1.0f);
}

TEST(QVEnvelope, NaNValueIsReportedAndKept) {
    platform::DebugCapture capture;
    QVEnvelope env;
    env.addKey(std::numeric_limits<float>::quiet_NaN(), 0.0f, QVEnvelope::KEY_LINEAR);
    env.update(0.0f);
    EXPECT_TRUE(std::isnan(env.getEnvValue()));
    EXPECT_NE(capture.text().find("brisal::QVEnvelope::update"), std::string::npos);
}

TEST(QVEnvelope, SetCurveDataAppendsKeysAndRefusesBadCounts) {
    brisal::QVCurveData::LinkerData data{};
    data.num = 3;
    data.bLoop = 1;
    data.points[0] = {0.0f, 0, 1};
    data.points[1] = {6.0f, 30, 1};
    data.points[2] = {2.0f, 60, 1};
    QVEnvelope env;
    env.setCurveData(data);
    EXPECT_EQ(env.getKeyCount(), 3u);
    EXPECT_TRUE(env.isLoop());
    EXPECT_FLOAT_EQ(env.getEndValue(), 2.0f);
    EXPECT_FLOAT_EQ(env.getLength(), 1.0f);
    env.update(0.25f);
    EXPECT_FLOAT_EQ(env.getEnvValue(), 3.0f);

    platform::DebugCapture capture;
    for (int bad : {0, -1, 17}) {
        data.num = bad;
        QVEnvelope other;
        other.setCurveData(data);
        EXPECT_EQ(other.getKeyCount(), 0u) << bad;
    }
    EXPECT_FALSE(capture.text().empty());
}

}  // namespace
