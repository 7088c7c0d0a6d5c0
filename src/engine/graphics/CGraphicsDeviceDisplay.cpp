// Device creation and presentation: Setup and its swap chain, the display
// resources, Present with the frame-timing queries, and the usage totals.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/graphics/BuiltinShaders.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CGraphicsDeviceDisplay.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/graphics/DeviceObjectState.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/EngineFormat.h"
#include "engine/graphics/GraphicsErrorText.h"
#include "platform/Display.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

constexpr uint32_t kSampleCounts[3] = {1, 2, 4};

uint32_t backBufferFormat(bool sRGB) {
    const EngineFormatInfo f = GetEngineFormat(1);
    return sRGB ? f.targetSrgb : f.target;
}

template <class T>
void releaseDisplayRef(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

}  // namespace

const char* DeviceUsageName(DeviceUsage usage) {
    static const char* const names[kDeviceUsageKinds] = {"S_Texture", "D_Texture", "S_Buffer", "D_Buffer",
                                                          "Shader"};
    const uint32_t i = uint32_t(usage);
    return i < kDeviceUsageKinds ? names[i] : "";
}

SLetterbox ComputeLetterbox(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t targetWidth,
                            uint32_t targetHeight) {
    SLetterbox box;
    if (!sourceWidth || !sourceHeight || !targetWidth || !targetHeight) return box;
    const float sourceAspect = float(sourceWidth) / float(sourceHeight);
    const float tw = float(targetWidth), th = float(targetHeight);
    const int32_t w = int32_t(targetWidth), h = int32_t(targetHeight);
    if (tw / th >= sourceAspect) {
        const float image = th * sourceAspect;
        box.left = (tw - image) * 0.5f;
        box.right = box.left + image;
        box.top = 0;
        box.bottom = th;
        const int32_t a[4] = {0, 0, int32_t(std::ceil(box.left)), h};
        const int32_t b[4] = {int32_t(box.right), 0, w, h};
        std::copy(a, a + 4, box.bars[0]);
        std::copy(b, b + 4, box.bars[1]);
    } else {
        const float image = tw / sourceAspect;
        box.top = (th - image) * 0.5f;
        box.bottom = box.top + image;
        box.left = 0;
        box.right = tw;
        const int32_t a[4] = {0, 0, w, int32_t(std::ceil(box.top))};
        const int32_t b[4] = {0, int32_t(box.bottom), w, h};
        std::copy(a, a + 4, box.bars[0]);
        std::copy(b, b + 4, box.bars[1]);
    }
    return box;
}

// ---- accessors ----

