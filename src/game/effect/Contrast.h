#pragma once
// A full-screen colour fade pass. A fade runs to its colour type over a time
// and is busy until that time has passed; the colour of a type comes from the
// fade table of the post effects (built later): headless the pass keeps the
// time and the target, which is what its callers read.
#include <cstdint>

class Contrast {
public:
    explicit Contrast(std::int32_t kind) : kind_(kind) {}

    // Starts a fade to the colour type over `seconds` (0: at once).
    void start(std::int32_t colorType, float seconds);
    void update(float dt);
    void render() {}
    bool isBusy() const { return elapsed_ < duration_; }
    std::int32_t getColorType() const { return colorType_; }
    std::int32_t getKind() const { return kind_; }
    // How far the running fade has come, 0..1.
    float getProgress() const { return duration_ > 0.0f ? (elapsed_ < duration_ ? elapsed_ / duration_ : 1.0f) : 1.0f; }
    std::uint32_t getStartCount() const { return starts_; }

private:
    std::int32_t kind_;
    std::int32_t colorType_ = -1;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    std::uint32_t starts_ = 0;
};
