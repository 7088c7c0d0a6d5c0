// Textures made in memory: render textures with a surface per level, plain
// 2D textures for CPU writes, wrappers around existing GPU textures and
// depth surfaces; and their destruction with the usage totals.
#include <algorithm>

#include "engine/graphics/CGraphicsDeviceDisplay.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/EngineFormat.h"
#include "engine/graphics/GraphicsErrorText.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

constexpr uint32_t kTextureSampleCounts[3] = {1, 2, 4};

platform::GpuView* shaderView(platform::GpuDevice* gpu, platform::GpuResource* resource, uint32_t format,
                              uint32_t levels, bool multisampled) {
    if (!format) return nullptr;
    platform::GpuViewDesc d;
    d.format = format;
    d.dimension = multisampled ? platform::GpuViewDimension::Texture2DMS : platform::GpuViewDimension::Texture2D;
    d.levelCount = multisampled ? 1 : levels;
    platform::GpuView* view = nullptr;
    return gpu->createShaderView(resource, &d, &view) == platform::GPU_OK ? view : nullptr;
}

platform::GpuView* targetView(platform::GpuDevice* gpu, platform::GpuResource* resource, uint32_t format,
                              uint32_t level, bool depth, bool multisampled, int32_t* error) {
    platform::GpuViewDesc d;
    d.format = format;
    d.dimension = multisampled ? platform::GpuViewDimension::Texture2DMS : platform::GpuViewDimension::Texture2D;
    d.firstLevel = level;
    platform::GpuView* view = nullptr;
    const int32_t hr = depth ? gpu->createDepthView(resource, &d, &view) : gpu->createTargetView(resource, &d, &view);
    if (hr != platform::GPU_OK) {
        *error = hr;
        return nullptr;
    }
    return view;
}

}  // namespace

CTexture* CGraphicsDevice::CreateRenderTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t format,
                                               uint32_t multisampleIndex, bool sRGB) {
    const EngineFormatInfo info = GetEngineFormat(format);
    if (!info.resource || !width || !height || multisampleIndex > 2) return nullptr;
    levels = std::max(1u, levels);
    const bool depth = IsDepthEngineFormat(format);
    const bool multisampled = multisampleIndex > 0;
    platform::GpuTextureDesc td;
    td.width = width;
    td.height = height;
    td.mipLevels = levels;
    td.format = info.resource;
    td.sampleCount = kTextureSampleCounts[multisampleIndex];
    const uint32_t quality = display_->quality[multisampleIndex];
    td.sampleQuality = quality == 0xFFFFFFFFu ? 0 : quality;
    td.bindFlags = platform::GpuBindShaderResource | (depth ? platform::GpuBindDepthStencil : platform::GpuBindRenderTarget);
    platform::GpuTexture* texture = nullptr;
    int32_t hr = gpu_->createTexture(td, nullptr, &texture);
    if (hr != platform::GPU_OK) {
        ReportError(hr);
        return nullptr;
    }
    // Depth targets are sampled through a copy of their own.
    platform::GpuTexture* copy = nullptr;
    if (depth) {
        platform::GpuTextureDesc cd = td;
        cd.sampleCount = 1;
        cd.sampleQuality = 0;
        cd.bindFlags = platform::GpuBindShaderResource;
        hr = gpu_->createTexture(cd, nullptr, &copy);
        if (hr != platform::GPU_OK) {
            ReportError(hr);
            texture->release();
            return nullptr;
        }
    }
    platform::GpuResource* readable = copy ? copy : texture;
    const bool both = (display_->desc.keepBothViews & 1) != 0;
    const bool viewMultisampled = multisampled && !copy;
    platform::GpuView* linear = nullptr;
    platform::GpuView* srgb = nullptr;
    if (both || !sRGB || !info.viewSrgb) linear = shaderView(gpu_, readable, info.view, levels, viewMultisampled);
    if ((both || sRGB) && info.viewSrgb) srgb = shaderView(gpu_, readable, info.viewSrgb, levels, viewMultisampled);
    auto* t = new CTexture(this, texture, linear, srgb, width, height, format, levels, sRGB && info.viewSrgb, false, 0);
    t->readableCopy = copy;
    if ((!linear && !srgb)) {
        ReportError(platform::GPU_E_FAIL);
        t->~CTexture();
        ::operator delete(t);
        return nullptr;
    }
    const uint32_t targetFormat = sRGB && info.targetSrgb ? info.targetSrgb : info.target;
    for (uint32_t level = 0; level < levels; ++level) {
        platform::GpuView* view = targetView(gpu_, texture, targetFormat, level, depth, multisampled, &hr);
        if (!view) {
            ReportError(hr);
            t->~CTexture();
            ::operator delete(t);
            return nullptr;
        }
        t->surfaces.push_back(std::make_unique<CRenderSurface>(view, format));
        t->surfaces.back()->SetOwner(t, sRGB);
        view->release();
    }
    AddUsage(DeviceUsage::DynamicTexture, int64_t(t->GetByteSize()));
    return t;
}