CDisplayList* CGraphicsDevice::DisplayList() const { return display_->list.get(); }
CDebugHud* CGraphicsDevice::DebugHud() {
    if (!display_->hud) display_->hud = std::make_unique<CDebugHud>(this);
    return display_->hud.get();
}
CDebugTextWriter* CGraphicsDevice::DebugTextWriter() { return &display_->hudWriter; }
void CGraphicsDevice::SetDebugInput(const SDebugInput* input) { display_->hudInput = input ? *input : SDebugInput{}; }
void CGraphicsDevice::DrawFrameOverlays() {
    if (!display_->hud) return;
    display_->hudWriter.Clear();
    const SDebugInput input = display_->hudInput;
    display_->hudInput = SDebugInput{};
    display_->hud->Draw(&display_->hudWriter, input.valid ? &input : nullptr, 0, 0);
    // The counters of the last frame that was played whole.
    const CRenderContext* exec = display_->list ? display_->list->executor() : nullptr;
    if (!display_->hud->enabled() || !exec) return;
    display_->hudWriter.PrintF("DRAW CALL 2D[%d] 3D[%d]\n", int(exec->previousImmediateDraws()),
                               int(exec->previousDrawCalls()));
    display_->hudWriter.PrintF("DISPATCH %d\n", int(exec->previousDispatches()));
}
const S_DISPLAY_SETTING& CGraphicsDevice::DisplaySettings() const { return display_->display; }
const S_DEVICE_SETTING& CGraphicsDevice::DeviceSettings() const { return display_->current; }
const S_DEVICE_DESC& CGraphicsDevice::DeviceDesc() const { return display_->desc; }
void CGraphicsDevice::SetLoaderAllocator(IMemoryAllocator* allocator) { display_->desc.loaderAllocator = allocator; }
IMemoryAllocator* CGraphicsDevice::LoaderAllocator() const { return display_->desc.loaderAllocator; }
platform::GpuSwapChain* CGraphicsDevice::SwapChain() const { return display_->swapChain; }
CTexture* CGraphicsDevice::BackBuffer() const { return display_->backBuffer; }
CTexture* CGraphicsDevice::OffscreenTexture() const { return display_->offscreen; }
CTexture* CGraphicsDevice::DepthTexture() const { return display_->depthTexture; }
CRenderSurface* CGraphicsDevice::ColorTarget() const { return display_->colorTarget; }
CRenderSurface* CGraphicsDevice::DepthTarget() const { return display_->depthTarget; }
uint32_t CGraphicsDevice::MultisampleQuality(uint32_t index) const {
    return index < 3 ? display_->quality[index] : 0;
}
float CGraphicsDevice::RefreshRate() const { return display_->refreshRate; }
float CGraphicsDevice::GpuFrameTime() const { return display_->gpuFrameTime; }
CQueryRings* CGraphicsDevice::QueryRings() const { return &display_->rings; }
float CGraphicsDevice::Gamma() const { return display_->gamma; }

void CGraphicsDevice::AddUsage(DeviceUsage usage, int64_t bytes) { ObjectState().usage.add(usage, bytes); }

uint64_t CGraphicsDevice::GetUsage(DeviceUsage usage) const {
    return objectState_ ? uint64_t(objectState_->usage.get(usage)) : 0;
}

void CGraphicsDevice::ReportError(int32_t code) {
    SDeviceObjectState& s = ObjectState();
    void (*sink)(void*, int32_t) = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.errorMutex);
        ++s.errorCount;
        s.lastError = code;
        sink = s.errorSink;
        user = s.errorSinkUser;
    }
    if (sink) sink(user, code);
}
int32_t CGraphicsDevice::LastError() const { return objectState_ ? objectState_->lastError.load() : 0; }
uint32_t CGraphicsDevice::ErrorCount() const { return objectState_ ? objectState_->errorCount.load() : 0; }

// ---- Setup ----

void CGraphicsDevice::UpdateMultisampleQuality() {
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t best = 0xFFFFFFFFu;
        for (uint32_t code = 0; code < kEngineFormatCount; ++code) {
            const uint32_t format = GetEngineFormat(code).target;
            if (!format) continue;
            const uint32_t levels = gpu_->multisampleQualityLevels(format, kSampleCounts[i]);
            if (levels > 0) best = std::min(best, levels - 1);
        }
        display_->quality[i] = best;
    }
}

