#include "engine/core/Random.h"

#include <algorithm>
#include <random>

namespace {

// Built on first use, so a static initialiser elsewhere that draws before
// this file's initialisers ran still gets the sequence of seed 5489.
std::mt19937& generator() {
    static std::mt19937 g(5489u);
    return g;
}

int draw() { return static_cast<int>(generator()() % 32768u); }

// 1/32767 rounded to single precision.
constexpr float kUnit = 1.0f / 32767.0f;
constexpr float kRangeEpsilon = 0.0001f;

}  // namespace

void randSeed(uint32_t seed) { generator().seed(seed); }

int randRaw() { return draw(); }

int randMod(int n) {
    if (n == 0) return 0;
    return draw() % n;
}

int randOneTo(int n) {
    if (n == 0) return 0;
    return draw() % n + 1;
}

int randRange(int a, int b) {
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    if (lo == hi) return hi;
    // The span is taken in 64 bits: hi - lo + 1 overflows 32 bits for spans
    // near the whole int range, and r is below any such span anyway.
    const int64_t span = static_cast<int64_t>(hi) - lo + 1;
    return static_cast<int>(lo + draw() % span);
}

int randPlusMinus(int n) {
    const int64_t span = 2 * static_cast<int64_t>(n) + 1;  // odd, never 0
    return static_cast<int>(draw() % span - n);
}

bool randPercent(int p) { return draw() % 100 < p; }

float randF(float f) { return static_cast<float>(draw()) * kUnit * f; }

float randRangeF(float a, float b) {
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    if (lo == hi) return hi;
    return (hi + kRangeEpsilon - lo) * (static_cast<float>(draw()) * kUnit) + lo;
}

float randPlusMinusF(float f) { return static_cast<float>(draw()) * kUnit * (f + f) - (f + kRangeEpsilon); }
