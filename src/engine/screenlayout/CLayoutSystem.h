#pragma once
// The root object of the screen-layout engine: one per process, reachable
// through a global pointer. It holds the layout shader, the screen size and
// the eight layout cameras the shader and the layout objects read.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/screenlayout/DrawJobCreators.h"

namespace vexa {

class CGraphicsDevice;
class IMemoryAllocator;

namespace scl {

class CLayoutShader;

// One layout camera: its projection kind (0 perspective, 1 orthographic in
// layout pixels) and the view size it projects.
struct SLayoutCamera {
    std::uint32_t projectionKind = 1;
    std::uint32_t viewWidth = 1920;
    std::uint32_t viewHeight = 1080;
};

class CLayoutSystem : public CResource {
public:
    static constexpr std::uint32_t kCameraCount = 8;

    // Null while another system exists.
    static CLayoutSystem* Create(CGraphicsDevice* device, CLayoutShader* shader, IMemoryAllocator* allocator,
                                 std::uint32_t systemParameter);
    static CLayoutSystem* GetInstance();
    static CLayoutSystem* Get() { return GetInstance(); }

    ~CLayoutSystem() override;
    void Destroy() override;
    // Drops everything held and clears the global pointer.
    void Terminate();

    SLayoutCamera* GetCamera(std::uint32_t i) { return i < kCameraCount ? &cameras_[i] : nullptr; }
    void InitCameras();
    void SetCamera(std::uint32_t i, std::uint32_t kind, std::uint32_t width, std::uint32_t height);
    void GetCameraTargetSize(std::uint32_t i, std::uint32_t* width, std::uint32_t* height) const;

    // The size of the screen the layouts are shown on; the framework sets
    // it from the device's back buffer.
    void SetScreenSize(std::uint32_t width, std::uint32_t height);
    void GetScreenSize(std::uint32_t* width, std::uint32_t* height) const;

    // Named draw-job creators, enabled at creation with the system's
    // allocator for jobs.
    SDrawJobRegistry& jobRegistry() { return jobs_; }

    CGraphicsDevice* device() const { return device_; }
    CLayoutShader* shader() const { return shader_; }
    IMemoryAllocator* allocator() const { return allocator_; }
    std::uint32_t systemParameter() const { return systemParameter_; }

private:
    CLayoutSystem() = default;

    CGraphicsDevice* device_ = nullptr;
    CLayoutShader* shader_ = nullptr;  // holds a reference
    IMemoryAllocator* allocator_ = nullptr;
    std::uint32_t systemParameter_ = 0;
    SLayoutCamera cameras_[kCameraCount];
    std::uint32_t screenWidth_ = 0, screenHeight_ = 0;
    SDrawJobRegistry jobs_;
};

}  // namespace scl
}  // namespace vexa
