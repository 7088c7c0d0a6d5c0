#pragma once
// Key-frame envelope: keys of (value, seconds, segment type) evaluated once
// per frame into one float, with an optional loop and a fixed end value once
// the time has left the key range. Also home of the 31 built-in easings.
#include <cstdint>
#include <vector>

#include "framework/model/QVCurveData.h"

namespace brisal {

class QVEnvelope {
public:
    enum KeyType : int32_t {
        KEY_SPLINE = 0,
        KEY_LINEAR = 1,
        KEY_STEP = 2,
    };

    struct Key {
        float value;
        float time;
        int32_t type;
    };

    // Frames of key tables run at this rate.
    static constexpr float kFramesPerSecond = 60.0f;

    QVEnvelope() = default;
    QVEnvelope(const QVEnvelope&) = delete;
    QVEnvelope& operator=(const QVEnvelope&) = delete;
    virtual ~QVEnvelope();

    virtual void addKeyFrame(float value, int16_t frame, int32_t type);
    virtual void addKey(float value, float time, int32_t type);
    // Appends the entry's first num points (num 1..16; others are refused
    // with an assertion and change nothing).
    virtual void setCurveData(const QVCurveData::LinkerData& data);
    virtual void setLoop(bool loop) { loop_ = loop; }
    virtual void setEndValue(float value) { endValue_ = value; }
    virtual float getEnvValue() const { return value_; }
    virtual float getTime() const { return time_; }
    virtual float getLength() const { return length_; }
    // Value at a normalised position of the key range; changes nothing.
    virtual float getValueAtRate(float rate) const;
    virtual void update(float dt);
    virtual bool isPlaying() const { return !keys_.empty() && playing_; }
    virtual void clearKeys();

    void restart();
    bool isInRange(float t) const;
    float wrapTime(float t) const;
    float lerpKeys(uint32_t i, float t) const;
    float calcSpline(uint32_t i, float t) const;

    bool isLoop() const { return loop_; }
    bool isEnded() const { return ended_; }
    float getEndValue() const { return endValue_; }
    std::size_t getKeyCount() const { return keys_.size(); }
    const Key& getKey(std::size_t i) const { return keys_[i]; }

    // Easing `type` (0..30) at time t going from b (t = 0) to e (t = d).
    static float calcEase(int32_t type, float t, float b, float e, float d);
    static constexpr int32_t kEaseCount = 31;
    static constexpr int32_t kEaseLinear = 30;

protected:
    // Appends keys of a table entry with their frames scaled by `timeScale`
    // and takes its end value and loop flag; false for an unusable entry.
    bool appendCurveData(const QVCurveData::LinkerData& data, float timeScale);
    // Value of key i alone or linear towards key i+1 (equal times: key i).
    float segmentValue(uint32_t i, float t, bool& known) const;

    float value_ = 0.0f;
    float endValue_ = 0.0f;
    float length_ = 0.0f;
    float time_ = 0.0f;
    bool loop_ = false;
    bool playing_ = false;
    bool ended_ = false;
    std::vector<Key> keys_;
};

}  // namespace brisal