CTexture* CGraphicsDevice::CreateTexture2D(uint32_t width, uint32_t height, uint32_t levels, uint32_t format,
                                           uint32_t usage) {
    const EngineFormatInfo info = GetEngineFormat(format);
    if (!info.resource || !width || !height) return nullptr;
    levels = std::max(1u, levels);
    const bool dynamic = usage == 1;
    platform::GpuTextureDesc td;
    td.width = width;
    td.height = height;
    td.mipLevels = levels;
    td.format = info.resource;
    td.usage = dynamic ? platform::GpuUsageDynamic : platform::GpuUsageDefault;
    td.cpuAccess = dynamic ? platform::GpuCpuWrite : 0;
    td.bindFlags = platform::GpuBindShaderResource;
    platform::GpuTexture* texture = nullptr;
    const int32_t hr = gpu_->createTexture(td, nullptr, &texture);
    if (hr != platform::GPU_OK) {
        ReportError(hr);
        return nullptr;
    }
    platform::GpuView* linear = shaderView(gpu_, texture, info.view, levels, false);
    platform::GpuView* srgb =
        (display_->desc.keepBothViews & 1) && info.viewSrgb ? shaderView(gpu_, texture, info.viewSrgb, levels, false)
                                                            : nullptr;
    auto* t = new CTexture(this, texture, linear, srgb, width, height, format, levels, false, dynamic, 0);
    if (!linear) {
        ReportError(platform::GPU_E_FAIL);
        t->~CTexture();
        ::operator delete(t);
        return nullptr;
    }
    AddUsage(dynamic ? DeviceUsage::DynamicTexture : DeviceUsage::StaticTexture, int64_t(t->GetByteSize()));
    return t;
}

CTexture* CGraphicsDevice::WrapRenderTexture(uint32_t width, uint32_t height, uint32_t format,
                                             uint32_t multisampleIndex, bool sRGB, platform::GpuTexture* existing) {
    const EngineFormatInfo info = GetEngineFormat(format);
    if (!existing || !info.target) return nullptr;
    int32_t hr = platform::GPU_OK;
    const uint32_t targetFormat = sRGB && info.targetSrgb ? info.targetSrgb : info.target;
    platform::GpuView* view =
        targetView(gpu_, existing, targetFormat, 0, IsDepthEngineFormat(format), multisampleIndex > 0, &hr);
    if (!view) {
        ReportError(hr);
        return nullptr;
    }
    existing->addRef();
    auto* t = new CTexture(this, existing, nullptr, nullptr, width, height, format, 1, sRGB, false, 0);
    t->notCounted = true;
    t->surfaces.push_back(std::make_unique<CRenderSurface>(view, format));
    t->surfaces.back()->SetOwner(t, sRGB);
    view->release();
    return t;
}

CRenderSurface* CGraphicsDevice::CreateDepthSurface(uint32_t width, uint32_t height, uint32_t format,
                                                   uint32_t multisampleIndex) {
    const EngineFormatInfo info = GetEngineFormat(format);
    if (!info.resource || !width || !height || multisampleIndex > 2) return nullptr;
    const bool depth = IsDepthEngineFormat(format);
    platform::GpuTextureDesc td;
    td.width = width;
    td.height = height;
    td.format = info.resource;
    td.sampleCount = kTextureSampleCounts[multisampleIndex];
    td.bindFlags = depth ? platform::GpuBindDepthStencil : platform::GpuBindRenderTarget;
    platform::GpuTexture* texture = nullptr;
    int32_t hr = gpu_->createTexture(td, nullptr, &texture);
    if (hr != platform::GPU_OK) {
        ReportError(hr);
        return nullptr;
    }
    platform::GpuView* view = targetView(gpu_, texture, info.target, 0, depth, multisampleIndex > 0, &hr);
    texture->release();
    if (!view) {
        ReportError(hr);
        return nullptr;
    }
    auto* surface = new CRenderSurface(view, format);
    view->release();
    surface->SetDevice(this);
    AddUsage(DeviceUsage::DynamicTexture, int64_t(surface->GetByteSize()));
    return surface;
}

