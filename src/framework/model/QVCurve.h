#pragma once
// A value of type T moved from `from` to `to` over a duration, driven by one
// of the built-in easings or by a curve-table entry stretched to the
// duration. Curve numbers: 0 linear easing; 1..71 table entries; 72..102
// easings 0..30.
//
//   QVCurve<float> fade;
//   fade.set(0, 0.0f, 1.0f, 0.5f);
//   every frame: fade.update(dt); alpha = fade.getValue();
#include <cstdint>
#include <type_traits>

#include "framework/model/QVEnvelope.h"

namespace brisal {

template <class T>
class QVCurve : public QVEnvelope {
public:
    void set(int32_t curveNo, const T& from, const T& to, float duration) {
        if (curveNo >= 1 && curveNo < QVCurveData::kCurveCount) {
            const QVCurveData::LinkerData* data = QVCurveData::getCurve(curveNo);
            if (data == nullptr || data->num < 1) return;
            clearKeys();
            appendCurveData(*data, duration);
            from_ = from;
            to_ = to;
            easeType_ = -1;
            playing_ = !keys_.empty();
            return;
        }
        clearKeys();
        easeType_ = curveNo == 0 ? kEaseLinear : curveNo - QVCurveData::kCurveCount;
        from_ = from;
        to_ = to;
        length_ = duration;
        playing_ = true;
        time_ = 0.0f;
    }

    void update(float dt) override {
        if (playing_ && isEase()) {
            if (time_ >= length_) playing_ = false;
            time_ += dt;
            if (time_ > length_) time_ = length_;
        }
        QVEnvelope::update(dt);
    }

    bool isPlaying() const override {
        if (isEase()) return playing_;
        return QVEnvelope::isPlaying();
    }

    // The progress from 0 (at from) to 1 (at to).
    float getProgress() const {
        if (time_ <= 0.0f) return 0.0f;
        if (isEase()) return calcEase(easeType_, time_, 0.0f, 1.0f, length_);
        return value_;
    }

    T getValue() const {
        const float p = getProgress();
        if constexpr (std::is_same_v<T, int>) {
            return static_cast<int>(static_cast<float>(to_ - from_) * p + static_cast<float>(from_));
        } else if constexpr (std::is_same_v<T, float>) {
            return from_ + (to_ - from_) * p;
        } else {
            // The vector forms are plain runs of floats.
            static_assert(sizeof(T) % sizeof(float) == 0 && std::is_trivially_copyable_v<T>);
            T out = from_;
            float* o = reinterpret_cast<float*>(&out);
            const float* a = reinterpret_cast<const float*>(&from_);
            const float* b = reinterpret_cast<const float*>(&to_);
            for (std::size_t c = 0; c < sizeof(T) / sizeof(float); ++c) o[c] = a[c] + (b[c] - a[c]) * p;
            return out;
        }
    }
    // The vector forms also write into the caller's value.
    T* getValue(T* out) const {
        *out = getValue();
        return out;
    }

    const T& getFrom() const { return from_; }
    const T& getTo() const { return to_; }
    int32_t getEaseType() const { return easeType_; }

private:
    // Compared unsigned: -1 (table curve) and every value above 30 select the
    // envelope value.
    bool isEase() const { return static_cast<uint32_t>(easeType_) <= static_cast<uint32_t>(kEaseLinear); }

    T from_{};
    T to_{};
    int32_t easeType_ = -1;
};

}  // namespace brisal