bool CGraphicsDevice::CreateSwapChain(const S_DISPLAY_SETTING& disp) {
    Display& d = *display_;
    const S_DEVICE_SETTING& s = d.working;
    platform::DisplayFactory* factory = nullptr;
    platform::DisplayAdapter* adapter = nullptr;
    platform::DisplayOutput* output = nullptr;
    auto done = [&](bool ok) {
        if (output) output->release();
        if (adapter) adapter->release();
        if (factory) factory->release();
        return ok;
    };
    int32_t hr = platform::createDisplayFactory(&factory);
    if (hr >= 0) hr = factory->enumAdapters(0, &adapter);
    if (hr >= 0) hr = adapter->enumOutputs(0, &output);
    if (hr < 0) {
        ReportError(hr);
        return done(false);
    }
    uint32_t num = 60, den = 1;
    uint32_t n = 0, m = 0;
    if (platform::getCompositionTimingInfo(&n, &m) >= 0 && m != 0) {
        num = n;
        den = m;
    }
    const uint32_t format = backBufferFormat(disp.sRGB == 1);
    platform::DisplayModeDesc mode;
    if (s.useModeDesc & 1) {
        mode = s.modeDesc;
        mode.format = format;
        if (mode.refreshDenominator) {
            num = mode.refreshNumerator;
            den = mode.refreshDenominator;
        }
    } else {
        uint32_t count = 0;
        hr = output->getDisplayModeList(format, 0, &count, nullptr);
        if (hr == platform::GPU_ERROR_NOT_CURRENTLY_AVAILABLE) {
            mode.format = format;
        } else if (hr < 0) {
            ReportError(hr);
            return done(false);
        } else if (count > 0) {
            std::vector<platform::DisplayModeDesc> modes(count);
            hr = output->getDisplayModeList(format, 0, &count, modes.data());
            if (hr < 0) {
                ReportError(hr);
                return done(false);
            }
            mode = modes[0];
            mode.refreshNumerator = num;
            mode.refreshDenominator = den;
        } else {
            mode.format = format;
        }
    }
    platform::GpuSwapChainDesc desc;
    desc.width = uint32_t(s.backBufferWidth > 0 ? s.backBufferWidth : disp.width);
    desc.height = uint32_t(s.backBufferHeight > 0 ? s.backBufferHeight : disp.height);
    desc.refreshNumerator = mode.refreshNumerator;
    desc.refreshDenominator = mode.refreshDenominator;
    desc.format = format;
    const uint32_t ms = uint32_t(std::clamp(disp.multisampleIndex, 0, 2));
    desc.sampleCount = kSampleCounts[ms];
    desc.sampleQuality = d.quality[ms] == 0xFFFFFFFFu ? 0 : d.quality[ms];
    desc.usage = 0x30;
    desc.bufferCount = uint32_t(disp.bufferCount);
    desc.window = s.window;
    desc.windowed = s.windowed != 0;
    desc.flags = s.swapChainFlags;
    hr = gpu_->createSwapChain(desc, &d.swapChain);
    if (hr != platform::GPU_OK) {
        ReportError(hr);
        return done(false);
    }
    d.refreshRate = den ? float(num) / float(den) : 60.0f;
    return done(true);
}

bool CGraphicsDevice::ResetSwapChain(const S_DISPLAY_SETTING& disp, const S_DEVICE_SETTING& previous) {
    Display& d = *display_;
    const S_DEVICE_SETTING& s = d.working;
    const uint32_t format = backBufferFormat(disp.sRGB == 1);
    const uint32_t w = uint32_t(s.backBufferWidth > 0 ? s.backBufferWidth : disp.width);
    const uint32_t h = uint32_t(s.backBufferHeight > 0 ? s.backBufferHeight : disp.height);
    int32_t hr = platform::GPU_OK;
    if (s.useModeDesc & 1) {
        platform::DisplayModeDesc wanted = s.modeDesc;
        wanted.width = previous.modeDesc.width;
        wanted.height = previous.modeDesc.height;
        wanted.format = previous.modeDesc.format;
        if (!(wanted == previous.modeDesc)) {
            wanted.width = w;
            wanted.height = h;
            wanted.format = format;
            hr = d.swapChain->resizeTarget(wanted);
        }
    }
    if (hr == platform::GPU_OK) hr = d.swapChain->resizeBuffers(uint32_t(disp.bufferCount), w, h, format, s.swapChainFlags);
    if (hr == platform::GPU_OK && s.windowed != previous.windowed) hr = d.swapChain->setFullscreenState(s.windowed == 0);
    if (hr != platform::GPU_OK) {
        ReportError(hr);
        return false;
    }
    return true;
}

