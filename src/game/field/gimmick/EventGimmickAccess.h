// What event object references read of a field gimmick; the field's element
// executor answers the gimmick query with an object of this kind.
#pragma once

#include "engine/math/Vector.h"

class EventGimmickAccess {
public:
    virtual ~EventGimmickAccess() = default;
    virtual Vector4 getEventPosition() const = 0;
    virtual float getEventYaw() const = 0;
};
