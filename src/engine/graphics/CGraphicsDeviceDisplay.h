#pragma once
// The device's display state: settings, swap chain, targets, frame queries
// and usage totals. Only the device's own files include this.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/CDebugHud.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CQueryRings.h"
#include "engine/graphics/CRenderSurface.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

struct CGraphicsDevice::Display {
    S_DEVICE_DESC desc;
    S_DISPLAY_SETTING display;
    S_DEVICE_SETTING current;
    S_DEVICE_SETTING working;
    platform::GpuSwapChain* swapChain = nullptr;
    uint32_t quality[3] = {0, 0, 0};
    float refreshRate = 60.0f;
    float gamma = 1.0f;
    platform::WindowObject* hookedWindow = nullptr;  // its procedure is the device's

    CTexture* backBuffer = nullptr;
    CTexture* offscreen = nullptr;
    CTexture* depthTexture = nullptr;
    CRenderSurface* depthSurface = nullptr;  // a depth target without shader access, counted
    CRenderSurface* colorTarget = nullptr;         // owned by one of the textures above
    CRenderSurface* depthTarget = nullptr;
    platform::GpuSamplerState* sampler = nullptr;
    // Immediate drawing's built-in shaders (entry 5 stays empty) and
    // declaration, handed to every display list's contexts.
    CVertexShader* builtinVertexShader = nullptr;
    CPixelShader* builtinPixelShaders[10] = {};
    CVertexDeclaration* builtinDeclaration = nullptr;

    // Frame timing: sets of {begin, end, disjoint}.
    std::vector<platform::GpuQuery*> frameQueries;
    std::vector<uint8_t> setIssued;
    uint32_t querySets = 0;
    uint32_t currentSet = 0;
    float gpuFrameTime = 0;
    CQueryRings rings;

    std::unique_ptr<CDisplayList> list;
    std::unique_ptr<CDebugHud> hud;  // made on first use
    CDebugTextWriter hudWriter;
    SDebugInput hudInput;
    // Textures whose last reference went while recorded commands may still
    // name them: destroyed once the frame has been played and executed.
    std::vector<CTexture*> pending;
    // Buffers likewise, each with the call that destroys it.
    struct SPendingObject {
        void* object;
        void (*destroy)(void*);
    };
    std::vector<SPendingObject> pendingObjects;

    std::chrono::steady_clock::time_point lastPresent{};
    double presentSeconds = 0;
    float frameIntervalMs = 0;
    uint32_t commandBytesPeak = 0;
};

// Puts the device's window procedure in front of the window's own (once per
// process); false when the window cannot take it.
bool HookDeviceWindow(platform::WindowObject* window);
void UnhookDeviceWindow(platform::WindowObject* window);

}  // namespace vexa
