// Movements a character's or camera's move slot runs frame by frame. The
// move waits of the event commands read the two flags every movement keeps:
// moving, and the pre-wait that ends once the time left falls to a set
// threshold.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/Vector.h"
#include "game/camera/UtilMove.h"

class MoveData {
public:
    MoveData() = default;
    MoveData(const MoveData&) = delete;
    MoveData& operator=(const MoveData&) = delete;
    virtual ~MoveData() = default;

    virtual void update(float dt) = 0;
    virtual void onStart() {}
    virtual void onStop() {}
    virtual float getSpeed() const { return 0.0f; }
    virtual void onArrive() {}
    virtual Vector4 getTargetRotation() const { return Vector4{0, 0, 0, 0}; }
    // Where the movement would be after dt more seconds; it changes nothing.
    virtual Vector4 peekPos(float dt) { return Vector4{0, 0, 0, 0}; }

    // The pre-wait ends once at most `t` seconds are left.
    void setWaitTime(float t) {
        preWaitTime = t;
        preWaitPending = 1;
    }
    bool isMoving() const { return moving != 0; }
    bool isPreWaitPending() const { return preWaitPending != 0; }
    const Vector4& getPosition() const { return position; }
    float getRemainingTime() const { return remainingTime; }

    // A circle around `centre` from `start`, turning by `turn` radians over
    // `time` seconds along the curve; null when it cannot be allocated.
    static MoveData* createSimpleCircle(const Vector4& centre, const Vector4& start, float turn, float time,
                                        std::int32_t curve);

protected:
    Vector4 position{0, 0, 0, 0};
    float remainingTime = 0.0f;
    std::uint8_t moving = 0;
    float preWaitTime = 0.0f;
    std::uint8_t preWaitPending = 0;
};

// A point carried around a fixed centre on a horizontal circle at constant
// height; the radius is taken from the present point each frame. The event
// camera orbits its eye around its target with it.
class MdSimpleCircle : public MoveData {
public:
    MdSimpleCircle(const Vector4& centre, const Vector4& start, float turn, float time, std::int32_t curve);

    void update(float dt) override;
    Vector4 peekPos(float dt) override;

private:
    Vector4 placeAt(float angle) const;

    Vector4 centre_;
    UtilMove<float> angle_;
};

// The slot that owns one movement at a time.
class Move {
public:
    // Deletes the movement held before.
    void setMoveData(MoveData* data) { data_.reset(data); }
    MoveData* getMoveData() const { return data_.get(); }
    void update(float dt) {
        if (data_) data_->update(dt);
    }

private:
    std::unique_ptr<MoveData> data_;
};
