// The 31 built-in easings, in this system's own numbering. Every form takes
// (t, b, e, d) with e the end value; k = e - b is the change.
#include <cmath>

#include "framework/model/QVEnvelope.h"

namespace brisal {

namespace {

using EaseFunc = float (*)(float t, float b, float e, float d);

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kBackS1 = 1.70158f;     // overshoot
constexpr float kBackS2 = 2.70158f;     // overshoot + 1
constexpr float kBackIo1 = 2.5949094f;  // overshoot x 1.525
constexpr float kBackIo2 = 3.5949094f;

float half(float t, float d) { return t / (d * 0.5f); }

float sineIn(float t, float b, float e, float d) {
    const float k = e - b;
    return k - std::cos(t / d * kHalfPi) * k + b;
}
float sineOut(float t, float b, float e, float d) { return std::sin(t / d * kHalfPi) * (e - b) + b; }
float sineInOut(float t, float b, float e, float d) {
    return b - (std::cos(kPi * t / d) - 1.0f) * ((e - b) / 2.0f);
}

float quadIn(float t, float b, float e, float d) {
    const float u = t / d;
    return (e - b) * u * u + b;
}
float quadOut(float t, float b, float e, float d) {
    const float u = t / d;
    return b - (e - b) * u * (u - 2.0f);
}
float quadInOut(float t, float b, float e, float d) {
    const float h = (e - b) / 2.0f;
    const float w = half(t, d);
    if (w < 1.0f) return h * w * w + b;
    const float v = w - 1.0f;
    return b - ((v - 2.0f) * v - 1.0f) * h;
}

float cubicIn(float t, float b, float e, float d) {
    const float u = t / d;
    return (e - b) * u * u * u + b;
}
float cubicOut(float t, float b, float e, float d) {
    const float v = t / d - 1.0f;
    return (v * v * v + 1.0f) * (e - b) + b;
}
float cubicInOut(float t, float b, float e, float d) {
    const float h = (e - b) / 2.0f;
    const float w = half(t, d);
    if (w < 1.0f) return h * w * w * w + b;
    const float v = w - 2.0f;
    return (v * v * v + 2.0f) * h + b;
}

float quartIn(float t, float b, float e, float d) {
    const float u = t / d;
    return (e - b) * u * u * u * u + b;
}
float quartOut(float t, float b, float e, float d) {
    const float v = t / d - 1.0f;
    return b - (v * v * v * v - 1.0f) * (e - b);
}
float quartInOut(float t, float b, float e, float d) {
    const float h = (e - b) / 2.0f;
    const float w = half(t, d);
    if (w < 1.0f) return h * w * w * w * w + b;
    const float v = w - 2.0f;
    return b - (v * v * v * v - 2.0f) * h;
}

float quintIn(float t, float b, float e, float d) {
    const float u = t / d;
    return (e - b) * u * u * u * u * u + b;
}
float quintOut(float t, float b, float e, float d) {
    const float v = t / d - 1.0f;
    return (v * v * v * v * v + 1.0f) * (e - b) + b;
}
float quintInOut(float t, float b, float e, float d) {
    const float h = (e - b) / 2.0f;
    const float w = half(t, d);
    if (w < 1.0f) return h * w * w * w * w * w + b;
    const float v = w - 2.0f;
    return (v * v * v * v * v + 2.0f) * h + b;
}

float expoIn(float t, float b, float e, float d) {
    if (t == 0.0f) return b;
    return std::pow(2.0f, 10.0f * (t / d - 1.0f)) * (e - b) + b;
}
float expoOut(float t, float b, float e, float d) {
    const float k = e - b;
    if (t == d) return k + b;
    return (1.0f - std::pow(2.0f, -10.0f * t / d)) * k + b;
}
float expoInOut(float t, float b, float e, float d) {
    const float k = e - b;
    if (t == 0.0f) return b;
    if (t == d) return b + k;
    const float h = k / 2.0f;
    const float w = half(t, d);
    if (w < 1.0f) return std::pow(2.0f, 10.0f * (w - 1.0f)) * h + b;
    return (2.0f - std::pow(2.0f, -10.0f * (w - 1.0f))) * h + b;
}

float circIn(float t, float b, float e, float d) {
    const float u = t / d;
    return b - (std::sqrt(1.0f - u * u) - 1.0f) * (e - b);
}
float circOut(float t, float b, float e, float d) {
    const float v = t / d - 1.0f;
    return std::sqrt(1.0f - v * v) * (e - b) + b;
}
float circInOut(float t, float b, float e, float d) {
    const float h = (e - b) / 2.0f;
    const float w = half(t, d);
    if (w < 1.0f) return b - (std::sqrt(1.0f - w * w) - 1.0f) * h;
    const float v = w - 2.0f;
    return (std::sqrt(1.0f - v * v) + 1.0f) * h + b;
}

float backIn(float t, float b, float e, float d) {
    const float u = t / d;
    return (e - b) * u * u * (kBackS2 * u - kBackS1) + b;
}
float backOut(float t, float b, float e, float d) {
    const float v = t / d - 1.0f;
    return (v * v * (kBackS2 * v + kBackS1) + 1.0f) * (e - b) + b;
}
float backInOut(float t, float b, float e, float d) {
    const float h = (e - b) / 2.0f;
    const float w = half(t, d);
    if (w < 1.0f) return (kBackIo2 * w - kBackIo1) * w * w * h + b;
    const float v = w - 2.0f;
    return ((kBackIo2 * v + kBackIo1) * v * v + 2.0f) * h + b;
}

float elasticIn(float t, float b, float e, float d) {
    const float k = e - b;
    if (t == 0.0f) return b;
    const float u = t / d;
    if (u == 1.0f) return b + k;
    const float p = 0.3f * d;
    const float s = p / 4.0f;
    return b - std::sin(((u - 1.0f) * d - s) * kTwoPi / p) * std::pow(2.0f, 10.0f * (u - 1.0f)) * k;
}
float elasticOut(float t, float b, float e, float d) {
    const float k = e - b;
    if (t == 0.0f) return b;
    const float u = t / d;
    if (u == 1.0f) return b + k;
    const float p = 0.3f * d;
    const float s = p / 4.0f;
    return std::sin((u * d - s) * kTwoPi / p) * std::pow(2.0f, -10.0f * u) * k + k + b;
}
float elasticInOut(float t, float b, float e, float d) {
    const float k = e - b;
    if (t == 0.0f) return b;
    const float w = t / (0.5f * d);
    if (w == 2.0f) return b + k;
    const float p = 0.45f * d;
    const float s = p / 4.0f;
    const float v = w - 1.0f;
    const float a = std::sin((v * d - s) * kTwoPi / p);
    if (w < 1.0f) return b - a * std::pow(2.0f, 10.0f * v) * k * 0.5f;
    return a * std::pow(2.0f, -10.0f * v) * k * 0.5f + k + b;
}

float bounceOut(float t, float b, float e, float d) {
    const float k = e - b;
    float u = t / d;
    if (u < 0.36363637f) return 7.5625f * u * u * k + b;
    if (u < 0.72727275f) {
        u -= 0.54545456f;
        return (7.5625f * u * u + 0.75f) * k + b;
    }
    if (u < 0.90909094f) {
        u -= 0.8181818f;
        return (7.5625f * u * u + 0.9375f) * k + b;
    }
    u -= 0.95454544f;
    return (7.5625f * u * u + 0.984375f) * k + b;
}
float bounceIn(float t, float b, float e, float d) {
    const float k = e - b;
    return k - bounceOut(d - t, 0.0f, k, d) + b;
}
float bounceInOut(float t, float b, float e, float d) {
    const float k = e - b;
    if (t < d / 2.0f) return (k - bounceOut(d - 2.0f * t, 0.0f, k, d)) * 0.5f + b;
    return bounceOut(2.0f * t - d, 0.0f, k, d) * 0.5f + k * 0.5f + b;
}

float linear(float t, float b, float e, float d) { return (e - b) * t / d + b; }

constexpr EaseFunc kEases[QVEnvelope::kEaseCount] = {
    sineIn,     sineOut,    sineInOut,    quadIn,     quadOut,   quadInOut,   cubicIn,    cubicOut,
    cubicInOut, quartIn,    quartOut,     quartInOut, quintIn,   quintOut,    quintInOut, expoIn,
    expoOut,    expoInOut,  circIn,       circOut,    circInOut, backIn,      backOut,    backInOut,
    elasticIn,  elasticOut, elasticInOut, bounceIn,   bounceOut, bounceInOut, linear,
};

}  // namespace

float QVEnvelope::calcEase(int32_t type, float t, float b, float e, float d) {
    // Callers pass 0..30; anything else would index past the table.
    if (type < 0 || type >= kEaseCount) return b;
    return kEases[type](t, b, e, d);
}

}  // namespace brisal
