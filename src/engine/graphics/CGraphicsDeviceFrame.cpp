// The device's frame: begin and end, reading a target back, and copies of
// texture rectangles into targets.
#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/fs/IInputStream.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/BuiltinShaders.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CGraphicsDeviceDisplay.h"
#include "engine/graphics/EngineFormat.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/DeviceObjectState.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"
#include "platform/Window.h"

namespace vexa {

bool CGraphicsDevice::Begin(uint32_t clearFlags, uint32_t colour, float depth, uint32_t stencil) {
    CDisplayList* list = DisplayList();
    if (!list || list->topLevelIndex() >= 0) return false;
    // The GPU keeps a log of frames and may be told to refuse them.
    if (!gpu_->beginFrame(clearFlags, colour, depth, stencil)) return false;
    return list->BeginFrame(clearFlags, colour, depth, stencil);
}

void CGraphicsDevice::End(uint32_t flags) {
    CDisplayList* list = DisplayList();
    if (!list || list->topLevelIndex() < 0) return;
    DrawFrameOverlays();
    ResolveToBackBuffer();
    list->EndFrame(flags);
    gpu_->endScene(int32_t(flags));
    gpu_->endFrame();
}

CRenderSurface* CGraphicsDevice::GetRenderTarget(uint32_t index) const {
    const CDisplayList* list = DisplayList();
    return list && index < list->GetColorTargetCount() ? list->TopColor(index) : nullptr;
}

uint32_t CGraphicsDevice::ReadRenderTarget(IOutputStream* stream, uint32_t index, uint32_t rowBytes) {
    CDisplayList* list = DisplayList();
    CRenderSurface* target = GetRenderTarget(index);
    if (!list || !target || !stream || rowBytes == 0) return 0;
    auto* source = dynamic_cast<platform::GpuTexture*>(target->resource());
    if (!source) return 0;
    // The target holds what was drawn only once every command recorded so
    // far has been played and executed.
    list->FlushCommands(true);
    list->ExecutePending(list->resultSlotsWritten());

    platform::GpuTextureDesc d;
    d.width = target->width();
    d.height = target->height();
    d.format = source->desc().format;
    d.usage = platform::GpuUsageStaging;
    d.cpuAccess = platform::GpuCpuRead;
    platform::GpuTexture* staging = nullptr;
    int32_t hr = gpu_->createTexture(d, nullptr, &staging);
    if (hr != platform::GPU_OK) {
        ReportError(hr);
        return 0;
    }
    const uint32_t level = target->view() ? target->view()->desc().firstLevel : 0;
    platform::GpuContext* ctx = gpu_->immediateContext();
    platform::GpuMapped mapped;
    {
        CContextLockGuard guard(ObjectState());
        ctx->copySubresourceRegion(staging, 0, 0, 0, 0, source, level, nullptr);
        hr = ctx->map(staging, 0, platform::GpuMapRead, &mapped);
    }
    if (hr != platform::GPU_OK) {
        ReportError(hr);
        staging->release();
        return 0;
    }
    const uint32_t copied = std::min(mapped.rowPitch, rowBytes);
    const std::vector<uint8_t> zeros(rowBytes - copied, 0);
    const auto* bytes = static_cast<const uint8_t*>(mapped.bytes);
    for (uint32_t y = 0; y < d.height; ++y) {
        stream->Write(bytes + size_t(y) * mapped.rowPitch, 0, copied);
        if (!zeros.empty()) stream->Write(zeros.data(), 0, zeros.size());
    }
    {
        CContextLockGuard guard(ObjectState());
        ctx->unmap(staging, 0);
    }
    staging->release();
    return rowBytes * d.height;
}

void CGraphicsDevice::CopyToRenderTarget(uint32_t index, const SRect* destination, CTexture* texture,
                                         const SRect* source) {
    if (CDisplayList* list = DisplayList(); list && texture)
        list->CopyToRenderTarget(index, destination, &texture->body, source);
}

void CGraphicsDevice::CopyToBackBuffer(const SRect* destination, CTexture* texture, const SRect* source) {
    if (CDisplayList* list = DisplayList(); list && texture)
        list->CopyToBackBuffer(destination, &texture->body, source);
}

}  // namespace vexa

