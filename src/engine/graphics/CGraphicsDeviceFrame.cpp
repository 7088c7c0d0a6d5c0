// The device's frame: begin and end, reading a target back, and copies of
// texture rectangles into targets.
#include <algorithm>
#include <vector>

#include "engine/fs/IInputStream.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/DeviceObjectState.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

bool CGraphicsDevice::Begin(uint32_t clearFlags, uint32_t colour, float depth, uint32_t stencil) {
    CDisplayList* list = DisplayList();
    return list && list->BeginFrame(clearFlags, colour, depth, stencil);
}

void CGraphicsDevice::End(uint32_t flags) {
    CDisplayList* list = DisplayList();
    if (!list || list->topLevelIndex() < 0) return;
    list->EndFrame(flags);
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
