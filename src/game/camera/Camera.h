// The game camera and its controllers. A camera runs one active controller
// at a time; switching to another type carries the eye and target over.
// Controllers of the manual (1) and battle follow (7) types hold two
// sub-objects whose busy flags tell that a camera performance still runs.
#pragma once

#include <cstdint>
#include <memory>

class CameraC {
public:
    // A part of a controller that runs a camera performance.
    struct BusyPart {
        bool busy = false;
    };

    explicit CameraC(std::int32_t type);
    virtual ~CameraC();
    CameraC(const CameraC&) = delete;
    CameraC& operator=(const CameraC&) = delete;

    std::int32_t getType() const { return type_; }
    // Starts from an eye and target (those of the controller it replaces).
    virtual void start(const float fromEye[3], const float fromTarget[3]);
    virtual void update(float dt) { (void)dt; }
    // Null when the controller has no such part.
    BusyPart* getBusyPart(std::int32_t i) const { return i >= 0 && i < 2 ? parts_[i].get() : nullptr; }
    void setBusyPart(std::int32_t i, bool present);

    float eye[3] = {0.0f, 0.0f, 0.0f};
    float target[3] = {0.0f, 0.0f, 0.0f};

private:
    std::int32_t type_;
    std::unique_ptr<BusyPart> parts_[2];
};

namespace CameraCMgr {
enum Type : std::int32_t {
    kDebug = 0,
    kManual = 1,
    kFollow = 2,
    kFollowDir = 3,
    kPreset = 4,
    kFieldMap2 = 5,
    kCostume = 6,
    kBtlFollow = 7,
    kBtlFree = 8,
    kTypeCount = 9,
};
// A new controller of the type; null (and an assertion) for another type.
CameraC* createCameraC(std::int32_t type);
}  // namespace CameraCMgr

class Camera {
public:
    Camera();
    virtual ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Replaces the active controller by a new one of the type unless it
    // already has that type; the new one starts from the old eye and target.
    virtual CameraC* changeCameraC(std::int32_t type);
    CameraC* getCameraC() const { return active_.get(); }
    std::int32_t getCameraCType() const { return active_ ? active_->getType() : -1; }
    void update(float dt);

    // The queue of camera event commands of the last executor in the chain.
    void pushCommand() { ++queuedCommands_; }
    void clearCommandQueue() { queuedCommands_ = 0; }
    std::int32_t getQueuedCommands() const { return queuedCommands_; }
    void setFov(float fov) { fov_ = fov; }
    float getFov() const { return fov_; }

private:
    std::unique_ptr<CameraC> active_;
    std::int32_t queuedCommands_ = 0;
    float fov_ = 0.7853982f;
};