namespace vexa {

void CGraphicsDevice::ResolveToBackBuffer() {
    Display& d = *display_;
    CDisplayList* list = d.list.get();
    if (!list || !d.offscreen || !d.backBuffer || d.colorTarget == d.backBuffer->Surface(0)) return;
    CRenderSurface* back = d.backBuffer->Surface(0);
    if (!list->PushColorTargets(&back, 1, true, 0, 0)) return;
    if (!list->BeginImmediate()) {
        list->PopRenderTargets(0);
        return;
    }
    list->SetBlendEnable(0, false);
    list->SetAlphaTestEnable(false);
    const SLetterbox box = BackBufferLetterbox();
    if (borderFlag) {
        list->SetImmediatePixelMode(0, nullptr);
        const float none[4] = {};
        for (const int32_t* bar : box.bars) list->DrawImmediateRectInt(bar, none, 0, 0);
    }
    CPixelShader* gammaShader = d.builtinPixelShaders[kGammaPixelShaderEntry];
    list->SetImmediatePixelMode(kCallerPixelShaderEntry, gammaShader);
    if (gammaShader) {
        const uint32_t location = gammaShader->FindParameter("gamma", nullptr, 0);
        const float gamma = d.current.windowed ? d.gamma : 1.0f;
        if (location) list->SetShaderConstants(1, location, &gamma, 1);
    }
    list->SetTextureWithSampler(4, 0, &d.offscreen->body);
    const float image[4] = {box.left, box.top, box.right, box.bottom};
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    list->DrawImmediateRect(image, uv, 0xFFFFFFFFu, 0.0f);
    list->EndImmediate();
    list->PopRenderTargets(0);
}

bool CGraphicsDevice::SetBackBufferSRGB(int32_t sRGB) {
    Display& d = *display_;
    CDisplayList* list = d.list.get();
    if (!d.swapChain || !list || list->topLevelIndex() >= 0) return false;
    // Nothing recorded may still name the targets about to go.
    list->FlushCommands(true);
    list->ExecutePending(list->resultSlotsWritten());
    list->SetFrameTargets(nullptr, d.depthTarget, nullptr);
    list->executor()->SetFrameTargets(nullptr, d.depthTarget, nullptr);
    d.colorTarget = nullptr;
    gpu_->immediateContext()->clearState();
    if (d.offscreen) d.offscreen->Release();
    d.offscreen = nullptr;
    if (d.backBuffer) d.backBuffer->Release();
    d.backBuffer = nullptr;
    DestroyPending();

    const bool on = sRGB == 1;
    const uint32_t ms = uint32_t(std::clamp(d.display.multisampleIndex, 0, 2));
    const platform::GpuSwapChainDesc& sc = d.swapChain->desc();
    const EngineFormatInfo f = GetEngineFormat(1);
    int32_t hr = d.swapChain->resizeBuffers(sc.bufferCount, sc.width, sc.height, on ? f.targetSrgb : f.target,
                                            d.current.swapChainFlags);
    platform::GpuTexture* buffer = nullptr;
    if (hr == platform::GPU_OK) hr = d.swapChain->getBuffer(&buffer);
    if (hr != platform::GPU_OK) {
        ReportError(hr);
        return false;
    }
    d.backBuffer = WrapRenderTexture(sc.width, sc.height, 1, ms, on, buffer);
    buffer->release();
    if (!d.backBuffer) return false;
    const uint32_t w = uint32_t(d.display.width), h = uint32_t(d.display.height);
    if (w != sc.width || h != sc.height || d.current.forceOffscreen) {
        d.offscreen = CreateRenderTexture(w, h, 1, 1, ms, on);
        if (!d.offscreen) return false;
        d.colorTarget = d.offscreen->Surface(0);
    } else {
        d.colorTarget = d.backBuffer->Surface(0);
    }
    list->SetFrameTargets(d.colorTarget, d.depthTarget, d.backBuffer->Surface(0));
    list->executor()->SetFrameTargets(d.colorTarget, d.depthTarget, d.backBuffer->Surface(0));
    d.display.sRGB = on ? 1 : 0;
    return true;
}

namespace {
std::atomic<platform::WindowProc> g_previousProc{nullptr};
}  // namespace

intptr_t CGraphicsDevice::WindowProc(platform::WindowObject* window, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam) {
    CGraphicsDevice* device = Get();
    if (message == platform::WM_ACTIVATEAPP && device && device->display_->swapChain &&
        !device->display_->current.windowed) {
        if (wParam & 0xFFFF) {
            platform::showWindow(window, platform::SW_RESTORE);
            device->display_->swapChain->setFullscreenState(true);
        } else {
            platform::showWindow(window, platform::SW_MINIMIZE);
        }
    }
    const platform::WindowProc previous = g_previousProc.load();
    return previous ? previous(window, message, wParam, lParam)
                    : platform::defWindowProc(window, message, wParam, lParam);
}

bool HookDeviceWindow(platform::WindowObject* window) {
    if (!window || g_previousProc.load()) return false;
    intptr_t previous = 0;
    if (!platform::setWindowLongPtr(window, platform::GWLP_WNDPROC,
                                    reinterpret_cast<intptr_t>(&CGraphicsDevice::WindowProc), &previous))
        return false;
    g_previousProc = reinterpret_cast<platform::WindowProc>(previous);
    return true;
}

void UnhookDeviceWindow(platform::WindowObject* window) {
    const platform::WindowProc previous = g_previousProc.exchange(nullptr);
    if (window && previous)
        platform::setWindowLongPtr(window, platform::GWLP_WNDPROC, reinterpret_cast<intptr_t>(previous));
}

}  // namespace vexa
