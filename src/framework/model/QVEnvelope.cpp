#include "framework/model/QVEnvelope.h"

#include <cmath>

#include "engine/core/Assert.h"

namespace brisal {

namespace {

constexpr int kMaxSplinePoints = 4;

struct SplinePoint {
    float x;
    float y;
};

// Natural cubic spline through `count` points: z[k] is the second derivative
// over 6, zero at both ends.
void solveSpline(const SplinePoint* p, int count, float* z) {
    float h[kMaxSplinePoints];
    float s[kMaxSplinePoints];
    for (int k = 0; k + 1 < count; ++k) {
        h[k] = p[k + 1].x - p[k].x;
        s[k] = (p[k + 1].y - p[k].y) / h[k];
    }
    z[0] = 0.0f;
    z[count - 1] = 0.0f;
    // Tridiagonal system over the interior points: forward elimination, then
    // back substitution.
    float diag[kMaxSplinePoints];
    float rhs[kMaxSplinePoints];
    for (int k = 1; k + 1 < count; ++k) {
        diag[k] = 2.0f * (p[k + 1].x - p[k - 1].x);
        rhs[k] = s[k] - s[k - 1];
        if (k > 1) {
            const float m = h[k - 1] / diag[k - 1];
            diag[k] -= m * h[k - 1];
            rhs[k] -= m * rhs[k - 1];
        }
    }
    for (int k = count - 2; k >= 1; --k) {
        const float next = (k + 1 < count - 1) ? z[k + 1] : 0.0f;
        z[k] = (rhs[k] - h[k] * next) / diag[k];
    }
}

float evalSpline(const SplinePoint* p, const float* z, int count, float t) {
    int lo = 0;
    int hi = count - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (t > p[mid].x) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    const int j = lo == 0 ? 0 : lo - 1;
    const float d = t - p[j].x;
    const float h = p[j + 1].x - p[j].x;
    const float s = (p[j + 1].y - p[j].y) / h;
    return p[j].y + d * (s - h * (2.0f * z[j] + z[j + 1]) + d * (3.0f * z[j] + d * (z[j + 1] - z[j]) / h));
}

void checkValue(float value) {
    if (std::isnan(value)) {
        vexa::ReportAssertion(__FILE__, __LINE__, "brisal::QVEnvelope::update");
    }
}

}  // namespace

QVEnvelope::~QVEnvelope() = default;

void QVEnvelope::addKeyFrame(float value, int16_t frame, int32_t type) {
    addKey(value, static_cast<float>(frame) / kFramesPerSecond, type);
}

void QVEnvelope::addKey(float value, float time, int32_t type) {
    keys_.push_back(Key{value, time, type});
    endValue_ = value;
    restart();
}

bool QVEnvelope::appendCurveData(const QVCurveData::LinkerData& data, float timeScale) {
    const int32_t num = data.num;
    if (!VEXA_SUPER_ASSERT(num >= 1 && num <= QVCurveData::kPointCount, "curve entry with %d points\n",
                           num)) {
        return false;
    }
    for (int32_t k = 0; k < num; ++k) {
        const QVCurveData::EnvelopeData& pt = data.points[k];
        keys_.push_back(Key{pt.point, static_cast<float>(pt.frame) * timeScale / kFramesPerSecond, pt.liner});
    }
    endValue_ = data.points[num - 1].point;
    loop_ = data.bLoop == 1;
    restart();
    return true;
}

void QVEnvelope::setCurveData(const QVCurveData::LinkerData& data) { appendCurveData(data, 1.0f); }

void QVEnvelope::clearKeys() {
    keys_.clear();
    length_ = -1.0f;
    time_ = -1.0f;
    playing_ = false;
}

void QVEnvelope::restart() {
    if (keys_.empty()) return;
    float last = keys_[0].time;
    for (const Key& key : keys_) {
        if (key.time < 0.0f) break;
        last = key.time;
    }
    length_ = last - keys_[0].time;
    time_ = 0.0f;
    value_ = keys_[0].value;
    ended_ = false;
}

float QVEnvelope::wrapTime(float t) const {
    if (!loop_ || length_ == 0.0f || keys_.empty()) return t;
    const float first = keys_[0].time;
    // A negative length would never leave the loop.
    if (length_ < 0.0f) return t;
    while (t - first > length_) t -= length_;
    return t;
}

bool QVEnvelope::isInRange(float t) const {
    if (keys_.empty()) return false;
    t = wrapTime(t);
    const float first = keys_[0].time;
    return first <= t && t <= first + length_;
}

float QVEnvelope::lerpKeys(uint32_t i, float t) const {
    const Key& a = keys_[i];
    const Key& b = keys_[i + 1];
    if (a.time == b.time) return a.value;
    return a.value + (b.value - a.value) * (t - a.time) / (b.time - a.time);
}

float QVEnvelope::calcSpline(uint32_t i, float t) const {
    const std::size_t n = keys_.size();
    uint32_t start = i;
    int count = 2;
    if (i > 0 && keys_[i - 1].type == KEY_SPLINE) {
        start = i - 1;
        count = 3;
    }
    if (i + 2 < n && keys_[i + 2].time > 0.0f && keys_[i + 1].type == KEY_SPLINE) ++count;
    if (count == 2) return lerpKeys(i, t);
    SplinePoint points[kMaxSplinePoints];
    for (int k = 0; k < count; ++k) points[k] = SplinePoint{keys_[start + k].time, keys_[start + k].value};
    float z[kMaxSplinePoints];
    solveSpline(points, count, z);
    return evalSpline(points, z, count, t);
}

// Segment value for the three-or-more-key case; `known` false for a type
// that names no segment rule.
float QVEnvelope::segmentValue(uint32_t i, float t, bool& known) const {
    known = true;
    const Key& key = keys_[i];
    if (t == key.time) return key.value;
    switch (key.type) {
        case KEY_SPLINE:
            return calcSpline(i, t);
        case KEY_LINEAR:
            return lerpKeys(i, t);
        case KEY_STEP:
            return key.value;
        default:
            known = false;
            return 0.0f;
    }
}

void QVEnvelope::update(float dt) {
    if (keys_.empty()) return;
    time_ += dt;
    playing_ = true;
    const float t = wrapTime(time_);
    if (ended_) {
        value_ = endValue_;
        checkValue(value_);
        playing_ = false;
        return;
    }
    if (!isInRange(t)) {
        value_ = endValue_;
        checkValue(value_);
        ended_ = true;
        return;
    }
    const std::size_t n = keys_.size();
    if (n == 1) {
        value_ = keys_[0].value;
    } else if (n == 2) {
        value_ = lerpKeys(0, t);
    } else {
        uint32_t i = 0;
        while (keys_[i].time >= 0.0f && t >= keys_[i + 1].time) {
            ++i;
            if (i >= n - 1) break;
        }
        // Past the last key (t exactly at the range end) the last segment
        // starts at key n-2 in spirit; key n-1 alone gives its value.
        if (i >= n - 1) {
            value_ = keys_[n - 1].value;
        } else {
            bool known = false;
            const float v = segmentValue(i, t, known);
            if (!known) return;
            value_ = v;
        }
    }
    checkValue(value_);
}

float QVEnvelope::getValueAtRate(float rate) const {
    if (rate < 0.0f || rate > 1.0f) return endValue_;
    if (keys_.empty()) return 0.0f;
    const float t = keys_[0].time + rate * length_;
    const std::size_t n = keys_.size();
    if (n == 1) return keys_[0].value;
    if (n == 2) return lerpKeys(0, t);
    uint32_t i = 0;
    while (keys_[i].time >= 0.0f && !(keys_[i + 1].time > t)) {
        ++i;
        if (i >= n - 1) break;
    }
    if (i >= n - 1) return keys_[n - 1].value;
    bool known = false;
    const float v = segmentValue(i, t, known);
    return known ? v : 0.0f;
}

}  // namespace brisal
