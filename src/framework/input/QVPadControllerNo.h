#pragma once
// A pad controller that edits a number instead of moving a cursor: quantity
// pickers, sliders and option values. The value lives on whole steps between
// a minimum and a maximum.
#include <cstdint>

#include "framework/input/QVPadController.h"

namespace brisal {

class QVPadControllerNo : public QVPadController {
public:
    QVPadControllerNo();
    QVPadControllerNo(float value, float minimum, float maximum, float step, const char* label,
                      bool keepLabel);
    ~QVPadControllerNo() override;
    // -1 nothing, 0 decided, 1 cancelled, 2 changed.
    int animate(float dt) override;

    void resetNo();
    // Rounds value, minimum and maximum to whole steps, clamps the value and
    // lets left and right change it (flag 11 on with the label, flag 10 off).
    void setNoMinMax(float value, float minimum, float maximum, float step, const char* label,
                     bool keepLabel);
    // These truncate toward zero, unlike setNoMinMax.
    void setNoValue(float value);
    void setNoMin(float minimum);
    void setNoMax(float maximum);
    void clampNo();
    // Moves the value by delta steps (tenfold after a long hold); true when
    // it changed.
    bool changeNo(int32_t delta, bool wrap);

    float getNoValue() const { return value_; }
    float getNoMin() const { return minValue_; }
    float getNoMax() const { return maxValue_; }
    float getNoStep() const { return step_; }
    int32_t getNoIndex() const { return index_; }
    int32_t getNoMinIndex() const { return minIndex_; }
    int32_t getNoMaxIndex() const { return maxIndex_; }
    void setFastRepeat(bool on) { fastRepeat_ = on ? 1 : 0; }
    void setRepeatCount(int32_t count) { repeatCount_ = count; }

protected:
    uint8_t fastRepeat_ = 1;
    float minValue_ = 0;
    float maxValue_ = 1.0f;
    float value_ = 0;
    float step_ = 1.0f;
    int32_t minIndex_ = 0;
    int32_t maxIndex_ = 0;
    int32_t index_ = 0;
    int32_t fastThreshold_ = 10;
    int32_t repeatCount_ = 0;

private:
    // The repeat of a held key pair; false while the timer runs.
    bool repeatNo(float dt, bool fresh);
};

}  // namespace brisal