bool CGraphicsDevice::CreateFrameQueries(uint32_t sets) {
    Display& d = *display_;
    d.querySets = sets;
    d.frameQueries.assign(size_t(sets) * 3, nullptr);
    d.setIssued.assign(sets, 0);
    if (d.currentSet >= sets) d.currentSet = 0;
    static const char* const names[3] = {"Query[%d].Begin", "Query[%d].End", "Query[%d].Disjoint"};
    for (uint32_t i = 0; i < sets; ++i)
        for (uint32_t k = 0; k < 3; ++k) {
            platform::GpuQuery*& q = d.frameQueries[size_t(i) * 3 + k];
            const int32_t hr = gpu_->createQuery(
                k == 2 ? platform::GpuQueryKind::TimestampDisjoint : platform::GpuQueryKind::Timestamp, &q);
            if (hr != platform::GPU_OK) {
                ReportError(hr);
                // No frame timing on a half-made set; the next Setup retries.
                d.querySets = 0;
                return false;
            }
            SetDebugObjectNameF(q, names[k], int(i));
        }
    return true;
}

bool CGraphicsDevice::Setup(const S_DISPLAY_SETTING& display, const S_DEVICE_SETTING* settings) {
    Display& d = *display_;
    ReleaseDisplayResources();
    const S_DEVICE_SETTING previous = d.current;
    d.working = settings ? *settings : d.current;
    S_DISPLAY_SETTING disp = display;
    disp.bufferCount = std::max(disp.bufferCount, 1);
    disp.colorFormat = 1;
    disp.targetWidth = disp.width;
    disp.targetHeight = disp.height;
    if (disp.width <= 0 || disp.height <= 0) return false;
    if (d.working.displayListConfig.singleContext) {
        if (!d.desc.multithreadProtected) return false;
        d.working.displayListConfig.eventMode = 0;
    }
    if (d.desc.multithreadProtected) d.working.lockResourceUpdates = 0;
    const uint32_t bbWidth = uint32_t(d.working.backBufferWidth > 0 ? d.working.backBufferWidth : disp.width);
    const uint32_t bbHeight = uint32_t(d.working.backBufferHeight > 0 ? d.working.backBufferHeight : disp.height);
    const uint32_t ms = uint32_t(std::clamp(disp.multisampleIndex, 0, 2));
    const bool sRGB = disp.sRGB == 1;

    if (!d.swapChain) {
        // Making the device: the stand-in refuses the device modes it is told
        // not to support, as a driver refuses feature levels.
        platform::GpuDeviceDesc gd;
        gd.deviceMode = disp.deviceMode;
        gd.windowed = d.working.windowed != 0;
        gd.backBufferWidth = bbWidth;
        gd.backBufferHeight = bbHeight;
        gd.backBufferFormat = backBufferFormat(sRGB);
        gd.window = d.working.window;
        gd.displayMode = d.working.modeDesc;
        if (!gpu_->initialize(gd)) {
            ReportError(platform::GPU_E_FAIL);
            return false;
        }
        UpdateMultisampleQuality();
        if (!CreateSwapChain(disp)) return false;
        if ((d.desc.hookFlags & 1) && d.working.window && HookDeviceWindow(d.working.window))
            d.hookedWindow = d.working.window;
    } else if (!ResetSwapChain(disp, previous)) {
        return false;
    }

    platform::GpuTexture* buffer = nullptr;
    int32_t hr = d.swapChain->getBuffer(&buffer);
    if (hr != platform::GPU_OK) {
        ReportError(hr);
        return false;
    }
    d.backBuffer = WrapRenderTexture(bbWidth, bbHeight, 1, ms, sRGB, buffer);
    buffer->release();
    if (!d.backBuffer) return false;
    if (uint32_t(disp.width) != bbWidth || uint32_t(disp.height) != bbHeight || d.working.forceOffscreen) {
        d.offscreen = CreateRenderTexture(uint32_t(disp.width), uint32_t(disp.height), 1, 1, ms, sRGB);
        if (!d.offscreen) return false;
        d.colorTarget = d.offscreen->Surface(0);
    } else {
        d.colorTarget = d.backBuffer->Surface(0);
    }
    if (disp.depthFormat != int32_t(kEngineFormatNone)) {
        if (disp.depthAsTexture) {
            d.depthTexture =
                CreateRenderTexture(uint32_t(disp.width), uint32_t(disp.height), 1, uint32_t(disp.depthFormat), ms, false);
            if (!d.depthTexture) return false;
            d.depthTarget = d.depthTexture->Surface(0);
        } else {
            d.depthSurface = CreateDepthSurface(uint32_t(disp.width), uint32_t(disp.height), uint32_t(disp.depthFormat), ms);
            if (!d.depthSurface) return false;
            d.depthTarget = d.depthSurface;
        }
    }
    if (!CreateFrameQueries(d.working.querySetCount)) return false;

    platform::GpuSamplerDesc sd;
    sd.filter = 0x15;
    sd.addressU = sd.addressV = sd.addressW = 3;  // clamp
    sd.comparison = 1;
    for (float& c : sd.border) c = 1.0f;
    sd.minLod = -3.4028235e38f;
    sd.maxLod = 3.4028235e38f;
    hr = gpu_->createSamplerState(sd, &d.sampler);
    if (hr != platform::GPU_OK) {
        ReportError(hr);
        return false;
    }
    if (!CreateBuiltinObjects()) return false;

    const S_DISPLAY_LIST_CONFIG& lc = d.working.displayListConfig;
    DisplayListConfig config;
    config.commandBytes = lc.commandBytes;
    config.wrapReserveBytes = lc.wrapReserveBytes;
    config.heavyPerSegment = lc.heavyPerSegment;
    config.ringEntries = lc.ringEntries;
    config.resultSlots = lc.resultSlots;
    config.singleContext = lc.singleContext != 0;
    config.eventMode = lc.eventMode != 0;
    config.threaded = d.desc.threadedDispatch;
    const uint32_t* rc = d.desc.renderContextSizes;
    d.list = std::make_unique<CDisplayList>(gpu_, gpu_->immediateContext());
    if (!d.list->Create(config, StateConfig{rc[0], rc[1], rc[2], rc[3], rc[4]})) {
        d.list.reset();
        return false;
    }
    if (!CreateDeviceObjects()) return false;
    if (!RestoreConstantBufferSizes()) return false;
    CRenderSurface* backBufferSurface = d.backBuffer->Surface(0);
    d.list->SetFrameTargets(d.colorTarget, d.depthTarget, backBufferSurface);
    d.list->executor()->SetFrameTargets(d.colorTarget, d.depthTarget, backBufferSurface);
    d.list->executor()->SetDefaultSamplerState(d.sampler);
    int32_t error = 0;
    if (!d.rings.Create(gpu_, gpu_->immediateContext(), d.working.querySetCount, lc.timestampCount,
                        lc.pipelineStatisticsCount, &error)) {
        ReportError(error);
        return false;
    }

    uint32_t num = 0, den = 0;
    if (platform::getCompositionTimingInfo(&num, &den) >= 0 && den != 0) d.refreshRate = float(num) / float(den);
    display_->display = disp;
    d.current = d.working;
    // Maps, unmaps and copies from other threads share the one context lock
    // of the device's object state.
    ObjectState().lockResourceUpdates = d.current.lockResourceUpdates != 0;
    d.lastPresent = std::chrono::steady_clock::now();
    BeginFrameQueries();
    return true;
}