void CGraphicsDevice::DestroyRenderSurface(CRenderSurface* surface) {
    if (!surface || surface->embedded()) return;
    AddUsage(DeviceUsage::DynamicTexture, -int64_t(surface->GetByteSize()));
    delete surface;
}

CTexture* CGraphicsDevice::CreateTextureAlias(CTexture* source) {
    if (!source || !source->body.resource) return nullptr;
    auto* alias = new CTexture(this, nullptr, nullptr, nullptr, source->GetWidth(), source->GetHeight(),
                               source->GetFormat(), source->GetMipLevels(), false, source->isDynamic, 0);
    alias->body = source->body;
    alias->body.resource = nullptr;
    alias->body.linearView = alias->body.srgbView = nullptr;
    alias->body.derived = alias->body.extra = nullptr;
    alias->body.AssignReferences(source->body, true, false);
    alias->notCounted = true;
    for (const auto& s : source->surfaces) {
        auto copy = std::make_unique<CRenderSurface>(s->view(), s->engineFormat());
        copy->SetOwner(alias, s->sRGB());
        std::copy(std::begin(s->scissors), std::end(s->scissors), std::begin(copy->scissors));
        std::copy(std::begin(s->viewports), std::end(s->viewports), std::begin(copy->viewports));
        alias->surfaces.push_back(std::move(copy));
    }
    return alias;
}

platform::GpuObject* CGraphicsDevice::CreateSamplerState(uint16_t word0, uint16_t word1, float lodBias) {
    static const uint32_t kAddress[4] = {1, 3, 2, 4};  // wrap, clamp, mirror, border
    static const uint32_t kAnisotropy[8] = {1, 2, 4, 6, 8, 10, 12, 16};
    const uint32_t mag = (word0 >> 10) & 3, min = (word0 >> 12) & 3, mip = (word0 >> 14) & 3;
    platform::GpuSamplerDesc d;
    float maxLod = 0;
    d.filter = ToD3D11Filter(mag, min, mip, (word1 >> 3) & 1, &maxLod);
    d.maxLod = maxLod;
    d.minLod = std::min(float((word0 >> 6) & 15), maxLod);
    d.mipLodBias = lodBias;
    d.addressU = kAddress[word0 & 3];
    d.addressV = kAddress[(word0 >> 2) & 3];
    d.addressW = kAddress[(word0 >> 4) & 3];
    d.maxAnisotropy = kAnisotropy[word1 & 7];
    d.comparison = ((word1 >> 4) & 7) + 1;
    for (float& c : d.border) c = 0;
    platform::GpuSamplerState* state = nullptr;
    const int32_t hr = gpu_->createSamplerState(d, &state);
    if (hr != platform::GPU_OK) {
        ReportError(hr);
        return nullptr;
    }
    return state;
}

bool CGraphicsDevice::CheckTextureFormatSupport(uint32_t type, uint32_t format) const {
    if (type > 4) return false;
    const uint32_t view = GetEngineFormat(format).view;
    platform::GpuFormatInfo info;
    return view != 0 && platform::gpuFormatInfo(view, &info);
}

bool CGraphicsDevice::IsTextureFormatSupported(uint32_t type, uint32_t format, uint32_t multisampleIndex,
                                               bool sRGB) const {
    if (type > 4 || multisampleIndex > 2) return false;
    if (multisampleIndex != 0 && type != 0 && type != 3) return false;
    if (!CheckTextureFormatSupport(type, format)) return false;
    const EngineFormatInfo info = GetEngineFormat(format);
    const uint32_t target = sRGB && info.targetSrgb ? info.targetSrgb : info.target;
    return target != 0 && gpu_->multisampleQualityLevels(target, kTextureSampleCounts[multisampleIndex]) > 0;
}

