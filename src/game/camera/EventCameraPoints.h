// What event object references read of a camera: its numbered points (point
// 0 the position, point 1 the target of the main camera) and the kind of its
// controller. The camera
// executor answers the camera query with an object of this kind.
#pragma once

#include <cstdint>

#include "engine/math/Vector.h"

class EventCameraPoints {
public:
    virtual ~EventCameraPoints() = default;
    // False when the camera has no such point.
    virtual bool getPoint(std::int32_t point, Vector4& out) const = 0;
    // The kind of the controller steering the camera; -1 without one.
    virtual std::int32_t getControllerKind() const { return -1; }
};