void CGraphicsDevice::ReleaseDisplayResources() {
    Display& d = *display_;
    if (d.list) {
        d.list->Finalize();
        d.list.reset();
    }
    ReleaseBuiltinObjects();
    DestroyPending();
    d.rings.Release();
    if (d.sampler) {
        d.sampler->release();
        d.sampler = nullptr;
    }
    for (platform::GpuQuery*& q : d.frameQueries)
        if (q) q->release();
    d.frameQueries.clear();
    d.setIssued.clear();
    d.colorTarget = nullptr;
    d.depthTarget = nullptr;
    // Targets still bound would keep the back buffer from being resized.
    if (gpu_) gpu_->immediateContext()->clearState();
    releaseDisplayRef(d.offscreen);
    if (d.depthSurface) d.depthSurface->Release();
    d.depthSurface = nullptr;
    releaseDisplayRef(d.depthTexture);
    releaseDisplayRef(d.backBuffer);
}

bool CGraphicsDevice::CreateBuiltinObjects() {
    Display& d = *display_;
    if (!d.builtinVertexShader) {
        const std::vector<uint8_t> code = BuiltinVertexShaderCode();
        d.builtinVertexShader = CreateVertexShader(code.data(), uint32_t(code.size()));
        if (!d.builtinVertexShader) return false;
    }
    for (uint32_t e = 0; e < kBuiltinPixelShaders; ++e) {
        if (e == kCallerPixelShaderEntry || d.builtinPixelShaders[e]) continue;
        const std::vector<uint8_t> code = BuiltinPixelShaderCode(e);
        d.builtinPixelShaders[e] = CreatePixelShader(code.data(), uint32_t(code.size()));
        if (!d.builtinPixelShaders[e]) return false;
    }
    if (!d.builtinDeclaration) {
        uint32_t count = 0;
        const S_VERTEX_ELEMENT* elements = BuiltinVertexElements(&count);
        d.builtinDeclaration = GetVertexDeclaration(elements, count);
        if (!d.builtinDeclaration) return false;
    }
    return true;
}

