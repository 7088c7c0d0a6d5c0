// A value moved from a start to an end value along an eased curve, after an
// optional delay. The owner calls update once a frame and reads `value`.
// update answers 0 while moving, 1 on the frame the move ends and 2 once it
// had already ended.
#pragma once

#include <cstdint>

#include "framework/model/QVCurve.h"

template <class T>
class UtilMove {
public:
    T from{};
    T to{};
    T value{};
    float remaining = 0.0f;

    void start(const T& startValue, const T& endValue, std::int32_t curveNo, float time, float delay) {
        value = startValue;
        from = startValue;
        to = endValue;
        remaining = time + delay;
        curve_.set(curveNo, startValue, endValue, time);
        // The eased progress stays 0 until the delay has passed.
        curve_.hold(delay);
        if (time <= 0.0f) value = endValue;
    }

    std::int32_t update(float dt) {
        if (remaining <= 0.0f) {
            finish();
            return 2;
        }
        if (remaining - dt <= 0.0f) {
            finish();
            return 1;
        }
        curve_.update(dt);
        if (curve_.isPlaying()) value = curve_.getValue();
        remaining -= dt;
        return 0;
    }

    bool isMoving() const { return remaining > 0.0f; }

    // The value after dt more seconds; the move is left as it was.
    T peek(float dt) {
        if (remaining <= 0.0f || remaining - dt <= 0.0f) return to;
        curve_.update(dt);
        const T v = curve_.isPlaying() ? curve_.getValue() : value;
        curve_.update(-dt);
        return v;
    }

private:
    class Curve : public brisal::QVCurve<T> {
    public:
        void hold(float delay) {
            this->time_ = -delay;
            this->playing_ = true;
        }
        void reset() {
            this->clearKeys();
            this->time_ = -1.0f;
            this->length_ = -1.0f;
            this->playing_ = false;
        }
    };

    void finish() {
        value = to;
        remaining = 0.0f;
        curve_.reset();
    }

    Curve curve_;
};