void CGraphicsDevice::DestroyTexture(CTexture* texture) {
    if (!texture) return;
    if (!texture->notCounted)
        AddUsage(texture->CountsAsDynamic() ? DeviceUsage::DynamicTexture : DeviceUsage::StaticTexture,
                 -int64_t(texture->GetByteSize()));
    // Recorded commands name surfaces by pointer: while the frame has not
    // been played and executed the texture must stay.
    if (FrameInFlight()) {
        display_->pending.push_back(texture);
        return;
    }
    texture->~CTexture();
    ::operator delete(texture);
}

// ---- shader views of arrays, cubes and volumes; unordered-access views ----

namespace {

const platform::GpuTextureDesc* textureDesc(platform::GpuResource* resource) {
    if (!resource || resource->isBuffer()) return nullptr;
    return &static_cast<platform::GpuTexture*>(resource)->desc();
}

}  // namespace

platform::GpuView* CGraphicsDevice::CreateTextureView(platform::GpuResource* texture, uint32_t viewFormat,
                                                      uint32_t firstLevel, uint32_t levelCount, bool array) {
    const platform::GpuTextureDesc* t = textureDesc(texture);
    if (!t || !viewFormat) return nullptr;
    using Dim = platform::GpuViewDimension;
    const bool multisampled = t->sampleCount > 1;
    platform::GpuViewDesc d;
    d.format = viewFormat;
    d.dimension = multisampled ? (array ? Dim::Texture2DMSArray : Dim::Texture2DMS)
                               : (array ? Dim::Texture2DArray : Dim::Texture2D);
    d.firstLevel = multisampled ? 0 : firstLevel;
    d.levelCount = multisampled ? 1 : levelCount;
    d.sliceCount = array ? t->arraySize : 1;
    platform::GpuView* view = nullptr;
    const int32_t hr = gpu_->createShaderView(texture, &d, &view);
    if (hr != platform::GPU_OK) ReportError(hr);
    return view;
}

platform::GpuView* CGraphicsDevice::CreateCubeView(platform::GpuResource* texture, uint32_t code, bool sRGB,
                                                   uint32_t levels, bool cubeArray) {
    const platform::GpuTextureDesc* t = textureDesc(texture);
    const EngineFormatInfo info = GetEngineFormat(code);
    const uint32_t format = sRGB ? info.viewSrgb : info.view;
    if (!t || !format) return nullptr;
    platform::GpuViewDesc d;
    d.format = format;
    d.dimension = cubeArray ? platform::GpuViewDimension::TextureCubeArray : platform::GpuViewDimension::TextureCube;
    d.levelCount = levels;
    d.sliceCount = cubeArray ? t->arraySize / 6 : 1;
    platform::GpuView* view = nullptr;
    const int32_t hr = gpu_->createShaderView(texture, &d, &view);
    if (hr != platform::GPU_OK) ReportError(hr);
    return view;
}

platform::GpuView* CGraphicsDevice::CreateVolumeView(platform::GpuResource* texture, uint32_t code, bool sRGB,
                                                     uint32_t levels) {
    const EngineFormatInfo info = GetEngineFormat(code);
    const uint32_t format = sRGB ? info.viewSrgb : info.view;
    if (!textureDesc(texture) || !format) return nullptr;
    platform::GpuViewDesc d;
    d.format = format;
    d.dimension = platform::GpuViewDimension::Texture3D;
    d.levelCount = levels;
    platform::GpuView* view = nullptr;
    const int32_t hr = gpu_->createShaderView(texture, &d, &view);
    if (hr != platform::GPU_OK) ReportError(hr);
    return view;
}

platform::GpuView* CGraphicsDevice::CreateTextureUAV(platform::GpuResource* texture, uint32_t format,
                                                     uint32_t level, uint32_t arraySize) {
    if (!textureDesc(texture) || !format) return nullptr;
    platform::GpuViewDesc d;
    d.format = format;
    d.dimension = arraySize > 1 ? platform::GpuViewDimension::Texture2DArray : platform::GpuViewDimension::Texture2D;
    d.firstLevel = level;
    d.sliceCount = std::max(1u, arraySize);
    platform::GpuView* view = nullptr;
    const int32_t hr = gpu_->createAccessView(texture, &d, &view);
    if (hr != platform::GPU_OK) ReportError(hr);
    return view;
}

}  // namespace vexa