void CGraphicsDevice::ReleaseBuiltinObjects() {
    Display& d = *display_;
    if (d.builtinVertexShader) d.builtinVertexShader->Release();
    d.builtinVertexShader = nullptr;
    for (CPixelShader*& p : d.builtinPixelShaders) {
        if (p) p->Release();
        p = nullptr;
    }
    if (d.builtinDeclaration) d.builtinDeclaration->Release();
    d.builtinDeclaration = nullptr;
}

bool CGraphicsDevice::CreateDeviceObjects() {
    Display& d = *display_;
    if (!d.list) return false;
    if (CRenderContext* exec = d.list->executor()) {
        if (!exec->CreateImmediateObjects(this, d.working.displayListConfig.immediateCapacity,
                                          d.builtinVertexShader, d.builtinPixelShaders, d.builtinDeclaration))
            return false;
    }
    return d.list->CreateImmediateObjects(this, 0, d.builtinVertexShader, d.builtinPixelShaders,
                                          d.builtinDeclaration);
}

bool CGraphicsDevice::RestoreConstantBufferSizes() {
    SDeviceObjectState& state = ObjectState();
    for (uint32_t stage = 0; stage < kShaderStageCount; ++stage)
        for (uint32_t slot = 0; slot < kConstantSlotCount; ++slot) {
            const uint32_t size = state.constantSizes[stage][slot];
            if (size == 0) continue;
            state.constantSizes[stage][slot] = 0;
            if (!SetDefaultConstantBuffer(stage, slot, size)) return false;
        }
    return true;
}

// ---- frames ----

bool CGraphicsDevice::FrameInFlight() const {
    const CDisplayList* list = display_->list.get();
    return list && (list->writeOffsetWords() > 1 || list->resultSlotsWritten() > 0);
}

void CGraphicsDevice::DestroyPending() {
    std::vector<CTexture*> pending;
    pending.swap(display_->pending);
    for (CTexture* t : pending) {
        t->~CTexture();
        ::operator delete(t);
    }
    std::vector<Display::SPendingObject> objects;
    objects.swap(display_->pendingObjects);
    for (const Display::SPendingObject& o : objects) o.destroy(o.object);
}

void CGraphicsDevice::BeginFrameQueries() {
    Display& d = *display_;
    if (d.querySets == 0 || d.frameQueries.empty()) return;
    platform::GpuContext* ctx = gpu_->immediateContext();
    ctx->begin(d.frameQueries[size_t(d.currentSet) * 3 + 2]);
    ctx->end(d.frameQueries[size_t(d.currentSet) * 3]);
    d.setIssued[d.currentSet] = 1;
}

