// The battle HUD's fatal drive part as the fatal drive manager sees it: the
// button prompt and the charge gauge drawn as a turn of up to 360 degrees.
// The neutral base keeps the values so the manager works without a HUD
// (tests derive and record).
#pragma once

#include <algorithm>

class BtlHudFatalDrive {
public:
    virtual ~BtlHudFatalDrive() = default;

    virtual void open() {}
    virtual void close() {}
    virtual void setVisibleButton(bool visible) { buttonVisible = visible; }
    // The gauge is held to 0..1 and drawn as an angle of gauge x 360.
    virtual void setChargeGauge(float rate) { gauge = std::clamp(rate, 0.0f, 1.0f); }
    float getGaugeAngle() const { return gauge * 360.0f; }

    bool buttonVisible = false;
    float gauge = 0.0f;
};