void CGraphicsDevice::EndFrameQueries() {
    Display& d = *display_;
    if (d.querySets == 0 || d.frameQueries.empty()) return;
    platform::GpuContext* ctx = gpu_->immediateContext();
    ctx->end(d.frameQueries[size_t(d.currentSet) * 3 + 1]);
    ctx->end(d.frameQueries[size_t(d.currentSet) * 3 + 2]);
    d.currentSet = (d.currentSet + 1) % d.querySets;
    // The set now current is the oldest in flight; one never issued (the
    // first frames) has nothing to wait for.
    bool valid = false;
    uint64_t frequency = 1;
    if (d.setIssued[d.currentSet]) {
        platform::GpuQuery* const* set = &d.frameQueries[size_t(d.currentSet) * 3];
        auto wait = [&](platform::GpuQuery* q) {
            while (ctx->getData(q, nullptr, 0, 0) == platform::GPU_NOT_READY) std::this_thread::yield();
        };
        wait(set[2]);
        platform::GpuTimestampDisjoint disjoint;
        if (ctx->getData(set[2], &disjoint, sizeof disjoint, 0) == platform::GPU_OK) {
            frequency = disjoint.frequency ? disjoint.frequency : 1;
            valid = disjoint.disjoint == 0;
        }
        wait(set[0]);
        wait(set[1]);
        uint64_t begin = 0, end = 0;
        if (valid && ctx->getData(set[0], &begin, sizeof begin, 0) == platform::GPU_OK &&
            ctx->getData(set[1], &end, sizeof end, 0) == platform::GPU_OK)
            d.gpuFrameTime = float(double(end - begin) * 1000.0 / double(frequency));
        d.setIssued[d.currentSet] = 0;
    }
    d.rings.Collect(valid, frequency);
}

void CGraphicsDevice::FinishFrame() {
    Display& d = *display_;
    if (d.list) {
        d.commandBytesPeak = std::max(d.commandBytesPeak, d.list->writeOffsetWords() * 4);
        d.list->Present();
    }
    EndFrameQueries();
    // Everything recorded has been executed: objects released meanwhile can go.
    DestroyPending();
    gpu_->immediateContext()->flush();
}

void CGraphicsDevice::Present() {
    Display& d = *display_;
    const auto start = std::chrono::steady_clock::now();
    FinishFrame();
    if (d.swapChain) {
        const int32_t hr = d.desc.alternatePresent ? d.swapChain->present(0, platform::kGpuPresentTest)
                                                   : d.swapChain->present(uint32_t(syncInterval_), 0);
        if (hr != platform::GPU_OK) ReportError(hr);
    }
    gpu_->framePresented(syncInterval_);
    const auto now = std::chrono::steady_clock::now();
    d.presentSeconds = std::chrono::duration<double>(now - start).count();
    d.frameIntervalMs = float(std::chrono::duration<double, std::milli>(start - d.lastPresent).count());
    d.lastPresent = now;
    BeginFrameQueries();
}

// ---- gamma and the final copy ----

bool CGraphicsDevice::SetGamma(float gamma) {
    Display& d = *display_;
    d.gamma = gamma;
    if (!d.swapChain) return false;
    const uint32_t n = d.swapChain->gammaControlPoints();
    if (n < 2) return false;
    std::vector<float> ramp(size_t(n) * 3);
    for (uint32_t i = 0; i < n; ++i) {
        const float v = std::pow(float(i) / float(n - 1), gamma);
        ramp[i * 3] = ramp[i * 3 + 1] = ramp[i * 3 + 2] = v;
    }
    return d.swapChain->setGammaRamp(ramp.data(), n) == platform::GPU_OK;
}

SLetterbox CGraphicsDevice::BackBufferLetterbox() const {
    const Display& d = *display_;
    const uint32_t w = uint32_t(d.current.backBufferWidth > 0 ? d.current.backBufferWidth : d.display.width);
    const uint32_t h = uint32_t(d.current.backBufferHeight > 0 ? d.current.backBufferHeight : d.display.height);
    return ComputeLetterbox(uint32_t(d.display.width), uint32_t(d.display.height), w, h);
}

}  // namespace vexa
